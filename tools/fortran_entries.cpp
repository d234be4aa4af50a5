// Build-time tool: writes the Fortran binding's entries, their aliases and
// export list from the GPU library's function table.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fortran/entries.h"
#include "tools/alias_asm.h"

namespace {

// A function from the table, with the parameter count that its Fortran entry takes, as given by
// Signature::count.
struct Entry {
  std::string function;  // tolmSgemm
  int arity;
};

// "DeviceSgemm" -> "DEVICE_SGEMM"
std::string upperWords(const std::string& camel) {
  // An underscore goes before every upper-case letter except the first, and then each letter is
  // upper-cased.
  std::string out;
  for (size_t i = 0; i < camel.size(); ++i) {
    char c = camel[i];
    if (i > 0 && std::isupper(static_cast<unsigned char>(c))) out += '_';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fortran_entries OUTDIR\n");
    return 2;
  }
  std::string out = argv[1];
  std::vector<Entry> entries;
// Each GPU routine adds two entries, a host one and a "tolmDevice" one, while each utility adds
// one.
#define TOLM_LIST_ROUTINE(Name, name, family, T, R, S)                                       \
  entries.push_back({"tolm" #Name, tolm::fortran::Signature<decltype(&tolm##Name)>::count}); \
  entries.push_back({"tolmDevice" #Name, tolm::fortran::Signature<decltype(&tolmDevice##Name)>::count});
  TOLM_GPU_ROUTINES(TOLM_LIST_ROUTINE)
#undef TOLM_LIST_ROUTINE
#define TOLM_LIST_UTILITY(Function) \
  entries.push_back({"tolm" #Function, tolm::fortran::Signature<decltype(&tolm##Function)>::count});
  TOLM_FORTRAN_UTILITIES(TOLM_LIST_UTILITY)
#undef TOLM_LIST_UTILITY

  std::string source =
      "// The Fortran binding's entries, one line each, written from the GPU library's table.\n"
      "#include \"fortran/binding.h\"\n\n";
  std::string aliases = "\t.text\n";
  std::vector<std::string> names;
  for (const auto& e : entries) {
    // The "tolm" prefix is dropped, so "tolmSgemm" gives "TOLM_SGEMM" and the alias "tolm_sgemm_".
    std::string upper = "TOLM_" + upperWords(e.function.substr(4));
    std::string alias = lower(upper) + "_";
    std::string params, args;
    // Every parameter is an untyped pointer, so an arity of 3 gives "void* a1, void* a2, void*
    // a3", and these are passed on in the same order.
    for (int k = 1; k <= e.arity; ++k) {
      params += std::string(k > 1 ? ", " : "") + "void* a" + std::to_string(k);
      args += std::string(k > 1 ? ", " : "") + "a" + std::to_string(k);
    }
    std::string result = "tolm::fortran::Signature<decltype(&" + e.function + ")>::Result";
    // The status string entry is written by hand through printStatusString and returns int; every
    // other entry returns the function's own Result type through entry<>.
    if (e.function == "tolmGetStatusString") {
      source += "TOLM_FORTRAN_EXPORT int " + upper + "(" + params + ") { return tolm::fortran::printStatusString(" +
                args + "); }\n";
    } else {
      source += "TOLM_FORTRAN_EXPORT " + result + " " + upper + "(" + params + ") { return tolm::fortran::entry<&" +
                e.function + ">(" + args + "); }\n";
    }
    // The lower-case alias jumps to the upper-case entry through the PLT, and both names are
    // listed for export.
    aliases += aliasAsm(alias, upper);
    names.push_back(upper);
    names.push_back(alias);
  }
  // This note marks the assembly as not needing an executable stack.
  aliases += "\t.section .note.GNU-stack,\"\",@progbits\n";
  std::string map = "{\n  global:\n";
  std::string list;
  for (const auto& n : names) {
    map += "    " + n + ";\n";
    list += n + "\n";
  }
  // The version script exports only the listed names and makes every other symbol local.
  map += "  local:\n    *;\n};\n";
  std::ofstream(out + "/fortran_entries.cpp") << source;
  std::ofstream(out + "/fortran_aliases.S") << aliases;
  std::ofstream(out + "/fortran_exports.map") << map;
  std::ofstream(out + "/fortran_exports.txt") << list;
  return 0;
}
