// Helpers of the sprite tests, for a game started in process (RunningGame):
// views of a few loops made through the game's screen, pictures with masks,
// script callbacks that count their calls (and may run a little script),
// and a script native that destroys a sprite the test named.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "data/CBuffer.h"
#include "duktape.h"
#include "pzpack/PictureWriter.h"
#include "pzpack/ViewWriter.h"
#include "render/CSprite.h"
#include "render/CView.h"
#include "script/ScriptHost.h"
#include "script/ScriptHostCalls.h"

namespace spritetest {

// w x h pixels of one colour; the pixels the mask marks with '.' are clear.
inline pzpack::ViewCel SolidCel(int width, int height, uint32_t argb, const std::string& clear = "") {
  pzpack::ViewCel cel;
  cel.width = width;
  cel.height = height;
  cel.pixels.assign(size_t(width) * height, argb);
  for (size_t i = 0; i < clear.size() && i < cel.pixels.size(); ++i)
    if (clear[i] == '.') cel.pixels[i] = 0;
  return cel;
}

// A view read through the current screen; the caller holds one reference
// (Release drops it), each sprite that shows it another.
inline CView* ReadView(const pzpack::ViewFile& file, const char* name = "sprite") {
  const std::vector<uint8_t> bytes = pzpack::WriteView(file);
  CBuffer stream;
  stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream.Seek(0);
  auto* view = new CView(name);
  EXPECT_TRUE(view->Read(&stream));
  view->refCount = 1;
  return view;
}

// `count` loops of one 4 x 4 cel each, loop i in its own colour.
inline CView* LoopsView(int count) {
  pzpack::ViewFile file;
  for (int i = 0; i < count; ++i) file.loops.push_back(pzpack::MakeLoop({SolidCel(4, 4, 0xFF000010u * (i + 1))}));
  return ReadView(file);
}

inline void Release(CView*& view) {
  if (view && --view->refCount <= 0) delete view;
  view = nullptr;
}

// A mask of width x height from a rule.
template <class Rule>
pzpack::MaskValues Mask(int width, int height, Rule rule) {
  pzpack::MaskValues mask;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mask.push_back(static_cast<uint8_t>(rule(x, y)));
  return mask;
}

// A stored script function made from its source text.
inline uint32_t StoreFunction(const std::string& source) {
  duk_context* ctx = ScriptHost_GetContext();
  const std::string text = "(" + source + ")";
  if (duk_peval_string(ctx, text.c_str()) != 0) {
    ADD_FAILURE() << duk_safe_to_string(ctx, -1);
    duk_pop(ctx);
    return 0;
  }
  const uint32_t handle = ScriptHost_StoreCallback(-1);
  duk_pop(ctx);
  return handle;
}

// A callback that adds one to the script global `counter` (made 0 here),
// then runs `then`.
inline uint32_t CountingCallback(const std::string& counter, const std::string& then = "") {
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_int(ctx, 0);
  duk_put_global_string(ctx, counter.c_str());
  return StoreFunction("function () { " + counter + "++; " + then + " }");
}

inline int ScriptInt(const std::string& name) {
  duk_context* ctx = ScriptHost_GetContext();
  duk_get_global_string(ctx, name.c_str());
  const int value = duk_to_int(ctx, -1);
  duk_pop(ctx);
  return value;
}

// destroySprite(i) in scripts: CGame::DestroySprite of the test's sprite i.
inline std::vector<CSprite*>& NamedSprites() {
  static std::vector<CSprite*> sprites;
  return sprites;
}

inline void RegisterDestroySprite() {
  ScriptHost_RegisterFunction(
      "destroySprite",
      [](duk_context* ctx) -> duk_ret_t {
        const int i = duk_require_int(ctx, 0);
        auto& sprites = NamedSprites();
        if (i >= 0 && size_t(i) < sprites.size()) {
          g_pGame->DestroySprite(sprites[size_t(i)]);
          sprites[size_t(i)] = nullptr;
        }
        return 0;
      },
      1);
}

// Destroys every sprite the game still lists (the game itself never does).
inline void DestroyAllSprites(CGame& game) {
  for (CSprite* sprite : game.GetSprites()) game.DestroySprite(sprite);
  NamedSprites().clear();
}

}  // namespace spritetest
