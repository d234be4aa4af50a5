// Copies of shared libraries under other names, as packagers that bundle a
// library with their own code rename it: the soname and the names of needed
// libraries rewritten in place in the copy's dynamic string table.
#pragma once

#include <elf.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/child.h"

namespace tolmtest {

// The file offset of a virtual address of an ELF image, or 0.
inline size_t fileOffset(const std::string& image, const Elf64_Ehdr& header, Elf64_Addr address) {
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, image.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address < segment.p_vaddr + segment.p_filesz)
      return segment.p_offset + (address - segment.p_vaddr);
  }
  return 0;
}

// Old name and new name; the new one no longer than the old.
using Renaming = std::vector<std::pair<std::string, std::string>>;

// Writes a copy of the shared library `from` to `to` in which each soname or
// needed library named on the left of `names` is named as on the right. The
// copy holds what the loader maps, without section headers (and so without
// debugging sections, which can make a library a hundred times larger). False
// when the image has no dynamic section, when a name to rewrite is not
// in it, or when a new name is longer than the old one.
inline bool copyRenamed(const std::string& from, const std::string& to, const Renaming& names) {
  std::string image = readFile(from);
  Elf64_Ehdr header;
  if (image.size() < sizeof header) return false;
  std::memcpy(&header, image.data(), sizeof header);
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, image.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type != PT_DYNAMIC) continue;
    Elf64_Addr strings = 0;
    std::vector<size_t> named;  // string table offsets of the soname and needed names
    for (size_t at = segment.p_offset; at + sizeof(Elf64_Dyn) <= segment.p_offset + segment.p_filesz;
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      std::memcpy(&entry, image.data() + at, sizeof entry);
      if (entry.d_tag == DT_STRTAB) strings = entry.d_un.d_ptr;
      if (entry.d_tag == DT_SONAME || entry.d_tag == DT_NEEDED) named.push_back(entry.d_un.d_val);
    }
    const size_t offset = fileOffset(image, header, strings);
    if (offset == 0) return false;
    for (const auto& [before, after] : names) {
      bool found = false;
      for (size_t name : named) {
        char* old = image.data() + offset + name;
        if (before != old) continue;
        if (after.size() > before.size()) return false;
        std::memset(old, 0, before.size());
        std::memcpy(old, after.data(), after.size());
        found = true;
      }
      if (!found) return false;
    }
    size_t loaded = header.e_phoff + header.e_phnum * sizeof segment;
    for (int j = 0; j < header.e_phnum; ++j) {
      Elf64_Phdr any;
      std::memcpy(&any, image.data() + header.e_phoff + j * sizeof any, sizeof any);
      if (any.p_offset + any.p_filesz > loaded) loaded = any.p_offset + any.p_filesz;
    }
    if (loaded < image.size()) {
      image.resize(loaded);
      header.e_shoff = 0;
      header.e_shnum = 0;
      header.e_shstrndx = SHN_UNDEF;
      std::memcpy(image.data(), &header, sizeof header);
    }
    writeFile(to, image);
    return chmod(to.c_str(), 0755) == 0;
  }
  return false;
}

// The names a shared library defines in its dynamic symbol table, in the
// order of its hash table (the GNU one, else the SysV one): the order in
// which a walk of the table meets them. Empty where it has neither.
inline std::vector<std::string> hashedNames(const std::string& path) {
  const std::string image = readFile(path);
  Elf64_Ehdr header;
  if (image.size() < sizeof header) return {};
  std::memcpy(&header, image.data(), sizeof header);
  auto section = [&](int i) {
    Elf64_Shdr s;
    std::memcpy(&s, image.data() + header.e_shoff + static_cast<size_t>(i) * sizeof s, sizeof s);
    return s;
  };
  Elf64_Shdr symbols{}, hash{};
  for (int i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr s = section(i);
    if (s.sh_type == SHT_DYNSYM) symbols = s;
    if (s.sh_type == SHT_GNU_HASH || (s.sh_type == SHT_HASH && hash.sh_type != SHT_GNU_HASH)) hash = s;
  }
  if (symbols.sh_type != SHT_DYNSYM || hash.sh_type == SHT_NULL) return {};
  uint32_t first = 1;  // the SysV table holds every symbol
  if (hash.sh_type == SHT_GNU_HASH) std::memcpy(&first, image.data() + hash.sh_offset + 4, sizeof first);
  const char* strings = image.data() + section(static_cast<int>(symbols.sh_link)).sh_offset;
  std::vector<std::string> names;
  for (size_t i = first; i < symbols.sh_size / sizeof(Elf64_Sym); ++i) {
    Elf64_Sym symbol;
    std::memcpy(&symbol, image.data() + symbols.sh_offset + i * sizeof symbol, sizeof symbol);
    if (symbol.st_shndx != SHN_UNDEF) names.push_back(strings + symbol.st_name);
  }
  return names;
}

}  // namespace tolmtest
