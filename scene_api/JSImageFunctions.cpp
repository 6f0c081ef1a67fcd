// The Image module's global functions: making, loading, decoding, encoding
// and saving images, rendering the screen into one, and image layers.
#include <memory>
#include <string>

#include "core/CGame.h"
#include "data/CBuffer.h"
#include "data/CSaveFile.h"
#include "image/CBitmap.h"
#include "image/CBitmapProxy.h"
#include "image/CImageCodec.h"
#include "scene_api/JSImage.h"
#include "scene_api/JSImageCodecs.h"
#include "scene_api/JSImageInternal.h"
#include "script/ScriptHost.h"

namespace {

// The Image at index 0 or 1 for the functions that take one: -6 for anything
// else, -4 when destroyed; 0 with the image otherwise.
duk_ret_t ImageArgument(duk_context* ctx, duk_idx_t index, CBitmapProxy*& image) {
  if (!JSImage_IsImage(ctx, index)) return -6;
  image = JSImage_NativeAt(index);
  return image ? 0 : -4;
}

// new Image with the arguments given, made by the global "Image".
duk_ret_t NewImage(duk_context* ctx, duk_idx_t count) {
  duk_get_global_string(ctx, "Image");
  duk_insert(ctx, 0);
  duk_new(ctx, count);
  return 1;
}

duk_ret_t JS_CreateImage(duk_context* ctx) {
  const uint32_t width = duk_require_uint(ctx, 0), height = duk_require_uint(ctx, 1);
  duk_set_top(ctx, 0);
  duk_push_uint(ctx, width);
  duk_push_uint(ctx, height);
  return NewImage(ctx, 2);
}

duk_ret_t JS_LoadImage(duk_context* ctx) {
  duk_require_string(ctx, 0);
  return NewImage(ctx, 1);
}

// One frame of the screen as an opaque image of width x height; undefined
// when no frame could be rendered, also for a size no image can have.
duk_ret_t JS_RenderToImage(duk_context* ctx) {
  const uint32_t width = duk_require_uint(ctx, 0), height = duk_require_uint(ctx, 1);
  CGame* game = ScriptHost_GetGame();
  if (!game || width == 0 || height == 0 || !JSImage_IsMakeableSize(width, height)) return 0;
  std::unique_ptr<CBitmap> frame(game->RenderToImage(static_cast<int>(width), static_cast<int>(height)));
  if (!frame || !frame->pixels) return 0;
  CBitmapProxy* image = JSImage_PushNew(ctx, width, height);
  image->ConvertFrom(frame.get());
  // The frame has no transparency, whatever the capture's fourth bytes hold.
  image->MakeOpaque();
  image->dirty = 1;
  return 1;
}

duk_ret_t JS_DecodeImage(duk_context* ctx) {
  const uint32_t format = duk_require_uint(ctx, 0);
  std::unique_ptr<CImageCodec> codec = JSImage_MakeCodec(static_cast<int>(format));
  if (!codec) return -3;
  const std::string data = ScriptHost_RequireBytes(ctx, 1);
  const size_t size = data.size();
  if (size == 0 || size > UINT32_MAX) return -3;
  std::unique_ptr<CBitmapInterface> decoded;
  {
    CBuffer bytes;
    if (bytes.Write(data.data(), static_cast<uint32_t>(size)) != size) return -1;
    bytes.Seek(0);
    decoded.reset(codec->ReadBitmap(&bytes));
  }
  if (!decoded) return -1;
  // Converted as decoded: alpha comes from the file (an indexed file's
  // palette gives its reserved bytes), unlike "LoadImage", which makes
  // alpha-less images opaque.
  CBitmapProxy* image = JSImage_PushNew(ctx, static_cast<uint32_t>(decoded->width),
                                        static_cast<uint32_t>(decoded->height));
  image->ConvertFrom(decoded.get());
  image->dirty = 1;
  return 1;
}

duk_ret_t JS_EncodeImage(duk_context* ctx) {
  const uint32_t format = duk_require_uint(ctx, 0);
  std::unique_ptr<CImageCodec> codec = JSImage_MakeCodec(static_cast<int>(format));
  if (!codec) return -3;
  CBitmapProxy* image = nullptr;
  if (const duk_ret_t rc = ImageArgument(ctx, 1, image)) return rc;
  CBuffer bytes;
  // A format that cannot be written (PNG), or a codec that failed, gives the
  // empty string rather than part of a file.
  const bool encoded = codec->WriteBitmap(image, &bytes);
  ScriptHost_PushBytes(ctx, reinterpret_cast<const char*>(bytes.GetData()), encoded ? bytes.GetSize() : 0);
  return 1;
}

// The image is encoded in memory first, then saved as a whole: a failure is
// an Error, and leaves the file that was at the path as it was (or none).
duk_ret_t JS_SaveImage(duk_context* ctx) {
  const std::string pathBytes = ScriptHost_RequireBytes(ctx, 0);
  const char* path = pathBytes.c_str();
  CBitmapProxy* image = nullptr;
  if (const duk_ret_t rc = ImageArgument(ctx, 1, image)) return rc;
  const ImageFileFormat format = JSImage_FormatOfName(path);
  if (format == IMAGE_FORMAT_NONE) return -1;
  if (!JSImage_CanWrite(format))
    ScriptHost_ThrowError(ctx, DUK_ERR_ERROR, kJSImageSourceName, __LINE__,
                          "Unable to save image file [%s]: %s images can only be loaded", path,
                          JSImage_FormatName(format));
  std::unique_ptr<CImageCodec> codec = JSImage_MakeCodec(format);
  CBuffer bytes;
  if (!codec->WriteBitmap(image, &bytes))
    ScriptHost_ThrowError(ctx, DUK_ERR_ERROR, kJSImageSourceName, __LINE__, "Unable to save image file [%s]: %s", path,
                          codec->GetErrorText());
  bool saved;
  {
    CSaveFile file(path);
    if (!file.IsOpen())
      ScriptHost_ThrowError(ctx, DUK_ERR_ERROR, kJSImageSourceName, __LINE__,
                            "Unable to save image file [%s]: the file cannot be created", path);
    saved = file.Write(bytes.GetData(), bytes.GetSize()) == bytes.GetSize() && file.Commit();
  }
  if (!saved)
    ScriptHost_ThrowError(ctx, DUK_ERR_ERROR, kJSImageSourceName, __LINE__,
                          "Unable to save image file [%s]: the file cannot be written", path);
  return 0;
}

duk_ret_t JS_RegisterImageLayer(duk_context* ctx) {
  CBitmapProxy* image = nullptr;
  if (const duk_ret_t rc = ImageArgument(ctx, 0, image)) return rc;
  if (CGame* game = ScriptHost_GetGame()) game->RegisterImageLayer(image);
  return 0;
}

duk_ret_t JS_UnregisterImageLayer(duk_context* ctx) {
  CBitmapProxy* image = nullptr;
  if (const duk_ret_t rc = ImageArgument(ctx, 0, image)) return rc;
  if (CGame* game = ScriptHost_GetGame()) game->UnregisterImageLayer(image);
  return 0;
}

}  // namespace

void JSImage_RegisterFunctions() {
  ScriptHost_RegisterFunction("CreateImage", JS_CreateImage, 2);
  ScriptHost_RegisterFunction("LoadImage", JS_LoadImage, 1);
  ScriptHost_RegisterFunction("RenderToImage", JS_RenderToImage, 2);
  ScriptHost_RegisterFunction("DecodeImage", JS_DecodeImage, 2);
  ScriptHost_RegisterFunction("EncodeImage", JS_EncodeImage, 2);
  ScriptHost_RegisterFunction("SaveImage", JS_SaveImage, 2);
  ScriptHost_RegisterFunction("RegisterImageLayer", JS_RegisterImageLayer, 1);
  ScriptHost_RegisterFunction("UnregisterImageLayer", JS_UnregisterImageLayer, 1);
}
