/*
 * Replaces a Sprite argument on the Duktape stack by a point of its screen position, which the
 * public pair converts to backdrop coordinates or not.
 */
#include "script/ScriptHostSpriteArgs.h"

#include "core/CGame.h"
#include "render/CSprite.h"
#include "scene_api/JSSprite.h"
#include "script/ScriptHost.h"

namespace {

bool SpriteArgToPoint(duk_context* ctx, duk_idx_t index, bool toBackdrop) {
  if (!duk_is_valid_index(ctx, index)) return false;  // no argument there
  // Made absolute before the point is pushed: afterwards a negative index such as -1 would name
  // the new point, not the sprite, and duk_replace would overwrite the wrong slot.
  index = duk_normalize_index(ctx, index);
  if (!JSSprite_IsSprite(ctx, index)) return false;
  int x, y;
  JSSprite_RequireSprite(ctx, index)->GetScreenXY(x, y);
  // With no game, the point keeps screen coordinates even when backdrop ones were asked for.
  if (toBackdrop && ScriptHost_GetGame()) ScriptHost_GetGame()->ScreenToBackdrop(x, y);
  ScriptHost_PushPoint(ctx, x, y);
  duk_replace(ctx, index);
  return true;
}

}  // namespace

bool ScriptHost_SpriteArgToPoint(duk_context* ctx, duk_idx_t index) { return SpriteArgToPoint(ctx, index, false); }

bool ScriptHost_SpriteArgToBackdropPoint(duk_context* ctx, duk_idx_t index) {
  return SpriteArgToPoint(ctx, index, true);
}
