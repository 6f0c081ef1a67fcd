// The Sprite class: constructor, destroy function (also the finalizer),
// methods, the module's global functions and constants, and the checks other
// modules use to take a Sprite argument.
//
// Methods read their arguments first and take the sprite of this again
// afterwards: reading an object's properties, storing a callback or testing
// a class can run script code (a getter, a finalizer) that destroys the
// sprite. A walk or an animation may call back into the script, which may
// destroy the sprite too: nothing is done with it after such a call.
#include "scene_api/JSSprite.h"

#include <cstdint>
#include <string>

#include "core/CGame.h"
#include "render/CSprite.h"
#include "render/CTileLayer.h"
#include "scene_api/JSSpriteInternal.h"
#include "scene_api/JSTiles.h"
#include "script/ScriptHost.h"

namespace {
duk_ret_t DestroyBoundSprite(duk_context* ctx);
}

const ScriptClass kSpriteClass = {"Sprite", nullptr, DestroyBoundSprite};
const char* const kJSSpriteSourceName = ".\\JSSprite";

namespace {

const char* const kPrototypeName = "\xFF" "Sprite:proto";
const char* const kConstructorName = "Sprite";

// Scripts have always found these two errors at these lines of the module:
// they stay there whatever this file's layout.
constexpr int kNoNativeLine = 880;
constexpr int kNotASpriteLine = 884;

CGame* Game() { return ScriptHost_GetGame(); }

duk_ret_t JS_Sprite_ctor(duk_context* ctx) {
  if (!duk_is_constructor_call(ctx)) return -6;
  if (!Game()) return -1;
  ScriptHost_SetNativePtr(Game()->CreateSprite(), kScriptThis, kSpriteClass);
  return 0;
}

duk_ret_t JS_CreateSprite(duk_context* ctx) {
  duk_get_global_string(ctx, kConstructorName);
  duk_new(ctx, 0);
  return 1;
}

// The class's destroy, for an object the host bound as a Sprite, whatever
// its prototype now. A second destroy does nothing.
duk_ret_t DestroyBoundSprite(duk_context* ctx) {
  auto* sprite = static_cast<CSprite*>(ScriptHost_GetNativePtr(0, kSpriteClass));
  if (!sprite) return 0;
  ScriptHost_ClearNativePtr(0);
  if (CGame* game = Game()) game->DestroySprite(sprite);
  return 0;
}

// "DestroySprite" and the prototype's finalizer: the prototype, which is no
// Sprite, is turned away.
duk_ret_t JS_DestroySprite(duk_context* ctx) {
  if (!JSSprite_IsSprite(ctx, 0)) return -6;
  return DestroyBoundSprite(ctx);
}

// A name, or a number standing for its text; other values do nothing.
duk_ret_t JS_ForgetView(duk_context* ctx) {
  if (!duk_is_string(ctx, 0) && !duk_is_number(ctx, 0)) return 0;
  const std::string name = ScriptHost_ToBytes(ctx, 0);
  if (CGame* game = Game()) game->ForgetView(name.c_str());
  return 0;
}

duk_ret_t JS_ViewExists(duk_context* ctx) {
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  duk_push_boolean(ctx, Game() && Game()->ViewExists(name.c_str()));
  return 1;
}

// x, y: a screen point.
duk_ret_t JS_Sprite_AllowedAt(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  int x = duk_require_int(ctx, 0), y = duk_require_int(ctx, 1);
  Game()->ScreenToBackdrop(x, y);
  duk_push_boolean(ctx, Game()->AllowedAt(sprite, x, y));
  return 1;
}

duk_ret_t JS_Sprite_CancelWalking(duk_context*) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  sprite->CancelWalking();
  return 0;
}

duk_ret_t JS_Sprite_HitTestRect(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  const int x = duk_require_int(ctx, 0), y = duk_require_int(ctx, 1);
  duk_push_boolean(ctx, sprite->HitTest(x, y));
  return 1;
}

// The optional callback at the index: 0 for undefined, else a function,
// stored (which can run a finalizer: callers take their sprite afterwards).
uint32_t OptionalCallback(duk_context* ctx, duk_idx_t index) {
  if (duk_get_top(ctx) <= index || duk_is_undefined(ctx, index)) return 0;
  duk_require_function(ctx, index);
  return ScriptHost_StoreCallback(index);
}

// MoveTo and WalkTo: x, y and an optional callback for the end of the walk.
template <bool (CGame::*Go)(CSprite*, int, int, uint32_t), bool Answers>
duk_ret_t JS_Sprite_Go(duk_context* ctx) {
  if (!JSSprite_This()) return -4;
  if (duk_get_top(ctx) < 2) return -5;
  const int x = duk_require_int(ctx, 0), y = duk_require_int(ctx, 1);
  const uint32_t callback = OptionalCallback(ctx, 2);
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  // A refused move runs the callback at once, and it may destroy the
  // sprite: the call is the last thing that touches it.
  const bool walking = (Game()->*Go)(sprite, x, y, callback);
  if (!Answers) return 0;
  duk_push_boolean(ctx, walking);
  return 1;
}

duk_ret_t JS_Sprite_Moving(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  duk_push_boolean(ctx, sprite->IsWalking());
  return 1;
}

// (width, height) forces the drawn size; (), (undefined), (null) and (false)
// drop it.
duk_ret_t JS_Sprite_ForceDisplaySize(duk_context* ctx) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  switch (duk_get_top(ctx)) {
    case 0:
      sprite->ClearForcedSize();
      return 0;
    case 1:
      if (!duk_is_null_or_undefined(ctx, 0) && !(duk_is_boolean(ctx, 0) && !duk_get_boolean(ctx, 0))) return -5;
      sprite->ClearForcedSize();
      return 0;
    case 2:
      sprite->ForceDisplaySize(duk_require_int(ctx, 0), duk_require_int(ctx, 1));
      return 0;
    default:
      return -5;
  }
}

// (mode, loop, callback): the loop played once, forward or backward, then
// the callback.
duk_ret_t JS_Sprite_PlayAnimation(duk_context* ctx) {
  if (!JSSprite_This()) return -4;
  int mode;
  switch (duk_require_int(ctx, 0)) {
    case ANIM_FORWARD:
    case ANIM_FORWARD_REPEAT:
    case ANIM_FORWARD_ONCE:
      mode = ANIM_FORWARD_ONCE;
      break;
    case ANIM_BACKWARD:
    case ANIM_BACKWARD_REPEAT:
    case ANIM_BACKWARD_ONCE:
      mode = ANIM_BACKWARD_ONCE;
      break;
    default:
      return -5;
  }
  const duk_uint_t loop = duk_require_uint(ctx, 1);
  if (loop >= static_cast<duk_uint_t>(JSSprite_This()->GetLoopCount())) return -3;
  const uint32_t callback = OptionalCallback(ctx, 2);
  CSprite* sprite = JSSprite_This();  // storing the callback may have destroyed it
  if (!sprite) return -4;
  sprite->C2DObject::SetLoop(static_cast<int>(loop));
  sprite->SetAnimationMode(mode);
  sprite->SetFinishCallback(callback);
  sprite->ResetAnimation();
  return 0;
}

duk_ret_t JS_Sprite_ResetAnim(duk_context*) {
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  sprite->ResetAnimation();
  return 0;
}

// Relative to a Sprite, on a TileLayer, or SCREEN (0) or BACKDROP (1). A
// destroyed target puts the sprite on the screen; a parent that is this
// sprite, or is placed relative to it, would make a chain without end.
duk_ret_t JS_Sprite_SetPlacement(duk_context* ctx) {
  if (!JSSprite_This()) return -4;
  enum { kMode, kParent, kLayer } kind;
  SpritePlacement mode = PLACEMENT_SCREEN;
  if (JSSprite_IsSprite(ctx, 0)) {
    kind = kParent;
  } else if (duk_is_object(ctx, 0) && JSTiles_IsTileLayer(ctx, 0)) {
    kind = kLayer;
  } else if (duk_is_number(ctx, 0) && (duk_get_number(ctx, 0) == 0 || duk_get_number(ctx, 0) == 1)) {
    kind = kMode;
    mode = duk_get_number(ctx, 0) == 1 ? PLACEMENT_BACKDROP : PLACEMENT_SCREEN;
  } else {
    return -6;
  }
  // The class tests may have run script code: every pointer is taken now.
  CSprite* sprite = JSSprite_This();
  if (!sprite) return -4;
  switch (kind) {
    case kParent: {
      auto* parent = static_cast<CSprite*>(ScriptHost_GetNativePtr(0, kSpriteClass));
      if (!parent) {
        sprite->SetPlacement(PLACEMENT_SCREEN);
      } else if (!sprite->SetParentPlacement(parent)) {
        return -3;
      }
      return 0;
    }
    case kLayer:
      sprite->SetLayerPlacement(JSTiles_LayerAt(0));  // null, once destroyed: the screen
      return 0;
    case kMode:
      sprite->SetPlacement(mode);
      return 0;
  }
  return 0;
}

const duk_function_list_entry kSpriteMethods[] = {
    {"AllowedAt", JS_Sprite_AllowedAt, 2},
    {"CancelWalking", JS_Sprite_CancelWalking, 0},
    {"HitTestRect", JS_Sprite_HitTestRect, 2},
    {"MoveTo", JS_Sprite_Go<&CGame::MoveSprite, false>, DUK_VARARGS},
    {"Moving", JS_Sprite_Moving, 0},
    {"ForceDisplaySize", JS_Sprite_ForceDisplaySize, DUK_VARARGS},
    {"PlayAnimation", JS_Sprite_PlayAnimation, 3},
    {"ResetAnim", JS_Sprite_ResetAnim, 0},
    {"SetPlacement", JS_Sprite_SetPlacement, 1},
    {"Walking", JS_Sprite_Moving, 0},
    {"WalkTo", JS_Sprite_Go<&CGame::WalkTo, true>, DUK_VARARGS},
    {nullptr, nullptr, 0},
};

struct Constant {
  const char* name;
  int32_t value;
};

constexpr Constant kConstants[] = {
    {"FORWARD", ANIM_FORWARD_REPEAT},    {"REVERSE", ANIM_BACKWARD_REPEAT},
    {"FORWARD_ONCE", ANIM_FORWARD_ONCE}, {"REVERSE_ONCE", ANIM_BACKWARD_ONCE},
    {"RANDOMIZE", ANIM_RANDOM},          {"SCREEN", PLACEMENT_SCREEN},
    {"BACKDROP", PLACEMENT_BACKDROP},
};

}  // namespace

CSprite* JSSprite_This() { return static_cast<CSprite*>(ScriptHost_GetNativePtr(kScriptThis, kSpriteClass)); }

bool JSSprite_Register() {
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_object(ctx);
  duk_push_c_function(ctx, JS_DestroySprite, 1);
  duk_set_finalizer(ctx, -2);
  JSSprite_DefineAccessors(-1);
  duk_put_function_list(ctx, -1, kSpriteMethods);
  duk_put_global_string(ctx, kPrototypeName);

  duk_push_c_function(ctx, JS_Sprite_ctor, 0);
  duk_get_global_string(ctx, kPrototypeName);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, kConstructorName);

  ScriptHost_RegisterFunction("CreateSprite", JS_CreateSprite, 0);
  ScriptHost_RegisterFunction("DestroySprite", JS_DestroySprite, 1);
  ScriptHost_RegisterFunction("ForgetView", JS_ForgetView, 1);
  ScriptHost_RegisterFunction("ViewExists", JS_ViewExists, 1);
  for (const Constant& constant : kConstants) ScriptHost_SetConstNumber(constant.name, constant.value);
  return true;
}

bool JSSprite_IsSprite(duk_context* ctx, duk_idx_t index) {
  return duk_is_object(ctx, index) && ScriptHost_IsInstanceOf(ctx, index, kConstructorName);
}

CSprite* JSSprite_RequireSprite(duk_context* ctx, duk_idx_t index) {
  index = duk_require_normalize_index(ctx, index);
  if (!JSSprite_IsSprite(ctx, index))
    ScriptHost_ThrowError(ctx, DUK_ERR_TYPE_ERROR, kJSSpriteSourceName, kNotASpriteLine, "Sprite expected");
  auto* sprite = static_cast<CSprite*>(ScriptHost_GetNativePtr(index, kSpriteClass));
  if (!sprite)
    ScriptHost_ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, kJSSpriteSourceName, kNoNativeLine,
                          "Sprite has no associated native object");
  return sprite;
}
