// Every routine row against the published prototype in lapack.h, where the
// routine stands there: argument count, result kind, INFO last, and the kind
// of every argument a row converts, clears, reads as a workspace length or
// prints as a workspace query line.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Kind { integer, real, complex, character, other };

struct Prototype {
  std::string result;
  std::vector<Kind> kinds;
  std::vector<std::string> names;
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
    }
    prototypes[name] = p;
  }
  return prototypes;
}

struct Row {
  std::string name, result, info;
  int count = 0;
  std::vector<int> queryLengths, realLines, integerLines, conversions, cleared;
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
    r.conversions = positions(fields[3]);
    r.cleared = positions(fields[4]);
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
    for (int k : row.conversions) EXPECT_EQ(kindAt(k), Kind::integer) << "converted p" << k;
    for (int k : row.cleared) EXPECT_EQ(kindAt(k), Kind::integer) << "cleared p" << k;
    for (int k : row.queryLengths) EXPECT_EQ(kindAt(k), Kind::integer) << "query length p" << k;
    for (int k : row.integerLines) EXPECT_EQ(kindAt(k), Kind::integer) << "integer query line p" << k;
    for (int k : row.realLines) {
      Kind kind = kindAt(k);
      EXPECT_TRUE(kind == Kind::real || kind == Kind::complex) << "real query line p" << k;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
