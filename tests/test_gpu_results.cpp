// Every GPU-routed routine, one random problem solved through the GPU path
// and through the CPU path: the caller's arrays and INFO come out identical.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "standins/gpu/gpu_standin.h"
#include "tests/child.h"

namespace {

// The first letter of a routine name selects one of these in build: s and d are real single and
// double, c and z are their complex counterparts.
enum class Precision { s, d, c, z };

// One routine's argument list as raw bytes. Slot i in storage is the i-th argument, so the call
// passes storage[i].data() in slot order. output marks which slots are printed and compared after
// the call.
struct Problem {
  Precision precision;
  std::vector<std::vector<unsigned char>> storage;  // every argument's bytes
  std::vector<bool> output;                         // compared afterwards
  // Both stay -1 unless workspace() ran; solve checks workSlot to decide whether to run a
  // workspace query first.
  int lworkSlot = -1, workSlot = -1;

  // A complex element is two reals, so c takes 2 x 4 = 8 bytes and z takes 2 x 8 = 16.
  size_t elementSize() const {
    switch (precision) {
      case Precision::s:
        return 4;
      case Precision::d:
        return 8;
      case Precision::c:
        return 8;
      case Precision::z:
        return 16;
    }
    return 0;
  }
  size_t realSize() const { return precision == Precision::s || precision == Precision::c ? 4 : 8; }
  bool complex() const { return precision == Precision::c || precision == Precision::z; }

  // storage and output always grow together, so the returned index works for both vectors and is
  // also the argument's position in the call.
  int add(std::vector<unsigned char> bytes, bool out) {
    storage.push_back(std::move(bytes));
    output.push_back(out);
    return static_cast<int>(storage.size()) - 1;
  }
  int character(char c) { return add({static_cast<unsigned char>(c)}, false); }
  // The value is copied in host byte order as a 32-bit INTEGER, so this harness only drives LP64
  // argument lists.
  int integer(int32_t v) {
    std::vector<unsigned char> b(4);
    std::memcpy(b.data(), &v, 4);
    return add(b, false);
  }
  // This writes a real even for a complex precision, as herk's alpha and beta and her2k's beta
  // need.
  int realValue(double v) {
    std::vector<unsigned char> b(realSize());
    if (realSize() == 4) {
      auto f = static_cast<float>(v);
      std::memcpy(b.data(), &f, 4);
    } else {
      std::memcpy(b.data(), &v, 8);
    }
    return add(b, false);
  }
  // For a complex precision this writes the real part and then the imaginary part. For a real
  // precision the loop stops on reaching the imaginary part, so only re is written.
  int scalar(double re, double im) {
    std::vector<unsigned char> b;
    for (double part : {re, im}) {
      if (part == im && !complex()) break;
      std::vector<unsigned char> one(realSize());
      if (realSize() == 4) {
        auto f = static_cast<float>(part);
        std::memcpy(one.data(), &f, 4);
      } else {
        std::memcpy(one.data(), &part, 8);
      }
      b.insert(b.end(), one.begin(), one.end());
    }
    return add(b, false);
  }
  // A random array of count elements; diagonal boost for square matrices.
  int array(size_t count, unsigned seed, size_t dominantOrder = 0) {
    // The fixed seed makes the separate GPU and CPU child processes build byte-identical inputs,
    // which the comparison of their outputs depends on.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    size_t reals = count * (complex() ? 2 : 1);
    std::vector<double> v(reals);
    for (auto& x : v) x = value(random);
    // This adds 4 to the real part of each diagonal entry of a column-major square matrix. For
    // order 7 and i = 1, element 8 is boosted, which is real index 16 for a complex precision. It
    // keeps the triangular factor in trsm and trmm away from zero pivots.
    for (size_t i = 0; i < dominantOrder; ++i) v[(i * dominantOrder + i) * (complex() ? 2 : 1)] += 4.0;
    std::vector<unsigned char> b(reals * realSize());
    for (size_t i = 0; i < reals; ++i) {
      if (realSize() == 4) {
        auto f = static_cast<float>(v[i]);
        std::memcpy(b.data() + 4 * i, &f, 4);
      } else {
        std::memcpy(b.data() + 8 * i, &v[i], 8);
      }
    }
    return add(b, true);
  }
  // This is zero-filled and holds at least one element even for count 0. It is marked as output,
  // so whatever the routine writes is compared.
  int realArray(size_t count) { return add(std::vector<unsigned char>(std::max<size_t>(count, 1) * realSize()), true); }
  int intArray(size_t count) { return add(std::vector<unsigned char>(std::max<size_t>(count, 1) * 4), true); }
  // Any byte pattern other than zero makes an INFO the routine never wrote differ from a written
  // 0.
  int info() { return add(std::vector<unsigned char>(4, 0x55), true); }
  // WORK gets one element and is followed by LWORK = -1, matching the LAPACK argument order. solve
  // later resizes WORK to the size the query reports.
  int workspace() {
    workSlot = add(std::vector<unsigned char>(elementSize()), false);
    lworkSlot = integer(-1);
    return workSlot;
  }
};

using Slots = std::vector<int>;

// Each comma expression appends one slot, so every branch lists the routine's arguments in their
// calling order. The fixed sizes m = 7, n = 5, k = 6 and nrhs = 2 make every matrix non-square
// somewhere. A family not listed yields a Problem with no arguments.
Problem build(const std::string& routine) {
  Problem p;
  p.precision = routine[0] == 's'   ? Precision::s
                : routine[0] == 'd' ? Precision::d
                : routine[0] == 'c' ? Precision::c
                                    : Precision::z;
  const std::string family = routine.substr(1);
  const int32_t m = 7, n = 5, k = 6, nrhs = 2;
  // This is true for hemm, herk, her2k and hemv. Only herk and her2k use it, to pass real scalars
  // where the symmetric versions take full elements.
  bool hermitian = family[0] == 'h';
  auto scalar = [&](bool real) { return real ? p.realValue(0.75) : p.scalar(1.5, -0.5); };
  if (family == "gemm") {
    // With 'N','T', A is m x k and B is n x k, so C = alpha A B^T + beta C is m x n.
    p.character('N'), p.character('T'), p.integer(m), p.integer(n), p.integer(k), scalar(false);
    p.array(m * k, 1), p.integer(m), p.array(n * k, 2), p.integer(n), scalar(false), p.array(m * n, 3), p.integer(m);
  } else if (family == "symm" || family == "hemm") {
    p.character('L'), p.character('U'), p.integer(m), p.integer(n), scalar(false), p.array(m * m, 1), p.integer(m);
    p.array(m * n, 2), p.integer(m), scalar(false), p.array(m * n, 3), p.integer(m);
  } else if (family == "syrk" || family == "herk") {
    // herk takes a real alpha and a real beta, while syrk takes both at the full element type.
    p.character('U'), p.character('N'), p.integer(n), p.integer(k), scalar(hermitian), p.array(n * k, 1);
    p.integer(n), scalar(hermitian), p.array(n * n, 2), p.integer(n);
  } else if (family == "syr2k" || family == "her2k") {
    p.character('U'), p.character('N'), p.integer(n), p.integer(k), scalar(false), p.array(n * k, 1), p.integer(n);
    // her2k keeps a complex alpha but takes a real beta, hence scalar(false) first and
    // scalar(hermitian) second.
    p.array(n * k, 2), p.integer(n), scalar(hermitian), p.array(n * n, 3), p.integer(n);
  } else if (family == "trsm" || family == "trmm") {
    p.character('L'), p.character('L'), p.character('N'), p.character('N'), p.integer(m), p.integer(n);
    // With side and uplo 'L' and the A matrix boosted at order m, solving with A stays well
    // conditioned.
    scalar(false), p.array(m * m, 1, m), p.integer(m), p.array(m * n, 2), p.integer(m);
  } else if (family == "symv" || family == "hemv") {
    p.character('U'), p.integer(n), scalar(false), p.array(n * n, 1), p.integer(n), p.array(n, 2), p.integer(1);
    scalar(false), p.array(n, 3), p.integer(1);
  } else if (family == "gemv") {
    // With 'T', x has length m and y has length n, the reverse of the 'N' case.
    p.character('T'), p.integer(m), p.integer(n), scalar(false), p.array(m * n, 1), p.integer(m), p.array(m, 2);
    p.integer(1), scalar(false), p.array(n, 3), p.integer(1);
  } else if (family == "gels") {
    p.character('N'), p.integer(m), p.integer(n), p.integer(nrhs), p.array(m * n, 1), p.integer(m);
    p.array(m * nrhs, 2), p.integer(m), p.workspace(), p.info();
  } else if (family == "geqrf") {
    p.integer(m), p.integer(n), p.array(m * n, 1), p.integer(m), p.array(n, 2), p.workspace(), p.info();
  } else if (family == "gesv") {
    p.integer(n), p.integer(nrhs), p.array(n * n, 1), p.integer(n), p.intArray(n), p.array(n * nrhs, 2);
    p.integer(n), p.info();
  } else if (family == "gesvd") {
    p.character('A'), p.character('A'), p.integer(m), p.integer(n), p.array(m * n, 1), p.integer(m);
    p.realArray(n), p.array(m * m, 2), p.integer(m), p.array(n * n, 3), p.integer(n), p.workspace();
    // Complex gesvd takes an extra real RWORK of 5*n reals before INFO. It is not compared because
    // it is scratch space.
    if (p.complex()) p.add(std::vector<unsigned char>(5 * n * p.realSize()), false);  // RWORK
    p.info();
  } else if (family == "getrf") {
    p.integer(m), p.integer(n), p.array(m * n, 1), p.integer(m), p.intArray(n), p.info();
  } else if (family == "gglse") {
    // B has two rows, so the equality constraint block is 2 x n, with c of length m and d of
    // length 2.
    const int32_t rows = 2;
    p.integer(m), p.integer(n), p.integer(rows), p.array(m * n, 1), p.integer(m), p.array(rows * n, 2);
    p.integer(rows), p.array(m, 3), p.array(rows, 4), p.array(n, 5), p.workspace(), p.info();
  }
  return p;
}

// Every argument list is padded with null pointers to sixteen and called through one
// sixteen-pointer signature. The longest list here, complex gesvd, has fifteen arguments.
void call(void* f, std::vector<void*>& a) {
  a.resize(16, nullptr);
  reinterpret_cast<void (*)(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
                            void*, void*, void*)>(f)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                                                     a[11], a[12], a[13], a[14], a[15]);
}

// Solves the problem through the link library and prints every output byte.
int solve(const std::string& routine) {
  Problem p = build(routine);
  // The Fortran symbol name is the routine name plus a trailing underscore. Exit status 2 tells
  // the test the routine was not found in LINK_LIB.
  void* f = dlsym(dlopen(LINK_LIB, RTLD_NOW | RTLD_GLOBAL), (routine + "_").c_str());
  if (f == nullptr) return 2;
  std::vector<void*> args;
  for (auto& s : p.storage) args.push_back(s.data());
  // The first call, with LWORK = -1, leaves the optimal size as a real in WORK[0]. For complex
  // precisions the real part comes first, so reading realSize() bytes works for all four
  // precisions.
  if (p.workSlot >= 0) {  // the optimal workspace, asked for first
    call(f, args);
    double size = 0;
    if (p.realSize() == 4) {
      float w;
      std::memcpy(&w, p.storage[static_cast<size_t>(p.workSlot)].data(), 4);
      size = w;
    } else {
      std::memcpy(&size, p.storage[static_cast<size_t>(p.workSlot)].data(), 8);
    }
    // A fractional size is truncated, so 41.5 becomes an LWORK of 41.
    auto lwork = static_cast<int32_t>(size);
    // assign may reallocate, which is why the pointer list is rebuilt below before the real call.
    p.storage[static_cast<size_t>(p.workSlot)].assign(static_cast<size_t>(lwork) * p.elementSize(), 0);
    std::memcpy(p.storage[static_cast<size_t>(p.lworkSlot)].data(), &lwork, 4);
    args.clear();
    for (auto& s : p.storage) args.push_back(s.data());
  }
  call(f, args);
  // One hex line per output slot, in slot order, so two runs match only if every output byte
  // matches.
  for (size_t i = 0; i < p.storage.size(); ++i) {
    if (!p.output[i]) continue;
    for (unsigned char b : p.storage[i]) std::printf("%02x", b);
    std::printf("\n");
  }
  // routine[0] - 32 turns the ASCII lowercase precision letter into uppercase, so "sgemm" becomes
  // "tolmSgemm", the name the GPU call counter uses.
  std::string gpu = "tolm" + std::string(1, static_cast<char>(routine[0] - 32)) + routine.substr(1);
  std::printf("gpu calls %d\n", gpuStandinCallCount(gpu.c_str()));
  return 0;
}

// Each routine runs in two child processes, one forced onto each path. The outputs before the
// trailing call-count line must match, the GPU path must have made exactly one GPU call and the
// CPU path none.
TEST(GpuResults, GpuAndCpuPathsAgreeForEveryRoutedRoutine) {
  const char* routines[] = {"sgels",  "cgels",  "sgeqrf", "cgeqrf", "sgesv",  "cgesv",  "sgesvd", "cgesvd",
                            "sgetrf", "cgetrf", "sgglse", "cgglse", "sgemm",  "dgemm",  "cgemm",  "zgemm",
                            "ssymm",  "dsymm",  "csymm",  "zsymm",  "chemm",  "zhemm",  "ssyrk",  "dsyrk",
                            "csyrk",  "zsyrk",  "cherk",  "zherk",  "ssyr2k", "dsyr2k", "csyr2k", "zsyr2k",
                            "cher2k", "zher2k", "strsm",  "dtrsm",  "ctrsm",  "ztrsm",  "strmm",  "dtrmm",
                            "ctrmm",  "ztrmm",  "ssymv",  "dsymv",  "chemv",  "zhemv"};
  for (const std::string routine : routines) {
    auto gpu = tolmtest::runChild({{"TOLM_GPU_ALWAYS", "1"}}, [&] { return solve(routine); });
    auto cpu = tolmtest::runChild({{"TOLM_CPU_ALWAYS", "1"}}, [&] { return solve(routine); });
    ASSERT_EQ(gpu.status, 0) << routine << gpu.output;
    ASSERT_EQ(cpu.status, 0) << routine << cpu.output;
    // This cuts at the last "gpu calls" line, leaving only the hex result lines.
    auto results = [](const std::string& out) { return out.substr(0, out.rfind("gpu calls")); };
    EXPECT_EQ(results(gpu.output), results(cpu.output)) << routine;
    EXPECT_NE(gpu.output.find("gpu calls 1\n"), std::string::npos) << routine << gpu.output;
    EXPECT_NE(cpu.output.find("gpu calls 0\n"), std::string::npos) << routine;
    // The problem did something: the outputs are not all zero.
    EXPECT_NE(results(gpu.output).find_first_not_of("0\n"), std::string::npos) << routine;
  }
}

// The kind of one printed value: %p, (%f,%f), %f, %c or %d.
std::string kindOf(const std::string& value) {
  // The checks run in this order because a complex value also contains '.', and a pointer such as
  // 0xa never does. "(nil)" is how glibc printf shows a null %p. A single-digit integer is not
  // alphabetic, so it falls through to %d.
  if (value.rfind("0x", 0) == 0 || value == "(nil)") return "%p";
  if (value.front() == '(') return "(%f,%f)";
  if (value.find('.') != std::string::npos) return "%f";
  if (value.size() == 1 && std::isalpha(static_cast<unsigned char>(value[0]))) return "%c";
  return "%d";
}

// The call line of a routine, printed values replaced by their kinds.
std::string callLineShape(const std::string& log, const std::string& routine) {
  // The line prefix has two spaces after "info:". Only the first call line of the routine is
  // examined, and "missing" makes the comparison fail readably.
  std::string start = "tolm info:  " + routine + " (";
  size_t at = log.find(start);
  if (at == std::string::npos) return "missing";
  // The closing ")\n" is searched for because a complex value's own ')' is followed by a comma,
  // not a newline.
  size_t end = log.find(")\n", at);
  std::string values = log.substr(at + start.size(), end - at - start.size());
  std::string shape;
  size_t from = 0;
  // After the last value, comma is values.size(), so from becomes size + 2 and the loop ends.
  while (from <= values.size()) {
    // A complex value holds a comma of its own.
    size_t comma = values.find(", ", values[from] == '(' ? values.find(')', from) : from);
    if (comma == std::string::npos) comma = values.size();
    shape += (shape.empty() ? "" : ", ") + kindOf(values.substr(from, comma - from));
    from = comma + 2;
  }
  return shape;
}

// This checks each routine's verbose call line, on the CPU path, against its expected list of
// printed kinds. gemv is covered here even though the results test leaves it out.
TEST(GpuResults, CallLinesPrintEachArgumentByItsKind) {
  struct Case {
    const char* routine;
    const char* format;
  };
  const Case cases[] = {
      {"sgels", "%c, %d, %d, %d, %p, %d, %p, %d"},
      {"cgels", "%c, %d, %d, %d, %p, %d, %p, %d"},
      {"sgeqrf", "%d, %d, %p, %d, %p"},
      {"cgeqrf", "%d, %d, %p, %d, %p"},
      {"sgesv", "%d, %d, %p, %d, %p, %p, %d"},
      {"cgesv", "%d, %d, %p, %d, %p, %p, %d"},
      {"sgesvd", "%c, %c, %d, %d, %p, %d, %p, %p, %d, %p, %d"},
      {"cgesvd", "%c, %c, %d, %d, %p, %d, %p, %p, %d, %p, %d"},
      {"sgetrf", "%d, %d, %p, %d, %p"},
      {"cgetrf", "%d, %d, %p, %d, %p"},
      {"sgglse", "%d, %d, %d, %p, %d, %p, %d, %p, %p, %p"},
      {"cgglse", "%d, %d, %d, %p, %d, %p, %d, %p, %p, %p"},
      {"sgemm", "%c, %c, %d, %d, %d, %f, %p, %d, %p, %d, %f, %p, %d"},
      {"dgemm", "%c, %c, %d, %d, %d, %f, %p, %d, %p, %d, %f, %p, %d"},
      {"cgemm", "%c, %c, %d, %d, %d, (%f,%f), %p, %d, %p, %d, (%f,%f), %p, %d"},
      {"zgemm", "%c, %c, %d, %d, %d, (%f,%f), %p, %d, %p, %d, (%f,%f), %p, %d"},
      {"ssymm", "%c, %c, %d, %d, %f, %p, %d, %p, %d, %f, %p, %d"},
      {"dsymm", "%c, %c, %d, %d, %f, %p, %d, %p, %d, %f, %p, %d"},
      {"csymm", "%c, %c, %d, %d, (%f,%f), %p, %d, %p, %d, (%f,%f), %p, %d"},
      {"zsymm", "%c, %c, %d, %d, (%f,%f), %p, %d, %p, %d, (%f,%f), %p, %d"},
      {"chemm", "%c, %c, %d, %d, (%f,%f), %p, %d, %p, %d, (%f,%f), %p, %d"},
      {"zhemm", "%c, %c, %d, %d, (%f,%f), %p, %d, %p, %d, (%f,%f), %p, %d"},
      {"ssyrk", "%c, %c, %d, %d, %f, %p, %d, %f, %p, %d"},
      {"dsyrk", "%c, %c, %d, %d, %f, %p, %d, %f, %p, %d"},
      {"csyrk", "%c, %c, %d, %d, (%f,%f), %p, %d, (%f,%f), %p, %d"},
      {"zsyrk", "%c, %c, %d, %d, (%f,%f), %p, %d, (%f,%f), %p, %d"},
      {"cherk", "%c, %c, %d, %d, %f, %p, %d, %f, %p, %d"},
      {"zherk", "%c, %c, %d, %d, %f, %p, %d, %f, %p, %d"},
      {"ssyr2k", "%c, %c, %d, %d, %f, %p, %d, %p, %d, %f, %p, %d"},
      {"dsyr2k", "%c, %c, %d, %d, %f, %p, %d, %p, %d, %f, %p, %d"},
      {"csyr2k", "%c, %c, %d, %d, (%f,%f), %p, %d, %p, %d, (%f,%f), %p, %d"},
      {"zsyr2k", "%c, %c, %d, %d, (%f,%f), %p, %d, %p, %d, (%f,%f), %p, %d"},
      {"cher2k", "%c, %c, %d, %d, (%f,%f), %p, %d, %p, %d, %f, %p, %d"},
      {"zher2k", "%c, %c, %d, %d, (%f,%f), %p, %d, %p, %d, %f, %p, %d"},
      {"strsm", "%c, %c, %c, %c, %d, %d, %f, %p, %d, %p, %d"},
      {"dtrsm", "%c, %c, %c, %c, %d, %d, %f, %p, %d, %p, %d"},
      {"ctrsm", "%c, %c, %c, %c, %d, %d, (%f,%f), %p, %d, %p, %d"},
      {"ztrsm", "%c, %c, %c, %c, %d, %d, (%f,%f), %p, %d, %p, %d"},
      {"strmm", "%c, %c, %c, %c, %d, %d, %f, %p, %d, %p, %d"},
      {"dtrmm", "%c, %c, %c, %c, %d, %d, %f, %p, %d, %p, %d"},
      {"ctrmm", "%c, %c, %c, %c, %d, %d, (%f,%f), %p, %d, %p, %d"},
      {"ztrmm", "%c, %c, %c, %c, %d, %d, (%f,%f), %p, %d, %p, %d"},
      {"ssymv", "%c, %d, %f, %p, %d, %p, %d, %f, %p, %d"},
      {"dsymv", "%c, %d, %f, %p, %d, %p, %d, %f, %p, %d"},
      {"chemv", "%c, %d, (%f,%f), %p, %d, %p, %d, (%f,%f), %p, %d"},
      {"zhemv", "%c, %d, (%f,%f), %p, %d, %p, %d, (%f,%f), %p, %d"},
      {"sgemv", "%c, %d, %d, %f, %p, %d, %p, %d, %f, %p, %d"},
      {"dgemv", "%c, %d, %d, %f, %p, %d, %p, %d, %f, %p, %d"},
      {"cgemv", "%c, %d, %d, (%f,%f), %p, %d, %p, %d, (%f,%f), %p, %d"},
      {"zgemv", "%c, %d, %d, (%f,%f), %p, %d, %p, %d, (%f,%f), %p, %d"},
  };
  for (const auto& c : cases) {
    auto r = tolmtest::runChild({{"TOLM_VERBOSE", "1"}, {"TOLM_CPU_ALWAYS", "1"}}, [&] { return solve(c.routine); });
    EXPECT_EQ(callLineShape(r.output, c.routine), c.format) << c.routine;
  }
}

}  // namespace
