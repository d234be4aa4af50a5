// The frame through which an exception or a thread's cancellation that
// leaves a CPU call gives back the memory of the call's images: a function
// of a few instructions whose unwind information names a personality
// routine of this library's. The routine gives the memory back as the
// unwinding passes the frame, and lets it go on: no landing pad, so the
// library, built without exceptions, needs neither the C++ runtime nor
// libgcc_s for it.
#include <unwind.h>

#include <cstddef>
#include <cstdint>

#include "link/dispatch/image_memory.h"
#include "link/reports/stack.h"

// tolmCallGivingBackOnUnwind(call, context, memory): memory stays in rbx
// (DWARF register 3), saved and restored around the call, where the
// personality routine reads it in this frame.
asm(R"(
        .text
        .p2align 4
        .globl tolmCallGivingBackOnUnwind
        .hidden tolmCallGivingBackOnUnwind
        .type tolmCallGivingBackOnUnwind, @function
tolmCallGivingBackOnUnwind:
        .cfi_startproc
        .cfi_personality 0x1b, tolmGiveBackOnUnwind
        pushq %rbx
        .cfi_def_cfa_offset 16
        .cfi_offset %rbx, -16
        movq %rdx, %rbx
        movq %rdi, %rax
        movq %rsi, %rdi
        call *%rax
        popq %rbx
        .cfi_def_cfa_offset 8
        ret
        .cfi_endproc
        .size tolmCallGivingBackOnUnwind, .-tolmCallGivingBackOnUnwind
)");

namespace tolm {
namespace {

constexpr int memoryRegister = 3;  // rbx

}  // namespace

bool runsInsideCallOf(const ImageMemory* memory) {
  return stackHasFrame(reinterpret_cast<const void*>(&tolmCallGivingBackOnUnwind), memoryRegister,
                       reinterpret_cast<uintptr_t>(memory));
}

}  // namespace tolm

// The personality routine of tolmCallGivingBackOnUnwind's frame. It handles
// nothing; when the unwinding passes the frame (an exception caught further
// up, a cancellation, pthread_exit), it gives back the blocks the frame's
// call holds and takes the call's entry out of the C library's list of the
// thread's cleanup handlers (a cancellation, which runs the entries of the
// frames it leaves, has not reached the entry's frame yet). Where the
// registers cannot be read, the call is the one whose entry comes first of
// this library's in that list (calls inside it were unwound before it), if
// a walk up the stack from here meets its frame.
extern "C" TOLM_HIDDEN _Unwind_Reason_Code tolmGiveBackOnUnwind(int version, _Unwind_Action actions,
                                                                _Unwind_Exception_Class, _Unwind_Exception*,
                                                                _Unwind_Context* context) {
  if (version != 1) return _URC_FATAL_PHASE1_ERROR;
  if ((actions & _UA_CLEANUP_PHASE) == 0) return _URC_CONTINUE_UNWIND;
  // The registers are read by the unwinder that unwinds, the one that called
  // this routine: the C library hands a cancellation to libgcc_s, an
  // exception goes to the unwinder its thrower calls, which need not be the
  // first of the process.
  const auto read = tolm::registerReaderOf(__builtin_return_address(0));
  tolm::giveBackUnwoundCall(read != nullptr ? reinterpret_cast<tolm::ImageMemory*>(read(context, tolm::memoryRegister))
                                            : nullptr);
  return _URC_CONTINUE_UNWIND;
}
