// Whether an address lies in the object (library or program) the code is
// linked into, and the lookups the code makes as that object's.
#pragma once

#include <cstdint>

// The first and the last byte of the object the code is linked into, as the
// loader mapped it.
extern "C" const char __ehdr_start[] __attribute__((visibility("hidden")));
extern "C" const char _end[] __attribute__((visibility("hidden")));

namespace tolm {

inline bool isInThisObject(const void* address) {
  auto a = reinterpret_cast<uintptr_t>(address);
  return a >= reinterpret_cast<uintptr_t>(__ehdr_start) && a < reinterpret_cast<uintptr_t>(_end);
}

// The C library's own dlsym, read from the C library's dynamic symbol table
// once (its default version): a definition of dlsym that the process puts
// ahead of it (a tracer's, a profiler's) is not called, however it answers
// a lookup of "dlsym". The process's dlsym where the C library has none.
using LoaderLookup = void* (*)(void* handle, const char* name);
LoaderLookup loaderLookup();

// A lookup whose answer depends on the code that asks, made from this
// object's code with the C library's own dlsym: with RTLD_DEFAULT the
// loader searches this object's scope and keeps what it finds loaded as
// long as this object; with RTLD_NEXT it searches the objects after this
// one. A wrapper of dlsym in between would have the loader see the
// wrapper's code as the caller instead.
void* lookupFromHere(void* handle, const char* name);

// A dlopen whose answer depends on the code that asks (a file name without
// a slash is searched for in this object's run path, where $ORIGIN is this
// object's folder), made from this object's code with the C library's own
// dlopen, read with its dlsym: a wrapper of dlopen in between, or the
// loader's trampoline for an auditor that traces calls through a PLT, would
// have the loader search the run path of the code in between instead.
void* openFromHere(const char* file, int mode);

}  // namespace tolm
