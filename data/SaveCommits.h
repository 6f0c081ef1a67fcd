// The saves committed in this process, by the file each replaced, for as long
// as a save that opened before them is still open: what tells an open save
// that its file was saved again after it opened.
#pragma once

#include <cstdint>
#include <string>

// A file that a save replaces: its folder, told apart from every other one by
// the device and inode of the folder held open (so any spelling of its path
// gives the same), and the name in it.
struct SSaveTarget {
  uint64_t folderDevice = 0;
  uint64_t folderInode = 0;
  std::string name;
};

// A save opened: the stamp it keeps until it ends.
uint64_t SaveCommits_Opened();
// The save of the stamp ended (committed, discarded or dropped).
void SaveCommits_Ended(uint64_t stamp);
// A save of the target took its place.
void SaveCommits_Committed(const SSaveTarget& target);
// True when a save of the target took its place after the save of the stamp
// opened.
bool SaveCommits_CommittedSince(const SSaveTarget& target, uint64_t stamp);
