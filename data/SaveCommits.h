// The order in which the saves of this process were opened, and, for as
// long as a save is open, the newest-opened save of each file that took the
// file's place: what tells an open save that a save begun after it has
// already replaced the file, so its own bytes would be older.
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

// A save opened: its stamp, greater than that of every save opened before.
uint64_t SaveCommits_Opened();
// The save of the stamp ended (committed, discarded or dropped).
void SaveCommits_Ended(uint64_t stamp);
// The save of the stamp took the target's place.
void SaveCommits_Committed(const SSaveTarget& target, uint64_t stamp);
// True when a save of the target opened after the save of the stamp has
// already taken the target's place.
bool SaveCommits_LaterSaveCommitted(const SSaveTarget& target, uint64_t stamp);
