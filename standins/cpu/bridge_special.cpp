// Entry points of the CPU bridge whose character arguments need explicit
// lengths, or whose result comes back another way, in the system library.
#include <cstddef>
#include <cstdint>
#include <cstring>

#define BRIDGE_EXPORT extern "C" __attribute__((visibility("default")))

using FortranLength = size_t;

extern "C" {
int32_t ilaenv_(const int32_t* ispec, const char* name, const char* opts, const int32_t* n1, const int32_t* n2,
                const int32_t* n3, const int32_t* n4, FortranLength nameLength, FortranLength optsLength);
int32_t iparmq_(const int32_t* ispec, const char* name, const char* opts, const int32_t* n, const int32_t* ilo,
                const int32_t* ihi, const int32_t* lwork, FortranLength nameLength, FortranLength optsLength);
int32_t lsamen_(const int32_t* n, const char* ca, const char* cb, FortranLength caLength, FortranLength cbLength);
void xerbla_(const char* srname, const int32_t* info, FortranLength srnameLength);
void chla_transtype_(char* result, FortranLength resultLength, const int32_t* trans);
}

namespace {

// A routine name is at most 16 characters here; stop at the caller's NUL.
constexpr size_t longestName = 16;

}  // namespace

BRIDGE_EXPORT int32_t ilaenv(const int32_t* ispec, const char* name, const char* opts, const int32_t* n1,
                             const int32_t* n2, const int32_t* n3, const int32_t* n4) {
  return ilaenv_(ispec, name, opts, n1, n2, n3, n4, strnlen(name, longestName), std::strlen(opts));
}

BRIDGE_EXPORT int32_t iparmq(const int32_t* ispec, const char* name, const char* opts, const int32_t* n,
                             const int32_t* ilo, const int32_t* ihi, const int32_t* lwork) {
  return iparmq_(ispec, name, opts, n, ilo, ihi, lwork, strnlen(name, longestName), std::strlen(opts));
}

BRIDGE_EXPORT int32_t lsamen(const int32_t* n, const char* ca, const char* cb) {
  FortranLength length = *n > 0 ? static_cast<FortranLength>(*n) : 0;
  return lsamen_(n, ca, cb, length, length);
}

BRIDGE_EXPORT void xerbla(const char* srname, const int32_t* info, int32_t srnameLength) {
  xerbla_(srname, info, srnameLength > 0 ? static_cast<FortranLength>(srnameLength) : 0);
}

BRIDGE_EXPORT int32_t chla_transtype(const int32_t* trans) {
  char result = ' ';
  chla_transtype_(&result, 1, trans);
  return static_cast<unsigned char>(result);
}
