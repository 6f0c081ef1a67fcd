// Helpers of the start-up tests: a scratch directory that is the current
// directory while it lives, files in it, and game archives made with
// pzpack's writer.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/CDataBin.h"
#include "pzpack/ArchiveWriter.h"
#include "support/DiskAudio.h"
#include "support/ScratchDir.h"

namespace startuptest {

using pzetest::ScopedEnv;

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string ReadAll(CDataBin* stream) {
  if (!stream) return "(none)";
  std::unique_ptr<CDataBin> owned(stream);
  std::string text(stream->GetSize(), '\0');
  text.resize(stream->Read(text.data(), static_cast<uint32_t>(text.size())));
  return text;
}

struct Member {
  std::string name;
  std::string data;
  bool encrypt = false;
};

// A game archive ("TXMB" local headers) with the members in order.
inline void WriteArchive(const std::filesystem::path& path, const std::vector<Member>& members,
                         const std::string& password = "",
                         uint32_t signature = pzpack::kTxmbSignature) {
  pzpack::ArchiveWriter writer(signature);
  writer.SetPassword(password);
  for (const Member& m : members) {
    pzpack::ArchiveMemberOptions options;
    options.encrypt = m.encrypt;
    writer.Add(m.name, std::vector<uint8_t>(m.data.begin(), m.data.end()), options);
  }
  std::vector<uint8_t> bytes = writer.Finish();
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace startuptest
