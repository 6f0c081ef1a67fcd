// Fonts for tests that run GUI and text scripts on a RunningGame: font files
// of known glyph sizes, and a running game whose default font is one of them.
// Header-only ("support/ScriptFonts.h").
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pzpack/FontWriter.h"
#include "pzpack/ViewWriter.h"
#include "support/RunningGame.h"

// A FONT file of 128 opaque white glyphs, each `height` high and as wide as
// widthOf (code) says.
inline std::vector<uint8_t> TestFontFile(int height, const std::function<int(int)>& widthOf) {
  std::vector<pzpack::ViewCel> glyphs(128);
  for (int code = 0; code < 128; ++code) {
    pzpack::ViewCel& glyph = glyphs[code];
    glyph.width = widthOf(code);
    glyph.height = height;
    glyph.pixels.assign(static_cast<size_t>(glyph.width) * height, 0xFFFFFFFFu);
  }
  return pzpack::WriteView(pzpack::FontFromGlyphs(std::move(glyphs), 8));
}

// The default font "0": glyphs 10 high, 6 wide, "i" 2 and "W" 9 wide, the
// codes below 32 0 wide. The font "big": glyphs 16 high and 8 wide.
inline int DefaultGlyphWidth(int code) { return code < 32 ? 0 : code == 'i' ? 2 : code == 'W' ? 9 : 6; }
constexpr int kDefaultGlyphHeight = 10;
constexpr int kBigGlyphWidth = 8;
constexpr int kBigGlyphHeight = 16;

// A game of 320 x 240 with the two fonts, whose message boxes fail the test.
// Its script has err (f): "none", or what f threw as "Name: message".
class ScriptFontGame : public ::testing::Test {
 protected:
  void SetUp() override {
    run.Write("0.PZF", TestFontFile(kDefaultGlyphHeight, DefaultGlyphWidth));
    run.Write("big.PZF", TestFontFile(kBigGlyphHeight, [](int) { return kBigGlyphWidth; }));
    WriteData();
    ASSERT_TRUE(run.Start());
    Run("function err(f) { try { f(); return 'none'; } catch (e) { return e.name + ': ' + e.message; } }");
  }
  void TearDown() override {
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }
  // Further files of the game, written before it starts.
  virtual void WriteData() {}

  static std::string Error(const std::string& code) { return RunningGame::ErrorOf(code); }
  static std::string Value(const std::string& expression) { return RunningGame::Value(expression); }
  static void Run(const std::string& code) { ASSERT_EQ(RunningGame::ErrorOf(code), "") << code; }

  RunningGame run;
};
