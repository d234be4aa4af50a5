// The loaded objects, as a report of an illegal argument asks about them.
#include "link/reports/loaded_objects.h"

#include <elf.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "link/reports/late_bound.h"

namespace tolm {

namespace {

// The address an entry of an object's dynamic section gives. The loader
// rewrites the section's addresses to run-time ones where the section is
// writable; a read-only one keeps the addresses of the file.
template <class T>
const T* addressIn(const ElfW(Dyn) & entry, ElfW(Addr) base) {
  const ElfW(Addr) address = entry.d_un.d_ptr;
  return reinterpret_cast<const T*>(address < base ? address + base : address);
}

// The address the entry of a tag gives, or null.
const void* dynamicAddress(const ElfW(Dyn) * dynamic, ElfW(Addr) base, ElfW(Sxword) tag) {
  for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d)
    if (d->d_tag == tag) return addressIn<void>(*d, base);
  return nullptr;
}

// The string table of an object's dynamic section.
const char* stringTableOf(const ElfW(Dyn) * dynamic, ElfW(Addr) base) {
  return static_cast<const char*>(dynamicAddress(dynamic, base, DT_STRTAB));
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

// Whether two texts are the same (compared here: at the library's load,
// binding its import of strcmp would cost more than these short texts).
bool sameText(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b)
    if (*a == '\0') return true;
  return false;
}

// The function an object defines under a name in the name's default
// version (not an older one the object keeps for programs linked against
// it then), found through its GNU hash table; null for none.
void* functionIn(const ElfW(Dyn) * dynamic, ElfW(Addr) base, const char* name) {
  const ElfW(Sym)* symbols = nullptr;
  const uint32_t* hash = nullptr;
  const ElfW(Versym)* versions = nullptr;
  const char* strings = nullptr;
  for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_SYMTAB) symbols = addressIn<ElfW(Sym)>(*d, base);
    if (d->d_tag == DT_GNU_HASH) hash = addressIn<uint32_t>(*d, base);
    if (d->d_tag == DT_VERSYM) versions = addressIn<ElfW(Versym)>(*d, base);
    if (d->d_tag == DT_STRTAB) strings = addressIn<char>(*d, base);
  }
  if (symbols == nullptr || hash == nullptr || strings == nullptr) return nullptr;
  const uint32_t buckets = hash[0], first = hash[1], bloomWords = hash[2], shift = hash[3];
  if (buckets == 0 || bloomWords == 0) return nullptr;
  uint32_t h = 5381;
  for (const char* c = name; *c != '\0'; ++c) h = h * 33 + static_cast<unsigned char>(*c);
  // The Bloom filter's two bits of the hash, then the hash's chain.
  constexpr uint32_t bits = sizeof(ElfW(Addr)) * 8;
  const auto* bloom = reinterpret_cast<const ElfW(Addr)*>(hash + 4);
  const ElfW(Addr) word = bloom[(h / bits) % bloomWords];
  if (((word >> (h % bits)) & (word >> ((h >> shift) % bits)) & 1) == 0) return nullptr;
  const auto* bucket = reinterpret_cast<const uint32_t*>(bloom + bloomWords);
  const uint32_t* chain = bucket + buckets;
  for (uint32_t i = bucket[h % buckets]; i >= first; ++i) {
    const uint32_t entry = chain[i - first];
    const ElfW(Sym)& s = symbols[i];
    if ((entry | 1) == (h | 1) && s.st_shndx != SHN_UNDEF && ELF64_ST_TYPE(s.st_info) == STT_FUNC &&
        (versions == nullptr || (versions[i] & 0x8000) == 0) && sameText(strings + s.st_name, name))
      return reinterpret_cast<void*>(base + s.st_value);
    if ((entry & 1) != 0) break;
  }
  return nullptr;
}

// The dynamic section of the object a dl_phdr_info describes, or null.
const ElfW(Dyn) * dynamicOf(const dl_phdr_info* info) {
  for (int i = 0; i < info->dlpi_phnum; ++i)
    if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
      return reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
  return nullptr;
}

// Whether the object a dl_phdr_info describes (its dynamic section given)
// is the C library: its soname libc.so.6, which has held dlsym since glibc
// 2.34.
bool isCLibrary(const dl_phdr_info* info, const ElfW(Dyn) * dynamic) {
  const char* strings = nullptr;
  const ElfW(Dyn)* soname = nullptr;
  for (const ElfW(Dyn)* d = dynamic; d != nullptr && d->d_tag != DT_NULL && (strings == nullptr || soname == nullptr);
       ++d) {
    if (d->d_tag == DT_SONAME) soname = d;
    if (d->d_tag == DT_STRTAB) strings = addressIn<char>(*d, info->dlpi_addr);
  }
  return strings != nullptr && soname != nullptr && sameText(strings + soname->d_un.d_val, "libc.so.6");
}

// The C library's dlsym and dlopen, read where an object is the C library.
struct LoaderEntries {
  void* lookup;
  void* open;
};

int readLoaderEntries(dl_phdr_info* info, size_t, void* data) {
  const ElfW(Dyn)* dynamic = dynamicOf(info);
  if (!isCLibrary(info, dynamic)) return 0;
  auto& found = *static_cast<LoaderEntries*>(data);
  found.lookup = functionIn(dynamic, info->dlpi_addr, "dlsym");
  found.open = functionIn(dynamic, info->dlpi_addr, "dlopen");
  return 1;
}

// The C library's dlsym and dlopen, read at the first need of either and
// kept (the process's own where the C library has none).
using LoaderOpen = void* (*)(const char* file, int mode);
constinit std::atomic<LoaderLookup> keptLoaderLookup{nullptr};
constinit std::atomic<LoaderOpen> keptLoaderOpen{nullptr};

void readLoaderEntries() {
  LoaderEntries found{nullptr, nullptr};
  dl_iterate_phdr(readLoaderEntries, &found);
  keptLoaderOpen.store(found.open != nullptr ? reinterpret_cast<LoaderOpen>(found.open) : &dlopen,
                       std::memory_order_relaxed);
  keptLoaderLookup.store(found.lookup != nullptr ? reinterpret_cast<LoaderLookup>(found.lookup) : &dlsym,
                         std::memory_order_release);
}

LoaderOpen loaderOpen() {
  if (keptLoaderLookup.load(std::memory_order_acquire) == nullptr) readLoaderEntries();
  return keptLoaderOpen.load(std::memory_order_relaxed);
}

}  // namespace

LoaderLookup loaderLookup() {
  LoaderLookup lookup = keptLoaderLookup.load(std::memory_order_relaxed);
  if (lookup != nullptr) return lookup;
  readLoaderEntries();
  return keptLoaderLookup.load(std::memory_order_relaxed);
}

constinit CodePassingCallsOn codePassingCallsOn{};

namespace {

// What readCodePassingCallsOn looks for: the loader, which the loader's list
// names as the program's interpreter (by the program's own text, whether
// the kernel started the loader for the program or the loader was run with
// the program as its argument); the C library; and the objects of the
// auditing modules' namespaces, which the loader's rendezvous structure
// (namespaces) leads to.
struct PassingCallsOn {
  const r_debug* namespaces;
  const char* interpreter;  // the program's, once read
  bool programRead;
  uintptr_t loader[2];  // the first address of the loaded segments and the one past them
  uintptr_t cLibrary[2];
  int auditorObjects;
  uintptr_t auditor[auditorObjectsKept][2];
};

// The first address of an object's loaded segments and the one past them.
void extentOf(const dl_phdr_info* info, uintptr_t (&extent)[2]) {
  extent[0] = UINTPTR_MAX;
  extent[1] = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& p = info->dlpi_phdr[i];
    if (p.p_type != PT_LOAD) continue;
    const uintptr_t start = info->dlpi_addr + p.p_vaddr;
    if (start < extent[0]) extent[0] = start;
    if (start + p.p_memsz > extent[1]) extent[1] = start + p.p_memsz;
  }
  if (extent[1] == 0) extent[0] = 0;
}

// A loaded object's own definition of a name, as a lookup by name finds it
// there (its default version), read from its hash table: the GNU one (a
// function), or else the SysV one. Null for none.
void* exportIn(const link_map* object, const char* name) {
  if (object->l_ld == nullptr) return nullptr;
  if (dynamicAddress(object->l_ld, object->l_addr, DT_GNU_HASH) != nullptr)
    return functionIn(object->l_ld, object->l_addr, name);
  struct Sought {
    const char* name;
    void* definition;
  } sought{name, nullptr};
  forEachExport(
      object,
      [](const char* exported, void* definition, void* context) {
        auto& s = *static_cast<Sought*>(context);
        if (!sameText(exported, s.name)) return false;
        s.definition = definition;
        return true;
      },
      &sought);
  return sought.definition;
}

// Whether a loaded object defines the auditing interface's la_version, which
// the loader asks every auditing module for.
bool definesAuditingVersion(const link_map* object) { return exportIn(object, "la_version") != nullptr; }

// Reads the extents of the objects of every namespace that an auditing
// module was loaded in, while the loader's lock of its lists keeps them
// there (objectAt readied): the namespaces that the rendezvous structure's
// version 2 links after the base namespace's own (an auditing module is
// never loaded in the base namespace), each the module's and those of what
// it needs.
void readAuditingModules(PassingCallsOn& found) {
  const auto* base = reinterpret_cast<const r_debug_extended*>(found.namespaces);
  if (base == nullptr || base->base.r_version < 2) return;
  for (const r_debug_extended* space = base->r_next; space != nullptr; space = space->r_next) {
    bool auditing = false;
    for (const link_map* l = space->base.r_map; l != nullptr && !auditing; l = l->l_next)
      auditing = definesAuditingVersion(l);
    for (const link_map* l = space->base.r_map; auditing && l != nullptr; l = l->l_next) {
      LoadedObject object;
      if (found.auditorObjects == auditorObjectsKept) return;
      if (!objectAt(l->l_ld, object) || object.end == nullptr) continue;
      found.auditor[found.auditorObjects][0] = reinterpret_cast<uintptr_t>(object.start);
      found.auditor[found.auditorObjects++][1] = reinterpret_cast<uintptr_t>(object.end);
    }
  }
}

int readCodePassingCallsOn(dl_phdr_info* info, size_t, void* data) {
  auto& found = *static_cast<PassingCallsOn*>(data);
  if (!found.programRead) {  // the list's first object
    found.programRead = true;
    for (int i = 0; i < info->dlpi_phnum; ++i)
      if (info->dlpi_phdr[i].p_type == PT_INTERP)
        found.interpreter = reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    readAuditingModules(found);
    return 0;
  }
  if (found.interpreter != nullptr && info->dlpi_name != nullptr && sameText(info->dlpi_name, found.interpreter))
    extentOf(info, found.loader);
  if (isCLibrary(info, dynamicOf(info))) extentOf(info, found.cLibrary);
  return found.loader[1] != 0 && found.cLibrary[1] != 0;
}

}  // namespace

void readCodePassingCallsOn() {
  // Both ask the loader, which they may not do while dl_iterate_phdr holds
  // the lock of its lists.
  PassingCallsOn found{TOLM_REPORT_FUNCTION(const r_debug*, "_r_debug"), nullptr, false, {}, {}, 0, {}};
  readyObjectAt();
  dl_iterate_phdr(readCodePassingCallsOn, &found);
  CodePassingCallsOn& code = codePassingCallsOn;
  code.loaderStart.store(found.loader[0], std::memory_order_relaxed);
  code.loaderSize.store(found.loader[1] - found.loader[0], std::memory_order_relaxed);
  code.cLibraryStart.store(found.cLibrary[0], std::memory_order_relaxed);
  code.cLibrarySize.store(found.cLibrary[1] - found.cLibrary[0], std::memory_order_relaxed);
  int kept = 0;
  for (int i = 0; i < found.auditorObjects; ++i) {
    const uintptr_t* extent = found.auditor[i];
    if (extent[0] == found.loader[0]) continue;  // the loader, which every namespace lists
    code.auditorStart[kept].store(extent[0], std::memory_order_relaxed);
    code.auditorSize[kept++].store(extent[1] - extent[0], std::memory_order_relaxed);
  }
  code.auditorObjects.store(kept, std::memory_order_relaxed);
  code.found.store(true, std::memory_order_release);
}

namespace {

// The rendezvous structure that the program's dynamic section leads to
// (DT_DEBUG, which the loader fills in), read from the list's first object.
int readRendezvous(dl_phdr_info* info, size_t, void* data) {
  for (const ElfW(Dyn)* d = dynamicOf(info); d != nullptr && d->d_tag != DT_NULL; ++d)
    if (d->d_tag == DT_DEBUG) *static_cast<const r_debug**>(data) = reinterpret_cast<const r_debug*>(d->d_un.d_ptr);
  return 1;
}

}  // namespace

bool mayHaveAuditingModules() {
  // 0 not read yet, 1 none, 2 some (or not known). Auditing modules are all
  // loaded before the program starts: none then, none ever.
  static constinit std::atomic<int> known{0};
  int may = known.load(std::memory_order_relaxed);
  if (may == 0) {
    const r_debug* rendezvous = nullptr;
    dl_iterate_phdr(readRendezvous, &rendezvous);
    // Version 2 links the other namespaces' structures after the base one's.
    const auto* base = reinterpret_cast<const r_debug_extended*>(rendezvous);
    may = base != nullptr && (base->base.r_version < 2 || base->r_next == nullptr) ? 1 : 2;
    known.store(may, std::memory_order_relaxed);
  }
  return may == 2;
}

void* lookupFromHere(void* handle, const char* name) {
  void* found = loaderLookup()(handle, name);
  // Returned to here, not jumped to: the loader takes the return address
  // for the caller.
  asm volatile("" : "+r"(found));
  return found;
}

void* openFromHere(const char* file, int mode) {
  void* handle = loaderOpen()(file, mode);
  asm volatile("" : "+r"(handle));  // returned to here, as above
  return handle;
}

void readyObjectAt() {
  LoadedObject self;
  objectAt(reinterpret_cast<const void*>(&readyObjectAt), self);
}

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

namespace {

// A loaded object's program headers, read from its first page (the ELF
// header and the headers); none where the page holds no such headers.
struct ProgramHeaders {
  explicit ProgramHeaders(const LoadedObject& object) : start(object.start) {
    constexpr size_t page = 4096;
    const char* end = object.end != nullptr ? object.end : reinterpret_cast<const char*>(UINTPTR_MAX);
    if (start == nullptr || end - start < static_cast<ptrdiff_t>(page)) return;
    std::memcpy(&header, start, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_phentsize == sizeof(ElfW(Phdr)) &&
        header.e_phoff + header.e_phnum * sizeof(ElfW(Phdr)) <= page)
      count = header.e_phnum;
  }
  ElfW(Phdr) operator[](int i) const {
    ElfW(Phdr) p;
    std::memcpy(&p, start + header.e_phoff + i * sizeof p, sizeof p);
    return p;
  }
  const char* start;
  ElfW(Ehdr) header{};
  int count = 0;
};

}  // namespace

bool isLinkLibraryCopy(const LoadedObject& object) {
  const char* end = object.end != nullptr ? object.end : reinterpret_cast<const char*>(UINTPTR_MAX);
  const ProgramHeaders segments(object);
  for (int i = 0; i < segments.count; ++i) {
    const ElfW(Phdr) note = segments[i];
    if (note.p_type != PT_NOTE) continue;
    // Read only where a readable loaded segment holds the notes.
    for (int j = 0; j < segments.count; ++j) {
      const ElfW(Phdr) load = segments[j];
      if (load.p_type == PT_LOAD && (load.p_flags & PF_R) != 0 && note.p_vaddr >= load.p_vaddr &&
          note.p_vaddr + note.p_filesz <= load.p_vaddr + load.p_filesz) {
        const char* from = reinterpret_cast<const char*>(object.map->l_addr + note.p_vaddr);
        if (from >= object.start && from + note.p_filesz <= end && holdsLinkNote(from, from + note.p_filesz))
          return true;
        break;
      }
    }
  }
  return false;
}

HeldObjects::~HeldObjects() {
  for (int i = count_ - 1; i >= 0; --i) dlclose(handles_[i]);
  std::free(handles_);
}

link_map* HeldObjects::take(void* handle) {
  if (handle == nullptr) return nullptr;
  link_map* map = nullptr;
  if (count_ == room_) {
    const int room = room_ == 0 ? 16 : 2 * room_;
    auto* grown = static_cast<void**>(std::realloc(handles_, sizeof(void*) * static_cast<size_t>(room)));
    if (grown == nullptr) {
      dlclose(handle);
      return nullptr;
    }
    handles_ = grown;
    room_ = room;
  }
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
    dlclose(handle);
    return nullptr;
  }
  handles_[count_++] = handle;
  return map;
}

namespace {

// A handle of the object loaded under a name (empty: the program), if one
// is.
void* handleByName(const char* name) {
  return dlopen(name != nullptr && name[0] != '\0' ? name : nullptr, RTLD_LAZY | RTLD_NOLOAD);
}

bool lies(const dl_phdr_info* info, uintptr_t address) {
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& p = info->dlpi_phdr[i];
    const uintptr_t start = info->dlpi_addr + p.p_vaddr;
    if (p.p_type == PT_LOAD && address >= start && address - start < p.p_memsz) return true;
  }
  return false;
}

// The name and load address of the object an address lies in, copied while
// the loader's lock keeps the object in its list.
struct NamedAt {
  uintptr_t address;
  uintptr_t base;
  char* name;
};

int nameObjectAt(dl_phdr_info* info, size_t, void* data) {
  auto& at = *static_cast<NamedAt*>(data);
  if (!lies(info, at.address)) return 0;
  const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
  at.name = static_cast<char*>(std::malloc(std::strlen(name) + 1));
  if (at.name != nullptr) std::strcpy(at.name, name);
  at.base = info->dlpi_addr;
  return 1;
}

// The link map of the object a dl_phdr_info describes (from the loader's
// table of address ranges, by its first loaded segment), or null.
link_map* mapOf(const dl_phdr_info* info) {
  for (int h = 0; h < info->dlpi_phnum; ++h)
    if (info->dlpi_phdr[h].p_type == PT_LOAD)
      return ownerOf(reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[h].p_vaddr));
  return nullptr;
}

bool hasCounts(size_t size) { return size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof(dl_phdr_info::dlpi_subs); }

int readCounts(dl_phdr_info* info, size_t size, void* data) {
  if (hasCounts(size)) *static_cast<LoadCounts*>(data) = {info->dlpi_adds, info->dlpi_subs};
  return 1;
}

// The objects sought and where they stand in the loader's list.
struct Standing {
  const SeenObject* objects;
  int count;
  const LoadAnchors* anchors;
  unsigned long long addsThen;
  int places[4];
  int listed;
  int lastAnchor;  // the place of the last anchor, or -1
  LoadCounts counts;
  bool counted;
};

int readStanding(dl_phdr_info* info, size_t size, void* data) {
  auto& s = *static_cast<Standing*>(data);
  if (s.listed == 0) {
    s.counted = hasCounts(size);
    if (s.counted) s.counts = {info->dlpi_adds, info->dlpi_subs};
  }
  for (int i = 0; i < s.count; ++i) {
    const SeenObject& o = s.objects[i];
    if (s.places[i] >= 0 || info->dlpi_addr != o.base || info->dlpi_name != o.name ||
        hashOfName(info->dlpi_name) != o.nameHash)
      continue;
    if (mapOf(info) == o.map) s.places[i] = s.listed;  // the same link map too
  }
  // An anchor stays loaded: no other object has its address and name.
  for (int i = 0; i < s.anchors->count; ++i)
    if (s.anchors->loadedBy[i] <= s.addsThen && s.anchors->maps[i]->l_addr == info->dlpi_addr &&
        s.anchors->maps[i]->l_name == info->dlpi_name)
      s.lastAnchor = s.listed;
  ++s.listed;
  return 0;
}

}  // namespace

namespace {

struct NoteAt {
  uintptr_t address;
  bool found;
  bool copy;
};

int readNoteAt(dl_phdr_info* info, size_t, void* data) {
  auto& at = *static_cast<NoteAt*>(data);
  if (!lies(info, at.address)) return 0;
  at.found = true;
  for (int i = 0; i < info->dlpi_phnum && !at.copy; ++i) {
    const ElfW(Phdr)& p = info->dlpi_phdr[i];
    if (p.p_type != PT_NOTE) continue;
    const char* from = reinterpret_cast<const char*>(info->dlpi_addr + p.p_vaddr);
    at.copy = lies(info, info->dlpi_addr + p.p_vaddr) && lies(info, info->dlpi_addr + p.p_vaddr + p.p_filesz - 1) &&
              holdsLinkNote(from, from + p.p_filesz);
  }
  return 1;
}

}  // namespace

bool isLinkLibraryCopyAt(const void* address) {
  NoteAt at{reinterpret_cast<uintptr_t>(address), false, false};
  if (address != nullptr) dl_iterate_phdr(readNoteAt, &at);
  return at.copy;
}

void* holdObjectAt(const void* address) {
  if (address == nullptr) return nullptr;
  NamedAt at{reinterpret_cast<uintptr_t>(address), 0, nullptr};
  dl_iterate_phdr(nameObjectAt, &at);
  if (at.name == nullptr) return nullptr;
  void* handle = handleByName(at.name);
  std::free(at.name);
  if (handle == nullptr) return nullptr;
  // Held now: the object of that name, if the address still lies in it.
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_addr == at.base && ownerOf(address) == map)
    return handle;
  dlclose(handle);
  return nullptr;
}

void* holdDefinition(const char* name, void* definition) {
  void* hold = holdObjectAt(definition);
  if (hold == nullptr) return nullptr;
  void* found = dlsym(hold, name);
  // An auditing module's answer stands for the object's own definition.
  if (answeredByAuditor(found)) found = exportIn(ownerOf(definition), name);
  if (found != definition) {
    dlclose(hold);
    hold = nullptr;
  }
  return hold;
}

LoadCounts loadCountsSoFar() {
  LoadCounts counts{0, 0};
  dl_iterate_phdr(readCounts, &counts);
  return counts;
}

uint64_t hashOfName(const char* name) {
  uint64_t h = 0xcbf29ce484222325u;
  for (const char* c = name != nullptr ? name : ""; *c != '\0'; ++c)
    h = (h ^ static_cast<unsigned char>(*c)) * 0x100000001b3u;
  return h;
}

bool stillLoadedSince(const SeenObject* objects, const bool* sameLoad, int count, unsigned long long addsThen,
                      const LoadAnchors& anchors, LoadCounts& now) {
  Standing s{objects, count, &anchors, addsThen, {-1, -1, -1, -1}, 0, -1, {0, 0}, false};
  if (count > static_cast<int>(sizeof s.places / sizeof s.places[0])) return false;
  readyObjectAt();
  dl_iterate_phdr(readStanding, &s);
  if (!s.counted || s.counts.adds < addsThen) return false;
  now = s.counts;
  // What was loaded since stands at the list's end, after every object
  // that was loaded then and still is, the anchors among them.
  const unsigned long long loadedSince = s.counts.adds - addsThen;
  for (int i = 0; i < count; ++i) {
    const int place = s.places[i];
    if (place < 0 || (sameLoad[i] && place > s.lastAnchor &&
                      static_cast<unsigned long long>(place) + loadedSince >= static_cast<unsigned long long>(s.listed)))
      return false;
  }
  return true;
}

void forEachNeeded(const link_map* object, HeldObjects& held, bool (*visit)(link_map* needed, void* context),
                   void* context) {
  const char* strings = stringTableOf(object->l_ld, object->l_addr);
  if (strings == nullptr) return;
  for (const ElfW(Dyn)* d = object->l_ld; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag != DT_NEEDED) continue;
    link_map* needed = held.take(dlopen(strings + d->d_un.d_val, RTLD_LAZY | RTLD_NOLOAD));
    if (needed != nullptr && visit(needed, context)) return;
  }
}

long forEachExport(const link_map* object, bool (*visit)(const char* name, void* definition, void* context),
                   void* context, long from) {
  // The names the object exports: the symbols its hash table holds, the GNU
  // one, or else the SysV one (older toolchains, -Wl,--hash-style=sysv),
  // which holds every symbol of the table.
  const ElfW(Dyn)* dynamic = object->l_ld;
  const auto* symbols = static_cast<const ElfW(Sym)*>(dynamicAddress(dynamic, object->l_addr, DT_SYMTAB));
  const auto* gnuHash = static_cast<const uint32_t*>(dynamicAddress(dynamic, object->l_addr, DT_GNU_HASH));
  const auto* sysvHash = static_cast<const uint32_t*>(dynamicAddress(dynamic, object->l_addr, DT_HASH));
  const auto* versions = static_cast<const ElfW(Half)*>(dynamicAddress(dynamic, object->l_addr, DT_VERSYM));
  const char* strings = stringTableOf(dynamic, object->l_addr);
  if (symbols == nullptr || strings == nullptr) return -1;
  long first = 1, end = 0;  // the symbols first..end-1
  if (gnuHash != nullptr) {
    const uint32_t buckets = gnuHash[0], bloomWords = gnuHash[2];
    first = gnuHash[1];
    const auto* bucket =
        reinterpret_cast<const uint32_t*>(reinterpret_cast<const ElfW(Addr)*>(gnuHash + 4) + bloomWords);
    const uint32_t* chain = bucket + buckets;
    for (uint32_t b = 0; b < buckets; ++b) end = bucket[b] > end ? bucket[b] : end;
    if (end < first) return -1;
    while ((chain[end - first] & 1) == 0) ++end;
    ++end;
  } else if (sysvHash != nullptr) {
    end = sysvHash[1];
  }
  auto visited = [&](long i) {
    const ElfW(Sym)& sym = symbols[i];
    const int type = ELF64_ST_TYPE(sym.st_info), binding = ELF64_ST_BIND(sym.st_info);
    if (sym.st_shndx == SHN_UNDEF || sym.st_shndx == SHN_ABS || binding == STB_LOCAL ||
        ELF64_ST_VISIBILITY(sym.st_other) != STV_DEFAULT ||
        (type != STT_FUNC && type != STT_OBJECT && type != STT_NOTYPE))
      return false;
    // Not a version that a lookup by name alone never finds (hidden, local).
    if (versions != nullptr && ((versions[i] & 0x8000) != 0 || versions[i] == 0)) return false;
    // Where a lookup of the name in the object finds it.
    return visit(strings + sym.st_name, reinterpret_cast<void*>(object->l_addr + sym.st_value), context);
  };
  const bool fromInTable = from >= first && from < end;
  if (fromInTable && visited(from)) return from;
  for (long i = first; i < end; ++i)
    if (!(fromInTable && i == from) && visited(i)) return i;
  return -1;
}

void* globalScope() {
  // The program's handle: the program is never unloaded, the handle is kept.
  static constinit std::atomic<void*> kept{nullptr};
  void* global = kept.load(std::memory_order_acquire);
  if (global == nullptr) {
    global = dlopen(nullptr, RTLD_LAZY);
    void* expected = nullptr;
    if (global != nullptr && !kept.compare_exchange_strong(expected, global, std::memory_order_acq_rel)) {
      dlclose(global);
      global = expected;
    }
  }
  return global;
}

GlobalLookup globalLookup(const char* name) {
  void* global = globalScope();
  if (global == nullptr) return {nullptr, false, false};
  void* entry = definitionBehind(dlsym(global, name), name);
  if (entry == nullptr) return {nullptr, false, true};
  if (!isInThisObject(entry)) return {entry, false, false};
  return {definitionBehind(lookupFromHere(RTLD_NEXT, name), name, true), true, false};
}

bool isInGlobalScope(const link_map* object) {
  // Told by the first name that the global scope has nowhere (not in it) or
  // first in the object (in it); a name that another object defines ahead
  // of it tells nothing.
  int inGlobal = 0;
  forEachExport(
      object,
      [](const char* name, void* definition, void* inGlobal) {
        void* entry = globalLookup(name).entry;
        *static_cast<int*>(inGlobal) = entry == definition ? 1 : entry == nullptr ? -1 : 0;
        return *static_cast<int*>(inGlobal) != 0;
      },
      &inGlobal);
  return inGlobal == 1;
}

const void* returnInstructionIn(const link_map* object) {
  LoadedObject o;
  if (!objectAt(object->l_ld, o) || o.map != object) return nullptr;
  const ProgramHeaders segments(o);
  for (int i = 0; i < segments.count; ++i) {
    const ElfW(Phdr) p = segments[i];
    if (p.p_type != PT_LOAD || (p.p_flags & (PF_X | PF_R)) != (PF_X | PF_R)) continue;
    const auto* code = reinterpret_cast<const unsigned char*>(object->l_addr + p.p_vaddr);
    if (const void* ret = std::memchr(code, 0xc3, p.p_filesz)) return ret;
  }
  return nullptr;
}

void* handleOf(const link_map* object) { return handleByName(object->l_name); }

bool keepLoadedForGood(const link_map* object) {
  if (object->l_name == nullptr || object->l_name[0] == '\0') return true;  // the program
  void* handle = dlopen(object->l_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  if (handle == nullptr) return false;
  link_map* map = nullptr;
  const bool kept = dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map == object;
  dlclose(handle);
  return kept;
}

void* definitionIn(const char* name, const link_map* object) {
  void* handle = handleOf(object);
  if (handle == nullptr) return nullptr;
  void* entry = dlsym(handle, name);  // the object's own when it has one
  dlclose(handle);
  // An auditing module's answer stands for the object's own, if it has one.
  if (answeredByAuditor(entry)) entry = exportIn(object, name);
  return entry != nullptr && ownerOf(entry) == object ? entry : nullptr;
}

namespace {

// The loaded objects' own definitions of a name, with their objects, in
// load order (at most room of them), read while the loader's lock keeps the
// objects in its list.
struct Definitions {
  static constexpr int room = 32;
  const char* name;
  void* found[room];
  const link_map* objects[room];
  int count;
};

int readDefinitions(dl_phdr_info* info, size_t, void* data) {
  auto& d = *static_cast<Definitions*>(data);
  const link_map* object = mapOf(info);
  void* definition = object != nullptr ? exportIn(object, d.name) : nullptr;
  if (definition != nullptr) {
    d.found[d.count] = definition;
    d.objects[d.count++] = object;
  }
  return d.count == Definitions::room;
}

// Whether a lookup of name in the own scope of the object that a handle
// holds, made from here as the lookups that definitionBehind looks through
// are (a module's answer may depend on the object that asks), gets answer.
bool lookupInGets(void* handle, const char* name, const void* answer) {
  return handle != nullptr && lookupFromHere(handle, name) == answer;
}

}  // namespace

void* definitionBehind(void* answer, const char* name, bool next) {
  if (!answeredByAuditor(answer)) return answer;
  Definitions definitions{name, {}, {}, 0};
  readyObjectAt();
  dl_iterate_phdr(readDefinitions, &definitions);
  LoadOrder order;
  const int here = order.indexOf(ownerOf(reinterpret_cast<const void*>(&definitionBehind)));
  // A lookup that searched the global scope (one there gets the same answer;
  // with next, this object was loaded at start-up and so lies in it): there
  // the objects loaded at start-up come first, in load order, and stay
  // loaded (none is opened here: a dlopen of one whose constructors have not
  // run yet, while the program starts, would run them); then those that
  // joined it later, each held while a lookup in it tells.
  if (next ? order.loadedAtStartup(here) : lookupInGets(globalScope(), name, answer)) {
    for (int i = 0; i < definitions.count; ++i) {
      const int at = order.indexOf(definitions.objects[i]);
      if (order.loadedAtStartup(at) && (!next || at > here)) return definitions.found[i];
    }
    for (int i = 0; i < definitions.count; ++i) {
      if (order.loadedAtStartup(order.indexOf(definitions.objects[i]))) continue;
      void* hold = holdObjectAt(definitions.found[i]);
      const bool behind = lookupInGets(hold, name, answer);
      if (hold != nullptr) dlclose(hold);
      if (behind) return definitions.found[i];
    }
    return answer;
  }
  // Otherwise one that searched the own scope of the object whose dlopen
  // loaded this one, in the loader's order, each object held.
  HeldObjects held;
  void* found = searchScope(order.hold(order.openerOf(here), held), held, [&](link_map* object) -> void* {
    void* definition = exportIn(object, name);
    if (definition == nullptr) return nullptr;
    void* handle = handleOf(object);
    const bool behind = lookupInGets(handle, name, answer);
    if (handle != nullptr) dlclose(handle);
    return behind ? definition : nullptr;
  });
  return found != nullptr ? found : answer;
}

// Records each object while the loader's lock keeps it in the list: its link
// map (from the loader's table of address ranges, which takes no lock), its
// load address, its name and soname, and the names of its needed libraries.
struct LoadOrderRecorder {
  static int record(dl_phdr_info* info, size_t, void* data) {
    auto& order = *static_cast<LoadOrder*>(data);
    const ElfW(Dyn)* dynamic = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
      const ElfW(Phdr)& p = info->dlpi_phdr[i];
      if (p.p_type == PT_DYNAMIC) dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + p.p_vaddr);
    }
    link_map* map = mapOf(info);
    if (map == nullptr) return 0;
    if (order.count_ == order.room_) {
      const int room = order.room_ == 0 ? 64 : 2 * order.room_;
      auto* grown = static_cast<LoadOrder::Entry*>(
          std::realloc(order.entries_, sizeof(LoadOrder::Entry) * static_cast<size_t>(room)));
      if (grown == nullptr) return order.fail();
      order.entries_ = grown;
      order.room_ = room;
    }
    LoadOrder::Entry e{map, info->dlpi_addr, 0, 0, order.neededCount_, 0};  // soname 0: the empty text
    e.name = order.keep(info->dlpi_name != nullptr ? info->dlpi_name : "");
    const char* strings = dynamic != nullptr ? stringTableOf(dynamic, info->dlpi_addr) : nullptr;
    for (const ElfW(Dyn)* d = dynamic; strings != nullptr && d->d_tag != DT_NULL; ++d) {
      if (d->d_tag == DT_SONAME) e.soname = order.keep(strings + d->d_un.d_val);
      if (d->d_tag != DT_NEEDED) continue;
      if (order.neededCount_ == order.neededRoom_) {
        const int room = order.neededRoom_ == 0 ? 256 : 2 * order.neededRoom_;
        auto* grown =
            static_cast<size_t*>(std::realloc(order.neededNames_, sizeof(size_t) * static_cast<size_t>(room)));
        if (grown == nullptr) return order.fail();
        order.neededNames_ = grown;
        order.neededRoom_ = room;
      }
      order.neededNames_[order.neededCount_++] = order.keep(strings + d->d_un.d_val);
      ++e.neededCount;
    }
    if (!order.complete_) return 1;
    order.entries_[order.count_++] = e;
    return 0;
  }
};

LoadOrder::LoadOrder() {
  keep("");
  readyObjectAt();
  dl_iterate_phdr(LoadOrderRecorder::record, this);
  needed_ = static_cast<int*>(std::malloc(sizeof(int) * (static_cast<size_t>(neededCount_) + 1)));
  if (needed_ == nullptr) {
    complete_ = false;
    count_ = 0;
    return;
  }
  for (int i = 0; i < neededCount_; ++i) needed_[i] = loadedAs(text(neededNames_[i]));
}

LoadOrder::~LoadOrder() {
  std::free(entries_);
  std::free(names_);
  std::free(neededNames_);
  std::free(needed_);
}

int LoadOrder::fail() {
  complete_ = false;
  return 1;
}

size_t LoadOrder::keep(const char* text) {
  const size_t length = std::strlen(text) + 1;
  if (namesUsed_ + length > namesRoom_) {
    size_t room = namesRoom_ == 0 ? 4096 : 2 * namesRoom_;
    while (room < namesUsed_ + length) room *= 2;
    auto* grown = static_cast<char*>(std::realloc(names_, room));
    if (grown == nullptr) {
      fail();
      return 0;
    }
    names_ = grown;
    namesRoom_ = room;
  }
  std::memcpy(names_ + namesUsed_, text, length);
  namesUsed_ += length;
  return namesUsed_ - length;
}

// As the loader names an object for a needed library: by its soname, the
// name it was loaded as, or (for a name without a slash) its file name.
int LoadOrder::loadedAs(const char* name) const {
  const bool path = std::strchr(name, '/') != nullptr;
  for (int i = 0; i < count_; ++i) {
    const Entry& e = entries_[i];
    const char* file = text(e.name);
    const char* slash = std::strrchr(file, '/');
    if (std::strcmp(text(e.soname), name) == 0 || std::strcmp(file, name) == 0 ||
        (!path && slash != nullptr && std::strcmp(slash + 1, name) == 0))
      return i;
  }
  return -1;
}

int LoadOrder::indexOf(const link_map* object) const {
  for (int i = 0; i < count_; ++i)
    if (entries_[i].map == object) return i;
  return -1;
}

link_map* LoadOrder::hold(int index, HeldObjects& held) const {
  if (index < 0 || index >= count_) return nullptr;
  const Entry& e = entries_[index];
  void* handle = handleByName(text(e.name));
  if (handle == nullptr) return nullptr;
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map != e.map || map->l_addr != e.base) {
    dlclose(handle);  // unloaded since, another object loaded under its name
    return nullptr;
  }
  return held.take(handle);
}

void LoadOrder::reach(bool* reached, int* queue, int& queued, int from) const {
  for (int q = from; q < queued; ++q) {
    const Entry& e = entries_[queue[q]];
    for (int n = e.neededFirst; n < e.neededFirst + e.neededCount; ++n) {
      const int i = needed_[n];
      if (i >= 0 && !reached[i]) {
        reached[i] = true;
        queue[queued++] = i;
      }
    }
  }
}

namespace {

// The number of objects loaded at start-up, which stay loaded and first in
// the order: counted once.
constinit std::atomic<int> keptStartupCount{0};

}  // namespace

int LoadOrder::startupCount() const {
  if (int kept = keptStartupCount.load(std::memory_order_relaxed)) return kept;
  auto* reached = static_cast<bool*>(std::calloc(static_cast<size_t>(count_) + 1, sizeof(bool)));
  auto* queue = static_cast<int*>(std::malloc(sizeof(int) * (static_cast<size_t>(count_) + 1)));
  int count = 0;
  if (reached != nullptr && queue != nullptr && count_ > 0) {
    // The program and what it needs, and what was preloaded (the objects
    // right after the program that it does not need, the vDSO among them)
    // with what that needs.
    int queued = 0;
    reached[0] = true;
    queue[queued++] = 0;
    reach(reached, queue, queued, 0);
    int i = 1;
    for (; i < count_ && !reached[i]; ++i) {
      const int from = queued;
      reached[i] = true;
      queue[queued++] = i;
      reach(reached, queue, queued, from);
    }
    while (i < count_ && reached[i]) ++i;
    count = i;
  }
  std::free(reached);
  std::free(queue);
  if (count > 0 && complete_) keptStartupCount.store(count, std::memory_order_relaxed);
  return count;
}

int LoadOrder::openerOf(int index) const {
  if (index < 0 || index >= count_) return index;
  // Each object in load order that no object before it needs was opened (or
  // is the program); the objects it needs that were not loaded yet follow
  // it. The first of them whose needed libraries reach the object loaded it.
  auto* reached = static_cast<bool*>(std::calloc(static_cast<size_t>(count_), sizeof(bool)));
  auto* queue = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(count_)));
  int opener = index;
  if (reached != nullptr && queue != nullptr) {
    for (int r = 0; r <= index; ++r) {
      if (reached[r]) continue;
      int queued = 0;
      reached[r] = true;
      queue[queued++] = r;
      reach(reached, queue, queued, 0);
      if (reached[index]) {
        opener = r;
        break;
      }
    }
  }
  std::free(reached);
  std::free(queue);
  return opener;
}

bool loadedAtStartupAt(const void* address) {
  const link_map* owner = ownerOf(address);
  if (owner == nullptr) return false;
  LoadOrder order;
  return order.loadedAtStartup(order.indexOf(owner));
}

bool LoadOrder::reaches(int from, int to) const {
  if (from < 0 || from >= count_ || to < 0 || to >= count_) return false;
  auto* reached = static_cast<bool*>(std::calloc(static_cast<size_t>(count_), sizeof(bool)));
  auto* queue = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(count_)));
  bool found = from == to;
  if (!found && reached != nullptr && queue != nullptr) {
    int queued = 0;
    reached[from] = true;
    queue[queued++] = from;
    reach(reached, queue, queued, 0);
    found = reached[to];
  }
  std::free(reached);
  std::free(queue);
  return found;
}

bool LoadOrder::globalBy(int index, int before, HeldObjects& held, bool (*inGlobal)(const link_map* object)) const {
  const int startup = startupCount();
  if (index < 0 || index >= before) return false;
  if (index < startup) return true;
  auto* reached = static_cast<bool*>(std::calloc(static_cast<size_t>(count_), sizeof(bool)));
  auto* queue = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(count_)));
  auto* opened = static_cast<bool*>(std::calloc(static_cast<size_t>(count_), sizeof(bool)));
  bool joined = false;
  if (reached != nullptr && queue != nullptr && opened != nullptr) {
    // The objects opened: those that no object before them needs.
    int queued = 0;
    for (int r = 0; r < before; ++r) {
      if (reached[r]) continue;
      opened[r] = true;
      const int from = queued;
      reached[r] = true;
      queue[queued++] = r;
      reach(reached, queue, queued, from);
    }
    // Each opened after start-up, what it reaches, and whether it is global.
    for (int r = startup; r < before && !joined; ++r) {
      if (!opened[r]) continue;
      std::memset(reached, 0, sizeof(bool) * static_cast<size_t>(count_));
      queued = 0;
      reached[r] = true;
      queue[queued++] = r;
      reach(reached, queue, queued, 0);
      if (!reached[index]) continue;
      link_map* object = hold(r, held);
      joined = object != nullptr && inGlobal(object);
    }
  }
  std::free(reached);
  std::free(queue);
  std::free(opened);
  return joined;
}

int LoadOrder::globalBefore(int opener) const {
  const int startup = startupCount();
  return opener < startup ? startup : opener;
}

}  // namespace tolm
