// The calling thread's stack, as a report walks it: the unwinder's
// functions, a frame's instruction and the function it lies in.
#pragma once

#include <unwind.h>

#include <cstdint>

namespace tolm {

// The unwinder's functions that walk the calling thread's stack.
struct Unwinder {
  decltype(&_Unwind_Backtrace) backtrace;
  decltype(&_Unwind_GetIPInfo) instructionOf;
  decltype(&_Unwind_GetRegionStart) functionOf;
};
bool findUnwinder(Unwinder& u);

// The reader of a frame's registers (_Unwind_GetGR) of the unwinder whose
// code is at unwinderCode: an unwinder reads only its own contexts. Null
// where that object exports none (an unwinder a program links statically).
using ReadRegister = decltype(&_Unwind_GetGR);
ReadRegister registerReaderOf(const void* unwinderCode);

// Whether a walk up the calling thread's stack from here meets a frame of
// the function at function in which the register of DWARF number reg holds
// value; false where no walk can be made or it ends first (at a frame
// without unwind information).
bool stackHasFrame(const void* function, int reg, uintptr_t value);

// The instruction of a frame whose address the unwinder gives: a return
// address is the instruction after the call.
inline const void* callOf(uintptr_t ip, int signalFrame) {
  return reinterpret_cast<const void*>(signalFrame ? ip : ip - 1);
}

// The start of the function the code at address lies in: from the
// function's unwind information, or without it the nearest exported symbol
// before the address.
const void* functionStart(const void* address);

}  // namespace tolm
