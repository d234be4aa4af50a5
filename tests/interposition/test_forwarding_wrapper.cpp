// A forwarding wrapper preloaded in front of the link library: each of the
// four names of a routine enters the wrapper once and the link library's body
// then computes, with the result of the reference routine called directly.
// The body reached through the link library's own handle computes without
// the wrapper.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

extern "C" {
extern int wrapperCalls;
extern int wrapperLoops;
}

namespace {

using P = void*;

// Runs one call through f, the same through the reference; true when the
// outputs agree.
struct Kind {
  const char* name;
  std::function<bool(void* f, void* reference)> agrees;
};

template <class Real>
bool getrfAgrees(void* f, void* reference) {
  using Getrf = void (*)(P, P, P, P, P, P);
  int32_t n = 3, ipiv[2][3] = {}, info[2] = {-5, -5};
  Real a[2][9] = {{1, 4, 7, 2, 5, 8, 3, 6, 10}, {1, 4, 7, 2, 5, 8, 3, 6, 10}};
  reinterpret_cast<Getrf>(f)(&n, &n, a[0], &n, ipiv[0], &info[0]);
  reinterpret_cast<Getrf>(reference)(&n, &n, a[1], &n, ipiv[1], &info[1]);
  return std::memcmp(a[0], a[1], sizeof a[0]) == 0 && std::memcmp(ipiv[0], ipiv[1], sizeof ipiv[0]) == 0 &&
         info[0] == info[1] && ipiv[0][0] == 3;
}

bool dgemmAgrees(void* f, void* reference) {
  using Gemm = void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P);
  int32_t n = 2;
  double alpha = 2, beta = 1, a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8}, c[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  char t[] = "N";
  for (int i = 0; i < 2; ++i)
    reinterpret_cast<Gemm>(i == 0 ? f : reference)(t, t, &n, &n, &n, &alpha, a, &n, b, &n, &beta, c[i], &n);
  return std::memcmp(c[0], c[1], sizeof c[0]) == 0 && c[0][0] == 47;
}

bool dgemvAgrees(void* f, void* reference) {
  using Gemv = void (*)(P, P, P, P, P, P, P, P, P, P, P);
  int32_t n = 2, one = 1;
  double alpha = 1, beta = 0, a[4] = {1, 2, 3, 4}, x[2] = {1, 1}, y[2][2] = {};
  char t[] = "T";
  for (int i = 0; i < 2; ++i)
    reinterpret_cast<Gemv>(i == 0 ? f : reference)(t, &n, &n, &alpha, a, &n, x, &one, &beta, y[i], &one);
  return std::memcmp(y[0], y[1], sizeof y[0]) == 0 && y[0][1] == 7;
}

bool lsameAgrees(void* f, void*) {
  using Lsame = int32_t (*)(const char*, const char*);
  auto l = reinterpret_cast<Lsame>(f);
  return l("q", "Q") == 1 && l("Q", "q") == 1 && l("a", "b") == 0;
}

const Kind kinds[] = {
    {"dgetrf", getrfAgrees<double>},  // forwarded to the CPU library
    {"sgetrf", getrfAgrees<float>},   // GPU-routed LAPACK
    {"dgemm", dgemmAgrees},           // GPU-routed BLAS
    {"dgemv", dgemvAgrees},           // gemv
    {"lsame", lsameAgrees},           // computed by the link library
};

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST(ForwardingWrapper, EachNameEntersTheWrapperOnceThenTheBodyComputes) {
  void* cpu = dlopen(BRIDGE_LIB, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(cpu, nullptr);
  void* own = dlopen(LINK_LIB, RTLD_NOW);
  ASSERT_NE(own, nullptr);
  for (const auto& kind : kinds) {
    const std::string n = kind.name;
    void* reference = dlsym(cpu, kind.name);
    // Twice each: the first call of a name binds it, the second goes the bound way.
    for (int round = 0; round < 2; ++round) {
      for (const std::string& name : {n, n + "_", upper(n), upper(n) + "_"}) {
        void* f = dlsym(RTLD_DEFAULT, name.c_str());
        ASSERT_NE(f, nullptr) << name;
        wrapperCalls = wrapperLoops = 0;
        EXPECT_TRUE(kind.agrees(f, reference)) << name;
        // lsameAgrees makes three calls; the reference's calls do not pass the wrapper.
        EXPECT_EQ(wrapperCalls, n == "lsame" ? 3 : 1) << name;
        EXPECT_EQ(wrapperLoops, 0) << name;
      }
      // The lower-case body from the link library's own handle.
      void* body = dlsym(own, kind.name);
      wrapperCalls = 0;
      EXPECT_TRUE(kind.agrees(body, reference)) << kind.name;
      EXPECT_EQ(wrapperCalls, 0) << kind.name;
    }
  }
}

}  // namespace
