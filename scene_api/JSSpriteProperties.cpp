// The Sprite class's accessors. Each reads the sprite of this first (-4 once
// destroyed); setters that read a value which can run script code (an
// object's properties, a text made from a number) read it before they take
// the sprite, and getters copy texts out of the engine before they push.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "render/CSprite.h"
#include "render/SConstraint.h"
#include "scene_api/JSSpriteInternal.h"
#include "scene_api/JSViewArgument.h"
#include "script/JSColour.h"
#include "script/ScriptHost.h"

namespace {

// Scripts have always found the failed view setter at this line of the
// module: it stays there whatever this file's layout.
constexpr int kViewFailedLine = 630;

template <auto Get>
duk_ret_t IntGet(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  duk_push_int(ctx, (sprite->*Get)());
  return 1;
}

template <auto Set>
duk_ret_t IntSet(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  (sprite->*Set)(duk_require_int(ctx, 0));
  return 0;
}

template <auto Get>
duk_ret_t BoolGet(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  duk_push_boolean(ctx, (sprite->*Get)());
  return 1;
}

template <auto Set>
duk_ret_t BoolSet(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  (sprite->*Set)(duk_require_boolean(ctx, 0));
  return 0;
}

duk_ret_t JS_Sprite_name_get(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  ScriptHost_PushTextOrNull(ctx, sprite->GetName());
  return 1;
}

duk_ret_t JS_Sprite_name_set(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  sprite->SetName(ScriptHost_RequireBytes(ctx, 0).c_str());
  return 0;
}

duk_ret_t JS_Sprite_view_get(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  ScriptHost_PushTextOrNull(ctx, sprite->GetViewName());
  return 1;
}

// A view name (a number stands for its text) or a View; the sprite takes its
// own reference and starts at loop 0.
duk_ret_t JS_Sprite_view_set(duk_context* ctx) {
  if (!JSSprite_This()) return -4;
  std::string name;
  CView* view = JSViewArgument_Resolve(ctx, 0, name);
  if (!view)
    ScriptHost_ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, kJSSpriteSourceName, kViewFailedLine,
                          "Couldn't load sprite [%s]", name.c_str());
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  sprite->SetView(view);
  return 0;
}

duk_ret_t JS_Sprite_animation_set(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  return sprite->SetAnimationMode(duk_require_int(ctx, 0)) ? 0 : -3;
}

// A sprite that walks 0 pixels a frame, or backwards, never arrives.
duk_ret_t JS_Sprite_step_set(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  const int step = duk_require_int(ctx, 0);
  if (step <= 0) return -3;
  sprite->SetStep(step);
  return 0;
}

duk_ret_t JS_Sprite_tint_get(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  JSColour_Push(sprite->GetTint());
  return 1;
}

// A Colour, or a number read unsigned, so that 0xFFRRGGBB is that colour;
// only red, green and blue are taken: the opacity stays.
duk_ret_t JS_Sprite_tint_set(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  uint32_t colour = 0;
  if (duk_is_object(ctx, 0) && JSColour_IsColour(ctx, 0)) {
    JSColour_Read(colour, 0);
  } else {
    colour = duk_require_uint(ctx, 0);
  }
  sprite = JSSprite_This();  // the class test may have run script code
  if (!sprite) return -4;
  sprite->SetTint(colour);
  return 0;
}

duk_ret_t JS_Sprite_opacity_set(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  sprite->SetOpacity(static_cast<int>(std::min<duk_uint_t>(duk_require_uint(ctx, 0), 255)));
  return 0;
}

duk_ret_t JS_Sprite_scale_get(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  duk_push_number(ctx, sprite->GetScale());
  return 1;
}

duk_ret_t JS_Sprite_scale_set(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  sprite->SetScale(static_cast<float>(duk_require_number(ctx, 0)));
  return 0;
}

// The operator's text immediately followed by the value: "!=0", "mask10".
duk_ret_t JS_Sprite_walkconstr_get(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  const char* op = WalkOpToString(sprite->GetWalkOperator());
  const std::string text = std::string(op ? op : "") + std::to_string(sprite->GetWalkValue());
  duk_push_string(ctx, text.c_str());
  return 1;
}

// An operator directly followed by decimal digits; anything else is -5.
duk_ret_t JS_Sprite_walkconstr_set(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  int op = 0;
  int32_t value = 0;
  if (!ParseWalkConstraint(duk_require_string(ctx, 0), op, value)) return -5;
  sprite->SetWalkConstraint(op, value);
  return 0;
}

duk_ret_t JS_Sprite_walkconstr_fn_get(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  const char* op = WalkOpToString(sprite->GetWalkOperator());
  duk_push_string(ctx, op ? op : "");
  return 1;
}

// An operator text the sprite does not know leaves the operator as it is.
duk_ret_t JS_Sprite_walkconstr_fn_set(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  const int op = WalkOpFromString(duk_require_string(ctx, 0));
  if (op >= 0) sprite->SetWalkOperator(op);
  return 0;
}

duk_ret_t JS_Sprite_walkconstr_ref_get(duk_context* ctx) {
  return IntGet<&CSprite::GetWalkValue>(ctx);
}

// An array is a set of mask values: the operator becomes "mask" and the
// value holds bit (v & 31) of each element. A number is the value alone.
duk_ret_t JS_Sprite_walkconstr_ref_set(duk_context* ctx) {
  if (!JSSprite_This()) return -4;
  if (!duk_is_array(ctx, 0)) {
    const int value = duk_require_int(ctx, 0);
    CSprite* sprite = JSSprite_This();
    if (!sprite) return -4;
    sprite->SetWalkValue(value);
    return 0;
  }
  uint32_t bits = 0;
  const duk_size_t length = duk_get_length(ctx, 0);
  for (duk_size_t i = 0; i < length; ++i) {
    duk_get_prop_index(ctx, 0, static_cast<duk_uarridx_t>(i));  // an element may be a getter
    bits |= uint32_t{1} << (duk_require_uint(ctx, -1) & 31);
    duk_pop(ctx);
  }
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  sprite->SetWalkConstraint(WALKOP_MASK, static_cast<int>(bits));
  return 0;
}

// The game adds the sprite to the screen's queue, or takes it out, at its
// next synchronisation.
duk_ret_t JS_Sprite_visible_set(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  sprite->visible = duk_require_boolean(ctx, 0);
  sprite->changed = true;
  return 0;
}

duk_ret_t JS_Sprite_visible_get(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  duk_push_boolean(ctx, sprite->visible);
  return 1;
}

struct Accessor {
  const char* name;
  duk_c_function getter;
  duk_c_function setter;
};

const Accessor kAccessors[] = {
    {"name", JS_Sprite_name_get, JS_Sprite_name_set},
    {"x", IntGet<&CSprite::GetX>, IntSet<&CSprite::SetX>},
    {"y", IntGet<&CSprite::GetY>, IntSet<&CSprite::SetY>},
    {"priority", IntGet<&CSprite::GetPriority>, IntSet<&CSprite::SetPriority>},
    {"view", JS_Sprite_view_get, JS_Sprite_view_set},
    {"loop", IntGet<&CSprite::GetLoop>, IntSet<&CSprite::SetLoop>},
    {"loops", IntGet<&CSprite::GetLoopCount>, nullptr},
    {"cel", IntGet<&CSprite::GetCel>, IntSet<&CSprite::SetCel>},
    {"cels", IntGet<&CSprite::GetCelCount>, nullptr},
    {"animation", IntGet<&CSprite::GetAnimationMode>, JS_Sprite_animation_set},
    {"delay", IntGet<&CSprite::GetDelay>, IntSet<&CSprite::SetDelay>},
    {"step", IntGet<&CSprite::GetStep>, JS_Sprite_step_set},
    {"tint", JS_Sprite_tint_get, JS_Sprite_tint_set},
    {"opacity", IntGet<&CSprite::GetOpacity>, JS_Sprite_opacity_set},
    {"scale", JS_Sprite_scale_get, JS_Sprite_scale_set},
    {"width", IntGet<&CSprite::GetCelWidth>, nullptr},
    {"height", IntGet<&CSprite::GetCelHeight>, nullptr},
    {"xalign", IntGet<&CSprite::GetXAlignment>, IntSet<&CSprite::SetXAlignment>},
    {"yalign", IntGet<&CSprite::GetYAlignment>, IntSet<&CSprite::SetYAlignment>},
    {"xshift", IntGet<&CSprite::GetCelXShift>, nullptr},
    {"yshift", IntGet<&CSprite::GetCelYShift>, nullptr},
    {"walkconstr", JS_Sprite_walkconstr_get, JS_Sprite_walkconstr_set},
    {"walkconstr_fn", JS_Sprite_walkconstr_fn_get, JS_Sprite_walkconstr_fn_set},
    {"walkconstr_ref", JS_Sprite_walkconstr_ref_get, JS_Sprite_walkconstr_ref_set},
    {"active", BoolGet<&CSprite::IsActive>, BoolSet<&CSprite::SetActive>},
    {"cycling", BoolGet<&CSprite::IsCycling>, BoolSet<&CSprite::SetCycling>},
    {"flag", BoolGet<&CSprite::IsFinished>, nullptr},
    {"ignore", BoolGet<&CSprite::IsIgnored>, BoolSet<&CSprite::SetIgnore>},
    {"noncorporeal", BoolGet<&CSprite::IsNoncorporeal>, BoolSet<&CSprite::SetNoncorporeal>},
    {"pixel_perfect", BoolGet<&CSprite::IsPixelPerfect>, BoolSet<&CSprite::SetPixelPerfect>},
    {"visible", JS_Sprite_visible_get, JS_Sprite_visible_set},
};

}  // namespace

void JSSprite_DefineAccessors(duk_idx_t prototypeIndex) {
  for (const Accessor& accessor : kAccessors)
    ScriptHost_DefineAccessor(prototypeIndex, accessor.name, accessor.getter, accessor.setter);
}
