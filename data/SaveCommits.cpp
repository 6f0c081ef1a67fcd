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

// Commits so far: a save's stamp is the count when it opened, so a commit
// numbered above the stamp came after.
uint64_t g_commits = 0;
std::multiset<uint64_t> g_openStamps;
// The number of each target's last commit.
std::map<TargetKey, uint64_t> g_lastCommit;
// Commits no open save can ask about are forgotten whenever the record has
// doubled: its size follows the files saved while one save stays open.
constexpr size_t kFirstPrune = 64;
size_t g_pruneAt = kFirstPrune;

void Prune() {
  const uint64_t oldest = *g_openStamps.begin();
  for (auto it = g_lastCommit.begin(); it != g_lastCommit.end();) {
    it = it->second <= oldest ? g_lastCommit.erase(it) : std::next(it);
  }
  g_pruneAt = std::max(kFirstPrune, 2 * g_lastCommit.size());
}

}  // namespace

uint64_t SaveCommits_Opened() {
  g_openStamps.insert(g_commits);
  return g_commits;
}

void SaveCommits_Ended(uint64_t stamp) {
  const auto it = g_openStamps.find(stamp);
  if (it != g_openStamps.end()) g_openStamps.erase(it);
  if (g_openStamps.empty()) g_lastCommit.clear();
}

void SaveCommits_Committed(const SSaveTarget& target) {
  ++g_commits;
  if (g_openStamps.empty()) return;  // every later save opens after it
  g_lastCommit[KeyOf(target)] = g_commits;
  if (g_lastCommit.size() >= g_pruneAt) Prune();
}

bool SaveCommits_CommittedSince(const SSaveTarget& target, uint64_t stamp) {
  const auto it = g_lastCommit.find(KeyOf(target));
  return it != g_lastCommit.end() && it->second > stamp;
}
