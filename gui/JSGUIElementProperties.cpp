// The 34 accessors of the GUIElement prototype. Coordinates that a setter
// derives from others are summed in 64 bits and held at the int range.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/CGame.h"
#include "gui/CGUIElement.h"
#include "gui/GUIStyle.h"
#include "gui/JSGUIElementsInternal.h"
#include "render/CFont.h"
#include "script/JSColour.h"
#include "script/ScriptHost.h"

namespace {

// Accessors run through JSGUIElement_Get and JSGUIElement_Set with this class; a setter's first
// lambda reads the value and its result is handed to the second, which applies it to the element.
const ScriptClass& kClass = kGUIElementClass;

int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// A setter's value is always argument 0; duk_require_int and duk_require_boolean throw on other
// types.
int RequireInt(duk_context* ctx) { return duk_require_int(ctx, 0); }
bool RequireBoolean(duk_context* ctx) { return duk_require_boolean(ctx, 0); }

duk_ret_t JS_GUIElement_parent_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) {
    // An element without a parent reads null; otherwise the parent's script object is found by its
    // binding key.
    CGUIElement* parent = e->GetParent();
    if (!parent) {
      duk_push_null(ctx);
    } else {
      ScriptHost_PushScriptObject(parent->GetBindingKey(), "gui@");
    }
  });
}

duk_ret_t JS_GUIElement_text_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) {
    ScriptHost_PushTextOrNull(ctx, e->GetText());
  });
}

duk_ret_t JS_GUIElement_text_set(duk_context* ctx) {
  // Text is read as bytes and stored through SetText from its C string.
  return JSGUIElement_Set(
      kClass, [ctx] { return ScriptHost_ToBytesView(ctx, 0); },
      [](CGUIElement* e, const ScriptBytes& text) { e->SetText(text.c_str()); });
}

duk_ret_t JS_GUIElement_text_effect_get(duk_context* ctx) {
  // Pushed unsigned, as the setter reads it.
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_uint(ctx, static_cast<uint32_t>(e->textEffect)); });
}

duk_ret_t JS_GUIElement_text_effect_set(duk_context* ctx) {
  // A new effect starts from black; the effect forces the alpha.
  return JSGUIElement_Set(
      kClass, [ctx] { return duk_require_uint(ctx, 0); },
      [](CGUIElement* e, duk_uint_t effect) { e->SetTextEffect(static_cast<int>(effect), 0xFF000000u); });
}

duk_ret_t JS_GUIElement_effect_colour_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [](CGUIElement* e) { JSColour_Push(e->effectColour); });
}

duk_ret_t JS_GUIElement_effect_colour_set(duk_context* ctx) {
  // A number is taken as it is: the effect decides the alpha anyway.
  return JSGUIElement_Set(
      kClass,
      [ctx] {
        uint32_t colour = 0;
        // A Colour object is read through JSColour_Read; anything else must be an unsigned number,
        // or duk_require_uint throws.
        if (duk_is_object(ctx, 0) && JSColour_IsColour(ctx, 0)) return JSColour_Read(colour, 0);
        return static_cast<uint32_t>(duk_require_uint(ctx, 0));
      },
      [](CGUIElement* e, uint32_t colour) { e->SetTextEffect(e->textEffect, colour); });
}

duk_ret_t JS_GUIElement_alignment_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_int(ctx, e->alignment); });
}

duk_ret_t JS_GUIElement_alignment_set(duk_context* ctx) {
  return JSGUIElement_Set(kClass, [ctx] { return RequireInt(ctx); },
                          [](CGUIElement* e, int value) { e->SetAlignment(value); });
}

duk_ret_t JS_GUIElement_padding_get(duk_context* ctx) {
  // Reads the top padding only: after SetPadding(1, 2, 3, 4), padding reads 1.
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_int(ctx, e->paddingTop); });
}

duk_ret_t JS_GUIElement_padding_set(duk_context* ctx) {
  return JSGUIElement_Set(kClass, [ctx] { return RequireInt(ctx); }, [](CGUIElement* e, int value) {
    // Sets all four sides to one value.
    e->paddingTop = e->paddingRight = e->paddingBottom = e->paddingLeft = value;
  });
}

// screen_x1 and the others: the getter is the screen edge; the setter moves
// only that edge so that its screen coordinate becomes the value.
template <int (CGUIElement::*ScreenEdge)(), int CGUIElement::*Edge>
duk_ret_t JS_GUIElement_screen_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_int(ctx, (e->*ScreenEdge)()); });
}

template <int (CGUIElement::*ScreenEdge)(), int CGUIElement::*Edge>
duk_ret_t JS_GUIElement_screen_set(duk_context* ctx) {
  return JSGUIElement_Set(kClass, [ctx] { return RequireInt(ctx); }, [](CGUIElement* e, int value) {
    // Moves the edge by the gap between the wanted and the current screen coordinate: with left 10
    // at screen 110, a value of 150 gives left 50. Only this edge moves, so the width changes.
    e->*Edge = Saturate(int64_t(value) + e->*Edge - (e->*ScreenEdge)());
  });
}

template <int CGUIElement::*Field>
duk_ret_t JS_GUIElement_int_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_int(ctx, e->*Field); });
}

template <int CGUIElement::*Field>
duk_ret_t JS_GUIElement_int_set(duk_context* ctx) {
  // x1, y1, x2 and y2 write one edge as given, with no minimum size check: setting x1 from 10 to
  // 20 with x2 at 59 shrinks the width from 50 to 40.
  return JSGUIElement_Set(kClass, [ctx] { return RequireInt(ctx); },
                          [](CGUIElement* e, int value) { e->*Field = value; });
}

// client_x1 and the others: an outer edge moved by its inset; the sign is
// +1 for the left and top edges (client = outer + inset), -1 for the others.
template <int CGUIElement::*Edge, int (CGUIElement::*Inset)(), int Sign>
duk_ret_t JS_GUIElement_client_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) {
    // Example: left 10 with a left inset of 3 reads 13; right 59 with a right inset of 3 reads 56.
    duk_push_int(ctx, Saturate(int64_t(e->*Edge) + Sign * int64_t((e->*Inset)())));
  });
}

template <int CGUIElement::*Edge, int (CGUIElement::*Inset)(), int Sign>
duk_ret_t JS_GUIElement_client_set(duk_context* ctx) {
  return JSGUIElement_Set(kClass, [ctx] { return RequireInt(ctx); }, [](CGUIElement* e, int value) {
    // The inverse of the getter: client_x2 set to 56 with a right inset of 3 puts right at 59.
    e->*Edge = Saturate(int64_t(value) - Sign * int64_t((e->*Inset)()));
  });
}

duk_ret_t JS_GUIElement_priority_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_int(ctx, e->GetPriority()); });
}

duk_ret_t JS_GUIElement_priority_set(duk_context* ctx) {
  return JSGUIElement_Set(kClass, [ctx] { return RequireInt(ctx); },
                          [](CGUIElement* e, int value) { e->SetPriority(value); });
}

template <uint32_t CGUIElement::*Field>
duk_ret_t JS_GUIElement_colour_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [](CGUIElement* e) { JSColour_Push(e->*Field); });
}

template <uint32_t CGUIElement::*Field>
duk_ret_t JS_GUIElement_colour_set(duk_context* ctx) {
  // JSGUIElement_RequireColour reads the value; background and shadow are plain field writes.
  return JSGUIElement_Set(kClass, [ctx] { return JSGUIElement_RequireColour(ctx, 0); },
                          [](CGUIElement* e, uint32_t colour) { e->*Field = colour; });
}

duk_ret_t JS_GUIElement_border_set(duk_context* ctx) {
  return JSGUIElement_Set(kClass, [ctx] { return JSGUIElement_RequireColour(ctx, 0); },
                          [](CGUIElement* e, uint32_t colour) {
                            e->borderColour = colour;
                            // The solid shadow style draws its shadow in the border colour.
                            if (e->style == STYLE_SOLID_SHADOW) e->shadowColour = colour;
                          });
}

duk_ret_t JS_GUIElement_colour_text_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [](CGUIElement* e) {
    uint32_t colour = 0;
    // The text colour is read through GetTextColour, not a field.
    e->GetTextColour(colour);
    JSColour_Push(colour);
  });
}

duk_ret_t JS_GUIElement_colour_text_set(duk_context* ctx) {
  return JSGUIElement_Set(kClass, [ctx] { return JSGUIElement_RequireColour(ctx, 0); },
                          [](CGUIElement* e, uint32_t colour) { e->SetTextColour(colour); });
}

duk_ret_t JS_GUIElement_font_get(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kClass, e)) return rc;
  const CFont* font = e->GetFont();
  // Without a font the getter returns a negative code, which Duktape turns into a thrown error
  // instead of a value.
  if (!font) return -4;
  JSGUIElement_PushFontName(ctx, font);
  return 1;
}

duk_ret_t JS_GUIElement_font_set(duk_context* ctx) {
  return JSGUIElement_Set(
      kClass,
      [ctx] {
        // The argument is converted to bytes first; JSGUIElement_RequireFont resolves the name and
        // gets this file's source name and position for its errors.
        const std::string name = ScriptHost_ToBytes(ctx, 0);
        return JSGUIElement_RequireFont(ctx, name, kJSGUIElementsSourceName, __LINE__);
      },
      [](CGUIElement* e, CFont* font) { e->SetFont(font); });
}

duk_ret_t JS_GUIElement_style_get(duk_context* ctx) {
  // Pushed unsigned and set through SetStyle as an int; the value is not checked against the
  // STYLE_ constants here.
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_uint(ctx, static_cast<uint32_t>(e->style)); });
}

duk_ret_t JS_GUIElement_style_set(duk_context* ctx) {
  return JSGUIElement_Set(kClass, [ctx] { return duk_require_uint(ctx, 0); },
                          [](CGUIElement* e, duk_uint_t style) { e->SetStyle(static_cast<int>(style)); });
}

duk_ret_t JS_GUIElement_disabled_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_boolean(ctx, e->disabled); });
}

duk_ret_t JS_GUIElement_disabled_set(duk_context* ctx) {
  // disabled and noncorporeal are plain field writes; noncorporeal reads back through
  // IsNoncorporeal.
  return JSGUIElement_Set(kClass, [ctx] { return RequireBoolean(ctx); },
                          [](CGUIElement* e, bool on) { e->disabled = on; });
}

duk_ret_t JS_GUIElement_noncorporeal_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_boolean(ctx, e->IsNoncorporeal()); });
}

duk_ret_t JS_GUIElement_noncorporeal_set(duk_context* ctx) {
  return JSGUIElement_Set(kClass, [ctx] { return RequireBoolean(ctx); },
                          [](CGUIElement* e, bool on) { e->noncorporeal = on; });
}

duk_ret_t JS_GUIElement_visible_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_boolean(ctx, e->IsVisible()); });
}

duk_ret_t JS_GUIElement_visible_set(duk_context* ctx) {
  return JSGUIElement_Set(kClass, [ctx] { return RequireBoolean(ctx); }, [](CGUIElement* e, bool on) {
    // changed is raised at every write, even when the value stays the same.
    e->visible = on;
    e->changed = true;
  });
}

duk_ret_t JS_GUIElement_min_width_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_int(ctx, e->minWidth); });
}

duk_ret_t JS_GUIElement_min_width_set(duk_context* ctx) {
  // min_width keeps the current minimum height, and min_height the current minimum width, so
  // SetMinSize always gets both.
  return JSGUIElement_Set(kClass, [ctx] { return JSGUIElement_RequireSize(ctx, 0); },
                          [](CGUIElement* e, int width) { e->SetMinSize(width, e->minHeight); });
}

duk_ret_t JS_GUIElement_min_height_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_int(ctx, e->minHeight); });
}

duk_ret_t JS_GUIElement_min_height_set(duk_context* ctx) {
  return JSGUIElement_Set(kClass, [ctx] { return JSGUIElement_RequireSize(ctx, 0); },
                          [](CGUIElement* e, int height) { e->SetMinSize(e->minWidth, height); });
}

template <int (CGUIElement::*Size)()>
duk_ret_t JS_GUIElement_size_get(duk_context* ctx) {
  // Two templates because the client sizes are non-const members and the outer sizes const ones,
  // and a pointer to one kind of member does not match the other's template parameter.
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_int(ctx, (e->*Size)()); });
}

template <int (CGUIElement::*Size)() const>
duk_ret_t JS_GUIElement_outer_get(duk_context* ctx) {
  return JSGUIElement_Get(kClass, [ctx](CGUIElement* e) { duk_push_int(ctx, (e->*Size)()); });
}

using E = CGUIElement;

}  // namespace

// Defines every entry on the prototype at prototypeIndex; parent, client_width, client_height,
// width and height are given a null setter.
void JSGUIElement_DefineAccessors(duk_idx_t prototypeIndex) {
  const SGUIAccessor accessors[] = {
      {"parent", JS_GUIElement_parent_get, nullptr},
      {"text", JS_GUIElement_text_get, JS_GUIElement_text_set},
      {"text_effect", JS_GUIElement_text_effect_get, JS_GUIElement_text_effect_set},
      {"effect_colour", JS_GUIElement_effect_colour_get, JS_GUIElement_effect_colour_set},
      {"alignment", JS_GUIElement_alignment_get, JS_GUIElement_alignment_set},
      {"padding", JS_GUIElement_padding_get, JS_GUIElement_padding_set},
      {"screen_x1", JS_GUIElement_screen_get<&E::GetScreenLeft, &E::left>,
       JS_GUIElement_screen_set<&E::GetScreenLeft, &E::left>},
      {"screen_y1", JS_GUIElement_screen_get<&E::GetScreenTop, &E::top>,
       JS_GUIElement_screen_set<&E::GetScreenTop, &E::top>},
      {"screen_x2", JS_GUIElement_screen_get<&E::GetScreenRight, &E::right>,
       JS_GUIElement_screen_set<&E::GetScreenRight, &E::right>},
      {"screen_y2", JS_GUIElement_screen_get<&E::GetScreenBottom, &E::bottom>,
       JS_GUIElement_screen_set<&E::GetScreenBottom, &E::bottom>},
      {"x1", JS_GUIElement_int_get<&E::left>, JS_GUIElement_int_set<&E::left>},
      {"y1", JS_GUIElement_int_get<&E::top>, JS_GUIElement_int_set<&E::top>},
      {"x2", JS_GUIElement_int_get<&E::right>, JS_GUIElement_int_set<&E::right>},
      {"y2", JS_GUIElement_int_get<&E::bottom>, JS_GUIElement_int_set<&E::bottom>},
      {"client_x1", JS_GUIElement_client_get<&E::left, &E::GetLeftInset, 1>,
       JS_GUIElement_client_set<&E::left, &E::GetLeftInset, 1>},
      {"client_y1", JS_GUIElement_client_get<&E::top, &E::GetTopInset, 1>,
       JS_GUIElement_client_set<&E::top, &E::GetTopInset, 1>},
      {"client_x2", JS_GUIElement_client_get<&E::right, &E::GetRightInset, -1>,
       JS_GUIElement_client_set<&E::right, &E::GetRightInset, -1>},
      {"client_y2", JS_GUIElement_client_get<&E::bottom, &E::GetBottomInset, -1>,
       JS_GUIElement_client_set<&E::bottom, &E::GetBottomInset, -1>},
      {"priority", JS_GUIElement_priority_get, JS_GUIElement_priority_set},
      {"background", JS_GUIElement_colour_get<&E::backgroundColour>,
       JS_GUIElement_colour_set<&E::backgroundColour>},
      {"border", JS_GUIElement_colour_get<&E::borderColour>, JS_GUIElement_border_set},
      {"colour", JS_GUIElement_colour_text_get, JS_GUIElement_colour_text_set},
      {"shadow", JS_GUIElement_colour_get<&E::shadowColour>, JS_GUIElement_colour_set<&E::shadowColour>},
      {"font", JS_GUIElement_font_get, JS_GUIElement_font_set},
      {"style", JS_GUIElement_style_get, JS_GUIElement_style_set},
      {"disabled", JS_GUIElement_disabled_get, JS_GUIElement_disabled_set},
      {"noncorporeal", JS_GUIElement_noncorporeal_get, JS_GUIElement_noncorporeal_set},
      {"visible", JS_GUIElement_visible_get, JS_GUIElement_visible_set},
      {"min_width", JS_GUIElement_min_width_get, JS_GUIElement_min_width_set},
      {"min_height", JS_GUIElement_min_height_get, JS_GUIElement_min_height_set},
      {"client_width", JS_GUIElement_size_get<&E::GetClientWidth>, nullptr},
      {"client_height", JS_GUIElement_size_get<&E::GetClientHeight>, nullptr},
      {"width", JS_GUIElement_outer_get<&E::GetOuterWidth>, nullptr},
      {"height", JS_GUIElement_outer_get<&E::GetOuterHeight>, nullptr},
  };
  for (const SGUIAccessor& accessor : accessors)
    ScriptHost_DefineAccessor(prototypeIndex, accessor.name, accessor.getter, accessor.setter);
}
