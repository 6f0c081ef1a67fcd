#include "scene_api/JSSprite.h"

#include "render/CSprite.h"
#include "script/ScriptHost.h"

const ScriptClass kSpriteClass = {"Sprite", nullptr};

bool JSSprite_IsSprite(duk_context* ctx, duk_idx_t index) {
  return duk_is_object(ctx, index) && ScriptHost_IsInstanceOf(ctx, index, "Sprite");
}

CSprite* JSSprite_RequireSprite(duk_context* ctx, duk_idx_t index) {
  index = duk_require_normalize_index(ctx, index);
  if (!JSSprite_IsSprite(ctx, index)) {
    ScriptHost_ThrowError(ctx, DUK_ERR_TYPE_ERROR, ".\\JSSprite", __LINE__, "Sprite expected");
  }
  auto* sprite = static_cast<CSprite*>(ScriptHost_GetNativePtr(index, kSpriteClass));
  if (!sprite) {
    ScriptHost_ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, ".\\JSSprite", __LINE__,
                          "Sprite has no associated native object");
  }
  return sprite;
}
