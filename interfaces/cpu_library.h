// What the link library hands a CPU library it opens, beyond calling its
// routines: its error reporter, for the reports of illegal arguments that no
// xerbla_ of the process's global scope takes (the link library opened
// privately, by a plug-in, under whatever file name or soname).
#pragma once

#include <cstddef>

extern "C" {

// An error reporter, called as a Fortran caller calls xerbla_: the routine's
// name, the address of INFO (a 64-bit integer holding minus the position of
// the illegal argument), the name's length.
typedef void (*CpuReporter)(const char* name, const void* info, size_t nameLength);

// Exported by a CPU library that takes a reporter: called with the link
// library's reporter and 1 or 2 each time the link library opens it (threads
// of one link library that open it at once each hand it over), and with the
// same reporter and -1 or -2 to give back a hold taken with 1 or 2 (a
// second opening the link library does not keep; the one it keeps, before
// it closes the library). The library keeps a reporter while it holds it at
// least once. While a hold taken with 2 is kept, the reports of every call
// made through that link library go to its reporter, also where the process
// has a global xerbla_ (the link library's own reporter is not the global
// scope's first for good). Called with 0 before the process forks: the
// library reads then what its reports read of the dynamic loader once (a
// child may find the loader's list locked by a thread it does not have).
// Otherwise a report goes to the global xerbla_, and where there is none to
// the reporter of the link library whose call made it, where several copies
// of the link library opened it. Such a library hands every report of its
// routines on with INFO as a 64-bit integer, to whichever xerbla_ takes it;
// the link library widens the 32-bit INFO of one that takes no reporter.
typedef void (*CpuReporterHandover)(CpuReporter reporter, int holding);
}

// The name under which a CPU library exports its CpuReporterHandover.
inline constexpr const char* cpuReporterHandoverName = "tolmCpuReporter";
