// Image codecs against their reference implementations: PNG decoding against
// libpng, QOI encoding and decoding against qoi.h. Prints, after the usual
// table, each of our timings as a ratio to the reference (below 1 is faster).
// Steadier figures: --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <png.h>

#define QOI_IMPLEMENTATION
#include <qoi.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/CBuffer.h"
#include "image/CBitmapBuffer.h"
#include "image/CCodecPNG.h"
#include "image/CCodecQOI.h"

#include "RatioReporter.h"

namespace {

// Every benchmark uses this size. LibpngDecode also uses it as the row count of the files it
// reads.
constexpr int kWidth = 1280, kHeight = 720;

// A picture with smooth areas, edges and noise, like a game's backdrop; RGBA top row first.
const std::vector<uint8_t>& Picture() {
  // The picture is built once from a fixed seed, so all codecs encode and decode identical pixels.
  static const std::vector<uint8_t> px = [] {
    std::vector<uint8_t> v(static_cast<size_t>(kWidth) * kHeight * 4);
    std::mt19937 rng(7);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = &v[(static_cast<size_t>(y) * kWidth + x) * 4];
        // Blocks of 64 x 48 pixels with (bx + by) % 3 == 0 take the flat colour (40, 200, 90). The
        // others get gradients with noise of -4 to +4.
        const bool band = ((x / 64) + (y / 48)) % 3 == 0;
        const int noise = static_cast<int>(rng() % 9) - 4;
        // The cast to uint8_t wraps. At x = 0 a noise of -3 gives 253, so specks appear along the
        // gradient's ends.
        p[0] = static_cast<uint8_t>(band ? 40 : (x * 255 / kWidth + noise));
        p[1] = static_cast<uint8_t>(band ? 200 : (y * 255 / kHeight + noise));
        p[2] = static_cast<uint8_t>(band ? 90 : ((x + y) / 8 % 256));
        // Even 160-pixel columns get alpha 128 + x % 128, and odd ones get 255. For example, x =
        // 130 is in column 0, so its alpha is 130.
        p[3] = static_cast<uint8_t>(((x / 160) % 2) ? 255 : 128 + (x % 128));
      }
    return v;
  }();
  return px;
}

// libpng writes through the callback into the vector. For three channels, the first three bytes of
// each RGBA pixel are copied, which drops the alpha.
std::vector<uint8_t> EncodePng(int channels) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, kWidth, kHeight, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(kWidth) * channels);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) std::memcpy(&row[x * channels], &Picture()[(static_cast<size_t>(y) * kWidth + x) * 4], channels);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Each channel count is encoded at most once, on first request. Later calls return the cached
// file.
const std::vector<uint8_t>& PngFile(int channels) {
  static std::map<int, std::vector<uint8_t>> files;
  auto& f = files[channels];
  if (f.empty()) f = EncodePng(channels);
  return f;
}

struct MemoryReader {
  const uint8_t* data;
  size_t size, pos;
};

// libpng decoding to blue-green-red(-alpha) rows, the layout our bitmaps have.
bool LibpngDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryReader reader{file.data(), file.size(), 0};
  std::vector<png_bytep> rows(kHeight);
  // Any png_error, including the read callback's "short", jumps back here. The structs are then
  // freed and false is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, png_size_t n) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(p));
    // pos never passes size, so the unsigned subtraction cannot wrap.
    if (r->size - r->pos < n) png_error(p, "short");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
  });
  png_read_info(png, info);
  png_set_bgr(png);
  // Updating the info after png_set_bgr makes the row byte count reflect the transforms: 3840 for
  // three channels and 5120 for four.
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // pixels belongs to the caller and keeps its capacity across iterations, so only the first
  // decode allocates it.
  pixels.resize(rowBytes * kHeight);
  for (int y = 0; y < kHeight; ++y) rows[y] = &pixels[rowBytes * (kHeight - 1 - y)];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The file is copied into the stream once. Each iteration rewinds it and decodes with a fresh
// codec, and the bitmap is freed at the end of the iteration.
void BM_PngDecode_Ours(benchmark::State& state) {
  const auto& file = PngFile(static_cast<int>(state.range(0)));
  CBuffer stream;
  stream.Write(file.data(), static_cast<uint32_t>(file.size()));
  for (auto _ : state) {
    stream.Seek(0);
    CCodecPNG codec;
    std::unique_ptr<CBitmapInterface> bitmap(codec.ReadBitmap(&stream));
    if (!bitmap) state.SkipWithError(codec.GetErrorText());
    benchmark::DoNotOptimize(bitmap.get());
  }
}

void BM_PngDecode_Libpng(benchmark::State& state) {
  const auto& file = PngFile(static_cast<int>(state.range(0)));
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    if (!LibpngDecode(file, pixels)) state.SkipWithError("libpng failed");
    benchmark::DoNotOptimize(pixels.data());
  }
}

std::unique_ptr<CBitmapBuffer> PictureBitmap(int channels) {
  // range(0) is 3 or 4, matching the Arg values registered below.
  auto b = std::make_unique<CBitmapBuffer>(kWidth, kHeight, channels == 4 ? PF_A8R8G8B8 : PF_R8G8B8, nullptr);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* s = &Picture()[(static_cast<size_t>(y) * kWidth + x) * 4];
      uint8_t* d = b->Row(y) + x * channels;
      // The source is RGBA and the bitmap takes blue first, so s[2] goes to d[0] and s[0] goes to
      // d[2].
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
      if (channels == 4) d[3] = s[3];
    }
  return b;
}

// qoi.h takes tightly packed RGB or RGBA top row first, so Picture's bytes are copied unchanged,
// three or four per pixel.
std::vector<uint8_t> PictureRgb(int channels) {
  std::vector<uint8_t> v(static_cast<size_t>(kWidth) * kHeight * channels);
  for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) std::memcpy(&v[i * channels], &Picture()[i * 4], channels);
  return v;
}

void BM_QoiEncode_Ours(benchmark::State& state) {
  auto bitmap = PictureBitmap(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CBuffer out;
    CCodecQOI codec;
    codec.WriteBitmap(bitmap.get(), &out);
    benchmark::DoNotOptimize(out.GetData());
  }
}

void BM_QoiEncode_Reference(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  std::vector<uint8_t> px = PictureRgb(channels);
  qoi_desc desc = {kWidth, kHeight, static_cast<unsigned char>(channels), QOI_SRGB};
  for (auto _ : state) {
    int length = 0;
    // qoi_encode allocates the result, and it is freed every iteration, so allocation is timed on
    // both sides.
    void* data = qoi_encode(px.data(), &desc, &length);
    benchmark::DoNotOptimize(data);
    std::free(data);
  }
}

// The file comes from the reference encoder, so both decoders read the same bytes.
std::vector<uint8_t> QoiFile(int channels) {
  std::vector<uint8_t> px = PictureRgb(channels);
  qoi_desc desc = {kWidth, kHeight, static_cast<unsigned char>(channels), QOI_SRGB};
  int length = 0;
  auto* data = static_cast<uint8_t*>(qoi_encode(px.data(), &desc, &length));
  std::vector<uint8_t> file(data, data + length);
  std::free(data);
  return file;
}

void BM_QoiDecode_Ours(benchmark::State& state) {
  std::vector<uint8_t> file = QoiFile(static_cast<int>(state.range(0)));
  CBuffer stream;
  stream.Write(file.data(), static_cast<uint32_t>(file.size()));
  for (auto _ : state) {
    stream.Seek(0);
    CCodecQOI codec;
    std::unique_ptr<CBitmapInterface> bitmap(codec.ReadBitmap(&stream));
    benchmark::DoNotOptimize(bitmap.get());
  }
}

void BM_QoiDecode_Reference(benchmark::State& state) {
  std::vector<uint8_t> file = QoiFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    qoi_desc desc;
    // A channel count of 0 asks qoi_decode for the file's own channel count.
    void* px = qoi_decode(file.data(), static_cast<int>(file.size()), &desc, 0);
    benchmark::DoNotOptimize(px);
    std::free(px);
  }
}

// Arg(3) and Arg(4) produce the names "…/3" and "…/4" that main looks up.
BENCHMARK(BM_PngDecode_Ours)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode_Libpng)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QoiEncode_Ours)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QoiEncode_Reference)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QoiDecode_Ours)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QoiDecode_Reference)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Each row holds a label, our benchmark's name and the reference's name.
  const char* pairs[][3] = {{"PNG decode", "BM_PngDecode_Ours", "BM_PngDecode_Libpng"},
                            {"QOI encode", "BM_QoiEncode_Ours", "BM_QoiEncode_Reference"},
                            {"QOI decode", "BM_QoiDecode_Ours", "BM_QoiDecode_Reference"}};
  std::printf("\nOurs / reference (below 1.00 is faster):\n");
  for (const auto& pair : pairs)
    for (const char* channels : {"3", "4"}) {
      const std::string ours = std::string(pair[1]) + "/" + channels, ref = std::string(pair[2]) + "/" + channels;
      auto a = reporter.times.find(ours), b = reporter.times.find(ref);
      // A pair is printed only when both ran and the reference time is above zero, so filtered
      // runs are left out.
      if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
        std::printf("  %-10s %s channels: %.2f\n", pair[0], channels, a->second / b->second);
    }
  benchmark::Shutdown();
  return 0;
}
