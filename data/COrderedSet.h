// An insertion-ordered list of distinct pointers that joins, leaves and
// answers membership in constant (amortised) time, for the engine's element
// lists and the screen's queues, which hold hundreds of thousands of objects
// in games that make them by the script loop.
//
// A removed entry leaves a hole in place, so positions stay put while a walk
// runs; the holes are squeezed out once they outnumber the entries (never
// during a walk). A walk (ForEach, FindFromBack) may remove any entry, the
// current one included, and append new ones, which the forward walk then
// reaches too.
//
// The positions live in a flat open-addressing table (no allocation per
// entry), so large sets stay compact in memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class T>
class COrderedSet {
 public:
  COrderedSet() = default;
  COrderedSet(const COrderedSet&) = delete;
  COrderedSet& operator=(const COrderedSet&) = delete;

  size_t Size() const { return m_Position.Size(); }
  bool Empty() const { return m_Position.Size() == 0; }
  bool Contains(const T* item) const { return item && m_Position.Find(item); }

  // At the end; false for null or an item already listed (which stays where it is).
  bool Append(T* item) {
    if (!item || !m_Position.Insert(item, m_Slots.size())) return false;
    m_Slots.push_back(item);
    return true;
  }

  // False when the item is not listed.
  bool Remove(const T* item) {
    size_t* position = item ? m_Position.Find(item) : nullptr;
    if (!position) return false;
    if (m_PositionsStale) UpdatePositions();
    m_Slots[*position] = nullptr;
    m_Position.Erase(item);
    ++m_Holes;
    // Holes at the end go at once, so the last entry is always at hand.
    while (!m_Slots.empty() && !m_Slots.back()) {
      m_Slots.pop_back();
      --m_Holes;
    }
    SqueezeIfSparse();
    return true;
  }

  // Moves a listed item to the end; false (and nothing changes) for one that
  // is not listed.
  bool MoveToBack(T* item) {
    if (!Contains(item)) return false;
    if (!m_Slots.empty() && m_Slots.back() == item) return true;
    Remove(item);
    Append(item);
    return true;
  }

  // The last entry, null when empty.
  T* Back() const { return m_Slots.empty() ? nullptr : m_Slots.back(); }

  // Calls f (item) for each entry, first to last.
  template <class F>
  void ForEach(F&& f) {
    WalkScope walk(*this);
    for (size_t i = 0; i < m_Slots.size(); ++i) {
      if (T* item = m_Slots[i]) f(item);
    }
  }

  // Calls f (item) from the last entry to the first until it answers a
  // non-null result, which it returns; null when none did.
  template <class R, class F>
  R* FindFromBack(F&& f) {
    WalkScope walk(*this);
    for (size_t i = m_Slots.size(); i-- > 0;) {
      if (i >= m_Slots.size()) continue;  // f removed entries at the end
      if (T* item = m_Slots[i]) {
        if (R* result = f(item)) return result;
      }
    }
    return nullptr;
  }

  // The entries in order.
  std::vector<T*> Items() const {
    std::vector<T*> items;
    items.reserve(Size());
    for (T* item : m_Slots)
      if (item) items.push_back(item);
    return items;
  }

  // Sorts the entries in place with a stable sort (equal entries keep their
  // order) on the keys key (item) gives, each asked once or twice: `less`
  // compares keys, `scratch` is the caller's to keep between sorts. Not
  // during a walk.
  template <class K, class KeyOf, class Less>
  void StableSortByKey(std::vector<std::pair<K, T*>>& scratch, KeyOf keyOf, Less less) {
    Squeeze();
    bool sorted = true;
    for (size_t i = 1; i < m_Slots.size() && sorted; ++i) sorted = !less(keyOf(m_Slots[i]), keyOf(m_Slots[i - 1]));
    if (sorted) return;
    scratch.clear();
    scratch.reserve(m_Slots.size());
    for (T* item : m_Slots) scratch.emplace_back(keyOf(item), item);
    std::stable_sort(scratch.begin(), scratch.end(),
                     [&less](const std::pair<K, T*>& a, const std::pair<K, T*>& b) { return less(a.first, b.first); });
    for (size_t i = 0; i < m_Slots.size(); ++i) m_Slots[i] = scratch[i].second;
    m_PositionsStale = true;
  }

  void Clear() {
    m_Slots.clear();
    m_Position.Clear();
    m_Holes = 0;
    m_PositionsStale = false;
  }

 private:
  class WalkScope {
   public:
    explicit WalkScope(COrderedSet& set) : m_Set(set) { ++m_Set.m_Walks; }
    ~WalkScope() {
      if (--m_Set.m_Walks == 0) m_Set.SqueezeIfSparse();
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

   private:
    COrderedSet& m_Set;
  };

  void SqueezeIfSparse() {
    if (m_Walks == 0 && m_Holes > kMinHolesToSqueeze && m_Holes > m_Position.Size()) Squeeze();
  }

  void Squeeze() {
    if (m_Holes == 0) return;
    m_Slots.erase(std::remove(m_Slots.begin(), m_Slots.end(), nullptr), m_Slots.end());
    m_Holes = 0;
    m_PositionsStale = true;
  }

  // After a squeeze or a sort: the positions are found again when the next
  // removal needs them, once for all the removals that follow.
  void UpdatePositions() {
    for (size_t i = 0; i < m_Slots.size(); ++i)
      if (m_Slots[i]) *m_Position.Find(m_Slots[i]) = i;
    m_PositionsStale = false;
  }

  // Item to position: open addressing with linear probing in a power-of-two
  // table at most half full (entries and the marks of erased ones).
  class PositionTable {
   public:
    size_t Size() const { return m_Count; }

    size_t* Find(const T* key) const {
      Entry* entry = Locate(key);
      return entry ? &entry->value : nullptr;
    }

    // False when the key is there already.
    bool Insert(const T* key, size_t value) {
      if (Find(key)) return false;
      if ((m_Count + m_Erased + 1) * 2 > m_Entries.size()) Rebuild();
      size_t i = Home(key);
      while (m_Entries[i].key && m_Entries[i].key != Erased()) i = (i + 1) & Mask();
      if (m_Entries[i].key == Erased()) --m_Erased;
      m_Entries[i] = Entry{key, value};
      ++m_Count;
      return true;
    }

    void Erase(const T* key) {
      Entry* entry = Locate(key);
      if (!entry) return;
      entry->key = Erased();
      --m_Count;
      ++m_Erased;
    }

    void Clear() {
      m_Entries.clear();
      m_Count = m_Erased = 0;
    }

   private:
    struct Entry {
      const T* key;  // null: never used; Erased(): free again
      size_t value;
    };

    // No object lies at address 1.
    static const T* Erased() { return reinterpret_cast<const T*>(uintptr_t(1)); }

    Entry* Locate(const T* key) const {
      if (m_Entries.empty()) return nullptr;
      for (size_t i = Home(key);; i = (i + 1) & Mask()) {
        Entry& entry = m_Entries[i];
        if (entry.key == key) return &entry;
        if (!entry.key) return nullptr;
      }
    }
    size_t Mask() const { return m_Entries.size() - 1; }
    size_t Home(const T* key) const {
      return static_cast<size_t>((uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> 32) &
             Mask();
    }

    // A table for twice the entries, without the erased marks.
    void Rebuild() {
      size_t capacity = 16;
      while (capacity < (m_Count + 1) * 4) capacity *= 2;
      std::vector<Entry> old(capacity, Entry{nullptr, 0});
      old.swap(m_Entries);
      m_Count = m_Erased = 0;
      for (const Entry& entry : old)
        if (entry.key && entry.key != Erased()) Insert(entry.key, entry.value);
    }

    mutable std::vector<Entry> m_Entries;
    size_t m_Count = 0;
    size_t m_Erased = 0;
  };

  static constexpr size_t kMinHolesToSqueeze = 32;

  std::vector<T*> m_Slots;  // the entries in order, null for a hole
  PositionTable m_Position;
  size_t m_Holes = 0;
  bool m_PositionsStale = false;
  int m_Walks = 0;
};
