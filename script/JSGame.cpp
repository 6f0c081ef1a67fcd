#include "script/JSGame.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "core/CGame.h"
#include "data/Random.h"
#include "script/JSColour.h"
#include "scene_api/JSSprite.h"
#include "scene_api/JSTilesPoint.h"
#include "script/ScriptHost.h"
#include "script/ScriptHostSpriteArgs.h"

namespace {

CGame* Game() { return ScriptHost_GetGame(); }

struct Constant {
  const char* name;
  int32_t value;
};

constexpr Constant kConstants[] = {
    {"BACKGROUND", 0},   {"AUTO", -1},        {"ONTOP", -2},        {"EAST", 0},
    {"WEST", 1},         {"SOUTH", 2},        {"NORTH", 3},         {"SOUTHEAST", 4},
    {"SOUTHWEST", 5},    {"NORTHEAST", 6},    {"NORTHWEST", 7},     {"ALIGN_NONE", 0},
    {"ALIGN_TOP", 0},    {"ALIGN_BOTTOM", 2}, {"ALIGN_LEFT", 0},    {"ALIGN_RIGHT", 2},
    {"ALIGN_CENTER", 1}, {"ALIGN_CENTRE", 1},
};

// The arguments joined with blanks (each converted to a string), shown in a
// box with an exclamation icon and one OK button.
duk_ret_t JS_alert(duk_context* ctx) {
  const duk_idx_t count = duk_get_top(ctx);
  duk_push_string(ctx, " ");
  duk_insert(ctx, 0);
  duk_join(ctx, count);
  MessageBoxA(nullptr, ScriptHost_RequireBytes(ctx, -1).c_str(), "Alert", MB_ICONEXCLAMATION | MB_OK);
  return 0;
}

duk_ret_t JS_debug(duk_context*) { return 0; }

// Collects the script heap's garbage first, so that the resources only
// collected objects held are dropped by the cache.
duk_ret_t JS_GC(duk_context* ctx) {
  duk_gc(ctx, 0);
  if (Game()) Game()->CollectGarbage();
  return 0;
}

duk_ret_t JS_Animate(duk_context*) {
  Game()->Animate();
  return 0;
}

duk_ret_t JS_BackdropExists(duk_context* ctx) {
  duk_push_boolean(ctx, Game()->PictureExists(ScriptHost_RequireBytes(ctx, 0).c_str()));
  return 1;
}

duk_ret_t JS_BackdropToScreen(duk_context* ctx) {
  int x, y;
  if (JSTiles_GetXY(ctx, 0, x, y) == 0) return -5;
  Game()->BackdropToScreen(x, y);
  ScriptHost_PushPoint(ctx, x, y);
  return 1;
}

// Drops the backdrop picture; the background keeps its colour.
duk_ret_t JS_ClearBackdrop(duk_context*) {
  Game()->SetBackdrop(nullptr);
  return 0;
}

duk_ret_t JS_ClearCursor(duk_context*) {
  Game()->SetCursor(nullptr);
  return 0;
}

// Waits without displaying; a following "Wait" measures from its end.
duk_ret_t JS_Delay(duk_context* ctx) {
  const float seconds = static_cast<float>(duk_to_number(ctx, 0));
  Game()->MarkTime();
  Game()->Delay(seconds, false);
  Game()->MarkTime();
  return 0;
}

duk_ret_t JS_Display(duk_context*) {
  Game()->Display();
  return 0;
}

// The backdrop picture's name, or else the background colour.
// Names are copied before they are pushed: the push allocates, and a
// finalizer it runs may change the backdrop (and free the name).
duk_ret_t JS_GetBackdrop(duk_context* ctx) {
  const std::string name = Game()->GetBackdropName();
  if (!name.empty()) {
    ScriptHost_PushBytes(ctx, name);
  } else {
    JSColour_Push(Game()->GetBackgroundColour());
  }
  return 1;
}

duk_ret_t JS_GetBackdropHeight(duk_context* ctx) {
  duk_push_int(ctx, Game()->GetBackdropDisplayHeight());
  return 1;
}

duk_ret_t JS_GetBackdropWidth(duk_context* ctx) {
  duk_push_int(ctx, Game()->GetBackdropDisplayWidth());
  return 1;
}

duk_ret_t JS_GetBackdropXOffset(duk_context* ctx) {
  duk_push_int(ctx, Game()->GetBackdropOffsetX());
  return 1;
}

duk_ret_t JS_GetBackdropYOffset(duk_context* ctx) {
  duk_push_int(ctx, Game()->GetBackdropOffsetY());
  return 1;
}

// A backdrop point, or a Sprite standing for its position on the backdrop;
// arguments that are no point are a SyntaxError.
duk_ret_t JS_GetControl(duk_context* ctx) {
  int x, y;
  ScriptHost_SpriteArgToBackdropPoint(ctx, 0);
  if (JSTiles_GetXY(ctx, 0, x, y) == 0) return -5;
  duk_push_int(ctx, Game()->GetControl(x, y));
  return 1;
}

// A screen point, or a Sprite standing for its screen position: the
// hotspot's name, "*" for nothing there.
duk_ret_t JS_GetHotspot(duk_context* ctx) {
  int x, y;
  ScriptHost_SpriteArgToPoint(ctx, 0);
  if (JSTiles_GetXY(ctx, 0, x, y) == 0) return -5;
  const char* hotspot = Game()->GetHotspot(x, y);
  if (!hotspot) {
    duk_push_null(ctx);
    return 1;
  }
  ScriptHost_PushBytes(ctx, std::string(hotspot));
  return 1;
}

duk_ret_t JS_GetParams(duk_context* ctx) {
  ScriptHost_PushBytes(ctx, std::string(JSGame_CommandLineTail(GetCommandLineA())));
  return 1;
}

// As "GetControl".
duk_ret_t JS_GetWalkability(duk_context* ctx) {
  int x, y;
  ScriptHost_SpriteArgToBackdropPoint(ctx, 0);
  if (JSTiles_GetXY(ctx, 0, x, y) == 0) return -5;
  duk_push_int(ctx, Game()->GetWalkability(x, y));
  return 1;
}

duk_ret_t JS_GoFullScreen(duk_context* ctx) {
  const bool on = duk_get_top(ctx) == 0 || duk_require_boolean(ctx, 0);
  Game()->SetFullScreen(on);
  return 0;
}

duk_ret_t JS_Idle(duk_context*) {
  Game()->MessagePump(0, 0);
  return 0;
}

duk_ret_t JS_IsFullScreen(duk_context* ctx) {
  duk_push_boolean(ctx, Game()->IsFullScreen());
  return 1;
}

duk_ret_t JS_Mark(duk_context*) {
  Game()->MarkTime();
  return 0;
}

// [min,] max: min defaults to 0, max to 32767; with more arguments the first
// is min and the last max. Only min to min + 32767 can come out.
duk_ret_t JS_RandomInt(duk_context* ctx) {
  const duk_idx_t count = duk_get_top(ctx);
  int32_t min = 0;
  int32_t max = PZE_RAND_MAX;
  if (count == 1) {
    max = duk_require_int(ctx, 0);
  } else if (count >= 2) {
    min = duk_require_int(ctx, 0);
    max = duk_require_int(ctx, count - 1);
  }
  if (min > max) return -3;
  // 64 bits: the span of the whole 32-bit range is 2^32.
  const int64_t span = static_cast<int64_t>(max) - min + 1;
  duk_push_int(ctx, static_cast<int32_t>(PzeRand() % span + min));
  return 1;
}

duk_ret_t JS_ScreenToBackdrop(duk_context* ctx) {
  int x, y;
  if (JSTiles_GetXY(ctx, 0, x, y) == 0) return -5;
  Game()->ScreenToBackdrop(x, y);
  ScriptHost_PushPoint(ctx, x, y);
  return 1;
}

// A Colour as it is; a picture name; a number as 0xRRGGBB made opaque.
duk_ret_t JS_SetBackdrop(duk_context* ctx) {
  if (duk_is_object(ctx, 0) && JSColour_IsColour(ctx, 0)) {
    uint32_t colour;
    Game()->ClearBackdrop(JSColour_Read(colour, 0));
  } else if (!duk_is_number(ctx, 0)) {
    Game()->SetBackdrop(ScriptHost_RequireBytes(ctx, 0).c_str());
  } else {
    Game()->ClearBackdrop(duk_require_uint(ctx, 0) | 0xFF000000u);
  }
  return 0;
}

bool IsAbsent(duk_context* ctx, duk_idx_t index) { return duk_is_null_or_undefined(ctx, index); }

// An absent size (undefined or null) counts as 0, which keeps the aspect.
duk_ret_t JS_SetBackdropDimensions(duk_context* ctx) {
  const int width = IsAbsent(ctx, 0) ? 0 : duk_require_int(ctx, 0);
  const int height = IsAbsent(ctx, 1) ? 0 : duk_require_int(ctx, 1);
  Game()->SetBackdropDimensions(width, height);
  return 0;
}

duk_ret_t JS_SetBackdropOffset(duk_context* ctx) {
  Game()->SetBackdropOffset(duk_require_int(ctx, 0), duk_require_int(ctx, 1));
  return 0;
}

duk_ret_t JS_SetCursor(duk_context* ctx) {
  Game()->SetCursor(JSSprite_RequireSprite(ctx, 0));
  return 0;
}

// Absent: automatic (-1). The height is read as an unsigned number, so a
// negative one is 0.
duk_ret_t JS_SetPriorityViewportHeight(duk_context* ctx) {
  const int height = IsAbsent(ctx, 0) ? -1 : static_cast<int>(duk_require_uint(ctx, 0));
  Game()->SetPriorityViewportHeight(height);
  return 0;
}

duk_ret_t JS_SetTitle(duk_context* ctx) {
  Game()->SetTitle(ScriptHost_RequireBytes(ctx, 0).c_str());
  return 0;
}

// Waits with display until the time has passed since the last mark.
duk_ret_t JS_Wait(duk_context* ctx) {
  Game()->Delay(static_cast<float>(duk_to_number(ctx, 0)), true);
  return 0;
}

struct Function {
  const char* name;
  duk_c_function native;
  duk_idx_t nargs;
};

constexpr Function kFunctions[] = {
    {"alert", JS_alert, DUK_VARARGS},
    {"debug", JS_debug, DUK_VARARGS},
    {"GC", JS_GC, 0},
    {"Alert", JS_alert, DUK_VARARGS},
    {"Animate", JS_Animate, 0},
    {"BackdropExists", JS_BackdropExists, 1},
    {"BackdropToScreen", JS_BackdropToScreen, DUK_VARARGS},
    {"ClearBackdrop", JS_ClearBackdrop, 0},
    {"ClearCursor", JS_ClearCursor, 0},
    {"Delay", JS_Delay, 1},
    {"Display", JS_Display, 0},
    {"GetBackdrop", JS_GetBackdrop, 0},
    {"GetBackdropHeight", JS_GetBackdropHeight, 0},
    {"GetBackdropWidth", JS_GetBackdropWidth, 0},
    {"GetBackdropXOffset", JS_GetBackdropXOffset, 0},
    {"GetBackdropYOffset", JS_GetBackdropYOffset, 0},
    {"GetControl", JS_GetControl, DUK_VARARGS},
    {"GetHotspot", JS_GetHotspot, DUK_VARARGS},
    {"GetParams", JS_GetParams, 0},
    {"GetWalkability", JS_GetWalkability, DUK_VARARGS},
    {"GoFullScreen", JS_GoFullScreen, DUK_VARARGS},
    {"Idle", JS_Idle, 0},
    {"IsFullScreen", JS_IsFullScreen, 0},
    {"Mark", JS_Mark, 0},
    {"RandomInt", JS_RandomInt, DUK_VARARGS},
    {"PictureExists", JS_BackdropExists, 1},
    {"ScreenToBackdrop", JS_ScreenToBackdrop, DUK_VARARGS},
    {"SetBackdrop", JS_SetBackdrop, 1},
    {"SetBackdropDimensions", JS_SetBackdropDimensions, 2},
    {"SetBackdropOffset", JS_SetBackdropOffset, 2},
    {"SetCursor", JS_SetCursor, 1},
    {"SetPriorityViewportHeight", JS_SetPriorityViewportHeight, 1},
    {"SetTitle", JS_SetTitle, 1},
    {"Wait", JS_Wait, 1},
};

}  // namespace

bool JSGame_Register() {
  for (const Constant& constant : kConstants) ScriptHost_SetConstNumber(constant.name, constant.value);
  for (const Function& function : kFunctions) {
    ScriptHost_RegisterFunction(function.name, function.native, function.nargs);
  }
  return true;
}

const char* JSGame_CommandLineTail(const char* commandLine) {
  bool quoted = false;
  for (const char* p = commandLine; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
    } else if ((*p == ' ' || *p == '\t') && !quoted) {
      return p + 1;
    }
  }
  return "";
}
