// The Image class: constructor, prototype methods and accessors, the destroy
// function that is also the finalizer, and the registration of the module.
#include "scene_api/JSImage.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "core/CGame.h"
#include "data/CDataBin.h"
#include "image/CBitmap.h"
#include "image/CBitmapBuffer.h"
#include "image/CBitmapProxy.h"
#include "image/CImageCodec.h"
#include "image/PixelFormat.h"
#include "scene_api/JSImageCodecs.h"
#include "scene_api/JSImageInternal.h"
#include "scene_api/JSImagePixels.h"
#include "script/JSColour.h"
#include "script/ScriptHost.h"

// Unlike the other modules, the image module has always named itself without
// the folder: scripts that look at an error's file find "JSImage".
const char* const kJSImageSourceName = "JSImage";

namespace {
duk_ret_t DestroyBoundImage(duk_context* ctx);
}

const ScriptClass kImageClass = {"Image", nullptr, DestroyBoundImage};

namespace {

const char* const kPrototypeName = "\xFF" "Image:proto";
const char* const kConstructorName = "Image";

CBitmapProxy* ThisImage() { return JSImage_NativeAt(kScriptThis); }

// A Colour argument, read into colour; false for any other value. The class
// test and the component reads can run script code: callers take their
// native pointers afterwards.
bool ReadColourArgument(duk_context* ctx, duk_idx_t index, uint32_t& colour) {
  if (!duk_is_object(ctx, index) || !JSColour_IsColour(ctx, index)) return false;
  JSColour_Read(colour, index);
  return true;
}

// A game maker sees which image failed and why, besides the script error.
[[noreturn]] void FailLoad(duk_context* ctx, int line, const char* name, const char* reason, const char* message) {
  std::fprintf(stderr, "Couldn't load image [%s]: %s\n", name, reason);
  ScriptHost_ThrowError(ctx, DUK_ERR_ERROR, kJSImageSourceName, line, "%s", message);
}

std::unique_ptr<CBitmapInterface> BlankBitmap(duk_context* ctx, uint32_t width, uint32_t height) {
  std::unique_ptr<CBitmapInterface> bitmap;
  if (JSImage_IsMakeableSize(width, height))
    bitmap.reset(new (std::nothrow) CBitmapBuffer(static_cast<int>(width), static_cast<int>(height), PF_A8R8G8B8,
                                                  nullptr));
  if (!bitmap || !bitmap->pixels)
    ScriptHost_ThrowError(ctx, DUK_ERR_ERROR, kJSImageSourceName, __LINE__, "Couldn't allocate memory buffer for image");
  return bitmap;
}

// The image file through the game's data source, as a 32-bit bitmap.
std::unique_ptr<CBitmapInterface> LoadBitmap(duk_context* ctx, const char* name) {
  CGame* game = ScriptHost_GetGame();
  std::unique_ptr<CDataBin> stream(game ? game->OpenFile(name) : nullptr);
  if (!stream) {
    std::fprintf(stderr, "Couldn't load image [%s]: no such file\n", name);
    ScriptHost_ThrowError(ctx, DUK_ERR_ERROR, kJSImageSourceName, __LINE__, "Unable to find image file [%s]", name);
  }
  std::unique_ptr<CImageCodec> codec = JSImage_MakeCodec(JSImage_FormatOfName(name));
  if (!codec) {
    stream.reset();
    FailLoad(ctx, __LINE__, name, "no image format has its extension", "Unable to load image file");
  }
  std::unique_ptr<CBitmapInterface> decoded(codec->ReadBitmap(stream.get()));
  stream.reset();
  if (!decoded) FailLoad(ctx, __LINE__, name, codec->GetErrorText(), "Unable to load image file");
  if (decoded->format == PF_A8R8G8B8) return decoded;
  // Images without alpha become opaque; a colour key becomes transparency.
  std::unique_ptr<CBitmapInterface> converted(new (std::nothrow) CBitmap(decoded.get(), PF_A8R8G8B8));
  if (!converted || !converted->pixels)
    FailLoad(ctx, __LINE__, name, "no 32-bit copy could be made", "Unable to convert image to 32bit RGBA");
  return converted;
}

// new Image (width, height) or new Image (file name).
duk_ret_t JS_Image_ctor(duk_context* ctx) {
  if (!duk_is_constructor_call(ctx)) return -6;
  std::unique_ptr<CBitmapInterface> bitmap;
  switch (duk_get_top(ctx)) {
    case 2: {
      const uint32_t width = duk_require_uint(ctx, 0), height = duk_require_uint(ctx, 1);
      bitmap = BlankBitmap(ctx, width, height);
      break;
    }
    case 1:
      bitmap = LoadBitmap(ctx, ScriptHost_RequireBytes(ctx, 0).c_str());
      break;
    default:
      return -5;
  }
  std::unique_ptr<CBitmapProxy> image(new (std::nothrow) CBitmapProxy(bitmap.get()));
  if (!image)
    ScriptHost_ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, kJSImageSourceName, __LINE__,
                          "Couldn't allocate object for image");
  bitmap.release();  // the proxy owns it now
  ScriptHost_SetNativePtr(image.get(), kScriptThis, kImageClass);
  image.release();  // the script object owns the proxy now
  return 0;
}

// The class's destroy, for an object the host bound as an Image, whatever
// its prototype now. A second destroy does nothing.
duk_ret_t DestroyBoundImage(duk_context* ctx) {
  CBitmapProxy* image = JSImage_NativeAt(0);
  if (!image) return 0;
  ScriptHost_ClearNativePtr(0);
  // Off the screen first: a layer is never drawn from a deleted image.
  if (CGame* game = ScriptHost_GetGame()) game->UnregisterImageLayer(image);
  delete image;
  return 0;
}

// "DestroyImage" and the prototype's finalizer: the prototype, which is no
// Image, is turned away.
duk_ret_t JS_DestroyImage(duk_context* ctx) {
  if (!JSImage_IsImage(ctx, 0)) return -6;
  return DestroyBoundImage(ctx);
}

// The drawing methods read every argument before they take the image of
// this for good: reading a colour object can run script code (a getter, a
// finalizer) that destroys the image. The image is looked at before only for
// what it answers at once (-4 once destroyed, the size that decides whether
// the colour is read at all), and taken again afterwards.

duk_ret_t JS_Image_Clear(duk_context* ctx) {
  if (!ThisImage()) return -4;
  duk_require_object(ctx, 0);
  uint32_t colour = 0;
  if (!ReadColourArgument(ctx, 0, colour)) return -6;
  CBitmapProxy* image = ThisImage();
  if (!image) return -4;
  JSImage_Clear(*image, colour);
  if (image->width > 0 && image->height > 0) image->dirty = 1;
  return 0;
}

duk_ret_t JS_Image_FillRect(duk_context* ctx) {
  const CBitmapProxy* before = ThisImage();
  if (!before) return -4;
  const int x = duk_require_int(ctx, 0), y = duk_require_int(ctx, 1);
  const int w = duk_require_int(ctx, 2), h = duk_require_int(ctx, 3);
  if (JSImage_ClipRect(*before, x, y, w, h).IsEmpty()) return 0;
  uint32_t colour = 0;
  if (!ReadColourArgument(ctx, 4, colour)) return -6;
  CBitmapProxy* image = ThisImage();
  if (!image) return -4;
  if (colour >> 24 == 0) return 0;
  const SImageSpan span = JSImage_ClipRect(*image, x, y, w, h);
  JSImage_FillSpan(*image, span, colour);
  image->dirty = 1;
  return 0;
}

duk_ret_t JS_Image_DrawRect(duk_context* ctx) {
  const CBitmapProxy* before = ThisImage();
  if (!before) return -4;
  int x1 = duk_require_int(ctx, 0), y1 = duk_require_int(ctx, 1);
  int x2 = duk_require_int(ctx, 2), y2 = duk_require_int(ctx, 3);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 < 0 || y2 < 0 || x1 >= before->width || y1 >= before->height) return 0;
  uint32_t colour = 0;
  if (!ReadColourArgument(ctx, 4, colour)) return -6;
  CBitmapProxy* image = ThisImage();
  if (!image) return -4;
  if (colour >> 24 == 0) return 0;
  if (JSImage_DrawOutline(*image, x1, y1, x2, y2, colour)) image->dirty = 1;
  return 0;
}

duk_ret_t JS_Image_GetPixel(duk_context* ctx) {
  const CBitmapProxy* image = ThisImage();
  if (!image) return -4;
  const int x = duk_require_int(ctx, 0), y = duk_require_int(ctx, 1);
  JSColour_Push(JSImage_GetPixel(*image, x, y));
  return 1;
}

duk_ret_t JS_Image_SetPixel(duk_context* ctx) {
  const CBitmapProxy* before = ThisImage();
  if (!before) return -4;
  const int x = duk_require_int(ctx, 0), y = duk_require_int(ctx, 1);
  if (x < 0 || y < 0 || x >= before->width || y >= before->height) return 0;
  uint32_t colour = 0;
  if (!ReadColourArgument(ctx, 2, colour)) return -6;
  CBitmapProxy* image = ThisImage();
  if (!image) return -4;
  if (JSImage_SetPixel(*image, x, y, colour)) image->dirty = 1;
  return 0;
}

duk_ret_t JS_Image_width_get(duk_context* ctx) {
  const CBitmapProxy* image = ThisImage();
  if (!image) return -4;
  duk_push_int(ctx, image->width);
  return 1;
}

duk_ret_t JS_Image_height_get(duk_context* ctx) {
  const CBitmapProxy* image = ThisImage();
  if (!image) return -4;
  duk_push_int(ctx, image->height);
  return 1;
}

duk_ret_t JS_Image_priority_get(duk_context* ctx) {
  const CBitmapProxy* image = ThisImage();
  if (!image) return -4;
  duk_push_int(ctx, image->priority);
  return 1;
}

// Any integer is kept; the frame draws the layers whose priority is a band.
duk_ret_t JS_Image_priority_set(duk_context* ctx) {
  CBitmapProxy* image = ThisImage();
  if (!image) return -4;
  image->priority = duk_require_int(ctx, 0);
  return 0;
}

const duk_function_list_entry kImageMethods[] = {
    {"Clear", JS_Image_Clear, 1},       {"FillRect", JS_Image_FillRect, 5}, {"DrawRect", JS_Image_DrawRect, 5},
    {"GetPixel", JS_Image_GetPixel, 2}, {"SetPixel", JS_Image_SetPixel, 3}, {nullptr, nullptr, 0},
};

}  // namespace

CBitmapProxy* JSImage_NativeAt(duk_idx_t index) {
  return static_cast<CBitmapProxy*>(ScriptHost_GetNativePtr(index, kImageClass));
}

bool JSImage_IsMakeableSize(uint64_t width, uint64_t height) {
  if (width > static_cast<uint64_t>(kBitmapMaxSide) || height > static_cast<uint64_t>(kBitmapMaxSide)) return false;
  return static_cast<uint64_t>(Bitmap_Pitch(static_cast<int64_t>(width), 32)) * height <=
         static_cast<uint64_t>(kBitmapMaxBytes);
}

CBitmapProxy* JSImage_PushNew(duk_context* ctx, uint32_t width, uint32_t height) {
  duk_get_global_string(ctx, kConstructorName);
  duk_push_uint(ctx, width);
  duk_push_uint(ctx, height);
  duk_new(ctx, 2);
  // A script may have put something else under the global name: only a
  // live Image of the size asked for passes.
  CBitmapProxy* image = JSImage_NativeAt(-1);
  if (!image || static_cast<uint32_t>(image->width) != width || static_cast<uint32_t>(image->height) != height)
    ScriptHost_ThrowError(ctx, DUK_ERR_TYPE_ERROR, kJSImageSourceName, __LINE__, "Image expected");
  return image;
}

bool JSImage_Register() {
  duk_context* ctx = ScriptHost_GetContext();
  PixelFormat_BuildMulTable();
  ScriptHost_SetConstNumber("FORMAT_BMP", IMAGE_FORMAT_BMP);
  ScriptHost_SetConstNumber("FORMAT_JPEG", IMAGE_FORMAT_JPEG);
  ScriptHost_SetConstNumber("FORMAT_PNG", IMAGE_FORMAT_PNG);
  ScriptHost_SetConstNumber("FORMAT_QOI", IMAGE_FORMAT_QOI);

  duk_push_object(ctx);
  duk_put_function_list(ctx, -1, kImageMethods);
  duk_push_c_function(ctx, JS_DestroyImage, 1);
  duk_set_finalizer(ctx, -2);
  ScriptHost_DefineAccessor(-1, "width", JS_Image_width_get, nullptr);
  ScriptHost_DefineAccessor(-1, "height", JS_Image_height_get, nullptr);
  ScriptHost_DefineAccessor(-1, "priority", JS_Image_priority_get, JS_Image_priority_set);
  duk_put_global_string(ctx, kPrototypeName);

  duk_push_c_function(ctx, JS_Image_ctor, DUK_VARARGS);
  duk_get_global_string(ctx, kPrototypeName);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, kConstructorName);

  JSImage_RegisterFunctions();
  ScriptHost_RegisterFunction("DestroyImage", JS_DestroyImage, 1);
  return true;
}

bool JSImage_IsImage(duk_context* ctx, duk_idx_t index) {
  return ScriptHost_IsInstanceOf(ctx, index, kConstructorName);
}

CBitmapProxy* JSImage_RequireImage(duk_context* ctx, duk_idx_t index) {
  if (!JSImage_IsImage(ctx, index))
    ScriptHost_ThrowError(ctx, DUK_ERR_TYPE_ERROR, kJSImageSourceName, __LINE__, "Image expected");
  CBitmapProxy* image = JSImage_NativeAt(index);
  if (!image)
    ScriptHost_ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, kJSImageSourceName, __LINE__,
                          "Image has no associated native object");
  return image;
}
