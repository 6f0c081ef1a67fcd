/*
 * Moves images between PNG data and vectors of 0xAARRGGBB pixels through libpng's simplified
 * png_image interface. Reading starts a png_image from a file or from memory; Finish then asks for
 * BGRA output, refuses sizes beyond the engine's bitmap limits, decodes and repacks the pixels.
 * Writing goes through Begin, which checks the image and unpacks it into a BGRA byte buffer. The
 * caller owns that buffer and must keep it alive through the write call. SplitStrip cuts a decoded
 * image into frames of equal width.
 */
#include "pzpack/PngFile.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

#include "image/CBitmapInterface.h"

namespace pzpack {
namespace {

PngImage Finish(png_image& image, const std::string& what) {
  // The format is set before png_image_finish_read, so libpng converts any stored format to four
  // bytes per pixel.
  image.format = PNG_FORMAT_BGRA;
  // The size comes from the file: refuse, before allocating, what no bitmap
  // of the engine could hold.
  if (image.width > kBitmapMaxSide || image.height > kBitmapMaxSide ||
      int64_t{image.width} * image.height * 4 > kBitmapMaxBytes) {
    const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
    // The png_image still holds libpng's state from the begin call, so it is freed before
    // throwing.
    png_image_free(&image);
    throw std::runtime_error(what + ": " + size + " pixels is larger than the engine's bitmaps");
  }
  PngImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(size_t{image.width} * image.height);
  // A stride of 0 lets libpng derive the row length from the width. Each uint32_t element receives
  // one pixel's four bytes.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    const std::string message = image.message;
    png_image_free(&image);
    throw std::runtime_error(what + ": " + message);
  }
  // libpng's simplified API hands blue, green, red, alpha bytes.
  for (uint32_t& p : out.pixels) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&p);
    // Rebuilds each pixel from its bytes in memory order, so the result does not depend on the
    // host's byte order. For example, bytes 10, 20, 30, 255 give 0xFF1E140A.
    p = uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
  }
  return out;
}

png_image Begin(const PngImage& in, std::vector<uint8_t>& bgra) {
  // Refuses an empty image, or a pixel count other than width x height, before anything is
  // written.
  if (in.width <= 0 || in.height <= 0 || in.pixels.size() != size_t(in.width) * size_t(in.height))
    throw std::invalid_argument("a PNG image needs width x height pixels");
  bgra.resize(in.pixels.size() * 4);
  for (size_t i = 0; i < in.pixels.size(); ++i) {
    const uint32_t p = in.pixels[i];
    bgra[4 * i] = static_cast<uint8_t>(p);
    bgra[4 * i + 1] = static_cast<uint8_t>(p >> 8);
    bgra[4 * i + 2] = static_cast<uint8_t>(p >> 16);
    bgra[4 * i + 3] = static_cast<uint8_t>(p >> 24);
  }
  png_image image;
  // libpng's simplified API expects the structure zeroed, with version set, before any call on it.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(in.width);
  image.height = static_cast<png_uint_32>(in.height);
  image.format = PNG_FORMAT_BGRA;
  return image;
}

}  // namespace

PngImage ReadPngFile(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    throw std::runtime_error(path + ": " + image.message);
  return Finish(image, path);
}

PngImage ReadPngMemory(const std::vector<uint8_t>& bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw std::runtime_error(std::string("PNG data: ") + image.message);
  return Finish(image, "PNG data");
}

void WritePngFile(const std::string& path, const PngImage& in) {
  std::vector<uint8_t> bgra;
  png_image image = Begin(in, bgra);
  if (!png_image_write_to_file(&image, path.c_str(), 0, bgra.data(), 0, nullptr))
    throw std::runtime_error(path + ": " + image.message);
}

std::vector<uint8_t> WritePngMemory(const PngImage& in) {
  std::vector<uint8_t> bgra;
  png_image image = Begin(in, bgra);
  png_alloc_size_t size = 0;
  // The first call passes no buffer and only learns the size needed. The second call writes into a
  // buffer of that size, and resize trims it to the bytes actually written.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, bgra.data(), 0, nullptr))
    throw std::runtime_error(std::string("PNG data: ") + image.message);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, bgra.data(), 0, nullptr))
    throw std::runtime_error(std::string("PNG data: ") + image.message);
  out.resize(size);
  return out;
}

std::vector<PngImage> SplitStrip(const PngImage& strip, int count) {
  // The width must divide evenly by count; for example, a strip 96 wide with count 3 gives frames
  // 32 wide.
  if (count < 1 || strip.width % count != 0)
    throw std::invalid_argument("a strip of width " + std::to_string(strip.width) + " does not split into " +
                                std::to_string(count) + " equal frames");
  const int w = strip.width / count;
  std::vector<PngImage> frames(static_cast<size_t>(count));
  for (int f = 0; f < count; ++f) {
    PngImage& frame = frames[static_cast<size_t>(f)];
    frame.width = w;
    frame.height = strip.height;
    frame.pixels.reserve(size_t(w) * size_t(strip.height));
    for (int y = 0; y < strip.height; ++y) {
      // Frame f takes columns f*w to f*w+w-1 of each row of the strip.
      const uint32_t* row = strip.pixels.data() + size_t(y) * size_t(strip.width) + size_t(f) * size_t(w);
      frame.pixels.insert(frame.pixels.end(), row, row + w);
    }
  }
  return frames;
}

}  // namespace pzpack
