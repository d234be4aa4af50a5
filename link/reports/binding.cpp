// Where a library's reference to the error reporter is bound, as the loader
// binds it when it loads the library.
#include "link/reports/binding.h"

#include <cstdlib>

#include "link/reports/cpu_side.h"
#include "link/reports/kept_lookups.h"
#include "link/reports/report.h"

namespace tolm {

constinit std::atomic<int> ownInGlobalScope{-1};

// ----------------------------------------------------- the global scope
namespace {

// The program's link map.
link_map* programMap() {
  void* global = globalScope();
  link_map* program = nullptr;
  if (global != nullptr && dlinfo(global, RTLD_DI_LINKMAP, &program) != 0) program = nullptr;
  return program;
}

}  // namespace

bool inProgramScope(const void* definition) {
  // Told from the load order, which opens nothing (see loadedAtStartupAt).
  const link_map* owner = ownerOf(definition);
  if (owner == nullptr) return false;
  LoadOrder order;
  const int program = order.indexOf(programMap());
  return program >= 0 && order.reaches(program, order.indexOf(owner));
}

namespace {

// The first definition of the reporter in the global scope that follows
// this library's there, where that lies in the program or a library it
// needs: found once and kept (see globalDefinition).
constinit std::atomic<void*> keptFollowing{nullptr};

// This library's comes first in the global scope, and none that follows it
// lies in the program or a library it needs: so it stays (the objects ahead
// of it stay as they are; those loaded at start-up, the only ones that could
// be kept, were all there when this was found).
constinit std::atomic<bool> noneKeptFollows{false};

// Whether this library has been in the global scope since its load: 1 it
// was loaded at start-up or by the dlopen of an object in the global scope
// (see LoadOrder::globalBy), 0 it joined later (a copy that a plug-in
// loaded privately, needed by a module opened with RTLD_GLOBAL afterwards,
// or promoted), -1 not asked yet. What the load order tells of the past
// stays true: asked once.
constinit std::atomic<int> globalSinceLoad{-1};

bool inGlobalScopeSinceLoad() {
  int since = globalSinceLoad.load(std::memory_order_relaxed);
  if (since >= 0) return since == 1;
  HeldObjects held;
  LoadOrder order;
  const int at = order.indexOf(ownMap());
  if (at < 0) return true;  // the order cannot be read: as in the global scope
  since = order.globalBy(at, at + 1, held, isInGlobalScope) ? 1 : 0;
  globalSinceLoad.store(since, std::memory_order_relaxed);
  return since == 1;
}

}  // namespace

GlobalFirst globalDefinition() {
  if (void* following = keptFollowing.load(std::memory_order_acquire)) return {following, true, true, true};
  if (noneKeptFollows.load(std::memory_order_acquire)) return {nullptr, true, false, false};
  // A copy not in the global scope since its load: this library's comes
  // first there for none of its reports (once it does, it joined later: it
  // stands in for the library of the plug-in that loaded it, whose
  // reference the loader bound then, and what follows it there joined no
  // earlier). What does is looked up only where a report needs it
  // (globalEntry).
  if (!inGlobalScopeSinceLoad()) return {nullptr, false, false, false};
  const GlobalLookup global = globalLookup(reporterName);
  if (global.ownFirst) ownInGlobalScope.store(1, std::memory_order_relaxed);
  if (global.empty) ownInGlobalScope.store(0, std::memory_order_relaxed);
  const bool acceptableEntry = acceptableNow(global.entry);
  if (global.ownFirst && acceptableEntry && inProgramScope(global.entry)) {
    keptFollowing.store(global.entry, std::memory_order_release);
    return {global.entry, true, true, true};
  }
  // Not where another copy of this library follows: what follows that copy
  // is not known here.
  if (global.ownFirst && (global.entry == nullptr || acceptableEntry))
    noneKeptFollows.store(true, std::memory_order_release);
  return {acceptableEntry ? global.entry : nullptr, global.ownFirst, false, true};
}

void* globalEntry(GlobalFirst& global) {
  if (!global.known) {
    const GlobalLookup found = globalLookup(reporterName);
    // Where this library's comes first but joined the global scope later,
    // nothing there counts (see globalDefinition).
    global.entry = found.ownFirst && !inGlobalScopeSinceLoad() ? nullptr
                   : acceptableNow(found.entry)                ? found.entry
                                                               : nullptr;
    global.known = true;
  }
  return global.entry;
}

void* routineBoundAtLoad(const char* routine, void* found, void* own) {
  // An auditing module's answer stands for a definition (see definitionBehind).
  found = definitionBehind(found, routine);
  if (found == own) return own;
  // Not the global scope's first: found in this library's own scope.
  if (globalLookup(routine).entry != found) return found;
  HeldObjects held;
  LoadOrder order;
  const int at = order.indexOf(ownMap());
  if (at < 0) return found;  // the order cannot be read
  return order.globalBy(order.indexOf(ownerOf(found)), order.globalBefore(order.openerOf(at)), held, isInGlobalScope)
             ? found
             : own;
}

// ---------------------------------------------------- this library's own
namespace {

// Where this library's own reference to the reporter is bound, as the
// loader would bind it: asked of the loader when it loads the library, by
// its constructor, or by a call made before that ran (from another
// library's constructor, at start-up or inside a dlopen), whichever comes
// first; the first answer published holds. Both see the scope the loader
// bound the library's references in: every object is relocated before any
// constructor runs, and no other thread loads or unloads anything while the
// constructors of a dlopen run (the loader holds its lock). The lookup makes
// no dlopen, which would have the loader run constructors still to come
// (this library's among them). A lookup from this library's code searches
// the library's own scope in the loader's order (the global scope as it is
// before what the dlopen loads joins it, then the own scope of the object
// that loaded the library; with RTLD_DEEPBIND that scope first), and the
// loader keeps the object it finds loaded as long as this library. Where
// this library's own comes first, the one that follows it in the own scope
// of the object that loaded it (in the global scope for a library loaded at
// start-up); none after that, where a LAPACK of its own would have taken the
// report first. The one that follows is held at the first need (the CPU
// library's opening, or a report), never by the constructor (a dlopen from
// inside the loader's work on a dlopen would have it do that work for the
// object). Where another copy of this library or the CPU side comes first,
// the own scope of the object that loaded the library is searched at the
// first need.
//
// No thread waits for another here: a thread that needs an answer not
// published yet works it out itself (the other thread may be waiting for
// the loader's lock, which this one may hold inside a dlopen), and the first
// answer published holds for every thread; one whose hold came second lets
// it go.
struct OwnReporter {
  void* definition;
  int state;   // see below
  void* hold;  // the handle that keeps its object loaded, where the loader does not
};
// Chosen; found by the loader's lookup, to be checked (the loader keeps it
// loaded); found after this library's own, to be held; to be searched for
// at the first need.
enum OwnState { chosen, toBeChecked, toBeHeld, toBeSearched };
// What the loader's lookup at the load found, and the choice made from it.
constinit std::atomic<OwnReporter*> ownAtLoad{nullptr};
constinit std::atomic<OwnReporter*> ownChosen{nullptr};

// Publishes a record in an empty slot: the record the slot holds then (null
// where no memory could be had and none was published); mine tells whether
// it is this one.
OwnReporter* publish(std::atomic<OwnReporter*>& slot, const OwnReporter& value, bool& mine) {
  mine = false;
  auto* record = static_cast<OwnReporter*>(std::malloc(sizeof(OwnReporter)));
  if (record == nullptr) return slot.load(std::memory_order_acquire);
  *record = value;
  OwnReporter* first = nullptr;
  if (slot.compare_exchange_strong(first, record, std::memory_order_acq_rel, std::memory_order_acquire)) {
    mine = true;
    return record;
  }
  std::free(record);
  return first;
}

// The loader's lookup (see OwnReporter): what it finds, and what is left to
// do. It asks only what must be asked at the load; what is found is looked
// at once a report needs it.
OwnReporter lookUpAtLoad() {
  void* first = lookupFromHere(RTLD_DEFAULT, reporterName);
  if (first != nullptr && !isOwnCode(first)) return {first, toBeChecked, nullptr};
  void* next = lookupFromHere(RTLD_NEXT, reporterName);
  return {next, next != nullptr ? toBeHeld : chosen, nullptr};
}

// The answer at the load, published by whichever of the constructor and a
// call made before it ran comes first.
const OwnReporter* atLoad() {
  if (const OwnReporter* found = ownAtLoad.load(std::memory_order_acquire)) return found;
  bool mine = false;
  return publish(ownAtLoad, lookUpAtLoad(), mine);
}

__attribute__((constructor)) void chooseOwnReporter() { atLoad(); }

__attribute__((destructor)) void releaseOwnReporter() {
  if (processExiting()) return;
  if (OwnReporter* c = ownChosen.exchange(nullptr, std::memory_order_acq_rel)) {
    if (c->hold != nullptr) dlclose(c->hold);
    std::free(c);
  }
  std::free(ownAtLoad.exchange(nullptr, std::memory_order_acq_rel));
}

// The first definition of the reporter in the own scope of the object whose
// dlopen loaded this library that is neither this library's, another
// copy's nor the CPU side's.
void* searchOwnScope() {
  HeldObjects held;
  LoadOrder order;
  link_map* opener = order.hold(order.openerOf(order.indexOf(ownMap())), held);
  return searchScope(opener != nullptr ? opener : ownMap(), held, [](link_map* o) -> void* {
    void* entry = definitionIn(reporterName, o);
    return acceptable(entry) ? entry : nullptr;
  });
}

}  // namespace

namespace {

// The answer at the load as the loader found it, where an auditing module
// answered the lookups (see definitionBehind): the definition its answer
// stands for, and where that is this library's own, the one that follows
// it, asked now: what follows in the scope of the object that loaded this
// library is what followed then, and for a library loaded at start-up, in
// the global scope, what joined that scope since is left out.
OwnReporter asFoundAtLoad(const OwnReporter& found) {
  if (found.state == chosen) return found;
  void* definition = definitionBehind(found.definition, reporterName, found.state == toBeHeld);
  if (found.state == toBeHeld || !isOwnCode(definition)) return {definition, found.state, nullptr};
  void* next = definitionBehind(lookupFromHere(RTLD_NEXT, reporterName), reporterName, true);
  if (next != nullptr && !loadedAtStartupAt(next) &&
      loadedAtStartupAt(reinterpret_cast<const void*>(&chooseOwnReporter)))
    next = nullptr;
  return {next, next != nullptr ? toBeHeld : chosen, nullptr};
}

// The choice made from the answer at the load (see ownDefinition).
OwnReporter chooseFrom(const OwnReporter& atLoad) {
  const OwnReporter found = asFoundAtLoad(atLoad);
  OwnReporter choice{found.definition, found.state, nullptr};
  // Another copy of this library, or the CPU side, came first.
  if (choice.state == toBeChecked && !acceptable(choice.definition)) choice.state = toBeSearched;
  if (choice.state == toBeSearched) choice.definition = searchOwnScope();
  // One loaded at start-up stays loaded: nothing is opened to hold it.
  if (choice.state != toBeChecked && choice.definition != nullptr && loadedAtStartupAt(choice.definition)) {
    if (!acceptable(choice.definition)) choice.definition = nullptr;
  } else if (choice.state != toBeChecked && choice.definition != nullptr) {
    // Held where it is the same definition it was found as, and one the
    // application may be handed.
    choice.hold = holdDefinition(reporterName, choice.definition);
    if (choice.hold == nullptr || !acceptable(choice.definition)) {
      if (choice.hold != nullptr) dlclose(choice.hold);
      choice.hold = nullptr;
      choice.definition = nullptr;
    }
  }
  choice.state = chosen;
  return choice;
}

}  // namespace

void* ownDefinition() {
  if (const OwnReporter* c = ownChosen.load(std::memory_order_acquire)) return c->definition;
  const OwnReporter* found = atLoad();
  if (found == nullptr) return nullptr;
  const OwnReporter choice = chooseFrom(*found);
  bool mine = false;
  const OwnReporter* published = publish(ownChosen, choice, mine);
  if (!mine && choice.hold != nullptr) dlclose(choice.hold);
  return published != nullptr ? published->definition : nullptr;
}

// ----------------------------------------- the library a report stands for
namespace {

bool keepLoadedWith(link_map* library, link_map* opener, void* definition, HeldObjects& held, bool forGood);

// The routine a report names, as its lookup name ("DGEMV " → "dgemv_"); false
// for a name no routine has.
bool routineLookupName(const char* routine, size_t length, char (&name)[32]) {
  if (routine == nullptr) return false;
  size_t n = 0;
  for (; n < length && n + 2 < sizeof name && routine[n] != ' ' && routine[n] != '\0'; ++n) {
    char c = routine[n];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    name[n] = c;
  }
  if (n == 0 || (n < length && routine[n] != ' ' && routine[n] != '\0')) return false;
  name[n] = '_';
  name[n + 1] = '\0';
  return true;
}

// Whether a lookup without this library may reach an object: not this
// library, not the CPU side.
bool reachable(const link_map* object) { return object != nullptr && object != ownMap() && !isCpuSide(object); }

// An object's own definition of a name, where a lookup without this library
// may reach the object (held).
void* reachableDefinition(const char* name, const link_map* object) {
  return reachable(object) ? definitionIn(name, object) : nullptr;
}

// The objects a search of where a loaded object's reference leads held: the
// object itself and the object whose dlopen loaded it (null where gone).
struct Bound {
  link_map* object;
  link_map* opener;
  bool atStartup;  // what was found lies in an object loaded at start-up
};

// Where a loaded object's reference to a name leads without this library,
// as the loader bound it when it loaded the object: the global scope's
// first (global), where its object was in the global scope then (see
// LoadOrder::globalBy); else the first that found gives in the own scope of
// the object whose dlopen loaded it (as order tells). Null for none. The
// object and its opener are held in held (bound).
template <class Found>
void* boundAtLoad(const LoadOrder& order, link_map* object, void* global, HeldObjects& held, Found found,
                  Bound& bound) {
  const int at = order.indexOf(object), opener = order.openerOf(at);
  bound = {order.hold(at, held), order.hold(opener, held), false};
  void* result = nullptr;
  if (global != nullptr &&
      order.globalBy(order.indexOf(ownerOf(global)), order.globalBefore(opener), held, isInGlobalScope)) {
    result = global;
  } else {
    link_map* scope = bound.opener != nullptr ? bound.opener : bound.object;
    result = scope != nullptr ? searchScope(scope, held, found) : nullptr;
  }
  bound.atStartup = result != nullptr && order.loadedAtStartup(order.indexOf(ownerOf(result)));
  return result;
}

// Whether an object (held) reaches another through its needed libraries,
// or is it: the loader keeps the other loaded while the object is.
bool needs(link_map* object, const link_map* other, HeldObjects& held) {
  return object == other ||
         searchScope(object, held, [other](link_map* o) { return o == other ? o : nullptr; }) != nullptr;
}

// Whether the object whose dlopen loaded a library, as the load order
// tells (order.openerOf), is known to be its loader: not where it is one
// that a module that reaches the library needs besides, other than the
// module itself. There the order does not tell an object that was opened
// on its own before the module from what is left of what an unloaded
// object's dlopen loaded (the plug-in that loaded a LAPACK, closed before
// the LAPACK's first report, when nothing kept it loaded yet): where the
// loader bound the library's references in its loader's scope cannot be
// known.
bool loaderKnown(const LoadOrder& order, const link_map* library, const link_map* module) {
  const int at = order.indexOf(library), caller = order.indexOf(module);
  if (at < 0 || caller < 0 || order.loadedAtStartup(at)) return true;
  const int loader = order.openerOf(at);
  return loader == caller || !order.reaches(caller, loader);
}

// The library that a module's (on the stack) lookup of a routine reaches
// without this library: see boundAtLoad; this library where the
// module's own scope reaches it first (the module links it, and without it
// in the global scope would have a copy of its own); the module itself
// where the loader of the library it reaches is not known (loaderKnown):
// its report then goes where the module's own reference to the reporter
// leads, to the reporter its own scope has. Kept. keptByModule: the loader
// keeps the library loaded while the module is (the module needs it, or it
// was loaded at start-up).
const link_map* libraryReachedFrom(link_map* module, const char* routine, HeldObjects& held, bool& keptByModule) {
  if (void* kept = keptLookup(module, routine, false, keptByModule)) return ownerOf(kept);
  const GlobalLookup global = globalLookup(routine);
  void* first =
      global.entry != nullptr && !isOwnCode(global.entry) && reachable(ownerOf(global.entry)) ? global.entry : nullptr;
  LoadOrder order;
  Bound bound;
  void* found = boundAtLoad(
      order, module, first, held,
      [routine](link_map* o) -> void* {
        if (o == ownMap()) return reinterpret_cast<void*>(&ownMap);
        return reachableDefinition(routine, o);
      },
      bound);
  if (found == nullptr) return nullptr;
  link_map* library = ownerOf(found);
  if (library != module && found != reinterpret_cast<void*>(&ownMap) && !loaderKnown(order, library, module)) {
    found = const_cast<ElfW(Dyn)*>(module->l_ld);  // an address in the module
    library = module;
  }
  // Where the module does not need the library, the loader is made to keep
  // the library loaded with the module, as it does for the library it bound
  // the module's reference to (the module reaches it through the scope of the
  // object that loaded it): a report then holds nothing open that the
  // program's dlclose would have unloaded without this library.
  keptByModule = bound.atStartup || found == reinterpret_cast<void*>(&ownMap) || needs(module, library, held) ||
                 (library != module && keepLoadedWith(module, bound.opener, found, held, false));
  keepLookup(module, routine, false, found, keptByModule);
  return library;
}

// The only library of the process that has a routine (held), or null.
const link_map* onlyLibraryWith(const char* routine, HeldObjects& held) {
  LoadOrder order;
  const link_map* found = nullptr;
  int libraries = 0;
  for (int i = 0; i < order.count() && libraries < 2; ++i) {
    link_map* object = order.hold(i, held);
    if (object == nullptr || reachableDefinition(routine, object) == nullptr) continue;
    found = object;
    ++libraries;
  }
  return libraries == 1 ? found : nullptr;
}

}  // namespace

ReportingLibrary reportingLibrary(const void* direct, const void* caller, const char* routine, size_t routineLength,
                                  bool globalKept, HeldObjects& held) {
  LoadedObject object;
  if (direct != nullptr && !isOwnCode(direct) && objectAt(direct, object) && !isCpuSide(object.map) &&
      !isLinkLibraryCopy(object))
    return {object.map, true};
  link_map* own = ownMap();
  if (globalKept || ownInGlobalScope.load(std::memory_order_relaxed) != 1) return {own, true};
  char name[32];
  if (!routineLookupName(routine, routineLength, name)) return {own, true};
  if (caller != nullptr) {
    link_map* module = ownerOf(caller);
    bool kept = false;
    if (const link_map* library = libraryReachedFrom(module, name, held, kept))
      return library == own ? ReportingLibrary{module, true} : ReportingLibrary{library, kept};
  }
  // A call through what a module handed out (the routine's address): the
  // library's code would be running, kept loaded by the caller as long.
  const link_map* only = onlyLibraryWith(name, held);
  return {only != nullptr ? only : own, true};
}

// ----------------------------- a reporter kept loaded with its library
namespace {

// Calls function(handle, name) with the return address through, a return
// instruction, which returns to here: to the function, its caller is the
// object through lies in.
asm(".pushsection .text\n"
    ".p2align 4\n"
    ".globl tolmCallThrough\n"
    ".hidden tolmCallThrough\n"
    ".type tolmCallThrough, @function\n"
    "tolmCallThrough:\n"
    "  mov %rdi, %rax\n"
    "  mov %rsi, %rdi\n"
    "  mov %rdx, %rsi\n"
    "  lea 1f(%rip), %rdx\n"
    "  push %rdx\n"
    "  push %rcx\n"
    "  jmp *%rax\n"
    "1:\n"
    "  ret\n"
    ".size tolmCallThrough, .-tolmCallThrough\n"
    ".popsection\n");
extern "C" TOLM_HIDDEN void* tolmCallThrough(void* (*function)(void*, const char*), void* handle, const char* name,
                                             const void* through);

// Reporters' objects for the next time their libraries' reporters are
// chosen (after an object was unloaded, every choice is made again): the
// place in an object's hash table of the name that did it (a hint, tried
// first; an entry written by two threads at once is only a worse hint), and
// the objects kept loaded for good (never unloaded: their link maps stay
// theirs).
struct NamePlace {
  std::atomic<const link_map*> object;
  std::atomic<long> place;
};
constexpr int placesRoom = 16;
constinit NamePlace namePlaces[placesRoom]{};
constinit std::atomic<unsigned> nextNamePlace{0};
constinit std::atomic<const link_map*> keptForGood[placesRoom]{};

long namePlaceOf(const link_map* object) {
  for (NamePlace& p : namePlaces)
    if (p.object.load(std::memory_order_relaxed) == object) return p.place.load(std::memory_order_relaxed);
  return -1;
}

void keepNamePlace(const link_map* object, long place) {
  NamePlace& p = namePlaces[nextNamePlace.fetch_add(1, std::memory_order_relaxed) % placesRoom];
  p.object.store(object, std::memory_order_relaxed);
  p.place.store(place, std::memory_order_relaxed);
}

bool isKeptForGood(const link_map* object) {
  for (auto& k : keptForGood)
    if (k.load(std::memory_order_relaxed) == object) return true;
  return false;
}

bool keepForGood(const link_map* object) {
  if (!keepLoadedForGood(object)) return false;
  for (auto& k : keptForGood) {
    const link_map* empty = nullptr;
    if (k.compare_exchange_strong(empty, object, std::memory_order_relaxed) || empty == object) break;
  }
  return true;
}

// Has the loader keep the object of a library's reporter (definition)
// loaded as long as the library, as it does for the object it bound the
// library's reference to: it adds to the library's dependencies the object a
// lookup from the library's own code finds. (The same keeps the library a
// module's routine reference is bound to loaded with the module.) The lookup is of a name that
// object exports and that the library's scope (the global scope and the own
// scope of the object opener whose dlopen loaded it) finds there first, made
// with the C library's own dlsym and a return address in the library's
// code. Any name of the object's hash table will do; each costs a lookup or
// two (the one that did it for the object before is tried first). Where
// there is none (the object exports nothing but names that this library or
// another object defines ahead of it: only xerbla_, which this library
// comes first for) and the library does not need the object, the object is
// kept loaded for good: no lookup from any code finds it, the loader cannot
// be made to keep it with the library alone; with forGood only. Library and
// opener held (the opener null where it is unloaded). Whether the object
// stays loaded with the library now.
bool keepLoadedWith(link_map* library, link_map* opener, void* definition, HeldObjects& held, bool forGood) {
  link_map* object = ownerOf(definition);
  if (object == nullptr) return false;
  if (object == library || isKeptForGood(object)) return true;
  struct Lookup {
    void* globalHandle;
    void* openerHandle;  // null where the object opened is the reporter's: first in its own scope
    const void* through;
    const link_map* object;
    void* objectHandle;  // opened where an auditing module answers
    bool kept;
    // Whether the answer of a lookup of name made from this library's code
    // (or, with as, as from the code at as) stands for the object's
    // definition: it is the definition, or an auditing module's answer that
    // the same lookup in the object gets too (see definitionBehind).
    bool standsFor(void* answer, void* definition, const char* name, const void* as) {
      if (answer == definition) return true;
      if (!answeredByAuditor(answer) || (objectHandle == nullptr && (objectHandle = handleOf(object)) == nullptr))
        return false;
      void* own =
          as != nullptr ? tolmCallThrough(loaderLookup(), objectHandle, name, as) : lookupFromHere(objectHandle, name);
      return own == answer;
    }
  } lookup{globalScope(), nullptr, returnInstructionIn(library), object, nullptr, false};
  const bool asked = opener != nullptr && lookup.through != nullptr && lookup.globalHandle != nullptr &&
                     (opener == object || (lookup.openerHandle = handleOf(opener)) != nullptr);
  long place = -1;
  if (asked)
    place = forEachExport(
        object,
        [](const char* name, void* definition, void* context) {
          auto& l = *static_cast<Lookup*>(context);
          void* global = dlsym(l.globalHandle, name);
          // This library's or another's first.
          if (global != nullptr && !l.standsFor(global, definition, name, nullptr)) return false;
          if (l.openerHandle != nullptr) {
            void* local = dlsym(l.openerHandle, name);
            if ((local != nullptr && !l.standsFor(local, definition, name, nullptr)) ||
                (global == nullptr && local == nullptr))
              return false;
          }
          l.kept =
              l.standsFor(tolmCallThrough(loaderLookup(), RTLD_DEFAULT, name, l.through), definition, name, l.through);
          return l.kept;
        },
        &lookup, namePlaceOf(object));
  if (lookup.openerHandle != nullptr) dlclose(lookup.openerHandle);
  if (lookup.objectHandle != nullptr) dlclose(lookup.objectHandle);
  if (place >= 0) keepNamePlace(object, place);
  return lookup.kept || needs(library, object, held) || (forGood && keepForGood(object));
}

}  // namespace

void* reporterOf(const link_map* library, GlobalFirst& global, HeldObjects& held, bool& keptWith) {
  if (void* kept = keptLookup(library, reporterName, true, keptWith)) return kept;
  LoadOrder order;
  Bound bound;
  void* found = boundAtLoad(
      order, const_cast<link_map*>(library), globalEntry(global), held,
      [](link_map* o) -> void* {
        void* entry = definitionIn(reporterName, o);
        return acceptable(entry) ? entry : nullptr;
      },
      bound);
  if (found == nullptr) return nullptr;
  keptWith = bound.atStartup ||
             (bound.object != nullptr && keepLoadedWith(bound.object, bound.opener, found, held, true));
  keepLookup(library, reporterName, true, found, keptWith);
  return found;
}

}  // namespace tolm
