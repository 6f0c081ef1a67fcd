// The Windows command line: main rebuilds one from argv; GetCommandLineA
// returns it and WinMain receives the part after the program name.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "win32/pze_internal.h"

namespace {

bool g_commandLineSet = false;

std::string& commandLine() {
  static std::string text;
  return text;
}

bool NeedsQuotes(const std::string& argument) {
  if (argument.empty()) return true;
  for (char c : argument)
    if (c == ' ' || c == '\t' || c == '"') return true;
  return false;
}

// Quoting as the Microsoft C runtime splits it back: backslashes are literal
// except before a quote, where each doubles and the quote is escaped.
void AppendQuoted(std::string& out, const std::string& argument) {
  out += '"';
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
}

// When main did not set one (a test program), the process's own argv.
std::string FromProcess() {
  std::FILE* f = std::fopen("/proc/self/cmdline", "rb");
  if (!f) return std::string();
  std::vector<std::string> args(1);
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(c);
  }
  std::fclose(f);
  if (args.back().empty()) args.pop_back();
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  return PzeWin32_BuildCommandLine(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

std::string PzeWin32_BuildCommandLine(int argc, const char* const* argv) {
  std::string out;
  for (int i = 0; i < argc; ++i) {
    std::string argument = argv[i] ? argv[i] : "";
    if (i > 0) out += ' ';
    // The program name is never escaped on Windows: it is only quoted.
    if (i == 0 && argument.find('"') == std::string::npos) {
      if (argument.find_first_of(" \t") != std::string::npos || argument.empty())
        out += '"' + argument + '"';
      else
        out += argument;
    } else if (NeedsQuotes(argument)) {
      AppendQuoted(out, argument);
    } else {
      out += argument;
    }
  }
  return out;
}

const char* PzeWin32_SkipProgramName(const char* text) {
  if (!text) return "";
  const char* p = text;
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (static_cast<unsigned char>(*p) > ' ') ++p;
  }
  while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
  return p;
}

void PzeWin32_SetCommandLine(const std::string& text) {
  commandLine() = text;
  g_commandLineSet = true;
}

LPSTR GetCommandLineA() {
  if (!g_commandLineSet) PzeWin32_SetCommandLine(FromProcess());
  return commandLine().data();
}
