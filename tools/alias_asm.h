// Assembly of a function name that only jumps to another through the
// dynamic symbol table, so that whichever definition of the target the
// loader binds is reached under both names.
#pragma once

#include <string>

inline std::string aliasAsm(const std::string& alias, const std::string& target) {
  return ".globl " + alias + "\n.type " + alias + ", @function\n" + alias + ":\n\tjmp " + target + "@PLT\n.size " +
         alias + ", .-" + alias + "\n";
}
