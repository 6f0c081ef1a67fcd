#include "scene_api/JSText.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "gui/CTextLabel.h"
#include "gui/GUIStyle.h"
#include "render/CFont.h"
#include "script/JSColour.h"
#include "script/ScriptHost.h"

namespace {

const char* const kSourceName = ".\\JSText";

// Scripts have always found a missing font's error at these lines of the
// module: they stay there whatever this file's layout.
constexpr int kFontHeightLine = 142;
constexpr int kMeasureTextLine = 153;
constexpr int kMeasuredTextLine = 173;
constexpr int kSetTextFontLine = 272;

constexpr int kFromStart = 1;
constexpr int kFromEnd = -1;
constexpr int kTopmostPriority = -2;
constexpr int kDefaultPriority = 16;
constexpr uint32_t kOpaque = 0xFF000000u;

// Module state. The pool's labels are the game's top-level elements; nothing
// but this module knows them (they have no script objects and the mouse
// passes through them), and the weak references only guard that.
struct STextState {
  std::vector<CGUIElementRef> pool;
  size_t used = 0;
  CFont* font = nullptr;  // one counted reference
  uint32_t colour = 0xFFFFFFFFu;
  int effect = 0;
  uint32_t effectColour = kOpaque;
  uint32_t background = 0;
  int priority = kDefaultPriority;
};

STextState g_text;

void ReleaseFont(CFont* font) {
  if (font && --font->refCount <= 0) {
    font->ReleaseTextures();
    delete font;
  }
}

// The font of that name, or the ReferenceError "Couldn't load font [name]".
CFont* RequireFont(duk_context* ctx, const std::string& name, int line) {
  CGame* game = ScriptHost_GetGame();
  CFont* font = game ? game->GetFont(name.c_str()) : nullptr;
  if (!font) ScriptHost_ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, kSourceName, line, "Couldn't load font [%s]", name.c_str());
  return font;
}

bool IsUndefinedOrFalse(duk_context* ctx, duk_idx_t index) {
  return duk_is_undefined(ctx, index) || (duk_is_boolean(ctx, index) && !duk_get_boolean(ctx, index));
}

// A Colour whole, or a number read unsigned and made opaque.
uint32_t RequireColour(duk_context* ctx, duk_idx_t index) {
  uint32_t colour = 0;
  if (duk_is_object(ctx, index) && JSColour_IsColour(ctx, index)) return JSColour_Read(colour, index);
  return duk_require_uint(ctx, index) | kOpaque;
}

duk_ret_t JS_ClearText(duk_context*) {
  CGame* game = ScriptHost_GetGame();
  std::vector<CGUIElementRef>& pool = g_text.pool;
  for (size_t i = 0; i < pool.size(); ++i) {
    CGUIElement* label = pool[i].Get();
    if (!label) continue;
    if (i < g_text.used) {
      label->visible = false;
      label->changed = true;
    } else if (game) {
      game->DestroyGUIElement(label);
    }
  }
  if (pool.size() > g_text.used) pool.resize(g_text.used);
  g_text.used = 0;
  g_text.background = 0;
  g_text.effect = 0;
  g_text.colour = 0xFFFFFFFFu;
  g_text.effectColour = kOpaque;
  g_text.priority = kDefaultPriority;
  return 0;
}

// The pool's next label, made when the pool is that short; null without a
// game.
CTextLabel* NextLabel() {
  CGame* game = ScriptHost_GetGame();
  if (!game) return nullptr;
  if (g_text.used < g_text.pool.size()) {
    if (CGUIElement* label = g_text.pool[g_text.used].Get()) return static_cast<CTextLabel*>(label);
  }
  CTextLabel* label = game->CreateLabel(nullptr);
  label->noncorporeal = true;
  if (g_text.used < g_text.pool.size()) {
    g_text.pool[g_text.used] = CGUIElementRef(label);
  } else {
    g_text.pool.emplace_back(label);
  }
  return label;
}

duk_ret_t JS_DrawTextAt(duk_context* ctx) {
  const int x = duk_require_int(ctx, 0), y = duk_require_int(ctx, 1);
  const ScriptBytes text = ScriptHost_ToBytesView(ctx, 2);
  CTextLabel* label = NextLabel();
  if (!label) return 0;
  label->SetStyle(g_text.background >> 24 ? STYLE_FLAT : STYLE_NONE);
  label->backgroundColour = g_text.background;
  // A new text or font is measured; the same text again keeps the label's
  // size, so a text drawn every frame stays as it is.
  label->PlaceText(x, y, text.c_str(), g_text.font);
  label->SetTextColour(g_text.colour);
  label->SetTextEffect(g_text.effect, g_text.effectColour);
  label->SetPriority(g_text.priority);
  label->visible = true;
  label->changed = true;
  ++g_text.used;
  return 0;
}

duk_ret_t JS_FontExists(duk_context* ctx) {
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  CGame* game = ScriptHost_GetGame();
  duk_push_boolean(ctx, game && game->FontExists(name.c_str()));
  return 1;
}

duk_ret_t JS_FontHeight(duk_context* ctx) {
  const std::string name = ScriptHost_ToBytes(ctx, 0);
  const CFont* font = RequireFont(ctx, name, kFontHeightLine);
  duk_push_int(ctx, font->GetGlyphHeight(0));
  return 1;
}

duk_ret_t JS_MeasureText(duk_context* ctx) {
  const std::string name = ScriptHost_ToBytes(ctx, 0);
  const ScriptBytes text = ScriptHost_RequireBytesView(ctx, 1);
  const CFont* font = RequireFont(ctx, name, kMeasureTextLine);
  int width = 0, height = 0;
  font->MeasureString(text.c_str(), &width, &height);
  duk_push_bare_object(ctx);
  duk_push_int(ctx, width);
  duk_put_prop_string(ctx, -2, "w");
  duk_push_int(ctx, height);
  duk_put_prop_string(ctx, -2, "h");
  return 1;
}

// The longest start (FROM_START) or end (FROM_END) of the text whose glyphs
// fit in the width, byte by byte.
duk_ret_t JS_MeasuredText(duk_context* ctx) {
  const std::string name = ScriptHost_ToBytes(ctx, 0);
  const ScriptBytes text = ScriptHost_RequireBytesView(ctx, 1);
  uint64_t remaining = duk_require_uint(ctx, 2);
  const bool fromEnd = duk_is_number(ctx, 3) && duk_get_number(ctx, 3) == kFromEnd;
  const CFont* font = RequireFont(ctx, name, kMeasuredTextLine);
  auto fits = [&](size_t i) {
    const int glyph = font->GetGlyphWidth(static_cast<unsigned char>(text[i]));
    const uint64_t width = glyph > 0 ? static_cast<uint64_t>(glyph) : 0;
    if (width > remaining) return false;
    remaining -= width;
    return true;
  };
  size_t start = 0, end = text.size();
  if (fromEnd) {
    start = end;
    while (start > 0 && fits(start - 1)) --start;
  } else {
    end = 0;
    while (end < text.size() && fits(end)) ++end;
  }
  ScriptHost_PushBytes(ctx, text.data() + start, end - start);
  return 1;
}

duk_ret_t JS_SetTextBackground(duk_context* ctx) {
  g_text.background = RequireColour(ctx, 0);
  return 0;
}

duk_ret_t JS_SetTextColour(duk_context* ctx) {
  g_text.colour = RequireColour(ctx, 0);
  return 0;
}

duk_ret_t JS_SetTextEffect(duk_context* ctx) {
  const int effect = IsUndefinedOrFalse(ctx, 0) ? 0 : static_cast<int>(duk_require_uint(ctx, 0));
  const uint32_t colour = IsUndefinedOrFalse(ctx, 1) ? kOpaque : RequireColour(ctx, 1);
  g_text.effect = effect;
  g_text.effectColour = colour;
  return 0;
}

duk_ret_t JS_SetTextFont(duk_context* ctx) {
  const std::string name = ScriptHost_ToBytes(ctx, 0);
  CGame* game = ScriptHost_GetGame();
  CFont* font = game ? game->GetFont(name.c_str()) : nullptr;
  // The new reference is taken before the old one goes, so naming the text
  // font again never deletes it on the way.
  if (font) ++font->refCount;
  ReleaseFont(g_text.font);
  g_text.font = font;
  if (!font) RequireFont(ctx, name, kSetTextFontLine);
  return 0;
}

duk_ret_t JS_SetTextPriority(duk_context* ctx) {
  const int priority = duk_require_int(ctx, 0);
  g_text.priority = priority < 0 ? kTopmostPriority : priority == 0 ? 1 : priority > 16 ? 16 : priority;
  return 0;
}

}  // namespace

bool JSText_Register() {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return false;
  // What a heap before this one left is not this game's.
  g_text = STextState();
  ScriptHost_SetConstNumber("FROM_START", kFromStart);
  ScriptHost_SetConstNumber("FROM_END", kFromEnd);
  ScriptHost_RegisterFunction("ClearText", JS_ClearText, 0);
  ScriptHost_RegisterFunction("DrawTextAt", JS_DrawTextAt, 3);
  ScriptHost_RegisterFunction("FontExists", JS_FontExists, 1);
  ScriptHost_RegisterFunction("FontHeight", JS_FontHeight, 1);
  ScriptHost_RegisterFunction("MeasureText", JS_MeasureText, 2);
  ScriptHost_RegisterFunction("MeasuredText", JS_MeasuredText, 4);
  ScriptHost_RegisterFunction("SetTextBackground", JS_SetTextBackground, 1);
  ScriptHost_RegisterFunction("SetTextColour", JS_SetTextColour, 1);
  ScriptHost_RegisterFunction("SetTextEffect", JS_SetTextEffect, 2);
  ScriptHost_RegisterFunction("SetTextFont", JS_SetTextFont, 1);
  ScriptHost_RegisterFunction("SetTextPriority", JS_SetTextPriority, 1);
  JS_ClearText(ctx);
  return true;
}

void JSText_Shutdown() {
  CGame* game = ScriptHost_GetGame();
  for (const CGUIElementRef& entry : g_text.pool) {
    if (CGUIElement* label = entry.Get(); label && game) game->DestroyGUIElement(label);
  }
  ReleaseFont(g_text.font);
  g_text = STextState();
}
