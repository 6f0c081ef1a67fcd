/*
 * Exposes CGUIWindow to scripts as the "Window" class, whose prototype inherits GUIElement's. It
 * does this by registering property getter and setter pairs, three no-argument methods and a
 * constructor with the shared GUI-element helpers. Templates over member pointers let one getter
 * or setter body serve both boolean flags, both caption colours and all three methods. Each
 * accessor passes kWindowClass to the helpers, then reaches the window fields through AsWindow.
 */
#include "gui/JSWindow.h"

#include <string>

#include "core/CGame.h"
#include "gui/CGUIWindow.h"
#include "gui/JSGUIElementsInternal.h"
#include "gui/JSNinePatchRect.h"
#include "gui/NinePatchRect.h"
#include "script/JSColour.h"
#include "script/ScriptHost.h"

namespace {

const char* const kSourceName = ".\\JSWindow";

// The cast checks nothing; it relies on the element arriving through helpers that were called with
// kWindowClass.
CGUIWindow* AsWindow(CGUIElement* element) { return static_cast<CGUIWindow*>(element); }

duk_ret_t JS_Window_ctor(duk_context* ctx) {
  // JSGUIElement_Construct hands over whatever parent it resolved, and the game creates the window
  // under it.
  return JSGUIElement_Construct(ctx, kWindowClass, [](CGame* game, CGUIElement* parent) -> CGUIElement* {
    return game->CreateWindow(parent);
  });
}

// One instantiation per bool field; the registration table below names the is_tool and movable
// fields.
template <bool CGUIWindow::*Flag>
duk_ret_t JS_Window_flag_get(duk_context* ctx) {
  return JSGUIElement_Get(kWindowClass, [ctx](CGUIElement* e) { duk_push_boolean(ctx, AsWindow(e)->*Flag); });
}

template <bool CGUIWindow::*Flag>
duk_ret_t JS_Window_flag_set(duk_context* ctx) {
  return JSGUIElement_Set(kWindowClass, [ctx] { return static_cast<bool>(duk_require_boolean(ctx, 0)); },
                          [](CGUIElement* e, bool on) { AsWindow(e)->*Flag = on; });
}

duk_ret_t JS_Window_npr_get(duk_context* ctx) {
  return JSGUIElement_Get(kWindowClass, [ctx](CGUIElement* e) {
    const NinePatchRect* ninePatch = AsWindow(e)->GetBackground();
    // A nine-patch without a binding key has no script object to hand back, so it reads as null,
    // just like a window without a background.
    void* key = ninePatch ? ninePatch->GetBindingKey() : nullptr;
    if (!key) {
      duk_push_null(ctx);
    } else {
      // Pushes the script object already bound to this key under the "npr@" tag.
      ScriptHost_PushScriptObject(key, "npr@");
    }
  });
}

duk_ret_t JS_Window_npr_set(duk_context* ctx) {
  // The argument is read and checked as a nine-patch before SetBackground is called with it.
  return JSGUIElement_Set(
      kWindowClass, [ctx] { return JSNinePatchRect_RequireNinePatchRect(ctx, 0); },
      [](CGUIElement* e, NinePatchRect* ninePatch) { AsWindow(e)->SetBackground(ninePatch); });
}

// Both caption colours take a Colour, or a number read unsigned and made
// opaque.
template <uint32_t CGUIWindow::*Field>
duk_ret_t JS_Window_colour_get(duk_context* ctx) {
  // The stored 32-bit colour comes back to scripts as a Colour object.
  return JSGUIElement_Get(kWindowClass, [](CGUIElement* e) { JSColour_Push(AsWindow(e)->*Field); });
}

template <uint32_t CGUIWindow::*Field>
duk_ret_t JS_Window_colour_set(duk_context* ctx) {
  return JSGUIElement_Set(kWindowClass, [ctx] { return JSGUIElement_RequireColour(ctx, 0); },
                          [](CGUIElement* e, uint32_t colour) { AsWindow(e)->*Field = colour; });
}

duk_ret_t JS_Window_title_font_get(duk_context* ctx) {
  CGUIElement* e;
  // A nonzero code means no usable Window was found; it is returned as is.
  if (duk_ret_t rc = JSGUIElement_This(kWindowClass, e)) return rc;
  // The element's font, which the title falls back to, does not count.
  const CFont* font = AsWindow(e)->GetTitleFont();
  // With no title font of its own, the getter returns -4 instead of pushing a value.
  if (!font) return -4;
  JSGUIElement_PushFontName(ctx, font);
  return 1;
}

// undefined, null and false clear the title font; anything else names one.
duk_ret_t JS_Window_title_font_set(duk_context* ctx) {
  return JSGUIElement_Set(
      kWindowClass,
      [ctx]() -> CFont* {
        // A single mask test covers both undefined and null.
        if (duk_get_type_mask(ctx, 0) & (DUK_TYPE_MASK_UNDEFINED | DUK_TYPE_MASK_NULL)) return nullptr;
        // Only false clears the font; true falls through and is converted to bytes as a font name.
        if (duk_is_boolean(ctx, 0) && !duk_get_boolean(ctx, 0)) return nullptr;
        const std::string name = ScriptHost_ToBytes(ctx, 0);
        // This file's source name and line go to the lookup along with the name.
        return JSGUIElement_RequireFont(ctx, name, kSourceName, __LINE__);
      },
      [](CGUIElement* e, CFont* font) { AsWindow(e)->SetTitleFont(font); });
}

// Returning 0 tells Duktape that no value was pushed, so scripts get undefined.
template <void (CGUIWindow::*Operation)()>
duk_ret_t JS_Window_call(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kWindowClass, e)) return rc;
  (AsWindow(e)->*Operation)();
  return 0;
}

// The null entry ends the list; the trailing 0 gives each method zero arguments.
const duk_function_list_entry kMethods[] = {
    {"AutoSize", JS_Window_call<&CGUIWindow::AutoSize>, 0},
    {"BeginModal", JS_Window_call<&CGUIWindow::BeginModal>, 0},
    {"EndModal", JS_Window_call<&CGUIWindow::EndModal>, 0},
    {nullptr, nullptr, 0},
};

}  // namespace

bool JSWindow_Register() {
  JSGUIElement_RegisterClass(
      "Window", "GUIElement",
      {
          {"is_tool", JS_Window_flag_get<&CGUIWindow::toolWindow>, JS_Window_flag_set<&CGUIWindow::toolWindow>},
          {"movable", JS_Window_flag_get<&CGUIWindow::movable>, JS_Window_flag_set<&CGUIWindow::movable>},
          {"npr", JS_Window_npr_get, JS_Window_npr_set},
          {"title_background", JS_Window_colour_get<&CGUIWindow::captionColour>,
           JS_Window_colour_set<&CGUIWindow::captionColour>},
          {"title_colour", JS_Window_colour_get<&CGUIWindow::captionTextColour>,
           JS_Window_colour_set<&CGUIWindow::captionTextColour>},
          {"title_font", JS_Window_title_font_get, JS_Window_title_font_set},
      },
      kMethods, JS_Window_ctor);
  // Always reports success; registration failures are not signalled here.
  return true;
}
