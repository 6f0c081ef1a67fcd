// pzpack archive: packs every file under a directory into a packed archive.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pzpack/ArchiveWriter.h"
#include "pzpack/CommandSupport.h"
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

// Prefixes the message with "pzpack archive" and yields exit code 1.
int Fail(const std::string& message) { return CommandFail("archive", message); }

}  // namespace

int RunArchiveCommand(const std::vector<std::string>& args) {
  bool zipSignature = false, store = false, encrypt = false;
  int level = 9;
  std::vector<std::string> positional;
  try {
    // The handler returns false only for an unrecognised option starting with '-'. Any other word
    // becomes positional. --level consumes the next argument through value(), and a missing or
    // out-of-range level throws and is reported at the catch below.
    const std::optional<int> done = ReadArguments("archive", kUsage, args, [&](const std::string& a, auto value) {
      if (a == "--zip") {
        zipSignature = true;
      } else if (a == "--store") {
        store = true;
      } else if (a == "--encrypt") {
        encrypt = true;
      } else if (a == "--level") {
        level = static_cast<int>(ParseInteger(a, value(), 1, 9));
      } else if (!a.empty() && a[0] == '-') {
        return false;
      } else {
        positional.push_back(a);
      }
      return true;
    });
    // done holds 0 after --help and 1 after an unknown option. Otherwise parsing goes on.
    if (done) return *done;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // Exactly OUTPUT and INPUT_DIR are required. Any other count prints the usage and exits 2, not
  // 1.
  if (positional.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const fs::path output = positional[0], input = positional[1];
  if (!fs::is_directory(input)) return Fail("not a directory: " + input.string());

  ArchiveWriter writer(zipSignature ? kZipLocalSignature : kTxmbSignature);
  if (encrypt) {
    // The password comes only from the environment, and an empty value counts as missing.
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
    // Sorting fixes the member order, which directory iteration does not guarantee, so the same
    // tree always packs identically.
    std::sort(files.begin(), files.end());
    ArchiveMemberOptions options;
    // Method 0 stores the data and method 8 deflates it at the chosen level.
    options.method = store ? 0 : 8;
    options.level = level;
    options.encrypt = encrypt;
    for (const fs::path& file : files)
      writer.Add(fs::relative(file, input).generic_string(), ReadWholeFile(file.string()), options);
    // The archive is built in memory and written only after every file has been read, so a read
    // error leaves OUTPUT untouched.
    WriteWholeFile(output.string(), writer.Finish());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 0;
}

}  // namespace pzpack
