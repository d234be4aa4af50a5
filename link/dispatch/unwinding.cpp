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

// tolmCallGivingBackOnUnwind(call, context, memory, count): memory and count
// stay in rbx and r12 (DWARF registers 3 and 12), saved and restored around
// the call, where the personality routine reads them in this frame.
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
        pushq %r12
        .cfi_def_cfa_offset 24
        .cfi_offset %r12, -24
        subq $8, %rsp
        .cfi_def_cfa_offset 32
        movq %rdx, %rbx
        movq %rcx, %r12
        movq %rdi, %rax
        movq %rsi, %rdi
        call *%rax
        addq $8, %rsp
        .cfi_def_cfa_offset 24
        popq %r12
        .cfi_def_cfa_offset 16
        popq %rbx
        .cfi_def_cfa_offset 8
        ret
        .cfi_endproc
        .size tolmCallGivingBackOnUnwind, .-tolmCallGivingBackOnUnwind
)");

namespace tolm {
namespace {

constexpr int memoryRegister = 3;  // rbx
constexpr int countRegister = 12;  // r12

}  // namespace
}  // namespace tolm

// The personality routine of tolmCallGivingBackOnUnwind's frame. It handles
// nothing; when the unwinding passes the frame (an exception caught further
// up, a cancellation, pthread_exit), it gives back the blocks the frame's
// call holds. Where the registers cannot be read, the thread's next call
// that takes a block gives them back, as it does a long jump's.
extern "C" TOLM_HIDDEN _Unwind_Reason_Code tolmGiveBackOnUnwind(int version, _Unwind_Action actions,
                                                                _Unwind_Exception_Class, _Unwind_Exception*,
                                                                _Unwind_Context* context) {
  if (version != 1) return _URC_FATAL_PHASE1_ERROR;
  if ((actions & _UA_CLEANUP_PHASE) == 0) return _URC_CONTINUE_UNWIND;
  // The registers are read by the unwinder that unwinds, the one that called
  // this routine: the C library hands a cancellation to libgcc_s, an
  // exception goes to the unwinder its thrower calls, which need not be the
  // first of the process.
  if (auto read = tolm::registerReaderOf(__builtin_return_address(0))) {
    auto* memory = reinterpret_cast<tolm::ImageMemory*>(read(context, tolm::memoryRegister));
    const auto count = static_cast<size_t>(read(context, tolm::countRegister));
    for (size_t i = 0; i < count; ++i)
      if (memory[i].block != nullptr) tolm::returnImageMemory(memory[i]);
  }
  return _URC_CONTINUE_UNWIND;
}
