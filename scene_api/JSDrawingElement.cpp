#include "scene_api/JSDrawingElement.h"

#include <cstdint>

#include "core/CGame.h"
#include "render/CDrawingElement.h"
#include "render/CScreen.h"
#include "script/JSColour.h"
#include "script/ScriptHost.h"

namespace {

const char* const kPrototypeName = "\xFF" "DrawingElement:proto";
const char* const kConstructorName = "\xFF" "DrawingElement";

duk_ret_t DestroyBoundDrawingElement(duk_context* ctx);

// Both kinds store a CDrawingElement*, so every accessor of the base, and its
// destroy, serves them; the concrete classes tell only what a script made.
const ScriptClass kDrawingElementClass = {"DrawingElement", nullptr, DestroyBoundDrawingElement};
const ScriptClass kLineClass = {"Line", &kDrawingElementClass};
const ScriptClass kRectangleClass = {"Rectangle", &kDrawingElementClass};

// Priorities below 0 put the element in the nearest band of the scene.
constexpr int kNearestPriority = 15;

// The element of this; null once destroyed. TypeError for anything that is
// not itself a bound line or rectangle.
CDrawingElement* ThisElement() {
  return static_cast<CDrawingElement*>(ScriptHost_GetNativePtr(kScriptThis, kDrawingElementClass));
}

duk_ret_t JS_NoOp(duk_context*) { return 0; }

duk_ret_t Construct(duk_context* ctx, CDrawingElement* (*create)(CGame*), const ScriptClass& cls) {
  if (!duk_is_constructor_call(ctx)) return -6;
  ScriptHost_SetNativePtr(create(ScriptHost_GetGame()), kScriptThis, cls);
  return 0;
}

duk_ret_t JS_Line_ctor(duk_context* ctx) {
  return Construct(ctx, [](CGame* game) -> CDrawingElement* { return game->CreateLine(); }, kLineClass);
}

duk_ret_t JS_Rectangle_ctor(duk_context* ctx) {
  return Construct(ctx, [](CGame* game) -> CDrawingElement* { return game->CreateRectangle(); },
                   kRectangleClass);
}

// new of the class's global as it stands now (a script may have replaced it).
duk_ret_t NewOf(duk_context* ctx, const char* constructorName) {
  duk_get_global_string(ctx, constructorName);
  duk_new(ctx, 0);
  return 1;
}

duk_ret_t JS_CreateLine(duk_context* ctx) { return NewOf(ctx, "Line"); }
duk_ret_t JS_CreateRectangle(duk_context* ctx) { return NewOf(ctx, "Rectangle"); }

// The class's destroy, for an object the host bound as a line or a
// rectangle, whatever its prototype now. A second destroy does nothing.
duk_ret_t DestroyBoundDrawingElement(duk_context* ctx) {
  auto* element = static_cast<CDrawingElement*>(ScriptHost_GetNativePtr(0, kDrawingElementClass));
  if (!element) return 0;
  ScriptHost_ClearNativePtr(0);
  ScriptHost_GetGame()->DestroyDrawingElement(element);
  return 0;
}

// "DestroyLine", "DestroyRectangle" and the prototype's finalizer: the
// prototypes, which carry no element, are turned away.
duk_ret_t JS_DestroyDrawingElement(duk_context* ctx) {
  if (!JSDrawingElement_IsDrawingElement(ctx, 0)) return -6;
  return DestroyBoundDrawingElement(ctx);
}

template <int CDrawingElement::*Field>
duk_ret_t JS_DrawingElement_int_get(duk_context* ctx) {
  CDrawingElement* element = ThisElement();
  if (!element) return -4;
  duk_push_int(ctx, element->*Field);
  return 1;
}

template <int CDrawingElement::*Field>
duk_ret_t JS_DrawingElement_int_set(duk_context* ctx) {
  CDrawingElement* element = ThisElement();
  if (!element) return -4;
  element->*Field = duk_require_int(ctx, 0);
  return 0;
}

duk_ret_t JS_DrawingElement_priority_set(duk_context* ctx) {
  CDrawingElement* element = ThisElement();
  if (!element) return -4;
  int priority = duk_require_int(ctx, 0);
  if (priority < 0) priority = kNearestPriority;
  element->priority = priority;
  // Placed as the screen places the band of the same number.
  element->depth = CScreen::DepthOfBand(priority);
  return 0;
}

template <uint32_t CDrawingElement::*Field>
duk_ret_t JS_DrawingElement_colour_get(duk_context* ctx) {
  CDrawingElement* element = ThisElement();
  if (!element) return -4;
  JSColour_Push(element->*Field);
  return 1;
}

// A Colour is taken whole; a number is 0xRRGGBB, made opaque.
// The value is read before the element is taken: reading an object's
// properties can run script code, which may destroy the element.
template <void (CDrawingElement::*Set)(uint32_t)>
duk_ret_t JS_DrawingElement_colour_set(duk_context* ctx) {
  if (!ThisElement()) return -4;
  uint32_t colour = 0;
  if (duk_is_object(ctx, 0)) {
    JSColour_Read(colour, 0);
  } else {
    colour = duk_require_uint(ctx, 0) | 0xFF000000u;
  }
  CDrawingElement* element = ThisElement();
  if (!element) return -4;
  (element->*Set)(colour);
  return 0;
}

duk_ret_t JS_DrawingElement_visible_get(duk_context* ctx) {
  CDrawingElement* element = ThisElement();
  if (!element) return -4;
  duk_push_boolean(ctx, element->IsVisible());
  return 1;
}

// The game adds the element to the screen's queue, or takes it out, at its
// next synchronisation.
duk_ret_t JS_DrawingElement_visible_set(duk_context* ctx) {
  CDrawingElement* element = ThisElement();
  if (!element) return -4;
  element->visible = duk_require_boolean(ctx, 0);
  element->changed = true;
  return 0;
}

// A line's "width" and a rectangle's "border": the same field.
duk_ret_t JS_Line_width_get(duk_context* ctx) {
  return JS_DrawingElement_int_get<&CDrawingElement::width>(ctx);
}
duk_ret_t JS_Rectangle_border_set(duk_context* ctx) {
  return JS_DrawingElement_int_set<&CDrawingElement::width>(ctx);
}

struct ConcreteClass {
  const char* name;           // the constructor's global
  const char* prototypeName;  // its hidden prototype global
  const char* widthName;      // its own property over the width field
  duk_c_function constructor;
  const char* createName;
  duk_c_function create;
  const char* destroyName;
};

bool RegisterConcrete(const ConcreteClass& cls) {
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_object(ctx);
  duk_get_global_string(ctx, kPrototypeName);
  duk_set_prototype(ctx, -2);
  ScriptHost_DefineAccessor(-1, cls.widthName, JS_Line_width_get, JS_Rectangle_border_set);
  duk_put_global_string(ctx, cls.prototypeName);

  duk_push_c_function(ctx, cls.constructor, 0);
  duk_get_global_string(ctx, cls.prototypeName);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, cls.name);

  ScriptHost_RegisterFunction(cls.createName, cls.create, 0);
  ScriptHost_RegisterFunction(cls.destroyName, JS_DestroyDrawingElement, 1);
  return true;
}

}  // namespace

bool JSDrawingElement_Register() {
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_object(ctx);
  duk_push_c_function(ctx, JS_DestroyDrawingElement, 1);
  duk_set_finalizer(ctx, -2);
  ScriptHost_DefineAccessor(-1, "x1", JS_DrawingElement_int_get<&CDrawingElement::x1>,
                            JS_DrawingElement_int_set<&CDrawingElement::x1>);
  ScriptHost_DefineAccessor(-1, "y1", JS_DrawingElement_int_get<&CDrawingElement::y1>,
                            JS_DrawingElement_int_set<&CDrawingElement::y1>);
  ScriptHost_DefineAccessor(-1, "x2", JS_DrawingElement_int_get<&CDrawingElement::x2>,
                            JS_DrawingElement_int_set<&CDrawingElement::x2>);
  ScriptHost_DefineAccessor(-1, "y2", JS_DrawingElement_int_get<&CDrawingElement::y2>,
                            JS_DrawingElement_int_set<&CDrawingElement::y2>);
  ScriptHost_DefineAccessor(-1, "priority", JS_DrawingElement_int_get<&CDrawingElement::priority>,
                            JS_DrawingElement_priority_set);
  ScriptHost_DefineAccessor(-1, "stroke", JS_DrawingElement_colour_get<&CDrawingElement::stroke>,
                            JS_DrawingElement_colour_set<&CDrawingElement::SetStroke>);
  ScriptHost_DefineAccessor(-1, "fill", JS_DrawingElement_colour_get<&CDrawingElement::fill>,
                            JS_DrawingElement_colour_set<&CDrawingElement::SetFill>);
  ScriptHost_DefineAccessor(-1, "visible", JS_DrawingElement_visible_get,
                            JS_DrawingElement_visible_set);
  duk_put_global_string(ctx, kPrototypeName);

  duk_push_c_function(ctx, JS_NoOp, 0);
  duk_get_global_string(ctx, kPrototypeName);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, kConstructorName);

  return JSLine_Register() && JSRectangle_Register();
}

bool JSLine_Register() {
  return RegisterConcrete({"Line", "\xFF" "Line:proto", "width", JS_Line_ctor, "CreateLine",
                           JS_CreateLine, "DestroyLine"});
}

bool JSRectangle_Register() {
  return RegisterConcrete({"Rectangle", "\xFF" "Rectangle:proto", "border", JS_Rectangle_ctor,
                           "CreateRectangle", JS_CreateRectangle, "DestroyRectangle"});
}

bool JSDrawingElement_IsDrawingElement(duk_context* ctx, duk_idx_t index) {
  return ScriptHost_IsInstanceOf(ctx, index, kConstructorName);
}
