// pzpack archive: packs every file under a directory into a packed archive.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pzpack/ArchiveWriter.h"
#include "pzpack/Commands.h"

namespace pzpack {

namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: pzpack archive [--zip] [--store] [--level N] [--encrypt] OUTPUT INPUT_DIR\n"
    "  Packs every file under INPUT_DIR, named by its path relative to it.\n"
    "  --zip      local headers carry the ZIP signature instead of \"TXMB\"\n"
    "  --store    no compression (default: Deflate)\n"
    "  --level N  Deflate level 1..9 (default 9)\n"
    "  --encrypt  PKWARE encryption under the password in PZE_ARCHIVE_PASSWORD\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "pzpack archive: %s\n", message.c_str());
  return 1;
}

}  // namespace

int RunArchiveCommand(const std::vector<std::string>& args) {
  bool zipSignature = false, store = false, encrypt = false;
  int level = 9;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--zip") {
      zipSignature = true;
    } else if (a == "--store") {
      store = true;
    } else if (a == "--encrypt") {
      encrypt = true;
    } else if (a == "--level" && i + 1 < args.size()) {
      level = std::atoi(args[++i].c_str());
      if (level < 1 || level > 9) return Fail("--level takes 1 to 9");
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::fputs(kUsage, stderr);
      return Fail("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const fs::path output = positional[0], input = positional[1];
  if (!fs::is_directory(input)) return Fail("not a directory: " + input.string());

  ArchiveWriter writer(zipSignature ? kZipLocalSignature : kTxmbSignature);
  if (encrypt) {
    const char* password = std::getenv("PZE_ARCHIVE_PASSWORD");
    if (password == nullptr || password[0] == '\0') {
      return Fail("--encrypt needs the archive password in the environment variable PZE_ARCHIVE_PASSWORD");
    }
    writer.SetPassword(password);
  }

  try {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(input)) {
      if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    ArchiveMemberOptions options;
    options.method = store ? 0 : 8;
    options.level = level;
    options.encrypt = encrypt;
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      if (!in) return Fail("cannot read " + file.string());
      const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      writer.Add(fs::relative(file, input).generic_string(), data, options);
    }
    const std::vector<uint8_t> archive = writer.Finish();
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    if (!out.flush()) return Fail("cannot write " + output.string());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 0;
}

}  // namespace pzpack
