// The "Select source" dialog of start-up.
#include <windows.h>

#include "core/CPropWindow.h"
#include "core/DataSourceChoice.h"

#include <iterator>

namespace {

constexpr const char* kTitle = "Select source";
constexpr const char* kArchiveLabel = "Packed archive";
constexpr const char* kDirectoryLabel = "Directory";

// A drop-down row listing the candidates' titles, the first one selected.
int AddRow(CPropWindow& dialog, const char* label, const SourceCandidates& candidates) {
  int row = dialog.AddCombo(label, false);
  bool first = true;
  for (const auto& [name, title] : candidates) {
    dialog.AddComboItem(title.c_str(), first);
    first = false;
  }
  return row;
}

// The name at a row's selected position; `name` is kept without a row or a
// selection.
void TakeSelection(CPropWindow& dialog, int row, const SourceCandidates& candidates, std::string& name) {
  if (row == 0) return;
  int selected = dialog.GetComboSelection(row);
  if (selected < 0 || selected >= static_cast<int>(candidates.size())) return;
  auto it = candidates.begin();
  std::advance(it, selected);
  name = it->first;
}

}  // namespace

bool NeedsSourceDialog(const SDataSourceCandidates& candidates) {
  return candidates.archives.size() > 1 || candidates.directories.size() > 1;
}

bool ChooseDataSource(const SDataSourceCandidates& candidates, SDataSourceChoice& choice) {
  if (!NeedsSourceDialog(candidates)) return true;
  auto* dialog = new CPropWindow(nullptr, kTitle);
  HWND hwnd = dialog->GetHandle();
  if (!hwnd) {
    delete dialog;
    throw "Couldn't create window";
  }
  int archiveRow = candidates.archives.size() > 1 ? AddRow(*dialog, kArchiveLabel, candidates.archives) : 0;
  int directoryRow = candidates.directories.size() > 1 ? AddRow(*dialog, kDirectoryLabel, candidates.directories) : 0;
  // Cancel and a close request dispose of the dialog inside DoModal.
  if (!dialog->DoModal()) return false;
  TakeSelection(*dialog, archiveRow, candidates.archives, choice.archiveName);
  TakeSelection(*dialog, directoryRow, candidates.directories, choice.directoryName);
  DestroyWindow(hwnd);
  return true;
}
