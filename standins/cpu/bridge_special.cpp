// Entry points of the CPU bridge whose character arguments need explicit
// lengths, or whose result comes back another way, in the system library;
// and the error reporter that the library's routines call.
#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "interfaces/cpu_library.h"

#define BRIDGE_EXPORT extern "C" __attribute__((visibility("default")))

using FortranLength = size_t;

extern "C" {
int32_t ilaenv_(const int32_t* ispec, const char* name, const char* opts, const int32_t* n1, const int32_t* n2,
                const int32_t* n3, const int32_t* n4, FortranLength nameLength, FortranLength optsLength);
int32_t iparmq_(const int32_t* ispec, const char* name, const char* opts, const int32_t* n, const int32_t* ilo,
                const int32_t* ihi, const int32_t* lwork, FortranLength nameLength, FortranLength optsLength);
int32_t lsamen_(const int32_t* n, const char* ca, const char* cb, FortranLength caLength, FortranLength cbLength);
void chla_transtype_(char* result, FortranLength resultLength, const int32_t* trans);

// The system library's own reporter, which prints the message and stops the
// process. The library is linked with --wrap=xerbla_: its routines' calls of
// xerbla_ reach __wrap_xerbla_ below, and this name reaches the original.
void __real_xerbla_(const char* srname, const int32_t* info, FortranLength srnameLength);
}

namespace {

// A routine name, or the options passed with it, is at most 16 characters
// here; stop at the caller's NUL. A Fortran caller's literal has none.
constexpr size_t longestName = 16;
constexpr size_t longestOptions = 16;

}  // namespace

namespace {

// The reporters of the link libraries that opened this library (as a rule
// one), which it was handed when they opened it.
constexpr int heldReporterSlots = 8;
std::atomic<CpuReporter> heldReporters[heldReporterSlots];

CpuReporter heldReporter() {
  for (auto& slot : heldReporters)
    if (CpuReporter reporter = slot.load(std::memory_order_acquire)) return reporter;
  return nullptr;
}

}  // namespace

BRIDGE_EXPORT void tolmCpuReporter(CpuReporter reporter, int holding) {
  for (auto& slot : heldReporters) {
    CpuReporter expected = holding ? nullptr : reporter;
    if (slot.compare_exchange_strong(expected, holding ? reporter : nullptr, std::memory_order_acq_rel)) return;
  }
}

// A routine of this library that finds an illegal argument reports it here.
// As with a shared LAPACK, the report goes to the process's global xerbla_:
// the application's own when it has one, which may return and let the
// routine return, or else the link library's, which hands it on to the
// xerbla_ the calling module would reach without it, or to the xerbla below
// and so to the system library's reporter. The link library gets the report
// also when it is not in the global scope, through the reporter it handed
// this library: it opened this library for a module whose own scope may
// hold the application's reporter. INFO is handed on as a sign-extended
// 64-bit copy, so that a handler with 32-bit integers and one with 64-bit
// integers both read the right value.
extern "C" __attribute__((visibility("hidden"))) void __wrap_xerbla_(const char* srname, const int32_t* info,
                                                                     FortranLength srnameLength) {
  auto handler = reinterpret_cast<CpuReporter>(dlsym(RTLD_DEFAULT, "xerbla_"));
  if (handler == nullptr) handler = heldReporter();
  if (handler == nullptr) {
    __real_xerbla_(srname, info, srnameLength);
    return;
  }
  const int64_t wideInfo = *info;
  handler(srname, &wideInfo, srnameLength);
}

BRIDGE_EXPORT int32_t ilaenv(const int32_t* ispec, const char* name, const char* opts, const int32_t* n1,
                             const int32_t* n2, const int32_t* n3, const int32_t* n4) {
  return ilaenv_(ispec, name, opts, n1, n2, n3, n4, strnlen(name, longestName), strnlen(opts, longestOptions));
}

BRIDGE_EXPORT int32_t iparmq(const int32_t* ispec, const char* name, const char* opts, const int32_t* n,
                             const int32_t* ilo, const int32_t* ihi, const int32_t* lwork) {
  return iparmq_(ispec, name, opts, n, ilo, ihi, lwork, strnlen(name, longestName), strnlen(opts, longestOptions));
}

BRIDGE_EXPORT int32_t lsamen(const int32_t* n, const char* ca, const char* cb) {
  FortranLength length = *n > 0 ? static_cast<FortranLength>(*n) : 0;
  return lsamen_(n, ca, cb, length, length);
}

BRIDGE_EXPORT void xerbla(const char* srname, const int32_t* info, int32_t srnameLength) {
  __real_xerbla_(srname, info, srnameLength > 0 ? static_cast<FortranLength>(srnameLength) : 0);
}

BRIDGE_EXPORT int32_t chla_transtype(const int32_t* trans) {
  char result = ' ';
  chla_transtype_(&result, 1, trans);
  return static_cast<unsigned char>(result);
}
