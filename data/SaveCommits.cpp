#include "data/SaveCommits.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

namespace {

using TargetKey = std::tuple<uint64_t, uint64_t, std::string>;

TargetKey KeyOf(const SSaveTarget& target) { return {target.folderDevice, target.folderInode, target.name}; }

// Saves opened so far: a save's stamp is its number in that count.
uint64_t g_opened = 0;
std::multiset<uint64_t> g_openStamps;
// For each target, the greatest stamp among the saves that replaced it.
std::map<TargetKey, uint64_t> g_newestCommitted;
// Commits no open save can ask about (each open save was opened after them)
// are forgotten whenever the record has doubled: its size follows the files
// saved while one save stays open.
constexpr size_t kFirstPrune = 64;
size_t g_pruneAt = kFirstPrune;

void Prune() {
  const uint64_t oldest = *g_openStamps.begin();
  for (auto it = g_newestCommitted.begin(); it != g_newestCommitted.end();) {
    it = it->second <= oldest ? g_newestCommitted.erase(it) : std::next(it);
  }
  g_pruneAt = std::max(kFirstPrune, 2 * g_newestCommitted.size());
}

}  // namespace

uint64_t SaveCommits_Opened() {
  g_openStamps.insert(++g_opened);
  return g_opened;
}

void SaveCommits_Ended(uint64_t stamp) {
  const auto it = g_openStamps.find(stamp);
  if (it != g_openStamps.end()) g_openStamps.erase(it);
  if (g_openStamps.empty()) g_newestCommitted.clear();
}

void SaveCommits_Committed(const SSaveTarget& target, uint64_t stamp) {
  if (g_openStamps.empty()) return;  // no open save is left to ask about it
  uint64_t& newest = g_newestCommitted[KeyOf(target)];
  newest = std::max(newest, stamp);
  if (g_newestCommitted.size() >= g_pruneAt) Prune();
}

bool SaveCommits_LaterSaveCommitted(const SSaveTarget& target, uint64_t stamp) {
  const auto it = g_newestCommitted.find(KeyOf(target));
  return it != g_newestCommitted.end() && it->second > stamp;
}
