// Where a library's reference to the error reporter is bound, as the loader
// binds it when it loads the library: this library's own, asked of the
// loader at its load; another library's (one this library stands in for),
// chosen at its first report from the loaded objects and kept; and the
// library a report stands for.
#pragma once

#include <link.h>

#include <atomic>
#include <cstddef>

#include "link/dispatch/state.h"
#include "link/reports/loaded_objects.h"

namespace tolm {

// Whether this library is in the process's global scope: 1 it is, and has
// been since its load; 0 it is not, or joined it only later; -1 not known
// yet (another definition comes first).
TOLM_HIDDEN extern std::atomic<int> ownInGlobalScope;

// The first definition of the global scope other than this library's, its
// other copies' and the CPU side's (entry, once known); ownFirst tells
// whether this library's came first. None where another copy of this library
// comes first: what follows that copy is not known here. Where this library's
// comes first and the one that follows it lies in the program or a library it
// needs (which stay loaded), that one is found once and kept (kept), so that
// a report takes no lock of the loader: the process appends what it loads to
// the global scope, nothing can come in between. Where this library's comes
// first and none that follows can be kept, that is kept too, and the one that
// follows is looked up only where a report needs it (globalEntry). For a
// copy not in the global scope since its load (a plug-in loaded it
// privately), ownFirst false and the entry looked up where a report needs
// it; none where this library's comes first (it joined the scope later: a
// module opened with RTLD_GLOBAL brought it in, or it was promoted), as the
// library still stands in for that plug-in's, and what follows it there
// joined no earlier.
struct GlobalFirst {
  void* entry;
  bool ownFirst;
  bool kept;
  bool known;  // entry looked up
};
TOLM_HIDDEN GlobalFirst globalDefinition();
TOLM_HIDDEN void* globalEntry(GlobalFirst& global);

// Whether a definition lies in the program or a library it needs: objects
// that stay loaded, and whose definitions come first in the global scope.
TOLM_HIDDEN bool inProgramScope(const void* definition);

// This library's own reporter, as the loader bound this library's reference
// when it loaded it; its object kept loaded as long as this library. Null
// for none.
TOLM_HIDDEN void* ownDefinition();

// The library whose reference to the error reporter a report stands for
// (see applicationDefinition in report.h), read only once held: direct, the
// code that called this library's definition; caller, the first code
// outside this library and the CPU side. Where the global scope's first lies
// in the program or a library it needs (globalKept), every library's
// reference found it first: any library but a library's own report stands
// as this one. kept: the library stays loaded while the call runs, as the
// library whose routine the call stands in for: its own code is running, the
// code making the call needs it, or the call went through that routine's
// address; where the caller's lookup reaches it through the scope of the
// object that loaded the caller only, once the loader is made to keep it
// loaded with the caller (not where the library exports no name that the
// caller's scope finds there first).
struct ReportingLibrary {
  const link_map* object;
  bool kept;
};
TOLM_HIDDEN ReportingLibrary reportingLibrary(const void* direct, const void* caller, const char* routine,
                                              size_t routineLength, bool globalKept, HeldObjects& held);

// Where another library's reference to the reporter leads without this
// library, as the loader bound it when it loaded the library (global, the
// global scope's first); kept until an object is unloaded. The reporter's
// object is kept loaded with the library from then on, by the loader where
// it can be made to (keptWith; as for an object loaded at start-up, or the
// library itself), else for good.
TOLM_HIDDEN void* reporterOf(const link_map* library, GlobalFirst& global, HeldObjects& held, bool& keptWith);

}  // namespace tolm
