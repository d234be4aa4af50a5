// Assembly of a function name that only jumps to another through the
// dynamic symbol table, so that whichever definition of the target the
// loader binds is reached under both names.
#pragma once

#include <string>

inline std::string aliasAsm(const std::string& alias, const std::string& target) {
  return ".globl " + alias + "\n.type " + alias + ", @function\n" + alias + ":\n\tjmp " + target + "@PLT\n.size " +
         alias + ", .-" + alias + "\n";
}

// The three other names of a routine of the link library, one entry that
// jumps through a pointer of its own. Until the first call the pointer is 0
// (nothing for the loader to relocate at load time): that call goes to a
// binder, which looks the routine up by its exported name through the
// dynamic symbol table, as a PLT slot would, and keeps what it finds there.
// The routine's name follows the pointer.
inline std::string boundAliasesAsm(const std::string& routine, const std::string (&aliases)[3]) {
  const std::string slot = "tolm_alias_" + routine, binder = "tolm_bind_" + routine;
  std::string s;
  for (const auto& a : aliases) s += ".globl " + a + "\n.type " + a + ", @function\n";
  for (const auto& a : aliases) s += a + ":\n";
  s += "\tmovq " + slot + "(%rip), %r11\n\ttestq %r11, %r11\n\tjz " + binder + "\n\tjmp *%r11\n";
  for (const auto& a : aliases) s += ".size " + a + ", .-" + aliases[0] + "\n";
  s += binder + ":\n\tleaq " + slot + "(%rip), %r11\n\tjmp tolm_bind_alias\n";
  s += "\t.data\n\t.p2align 3\n" + slot + ":\n\t.quad 0\n\t.asciz \"" + routine + "\"\n\t.text\n";
  return s;
}
