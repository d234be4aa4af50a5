// An auditor (LD_AUDIT) that counts the calls of xerbla_ and dgesv_, as
// call-counting profilers do: the loader binds every reference to either
// name (a PLT slot, bound lazily or at load) to a wrapper of the auditor's,
// which counts the call, calls the definition the loader found and counts
// its return. The wrapper's frame so lies between the caller and the
// definition. A wrapper serves one definition: a few of them per name,
// each with the definition it calls, taken as the loader binds references
// to new definitions (a reference to one more is bound to the definition
// itself). COUNTING_AUDITOR_NAMES, where set, names the one of the two it
// wraps. dlsym's answers are left as the loader found them, unless
// COUNTING_AUDITOR_DLSYM is set: then a lookup of either name with dlsym
// gets the wrapper too, as with profilers that wrap every binding.
#define _GNU_SOURCE
#include <link.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define AUDITOR_EXPORT __attribute__((visibility("default")))

enum { wrappers = 8 };

typedef void (*Reporter)(const char* name, const void* info, size_t nameLength);
typedef void (*Solver)(void*, void*, void*, void*, void*, void*, void*, void*);

// The definition each wrapper calls (0: the wrapper is free).
static uintptr_t reporters[wrappers];
static uintptr_t solvers[wrappers];
static unsigned long calls, returns;

static void counted(void) { __atomic_fetch_add(&calls, 1, __ATOMIC_RELAXED); }
static void returned(void) { __atomic_fetch_add(&returns, 1, __ATOMIC_RELAXED); }

#define WRAPPERS(i)                                                                                            \
  static void reporter##i(const char* name, const void* info, size_t nameLength) {                             \
    counted();                                                                                                 \
    ((Reporter)__atomic_load_n(&reporters[i], __ATOMIC_ACQUIRE))(name, info, nameLength);                      \
    returned();                                                                                                \
  }                                                                                                            \
  static void solver##i(void* n, void* nrhs, void* a, void* lda, void* ipiv, void* b, void* ldb, void* info) { \
    counted();                                                                                                 \
    ((Solver)__atomic_load_n(&solvers[i], __ATOMIC_ACQUIRE))(n, nrhs, a, lda, ipiv, b, ldb, info);             \
    returned();                                                                                                \
  }
WRAPPERS(0)
WRAPPERS(1)
WRAPPERS(2)
WRAPPERS(3)
WRAPPERS(4)
WRAPPERS(5)
WRAPPERS(6)
WRAPPERS(7)

static const uintptr_t reporterWrappers[wrappers] = {(uintptr_t)reporter0, (uintptr_t)reporter1, (uintptr_t)reporter2,
                                                     (uintptr_t)reporter3, (uintptr_t)reporter4, (uintptr_t)reporter5,
                                                     (uintptr_t)reporter6, (uintptr_t)reporter7};
static const uintptr_t solverWrappers[wrappers] = {(uintptr_t)solver0, (uintptr_t)solver1, (uintptr_t)solver2,
                                                   (uintptr_t)solver3, (uintptr_t)solver4, (uintptr_t)solver5,
                                                   (uintptr_t)solver6, (uintptr_t)solver7};

// The wrapper that calls definition: the one that already does, or a free
// one taken for it; the definition itself where none is free.
static uintptr_t wrapperOf(uintptr_t* targets, const uintptr_t* wrappersOf, uintptr_t definition) {
  for (int i = 0; i < wrappers; ++i) {
    uintptr_t expected = 0;
    if (__atomic_compare_exchange_n(&targets[i], &expected, definition, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE) ||
        expected == definition)
      return wrappersOf[i];
  }
  return definition;
}

// Told at the process's exit, where the wrappers made calls.
__attribute__((destructor)) static void tellCalls(void) {
  static const char line[] = "auditor: wrapped calls made\n";
  if (__atomic_load_n(&calls, __ATOMIC_RELAXED) > 0 && write(1, line, sizeof line - 1) < 0) return;
}

AUDITOR_EXPORT unsigned int la_version(unsigned int version) { return version < LAV_CURRENT ? version : LAV_CURRENT; }

AUDITOR_EXPORT unsigned int la_objopen(struct link_map* map, Lmid_t namespace, uintptr_t* cookie) {
  (void)map;
  (void)namespace;
  (void)cookie;
  return LA_FLG_BINDTO | LA_FLG_BINDFROM;
}

AUDITOR_EXPORT uintptr_t la_symbind64(Elf64_Sym* symbol, unsigned int index, uintptr_t* referenceCookie,
                                      uintptr_t* definitionCookie, unsigned int* flags, const char* name) {
  (void)index;
  (void)referenceCookie;
  (void)definitionCookie;
  if ((*flags & LA_SYMB_DLSYM) != 0 && getenv("COUNTING_AUDITOR_DLSYM") == NULL) return symbol->st_value;
  const char* only = getenv("COUNTING_AUDITOR_NAMES");
  if (only != NULL && strcmp(only, name) != 0) return symbol->st_value;
  if (strcmp(name, "xerbla_") == 0) return wrapperOf(reporters, reporterWrappers, symbol->st_value);
  if (strcmp(name, "dgesv_") == 0) return wrapperOf(solvers, solverWrappers, symbol->st_value);
  return symbol->st_value;
}
