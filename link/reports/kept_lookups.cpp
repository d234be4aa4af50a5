// Lookups made once, kept while what they found stays loaded.
#include "link/reports/kept_lookups.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "link/reports/cpu_side.h"
#include "link/reports/loaded_objects.h"

namespace tolm {

namespace {

// Where an object's reference to a name was found to lead: the loader binds
// a name once. While no object is loaded or unloaded every object seen is
// the same; once one is, the entry holds while the object and the
// definition's object are still the same loads (see sameLoads: what another
// thread opens and closes elsewhere changes nothing), and then counts from
// the loads and unloads so far. For the error reporter (reporter), where
// the library's reference leads; for a routine, the definition that the
// object's lookup reaches without this library. A fixed number of entries, each written under a
// sequence count that a reader checks (odd while being written); an entry
// of an earlier count of unloads may be taken for another. With each,
// whether the loader keeps the definition's object loaded while the object
// is (kept).
struct Seen {
  std::atomic<const link_map*> map;
  std::atomic<uintptr_t> base;
  std::atomic<const char*> name;
  std::atomic<uint64_t> nameHash;
};
struct KeptLookup {
  std::atomic<unsigned> sequence;
  std::atomic<unsigned long long> unloads;  // plus one; 0: empty
  std::atomic<unsigned long long> adds;     // the loads so far, when found or last seen the same
  std::atomic<const link_map*> object;
  std::atomic<bool> reporter;
  std::atomic<uint64_t> name[4];
  std::atomic<void*> definition;
  std::atomic<bool> kept;
  Seen seen[2];  // the object, the definition's object
};
// A lookup's entry is one of a few slots from where its key hashes to; a
// lookup kept where all of them hold current ones takes the first.
constexpr int keptRoom = 1024;
constexpr int probes = 8;
constinit KeptLookup keptLookups[keptRoom]{};

using PackedName = uint64_t[4];

bool pack(const char* name, PackedName& packed) {
  const size_t length = std::strlen(name);
  if (length >= sizeof(PackedName)) return false;
  char text[sizeof(PackedName)] = {};
  std::memcpy(text, name, length);
  std::memcpy(packed, text, sizeof text);
  return true;
}

unsigned firstSlot(const link_map* object, const PackedName& name, bool reporter) {
  uint64_t h = reinterpret_cast<uintptr_t>(object) ^ (reporter ? 1 : 0);
  for (uint64_t word : name) h = (h ^ word) * 0x9e3779b97f4a7c15u;
  return static_cast<unsigned>(h >> 40) % keptRoom;
}

KeptLookup& slot(unsigned first, int probe) { return keptLookups[(first + static_cast<unsigned>(probe)) % keptRoom]; }

// Whether a slot holds the key, read while its count stays the same.
bool holds(const KeptLookup& k, unsigned sequence, const link_map* object, const PackedName& name, bool reporter) {
  bool same =
      k.object.load(std::memory_order_acquire) == object && k.reporter.load(std::memory_order_acquire) == reporter;
  for (int i = 0; i < 4; ++i) same = same && k.name[i].load(std::memory_order_acquire) == name[i];
  return same && k.sequence.load(std::memory_order_relaxed) == sequence;
}

void store(Seen& to, const SeenObject& from) {
  to.map.store(from.map, std::memory_order_release);
  to.base.store(from.base, std::memory_order_release);
  to.name.store(from.name, std::memory_order_release);
  to.nameHash.store(from.nameHash, std::memory_order_release);
}

SeenObject load(const Seen& from) {
  return {from.map.load(std::memory_order_acquire), from.base.load(std::memory_order_acquire),
          from.name.load(std::memory_order_acquire), from.nameHash.load(std::memory_order_acquire)};
}

// Which of an entry's two objects (the object, the definition's object)
// must be the same loads for it to hold, once objects were unloaded. Where
// a library's reference leads: the library; and the reporter's object
// unless the loader keeps it loaded with the library (then it was not
// unloaded while the library was not). Where a routine leads: the
// definition's object; of the module whose lookup it was, only that it is
// still loaded as seen (its file at its address: a module closed and opened
// again in its place reaches the same definitions, unless something that
// defines them joined the global scope in between).
const bool* sameLoads(bool reporter, bool kept) {
  static constexpr bool library[2] = {true, true}, keptWith[2] = {true, false}, routine[2] = {false, true};
  return !reporter ? routine : kept ? keptWith : library;
}

}  // namespace

void* keptLookup(const link_map* object, const char* name, bool reporter, bool& kept) {
  PackedName packed;
  if (!pack(name, packed)) return nullptr;
  const LoadCounts now = loadCountsSoFar();
  const unsigned first = firstSlot(object, packed, reporter);
  for (int probe = 0; probe < probes; ++probe) {
    KeptLookup& k = slot(first, probe);
    const unsigned before = k.sequence.load(std::memory_order_acquire);
    // Each field read with acquire: the count is read again after them.
    const unsigned long long unloads = k.unloads.load(std::memory_order_acquire);
    if ((before & 1) != 0 || unloads == 0) continue;
    void* definition = k.definition.load(std::memory_order_acquire);
    const bool keptWith = k.kept.load(std::memory_order_acquire);
    const unsigned long long adds = k.adds.load(std::memory_order_acquire);
    const SeenObject seen[2] = {load(k.seen[0]), load(k.seen[1])};
    if (!holds(k, before, object, packed, reporter)) continue;
    if (unloads != now.subs + 1 || adds != now.adds) {
      // Objects were loaded or unloaded since: kept where these two are
      // still the loads they were.
      LoadCounts current{};
      if (!stillLoadedSince(seen, sameLoads(reporter, keptWith), 2, adds, loadAnchors(), current)) return nullptr;
      unsigned expected = before;
      if (k.sequence.compare_exchange_strong(expected, before + 1, std::memory_order_acquire)) {
        k.unloads.store(current.subs + 1, std::memory_order_release);
        k.adds.store(current.adds, std::memory_order_release);
        k.sequence.store(before + 2, std::memory_order_release);
      }
    }
    kept = keptWith;
    return definition;
  }
  return nullptr;
}

void keepLookup(const link_map* object, const char* name, bool reporter, void* definition, bool kept) {
  PackedName packed;
  if (object == nullptr || !pack(name, packed)) return;
  const link_map* definitionObject = ownerOf(definition);
  if (definitionObject == nullptr) return;
  // The counts now: the lookup holds the two objects (the object's code, on
  // the stack, or a hold), which are the loads it found; one loaded again
  // later counts from here, and lands behind the anchors known by then.
  loadAnchors();
  const LoadCounts now = loadCountsSoFar();
  const unsigned first = firstSlot(object, packed, reporter);
  int taken = -1;
  for (int probe = 0; probe < probes && taken < 0; ++probe) {
    KeptLookup& k = slot(first, probe);
    const unsigned sequence = k.sequence.load(std::memory_order_acquire);
    if ((sequence & 1) != 0) continue;
    if (k.unloads.load(std::memory_order_acquire) != now.subs + 1 || holds(k, sequence, object, packed, reporter))
      taken = probe;  // an entry of an earlier count, or this key's (found gone)
  }
  KeptLookup& k = slot(first, taken < 0 ? 0 : taken);
  unsigned sequence = k.sequence.load(std::memory_order_relaxed);
  if ((sequence & 1) != 0 || !k.sequence.compare_exchange_strong(sequence, sequence + 1, std::memory_order_acquire))
    return;
  // Each field written with release: after the odd count.
  k.unloads.store(now.subs + 1, std::memory_order_release);
  k.adds.store(now.adds, std::memory_order_release);
  k.object.store(object, std::memory_order_release);
  k.reporter.store(reporter, std::memory_order_release);
  for (int i = 0; i < 4; ++i) k.name[i].store(packed[i], std::memory_order_release);
  k.definition.store(definition, std::memory_order_release);
  k.kept.store(kept, std::memory_order_release);
  store(k.seen[0], seenObject(object));
  store(k.seen[1], seenObject(definitionObject));
  k.sequence.store(sequence + 2, std::memory_order_release);
}

}  // namespace tolm
