// The byte scans behind substitution rules against plain loops, at every
// place and length around the 16-byte blocks they test at once and the 255
// blocks they tally before adding, with bytes above 0x7F and blanks of
// every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "script/SubstitutionTableScan.h"

using namespace substitution;

namespace {

uint32_t g_seed = 77;
uint32_t Next(uint32_t n) {
  g_seed = g_seed * 1664525u + 1013904223u;
  return (g_seed >> 8) % n;
}

std::string RandomText(size_t length, const std::string& alphabet) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text += alphabet[Next(static_cast<uint32_t>(alphabet.size()))];
  return text;
}

// Lengths of texts that end in each place of a block, and past the blocks
// a tally holds.
const size_t kLengths[] = {0, 1, 2, 3, 15, 16, 17, 18, 31, 32, 33, 47, 100, 4079, 4080, 4081, 4097, 9000};

}  // namespace

TEST(SubstitutionScanTest, FindFromFindsWhatFindFinds) {
  for (size_t length : kLengths) {
    if (length > 200) continue;
    for (const char* alphabet : {"ab", "aab \xE9", "abcdefgh"}) {
      const std::string text = RandomText(length, alphabet);
      for (int round = 0; round < 20; ++round) {
        const std::string pattern = RandomText(1 + Next(5), alphabet);
        for (size_t pos = 0; pos <= length + 1; ++pos) {
          ASSERT_EQ(FindFrom(text, pattern, pos), text.find(pattern, pos))
              << "[" << pattern << "] in [" << text << "] from " << pos;
        }
      }
    }
  }
  // An occurrence whose last letter is the text's last byte.
  const std::string text = std::string(40, 'a') + "xyz";
  for (size_t pos = 0; pos <= 40; ++pos) EXPECT_EQ(FindFrom(text, "xyz", pos), 40u) << pos;
  EXPECT_EQ(FindFrom(text, "xyz", 41), std::string::npos);
}

TEST(SubstitutionScanTest, CountLetterCountsEveryByte) {
  for (size_t length : kLengths) {
    for (const char* alphabet : {"a", "ab", "\xE9\x01", "a\xE9\xFF "}) {
      const std::string text = RandomText(length, alphabet);
      for (char letter : {'a', '\xE9', '\xFF', 'z'}) {
        ASSERT_EQ(CountLetter(text, letter), static_cast<uint64_t>(std::count(text.begin(), text.end(), letter)))
            << length << " bytes of [" << alphabet << "]";
      }
    }
  }
}

TEST(SubstitutionScanTest, CountLetterWordsCountsLettersBetweenBlanks) {
  const auto plainCount = [](const std::string& t, char c) {
    uint64_t count = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      count += t[i] == c && (i == 0 || IsBlank(t[i - 1])) && (i + 1 == t.size() || IsBlank(t[i + 1]));
    }
    return count;
  };
  for (size_t length : kLengths) {
    for (const char* alphabet : {"a ", "aa \t\n\v\f\r\xE9x", "\xE9 "}) {
      const std::string text = RandomText(length, alphabet);
      for (char letter : {'a', '\xE9'}) {
        ASSERT_EQ(CountLetterWords(text, letter), plainCount(text, letter)) << length << " bytes of [" << alphabet << "]";
      }
    }
    // Every letter a word, which a tally of more than 255 blocks would wrap.
    std::string words;
    while (words.size() < length) words += words.size() % 2 ? ' ' : 'a';
    ASSERT_EQ(CountLetterWords(words, 'a'), plainCount(words, 'a')) << length;
  }
  // No byte but a blank counts as one, whatever its value.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text = std::string(20, 'a') + static_cast<char>(byte) + "a" + static_cast<char>(byte) + std::string(20, 'a');
    EXPECT_EQ(CountLetterWords(text, 'a'), plainCount(text, 'a')) << byte;
  }
}

TEST(SubstitutionScanTest, RunEndStopsAtTheFirstOtherByte) {
  for (size_t run = 0; run <= 70; ++run) {
    for (const char* after : {"", "b", "\xE9"}) {
      const std::string text = std::string(run, 'a') + after + "aaaa";
      const char* end = RunEnd(text.data(), text.data() + text.size(), 'a');
      ASSERT_EQ(static_cast<size_t>(end - text.data()), *after ? run : text.size()) << run << " [" << after << "]";
    }
  }
  const std::string none = "baaa";
  EXPECT_EQ(RunEnd(none.data(), none.data() + none.size(), 'a'), none.data());
}

TEST(SubstitutionScanTest, FindLetterAndPutCopies) {
  for (size_t length : kLengths) {
    if (length > 200) continue;
    const std::string text = RandomText(length, "aab \xE9");
    for (size_t pos = 0; pos <= length; ++pos) {
      const char* found = FindLetter(text.data() + pos, text.data() + text.size(), '\xE9');
      ASSERT_EQ(found == text.data() + text.size() ? std::string::npos : static_cast<size_t>(found - text.data()),
                text.find('\xE9', pos));
    }
  }
  for (const std::string& piece : {std::string(), std::string("a"), std::string("ab"), std::string("xyz"), std::string(20, 'q') + "r"}) {
    for (uint64_t count : {0, 1, 2, 3, 4, 5, 7, 8, 9, 63, 64, 65, 1000}) {
      std::string expected;
      for (uint64_t i = 0; i < count; ++i) expected += piece;
      std::string out(expected.size() + 1, '#');
      const char* end = PutCopies(piece, count, out.data());
      ASSERT_EQ(static_cast<size_t>(end - out.data()), expected.size());
      ASSERT_EQ(out, expected + "#") << count << " of [" << piece << "]";
    }
  }
}
