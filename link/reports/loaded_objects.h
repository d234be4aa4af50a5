// What a report of an illegal argument asks of the process's loaded objects:
// which object an address lies in, an object's needed libraries and scope,
// whether an object is a copy of the link library, the order the loader
// loaded them in, and holds that keep them loaded while a report reads them.
// Shared by the link library and the CPU bridge; only a report uses it.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "link/dispatch/this_object.h"

namespace tolm {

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

// Makes objectAt's first use, whose lookup of the loader's table takes the
// loader's lock: objectAt is then safe inside dl_iterate_phdr, which holds
// the lock of the objects' list (there, the lookup would wait for ever for a
// dlopen of another thread, which holds the loader's lock and waits for the
// list's). Called before each dl_iterate_phdr whose callback asks objectAt.
void readyObjectAt();

// Code that only passes calls on: the dynamic loader's, the C library's and
// that of the auditing modules (LD_AUDIT). A frame of theirs on a stack is
// never the code that made a call: the loader's trampoline for an auditor
// that traces calls through a PLT (which calls the function the PLT entry
// leads to, then the auditor's la_pltexit) runs between a caller and what it
// called, and so does an auditor's wrapper that the loader bound the
// caller's reference to (which a call-counting profiler returns from
// la_symbind, and which calls the definition the loader found); a function
// of the C library only calls back what it was handed. A walk up the stack
// for the calling code passes over them. Their address ranges are read once
// from the loader's lists of objects: the loader named as the program's
// interpreter, the C library by its soname (both loaded before any other
// object, and never unloaded); and every object of each namespace that an
// auditing module was loaded in (one of its own, which the loader makes for
// it before the program starts, and never unloads), told by the auditing
// interface's la_version that one of them defines. None where an object is
// not found; the first auditorObjectsKept objects of auditing modules.
constexpr int auditorObjectsKept = 16;
struct CodePassingCallsOn {
  // The addresses from start on, size bytes of them.
  std::atomic<uintptr_t> loaderStart;
  std::atomic<uintptr_t> loaderSize;
  std::atomic<uintptr_t> cLibraryStart;
  std::atomic<uintptr_t> cLibrarySize;
  std::atomic<int> auditorObjects;
  std::atomic<uintptr_t> auditorStart[auditorObjectsKept];
  std::atomic<uintptr_t> auditorSize[auditorObjectsKept];
  std::atomic<bool> found;
};
extern CodePassingCallsOn codePassingCallsOn;
void readCodePassingCallsOn();

// Finds that code the first time (it reads the loader's lists, and so is
// called before a walk of the stack, not inside one).
inline void findCodePassingCallsOn() {
  if (!codePassingCallsOn.found.load(std::memory_order_acquire)) readCodePassingCallsOn();
}

// Whether an address lies in an auditing module's objects, once
// findCodePassingCallsOn ran: it takes no lock and calls nothing.
inline bool inAuditingModule(const void* address) {
  const CodePassingCallsOn& code = codePassingCallsOn;
  const auto a = reinterpret_cast<uintptr_t>(address);
  const int auditorObjects = code.auditorObjects.load(std::memory_order_relaxed);
  for (int i = 0; i < auditorObjects; ++i)
    if (a - code.auditorStart[i].load(std::memory_order_relaxed) < code.auditorSize[i].load(std::memory_order_relaxed))
      return true;
  return false;
}

// Whether an address lies in code that only passes calls on, once
// findCodePassingCallsOn ran: it takes no lock and calls nothing, and is
// safe inside a walk of the stack.
inline bool passesCallsOn(const void* address) {
  const CodePassingCallsOn& code = codePassingCallsOn;
  const auto a = reinterpret_cast<uintptr_t>(address);
  return a - code.loaderStart.load(std::memory_order_relaxed) < code.loaderSize.load(std::memory_order_relaxed) ||
         a - code.cLibraryStart.load(std::memory_order_relaxed) < code.cLibrarySize.load(std::memory_order_relaxed) ||
         inAuditingModule(address);
}

// What the walks of the stack and the lookups of reports read of the
// dynamic loader once, read now: the loader's own lookup, the code that
// passes calls on and what objectAt reads. Before a fork of a process with
// other threads: a child forked while another thread is inside the loader
// finds the loader's list locked by a thread it does not have.
inline void readLoaderOnce() {
  loaderLookup();
  findCodePassingCallsOn();
  readyObjectAt();
}

// Whether the process may have auditing modules: it has link-map
// namespaces besides the base one (the loader makes one for each auditing
// module before the program starts). Read once, from the loader's
// rendezvous structure, which the program's dynamic section leads to.
bool mayHaveAuditingModules();

// Whether the answer of a lookup lies in an auditing module's objects: the
// module handed out code of its own for the definition the loader found (a
// call-counting profiler's la_symbind returns its wrapper, which calls the
// definition, for dlsym's lookups too). A definition in this object is none.
// Reads that code the first time, where the process may have such modules;
// not inside a walk of the stack or dl_iterate_phdr.
inline bool answeredByAuditor(const void* answer) {
  if (answer == nullptr || isInThisObject(answer)) return false;
  if (!codePassingCallsOn.found.load(std::memory_order_acquire)) {
    if (!mayHaveAuditingModules()) return false;
    readCodePassingCallsOn();
  }
  return inAuditingModule(answer);
}

// The definition the answer of a lookup of name stands for, where the
// lookup was made from this object's code (dlsym, or lookupFromHere; with
// next, RTLD_NEXT): the answer itself, unless an auditing module answered
// (answeredByAuditor); then the definition that the module hands out that
// answer for, among the loaded objects' own definitions of the name (read
// from their hash tables). Where the lookup searched the global scope (a
// lookup there gets the same answer; with next, this object was loaded at
// start-up): the first of those loaded at start-up, which come first there
// in load order (with next, the first after this object), or else the
// one, of those loaded later, whose lookup in its own object, made from
// here, gets the same answer (a module hands out one wrapper for a
// definition, whatever the lookup that found it). Otherwise the first so
// found in the own scope of the object whose dlopen loaded this one. The
// answer itself where none is found (a module that hands out new code at
// each lookup). Not inside a walk of the stack or dl_iterate_phdr.
void* definitionBehind(void* answer, const char* name, bool next = false);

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
#define TOLM_LINK_NOTE \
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

// Loaded objects held open while a report looks at them: the loader unloads
// none of them, and frees none of their link maps, until the set releases
// them (when it goes out of scope). An object that is not held may be
// unloaded by another thread at any moment: its link map and its memory are
// only read while it is held, or while its code is on the calling thread's
// stack.
class HeldObjects {
 public:
  HeldObjects() = default;
  HeldObjects(const HeldObjects&) = delete;
  HeldObjects& operator=(const HeldObjects&) = delete;
  ~HeldObjects();
  // Takes a handle from dlopen into the set: the object's link map, or null
  // (the handle then closed) where there is none.
  link_map* take(void* handle);

 private:
  void** handles_ = nullptr;
  int count_ = 0;
  int room_ = 0;
};

// A handle that holds the object an address lies in now, or null for an
// address in no loaded object. dlclose releases it.
void* holdObjectAt(const void* address);

// A hold of the object a definition lies in, where that object still
// defines name there; null where it does not (unloaded, another object at
// its place). dlclose releases it.
void* holdDefinition(const char* name, void* definition);

// The numbers of objects the process has loaded (adds) and unloaded (subs)
// so far. While subs stays the same, every object seen loaded is still
// loaded: the same object, at the same link map.
struct LoadCounts {
  unsigned long long adds;
  unsigned long long subs;
};
LoadCounts loadCountsSoFar();

// A loaded object as seen: its link map, load address, name (the loader's
// own string) and a hash of the name's text, which tell it in the loader's
// list without reading the link map again.
struct SeenObject {
  const link_map* map;
  uintptr_t base;
  const char* name;
  uint64_t nameHash;
};
uint64_t hashOfName(const char* name);
inline SeenObject seenObject(const link_map* object) {
  return object != nullptr ? SeenObject{object, object->l_addr, object->l_name, hashOfName(object->l_name)}
                           : SeenObject{nullptr, 0, nullptr, 0};
}

// Whether objects seen when the process had loaded addsThen objects are
// still loaded as seen, whatever was unloaded since; those marked sameLoad
// also the same loads: each in the loader's list ahead of every object it
// could have loaded since (the loader puts what it loads at the end of its
// list; an object unloaded and loaded again, even at the same link map and
// address, lands among those), or ahead of an anchor loaded by addsThen:
// an object that stays loaded, loaded by the count of loads given with it
// (what was loaded again since lies behind it, however many objects were
// loaded and unloaded meanwhile). now: the counts the answer holds for.
struct LoadAnchors {
  const link_map* maps[2];
  unsigned long long loadedBy[2];
  int count;
};
bool stillLoadedSince(const SeenObject* objects, const bool* sameLoad, int count, unsigned long long addsThen,
                      const LoadAnchors& anchors, LoadCounts& now);

// Whether the object an address lies in was loaded at start-up: it stays
// loaded, and needs no hold. Told from the load order, which opens nothing.
// (While the program starts, or a dlopen runs its constructors, a dlopen of
// an object whose constructors have not run yet runs them, ahead of their
// turn: no object is opened to hold it where none is needed.)
bool loadedAtStartupAt(const void* address);

// Whether the object an address lies in is a copy of the link library, read
// while the loader's lock keeps the object in its list (false for an
// address in no loaded object).
bool isLinkLibraryCopyAt(const void* address);

// An object's needed libraries (the object held), in their order, as
// loaded: visit(needed) for each until it returns true. Each is held in
// held.
void forEachNeeded(const link_map* object, HeldObjects& held, bool (*visit)(link_map* needed, void* context),
                   void* context);

// The first value other than null that visit(object) gives for the objects
// of a module's own scope (the module held, or its code on the stack), in
// the order the loader searches it for the module's undefined names: the
// module, then its needed libraries, breadth first (at most 256 of them);
// null when there is none. Each object visited is held in held.
template <class Visit>
auto searchScope(link_map* module, HeldObjects& held, Visit visit) -> decltype(visit(module)) {
  using Found = decltype(visit(module));
  struct Search {
    Search(Visit& v, HeldObjects& h) : visit(v), held(h) {}
    Visit& visit;
    HeldObjects& held;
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
  } search(visit, held);
  if (module == nullptr || search.meet(module)) return search.found;
  for (int i = 0; i < search.count; ++i) {
    forEachNeeded(
        search.objects[i], held, [](link_map* needed, void* s) { return static_cast<Search*>(s)->meet(needed); },
        &search);
    if (search.found != nullptr) return search.found;
  }
  return nullptr;
}

// The names a loaded object (held) exports (from its GNU hash table, or its
// SysV one), with its definition of each: visit(name, definition) for each
// until it returns true, the one at place from in the table first (where
// there is one there), then the others in the order of the table. The place
// of the name visit returned true for; -1 for none. Each name costs a few
// instructions besides visit's: no lookup is made.
long forEachExport(const link_map* object, bool (*visit)(const char* name, void* definition, void* context),
                   void* context, long from = -1);

// A handle of the process's global scope (the program's, from dlopen with
// no name): kept, never to be closed.
void* globalScope();

// The first definition of a name in the global scope (the main program,
// what it loaded at start-up, what was opened with RTLD_GLOBAL), and where
// the one of the object the code is linked into comes first, the one after
// it (ownFirst). empty: the scope has none at all.
struct GlobalLookup {
  void* entry;
  bool ownFirst;
  bool empty;
};
GlobalLookup globalLookup(const char* name);

// The address of a return instruction (a byte 0xc3) in a loaded object's
// (held) code, or null.
const void* returnInstructionIn(const link_map* object);

// Whether a loaded object (held) is in the process's global scope: a
// lookup there of a name it exports finds its own definition, past the one
// of the object the code is linked into; the first name that the scope has
// nowhere or first in the object tells. (Not for an object whose names are
// all defined by another object before it in the global scope.)
bool isInGlobalScope(const link_map* object);

// A handle of a loaded object (held), opened by its name; null where it
// cannot be had. dlclose releases it.
void* handleOf(const link_map* object);

// Has the loader keep a loaded object (held) loaded as long as the process
// runs (RTLD_NODELETE); false where it could not.
bool keepLoadedForGood(const link_map* object);

// A loaded object's own definition of a name (not one of its needed
// libraries'), or null. The object held.
void* definitionIn(const char* name, const link_map* object);

// The loaded objects in the order the loader loaded them, as they were when
// it was made: what one dlopen loads follows the object opened, in the order
// of its needed libraries, breadth first; the objects loaded at start-up come
// first. Read while the loader's lock keeps the objects in its list: their
// link maps (which name them; an object is read again only once held),
// names, sonames and the names of their needed libraries, which lead to the
// objects loaded under those names. Nothing is held open to read it: a
// dlclose of another thread unloads what it unloads.
class LoadOrder {
 public:
  LoadOrder();
  LoadOrder(const LoadOrder&) = delete;
  LoadOrder& operator=(const LoadOrder&) = delete;
  ~LoadOrder();
  int count() const { return count_; }
  // The place of an object in the order, or -1.
  int indexOf(const link_map* object) const;
  // The object at a place, held; null where it is no longer loaded.
  link_map* hold(int index, HeldObjects& held) const;
  // The place of the object whose dlopen loaded the object at a place: the
  // one opened, in whose own scope the loader looks for the names the object
  // leaves undefined after the global scope. The program for what was
  // loaded with it (and a preloaded library for what only it needs); the
  // object itself for one opened on its own, and for one whose loader was
  // unloaded since.
  int openerOf(int index) const;
  // Whether the object at place from reaches the one at place to through
  // its needed libraries, or is it: the loader keeps the one loaded while
  // the other is.
  bool reaches(int from, int to) const;
  // Where the objects end that were in the global scope when the dlopen of
  // the object at a place (an opener) loaded what it loaded: the objects
  // before that place that are in the global scope now were in it then,
  // unless they joined it later (opened again with RTLD_GLOBAL). What one
  // dlopen loads joins the global scope only after the loader relocated it;
  // the objects loaded at start-up are all in it before any is relocated.
  int globalBefore(int opener) const;
  // Whether the object at a place was in the global scope before the place
  // before (globalBefore), given that it is in it now: loaded at start-up,
  // or reached by the needed libraries of an object opened before that
  // place that is in the global scope now (inGlobal tells of an object,
  // held), which joined it with everything it reaches. (An object
  // promoted on its own, with RTLD_NOLOAD | RTLD_GLOBAL, is counted as
  // joining later.)
  bool globalBy(int index, int before, HeldObjects& held, bool (*inGlobal)(const link_map* object)) const;
  // Whether the object at a place was loaded at start-up: it stays loaded.
  bool loadedAtStartup(int index) const { return index >= 0 && index < startupCount(); }

 private:
  struct Entry {
    link_map* map;
    uintptr_t base;
    size_t name;      // offsets into names_; the program's name is empty
    size_t soname;    // empty where it has none
    int neededFirst;  // its needed libraries' names in needed_
    int neededCount;
  };
  friend struct LoadOrderRecorder;
  Entry* entries_ = nullptr;
  int count_ = 0;
  int room_ = 0;
  char* names_ = nullptr;
  size_t namesUsed_ = 0;
  size_t namesRoom_ = 0;
  // The needed libraries' names (offsets into names_), then their places.
  size_t* neededNames_ = nullptr;
  int* needed_ = nullptr;
  int neededCount_ = 0;
  int neededRoom_ = 0;
  bool complete_ = true;
  int fail();
  size_t keep(const char* text);
  const char* text(size_t offset) const { return names_ + offset; }
  // The place of the object a needed name leads to, or -1.
  int loadedAs(const char* name) const;
  // Marks what the objects queued from queue[from] on need, breadth first.
  void reach(bool* reached, int* queue, int& queued, int from) const;
  // The number of objects loaded at start-up (the program, what was
  // preloaded, and what they need).
  int startupCount() const;
};

}  // namespace tolm
