// The loaded objects and the stack, as a report of an illegal argument asks
// about them.
#include "link/dispatch/loaded_objects.h"

#include <elf.h>

#include <cstdlib>
#include <cstring>

namespace tolm {

namespace {

// The string table of an object's dynamic section. The loader rewrites the
// section's addresses to run-time ones where the section is writable; a
// read-only one keeps the addresses of the file.
const char* stringTableOf(const link_map* object) {
  for (const ElfW(Dyn)* d = object->l_ld; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag != DT_STRTAB) continue;
    ElfW(Addr) address = d->d_un.d_ptr;
    if (address < object->l_addr) address += object->l_addr;
    return reinterpret_cast<const char*>(address);
  }
  return nullptr;
}

// Whether the notes from..to (in mapped, readable memory) hold the link
// library's.
bool holdsLinkNote(const char* from, const char* to) {
  constexpr char name[] = TOLM_LINK_NOTE_NAME;
  constexpr char description[] = TOLM_LINK_NOTE_DESCRIPTION;
  auto rounded = [](size_t size) { return (size + 3) & ~size_t{3}; };
  while (to - from >= static_cast<ptrdiff_t>(sizeof(ElfW(Nhdr)))) {
    ElfW(Nhdr) note;
    std::memcpy(&note, from, sizeof note);
    const char* text = from + sizeof note;
    const size_t size = rounded(note.n_namesz) + rounded(note.n_descsz);
    if (size > static_cast<size_t>(to - text)) return false;
    if (note.n_type == TOLM_LINK_NOTE_TYPE && note.n_namesz == sizeof name && note.n_descsz == sizeof description &&
        std::memcmp(text, name, sizeof name) == 0 &&
        std::memcmp(text + rounded(sizeof name), description, sizeof description) == 0)
      return true;
    from = text + size;
  }
  return false;
}

}  // namespace

bool objectAt(const void* address, LoadedObject& object) {
  auto find = TOLM_REPORT_FUNCTION(decltype(&_dl_find_object), "_dl_find_object");
  if (find != nullptr) {
    dl_find_object found;
    if (find(const_cast<void*>(address), &found) != 0) return false;
    object = {found.dlfo_link_map, static_cast<const char*>(found.dlfo_map_start),
              static_cast<const char*>(found.dlfo_map_end)};
    return true;
  }
  Dl_info info;
  link_map* owner = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0) return false;
  object = {owner, static_cast<const char*>(info.dli_fbase), nullptr};
  return true;
}

bool isLinkLibraryCopy(const LoadedObject& object) {
  // The ELF header and the program headers, in the object's first page.
  constexpr size_t page = 4096;
  const char* start = object.start;
  const char* end = object.end != nullptr ? object.end : reinterpret_cast<const char*>(UINTPTR_MAX);
  ElfW(Ehdr) header;
  if (start == nullptr || end - start < static_cast<ptrdiff_t>(page)) return false;
  std::memcpy(&header, start, sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_phentsize != sizeof(ElfW(Phdr)) ||
      header.e_phoff + header.e_phnum * sizeof(ElfW(Phdr)) > page)
    return false;
  auto segment = [&](int i) {
    ElfW(Phdr) p;
    std::memcpy(&p, start + header.e_phoff + i * sizeof p, sizeof p);
    return p;
  };
  for (int i = 0; i < header.e_phnum; ++i) {
    const ElfW(Phdr) note = segment(i);
    if (note.p_type != PT_NOTE) continue;
    // Read only where a readable loaded segment holds the notes.
    for (int j = 0; j < header.e_phnum; ++j) {
      const ElfW(Phdr) load = segment(j);
      if (load.p_type == PT_LOAD && (load.p_flags & PF_R) != 0 && note.p_vaddr >= load.p_vaddr &&
          note.p_vaddr + note.p_filesz <= load.p_vaddr + load.p_filesz) {
        const char* from = reinterpret_cast<const char*>(object.map->l_addr + note.p_vaddr);
        if (from >= start && from + note.p_filesz <= end && holdsLinkNote(from, from + note.p_filesz)) return true;
        break;
      }
    }
  }
  return false;
}

void forEachNeeded(const link_map* object, bool (*visit)(link_map* needed, void* context), void* context) {
  const char* strings = stringTableOf(object);
  if (strings == nullptr) return;
  for (const ElfW(Dyn)* d = object->l_ld; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag != DT_NEEDED) continue;
    void* handle = dlopen(strings + d->d_un.d_val, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) continue;
    link_map* needed = nullptr;
    const bool known = dlinfo(handle, RTLD_DI_LINKMAP, &needed) == 0;
    dlclose(handle);
    if (known && visit(needed, context)) return;
  }
}

namespace {

// A loaded object's handle, by the name it was loaded as; null for one that
// is not (or no longer) loaded.
void* handleOf(const link_map* object) {
  const char* name = object->l_name != nullptr && object->l_name[0] != '\0' ? object->l_name : nullptr;
  return dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
}

// The loaded objects in the order the loader loaded them (its list of
// objects, in which what one dlopen loads follows the object opened, in the
// order of its needed libraries, breadth first).
struct LoadOrder {
  link_map** objects = nullptr;
  int count = 0;
  int room = 0;
  bool complete = true;
  ~LoadOrder() { std::free(objects); }
  int indexOf(const link_map* object) const {
    for (int i = 0; i < count; ++i)
      if (objects[i] == object) return i;
    return -1;
  }
};

// Records an address in each object's first loaded segment: the loader's
// lock is held here, the objects are named after it.
int recordObject(dl_phdr_info* info, size_t, void* data) {
  auto& order = *static_cast<LoadOrder*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
    if (order.count == order.room) {
      const int room = order.room == 0 ? 64 : 2 * order.room;
      auto* grown = static_cast<link_map**>(std::realloc(order.objects, sizeof(link_map*) * room));
      if (grown == nullptr) {
        order.complete = false;
        return 1;
      }
      order.objects = grown;
      order.room = room;
    }
    order.objects[order.count++] = reinterpret_cast<link_map*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    return 0;
  }
  return 0;
}

bool readLoadOrder(LoadOrder& order) {
  auto iterate = TOLM_REPORT_FUNCTION(decltype(&dl_iterate_phdr), "dl_iterate_phdr");
  if (iterate == nullptr) return false;
  iterate(recordObject, &order);
  // Each recorded address, named by its object (null for one unloaded since).
  for (int i = 0; i < order.count; ++i) order.objects[i] = ownerOf(order.objects[i]);
  return order.complete;
}

}  // namespace

void* definitionIn(const char* name, const link_map* object) {
  void* handle = handleOf(object);
  if (handle == nullptr) return nullptr;
  void* entry = dlsym(handle, name);  // the object's own when it has one
  dlclose(handle);
  return entry != nullptr && ownerOf(entry) == object ? entry : nullptr;
}

void forEachLoaded(bool (*visit)(link_map* object, void* context), void* context) {
  LoadOrder order;
  readLoadOrder(order);
  for (int i = 0; i < order.count; ++i)
    if (order.objects[i] != nullptr && visit(order.objects[i], context)) return;
}

link_map* openerOf(link_map* object) {
  LoadOrder order;
  if (object == nullptr || !readLoadOrder(order)) return object;
  // Each object in load order that no object before it needs was opened
  // (or is the program); the objects it needs that were not loaded yet
  // follow it. The first of them whose needed libraries reach the object
  // loaded it.
  auto* reached = static_cast<bool*>(std::calloc(static_cast<size_t>(order.count), sizeof(bool)));
  auto* queue = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(order.count)));
  link_map* opener = object;
  struct Search {
    LoadOrder& order;
    bool* reached;
    int* queue;
    int queued;
  };
  if (reached != nullptr && queue != nullptr) {
    const int target = order.indexOf(object);
    for (int r = 0; r < order.count && target >= 0; ++r) {
      if (order.objects[r] == nullptr || reached[r]) continue;
      Search search{order, reached, queue, 0};
      reached[r] = true;
      queue[search.queued++] = r;
      for (int q = 0; q < search.queued && !reached[target]; ++q)
        forEachNeeded(
            order.objects[queue[q]],
            [](link_map* needed, void* s) {
              auto& search = *static_cast<Search*>(s);
              const int i = search.order.indexOf(needed);
              if (i >= 0 && !search.reached[i]) {
                search.reached[i] = true;
                search.queue[search.queued++] = i;
              }
              return false;
            },
            &search);
      if (reached[target]) {
        opener = order.objects[r];
        break;
      }
    }
  }
  std::free(reached);
  std::free(queue);
  return opener;
}

bool findUnwinder(Unwinder& u) {
  u.backtrace = TOLM_REPORT_FUNCTION(decltype(u.backtrace), "_Unwind_Backtrace");
  u.instructionOf = TOLM_REPORT_FUNCTION(decltype(u.instructionOf), "_Unwind_GetIPInfo");
  u.functionOf = TOLM_REPORT_FUNCTION(decltype(u.functionOf), "_Unwind_GetRegionStart");
  return u.backtrace != nullptr && u.instructionOf != nullptr && u.functionOf != nullptr;
}

namespace {

// The unwinder's lookup of the unwind information that covers an address,
// which also gives the start of the function the address lies in.
struct FunctionBases {
  void* text;
  void* data;
  void* function;
};
using FindUnwindEntry = const void* (*)(void* address, FunctionBases* bases);

}  // namespace

const void* functionStart(const void* address) {
  auto find = TOLM_REPORT_FUNCTION(FindUnwindEntry, "_Unwind_Find_FDE");
  FunctionBases bases{};
  if (find != nullptr && find(const_cast<void*>(address), &bases) != nullptr) return bases.function;
  Dl_info info;
  return dladdr(address, &info) != 0 ? info.dli_saddr : nullptr;
}

}  // namespace tolm
