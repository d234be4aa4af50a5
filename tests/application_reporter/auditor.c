// An auditor (LD_AUDIT) that traces every call through a PLT and its
// return, as tracing tools do: the loader then routes each call that it
// binds lazily through a trampoline of its own, which calls the target and
// then the auditor's la_pltexit. Each return of dgetrf_ so traced is
// printed, which shows that the calls went that way.
#define _GNU_SOURCE
#include <link.h>
#include <string.h>
#include <unistd.h>

#define AUDITOR_EXPORT __attribute__((visibility("default")))

AUDITOR_EXPORT unsigned int la_version(unsigned int version) { return version < LAV_CURRENT ? version : LAV_CURRENT; }

AUDITOR_EXPORT unsigned int la_objopen(struct link_map* map, Lmid_t namespace, uintptr_t* cookie) {
  (void)map;
  (void)namespace;
  (void)cookie;
  return LA_FLG_BINDTO | LA_FLG_BINDFROM;
}

AUDITOR_EXPORT ElfW(Addr)
    la_x86_64_gnu_pltenter(ElfW(Sym) * symbol, unsigned int index, uintptr_t* from, uintptr_t* to,
                           La_x86_64_regs* registers, unsigned int* flags, const char* name, long int* frameSize) {
  (void)index;
  (void)from;
  (void)to;
  (void)registers;
  (void)flags;
  (void)name;
  // The caller's stack arguments are copied for the call (a routine has up
  // to 15 arguments, and the lengths of its character arguments after them).
  *frameSize = 256;
  return symbol->st_value;
}

AUDITOR_EXPORT unsigned int la_x86_64_gnu_pltexit(ElfW(Sym) * symbol, unsigned int index, uintptr_t* from,
                                                  uintptr_t* to, const La_x86_64_regs* in, La_x86_64_retval* out,
                                                  const char* name) {
  (void)symbol;
  (void)index;
  (void)from;
  (void)to;
  (void)in;
  (void)out;
  static const char line[] = "auditor: dgetrf_ returned\n";
  if (strcmp(name, "dgetrf_") == 0 && write(1, line, sizeof line - 1) < 0) return 0;
  return 0;
}
