// What a report of an illegal argument asks of the process's loaded objects:
// which object an address lies in, an object's needed libraries, whether an
// object is a copy of the link library, and the calling thread's stack.
// Shared by the link library and the CPU bridge; only a report uses it.
#pragma once

#include <dlfcn.h>
#include <link.h>
#include <unwind.h>

#include <atomic>
#include <cstdint>

// The first and the last byte of the object (library or program) the code
// is linked into, as the loader mapped it.
extern "C" const char __ehdr_start[] __attribute__((visibility("hidden")));
extern "C" const char _end[] __attribute__((visibility("hidden")));

namespace tolm {

// Whether an address lies in the object the code is linked into.
inline bool isInThisObject(const void* address) {
  auto a = reinterpret_cast<uintptr_t>(address);
  return a >= reinterpret_cast<uintptr_t>(__ehdr_start) && a < reinterpret_cast<uintptr_t>(_end);
}

// A function of the dynamic loader or of the unwinder, found when a report
// first needs it and kept: as imports they would cost every start-up (a
// version of the C library to check, or, for the unwinder's, libgcc_s as one
// more needed library).
template <class Function>
Function reportFunction(std::atomic<void*>& kept, const char* name) {
  void* found = kept.load(std::memory_order_relaxed);
  if (found == nullptr) {
    found = dlsym(RTLD_DEFAULT, name);
    kept.store(found, std::memory_order_relaxed);
  }
  return reinterpret_cast<Function>(found);
}

#define TOLM_REPORT_FUNCTION(type, name)             \
  [] {                                               \
    static constinit std::atomic<void*> kept{};      \
    return ::tolm::reportFunction<type>(kept, name); \
  }()

// A loaded object: its link map, and the first and the last byte of its
// mapping (the last not known, null, where the C library does not say).
struct LoadedObject {
  link_map* map;
  const char* start;
  const char* end;
};

// The loaded object an address lies in; false for an address in none. From
// the loader's table of the objects' address ranges, no search of any
// object's symbols (a C library without that table answers through dladdr1,
// which makes one).
bool objectAt(const void* address, LoadedObject& object);

// The link map of the loaded object an address lies in, or null.
inline link_map* ownerOf(const void* address) {
  LoadedObject object;
  return objectAt(address, object) ? object.map : nullptr;
}

// The note every copy of the link library carries (TOLM_LINK_NOTE in one of
// its sources): an ELF note of this name, type and description.
#define TOLM_LINK_NOTE_NAME "tolm"
#define TOLM_LINK_NOTE_DESCRIPTION "lapack link"
#define TOLM_LINK_NOTE_TYPE 1
#define TOLM_LINK_NOTE_TEXT(x) #x
#define TOLM_LINK_NOTE_NUMBER(x) TOLM_LINK_NOTE_TEXT(x)
#define TOLM_LINK_NOTE                                                                                  \
  asm(".pushsection .note.tolm.link, \"a\", @note\n"                                                  \
      ".balign 4\n"                                                                                    \
      ".long 2f - 1f\n"                                                                                \
      ".long 4f - 3f\n"                                                                                \
      ".long " TOLM_LINK_NOTE_NUMBER(TOLM_LINK_NOTE_TYPE) "\n"                                         \
      "1: .asciz \"" TOLM_LINK_NOTE_NAME "\"\n"                                                       \
      "2: .balign 4\n"                                                                                 \
      "3: .asciz \"" TOLM_LINK_NOTE_DESCRIPTION "\"\n"                                                \
      "4: .balign 4\n"                                                                                 \
      ".popsection\n")

// Whether a loaded object is a copy of the link library, under whatever file
// name or soname: it carries the library's note.
bool isLinkLibraryCopy(const LoadedObject& object);

// An object's needed libraries, in their order, as loaded: visit(needed) for
// each until it returns true.
void forEachNeeded(const link_map* object, bool (*visit)(link_map* needed, void* context), void* context);

// The first value other than null that visit(object) gives for the objects
// of a module's own scope, in the order the loader searches it for the
// module's undefined names: the module, then its needed libraries, breadth
// first (at most 256 of them); null when there is none.
template <class Visit>
auto searchScope(link_map* module, Visit visit) -> decltype(visit(module)) {
  using Found = decltype(visit(module));
  struct Search {
    explicit Search(Visit& v) : visit(v) {}
    Visit& visit;
    link_map* objects[256];  // the first count of them met
    int count = 0;
    Found found = nullptr;
    // Visits an object the first time it is met.
    bool meet(link_map* object) {
      for (int i = 0; i < count; ++i)
        if (objects[i] == object) return false;
      if (count == static_cast<int>(sizeof objects / sizeof objects[0])) return false;
      objects[count++] = object;
      found = visit(object);
      return found != nullptr;
    }
  } search(visit);
  if (module == nullptr || search.meet(module)) return search.found;
  for (int i = 0; i < search.count; ++i) {
    forEachNeeded(
        search.objects[i], [](link_map* needed, void* s) { return static_cast<Search*>(s)->meet(needed); }, &search);
    if (search.found != nullptr) return search.found;
  }
  return nullptr;
}

// A loaded object's own definition of a name (not one of its needed
// libraries'), or null.
void* definitionIn(const char* name, const link_map* object);

// Each loaded object, in the order the loader loaded them: visit(object)
// until it returns true.
void forEachLoaded(bool (*visit)(link_map* object, void* context), void* context);

// The object whose dlopen loaded an object: the one opened, in whose own
// scope the loader looks for the names the object leaves undefined after the
// global scope. The program for what was loaded with it (and a preloaded
// library for what only it needs); the object itself for one opened on its
// own. Where the object that loaded it was unloaded since, the first one
// opened later that needs it; the object itself where none does.
link_map* openerOf(link_map* object);

// The unwinder's functions that walk the calling thread's stack.
struct Unwinder {
  decltype(&_Unwind_Backtrace) backtrace;
  decltype(&_Unwind_GetIPInfo) instructionOf;
  decltype(&_Unwind_GetRegionStart) functionOf;
};
bool findUnwinder(Unwinder& u);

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
