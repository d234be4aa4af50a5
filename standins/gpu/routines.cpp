// The 100 routine functions of the stand-in: each records its call, then
// computes with the system's reference BLAS or LAPACK, linked in privately.
// A device address is taken as a host address.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>

#include "interfaces/tolm_lapack.h"
#include "standins/gpu/call_record.h"
#include "standins/gpu/gpu_standin.h"
#include "standins/gpu/system_lapack.h"

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The argument number that the system library reported as illegal during
// the current call of this thread; 0 when none.
thread_local int reportedArgument = 0;

}  // namespace

// The system library's error handler would print and stop the process; this
// one, which takes its place inside the stand-in, only keeps the first report.
extern "C" __attribute__((visibility("hidden"))) void xerbla_(const char*, const int* info, size_t) {
  if (reportedArgument == 0) reportedArgument = *info;
}

namespace {

using gpustandin::CallPlan;

// ------------------------------------------------------------- outcomes

GpuStatus blasOutcome() {
  int argument = reportedArgument;
  reportedArgument = 0;
  tolmSetErrorInfo(-argument);
  return argument == 0 ? gpuStatusSuccess : gpuStatusInvalidValue;
}

GpuStatus lapackOutcome(int info) {
  reportedArgument = 0;
  tolmSetErrorInfo(info);
  if (info < 0) return gpuStatusIllegalArgument;
  return info > 0 ? gpuStatusLapackInfo : gpuStatusSuccess;
}

// ------------------------------------------------------------ workspace

struct FreeMemory {
  void operator()(void* p) const { std::free(p); }
};

template <class T>
using Workspace = std::unique_ptr<T[], FreeMemory>;

template <class T>
Workspace<T> allocate(long long count) {
  if (count < 1) count = 1;
  return Workspace<T>(static_cast<T*>(std::malloc(static_cast<size_t>(count) * sizeof(T))));
}

float realPart(float x) { return x; }
float realPart(ComplexSingle x) { return x.real; }

// The length a workspace query answered, or -1 when it does not fit an int.
template <class T>
int queriedLength(T answer) {
  float length = std::ceil(realPart(answer));
  if (!(length < 0x1p31f)) return -1;
  return length < 1 ? 1 : static_cast<int>(length);
}

// Runs a LAPACK routine with the optimal workspace: call(work, lwork) once as
// a query, then with a workspace of the length it answered.
template <class T, class Call>
GpuStatus withWorkspace(Call call) {
  T answer{};
  int info = call(&answer, -1);
  if (info != 0) return lapackOutcome(info);
  int lwork = queriedLength(answer);
  Workspace<T> work = lwork > 0 ? allocate<T>(lwork) : nullptr;
  if (work == nullptr) return gpuStatusAllocationFailed;
  return lapackOutcome(call(work.get(), lwork));
}

// -------------------------------------------------------- family bodies
// T is the element type, R the real type, S the scalar type.

template <class T, class R>
constexpr bool isComplex = !std::is_same_v<T, R>;

namespace bodies {

// Every BLAS family passes its arguments to the Fortran routine by address,
// in order (arrays as they are), then one hidden length per character.
template <class A>
auto byReference(A& argument) {
  if constexpr (std::is_pointer_v<A>)
    return argument;
  else
    return &argument;
}

template <auto fortran, class Signature>
struct Blas;
template <auto fortran, class... Ps>
struct Blas<fortran, GpuStatus (*)(Ps...)> {
  static GpuStatus call(Ps... ps) {
    constexpr size_t characters = (size_t{0} + ... + size_t{std::is_same_v<Ps, char>});
    [&]<size_t... I>(std::index_sequence<I...>) { fortran(byReference(ps)..., (static_cast<void>(I), size_t{1})...); }
    (std::make_index_sequence<characters>());
    return blasOutcome();
  }
};

#define STANDIN_BLAS_FAMILY(family)                  \
  template <auto fortran, class T, class R, class S> \
  constexpr auto family = &Blas<fortran, GpuStatus(*) TOLM_SIG_##family(TOLM_HOST_ARRAY, T, R, S)>::call;
STANDIN_BLAS_FAMILY(gemm)
STANDIN_BLAS_FAMILY(gemv)
STANDIN_BLAS_FAMILY(symm)
STANDIN_BLAS_FAMILY(symv)
STANDIN_BLAS_FAMILY(syrk)
STANDIN_BLAS_FAMILY(herk)
STANDIN_BLAS_FAMILY(syr2k)
STANDIN_BLAS_FAMILY(her2k)
STANDIN_BLAS_FAMILY(trsm)
#undef STANDIN_BLAS_FAMILY

template <auto fortran, class T, class R, class S>
GpuStatus gelsBody TOLM_SIG_gels(TOLM_HOST_ARRAY, T, R, S) {
  return withWorkspace<T>([&](T* work, int lwork) {
    int info = 0;
    fortran(&trans, &m, &n, &nrhs, a, &lda, b, &ldb, work, &lwork, &info, 1);
    return info;
  });
}

template <auto fortran, class T, class R, class S>
GpuStatus geqrfBody TOLM_SIG_geqrf(TOLM_HOST_ARRAY, T, R, S) {
  return withWorkspace<T>([&](T* work, int lwork) {
    int info = 0;
    fortran(&m, &n, a, &lda, tau, work, &lwork, &info);
    return info;
  });
}

template <auto fortran, class T, class R, class S>
GpuStatus gesvBody TOLM_SIG_gesv(TOLM_HOST_ARRAY, T, R, S) {
  int info = 0;
  fortran(&n, &nrhs, a, &lda, ipiv, b, &ldb, &info);
  return lapackOutcome(info);
}

template <auto fortran, class T, class R, class S>
GpuStatus gesvdBody TOLM_SIG_gesvd(TOLM_HOST_ARRAY, T, R, S) {
  // The complex routine's real workspace: 5 * min(m, n) elements.
  Workspace<R> rwork;
  if constexpr (isComplex<T, R>) {
    rwork = allocate<R>(5LL * std::min(m, n));
    if (rwork == nullptr) return gpuStatusAllocationFailed;
  }
  return withWorkspace<T>([&](T* work, int lwork) {
    int info = 0;
    if constexpr (isComplex<T, R>)
      fortran(&jobu, &jobvt, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, &lwork, rwork.get(), &info, 1, 1);
    else
      fortran(&jobu, &jobvt, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, &lwork, &info, 1, 1);
    return info;
  });
}

template <auto fortran, class T, class R, class S>
GpuStatus getrfBody TOLM_SIG_getrf(TOLM_HOST_ARRAY, T, R, S) {
  int info = 0;
  fortran(&m, &n, a, &lda, ipiv, &info);
  return lapackOutcome(info);
}

template <auto fortran, class T, class R, class S>
GpuStatus gglseBody TOLM_SIG_gglse(TOLM_HOST_ARRAY, T, R, S) {
  return withWorkspace<T>([&](T* work, int lwork) {
    int info = 0;
    fortran(&m, &n, &p, a, &lda, b, &ldb, c, d, x, work, &lwork, &info);
    return info;
  });
}

#define STANDIN_LAPACK_FAMILY(family)                \
  template <auto fortran, class T, class R, class S> \
  constexpr auto family = &family##Body<fortran, T, R, S>;
STANDIN_LAPACK_FAMILY(gels)
STANDIN_LAPACK_FAMILY(geqrf)
STANDIN_LAPACK_FAMILY(gesv)
STANDIN_LAPACK_FAMILY(gesvd)
STANDIN_LAPACK_FAMILY(getrf)
STANDIN_LAPACK_FAMILY(gglse)
#undef STANDIN_LAPACK_FAMILY

}  // namespace bodies

// ------------------------------------------------------- the call record

void append(char*& at, char* end, const char* format, auto... values) {
  if (at >= end) return;
  int n = std::snprintf(at, static_cast<size_t>(end - at), format, values...);
  at = n < 0 || n >= end - at ? end : at + n;
}

void appendArgument(char*& at, char* end, char c) { append(at, end, "%c", c); }
void appendArgument(char*& at, char* end, int i) { append(at, end, "%d", i); }
void appendArgument(char*& at, char* end, float x) { append(at, end, "%.17g", static_cast<double>(x)); }
void appendArgument(char*& at, char* end, double x) { append(at, end, "%.17g", x); }
void appendArgument(char*& at, char* end, ComplexSingle z) {
  append(at, end, "(%.17g,%.17g)", static_cast<double>(z.real), static_cast<double>(z.imag));
}
void appendArgument(char*& at, char* end, ComplexDouble z) { append(at, end, "(%.17g,%.17g)", z.real, z.imag); }
void appendArgument(char*& at, char* end, DeviceAddress address) {
  append(at, end, "0x%llx", static_cast<unsigned long long>(address));
}
template <class T>
void appendArgument(char*& at, char* end, T* address) {
  append(at, end, "%p", static_cast<const void*>(address));
}

// A device address handed to a family body, which takes host addresses.
struct HostAddress {
  DeviceAddress address;
  template <class T>
  operator T*() const {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
  }
};

HostAddress host(DeviceAddress address) { return {address}; }
template <class A>
A host(A argument) {
  return argument;
}

// One call of a routine function: record it, then fail, skip or compute as
// the controls say, and store the status.
template <auto body, int function, class... Args>
GpuStatus run(Args... args) {
  char text[gpustandin::callTextSize];
  char* at = text;
  char* end = text + sizeof text;
  append(at, end, "%s(", gpustandin::functionNames[function]);
  const char* separator = "";
  ((append(at, end, "%s", separator), appendArgument(at, end, args), separator = ", "), ...);
  append(at, end, "%s", ")");

  CallPlan plan = gpustandin::recordCall(function, text);
  GpuStatus status = gpuStatusSuccess;
  switch (plan.action) {
    case CallPlan::fail:
      tolmSetErrorInfo(plan.info);
      status = plan.status;
      break;
    case CallPlan::skip:
      tolmSetErrorInfo(0);
      break;
    case CallPlan::compute:
      status = body(host(args)...);
      break;
  }
  tolmSetLastStatus(status);
  return status;
}

}  // namespace

using gpustandin::deviceFunction;
using gpustandin::hostFunction;

#define TOLM_DEFINE_ROUTINE(Name, name, family, T, R, S)                                                        \
  STANDIN_EXPORT GpuStatus tolm##Name TOLM_SIG_##family(TOLM_HOST_ARRAY, T, R, S) {                             \
    return run<bodies::family<name##_, T, R, S>, hostFunction(gpustandin::routine##Name)> TOLM_ARGS_##family;   \
  }                                                                                                             \
  STANDIN_EXPORT GpuStatus tolmDevice##Name TOLM_SIG_##family(TOLM_DEVICE_ARRAY, T, R, S) {                     \
    return run<bodies::family<name##_, T, R, S>, deviceFunction(gpustandin::routine##Name)> TOLM_ARGS_##family; \
  }
TOLM_GPU_ROUTINES(TOLM_DEFINE_ROUTINE)
#undef TOLM_DEFINE_ROUTINE
