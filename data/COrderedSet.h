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
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

template <class T>
class COrderedSet {
 public:
  COrderedSet() = default;
  COrderedSet(const COrderedSet&) = delete;
  COrderedSet& operator=(const COrderedSet&) = delete;

  size_t Size() const { return m_Position.size(); }
  bool Empty() const { return m_Position.empty(); }
  bool Contains(const T* item) const { return item && m_Position.count(item) != 0; }

  // At the end; false for null or an item already listed (which stays where it is).
  bool Append(T* item) {
    if (!item || !m_Position.emplace(item, m_Slots.size()).second) return false;
    m_Slots.push_back(item);
    return true;
  }

  // False when the item is not listed.
  bool Remove(const T* item) {
    auto it = m_Position.find(item);
    if (it == m_Position.end()) return false;
    if (m_PositionsStale) UpdatePositions();
    m_Slots[it->second] = nullptr;
    m_Position.erase(it);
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
  // order). Not during a walk.
  template <class Less>
  void StableSort(Less less) {
    Squeeze();
    if (std::is_sorted(m_Slots.begin(), m_Slots.end(), less)) return;
    std::stable_sort(m_Slots.begin(), m_Slots.end(), less);
    m_PositionsStale = true;
  }

  void Clear() {
    m_Slots.clear();
    m_Position.clear();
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
    if (m_Walks == 0 && m_Holes > kMinHolesToSqueeze && m_Holes > m_Position.size()) Squeeze();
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
      if (m_Slots[i]) m_Position.find(m_Slots[i])->second = i;
    m_PositionsStale = false;
  }

  static constexpr size_t kMinHolesToSqueeze = 32;

  std::vector<T*> m_Slots;  // the entries in order, null for a hole
  std::unordered_map<const T*, size_t> m_Position;
  size_t m_Holes = 0;
  bool m_PositionsStale = false;
  int m_Walks = 0;
};
