// Integer-array conversions under 64-bit integers, checked against the 64-bit
// reference LAPACK called directly: a conversion may touch only what the
// routine itself touches.
//
// Every array argument ends exactly at an inaccessible page and has a canary
// block right in front of it, so a conversion that reads or writes past the
// caller's array crashes, and one that writes in front of it is seen. Each
// call runs in a child process of its own, once through libtolm_lapack_link
// with TOLM_ILP64=1 and once through the 64-bit reference, with identical
// arguments; the two children must both finish cleanly and report the same
// results: INFO, WORK(1), RWORK(1), IWORK(1), every integer array in full
// (64 bits per element) and a digest of every larger real or complex array.
//
// A case is a routine's argument list written as a string, one token per
// argument:
//   'V'      character argument
//   50, -1   integer scalar (input)
//   q        workspace length of a query: -1
//   o        integer scalar output (INFO, M, RANK, ...), starts as -99
//   x0.5     real scalar
//   dN       N elements of the precision's own type (complex for c and z)
//   rN       N elements of the precision's real type
//   r[a,b]   real elements with these values
//   w, rw    one element of the own type, of the real type (WORK, RWORK)
//   iw       one integer element (a dummy integer array, IWORK, BWORK)
//   iN       N integers, each with an upper half that is not the sign of
//            its lower half, as stale memory of the caller has
//   i[a,b]   integers with these values
//   kN       N integers -1, -2, ..., which a narrowing and widening leave as
//            they were
//   sN       N logicals .TRUE., .FALSE., .TRUE., ...
//   f        a selection function that selects nothing
//   g        a selection function that selects the eigenvalues of positive
//            real part (its first argument)
//   =K       the same array as argument K (one dummy for two arguments)
//   ~        prefix: workspace whose contents after the call are not compared
// Real and complex arrays are filled with the same pseudo-random numbers in
// both children.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/child.h"
#include "tests/guarded.h"

namespace {

using tolmtest::ChildResult;
using tolmtest::runChild;

using tolmtest::Guarded;

// ------------------------------------------------------------------ tokens
enum class Kind { character, integer, query, output, realScalar, own, real, integers, select, function, same };

struct Token {
  Kind kind = Kind::integer;
  char letter = 0;
  int64_t value = 0;
  double real = 0;
  size_t count = 1;
  std::vector<int64_t> values;  // integers
  std::vector<double> reals;    // real elements given in the layout
  bool scratch = false;
};

// An upper half that differs from the sign of the lower half.
int64_t staleInteger(size_t i) { return static_cast<int64_t>(((0x4D000000ULL + i) << 32) | (0x00AB0000ULL + i)); }

std::vector<Token> parse(const std::string& layout) {
  std::vector<Token> tokens;
  std::istringstream in(layout);
  std::string word;
  while (in >> word) {
    Token t;
    if (word[0] == '~') {
      t.scratch = true;
      word.erase(0, 1);
    }
    const char head = word[0];
    const std::string rest = word.substr(1);
    auto count = [&] { return static_cast<size_t>(std::stoul(rest)); };
    if (head == '\'') {
      t.kind = Kind::character;
      t.letter = word[1];
    } else if (word == "q") {
      t.kind = Kind::query;
      t.value = -1;
    } else if (word == "o") {
      t.kind = Kind::output;
      t.value = -99;
    } else if (word == "f" || word == "g") {
      t.kind = Kind::function;
      t.letter = head;
    } else if (head == '=') {
      t.kind = Kind::same;
      t.value = std::stoll(rest);
    } else if (word == "w") {
      t.kind = Kind::own;
    } else if (word == "rw") {
      t.kind = Kind::real;
    } else if (word == "iw") {
      t.kind = Kind::integers;
      t.values = {staleInteger(0)};
    } else if (head == 'x') {
      t.kind = Kind::realScalar;
      t.real = std::stod(rest);
    } else if (head == 'd') {
      t.kind = Kind::own;
      t.count = count();
    } else if (head == 'r' && rest[0] == '[') {
      t.kind = Kind::real;
      std::istringstream list(rest.substr(1));
      std::string v;
      while (std::getline(list, v, ',')) t.reals.push_back(std::stod(v));
      t.count = t.reals.size();
    } else if (head == 'r') {
      t.kind = Kind::real;
      t.count = count();
    } else if (head == 'i' && rest[0] == '[') {
      t.kind = Kind::integers;
      std::istringstream list(rest.substr(1));
      std::string v;
      while (std::getline(list, v, ',')) t.values.push_back(std::stoll(v));
    } else if (head == 'i' || head == 'k' || head == 's') {
      t.kind = head == 's' ? Kind::select : Kind::integers;
      for (size_t i = 0; i < count(); ++i)
        t.values.push_back(head == 'i' ? staleInteger(i) : head == 'k' ? -static_cast<int64_t>(i + 1) : (i + 1) % 2);
    } else {
      t.kind = Kind::integer;
      t.value = std::stoll(word);
    }
    if (t.kind == Kind::integers || t.kind == Kind::select) t.count = t.values.size();
    tokens.push_back(t);
  }
  return tokens;
}

// --------------------------------------------------------------- one call
struct Precision {
  size_t realBytes;
  size_t ownBytes;
  explicit Precision(char p)
      : realBytes(p == 's' || p == 'c' ? 4 : 8),
        ownBytes((p == 's' || p == 'c' ? 4 : 8) * (p == 'c' || p == 'z' ? 2 : 1)) {}
};

extern "C" int selectNothing(const void*, const void*, const void*) { return 0; }

template <class Real>
int selectPositive(const Real* re, const void*, const void*) {
  return *re > 0;
}

uint64_t digest(const unsigned char* p, size_t n) {
  uint64_t h = 1469598103934665603ULL;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  return h;
}

void storeReal(unsigned char* p, double v, size_t bytes) {
  if (bytes == 4) {
    auto f = static_cast<float>(v);
    std::memcpy(p, &f, 4);
  } else {
    std::memcpy(p, &v, 8);
  }
}

double loadReal(const unsigned char* p, size_t bytes) {
  if (bytes == 4) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
  }
  double d;
  std::memcpy(&d, p, 8);
  return d;
}

int64_t loadInt(const unsigned char* p, size_t i) {
  int64_t v;
  std::memcpy(&v, p + 8 * i, 8);
  return v;
}

constexpr size_t kSlots = 40;
using Slots = std::array<uintptr_t, kSlots>;

template <size_t... I>
void callWith(void* f, const Slots& s, std::index_sequence<I...>) {
  using Fn = void (*)(decltype(I, uintptr_t{})...);
  reinterpret_cast<Fn>(f)(s[I]...);
}

enum class Side { ours, reference };

void* routine(Side side, const std::string& name) {
  void* library = nullptr;
  if (side == Side::ours) {
    library = dlopen(LINK_LIB, RTLD_NOW | RTLD_LOCAL);
  } else {
    // Deep binding keeps the reference's calls of its own routines inside it;
    // the address sanitizer cannot take it, and in a child that loads nothing
    // else the local binding finds the same routines.
#if defined(__SANITIZE_ADDRESS__)
    library = dlopen(REFERENCE_LAPACK64, RTLD_NOW | RTLD_LOCAL);
#else
    library = dlopen(REFERENCE_LAPACK64, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
#endif
  }
  if (library == nullptr) {
    std::printf("cannot open %s\n", side == Side::ours ? LINK_LIB : REFERENCE_LAPACK64);
    return nullptr;
  }
  void* f = dlsym(library, (name + "_").c_str());
  if (f == nullptr) std::printf("no routine %s_\n", name.c_str());
  return f;
}

// The guarded arguments of a call, filled as the layout says; the same for
// every call of one layout.
Slots prepare(const std::vector<Token>& tokens, const Precision& pr, std::vector<Guarded>& memory) {
  memory.reserve(tokens.size());
  uint64_t random = 0x9E3779B97F4A7C15ULL;
  auto uniform = [&] {
    random = random * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(random >> 11) / 9007199254740992.0 * 2.0 - 1.0;
  };
  Slots slots{};
  size_t k = 0;
  for (const Token& t : tokens) {
    switch (t.kind) {
      case Kind::character:
        memory.emplace_back(1);
        memory.back().data[0] = static_cast<unsigned char>(t.letter);
        break;
      case Kind::integer:
      case Kind::query:
      case Kind::output:
        memory.emplace_back(8);
        std::memcpy(memory.back().data, &t.value, 8);
        break;
      case Kind::realScalar:
        memory.emplace_back(pr.realBytes);
        storeReal(memory.back().data, t.real, pr.realBytes);
        break;
      case Kind::own:
      case Kind::real: {
        size_t bytes = t.count * (t.kind == Kind::own ? pr.ownBytes : pr.realBytes);
        memory.emplace_back(bytes);
        for (size_t i = 0; i < bytes / pr.realBytes; ++i)
          storeReal(memory.back().data + i * pr.realBytes, t.reals.empty() ? uniform() : t.reals[i], pr.realBytes);
        break;
      }
      case Kind::integers:
      case Kind::select:
        memory.emplace_back(8 * t.count);
        if (t.count > 0) std::memcpy(memory.back().data, t.values.data(), 8 * t.count);
        break;
      case Kind::function:
      case Kind::same:
        memory.emplace_back(0);
        break;
    }
    if (t.kind == Kind::same)
      slots[k] = slots[static_cast<size_t>(t.value) - 1];
    else
      slots[k] = t.kind != Kind::function ? reinterpret_cast<uintptr_t>(memory.back().data)
                 : t.letter == 'f'        ? reinterpret_cast<uintptr_t>(&selectNothing)
                 : pr.realBytes == 4      ? reinterpret_cast<uintptr_t>(&selectPositive<float>)
                                          : reinterpret_cast<uintptr_t>(&selectPositive<double>);
    ++k;
  }
  for (const Token& t : tokens)
    if (t.kind == Kind::character) slots[k++] = 1;  // hidden lengths
  return slots;
}

// How the link library's side makes its call: as the process's first call
// of the routine, or after one, once the routine has settled on the path
// that the process's later calls take.
enum class Call { first, settled };

// Makes the call with 64-bit integers and prints what it left behind. The
// output is the same for the two sides exactly when they behaved alike.
// Integer arrays that the call leaves byte for byte as they were are named
// ("argument K kept"); the arguments listed in readOnly are made read-only
// before the call, so that a write into them, even of the values they
// already hold, ends the process.
int runCall(const std::string& name, const std::string& layout, Side side, Call call = Call::first,
            const std::vector<size_t>& readOnly = {}) {
  const std::vector<Token> tokens = parse(layout);
  const Precision pr(name[0]);
  void* f = routine(side, name);
  if (f == nullptr) return 2;
  if (call == Call::settled) {
    std::vector<Guarded> earlier;
    callWith(f, prepare(tokens, pr, earlier), std::make_index_sequence<kSlots>());
  }
  std::vector<Guarded> memory;
  const Slots slots = prepare(tokens, pr, memory);
  std::vector<std::vector<unsigned char>> before;
  for (const Guarded& g : memory) before.emplace_back(g.data, g.data + g.bytes);
  for (size_t i : readOnly) memory[i - 1].makeReadOnly();
  callWith(f, slots, std::make_index_sequence<kSlots>());

  if (tokens.back().kind == Kind::output)
    std::printf("returned, INFO = %lld\n", static_cast<long long>(loadInt(memory.back().data, 0)));
  else
    std::printf("returned\n");
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    const Guarded& g = memory[i];
    if (!g.canaryIntact()) std::printf("argument %zu: the canary in front of it was overwritten\n", i + 1);
    if (t.scratch) continue;
    switch (t.kind) {
      case Kind::character:
      case Kind::function:
      case Kind::same:
        break;
      case Kind::integer:
      case Kind::query:
      case Kind::output:
        std::printf("argument %zu = %lld\n", i + 1, static_cast<long long>(loadInt(g.data, 0)));
        break;
      case Kind::integers:
      case Kind::select:
        std::printf("argument %zu =", i + 1);
        for (size_t e = 0; e < t.count; ++e) std::printf(" %lld", static_cast<long long>(loadInt(g.data, e)));
        std::printf("\n");
        if (t.count > 0 && std::memcmp(g.data, before[i].data(), g.bytes) == 0)
          std::printf("argument %zu kept\n", i + 1);
        break;
      case Kind::realScalar:
      case Kind::own:
      case Kind::real:
        if (g.bytes <= 2 * pr.realBytes) {  // WORK(1), RWORK(1), a scalar: the values
          std::printf("argument %zu =", i + 1);
          for (size_t e = 0; e * pr.realBytes < g.bytes; ++e)
            std::printf(" %a", loadReal(g.data + e * pr.realBytes, pr.realBytes));
          std::printf("\n");
        } else {
          std::printf("argument %zu: %zu bytes, digest %016llx\n", i + 1, g.bytes,
                      static_cast<unsigned long long>(digest(g.data, g.bytes)));
        }
        break;
    }
  }
  return 0;
}

std::string statusText(int status) {
  if (status > 128) return "killed by signal " + std::to_string(status - 128) + " (" + strsignal(status - 128) + ")";
  return "exit status " + std::to_string(status);
}

// What the reference does with the table's arguments.
enum class Expect { infoZero, stops, returns };

// Runs the call on both sides and compares them; the reference must run
// cleanly on the guarded arguments and do what the case expects of it.
// The integer arrays the reference kept as they were: read-only on our side.
std::vector<size_t> keptArrays(const std::string& output) {
  std::vector<size_t> kept;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    size_t k;
    char rest[8];
    if (std::sscanf(line.c_str(), "argument %zu %7s", &k, rest) == 2 && std::string(rest) == "kept") kept.push_back(k);
  }
  return kept;
}

// Our side runs with TOLM_ILP64=1 and the variables of `environment`.
void compareWithReference(const std::string& name, const std::string& layout, Expect expect,
                          const tolmtest::Environment& environment = {}) {
  ChildResult reference = runChild({}, [&] { return runCall(name, layout, Side::reference); });
  const std::vector<size_t> kept = keptArrays(reference.output);
  tolmtest::Environment ourEnvironment = {{"TOLM_ILP64", "1"}};
  ourEnvironment.insert(ourEnvironment.end(), environment.begin(), environment.end());
  ChildResult ours = runChild(ourEnvironment, [&] { return runCall(name, layout, Side::ours, Call::first, kept); });
  ChildResult settled =
      runChild(ourEnvironment, [&] { return runCall(name, layout, Side::ours, Call::settled, kept); });

  ASSERT_EQ(reference.status, 0) << name << ": the reference itself fails on these guarded arguments, "
                                 << statusText(reference.status) << "\n"
                                 << reference.output;
  EXPECT_EQ(reference.output.find("canary"), std::string::npos) << name << ": the reference\n" << reference.output;
  switch (expect) {
    case Expect::infoZero:
      EXPECT_NE(reference.output.find("returned, INFO = 0\n"), std::string::npos)
          << name << ": the reference does not accept the arguments\n"
          << reference.output;
      break;
    case Expect::stops:
      EXPECT_NE(reference.output.find("** On entry to"), std::string::npos)
          << name << ": the reference does not reject the arguments\n"
          << reference.output;
      break;
    case Expect::returns:
      EXPECT_NE(reference.output.find("returned"), std::string::npos) << name << "\n" << reference.output;
      break;
  }
  ASSERT_EQ(ours.status, 0) << name << " through libtolm_lapack_link: " << statusText(ours.status)
                            << " (a conversion touched memory past the caller's array, or wrote an array the"
                            << " reference keeps)\n"
                            << ours.output;
  EXPECT_EQ(ours.output, reference.output) << name << " through libtolm_lapack_link differs from the reference";
  ASSERT_EQ(settled.status, 0) << name << " through libtolm_lapack_link, a later call: " << statusText(settled.status)
                               << "\n"
                               << settled.output;
  EXPECT_EQ(settled.output, reference.output)
      << name << " through libtolm_lapack_link, a later call, differs from the reference";
}

// ---------------------------------------------------------- the query table
// Every routine that has a workspace query and converts an integer array, in
// a valid query. Arrays that the reference does not reference in the query,
// and the workspaces, are one-element dummies; SELECT, which the query reads
// where it counts M, has its published size N; the matrices have theirs.
struct QueryRow {
  const char* names;  // the routine in each precision it serves
  const char* label;  // "" or what sets the row apart from another of the routine
  const char* layout;
  Expect expect = Expect::infoZero;
};

const std::vector<QueryRow>& queryRows() {
  static const std::vector<QueryRow> rows = {
      // Least squares, QR with pivoting, inverse from LU.
      {"sgelsd dgelsd", "", "60 50 3 d3000 60 d180 60 r50 x-1 o w q iw o"},
      {"cgelsd zgelsd", "", "60 50 3 d3000 60 d180 60 r50 x-1 o w q rw iw o"},
      {"sgelsy dgelsy", "", "60 50 3 d3000 60 d180 60 iw x-1 o w q o"},
      {"cgelsy zgelsy", "", "60 50 3 d3000 60 d180 60 iw x-1 o w q rw o"},
      {"sgeqp3 dgeqp3", "", "60 50 d3000 60 iw d50 w q o"},
      {"cgeqp3 zgeqp3", "", "60 50 d3000 60 iw d50 w q rw o"},
      {"sgetri dgetri cgetri zgetri", "", "50 d2500 50 iw w q o"},
      // Symmetric and Hermitian indefinite.
      {"ssytrf dsytrf csytrf zsytrf chetrf zhetrf", "", "'U' 50 d2500 50 iw w q o"},
      {"ssysv dsysv csysv zsysv chesv zhesv", "", "'U' 50 3 d2500 50 iw d150 50 w q o"},
      {"ssysvx dsysvx", "", "'N' 'U' 50 3 d2500 50 d2500 50 iw d150 50 d150 50 r1 r3 r3 w q iw o"},
      {"csysvx zsysvx chesvx zhesvx", "", "'N' 'U' 50 3 d2500 50 d2500 50 iw d150 50 d150 50 r1 r3 r3 w q rw o"},
      // Singular values.
      {"sgesdd dgesdd", "", "'A' 60 50 d3000 60 r50 d3600 60 d2500 50 w q iw o"},
      {"cgesdd zgesdd", "", "'A' 60 50 d3000 60 r50 d3600 60 d2500 50 w q rw iw o"},
      // 3.11 has no workspace query here: LWORK = -1 is rejected, and the
      // reference stops in XERBLA before it touches anything.
      {"sgejsv dgejsv", "", "'C' 'U' 'V' 'R' 'N' 'N' 60 50 d3000 60 r50 d3000 60 d2500 50 w q iw o", Expect::stops},
      // Nonsymmetric and generalized eigenproblems.
      {"sgeesx dgeesx", "", "'V' 'S' f 'B' 50 d2500 50 o d50 d50 d2500 50 r1 r1 w q iw q iw o"},
      {"sgeevx dgeevx", "", "'B' 'V' 'V' 'B' 50 d2500 50 d50 d50 d2500 50 d2500 50 o o r50 r1 r50 r50 w q iw o"},
      {"sggesx dggesx", "",
       "'V' 'V' 'S' f 'B' 50 d2500 50 d2500 50 o d50 d50 d50 d2500 50 d2500 50 r2 r2 w q iw q iw o"},
      {"cggesx zggesx", "",
       "'V' 'V' 'S' f 'B' 50 d2500 50 d2500 50 o d50 d50 d2500 50 d2500 50 r2 r2 w q rw iw q iw o"},
      {"sggevx dggevx", "",
       "'B' 'V' 'V' 'B' 50 d2500 50 d2500 50 d50 d50 d50 d2500 50 d2500 50 o o r50 r50 r1 r1 r50 r50 w q iw iw o"},
      {"cggevx zggevx", "",
       "'B' 'V' 'V' 'B' 50 d2500 50 d2500 50 d50 d50 d2500 50 d2500 50 o o r50 r50 r1 r1 r50 r50 w q rw iw iw o"},
      {"strsen dtrsen", "", "'B' 'V' s50 50 d2500 50 d2500 50 d50 d50 o r1 r1 w q iw q o"},
      {"ctrsen ztrsen", "", "'B' 'V' s50 50 d2500 50 d2500 50 d50 o r1 r1 w q o"},
      {"stgsen dtgsen", "", "4 1 1 s50 50 d2500 50 d2500 50 d50 d50 d50 d2500 50 d2500 50 o r1 r1 r2 w q iw q o"},
      {"ctgsen ztgsen", "", "4 1 1 s50 50 d2500 50 d2500 50 d50 d50 d2500 50 d2500 50 o r1 r1 r2 w q iw q o"},
      // One array for SELECT, which the query reads, and IWORK, whose first
      // element it writes.
      {"strsen dtrsen", "sharedDummy", "'B' 'V' s50 50 d2500 50 d2500 50 d50 d50 o r1 r1 w q =3 q o"},
      {"stgsen dtgsen", "sharedDummy",
       "4 1 1 s50 50 d2500 50 d2500 50 d50 d50 d50 d2500 50 d2500 50 o r1 r1 r2 w q =4 q o"},
      // With IJOB = 0 the query does not read SELECT.
      {"stgsen dtgsen", "ijob0", "0 1 1 iw 50 d2500 50 d2500 50 d50 d50 d50 d2500 50 d2500 50 o r1 r1 r2 w q iw q o"},
      {"ctgsen ztgsen", "ijob0", "0 1 1 iw 50 d2500 50 d2500 50 d50 d50 d2500 50 d2500 50 o r1 r1 r2 w q iw q o"},
      {"stgsna dtgsna ctgsna ztgsna", "", "'B' 'S' s50 50 d2500 50 d2500 50 d2500 50 d2500 50 r50 r50 50 o w q iw o"},
      // With HOWMNY = A the query does not read SELECT.
      {"stgsna dtgsna ctgsna ztgsna", "all", "'B' 'A' iw 50 d2500 50 d2500 50 d2500 50 d2500 50 r50 r50 50 o w q iw o"},
      // Symmetric and Hermitian eigenproblems.
      {"ssyevd dsyevd", "", "'V' 'U' 50 d2500 50 r50 w q iw q o"},
      {"cheevd zheevd", "", "'V' 'U' 50 d2500 50 r50 w q rw q iw q o"},
      {"sspevd dspevd", "", "'V' 'U' 50 d1275 r50 d2500 50 w q iw q o"},
      {"chpevd zhpevd", "", "'V' 'U' 50 d1275 r50 d2500 50 w q rw q iw q o"},
      {"ssbevd dsbevd", "", "'V' 'U' 50 5 d300 6 r50 d2500 50 w q iw q o"},
      {"chbevd zhbevd", "", "'V' 'U' 50 5 d300 6 r50 d2500 50 w q rw q iw q o"},
      {"ssygvd dsygvd", "", "1 'V' 'U' 50 d2500 50 d2500 50 r50 w q iw q o"},
      {"chegvd zhegvd", "", "1 'V' 'U' 50 d2500 50 d2500 50 r50 w q rw q iw q o"},
      {"sspgvd dspgvd", "", "1 'V' 'U' 50 d1275 d1275 r50 d2500 50 w q iw q o"},
      {"chpgvd zhpgvd", "", "1 'V' 'U' 50 d1275 d1275 r50 d2500 50 w q rw q iw q o"},
      {"ssbgvd dsbgvd", "", "'V' 'U' 50 5 3 d300 6 d200 4 r50 d2500 50 w q iw q o"},
      {"chbgvd zhbgvd", "", "'V' 'U' 50 5 3 d300 6 d200 4 r50 d2500 50 w q rw q iw q o"},
      {"sstevd dstevd", "", "'V' 50 r50 r49 d2500 50 w q iw q o"},
      {"sstedc dstedc", "", "'I' 50 r50 r49 d2500 50 w q iw q o"},
      {"cstedc zstedc", "", "'I' 50 r50 r49 d2500 50 w q rw q iw q o"},
      {"ssyevr dsyevr", "", "'V' 'A' 'U' 50 d2500 50 x0 x0 1 50 x0 o r50 d2500 50 iw w q iw q o"},
      {"cheevr zheevr", "", "'V' 'A' 'U' 50 d2500 50 x0 x0 1 50 x0 o r50 d2500 50 iw w q rw q iw q o"},
      {"sstevr dstevr", "", "'V' 'A' 50 r50 r50 x0 x0 1 50 x0 o r50 d2500 50 iw w q iw q o"},
      {"sstegr dstegr cstegr zstegr", "", "'V' 'A' 50 r50 r50 x0 x0 1 50 x0 o r50 d2500 50 iw rw q iw q o"},
      {"sstemr dstemr cstemr zstemr", "", "'V' 'A' 50 r50 r50 x0 x0 1 50 o r50 d2500 50 50 iw 1 rw q iw q o"},
      {"ssyevx dsyevx", "", "'V' 'A' 'U' 50 d2500 50 x0 x0 1 50 x0 o r50 d2500 50 w q iw iw o"},
      {"cheevx zheevx", "", "'V' 'A' 'U' 50 d2500 50 x0 x0 1 50 x0 o r50 d2500 50 w q rw iw iw o"},
      {"ssygvx dsygvx", "", "1 'V' 'A' 'U' 50 d2500 50 d2500 50 x0 x0 1 50 x0 o r50 d2500 50 w q iw iw o"},
      {"chegvx zhegvx", "", "1 'V' 'A' 'U' 50 d2500 50 d2500 50 x0 x0 1 50 x0 o r50 d2500 50 w q rw iw iw o"},
  };
  return rows;
}

struct Instance {
  std::string name;  // routine
  std::string test;  // test name
  std::string layout;
  Expect expect;
};

// The layout with long lists of values cut short.
void PrintTo(const Instance& c, std::ostream* os) {
  *os << c.name << " (";
  std::istringstream tokens(c.layout);
  std::string token;
  for (const char* gap = ""; tokens >> token; gap = " ") {
    if (token.size() > 24)
      *os << gap << std::string_view(token).substr(0, 16) << "...]";
    else
      *os << gap << token;
  }
  *os << ")";
}

// Each routine in each precision; a routine with more than one workspace
// length is asked also through LWORK alone, with the other lengths those of
// a caller's real arrays and the arrays still one-element dummies.
std::vector<Instance> queryInstances() {
  std::vector<Instance> all;
  for (const QueryRow& row : queryRows()) {
    std::istringstream names(row.names);
    std::string name;
    while (names >> name) {
      std::string test = name + (row.label[0] != '\0' ? std::string("_") + row.label : "");
      all.push_back({name, test, row.layout, row.expect});
      std::string layout = row.layout;
      size_t first = layout.find(" q ");
      size_t next = layout.find(" q ", first + 1);
      if (next == std::string::npos) continue;
      while (next != std::string::npos) {
        layout.replace(next + 1, 1, "100000");
        next = layout.find(" q ", next + 1);
      }
      all.push_back({name, test + "_lworkOnly", layout, row.expect});
    }
  }
  return all;
}

class WorkspaceQueries : public testing::TestWithParam<Instance> {};

TEST_P(WorkspaceQueries, TouchOnlyWhatTheReferenceTouches) {
  const Instance& c = GetParam();
  compareWithReference(c.name, c.layout, c.expect);
}

INSTANTIATE_TEST_SUITE_P(Guarded, WorkspaceQueries, testing::ValuesIn(queryInstances()),
                         [](const testing::TestParamInfo<Instance>& info) { return info.param.test; });

// Every row with both a workspace query and an integer-array conversion has
// a case here (the build's row listing: name, count, result, info, then the
// query lengths, query lines, conversions, ... between bars).
TEST(WorkspaceQueryTable, CoversEveryRowWithAQueryAndAConversion) {
  std::ifstream listing(std::string(GEN_DIR) + "/rows.txt");
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(listing, line)) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '|')) fields.push_back(field);
    auto hasDigit = [](const std::string& s) { return s.find_first_of("0123456789") != std::string::npos; };
    if (fields.size() > 3 && hasDigit(fields[1]) && hasDigit(fields[3]))
      rows.push_back(fields[0].substr(0, fields[0].find(' ')));
  }
  ASSERT_GT(rows.size(), 100u);
  std::vector<std::string> tested;
  for (const Instance& c : queryInstances()) tested.push_back(c.name);
  for (const std::string& name : rows)
    EXPECT_NE(std::find(tested.begin(), tested.end(), name), tested.end()) << name << " has no query case";
}

// ------------------------------------------------ arguments the routine skips
// Calls outside a workspace query in which the routine leaves an integer
// array alone, or writes only part of it, or rejects the arguments.
struct CallRow {
  std::string names;
  std::string label;
  std::string layout;
  Expect expect;
};

// The ranges of the relatively robust eigensolvers: all eigenvalues (or
// all by index) take the path that writes ISUPPZ, the others bisection and
// inverse iteration, which leave it alone; without vectors it is not used.
std::vector<CallRow> rangeRows(const char* names, const char* base) {
  struct Range {
    const char* label;
    const char* jobz;
    const char* range;
    const char* bounds;  // VL VU IL IU
    const char* isuppz;
  };
  static const Range ranges[] = {
      {"noVectors", "N", "A", "x0 x0 1 12", "iw"},        {"all", "V", "A", "x0 x0 1 12", "i24"},
      {"allByIndex", "V", "I", "x0 x0 1 12", "i24"},      {"someByIndex", "V", "I", "x0 x0 2 5", "i24"},
      {"byInterval", "V", "V", "x-0.5 x0.5 1 12", "i24"},
  };
  std::vector<CallRow> rows;
  for (const Range& r : ranges) {
    std::string layout = base;
    auto put = [&](const std::string& key, const std::string& value) {
      layout.replace(layout.find(key), key.size(), value);
    };
    put("JOBZ", r.jobz);
    put("RANGE", r.range);
    put("BOUNDS", r.bounds);
    put("ISUPPZ", r.isuppz);
    rows.push_back({names, r.label, layout, Expect::infoZero});
  }
  return rows;
}

// Real elements as a layout token: r[a,b,...]; n of one value.
std::string reals(const std::vector<double>& values) {
  if (values.empty()) return "r0";
  std::string token = "r[";
  char value[32];
  for (size_t i = 0; i < values.size(); ++i) {
    std::snprintf(value, sizeof value, "%s%.17g", i == 0 ? "" : ",", values[i]);
    token += value;
  }
  return token + "]";
}
std::string reals(size_t n, double value) { return reals(std::vector<double>(n, value)); }

// ---------------------------------------------------------- a generous LIWORK
// Calls that claim LIWORK = 10^7 over an IWORK of just the elements the
// reference uses (LAPACK's LIWMIN for the call's arguments), which ends at
// the inaccessible page: neither side touches anything past it, and the
// results are the reference's. In the check build the library's image of
// IWORK ends at an inaccessible page of its own: an image shorter than what
// the routine uses faults there. Each family in the cases that change
// LIWMIN (vectors or none, COMPZ, SENSE, JOB, IJOB; N 30, which takes the
// divide and conquer, 1 and 0).
struct LiworkFamily {
  const char* names;
  // {J} the letter or number that sets LIWMIN (JOBZ, COMPZ, SENSE, JOB,
  // IJOB), {N}, {LD} max(1, N), {NN} N*N, {NP} N*(N+1)/2, {N2} 2*N, {N6}
  // 6*N, {IW} LIWMIN, {LIW} the LIWORK the call claims; {B}, {BP}, {BB} 4
  // times the identity, full, packed and as a band without off-diagonals;
  // {T}, {U} upper triangular matrices with distinct diagonals (Schur forms
  // of real eigenvalues).
  const char* layout;
  int64_t (*liwmin)(char j, int64_t n, bool complex);
  std::vector<std::pair<char, int64_t>> cases;  // {J}, N
};

enum class Shape { identity, packedIdentity, bandIdentity, upper, otherUpper };

// An N-by-N matrix as a layout token of real elements, two per element of a
// complex matrix.
std::string matrix(Shape shape, int64_t n, size_t components) {
  const auto size = static_cast<size_t>(n);
  const size_t elements = shape == Shape::packedIdentity ? size * (size + 1) / 2
                          : shape == Shape::bandIdentity ? size
                                                         : size * size;
  std::vector<double> v(elements * components, 0.0);
  for (size_t j = 0; j < size; ++j) {
    for (size_t i = 0; i <= j; ++i) {
      size_t at = shape == Shape::packedIdentity ? j * (j + 1) / 2 + i
                  : shape == Shape::bandIdentity ? j
                                                 : j * size + i;
      if (i == j)
        v[at * components] = shape == Shape::upper        ? 1.0 + static_cast<double>(i)
                             : shape == Shape::otherUpper ? 2.0 + 0.25 * static_cast<double>(i)
                                                          : 4.0;
      else if (shape == Shape::upper || shape == Shape::otherUpper)
        for (size_t c = 0; c < components; ++c)
          v[at * components + c] = std::sin(static_cast<double>(3 * at + c + (shape == Shape::upper ? 1 : 2)));
    }
  }
  return reals(v);
}

// The selections of ?tgsen and ?trsen below: .TRUE., .FALSE., ...; of
// upper triangular matrices, M = (N + 1) / 2 eigenvalues.
int64_t selected(int64_t n) { return (n + 1) / 2; }

const std::vector<LiworkFamily>& liworkFamilies() {
  using Cases = std::vector<std::pair<char, int64_t>>;
  static const Cases vectors = {{'V', 30}, {'N', 30}, {'V', 1}, {'V', 0}};
  static const Cases sense = {{'B', 30}, {'N', 30}, {'B', 1}, {'B', 0}};
  static const Cases compz = {{'I', 30}, {'V', 30}, {'N', 30}, {'I', 1}, {'I', 0}};
  static const Cases ijob = {{'5', 30}, {'4', 30}, {'0', 30}, {'5', 1}, {'5', 0}};
  static const Cases job = {{'B', 30}, {'E', 30}, {'B', 1}, {'B', 0}};
  auto evd = [](char j, int64_t n, bool) -> int64_t { return j == 'V' && n > 1 ? 3 + 5 * n : 1; };
  auto evr = [](char, int64_t n, bool) -> int64_t { return std::max<int64_t>(1, 10 * n); };
  auto stemr = [](char j, int64_t n, bool) -> int64_t { return std::max<int64_t>(1, (j == 'V' ? 10 : 8) * n); };
  auto stedc = [](char j, int64_t n, bool) -> int64_t {
    int64_t lgn = 0;
    while ((int64_t{1} << lgn) < n) ++lgn;
    return n <= 1 ? 1 : j == 'I' ? 3 + 5 * n : j == 'V' ? 6 + 6 * n + 5 * n * lgn : 1;
  };
  auto ggesx = [](char j, int64_t n, bool complex) -> int64_t {
    return j == 'N' || n == 0 ? 1 : n + (complex ? 2 : 6);
  };
  auto tgsen = [](char j, int64_t n, bool complex) -> int64_t {
    int64_t m = selected(n), least = n + (complex ? 2 : 6);
    return j == '0' ? 1 : j == '3' || j == '5' ? std::max(2 * m * (n - m), least) : least;
  };
  auto trsen = [](char j, int64_t n, bool) -> int64_t {
    return j == 'V' || j == 'B' ? std::max<int64_t>(1, selected(n) * (n - selected(n))) : 1;
  };
  // SDIM*(N-SDIM) for the SDIM eigenvalues the function selects: at most N*N/4.
  auto geesx = [](char j, int64_t n, bool) -> int64_t {
    return j == 'V' || j == 'B' ? std::max<int64_t>(1, n * n / 4) : 1;
  };
  static const std::vector<LiworkFamily> families = {
      {"ssyevd dsyevd", "'{J}' 'U' {N} d{NN} {LD} r{N} ~d4000 4000 i{IW} {LIW} o", evd, vectors},
      {"cheevd zheevd", "'{J}' 'U' {N} d{NN} {LD} r{N} ~d4000 4000 ~r4000 4000 i{IW} {LIW} o", evd, vectors},
      {"sspevd dspevd", "'{J}' 'U' {N} d{NP} r{N} d{NN} {LD} ~d4000 4000 i{IW} {LIW} o", evd, vectors},
      {"chpevd zhpevd", "'{J}' 'U' {N} d{NP} r{N} d{NN} {LD} ~d4000 4000 ~r4000 4000 i{IW} {LIW} o", evd, vectors},
      {"ssbevd dsbevd", "'{J}' 'U' {N} 5 d{N6} 6 r{N} d{NN} {LD} ~d4000 4000 i{IW} {LIW} o", evd, vectors},
      {"chbevd zhbevd", "'{J}' 'U' {N} 5 d{N6} 6 r{N} d{NN} {LD} ~d4000 4000 ~r4000 4000 i{IW} {LIW} o", evd, vectors},
      {"sstevd dstevd", "'{J}' {N} r{N} r{N} d{NN} {LD} ~d4000 4000 i{IW} {LIW} o", evd, vectors},
      {"ssygvd dsygvd", "1 '{J}' 'U' {N} d{NN} {LD} {B} {LD} r{N} ~d4000 4000 i{IW} {LIW} o", evd, vectors},
      {"chegvd zhegvd", "1 '{J}' 'U' {N} d{NN} {LD} {B} {LD} r{N} ~d4000 4000 ~r4000 4000 i{IW} {LIW} o", evd, vectors},
      {"sspgvd dspgvd", "1 '{J}' 'U' {N} d{NP} {BP} r{N} d{NN} {LD} ~d4000 4000 i{IW} {LIW} o", evd, vectors},
      {"chpgvd zhpgvd", "1 '{J}' 'U' {N} d{NP} {BP} r{N} d{NN} {LD} ~d4000 4000 ~r4000 4000 i{IW} {LIW} o", evd,
       vectors},
      {"ssbgvd dsbgvd", "'{J}' 'U' {N} 5 0 d{N6} 6 {BB} 1 r{N} d{NN} {LD} ~d4000 4000 i{IW} {LIW} o", evd, vectors},
      {"chbgvd zhbgvd", "'{J}' 'U' {N} 5 0 d{N6} 6 {BB} 1 r{N} d{NN} {LD} ~d4000 4000 ~r4000 4000 i{IW} {LIW} o", evd,
       vectors},
      {"sstedc dstedc", "'{J}' {N} r{N} r{N} d{NN} {LD} ~d4000 4000 i{IW} {LIW} o", stedc, compz},
      {"cstedc zstedc", "'{J}' {N} r{N} r{N} d{NN} {LD} ~d4000 4000 ~r4000 4000 i{IW} {LIW} o", stedc, compz},
      {"ssyevr dsyevr", "'{J}' 'A' 'U' {N} d{NN} {LD} x0 x0 1 {N} x0 o r{N} d{NN} {LD} i{N2} ~d4000 4000 i{IW} {LIW} o",
       evr, vectors},
      {"cheevr zheevr",
       "'{J}' 'A' 'U' {N} d{NN} {LD} x0 x0 1 {N} x0 o r{N} d{NN} {LD} i{N2} ~d4000 4000 ~r4000 4000 i{IW} {LIW} o", evr,
       vectors},
      {"sstevr dstevr", "'{J}' 'A' {N} r{N} r{N} x0 x0 1 {N} x0 o r{N} d{NN} {LD} i{N2} ~d4000 4000 i{IW} {LIW} o", evr,
       vectors},
      {"sstegr dstegr cstegr zstegr",
       "'{J}' 'A' {N} r{N} r{N} x0 x0 1 {N} x0 o r{N} d{NN} {LD} i{N2} ~r4000 4000 i{IW} {LIW} o", stemr, vectors},
      {"sstemr dstemr cstemr zstemr",
       "'{J}' 'A' {N} r{N} r{N} x0 x0 1 {N} o r{N} d{NN} {LD} {N} i{N2} 1 ~r4000 4000 i{IW} {LIW} o", stemr, vectors},
      {"sggesx dggesx",
       "'V' 'V' 'S' g '{J}' {N} d{NN} {LD} d{NN} {LD} o d{N} d{N} d{N} d{NN} {LD} d{NN} {LD} r2 r2 ~d4000 4000 "
       "i{IW} {LIW} ~i{N} o",
       ggesx, sense},
      {"cggesx zggesx",
       "'V' 'V' 'S' g '{J}' {N} d{NN} {LD} d{NN} {LD} o d{N} d{N} d{NN} {LD} d{NN} {LD} r2 r2 ~d4000 4000 ~r4000 "
       "i{IW} {LIW} ~i{N} o",
       ggesx, sense},
      {"stgsen dtgsen",
       "{J} 1 1 s{N} {N} {T} {LD} {U} {LD} d{N} d{N} d{N} d{NN} {LD} d{NN} {LD} o r1 r1 r2 ~d4000 4000 i{IW} {LIW} o",
       tgsen, ijob},
      {"ctgsen ztgsen",
       "{J} 1 1 s{N} {N} {T} {LD} {U} {LD} d{N} d{N} d{NN} {LD} d{NN} {LD} o r1 r1 r2 ~d4000 4000 i{IW} {LIW} o", tgsen,
       ijob},
      {"strsen dtrsen", "'{J}' 'V' s{N} {N} {T} {LD} d{NN} {LD} d{N} d{N} o r1 r1 ~d4000 4000 i{IW} {LIW} o", trsen,
       job},
      {"sgeesx dgeesx", "'V' 'S' g '{J}' {N} d{NN} {LD} o d{N} d{N} d{NN} {LD} r1 r1 ~d4000 4000 i{IW} {LIW} ~i{N} o",
       geesx, sense},
  };
  return families;
}

constexpr int64_t kGenerousLiwork = 10'000'000;

// A family's case with an IWORK of LIWMIN elements and LIWORK as the call
// claims it, from LIWMIN; the names of a family are all real or all complex
// where the layout or LIWMIN tells them apart.
std::string liworkLayout(const LiworkFamily& family, char j, int64_t n, int64_t (*liwork)(int64_t liwmin)) {
  const bool complex = family.names[0] == 'c' || family.names[0] == 'z';
  const size_t components = complex ? 2 : 1;
  const int64_t liwmin = family.liwmin(j, n, complex);
  const std::pair<std::string, std::string> values[] = {
      {"{J}", std::string(1, j)},
      {"{N}", std::to_string(n)},
      {"{LD}", std::to_string(std::max<int64_t>(n, 1))},
      {"{NN}", std::to_string(n * n)},
      {"{NP}", std::to_string(n * (n + 1) / 2)},
      {"{N2}", std::to_string(2 * n)},
      {"{N6}", std::to_string(6 * n)},
      {"{IW}", std::to_string(liwmin)},
      {"{LIW}", std::to_string(liwork(liwmin))},
      {"{B}", matrix(Shape::identity, n, components)},
      {"{BP}", matrix(Shape::packedIdentity, n, components)},
      {"{BB}", matrix(Shape::bandIdentity, n, components)},
      {"{T}", matrix(Shape::upper, n, components)},
      {"{U}", matrix(Shape::otherUpper, n, components)},
  };
  std::string layout = family.layout;
  for (const auto& [key, value] : values)
    for (size_t at = layout.find(key); at != std::string::npos; at = layout.find(key, at + value.size()))
      layout.replace(at, key.size(), value);
  return layout;
}

// One row per family and case, with the generous LIWORK.
std::vector<CallRow> liworkRows() {
  std::vector<CallRow> rows;
  for (const LiworkFamily& family : liworkFamilies())
    for (auto [j, n] : family.cases)
      rows.push_back({family.names, std::string("generousLiwork") + j + std::to_string(n),
                      liworkLayout(family, j, n, [](int64_t) { return kGenerousLiwork; }), Expect::infoZero});
  return rows;
}

const std::vector<CallRow>& callRows() {
  static const std::vector<CallRow> rows = [] {
    std::vector<CallRow> r = {
        // With INCX = 0, or N = 0, the routine returns without reading IPIV
        // (with N < 0 it still reads IPIV(K1..K2), but swaps nothing).
        {"slaswp dlaswp claswp zlaswp", "incx0", "3 d24 8 1 5 iw 0", Expect::returns},
        {"slaswp dlaswp claswp zlaswp", "n0", "0 d24 8 1 5 iw 1", Expect::returns},
        // IPIV of K1 + (K2-K1)*|INCX| elements, walked backwards; 40 columns
        // take the blocked loop and the remainder.
        {"slaswp dlaswp claswp zlaswp", "negativeIncx", "40 d320 8 3 5 i[8,7,6,1,8,2,4] -2", Expect::returns},
        // COMPQ = P: IQ(1..N) is written for every N > 1, also below the
        // divide size (25) and below 14; IQ holds 3*N elements there.
        {"sbdsdc dbdsdc", "compactN20", "'U' 'P' 20 r20 r19 d1 1 d1 1 d1220 k60 ~d120 ~i160 o", Expect::infoZero},
        {"sbdsdc dbdsdc", "compactN10", "'U' 'P' 10 r10 r9 d1 1 d1 1 d610 k30 ~d60 ~i80 o", Expect::infoZero},
        // LIWORK = 0 outside a query: rejected before IWORK is touched.
        {"sstegr dstegr cstegr zstegr", "noIwork",
         "'V' 'A' 10 r10 r10 x0 x0 1 10 x0 o r10 d100 10 i20 ~r400 400 i0 0 o", Expect::stops},
        {"sstemr dstemr cstemr zstemr", "noIwork",
         "'V' 'A' 10 r10 r10 x0 x0 1 10 o r10 d100 10 10 i20 1 ~r400 400 i0 0 o", Expect::stops},
        // The same with room: ISUPPZ, which the routine only writes, holds
        // 2*M indices after the call.
        {"sstegr dstegr cstegr zstegr", "vectors",
         "'V' 'A' 10 r10 r10 x0 x0 1 10 x0 o r10 d100 10 i20 ~r400 400 ~i100 100 o", Expect::infoZero},
        {"sstemr dstemr cstemr zstemr", "vectors",
         "'V' 'A' 10 r10 r10 x0 x0 1 10 o r10 d100 10 10 i20 1 ~r400 400 ~i100 100 o", Expect::infoZero},
        // IFAIL, which the routine only writes (its first M elements); B is
        // 4 times the identity.
        {"ssbgvx dsbgvx", "ifail",
         "'V' 'A' 'U' 12 2 1 d36 3 r[0,4,0,4,0,4,0,4,0,4,0,4,0,4,0,4,0,4,0,4,0,4,0,4] 2 d144 12 x0 x0 1 12 x0 o r12 "
         "d144 12 ~d84 ~i60 i12 o",
         Expect::infoZero},
        // Invalid negative dimensions: rejected, and no conversion may count
        // elements from them.
        {"slaed7 dlaed7", "nHugelyNegative", "1 -100000000 1 1 1 1 rw rw 1 iw x0 1 rw iw iw iw iw iw rw rw iw o",
         Expect::stops},
        {"claed7 zlaed7", "nHugelyNegative", "-100000000 1 1 1 1 1 rw w 1 x0 iw iw rw rw iw iw iw iw iw rw w o",
         Expect::stops},
        {"slaeda dlaeda", "nHugelyNegative", "-100000000 1 1 1 iw iw iw iw rw rw iw rw rw o", Expect::stops},
        // 8*N wraps to 7296 in 32-bit arithmetic.
        {"slasd0 dlasd0", "nHugelyNegative", "-536870000 0 rw rw rw 1 rw 1 25 iw rw o", Expect::stops},
        // Pivots of min(M, N) and N elements; the single and single complex
        // routines are GPU-routed and small enough to stay on the CPU.
        {"sgetrf dgetrf cgetrf zgetrf", "wide", "3 5 d15 3 i3 o", Expect::infoZero},
        {"sgetrf dgetrf cgetrf zgetrf", "tall", "6 4 d24 6 i4 o", Expect::infoZero},
        {"sgetrf dgetrf cgetrf zgetrf", "one", "1 1 d1 1 i1 o", Expect::infoZero},
        {"sgesv dgesv cgesv zgesv", "pivots", "5 2 d25 5 i5 d10 5 o", Expect::infoZero},
        // Arrays whose routine uses more than their published size says:
        // COLTYP also takes the 4 counts of the column types (N = 3, and
        // N = 1 in ?laed1, whose IWORK holds COLTYP from IWORK(3)); IQ of
        // ?bdsdc takes N*(3 + 3*MLVL) for MLVL levels (N = 52: two); GIVCOL
        // and PERM of ?lasda take INT(log2(N/(SMLSIZ+1))) + 1 levels.
        {"slaed1 dlaed1", "one", "1 r1 d1 1 i[1] x0.5 0 ~r5 i6 o", Expect::infoZero},
        {"slasd2 dlasd2", "colTypes", "1 1 0 o r3 r3 x0.5 x0.5 d9 3 d9 3 r3 d9 3 d9 3 i3 i3 i3 i[1,1,1] i4 o",
         Expect::infoZero},
        // (A bidiagonal of ones: the merges deflate equal singular values
        // with rotations, which fill GIVCOL.)
        {"sbdsdc dbdsdc", "compactTwoLevels",
         "'U' 'P' 52 " + reals(52, 1.0) + " " + reals(51, 1.0) + " d1 1 d1 1 d3588 k468 ~d312 ~i416 o",
         Expect::infoZero},
        {"slasda dlasda", "twoLevels",
         "1 25 60 0 " + reals(60, 1.0) + " " + reals(59, 1.0) +
             " d1500 60 d1560 i60 r120 r240 r120 r240 i60 i240 60 i120 r240 r60 r60 ~r1036 ~i420 o",
         Expect::infoZero},
        // The tree of ?lasdt: with leaves of one row (MSUB 0) more nodes than
        // N; with N 0 one node.
        {"slasdt dlasdt", "leavesOfOne", "5 o o i9 i9 i9 0", Expect::returns},
        {"slasdt dlasdt", "empty", "0 o o i1 i1 i1 1", Expect::returns},
        // N 0 with LIWORK 0: the routine still writes IWORK(1).
        {"sstemr dstemr cstemr zstemr", "empty", "'V' 'A' 0 r1 r1 x0 x0 1 0 o r1 d1 1 1 i2 1 ~r1 1 i1 0 o",
         Expect::infoZero},
        {"sstegr dstegr cstegr zstegr", "empty", "'V' 'A' 0 r1 r1 x0 x0 1 0 x0 o r1 d1 1 i2 ~r1 1 i1 0 o",
         Expect::infoZero},
        // Index arrays of N elements that the routine fills.
        {"slaed8 dlaed8", "indices", "0 o 4 4 r4 d16 4 i[1,2,1,2] x0.5 2 r4 r4 d16 4 r4 i4 o i8 r8 i4 i4 o",
         Expect::infoZero},
        {"claed8 zlaed8", "indices", "o 4 4 d16 4 r4 x0.5 2 r4 r4 d16 4 r4 i4 i4 i[1,2,1,2] i4 o i8 r8 o",
         Expect::infoZero},
        {"slasd7 dlasd7", "indices",
         "1 2 2 0 o r5 r5 r5 r5 r5 r5 r5 x0.5 x0.5 r5 i5 i5 i[1,2,1,1,2] i5 o i10 5 r10 5 rw rw o", Expect::infoZero},
    };
    for (const CallRow& row : rangeRows(
             "ssyevr dsyevr", "'JOBZ' 'RANGE' 'U' 12 d144 12 BOUNDS x0 o r12 d144 12 ISUPPZ ~d400 400 ~i120 120 o"))
      r.push_back(row);
    for (const CallRow& row :
         rangeRows("cheevr zheevr",
                   "'JOBZ' 'RANGE' 'U' 12 d144 12 BOUNDS x0 o r12 d144 12 ISUPPZ ~d400 400 ~r400 400 ~i120 120 o"))
      r.push_back(row);
    for (const CallRow& row :
         rangeRows("sstevr dstevr", "'JOBZ' 'RANGE' 12 r12 r11 BOUNDS x0 o r12 d144 12 ISUPPZ ~d400 400 ~i120 120 o"))
      r.push_back(row);
    // TTYPE, the type of the previous shift, which case 6 (no eigenvalue
    // deflated, DMIN none of DN, DN1 and DN2) reads before it sets it: -6
    // and -18 choose other shifts than -5. TAU, G and TTYPE as the
    // reference leaves them.
    for (const char* ttype : {"-5", "-6", "-18"})
      r.push_back({"slasq4 dlasq4", std::string("ttypeMinus") + (ttype + 1),
                   "1 3 " + reals(12, 1.0) + " 0 3 x0.5 x1 x1 x1 x2 x3 x0 " + ttype + " x0.5", Expect::returns});
    for (const CallRow& row : liworkRows()) r.push_back(row);
    return r;
  }();
  return rows;
}

std::vector<Instance> callInstances() {
  std::vector<Instance> all;
  for (const CallRow& row : callRows()) {
    std::istringstream names(row.names);
    std::string name;
    while (names >> name) all.push_back({name, name + "_" + row.label, row.layout, row.expect});
  }
  return all;
}

class UntouchedArrays : public testing::TestWithParam<Instance> {};

TEST_P(UntouchedArrays, ConvertOnlyWhatTheReferenceTouches) {
  const Instance& c = GetParam();
  compareWithReference(c.name, c.layout, c.expect);
}

INSTANTIATE_TEST_SUITE_P(Guarded, UntouchedArrays, testing::ValuesIn(callInstances()),
                         [](const testing::TestParamInfo<Instance>& info) { return info.param.test; });

// ------------------------------------------- a CPU library that uses LIWORK
// A CPU routine may use all of IWORK(1..LIWORK) that it is told. With a CPU
// library whose routines touch every element of it (and put back what was
// there), the call must stay within the 32-bit image and give the
// reference's results, for an IWORK of LIWMIN elements claimed as LIWMIN,
// LIWMIN + 3 and 10^7 elements, and in a workspace query through LWORK
// alone, which writes IWORK(1) of a one-element IWORK claimed as larger. One
// routine of each form of LIWMIN, in its family's cases.
struct LiworkClaim {
  const char* label;
  int64_t (*liwork)(int64_t liwmin);
};

std::vector<Instance> fillingInstances() {
  static const std::vector<std::string> filled = {"dsyevd", "dstedc", "dstemr", "dsyevr",
                                                  "dtrsen", "dgeesx", "dggesx", "dtgsen"};
  static const LiworkClaim claims[] = {
      {"liwmin", [](int64_t liwmin) { return liwmin; }},
      {"liwminPlus3", [](int64_t liwmin) { return liwmin + 3; }},
      {"tenMillion", [](int64_t) { return kGenerousLiwork; }},
  };
  std::vector<Instance> all;
  for (const LiworkFamily& family : liworkFamilies()) {
    std::istringstream names(family.names);
    std::string name;
    while (names >> name) {
      if (std::find(filled.begin(), filled.end(), name) == filled.end()) continue;
      for (auto [j, n] : family.cases)
        for (const LiworkClaim& claim : claims)
          all.push_back({name, name + "_" + j + std::to_string(n) + "_" + claim.label,
                         liworkLayout(family, j, n, claim.liwork), Expect::infoZero});
    }
  }
  for (const Instance& query : queryInstances())
    if (std::find(filled.begin(), filled.end(), query.name) != filled.end() && query.test.ends_with("_lworkOnly"))
      all.push_back({query.name, query.test, query.layout, query.expect});
  return all;
}

class WholeLiworkUsed : public testing::TestWithParam<Instance> {};

TEST_P(WholeLiworkUsed, WithinTheImage) {
  const Instance& c = GetParam();
  compareWithReference(c.name, c.layout, c.expect, {{"TOLM_CPU_LIB", FILLING_CPU_LIB}});
}

INSTANTIATE_TEST_SUITE_P(FillingCpuLibrary, WholeLiworkUsed, testing::ValuesIn(fillingInstances()),
                         [](const testing::TestParamInfo<Instance>& info) { return info.param.test; });

// ------------------------------------------------------------ early returns
// A GPU-routed routine small enough for the CPU narrows its pivots, then
// finds no CPU routine to call: the caller gets the pivots back as passed.
struct EarlyReturn {
  const char* name;
  const char* layout;
  size_t pivots;     // argument position of IPIV
  size_t arguments;  // INFO is the last
};

void PrintTo(const EarlyReturn& c, std::ostream* os) { *os << c.name << " (" << c.layout << ")"; }

class EarlyReturns : public testing::TestWithParam<std::tuple<EarlyReturn, bool>> {};

TEST_P(EarlyReturns, RestoreTheCallersPivotsAndInfo) {
  auto [c, noLibrary] = GetParam();
  const std::string cpu = noLibrary ? "/nonexistent" : FAKE_CPU_PATH;
  ChildResult r =
      runChild({{"TOLM_ILP64", "1"}, {"TOLM_CPU_LIB", cpu}}, [&] { return runCall(c.name, c.layout, Side::ours); });
  EXPECT_EQ(r.status, 0) << statusText(r.status) << "\n" << r.output;
  std::string pivots = "argument " + std::to_string(c.pivots) + " = 7 8 9\n";
  EXPECT_NE(r.output.find(pivots), std::string::npos) << c.name << " with the CPU library " << cpu << "\n" << r.output;
  // Nothing ran, so INFO is not set to 0 as if it had succeeded.
  std::string info = "argument " + std::to_string(c.arguments) + " = -99\n";
  EXPECT_NE(r.output.find(info), std::string::npos) << c.name << " with the CPU library " << cpu << "\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(GpuRouted, EarlyReturns,
                         testing::Combine(testing::Values(EarlyReturn{"sgetrf", "3 3 d9 3 i[7,8,9] o", 5, 6},
                                                          EarlyReturn{"cgetrf", "3 3 d9 3 i[7,8,9] o", 5, 6},
                                                          EarlyReturn{"sgesv", "3 1 d9 3 i[7,8,9] d3 3 o", 5, 8},
                                                          EarlyReturn{"cgesv", "3 1 d9 3 i[7,8,9] d3 3 o", 5, 8}),
                                          testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_noCpuLibrary" : "_cpuLibraryLacksIt");
                         });

}  // namespace
