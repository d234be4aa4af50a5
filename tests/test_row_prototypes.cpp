// Every routine row against the published prototype in lapack.h, where the
// routine stands there: argument count, result kind, INFO last, and the kind
// of every argument a row converts, clears, reads as a workspace length or
// prints as a workspace query line, and the direction of every argument it
// converts or clears. The integer scalars of every row against
// the routine's man page.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Kind { integer, real, complex, character, other };

struct Prototype {
  std::string result;
  std::vector<Kind> kinds;
  std::vector<std::string> names;
  std::vector<bool> constant;  // declared const: only read
};

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\n");
  size_t b = s.find_last_not_of(" \t\n");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

Kind kindOf(const std::string& type) {
  if (type.rfind("lapack_int", 0) == 0 || type.rfind("lapack_logical", 0) == 0) return Kind::integer;
  if (type.rfind("float", 0) == 0 || type.rfind("double", 0) == 0) return Kind::real;
  if (type.rfind("lapack_complex", 0) == 0) return Kind::complex;
  if (type.rfind("char", 0) == 0) return Kind::character;
  return Kind::other;
}

// Reads the prototypes of lapack.h: "TYPE LAPACK_name[_base](" up to ");",
// without the hidden string lengths.
std::map<std::string, Prototype> readPrototypes(const std::string& path) {
  std::map<std::string, Prototype> prototypes;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    auto at = line.find(" LAPACK_");
    if (at == std::string::npos || line.back() != '(' || line[0] == '#' || line[0] == ' ') continue;
    std::string result = line.substr(0, at);
    std::string name = line.substr(at + 8, line.size() - at - 9);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, "_base") == 0) name.resize(name.size() - 5);
    std::string body;
    bool skipping = false;
    while (std::getline(in, line)) {
      std::string t = trim(line);
      if (t.rfind("#if", 0) == 0) {
        skipping = true;
        continue;
      }
      if (t.rfind("#endif", 0) == 0) {
        skipping = false;
        continue;
      }
      if (skipping) continue;
      if (t.rfind(");", 0) == 0) break;
      body += " " + t;
      if (t.size() >= 2 && t.compare(t.size() - 2, 2, ");") == 0) {
        body.resize(body.size() - 2);
        break;
      }
    }
    Prototype p;
    p.result = result;
    std::stringstream params(body);
    std::string param;
    while (std::getline(params, param, ',')) {
      param = trim(param);
      if (param.empty()) continue;
      auto space = param.find_last_of(" *");
      p.kinds.push_back(kindOf(param));
      p.names.push_back(param.substr(space + 1));
      p.constant.push_back(param.find(" const") != std::string::npos);
    }
    prototypes[name] = p;
  }
  return prototypes;
}

// A converted array or a cleared scalar: its position and its direction,
// 'i' (in), 'o' (out) or 'b' (in and out).
struct Directed {
  int position;
  char direction;
};

struct Row {
  std::string name, result, info;
  int count = 0;
  std::vector<int> queryLengths, realLines, integerLines, scalars;
  std::vector<Directed> conversions, cleared;
};

std::vector<int> positions(const std::string& field, std::vector<int>* realOut = nullptr) {
  std::vector<int> out;
  std::stringstream in(field);
  std::string w;
  while (in >> w) {
    int p = std::stoi(w);
    if (realOut != nullptr && w.back() == 'r')
      realOut->push_back(p);
    else
      out.push_back(p);
  }
  return out;
}

// "5o 13bq 16ow": the position, then the direction letter.
std::vector<Directed> directedPositions(const std::string& field) {
  std::vector<Directed> out;
  std::stringstream in(field);
  std::string w;
  while (in >> w) {
    size_t end;
    int p = std::stoi(w, &end);
    out.push_back({p, end < w.size() ? w[end] : '?'});
  }
  return out;
}

std::vector<Row> readRows() {
  std::vector<Row> rows;
  std::ifstream in(GEN_DIR "/rows.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '|')) fields.push_back(f);
    Row r;
    std::stringstream head(fields[0]);
    head >> r.name >> r.count >> r.result >> r.info;
    r.queryLengths = positions(fields[1]);
    r.integerLines = positions(fields[2], &r.realLines);
    r.conversions = directedPositions(fields[3]);
    r.cleared = directedPositions(fields[4]);
    r.scalars = positions(fields[5]);
    rows.push_back(r);
  }
  return rows;
}

TEST(RowPrototypes, EveryRowMatchesItsPublishedPrototype) {
  auto prototypes = readPrototypes("/usr/include/lapack.h");
  ASSERT_GT(prototypes.size(), 1000u);
  auto rows = readRows();
  int checked = 0;
  for (const auto& row : rows) {
    auto found = prototypes.find(row.name);
    if (found == prototypes.end()) continue;
    ++checked;
    const Prototype& p = found->second;
    SCOPED_TRACE(row.name);
    // A complex result comes back through an address passed first.
    int offset = row.result == "hiddenComplexResult" ? 1 : 0;
    ASSERT_EQ(row.count, static_cast<int>(p.kinds.size()) + offset);
    auto kindAt = [&](int position) { return p.kinds[static_cast<size_t>(position - 1 - offset)]; };

    if (p.result == "void") {
      EXPECT_TRUE(row.result == "noResult" || row.result == "hiddenComplexResult") << row.result;
    } else if (p.result == "double" || p.result == "lapack_float_return") {
      EXPECT_EQ(row.result, "realResult");
    } else {
      // Integer-valued; a few retired drivers are declared so although they
      // are subroutines with INFO.
      bool subroutine = !p.names.empty() && p.names.back() == "info";
      EXPECT_TRUE(row.result == "integerResult" || (subroutine && row.result == "noResult")) << row.result;
    }
    bool hasInfo = !p.names.empty() && p.names.back() == "info";
    EXPECT_EQ(row.info == "last", hasInfo);
    for (auto [k, direction] : row.conversions) EXPECT_EQ(kindAt(k), Kind::integer) << "converted p" << k;
    for (auto [k, direction] : row.cleared) EXPECT_EQ(kindAt(k), Kind::integer) << "cleared p" << k;
    // lapack.h declares const exactly the arguments the row has the routine
    // only read.
    for (const auto* list : {&row.conversions, &row.cleared})
      for (auto [k, direction] : *list)
        EXPECT_EQ(p.constant[static_cast<size_t>(k - 1 - offset)], direction == 'i') << "direction of p" << k;
    for (int k : row.queryLengths) EXPECT_EQ(kindAt(k), Kind::integer) << "query length p" << k;
    for (int k : row.integerLines) EXPECT_EQ(kindAt(k), Kind::integer) << "integer query line p" << k;
    for (int k : row.realLines) {
      Kind kind = kindAt(k);
      EXPECT_TRUE(kind == Kind::real || kind == Kind::complex) << "real query line p" << k;
    }
  }
  EXPECT_GT(checked, 0);
}

// ------------------------------------------------------------------ man pages
struct ManArgument {
  std::string type;         // "integer", "integer, dimension( * )", "character", ...
  std::string name;         // upper case, as the page writes it
  std::string description;  // the text of the Parameters section, without "NAME is TYPE"
};

std::string readCommand(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// "integer M, integer, dimension( * ) IPIV, ..." split into arguments: a piece
// between commas outside parentheses ends an argument when its last word is
// an upper-case name.
std::vector<ManArgument> splitArguments(const std::string& list) {
  std::vector<std::string> pieces;
  std::string piece;
  int depth = 0;
  for (char c : list) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (c == ',' && depth == 0) {
      pieces.push_back(trim(piece));
      piece.clear();
    } else {
      piece += c;
    }
  }
  pieces.push_back(trim(piece));
  static const std::regex typed(R"(^(.*\S)\s+([A-Z][A-Z0-9_]*)$)");
  std::vector<ManArgument> arguments;
  std::string pending;
  for (const std::string& p : pieces) {
    std::string whole = pending.empty() ? p : pending + ", " + p;
    std::smatch m;
    if (std::regex_match(whole, m, typed)) {
      arguments.push_back({m[1], m[2], ""});
      pending.clear();
    } else {
      pending = whole;
    }
  }
  return arguments;
}

// The descriptions of the Parameters section: "\fINAME\fP" starts one, roff
// requests are dropped.
void readDescriptions(const std::vector<std::string>& lines, std::vector<ManArgument>& arguments) {
  static const std::regex header(R"(^\\fI([A-Za-z0-9_]+)\\fP\s*$)");
  std::map<std::string, std::string> text;
  std::string* current = nullptr;
  for (const std::string& line : lines) {
    std::smatch m;
    if (line.rfind("\\fI", 0) == 0 && std::regex_match(line, m, header)) {
      std::string name = m[1];
      current = text.count(name) ? nullptr : &text[name];
    } else if (line.rfind(".SH", 0) == 0 || line.rfind(".RE", 0) == 0) {
      current = nullptr;
    } else if (current != nullptr && line.rfind(".", 0) != 0) {
      *current += " " + line;
    }
  }
  static const std::regex noise(R"(\\&|\s+)");
  for (ManArgument& a : arguments) {
    std::string t = trim(std::regex_replace(text[a.name], noise, " "));
    std::string integer = a.name + " is INTEGER";
    a.description = trim(t.rfind(integer, 0) == 0 ? t.substr(integer.size()) : t);
  }
}

// Every routine's typed argument list ("subroutine dgetrf (integer M, ...)")
// in the pages of liblapack-doc, with the argument descriptions. A routine
// that also has a page of algorithm variants is taken from its own page.
std::map<std::string, std::vector<ManArgument>> readManPages() {
  static const std::regex signature(R"re(^\.SS "(.*?)\b(subroutine|function)\s+([A-Za-z0-9_]+)\s*\((.*)\)"\s*$)re");
  std::map<std::string, std::vector<ManArgument>> pages;
  std::stringstream files(readCommand("dpkg -L liblapack-doc"));
  std::string path;
  while (std::getline(files, path)) {
    struct stat st;
    if (path.rfind("/usr/share/man/man3/", 0) != 0 || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    bool variants = path.find("/variants") != std::string::npos;
    std::stringstream page(readCommand("gzip -dc '" + path + "'"));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(page, line)) lines.push_back(line);
    for (size_t i = 0; i < lines.size(); ++i) {
      std::smatch m;
      if (lines[i].rfind(".SS ", 0) != 0 || !std::regex_match(lines[i], m, signature)) continue;
      std::string name = m[3];
      if (variants && pages.count(name)) continue;
      size_t end = i + 1;
      while (end < lines.size() && lines[end].rfind(".SS ", 0) != 0) ++end;
      std::vector<ManArgument> arguments = splitArguments(m[4]);
      readDescriptions({lines.begin() + static_cast<long>(i) + 1, lines.begin() + static_cast<long>(end)}, arguments);
      pages[name] = arguments;
    }
  }
  return pages;
}

// Whether a description says what the argument holds on entry.
bool readOnEntry(const std::string& description) {
  static const std::regex entry("on entry|on input|initial call", std::regex::icase);
  return std::regex_search(description, entry);
}

// The positions (as in the row) of the integer scalars a routine reads on
// entry. The page tells a scalar ("integer N") from an array ("integer,
// dimension( * ) IPIV") and may give the intent. A scalar is read only,
// unless the routine writes it: lapack.h declares it without const, or, for a
// routine lapack.h lacks, the row clears it or it is INFO. A written scalar
// counts when its description (or, when empty, the shared description of the
// next argument) says what it holds on entry.
std::vector<int> readScalars(const std::vector<ManArgument>& arguments, const Row& row, const Prototype* prototype) {
  static const std::regex scalar(R"(integer(, intent\((in|out|inout)\))?)");
  int offset = row.result == "hiddenComplexResult" ? 1 : 0;
  std::vector<int> positions;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(arguments[i].type, m, scalar)) continue;
    int position = static_cast<int>(i) + 1 + offset;
    std::string intent = m[2];
    bool written;
    if (!intent.empty()) {
      written = intent == "out";
    } else if (prototype != nullptr) {
      written = !prototype->constant[i];
    } else {
      bool info = row.info == "last" && i + 1 == arguments.size();
      written = info || std::any_of(row.cleared.begin(), row.cleared.end(),
                                    [&](const Directed& c) { return c.position == position; });
    }
    if (written && intent != "inout") {
      size_t shared = i;
      while (shared + 1 < arguments.size() && arguments[shared].description.empty()) ++shared;
      if (!readOnEntry(arguments[shared].description)) continue;
    }
    positions.push_back(position);
  }
  return positions;
}

TEST(RowScalars, AreTheIntegerScalarsTheManPageSaysTheRoutineReads) {
  auto pages = readManPages();
  ASSERT_GT(pages.size(), 1500u) << "the man pages of liblapack-doc";
  auto prototypes = readPrototypes("/usr/include/lapack.h");
  int documented = 0, withScalars = 0;
  for (const Row& row : readRows()) {
    SCOPED_TRACE(row.name);
    auto page = pages.find(row.name);
    if (page == pages.end()) {
      // No typed argument list: nothing tells a scalar from an array.
      EXPECT_TRUE(row.scalars.empty());
      continue;
    }
    ++documented;
    int offset = row.result == "hiddenComplexResult" ? 1 : 0;
    int hiddenLength = row.name == "xerbla" ? 1 : 0;  // the name's length, passed by value
    ASSERT_EQ(row.count, static_cast<int>(page->second.size()) + offset + hiddenLength);
    auto prototype = prototypes.find(row.name);
    auto expected = readScalars(page->second, row, prototype == prototypes.end() ? nullptr : &prototype->second);
    // K and L of ?tgsja come from ?ggsvp3 and the routine never checks them:
    // LAPACK's own error-exit tests pass them unset beside the illegal
    // argument they expect reported, so they are left unchecked here too.
    if (row.name.substr(1) == "tgsja") std::erase_if(expected, [](int k) { return k == 7 || k == 8; });
    EXPECT_EQ(row.scalars, expected);
    withScalars += row.scalars.empty() ? 0 : 1;
  }
  EXPECT_GT(documented, 1500);
  EXPECT_GT(withScalars, 1400);
}

}  // namespace
