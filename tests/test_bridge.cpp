// The precision-independent routines through libtolm_lapack_link and the CPU
// bridge, against the same calls made directly into the system's LAPACK.
// The link library is opened privately, so the system library linked into
// this program is the reference.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/child.h"

extern "C" {
// The system library's routines follow the Fortran calling convention, so each character argument
// brings a hidden length argument at the end. Calls to these declarations resolve to the library
// linked into this program, which serves as the reference.
int ilaenv_(const int*, const char*, const char*, const int*, const int*, const int*, const int*, size_t, size_t);
int iparmq_(const int*, const char*, const char*, const int*, const int*, const int*, const int*, size_t, size_t);
int ieeeck_(const int*, const float*, const float*);
int lsamen_(const int*, const char*, const char*, size_t, size_t);
int iladiag_(const char*, size_t);
int ilaprec_(const char*, size_t);
int ilatrans_(const char*, size_t);
int ilauplo_(const char*, size_t);
void chla_transtype_(char*, size_t, const int*);
void ilaver_(int*, int*, int*);
void xerbla_(const char*, const int*, size_t);
void xerbla_array_(const char*, const int*, const int*, size_t);
}

namespace {

using tolmtest::runChild;

// The handle is opened once and reused. RTLD_LOCAL keeps the link library's symbols from resolving
// this program's own references, so calls through the declarations above still reach the system
// library. Any failure to load aborts the process.
void* linkLibrary() {
  static void* handle = dlopen(LINK_LIB, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) std::abort();
  return handle;
}

// Looks up a symbol in the link library and casts it to the given function type, aborting when the
// name is absent. The tests ask for lower-case, upper-case and underscored spellings, so every one
// of them has to be exported.
template <class F>
F entry(const char* name) {
  void* p = dlsym(linkLibrary(), name);
  if (p == nullptr) std::abort();
  return reinterpret_cast<F>(p);
}

using IntResult7 = int64_t (*)(const void*, const void*, const void*, const void*, const void*, const void*,
                               const void*);
using IntResult3 = int64_t (*)(const void*, const void*, const void*);
using IntResult1 = int64_t (*)(const void*);

// Every comparison of one process; the integers are of width Int.
template <class Int>
int compareAll() {
  // check prints a line only on a mismatch, so a child that matches everywhere prints nothing and
  // returns zero.
  int failures = 0;
  auto check = [&](int64_t ours, int64_t reference, const char* what) {
    if (ours != reference) {
      std::printf("%s: %lld against %lld\n", what, static_cast<long long>(ours), static_cast<long long>(reference));
      ++failures;
    }
  };
  struct IlaenvCase {
    int ispec;
    const char* name;
    const char* opts;
    int n1, n2, n3, n4;
  };
  const IlaenvCase ilaenvCases[] = {{1, "DGETRF", " ", 100, 100, -1, -1}, {1, "SGEQRF", " ", 500, 40, -1, -1},
                                    {2, "ZHETRD", "U", 300, -1, -1, -1},  {3, "CGEHRD", " ", 1000, 1, 1000, -1},
                                    {1, "DORMQR", "LN", 100, 50, 20, -1}, {6, "DGESVD", "NN", 100, 30, -1, -1},
                                    {9, "DGELSD", " ", 0, 0, 0, 0},       {1, "XXXXXX", " ", 1, 1, 1, 1}};
  auto ilaenv = entry<IntResult7>("ilaenv_");
  for (const auto& c : ilaenvCases) {
    // The bridge reads integers of width Int, while the reference reads plain int, so the case
    // values are copied into Int variables.
    Int ispec = c.ispec, n1 = c.n1, n2 = c.n2, n3 = c.n3, n4 = c.n4;
    // The reference needs the hidden lengths of NAME and OPTS, taken here with strlen. The bridge
    // entry takes no length arguments.
    int ref = ilaenv_(&c.ispec, c.name, c.opts, &c.n1, &c.n2, &c.n3, &c.n4, std::strlen(c.name), std::strlen(c.opts));
    check(ilaenv(&ispec, c.name, c.opts, &n1, &n2, &n3, &n4), ref, c.name);
  }
  auto iparmq = entry<IntResult7>("IPARMQ");
  for (int ispec : {12, 13, 14, 15, 16}) {
    // 6 and 2 below are the lengths of "DHSEQR" and "EV".
    int n = 200, ilo = 1, ihi = 200, lwork = 1000;
    Int wi = ispec, wn = n, wilo = ilo, wihi = ihi, wlwork = lwork;
    check(iparmq(&wi, "DHSEQR", "EV", &wn, &wilo, &wihi, &wlwork),
          iparmq_(&ispec, "DHSEQR", "EV", &n, &ilo, &ihi, &lwork, 6, 2), "iparmq");
  }
  auto ieeeck = entry<IntResult3>("ieeeck_");
  for (int ispec : {0, 1}) {
    float zero = 0.0F, one = 1.0F;
    Int w = ispec;
    check(ieeeck(&w, &zero, &one), ieeeck_(&ispec, &zero, &one), "ieeeck");
  }
  auto lsamen = entry<IntResult3>("LSAMEN_");
  struct LsamenCase {
    int n;
    const char* a;
    const char* b;
  };
  // With n set to 2, only "AB" and "ab" are compared, so the third case should match despite D
  // differing from C. The case with n set to 0 compares no characters at all.
  for (const auto& c : {LsamenCase{3, "ABC", "abc"}, LsamenCase{3, "ABC", "ABD"}, LsamenCase{2, "ABC", "abD"},
                        LsamenCase{0, "X", "Y"}}) {
    Int n = c.n;
    check(lsamen(&n, c.a, c.b), lsamen_(&c.n, c.a, c.b, 3, 3), "lsamen");
  }
  // Upper- and lower-case letters, plus ones that are not valid codes, such as "x", check that
  // both libraries map every input the same way.
  for (const char* letter : {"N", "u", "S", "d", "I", "x", "T", "C", "L"}) {
    check(entry<IntResult1>("iladiag")(letter), iladiag_(letter, 1), "iladiag");
    check(entry<IntResult1>("ILAPREC")(letter), ilaprec_(letter, 1), "ilaprec");
    check(entry<IntResult1>("ilatrans_")(letter), ilatrans_(letter, 1), "ilatrans");
    check(entry<IntResult1>("ILAUPLO_")(letter), ilauplo_(letter, 1), "ilauplo");
  }
  for (int trans : {111, 112, 113, 5}) {
    char ref = ' ';
    chla_transtype_(&ref, 1, &trans);
    Int t = trans;
    // The bridge returns the character as an integer, so the reference character is widened
    // through unsigned char before comparing.
    check(entry<IntResult1>("chla_transtype")(&t), static_cast<unsigned char>(ref), "chla_transtype");
  }
  // Starting at -1 makes any entry the bridge leaves unwritten show up as a mismatch.
  Int v[3] = {-1, -1, -1};
  int r[3];
  ilaver_(&r[0], &r[1], &r[2]);
  entry<void (*)(void*, void*, void*)>("ILAVER")(&v[0], &v[1], &v[2]);
  for (int i = 0; i < 3; ++i) check(v[i], r[i], "ilaver");
  return failures;
}

TEST(Bridge, PrecisionIndependentRoutinesMatchTheSystemLibrary) {
  auto narrow = runChild({}, [] { return compareAll<int32_t>(); });
  EXPECT_EQ(narrow.status, 0) << narrow.output;
  EXPECT_EQ(narrow.output, "");
  // The second child sets TOLM_ILP64 to 1 and passes 64-bit integers to the bridge, while the
  // reference calls still use int.
  auto wide = runChild({{"TOLM_ILP64", "1"}}, [] { return compareAll<int64_t>(); });
  EXPECT_EQ(wide.status, 0) << wide.output;
  EXPECT_EQ(wide.output, "");
}

TEST(Bridge, IlaenvLogsItsThreeLines) {
  auto r = runChild({{"TOLM_VERBOSE", "1"}}, [] {
    int ispec = 1, n = 100, m1 = -1;
    auto ilaenv = entry<IntResult7>("ilaenv_");
    ilaenv(&ispec, "DGETRF", " ", &n, &n, &m1, &m1);
    std::printf("--\n");
    int64_t value = ilaenv(&ispec, "DGETRF", " ", &n, &n, &m1, &m1);
    return value == ilaenv_(&ispec, "DGETRF", " ", &n, &n, &m1, &m1, 6, 1) ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  // Skips past the three characters of the separator, leaving only the second call's log.
  auto second = r.output.substr(r.output.find("--\n") + 3);
  EXPECT_EQ(second,
            "tolm info:  ilaenv ()\ntolm info:  issuing to CPU (no GPU function available)\ntolm info:  done\n");
  // Only the first call logs which CPU library it uses; the second call logs just the three lines.
  EXPECT_EQ(r.output.substr(0, r.output.find("--\n")),
            "tolm info:  ilaenv ()\ntolm info:  CPU library is lapackcpu.so\n"
            "tolm info:  issuing to CPU (no GPU function available)\ntolm info:  done\n");
}

// A Fortran caller's NAME and OPTS are literals without a NUL: the bridge
// reads no further than a routine name's or its options' longest length.
// Here OPTS runs up to a page that cannot be read.
TEST(Bridge, IlaenvAndIparmqReadNoFurtherThanTheLongestOptions) {
  auto r = runChild({}, [] {
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Two adjacent pages are mapped and the second is made unreadable. The 40 'N' bytes of OPTS
    // then end exactly at that page, so any read past them faults and the child fails.
    void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED || mprotect(static_cast<char*>(pages) + page, page, PROT_NONE) != 0) return 2;
    char* opts = static_cast<char*>(pages) + page - 40;
    std::memset(opts, 'N', 40);
    int ispec = 1, n = 100, m1 = -1;
    int64_t ours = entry<IntResult7>("ilaenv_")(&ispec, "DGETRF", opts, &n, &n, &m1, &m1);
    int ihi = 200, lwork = 1000, ilo = 1;
    ispec = 12;
    // n is given as ihi, which is 200.
    int64_t oursIparmq = entry<IntResult7>("iparmq_")(&ispec, "DHSEQR", opts, &ihi, &ilo, &ihi, &lwork);
    ispec = 1;
    // The reference receives "NN" with length 2, so the result matches only if the bridge stops
    // reading after the second character.
    bool same = ours == ilaenv_(&ispec, "DGETRF", "NN", &n, &n, &m1, &m1, 6, 2);
    ispec = 12;
    same = same && oursIparmq == iparmq_(&ispec, "DHSEQR", "NN", &ihi, &ilo, &ihi, &lwork, 6, 2);
    return same ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(Bridge, ErrorReportersBehaveAsTheSystemOnes) {
  // The reference reporters print their message and stop the process.
  auto ours = runChild({}, [] {
    int info = 3;
    // If the reporter returns instead of stopping the process, the child exits with 99 and the
    // status comparison fails.
    entry<void (*)(const char*, const int*, int)>("xerbla_")("SGETRF", &info, 6);
    return 99;
  });
  auto reference = runChild({}, [] {
    int info = 3;
    xerbla_("SGETRF", &info, 6);
    return 99;
  });
  EXPECT_EQ(ours.output, reference.output);
  EXPECT_EQ(ours.status, reference.status);
  EXPECT_NE(ours.output.find("SGETRF"), std::string::npos);

  auto oursArray = runChild({{"TOLM_ILP64", "1"}}, [] {
    int64_t length = 5, info = -5;
    // The bridge entry receives 64-bit integers, matching the TOLM_ILP64 setting of this child.
    entry<void (*)(const char*, const void*, const void*)>("XERBLA_ARRAY_")("DGESVX", &length, &info);
    return 99;
  });
  auto referenceArray = runChild({}, [] {
    int length = 5, info = -5;
    xerbla_array_("DGESVX", &length, &info, 1);
    return 99;
  });
  EXPECT_EQ(oursArray.output, referenceArray.output);
  // A length of 5 cuts "DGESVX" to "DGESV". The printed name is followed by a space, which shows
  // the truncation took effect.
  EXPECT_NE(oursArray.output.find("DGESV "), std::string::npos);
}

}  // namespace
