// Build-time tool: reads every routine row and writes the files derived from
// them: the link library's aliases and export list, the CPU bridge's entry
// points, and a description of each row for the tests.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "interfaces/cpu_library.h"
#include "link/dispatch/rows.h"
#include "tools/alias_asm.h"

namespace tolm::rows {

std::vector<RowDescription>& allRows() {
  static std::vector<RowDescription> rows;
  return rows;
}

int registerRow(const RowDescription& d) {
  allRows().push_back(d);
  return 0;
}

}  // namespace tolm::rows

namespace {

using tolm::rows::Direction;
using tolm::rows::ResultKind;
using tolm::rows::RowDescription;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::set<std::string> readWords(const std::string& path) {
  std::set<std::string> words;
  std::ifstream in(path);
  std::string w;
  while (in >> w) words.insert(w);
  return words;
}

std::set<std::string> splitComma(const std::string& s) {
  std::set<std::string> out;
  std::stringstream ss(s);
  std::string w;
  while (std::getline(ss, w, ',')) out.insert(w);
  return out;
}

void writeIfChanged(const std::string& path, const std::string& text) {
  std::ifstream in(path);
  std::stringstream old;
  old << in.rdbuf();
  if (in && old.str() == text) return;
  std::ofstream(path) << text;
}

const char* resultName(ResultKind k) {
  switch (k) {
    case ResultKind::noResult:
      return "noResult";
    case ResultKind::realResult:
      return "realResult";
    case ResultKind::integerResult:
      return "integerResult";
    case ResultKind::hiddenComplexResult:
      return "hiddenComplexResult";
  }
  return "?";
}

const char* directionLetter(Direction d) {
  switch (d) {
    case Direction::in:
      return "i";
    case Direction::out:
      return "o";
    case Direction::inOut:
      return "b";
  }
  return "?";
}

// Appends " <number><suffix>". Appending piece by piece, rather than adding
// strings, keeps GCC 12 at -O3 from a false -Wrestrict warning.
void appendField(std::string& line, int number, const char* suffix) {
  line += ' ';
  line += std::to_string(number);
  line += suffix;
}

}  // namespace

// rowtool OUTDIR AVAILABLE_SYMBOLS BRIDGE_SKIP
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rowtool OUTDIR AVAILABLE_SYMBOLS BRIDGE_SKIP\n");
    return 2;
  }
  std::string out = argv[1];
  std::set<std::string> available = readWords(argv[2]);
  std::set<std::string> skip = splitComma(argv[3]);

  auto rows = tolm::rows::allRows();
  std::sort(rows.begin(), rows.end(),
            [](const RowDescription& a, const RowDescription& b) { return std::string(a.name) < b.name; });
  for (size_t i = 1; i < rows.size(); ++i) {
    if (std::string(rows[i].name) == rows[i - 1].name) {
      std::fprintf(stderr, "rowtool: routine %s has two rows\n", rows[i].name);
      return 1;
    }
  }

  std::vector<std::string> bodies;
  for (const auto& r : rows) bodies.push_back(r.name);
  bodies.push_back("lsame");  // computed by the library, exported like a routine
  std::sort(bodies.begin(), bodies.end());

  // Link library: aliases (a linker script: the upper-case names are the
  // address of the entry NAME_), version script, list of names.
  std::string aliases = "/* The upper-case names of each routine of the link library. */\n";
  std::string map = "{\n  global:\n";
  std::vector<std::string> names;
  for (const auto& b : bodies) {
    const std::string three[3] = {b + "_", upper(b), upper(b) + "_"};
    for (const auto& alias : {three[1], three[2]}) aliases += alias + " = " + three[0] + ";\n";
    for (const auto& alias : three) names.push_back(alias);
    names.push_back(b);
  }
  std::sort(names.begin(), names.end());
  for (const auto& n : names) map += "    " + n + ";\n";
  map += "  local:\n    *;\n};\n";
  std::string nameList;
  for (const auto& n : names) nameList += n + "\n";
  writeIfChanged(out + "/link_aliases.ld", aliases);
  writeIfChanged(out + "/link_exports.map", map);
  writeIfChanged(out + "/link_exports.txt", nameList);

  // CPU bridge: each routine the system library has, under its lower-case name.
  std::string bridge = "\t.text\n";
  std::string complexBridge =
      "// Complex-valued functions: the result is stored through the address passed first.\n"
      "#include <complex.h>\n\n";
  std::string bridgeMap = "{\n  global:\n";
  std::string bridgeList;
  for (const auto& r : rows) {
    std::string n = r.name;
    if (!available.count(n + "_")) continue;
    bridgeList += n + "\n";
    bridgeMap += "    " + n + ";\n";
    if (skip.count(n)) continue;  // written by hand
    if (r.result == ResultKind::hiddenComplexResult) {
      std::string type = n[0] == 'z' ? "double _Complex" : "float _Complex";
      std::string params, args;
      for (int k = 2; k <= r.argumentCount; ++k) {
        params += std::string(k > 2 ? ", " : "") + "void* a" + std::to_string(k);
        args += std::string(k > 2 ? ", " : "") + "a" + std::to_string(k);
      }
      complexBridge += "extern \"C\" " + type + " " + n + "_(" + params + ");\n";
      complexBridge += "extern \"C\" __attribute__((visibility(\"default\"))) void " + n + "(" + type + "* result" +
                       (params.empty() ? "" : ", ") + params + ") {\n  *result = " + n + "_(" + args + ");\n}\n\n";
      continue;
    }
    bridge += aliasAsm(n, n + "_");
  }
  bridge += "\t.section .note.GNU-stack,\"\",@progbits\n";
  // Beside the routines, what the link library hands the bridge its reporter with.
  bridgeList += std::string(cpuReporterHandoverName) + "\n";
  bridgeMap += std::string("    ") + cpuReporterHandoverName + ";\n";
  bridgeMap += "  local:\n    *;\n};\n";
  writeIfChanged(out + "/cpu_bridge.S", bridge);
  writeIfChanged(out + "/cpu_bridge_complex.cpp", complexBridge);
  writeIfChanged(out + "/cpu_bridge.map", bridgeMap);
  writeIfChanged(out + "/cpu_bridge_exports.txt", bridgeList);

  // One line per row: name count result info | query lengths | query lines |
  // conversions | cleared | integer scalars | by-value, real size. A
  // conversion is its position, its direction (i: in, o: out, b: in and out),
  // then w when it is widened only and q when it holds in a workspace query
  // ("5o", "13bq", "16ow"); a cleared scalar is its position and direction
  // ("10o").
  std::string desc;
  for (const auto& r : rows) {
    std::string line = std::string(r.name) + " " + std::to_string(r.argumentCount) + " " + resultName(r.result) + " " +
                       (r.hasInfo ? "last" : "none") + " |";
    for (int i = 0; i < r.queryLengthCount; ++i) appendField(line, r.queryLengths[i], "");
    line += " |";
    for (int i = 0; i < r.queryLineCount; ++i)
      appendField(line, std::abs(r.queryLines[i]), r.queryLines[i] > 0 ? "r" : "i");
    line += " |";
    for (int i = 0; i < r.conversionCount; ++i) {
      std::string suffix = directionLetter(r.conversionDirection[i]);
      if (r.conversionInQuery[i]) suffix += 'q';
      appendField(line, std::abs(r.conversions[i]), suffix.c_str());
    }
    line += " |";
    for (int i = 0; i < r.clearedCount; ++i) appendField(line, r.cleared[i], directionLetter(r.clearedDirection[i]));
    line += " |";
    for (int i = 0; i < r.scalarCount; ++i) appendField(line, r.scalars[i], "");
    line += " | " + std::to_string(r.byValue) + " " + std::to_string(r.realBytes) + "\n";
    desc += line;
  }
  writeIfChanged(out + "/rows.txt", desc);

  // Test interposer: a body for every row that records which body ran.
  std::string interpose =
      "// Bodies of every routine that only record their call; preloaded by the alias test.\n"
      "#include <cstdint>\n\n"
      "extern \"C\" {\n__attribute__((visibility(\"default\"))) const char* interposedCall = nullptr;\n}\n\n";
  for (const auto& r : rows) {
    std::string n = r.name;
    std::string params;
    for (int k = 1; k <= r.argumentCount; ++k)
      params += std::string(k > 1 ? ", " : "") + (k == r.byValue ? "int32_t" : "void*");
    std::string type = "void";
    std::string value;
    if (r.result == ResultKind::realResult) {
      type = r.realBytes == 4 ? "float" : "double";
      value = " return 42.5;";
    } else if (r.result == ResultKind::integerResult) {
      type = "int64_t";
      value = " return 4242;";
    }
    interpose += "extern \"C\" __attribute__((visibility(\"default\"))) " + type + " " + n + "(" + params +
                 ") { interposedCall = \"" + n + "\";" + value + " }\n";
  }
  writeIfChanged(out + "/interpose.cpp", interpose);
  return 0;
}
