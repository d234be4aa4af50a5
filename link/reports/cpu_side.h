// The code on the library's side of a report, and the hand-over of reports
// to and from the CPU library: the CPU library and the libraries of its own
// scope make the reports of calls through this library; this library, its
// other copies and the CPU side pass them on, and are never the
// application's reporter.
#pragma once

#include <link.h>

#include "link/dispatch/state.h"
#include "link/reports/loaded_objects.h"

namespace tolm {

// The CPU library's link map, found at the first report and kept; null
// before the CPU library is open.
TOLM_HIDDEN link_map* cpuLibraryMap();

// This library's link map.
TOLM_HIDDEN link_map* ownMap();

// The objects that stay loaded while this library is: itself, and the CPU
// library once it is open (the library keeps it open as long as it stays
// loaded itself). Asked before the count of loads a kept choice starts
// from is read.
TOLM_HIDDEN LoadAnchors loadAnchors();

// Whether a loaded object is on the CPU side: the CPU library, or a library
// in its own scope. Where the side is not found yet and mayLook is false
// (inside a walk of the stack, which must not call the loader), only the
// CPU library itself is.
TOLM_HIDDEN bool isCpuSide(const link_map* object, bool mayLook = true);

// Whether an address lies in this library, in another copy of it (under
// whatever name) or on the CPU side: code that makes or passes on a report,
// never the application's. The address's object held, or on the stack.
TOLM_HIDDEN bool isLibrarySide(const void* address, bool mayLook = true);

// A definition the application may be handed: its object held.
TOLM_HIDDEN bool acceptable(const void* entry);

// A definition the application may be handed, found by a lookup whose
// object another thread may be unloading: the object is asked about while
// the loader's lock keeps it loaded.
TOLM_HIDDEN bool acceptableNow(const void* entry);

// Whether the CPU library was asked to hand this library the reports of
// every call made through it (see reporterHolding in report.h).
TOLM_HIDDEN bool cpuLibraryHandsEveryReport();

}  // namespace tolm
