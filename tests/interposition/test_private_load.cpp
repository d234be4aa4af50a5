// The link library opened privately (RTLD_LOCAL, as language bindings do)
// while another library in the global scope exports routines under their
// plain names: the link library's lower-case bodies, reached through its
// handle, still route their calls; each of the three other names goes where
// the lower-case name resolves from the link library: to the other library's
// definition when there is one, to the body otherwise.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/child.h"

namespace {

using P = void*;
using tolmtest::readFile;
using tolmtest::runChild;
using tolmtest::tempPath;

const char* const gpuAlways = "tolm info:  issuing to GPU (configured to always choose GPU)\n";

struct Opened {
  const char** plainNameCalled;
  void* link;
};

Opened openBoth() {
  void* plain = dlopen(PLAIN_NAMES_LIB, RTLD_NOW | RTLD_GLOBAL);
  void* link = dlopen(LINK_LIB, RTLD_NOW | RTLD_LOCAL);
  if (plain == nullptr || link == nullptr) std::abort();
  return {static_cast<const char**>(dlsym(plain, "plainNameCalled")), link};
}

int callSgetrf(void* f) {
  int32_t n = 2, ipiv[2] = {}, info = -1;
  float a[4] = {1, 3, 2, 4};
  reinterpret_cast<void (*)(P, P, P, P, P, P)>(f)(&n, &n, a, &n, ipiv, &info);
  return ipiv[0] == 2 && info == 0 ? 0 : 1;
}

int callDgemm(void* f) {
  int32_t n = 2;
  double alpha = 1, beta = 0, a[4] = {1, 2, 3, 4}, c[4] = {};
  char t[] = "N";
  reinterpret_cast<void (*)(P, P, P, P, P, P, P, P, P, P, P, P, P)>(f)(t, t, &n, &n, &n, &alpha, a, &n, a, &n, &beta, c,
                                                                       &n);
  return c[0] == 7 ? 0 : 1;
}

TEST(PrivateLoad, LowerCaseBodiesRouteEvenWhenAnotherLibraryHasTheName) {
  for (const char* routine : {"sgetrf", "dgemm"}) {
    std::string log = tempPath("log");
    auto r = runChild({{"TOLM_GPU_ALWAYS", "1"}, {"TOLM_DEBUG_LOG", log}}, [&] {
      Opened o = openBoth();
      void* body = dlsym(o.link, routine);
      int status = std::string(routine) == "sgetrf" ? callSgetrf(body) : callDgemm(body);
      return status == 0 && *o.plainNameCalled == nullptr ? 0 : 1;
    });
    EXPECT_EQ(r.status, 0) << routine << r.output;
    EXPECT_NE(readFile(log).find(gpuAlways), std::string::npos) << routine << readFile(log);
  }
}

TEST(PrivateLoad, OtherNamesGoWhereTheLowerCaseNameResolves) {
  auto r = runChild({}, [] {
    Opened o = openBoth();
    int failures = 0;
    // sgetrf is defined in the global scope: the other library's definition.
    for (const char* name : {"sgetrf_", "SGETRF", "SGETRF_"}) {
      *o.plainNameCalled = nullptr;
      int32_t n = 0, info = 0;
      reinterpret_cast<void (*)(P, P, P, P, P, P)>(dlsym(o.link, name))(&n, &n, nullptr, &n, nullptr, &info);
      if (*o.plainNameCalled == nullptr || std::string(*o.plainNameCalled) != "sgetrf") ++failures;
    }
    // dgetrf is not: the link library's own body, which computes.
    for (const char* name : {"dgetrf_", "DGETRF", "DGETRF_"}) {
      int32_t n = 2, ipiv[2] = {}, info = -1;
      double a[4] = {1, 3, 2, 4};
      reinterpret_cast<void (*)(P, P, P, P, P, P)>(dlsym(o.link, name))(&n, &n, a, &n, ipiv, &info);
      if (ipiv[0] != 2 || info != 0) ++failures;
    }
    return failures;
  });
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
