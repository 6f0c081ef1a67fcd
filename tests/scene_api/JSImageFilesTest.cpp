// Images and files from scripts: "LoadImage" and the file constructor in
// every format with every failure text, "SaveImage" in every format it can
// write with every failure, "EncodeImage" and "DecodeImage" with their round
// trips and range checks, and the alpha that an 8-bit BMP gets from each of
// the two ways in.
#define QOI_IMPLEMENTATION
#include <qoi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "script/ScriptHost.h"
#include "support/ChildProcess.h"
#include "support/RunningGame.h"
#include "ScriptErrorTexts.h"

namespace {

namespace fs = std::filesystem;

const std::string kSuite = PZE_TESTDATA_DIR "/pngsuite";
const std::string kOutOfRange = "ERROR: RangeError: error (rc -3)";
const std::string kCannotLoad = "ERROR: Error: Unable to load image file";

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A BMP file with a 40-byte header: 8 bits with the palette given (entries
// 0x00RRGGBB, written blue, green, red, reserved) or 24 bits; `pixels` top
// row first (palette indices, or 0xRRGGBB).
std::vector<uint8_t> Bmp(int width, int height, int bits, const std::vector<uint32_t>& pixels,
                         const std::vector<uint32_t>& palette = {}, uint8_t reserved = 0) {
  const int pitch = ((bits * width + 31) / 32) * 4;
  const uint32_t offset = 54 + 4 * static_cast<uint32_t>(palette.size());
  std::vector<uint8_t> out = {'B', 'M'};
  PutLE(out, offset + pitch * height, 4);
  PutLE(out, 0, 4);
  PutLE(out, offset, 4);
  for (uint32_t v : {40u, uint32_t(width), uint32_t(height)}) PutLE(out, v, 4);
  PutLE(out, 1, 2);
  PutLE(out, bits, 2);
  for (uint32_t v : {0u, uint32_t(pitch * height), 0u, 0u, uint32_t(palette.size()), 0u}) PutLE(out, v, 4);
  for (uint32_t c : palette) out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), reserved});
  for (int y = height - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y * width + x)];
      if (bits == 8)
        out.push_back(static_cast<uint8_t>(p));
      else
        out.insert(out.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
    }
    out.resize(start + pitch, 0);
  }
  return out;
}

// QOI bytes written by the reference encoder from 0xAARRGGBB pixels, top row first.
std::vector<uint8_t> ReferenceQoi(int width, int height, const std::vector<uint32_t>& pixels, int channels) {
  std::vector<uint8_t> rgba;
  for (uint32_t p : pixels) {
    rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    if (channels == 4) rgba.push_back(uint8_t(p >> 24));
  }
  qoi_desc desc = {uint32_t(width), uint32_t(height), uint8_t(channels), QOI_SRGB};
  int size = 0;
  void* bytes = qoi_encode(rgba.data(), &desc, &size);
  std::vector<uint8_t> out(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
  std::free(bytes);
  out[13] = 0;  // the colour-space byte the engine writes
  return out;
}

// The PngSuite's own decoding of a file: red, green, blue, alpha per pixel.
std::vector<uint32_t> SuitePixels(const std::string& name) {
  std::ifstream in(kSuite + "/json/" + name + ".json");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  for (char& c : text)
    if (c == '[' || c == ']' || c == ',') c = ' ';
  std::istringstream numbers(text);
  std::vector<uint32_t> pixels;
  uint32_t r, g, b, a;
  while (numbers >> r >> g >> b >> a) pixels.push_back(a << 24 | r << 16 | g << 8 | b);
  return pixels;
}

const std::vector<uint32_t> kPattern = {0xFF102030, 0x80405060, 0x00FFFFFF, 0xFF000000,
                                        0x01020304, 0xFE7F8081, 0xFFFFFFFF, 0x40C0A080};

class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.Start());
    // pixels(img): every pixel's 0xAARRGGBB, top row first, joined by commas;
    // pattern: a 4 x 2 image of kPattern.
    ASSERT_EQ(Error(R"(
      function pixels(img) {
        var all = [];
        for (var y = 0; y < img.height; ++y)
          for (var x = 0; x < img.width; ++x) all.push(img.GetPixel(x, y).rgba);
        return all.join();
      }
      var values = )" + Join(kPattern) + R"(;
      var pattern = new Image(4, 2);
      for (var i = 0; i < 8; ++i) {
        var v = values[i];
        pattern.SetPixel(i % 4, i >> 2, RGBA8(v >> 16 & 255, v >> 8 & 255, v & 255, v >>> 24));
      })"),
              "");
  }
  void TearDown() override {
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  static std::string Join(const std::vector<uint32_t>& values) {
    std::string text = "[";
    for (uint32_t v : values) text += (text.size() > 1 ? "," : "") + std::to_string(v);
    return text + "]";
  }
  static std::string List(const std::vector<uint32_t>& values) {
    const std::string joined = Join(values);
    return joined.substr(1, joined.size() - 2);
  }
  static std::string Error(const std::string& code) { return RunningGame::ErrorOf(code); }
  static std::string Value(const std::string& expression) { return RunningGame::Value(expression); }

  // The bytes of a string the script makes.
  static std::vector<uint8_t> Bytes(const std::string& expression) {
    EXPECT_EQ(Error("__bytes = " + expression), "");
    duk_context* ctx = ScriptHost_GetContext();
    duk_get_global_string(ctx, "__bytes");
    duk_size_t size = 0;
    const char* data = duk_get_lstring(ctx, -1, &size);
    const std::string taken = ScriptHost_BytesOf(data, size);
    std::vector<uint8_t> bytes(taken.begin(), taken.end());
    duk_pop(ctx);
    return bytes;
  }
  // Gives the script a string of these bytes under the name.
  static void Give(const char* name, const std::vector<uint8_t>& bytes) {
    duk_context* ctx = ScriptHost_GetContext();
    ScriptHost_PushBytes(ctx, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    duk_put_global_string(ctx, name);
  }

  RunningGame run;
};

TEST_F(ImageFiles, LoadsEveryFormatByItsExtension) {
  const std::vector<uint32_t> rgb = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203};
  run.Write("rgb.bmp", Bmp(3, 2, 24, rgb));
  run.Write("alpha.qoi", ReferenceQoi(4, 2, kPattern, 4));
  run.Write("UPPER.QOI", ReferenceQoi(4, 2, kPattern, 3));
  run.Write("rgba.png", ReadFile(kSuite + "/png/basn6a08.png"));
  run.Write("Grey.PNG", ReadFile(kSuite + "/png/basn0g08.png"));

  EXPECT_EQ(Value("(function () { var i = LoadImage('rgb.bmp'); return [i.width, i.height, pixels(i)]; })()"),
            "3,2," + List({0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF010203}));
  EXPECT_EQ(Value("pixels(LoadImage('alpha.qoi'))"), List(kPattern));
  std::vector<uint32_t> opaque = kPattern;
  for (uint32_t& p : opaque) p |= 0xFF000000u;
  EXPECT_EQ(Value("pixels(LoadImage('upper.qoi'))"), List(opaque)) << "three channels are opaque";
  EXPECT_EQ(Value("pixels(new Image('rgba.png'))"), List(SuitePixels("basn6a08")));
  EXPECT_EQ(Value("pixels(LoadImage('grey.png'))"), List(SuitePixels("basn0g08")));

  // JPEG, written and read by the engine's codec: close, and opaque.
  ASSERT_EQ(Error("var flat = new Image(16, 8); flat.Clear(RGBA8(200, 120, 40, 255));"
                  "SaveImage('flat.jpg', flat); SaveImage('flat.JPEG', flat);"),
            "");
  for (const char* name : {"flat.jpg", "flat.jpeg"}) {
    EXPECT_EQ(Value(std::string("(function () { var i = LoadImage('") + name +
                    "'), far = 0; for (var y = 0; y < 8; ++y) for (var x = 0; x < 16; ++x) {"
                    " var p = i.GetPixel(x, y); far = Math.max(far, Math.abs(p.r8 - 200), Math.abs(p.g8 - 120),"
                    " Math.abs(p.b8 - 40), 255 - p.a8); } return [i.width, i.height, far <= 3]; })()"),
              "16,8,true")
        << name;
  }
}

TEST_F(ImageFiles, LoadFailuresHaveTheirTexts) {
  const struct {
    const char* name;   // written into DATA with `file` when that is not null
    const char* file;   // "png" for a real PNG file
    const char* call;
    std::string error;  // the first line of the error
  } cases[] = {
      {"missing.png", nullptr, "LoadImage('missing.png')", "ERROR: Error: Unable to find image file [missing.png]"},
      {"missing.bmp", nullptr, "new Image('missing.bmp')", "ERROR: Error: Unable to find image file [missing.bmp]"},
      {"anim.gif", "GIF89a\x01\x00\x01\x00", "LoadImage('anim.gif')", kCannotLoad},
      {"plain", "png", "LoadImage('plain')", kCannotLoad},
      {"really.png.txt", "png", "LoadImage('really.png.txt')", kCannotLoad},
      {"png.bmp", "png", "LoadImage('png.bmp')", kCannotLoad},
      {"broken.png", "\x89PNG\r\n\x1a\n broken", "LoadImage('broken.png')", kCannotLoad},
      {"short.bmp", "BM\x10", "LoadImage('short.bmp')", kCannotLoad},
      {"short.qoi", "qoif", "LoadImage('short.qoi')", kCannotLoad},
      {"noise.jpg", "\xFF\xD8\xFF noise", "LoadImage('noise.jpg')", kCannotLoad},
      {"", nullptr, "LoadImage(5)", "ERROR: TypeError: string required, found 5 (stack index 0)"},
      {"", nullptr, "new Image(1, 2, 3)", "ERROR: SyntaxError: error (rc -5)"},
      {"", nullptr, "new Image()", "ERROR: SyntaxError: error (rc -5)"},
      {"", nullptr, "Image(2, 2)", kWrongClass},
  };
  for (const auto& c : cases) {
    if (c.file) {
      const std::string file = c.file;
      run.Write(c.name, file == "png" ? ReadFile(kSuite + "/png/basn2c08.png")
                                      : std::vector<uint8_t>(file.begin(), file.end()));
    }
    EXPECT_EQ(Error(c.call), c.error) << c.call;
  }
}

// The image module names itself "JSImage", without the folder the other
// modules' names carry, in every error with a text, also those it throws for
// the modules that take an Image.
TEST_F(ImageFiles, ErrorsCarryTheModulesSourceName) {
  run.Write("anim.gif", std::vector<uint8_t>{'G', 'I', 'F'});
  const char* const calls[] = {
      "LoadImage('missing.png')",
      "LoadImage('anim.gif')",
      "SaveImage('out.png', pattern)",
      "new View().NewCel(5, 0, 0, 1, 1)",
      "var gone = new Image(1, 1); DestroyImage(gone); new NinePatchRect(gone, 1)",
  };
  for (const char* call : calls) {
    EXPECT_EQ(Value(std::string("(function () { try { ") + call +
                    "; } catch (e) { return [e.fileName, e.lineNumber > 0, e instanceof Error]; } })()"),
              "JSImage,true,true")
        << call;
  }
}

TEST_F(ImageFiles, SavesWhatEncodeImageGivesInEveryWritableFormat) {
  const struct {
    const char* path;
    int format;
  } cases[] = {{"out.bmp", 1}, {"OUT2.BMP", 1}, {"out.jpg", 2}, {"out.jpeg", 2}, {"out.qoi", 4}, {"MIXED.QoI", 4}};
  for (const auto& c : cases) {
    ASSERT_EQ(Error(std::string("SaveImage('") + c.path + "', pattern);"), "");
    const std::vector<uint8_t> file = ReadFile(run.folder() / c.path);
    EXPECT_FALSE(file.empty()) << c.path;
    EXPECT_EQ(file, Bytes("EncodeImage(" + std::to_string(c.format) + ", pattern)")) << c.path;
  }
}

TEST_F(ImageFiles, SavedFilesLoadBack) {
  ASSERT_EQ(Error("SaveImage('back.qoi', pattern); SaveImage('back.bmp', pattern);"), "");
  EXPECT_EQ(Value("pixels(LoadImage('back.qoi'))"), List(kPattern));
  // A 32-bit BMP keeps the alpha in its fourth bytes; "LoadImage" takes the
  // file as an image without alpha and makes it opaque, "DecodeImage" keeps them.
  std::vector<uint32_t> opaque = kPattern;
  for (uint32_t& p : opaque) p |= 0xFF000000u;
  EXPECT_EQ(Value("pixels(LoadImage('back.bmp'))"), List(opaque));
  Give("__file", ReadFile(run.folder() / "back.bmp"));
  EXPECT_EQ(Value("pixels(DecodeImage(FORMAT_BMP, __file))"), List(kPattern));
}

// A failed save is an Error and leaves no file: the image is encoded in
// memory first, so neither an empty nor a partial file is written, and an
// existing file is left as it was.
TEST_F(ImageFiles, FailedSavesReportAndLeaveNoFile) {
  const struct {
    const char* call;
    std::string error;
    const char* absent;  // a file that must not exist afterwards
  } cases[] = {
      {"SaveImage('shot.png', pattern)",
       "ERROR: Error: Unable to save image file [shot.png]: PNG images can only be loaded", "shot.png"},
      {"SaveImage('kept.png', pattern)",
       "ERROR: Error: Unable to save image file [kept.png]: PNG images can only be loaded", nullptr},
      {"SaveImage('shot.tga', pattern)", kFailed, "shot.tga"},
      {"SaveImage('shot', pattern)", kFailed, "shot"},
      {"SaveImage('no/such/dir/shot.bmp', pattern)",
       "ERROR: Error: Unable to save image file [no/such/dir/shot.bmp]: the file cannot be created", "no"},
      {"SaveImage('empty.jpg', empty)", "ERROR: Error: Unable to save image file [empty.jpg]: Can't encode image.",
       "empty.jpg"},
      {"SaveImage('line.bmp', new Line())", kWrongClass, "line.bmp"},
      {"SaveImage('plain.bmp', {_ptr: 1})", kWrongClass, "plain.bmp"},
      {"SaveImage('gone.bmp', gone)", kDestroyed, "gone.bmp"},
      {"SaveImage(7, pattern)", "ERROR: TypeError: string required, found 7 (stack index 0)", "7"},
  };
  const fs::path kept = run.folder() / "kept.png";
  std::ofstream(kept, std::ios::binary) << "old bytes";
  ASSERT_EQ(Error("var gone = new Image(2, 2); DestroyImage(gone); var empty = new Image(0, 0);"), "");
  for (const auto& c : cases) {
    EXPECT_EQ(Error(c.call), c.error) << c.call;
    if (c.absent) {
      EXPECT_FALSE(fs::exists(run.folder() / c.absent)) << c.call;
    }
  }
  EXPECT_EQ(ReadFile(kept), (std::vector<uint8_t>{'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'}));
}

// The disk refuses the bytes part way (a file-size limit below the encoded
// size): an Error, and the file already at the path stays byte for byte,
// with no temporary file beside it.
TEST_F(ImageFiles, ASaveTheDiskRefusesKeepsTheOldFile) {
  // Pixels that no codec packs into the limit.
  ASSERT_EQ(Error("var big = new Image(64, 64); for (var i = 0; i < 4096; ++i)"
                  " big.SetPixel(i % 64, i >> 6, RGBA8(i * 37 & 255, i * 91 & 255, i * 13 & 255, 255));"),
            "");
  const std::vector<uint8_t> old(300, 0x5A);
  for (const char* name : {"shot.bmp", "shot.jpg", "shot.qoi"}) {
    SCOPED_TRACE(name);
    std::ofstream(run.folder() / name, std::ios::binary).write(reinterpret_cast<const char*>(old.data()), old.size());
    const std::string expected = std::string("ERROR: Error: Unable to save image file [") + name + "]: the file cannot be written";
    EXPECT_EQ(testsupport::InChildWithFileSizeLimit(200, [&] {
                return Error(std::string("SaveImage('") + name + "', big)").substr(0, expected.size()) == expected ? 0 : 1;
              }),
              0);
    EXPECT_EQ(ReadFile(run.folder() / name), old);
  }
  for (const auto& entry : fs::directory_iterator(run.folder())) {
    EXPECT_NE(entry.path().filename().string().rfind(".pze-save-", 0), 0u) << entry.path();
  }
  // Without the limit the same saves replace the files.
  ASSERT_EQ(Error("SaveImage('shot.bmp', big); SaveImage('shot.qoi', big);"), "");
  EXPECT_EQ(ReadFile(run.folder() / "shot.bmp").size(), 54u + 64 * 64 * 4);
  EXPECT_EQ(Value("pixels(DecodeImage(FORMAT_QOI, ReadTextFile('shot.qoi'))) === pixels(big)"), "true");
}

TEST_F(ImageFiles, EncodeAndDecodeRoundTrips) {
  // QOI: byte for byte what the reference encoder writes, and back exactly.
  EXPECT_EQ(Bytes("EncodeImage(FORMAT_QOI, pattern)"), ReferenceQoi(4, 2, kPattern, 4));
  EXPECT_EQ(Value("pixels(DecodeImage(FORMAT_QOI, EncodeImage(FORMAT_QOI, pattern)))"), List(kPattern));
  // BMP: a 32-bit file whose fourth bytes are the alpha; back exactly.
  const std::vector<uint8_t> bmp = Bytes("EncodeImage(FORMAT_BMP, pattern)");
  ASSERT_EQ(bmp.size(), 54u + 32u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[28], 32) << "bits per pixel";
  EXPECT_EQ(Value("pixels(DecodeImage(FORMAT_BMP, EncodeImage(FORMAT_BMP, pattern)))"), List(kPattern));
  // JPEG: a JPEG stream, read back opaque.
  const std::vector<uint8_t> jpeg = Bytes("EncodeImage(FORMAT_JPEG, pattern)");
  ASSERT_GT(jpeg.size(), 4u);
  EXPECT_EQ((std::vector<int>{jpeg[0], jpeg[1]}), (std::vector<int>{0xFF, 0xD8}));
  EXPECT_EQ(Value("(function () { var i = DecodeImage(FORMAT_JPEG, EncodeImage(FORMAT_JPEG, pattern));"
                  " return [i.width, i.height, i.GetPixel(3, 1).a8]; })()"),
            "4,2,255");
  // PNG is only read: encoding gives the empty string, decoding a file works.
  EXPECT_EQ(Value("EncodeImage(FORMAT_PNG, pattern) === ''"), "true");
  Give("__png", ReadFile(kSuite + "/png/basn6a08.png"));
  EXPECT_EQ(Value("pixels(DecodeImage(FORMAT_PNG, __png))"), List(SuitePixels("basn6a08")));
}

TEST_F(ImageFiles, EncodeAndDecodeCheckTheirArguments) {
  ASSERT_EQ(Error("var gone = new Image(1, 1); DestroyImage(gone); var bmp = EncodeImage(FORMAT_BMP, pattern);"), "");
  const struct {
    const char* call;
    std::string error;
  } cases[] = {
      {"DecodeImage(5, bmp)", kOutOfRange},
      {"DecodeImage(0, bmp)", kOutOfRange},
      {"DecodeImage(-1, bmp)", kOutOfRange},
      {"DecodeImage(FORMAT_BMP, '')", kOutOfRange},
      {"DecodeImage(FORMAT_BMP, 5)", "ERROR: TypeError: string required, found 5 (stack index 1)"},
      {"DecodeImage('1', bmp)", "ERROR: TypeError: number required, found '1' (stack index 0)"},
      {"DecodeImage(FORMAT_PNG, 'not a png')", kFailed},
      {"DecodeImage(FORMAT_QOI, bmp)", kFailed},
      {"DecodeImage(FORMAT_BMP, bmp.substring(0, 40))", kFailed},
      {"EncodeImage(0, pattern)", kOutOfRange},
      {"EncodeImage(5, pattern)", kOutOfRange},
      {"EncodeImage(FORMAT_BMP, new Line())", kWrongClass},
      {"EncodeImage(FORMAT_BMP, new View())", kWrongClass},
      {"EncodeImage(FORMAT_BMP, 5)", kWrongClass},
      {"EncodeImage(FORMAT_BMP, gone)", kDestroyed},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.call), c.error) << c.call;
}

// A global "Image" that a script replaced gives a destroyed image, or one of
// another size: the new image is refused, nothing is copied into it.
TEST_F(ImageFiles, DecodeImageTakesOnlyALiveImageOfItsSizeFromTheGlobal) {
  ASSERT_EQ(Error("var bmp = EncodeImage(FORMAT_BMP, pattern), real = Image;"
                  "var gone = new Image(1, 1); DestroyImage(gone); var small = new Image(1, 1);"),
            "");
  for (const char* given : {"gone", "small"}) {
    ASSERT_EQ(Error(std::string("Image = function () { return ") + given + "; };"), "");
    EXPECT_EQ(Error("DecodeImage(FORMAT_BMP, bmp)").rfind("ERROR: TypeError: Image expected", 0), 0u) << given;
    ASSERT_EQ(Error("Image = real;"), "");
  }
  EXPECT_EQ(Value("small.GetPixel(0, 0).rgba"), "0") << "nothing copied into the script's image";
}

// An 8-bit BMP has no alpha: "LoadImage" makes it opaque, "DecodeImage"
// converts it as it is, so its alpha is the palette's reserved bytes, which
// the reader does not keep.
TEST_F(ImageFiles, An8BitBmpIsOpaqueOnlyThroughLoadImage) {
  const std::vector<uint32_t> palette = {0x102030, 0xA0B0C0, 0xFF0000};
  for (uint8_t reserved : {uint8_t(0), uint8_t(0x7F)}) {
    const std::vector<uint8_t> file = Bmp(3, 2, 8, {0, 1, 2, 2, 1, 0}, palette, reserved);
    run.Write("indexed.bmp", file);
    Give("__indexed", file);
    EXPECT_EQ(Value("pixels(LoadImage('indexed.bmp'))"),
              List({0xFF102030, 0xFFA0B0C0, 0xFFFF0000, 0xFFFF0000, 0xFFA0B0C0, 0xFF102030}));
    EXPECT_EQ(Value("pixels(DecodeImage(FORMAT_BMP, __indexed))"),
              List({0x102030, 0xA0B0C0, 0xFF0000, 0xFF0000, 0xA0B0C0, 0x102030}));
  }
}

}  // namespace

// A JPEG starts FF D8, which would make a symbol of its bytes: it is a string
// that can be measured, joined, saved as a record or raw and decoded again.
TEST_F(ImageFiles, AJpegIsAStringThatSavesAndDecodes) {
  EXPECT_EQ(Value("(function () {\n"
                  "  var j = EncodeImage(FORMAT_JPEG, pattern);\n"
                  "  var w = new FileWriter('shot.dat'); w.WriteBinary(j); w.Close();\n"
                  "  var raw = new FileWriter('shot.jpg'); var n = raw.WriteRaw(j); raw.Close();\n"
                  "  var r = new FileReader('shot.dat'), back = r.Read(); r.Close();\n"
                  "  var f = new FileReader('shot.jpg'), bytes = f.ReadRaw(f.size); f.Close();\n"
                  "  var a = DecodeImage(FORMAT_JPEG, back), b = DecodeImage(FORMAT_JPEG, bytes);\n"
                  "  return [typeof j, j.length > 100, ('' + j).length === j.length, j.charCodeAt(0), back === j,\n"
                  "          bytes === j, n > 100, a.width, b.height].join();\n"
                  "})()"),
            "string,true,true,255,true,true,true,4,2");
  const std::vector<uint8_t> file = ReadFile(run.folder() / "shot.jpg");
  ASSERT_GT(file.size(), 2u);
  EXPECT_EQ((std::vector<int>{file[0], file[1]}), (std::vector<int>{0xFF, 0xD8}));
}
