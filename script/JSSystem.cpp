/*
 * Registers the system constants (drive types and key codes) and the functions for files,
 * directories, drives, keys, game controllers and text files of the game's data. Register also
 * registers the FileReader and FileWriter classes and succeeds only if both do. JSSystem_Shutdown
 * hands on to the writer shutdown.
 */
#include "script/JSSystem.h"

#include <mmsystem.h>
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "core/CJoystick.h"
#include "data/CDataBin.h"
#include "data/ReadStream.h"
#include "script/JSFile.h"
#include "script/JSSystemKeys.h"
#include "script/ScriptHost.h"

namespace {

CGame* Game() { return ScriptHost_GetGame(); }

struct Constant {
  const char* name;
  int32_t value;
};

// The values that "GetDriveType" answers.
constexpr Constant kDriveTypes[] = {
    {"DRIVETYPE_UNKNOWN", 0}, {"DRIVETYPE_FLOPPY", 1}, {"DRIVETYPE_REMOVABLE", 2}, {"DRIVETYPE_FIXED", 3},
    {"DRIVETYPE_REMOTE", 4},  {"DRIVETYPE_CDROM", 5},  {"DRIVETYPE_RAMDISK", 6},
};

// After "ALTA".."ALTZ" and "CTRLA".."CTRLZ" (with "BACKSPACE", "TAB" and
// "ENTER" among the latter).
constexpr Constant kKeyCodes[] = {
    {"ESCAPE", 27},        {"SPACEBAR", 32},      {"PLUS", 43},          {"MINUS", 45},
    {"EQUALS", 61},        {"CTRL", 0x1D00},      {"LSHIFT", 0x2A00},    {"RSHIFT", 0x3600},
    {"F1", 0x3B00},        {"F2", 0x3C00},        {"F3", 0x3D00},        {"F4", 0x3E00},
    {"F5", 0x3F00},        {"F6", 0x4000},        {"F7", 0x4100},        {"F8", 0x4200},
    {"F9", 0x4300},        {"F10", 0x4400},       {"F11", 0x5700},       {"F12", 0x5800},
    {"HOME", 0x4700},      {"UP", 0x4800},        {"PAGE_UP", 0x4900},   {"LEFT", 0x4B00},
    {"NUMPAD5", 0x4C00},   {"RIGHT", 0x4D00},     {"END", 0x4F00},       {"DOWN", 0x5000},
    {"PAGE_DOWN", 0x5100}, {"INSERT", 0x5200},    {"DELETE", 0x5300},
};

// "ALTA".."ALTZ" are 0x100 plus the letter's code, so ALTA is 0x141. "CTRLA".."CTRLZ" are 1..26,
// so CTRLH equals BACKSPACE (8), CTRLI equals TAB (9) and CTRLM equals ENTER (13).
void DefineKeyCodes() {
  // Room for the longest name, "CTRLZ", and its terminator.
  char name[8];
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::snprintf(name, sizeof name, "ALT%c", letter);
    ScriptHost_SetConstNumber(name, 0x100 + letter);
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::snprintf(name, sizeof name, "CTRL%c", letter);
    ScriptHost_SetConstNumber(name, letter - 'A' + 1);
    if (letter == 'H') ScriptHost_SetConstNumber("BACKSPACE", 8);
    if (letter == 'I') ScriptHost_SetConstNumber("TAB", 9);
    if (letter == 'M') ScriptHost_SetConstNumber("ENTER", 13);
  }
  for (const Constant& key : kKeyCodes) ScriptHost_SetConstNumber(key.name, key.value);
}

// The virtual key a key code stands for, 0 for a code no key is tested for.
int VirtualKeyOf(int code) {
  // Letter keys' virtual codes are the upper-case letters, so 'a' (97) maps to 'A' (65).
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
  // Codes without a case here, such as TAB (9), PLUS (43), F1 or NUMPAD5, give 0, so "KeyDown"
  // answers false for them.
  switch (code) {
    case 8: return VK_BACK;
    case 13: return VK_RETURN;
    case 27: return VK_ESCAPE;
    case 32: return VK_SPACE;
    case 0x1D00: return VK_CONTROL;
    case 0x2A00: return VK_LSHIFT;
    case 0x3600: return VK_RSHIFT;
    case 0x4700: return VK_HOME;
    case 0x4800: return VK_UP;
    case 0x4900: return VK_PRIOR;
    case 0x4B00: return VK_LEFT;
    case 0x4D00: return VK_RIGHT;
    case 0x4F00: return VK_END;
    case 0x5000: return VK_DOWN;
    case 0x5100: return VK_NEXT;
    case 0x5200: return VK_INSERT;
    case 0x5300: return VK_DELETE;
    default: return 0;
  }
}

duk_ret_t JS_CreateDirectory(duk_context* ctx) {
  // False when the directory cannot be made, for instance when it already exists.
  duk_push_boolean(ctx, CreateDirectoryA(ScriptHost_RequireBytes(ctx, 0).c_str(), nullptr));
  return 1;
}

duk_ret_t JS_DeleteFile(duk_context* ctx) {
  duk_push_boolean(ctx, DeleteFileA(ScriptHost_ToBytes(ctx, 0).c_str()));
  return 1;
}

duk_ret_t JS_GetCurrentDirectory(duk_context* ctx) {
  // The first call returns the size needed including the terminator, and the second returns the
  // length without it. For "C:\Game" these are 8 and 7, so the resize drops the terminator; a
  // failure leaves the string empty.
  std::string path(GetCurrentDirectoryA(0, nullptr), '\0');
  path.resize(path.empty() ? 0 : GetCurrentDirectoryA(static_cast<DWORD>(path.size()), path.data()));
  ScriptHost_PushBytes(ctx, path);
  return 1;
}

// The names of the entries the pattern matches ("*" without one) whose
// directory attribute is as wanted.
duk_ret_t ListEntries(duk_context* ctx, bool directories) {
  const std::string pattern = duk_get_top(ctx) >= 1 ? ScriptHost_RequireBytes(ctx, 0) : "*";
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  // A pattern that matches nothing, or a bad one, gives an empty array.
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // Entries are kept as reported, so a directory listing can include "." and "..".
      if (((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == directories) {
        names.push_back(data.cFileName);
      }
    } while (FindNextFileA(search, &data));
    FindClose(search);
  }
  // Script values are made only after the search handle is closed.
  duk_push_array(ctx);
  for (size_t i = 0; i < names.size(); ++i) {
    ScriptHost_PushBytes(ctx, names[i]);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
  }
  return 1;
}

duk_ret_t JS_GetDirectories(duk_context* ctx) { return ListEntries(ctx, true); }

duk_ret_t JS_GetFiles(duk_context* ctx) { return ListEntries(ctx, false); }

duk_ret_t JS_GetDriveType(duk_context* ctx) {
  // Only the first character counts, so "c:\" and "cdrom" both test drive C; an empty string is a
  // TypeError.
  const auto letter = static_cast<unsigned char>(duk_require_string(ctx, 0)[0]);
  if (!std::isalpha(letter)) return -6;
  const char root[] = {static_cast<char>(std::toupper(letter)), ':', '\\', '\0'};
  int type = 0;
  switch (GetDriveTypeA(root)) {
    // Removable drives A and B count as floppies (1), other removable drives as 2.
    case DRIVE_REMOVABLE: type = (root[0] == 'A' || root[0] == 'B') ? 1 : 2; break;
    case DRIVE_FIXED: type = 3; break;
    case DRIVE_REMOTE: type = 4; break;
    case DRIVE_CDROM: type = 5; break;
    case DRIVE_RAMDISK: type = 6; break;
    // Unknown drives and paths with no root stay 0.
    default: break;
  }
  duk_push_int(ctx, type);
  return 1;
}

duk_ret_t JS_GetDrives(duk_context* ctx) {
  const DWORD drives = GetLogicalDrives();
  duk_push_array(ctx);
  duk_uarridx_t index = 0;
  // Bit 0 is drive A, so a mask of 0b1100 gives ["C", "D"].
  for (int bit = 0; bit < 26; ++bit) {
    if (!(drives & (1u << bit))) continue;
    const char letter[] = {static_cast<char>('A' + bit), '\0'};
    duk_push_string(ctx, letter);
    duk_put_prop_index(ctx, -2, index++);
  }
  return 1;
}

// While another window is active no key counts as held, and the argument is
// not looked at.
duk_ret_t JS_KeyDown(duk_context* ctx) {
  bool down = false;
  if (Game()->IsActive()) {
    const int virtualKey = VirtualKeyOf(duk_require_int(ctx, 0));
    // The high bit of GetAsyncKeyState is set while the key is held now.
    down = virtualKey != 0 && (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
  }
  duk_push_boolean(ctx, down);
  return 1;
}

// What a controller object shows, copied out before any script object is
// made (making one can run a finalizer, which may poll the controllers).
struct ControllerView {
  uint32_t id;
  uint16_t vendor, product;
  std::string name;
  bool present[CJoystick::AXES];
  float axes[CJoystick::AXES];
  bool hasPov;
  uint32_t pov;
  uint32_t buttons, buttonCount;
};

duk_ret_t JS_ReadGameControllers(duk_context* ctx) {
  // The controllers are polled before their state is copied out.
  ReadGameControllers();
  std::vector<ControllerView> views;
  for (const CJoystick* j : GetConnectedControllers()) {
    // A controller with no name gets an empty string.
    ControllerView v{j->m_DeviceId, j->m_VendorId, j->m_ProductId, j->m_Name ? j->m_Name : "", {}, {},
                     j->m_HasPointOfView, j->m_PointOfView, j->m_Buttons, j->m_ButtonCount};
    for (int axis = 0; axis < CJoystick::AXES; ++axis) {
      v.present[axis] = j->m_AxisPresent[axis];
      v.axes[axis] = j->m_Axis[axis];
    }
    views.push_back(std::move(v));
  }
  // Indexed like CJoystick's axes; axes that are not present are left out of "axes".
  static const char* const kAxisNames[CJoystick::AXES] = {"x", "y", "z", "r", "u", "v"};
  duk_push_array(ctx);
  for (size_t i = 0; i < views.size(); ++i) {
    const ControllerView& v = views[i];
    duk_push_bare_object(ctx);
    duk_push_uint(ctx, v.id);
    duk_put_prop_string(ctx, -2, "id");
    duk_push_uint(ctx, v.vendor);
    duk_put_prop_string(ctx, -2, "vendor_id");
    duk_push_uint(ctx, v.product);
    duk_put_prop_string(ctx, -2, "product_id");
    ScriptHost_PushBytes(ctx, v.name);
    duk_put_prop_string(ctx, -2, "name");
    duk_push_bare_object(ctx);
    for (int axis = 0; axis < CJoystick::AXES; ++axis) {
      if (!v.present[axis]) continue;
      duk_push_number(ctx, v.axes[axis]);
      duk_put_prop_string(ctx, -2, kAxisNames[axis]);
    }
    duk_put_prop_string(ctx, -2, "axes");
    if (v.hasPov) {
      // A centred hat gives false; otherwise the value in hundredths of a degree is shown in whole
      // degrees, so 9000 becomes 90.
      if (v.pov == JOY_POVCENTERED) {
        duk_push_false(ctx);
      } else {
        duk_push_uint(ctx, v.pov / 100);
      }
      duk_put_prop_string(ctx, -2, "pov");
    }
    duk_push_array(ctx);
    for (uint32_t b = 0; b < v.buttonCount; ++b) {
      // Only 32 button bits are held, so buttons from index 32 on read as false.
      duk_push_boolean(ctx, b < 32 && (v.buttons & (1u << b)) != 0);
      duk_put_prop_index(ctx, -2, b);
    }
    duk_put_prop_string(ctx, -2, "buttons");
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
  }
  return 1;
}

duk_ret_t JS_ReadTextFile(duk_context* ctx) {
  std::unique_ptr<CDataBin> stream(Game()->OpenFile(ScriptHost_RequireBytes(ctx, 0).c_str()));
  // An Error for a file of the game's data that cannot be opened.
  if (!stream) return -1;
  const std::string bytes = ReadStreamToEnd(stream.get());
  // The file is closed before the text is pushed.
  stream.reset();
  ScriptHost_PushBytes(ctx, bytes);
  return 1;
}

duk_ret_t JS_RenameFile(duk_context* ctx) {
  const std::string from = ScriptHost_ToBytes(ctx, 0);
  const std::string to = ScriptHost_ToBytes(ctx, 1);
  // The rename counts as done when PzeWin32_Rename answers 0.
  duk_push_boolean(ctx, PzeWin32_Rename(from.c_str(), to.c_str()) == 0);
  return 1;
}

duk_ret_t JS_SetCurrentDirectory(duk_context* ctx) {
  // A non-string argument or a failed change answers false and also switches loose files off.
  const bool changed = duk_is_string(ctx, 0) && SetCurrentDirectoryA(ScriptHost_RequireBytes(ctx, 0).c_str());
  Game()->EnableLooseFiles(changed);
  duk_push_boolean(ctx, changed);
  return 1;
}

struct Function {
  const char* name;
  duk_c_function native;
  duk_idx_t nargs;
};

constexpr Function kFunctions[] = {
    {"CreateDirectory", JS_CreateDirectory, 1},
    {"DeleteFile", JS_DeleteFile, 1},
    {"GetCurrentDirectory", JS_GetCurrentDirectory, 0},
    {"GetDirectories", JS_GetDirectories, DUK_VARARGS},
    {"GetDriveType", JS_GetDriveType, 1},
    {"GetDrives", JS_GetDrives, 0},
    {"GetFiles", JS_GetFiles, DUK_VARARGS},
    {"KeyDown", JS_KeyDown, 1},
    {"PostKey", JSSystemKeys_PostKey, 1},
    {"ReadGameControllers", JS_ReadGameControllers, 0},
    {"ReadKey", JSSystemKeys_ReadKey, 0},
    {"ReadTextFile", JS_ReadTextFile, 1},
    {"RenameFile", JS_RenameFile, 2},
    {"SetCurrentDirectory", JS_SetCurrentDirectory, 1},
};

}  // namespace

bool JSSystem_Register() {
  for (const Constant& type : kDriveTypes) ScriptHost_SetConstNumber(type.name, type.value);
  DefineKeyCodes();
  for (const Function& function : kFunctions) {
    ScriptHost_RegisterFunction(function.name, function.native, function.nargs);
  }
  // When the reader fails to register, the writer is not registered either.
  return JSFileReader_Register() && JSFileWriter_Register();
}

void JSSystem_Shutdown() { JSFileWriter_Shutdown(); }
