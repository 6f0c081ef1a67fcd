// The byte-string passes work on blocks of 16 bytes and copy what needs no
// change in runs: sequences, forms and cut pieces at every place around the
// blocks' edges and the end must come out as the plain byte-by-byte
// definition says, and a string that needs no change is not copied.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScriptTestHeap.h"

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The definition, a byte at a time: a valid UTF-8 sequence (shortest form,
// surrogate halves allowed, up to U+10FFFF) stays, any other byte 0x80 to
// 0xFF becomes E0, 0x80 | b >> 6, 0x80 | (b & 0x3F).
size_t SequenceLength(const std::string& s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3, low = lead == 0xE0 ? 0xA0 : 0x80;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
  if (!length || i + length > s.size() || b(i + 1) < low || b(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (!IsContinuation(b(i + k))) return 0;
  }
  return length;
}

std::string PlainFormOf(const std::string& bytes) {
  std::string form;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const size_t length = b < 0x80 ? 1 : SequenceLength(bytes, i);
    if (length) {
      form += bytes.substr(i, length);
      i += length;
    } else {
      form += {'\xE0', static_cast<char>(0x80 | b >> 6), static_cast<char>(0x80 | (b & 0x3F))};
      ++i;
    }
  }
  return form;
}

// Each E0, 82 or 83, continuation byte becomes one byte; all else stays.
std::string PlainBytesOf(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size();) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    if (i + 3 <= text.size() && b(i) == 0xE0 && (b(i + 1) & 0xFE) == 0x82 && IsContinuation(b(i + 2))) {
      bytes += static_cast<char>((b(i + 1) & 0x03) << 6 | (b(i + 2) & 0x3F));
      i += 3;
    } else {
      bytes += text[i++];
    }
  }
  return bytes;
}

std::string FormOf(const std::string& bytes) { return ScriptHost_ScriptFormOf(bytes.data(), bytes.size()); }
std::string BytesOf(const std::string& text) { return ScriptHost_BytesOf(text.data(), text.size()); }

struct Piece {
  const char* what;
  std::string bytes;
};

// Outside bytes: sequences that stay, bytes that take a form, and pieces that
// look like either.
const std::vector<Piece>& OutsidePieces() {
  static const std::vector<Piece> pieces = {
      {"Thai ko kai", "\xE0\xB8\x81"},
      {"e acute", "\xC3\xA9"},
      {"emoji", "\xF0\x9F\x98\x80"},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"overlong F0", "\xF0\x8F\xBF\xBF"},
      {"surrogate half", "\xED\xA0\xBD"},
      {"overlong E0", "\xE0\x9F\xBF"},
      {"a form's bytes", "\xE0\x82\x80"},
      {"overlong C0", "\xC0\x80"},
      {"FF", "\xFF"},
      {"lone continuation", "\x80"},
      {"cut three", "\xE2\x82"},
      {"cut four", "\xF0\x9F\x98"},
      {"lead then ASCII", "\xC3" "A"},
      {"two leads", "\xE0\xE0\xB8\x81"},
  };
  return pieces;
}

// Script strings: forms, and E0 in what are not forms.
const std::vector<Piece>& ScriptPieces() {
  static const std::vector<Piece> pieces = {
      {"form of 80", "\xE0\x82\x80"},
      {"form of FF", "\xE0\x83\xBF"},
      {"Thai ko kai", "\xE0\xB8\x81"},
      {"E0 84", "\xE0\x84\x80"},
      {"E0 81", "\xE0\x81\xBF"},
      {"E0 82 then ASCII", "\xE0\x82" "A"},
      {"E0 83 then a lead", "\xE0\x83\xC3\xA9"},
      {"form cut after two", "\xE0\x82"},
      {"E0 alone", "\xE0"},
      {"two forms", "\xE0\x83\xBF\xE0\x82\x80"},
      {"E0 then a form", "\xE0\xE0\x82\x81"},
  };
  return pieces;
}

// Every piece at every place of ASCII texts of 0 to 64 bytes, whole or cut
// by the end, so each lies across each edge of the blocks.
TEST(ScriptFormBlocks, PiecesAtEveryPlaceAroundTheBlocks) {
  for (size_t length = 0; length <= 64; ++length) {
    for (size_t at = 0; at <= length; ++at) {
      for (const Piece& piece : OutsidePieces()) {
        std::string bytes(length, 'a');
        bytes.replace(at, piece.bytes.size(), piece.bytes);
        bytes.resize(length);
        const std::string form = FormOf(bytes);
        ASSERT_EQ(form, PlainFormOf(bytes)) << piece.what << " at " << at << " of " << length;
        ASSERT_EQ(BytesOf(form), bytes) << piece.what << " at " << at << " of " << length;
      }
      for (const Piece& piece : ScriptPieces()) {
        std::string text(length, 'a');
        text.replace(at, piece.bytes.size(), piece.bytes);
        text.resize(length);
        ASSERT_EQ(BytesOf(text), PlainBytesOf(text)) << piece.what << " at " << at << " of " << length;
      }
    }
  }
}

// Texts that need no change are passed over 64 bytes at a time: a piece at
// any place of a long text of ASCII, Thai or mixed sequences, or a sequence
// that goes on past such a stretch, must still be found.
TEST(ScriptFormBlocks, PiecesAtEveryPlaceOfLongValidTexts) {
  const std::string units[] = {"plain ", "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1 ",
                               "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xED\xA0\xBD\xF4\x8F\xBF\xBF"};
  for (const std::string& unit : units) {
    std::string base;
    while (base.size() < 200) base += unit;
    ASSERT_EQ(FormOf(base), base);
    ASSERT_EQ(BytesOf(base), base);
    for (size_t at = 0; at <= base.size(); ++at) {
      for (const Piece& piece : OutsidePieces()) {
        const std::string bytes = base.substr(0, at) + piece.bytes + base.substr(at);
        const std::string form = FormOf(bytes);
        ASSERT_EQ(form, PlainFormOf(bytes)) << piece.what << " at " << at << " in " << unit;
        ASSERT_EQ(BytesOf(form), bytes) << piece.what << " at " << at << " in " << unit;
      }
      for (const Piece& piece : ScriptPieces()) {
        const std::string text = base.substr(0, at) + piece.bytes + base.substr(at);
        ASSERT_EQ(BytesOf(text), PlainBytesOf(text)) << piece.what << " at " << at << " in " << unit;
      }
    }
  }
}

// Runs of bytes where every block holds many sequences, forms and cuts at
// once, in lengths up to a few blocks and beyond the end's window.
TEST(ScriptFormBlocks, DenseMixturesOfEveryLength) {
  const std::string kinds[] = {"a",        "\xC3\xA9", "\xE0\xB8\x81", "\xF0\x9F\x98\x80", "\xE0\x82\x80", "\xE0",
                               "\x82",     "\x83",     "\xBF",         "\xFF",             "\xC3",          "\xF4\x90"};
  uint32_t state = 2024;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const size_t length = round % 200;
    while (bytes.size() < length) {
      state = state * 1103515245u + 12345u;
      bytes += kinds[(state >> 16) % std::size(kinds)];
    }
    bytes.resize(length);
    const std::string form = FormOf(bytes);
    ASSERT_EQ(form, PlainFormOf(bytes)) << round;
    ASSERT_EQ(BytesOf(form), bytes) << round;
    ASSERT_EQ(BytesOf(bytes), PlainBytesOf(bytes)) << round;
  }
}

class ScriptBytesView : public ScriptHeapTest {};

// A string that holds no form is handed back as its own bytes; one that
// does gets its bytes made, ending in NUL like the string.
TEST_F(ScriptBytesView, IsTheStringItselfUnlessItHoldsAForm) {
  const struct {
    const char* what;
    std::string outside;
    bool own;
  } cases[] = {
      {"ASCII", "plain text", true},
      {"empty", "", true},
      {"Thai", "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1", true},
      {"NUL inside", std::string("a\0b", 3), true},
      {"a byte that is not UTF-8", "caf\xE9 au lait", false},
      {"random", std::string("\xFF\xD8\x00\x10\xE0\x82", 6), false},
  };
  for (const auto& c : cases) {
    ScriptHost_PushBytes(Ctx(), c.outside);
    duk_size_t size = 0;
    const char* own = duk_get_lstring(Ctx(), -1, &size);
    const ScriptBytes bytes = ScriptHost_RequireBytesView(Ctx(), -1);
    EXPECT_EQ(std::string(bytes.data(), bytes.size()), c.outside) << c.what;
    EXPECT_EQ(bytes.data() == own, c.own) << c.what;
    EXPECT_EQ(bytes.c_str()[bytes.size()], '\0') << c.what;
    duk_pop(Ctx());
  }
}

// Taking the bytes from a moved string gives the same string as from bytes
// in place, with a form or without.
TEST_F(ScriptBytesView, PushingAMovedStringGivesTheSameString) {
  for (const std::string& outside : {std::string("ascii"), std::string("\xFF\xFE" "a\0", 4), std::string()}) {
    ScriptHost_PushBytes(Ctx(), outside);
    ScriptHost_PushBytes(Ctx(), std::string(outside));
    EXPECT_TRUE(duk_strict_equals(Ctx(), -1, -2)) << outside;
    EXPECT_EQ(ScriptHost_ToBytesView(Ctx(), -1).size(), outside.size());
    duk_pop_2(Ctx());
  }
}

// Bytes handed over in pieces of 64 KiB: a form across a piece's edge stays
// whole, runs without forms go whole from the string, and a refused piece
// ends it.
TEST_F(ScriptBytesView, PiecesJoinToTheBytesWhateverLiesAtTheirEdges) {
  std::string random(150000, '\0');
  uint32_t state = 77;
  for (char& c : random) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  std::vector<std::string> cases = {random, std::string(200000, 'a')};
  for (size_t at : {65533u, 65534u, 65535u, 65536u, 65537u}) {
    std::string bytes(140000, 'a');
    bytes[at] = '\xFF';
    bytes[at + 65536] = '\x80';
    cases.push_back(bytes);
  }
  for (const std::string& outside : cases) {
    ScriptHost_PushBytes(Ctx(), outside);
    std::string joined;
    size_t pieces = 0;
    EXPECT_TRUE(ScriptHost_RequireBytesInPieces(Ctx(), -1, [&](const char* bytes, size_t size) {
      joined.append(bytes, size);
      ++pieces;
      return true;
    }));
    EXPECT_EQ(joined, outside);
    if (outside.find_first_of("\x80\xFF") == std::string::npos) {
      EXPECT_EQ(pieces, 1u);
    }
    const bool onePiece = pieces == 1;
    pieces = 0;
    EXPECT_EQ(ScriptHost_RequireBytesInPieces(Ctx(), -1, [&](const char*, size_t) { return ++pieces < 2; }), onePiece);
    EXPECT_EQ(pieces, onePiece ? 1u : 2u);
    duk_pop(Ctx());
  }
}

}  // namespace
