// Substitution tables: the rule-file format (operators, blanks, CR LF) and
// the four ways a rule rewrites text, then the script functions on a running
// game (files, priorities, reloading, removal).
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "script/SubstitutionTable.h"
#include "support/ChildProcess.h"
#include "support/RunningGame.h"
#include "support/SubstitutionReference.h"

namespace {

// Numbers below n and texts of up to a length over an alphabet, the same at
// every run.
class RandomTexts {
 public:
  RandomTexts(uint32_t seed, std::string alphabet) : m_seed(seed), m_alphabet(std::move(alphabet)) {}
  uint32_t Next(uint32_t n) {
    m_seed = m_seed * 1664525u + 1013904223u;
    return (m_seed >> 8) % n;
  }
  std::string Text(uint32_t maxLength) {
    std::string t;
    for (uint32_t i = Next(maxLength + 1); i > 0; --i) {
      t += m_alphabet[Next(static_cast<uint32_t>(m_alphabet.size()))];
    }
    return t;
  }

 private:
  uint32_t m_seed;
  std::string m_alphabet;
};

std::string Rules(const std::string& file) {
  SubstitutionTable table;
  table.Parse(file);
  std::string out;
  for (const SubstitutionEntry& e : table.entries) out += "[" + e.from + "|" + e.mode + "|" + e.to + "]";
  return out;
}

std::string Applied(const std::string& file, std::string text) {
  SubstitutionTable table;
  table.Parse(file);
  table.Apply(text);
  return text;
}

}  // namespace

TEST(SubstitutionFileTest, RuleLines) {
  const struct {
    const char* file;
    const char* rules;
  } kCases[] = {
      {"colour~color\nMr^Mister\n", "[colour|~|color][Mr|^|Mister]"},
      {"  a  =  b  \n", "[a|=|b]"},
      {"a == b\n", "[a|=|b]"},
      {"a =~^ b\n", "[a =~|^|b]"},
      {"x = y ^ z\n", "[x = y|^|z]"},  // "^" wins wherever it stands
      {"p ~ q = r\n", "[p|~|q = r]"},
      {"very=\n", "[very|=|]"},
      {"=b\n  ~c\nno operator\n\n   \n", ""},
      {"a=b\r\nc^d\r\n", "[a|=|b][c|^|d]"},
      {"a=b\r\nlast=end  ", "[a|=|b][last|=|end  ]"},  // the last line keeps its blanks
      {"\tTAB\t=\tx\t\n", "[TAB|=|x]"},
      {"caf\xC3\xA9=coffee\n", "[caf\xC3\xA9|=|coffee]"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(Rules(c.file), c.rules) << c.file;
  // The bytes that were read count, a zero byte among them.
  EXPECT_EQ(Rules(std::string("a\0b=c\nd=e\n", 10)), std::string("[a\0b|=|c][d|=|e]", 16));
}

TEST(SubstitutionFileTest, CrLfFilesParseLikeLfFiles) {
  const std::string lf = "colour~color\n  Mr^Mister\ncat=dog\n\nignored\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(Rules(crlf), Rules(lf));
}

TEST(SubstitutionApplyTest, EachOperator) {
  const struct {
    const char* rules;
    const char* text;
    const char* result;
  } kCases[] = {
      {"colour~color\nMr^Mister\n", "colour of Mr Brown", "color of Mr Brown"},
      {"colour~color\nMr^Mister\n", "Mr Brown", "Mister Brown"},
      {"cat=dog\n", "cat catalogue cat.", "dog catalogue cat."},
      {"cat=dog\n", "cat cat\tcat", "dog dog\tdog"},
      {"cat=dog\n", "concat cats", "concat cats"},
      {"very=\n", "it is very good", "it is good"},
      {"very=\n", "very good", "good"},
      {"very=\n", "  very good", "  good"},  // one of the blanks around it goes
      {"very=\nx~y\n", "good, very", "good,"},  // the later rule is not applied
      {"very=\nx~y\n", "x very x", "y y"},
      {"hello~hello\n", "hello hello", "hello hello"},
      {"a~aa\n", "aaa", "aaaaaa"},
      {"ab~\n", "aabbab", "ab"},
      {"yes=no\n", "yes", "no"},
      {"yes^no\n", "yes", "no"},
      {"yes~no\n", "yes", "no"},
      {"Mr^\n", "Mr   Brown", "Brown"},
      {"Mr^Mister\n", "Mrs Brown", "Misters Brown"},
      {"Mr^Mister\n", "M", "M"},
      {"the~\n", "", ""},
      {"A~b\n", "a A", "a b"},  // case matters
  };
  for (const auto& c : kCases) EXPECT_EQ(Applied(c.rules, c.text), c.result) << c.rules << " on " << c.text;
}

// A rule may lengthen the text up to the bound and not one byte past it;
// the rule that would pass it changes nothing, so the text is as the rules
// before it left it.
TEST(SubstitutionApplyTest, ARuleMayLengthenTheTextUpToTheBound) {
  const struct {
    const char* rules;
    const char* text;
    const char* result;
    size_t longest;      // the longest text a step makes
    const char* before;  // the text before the step that makes it
  } kCases[] = {
      {"yes=yes!\n", "yes", "yes!", 4, "yes"},  // the whole text
      {"Mr^Mister\n", "Mr Brown", "Mister Brown", 12, "Mr Brown"},
      {"a~aa\n", "aaa", "aaaaaa", 6, "aaa"},
      {"ab~abc\n", "ab ab x", "abc abc x", 9, "ab ab x"},
      {"cat=kitty\n", "cat catalogue cat", "kitty catalogue kitty", 21, "cat catalogue cat"},
      {"cat=kitty\n", "cat cats cat.", "kitty cats cat.", 15, "cat cats cat."},  // only whole words count
      {"a~aa\nb~bbb\n", "ab", "aabbb", 5, "aab"},
      {"a~aaaa\naaaa~a\n", "aa", "aa", 8, "aa"},  // longest in the middle
  };
  for (const auto& c : kCases) {
    SubstitutionTable table;
    table.Parse(c.rules);
    std::string text = c.text;
    EXPECT_TRUE(table.Apply(text, c.longest)) << c.rules << " on " << c.text;
    EXPECT_EQ(text, c.result);
    text = c.text;
    EXPECT_FALSE(table.Apply(text, c.longest - 1)) << c.rules << " on " << c.text;
    EXPECT_EQ(text, c.before);
  }
  // Rules that do not lengthen the text pass whatever the bound.
  SubstitutionTable shrinking;
  shrinking.Parse("aa~b\nb=\n");
  std::string text = "aaaa";
  EXPECT_TRUE(shrinking.Apply(text, 0));
  EXPECT_EQ(text, "bb");
}

// Forty doublings of one letter: the step that would pass the bound fails at
// once, and the steps before it ran.
TEST(SubstitutionApplyTest, DoublingRulesStopAtTheBound) {
  std::string rules;
  for (int i = 0; i < 40; ++i) rules += "a ~ aa\n";
  SubstitutionTable table;
  table.Parse(rules);
  std::string text = "a";
  EXPECT_FALSE(table.Apply(text, size_t{1} << 20));
  EXPECT_EQ(text, std::string(size_t{1} << 20, 'a'));
  // At the script string limit, a step that would pass it is found out
  // before anything is allocated.
  table.entries.assign(1, SubstitutionEntry{"a", std::string(1024, 'a'), '~'});
  text.assign(size_t{1} << 21, 'a');
  EXPECT_FALSE(table.Apply(text));
  EXPECT_EQ(text.size(), size_t{1} << 21);
}

namespace {

class SubstitutionScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Write("names.tbl", "colour~color\r\nMr^Mister\r\n");
    game.Write("first.tbl", "a~b\n");
    game.Write("second.tbl", "b~c\n");
    game.Write("plain", "x~y\n");
    ASSERT_TRUE(game.Start());
  }
  static std::string Value(const std::string& expression) { return RunningGame::Value(expression); }
  static std::string ErrorOf(const std::string& code) { return RunningGame::ErrorOf(code); }

  RunningGame game;
};

}  // namespace

TEST_F(SubstitutionScriptTest, TablesApplyInTheOrderOfTheirPriorities) {
  EXPECT_EQ(Value("ApplySubstitutionTables('colour of Mr Brown')"), "colour of Mr Brown");
  ASSERT_EQ(ErrorOf("RegisterSubstitutionTable('names', 'names')"), "");
  EXPECT_EQ(Value("ApplySubstitutionTables('colour of Mr Brown')"), "color of Mr Brown");
  // 1 before 5, whatever the order of registration.
  ASSERT_EQ(ErrorOf("RegisterSubstitutionTable('T5', 'second', 5); RegisterSubstitutionTable('T1', 'first', 1)"), "");
  EXPECT_EQ(Value("ApplySubstitutionTables('a')"), "c");
  ASSERT_EQ(ErrorOf("RegisterSubstitutionTable('T1', 'first', 6)"), "");
  EXPECT_EQ(Value("ApplySubstitutionTables('a')"), "b");
  // Equal priorities apply in the order of registration; no priority is last.
  ASSERT_EQ(ErrorOf("RegisterSubstitutionTable('E1', 'second', 6); RegisterSubstitutionTable('L', 'plain');"
                    " RegisterSubstitutionTable('E2', 'first', 6)"),
            "");
  EXPECT_EQ(Value("ApplySubstitutionTables('ax')"), "cy");  // a->b (T1), b->c (E1), then x->y
  EXPECT_EQ(Value("ReloadSubstitutionTables()"), "6");
  // A text's bytes after a zero byte are kept.
  EXPECT_EQ(Value("ApplySubstitutionTables('x\\u0000x').length"), "3");
}

TEST_F(SubstitutionScriptTest, FilesNamesAndArguments) {
  // The file is its name with ".tbl", else the name itself.
  ASSERT_EQ(ErrorOf("RegisterSubstitutionTable('p', 'plain')"), "");
  EXPECT_EQ(Value("ApplySubstitutionTables('xx')"), "yy");
  // Registering a name again replaces it, also with a file that is missing.
  ASSERT_EQ(ErrorOf("RegisterSubstitutionTable('p', 'missing')"), "");
  EXPECT_EQ(Value("[ApplySubstitutionTables('xx'), ReloadSubstitutionTables()]"), "xx,0");
  for (const char* call : {"RegisterSubstitutionTable('x')", "RegisterSubstitutionTable('x', 'plain', 1, 2)",
                           "RegisterSubstitutionTable()"}) {
    EXPECT_EQ(ErrorOf(call), "ERROR: SyntaxError: error (rc -5)") << call;
  }
  EXPECT_EQ(ErrorOf("RegisterSubstitutionTable(1, 'plain')").substr(0, 17), "ERROR: TypeError:");
  EXPECT_EQ(ErrorOf("RegisterSubstitutionTable('x', 'plain', '1')").substr(0, 17), "ERROR: TypeError:");
  EXPECT_EQ(ErrorOf("ApplySubstitutionTables(5)").substr(0, 17), "ERROR: TypeError:");
}

TEST_F(SubstitutionScriptTest, ATextPastTheStringLimitIsARangeError) {
  game.Write("grow.tbl", "a~" + std::string(1024, 'a') + "\n");
  ASSERT_EQ(ErrorOf("RegisterSubstitutionTable('grow', 'grow');"
                    " var big = 'a'; for (var i = 0; i < 21; i++) big += big;"),
            "");
  EXPECT_EQ(ErrorOf("ApplySubstitutionTables(big)"),
            "ERROR: RangeError: Substitution table [grow] would make a text longer than 2147483647 bytes");
  EXPECT_EQ(Value("ApplySubstitutionTables('ab').length"), "1025");
}

TEST_F(SubstitutionScriptTest, ReloadingAndRemoving) {
  ASSERT_EQ(ErrorOf("RegisterSubstitutionTable('a', 'first'); RegisterSubstitutionTable('again', 'first')"), "");
  game.Write("first.tbl", "a~z\n");
  EXPECT_EQ(Value("ApplySubstitutionTables('a')"), "b");
  EXPECT_EQ(Value("ReloadSubstitutionTables()"), "2");
  EXPECT_EQ(Value("ApplySubstitutionTables('a')"), "z");
  // A table whose file is gone stays, empty.
  std::filesystem::remove(game.folder() / "DATA" / "first.tbl");
  EXPECT_EQ(Value("[ReloadSubstitutionTables(), ApplySubstitutionTables('a')]"), "2,a");
  ASSERT_EQ(ErrorOf("RemoveSubstitutionTable('a'); RemoveSubstitutionTable('none')"), "");
  EXPECT_EQ(Value("ReloadSubstitutionTables()"), "1");
}

// The tables are gone for the finalizers that run as the game ends; one they
// register applies to the finalizers after theirs, and is gone with the heap
// too, so the next game starts with none.
TEST_F(SubstitutionScriptTest, TheEndsFinalizersFindNoTableAndLeaveNone) {
  ASSERT_EQ(ErrorOf("RegisterSubstitutionTable('names', 'names'); var keeper = {};"
                    "Duktape.fin(keeper, function () {"
                    "  var before = [ApplySubstitutionTables('colour'), ReloadSubstitutionTables()];"
                    "  RegisterSubstitutionTable('late', 'names');"
                    "  alert(before.concat(ApplySubstitutionTables('colour')).join(', '));"
                    "});"),
            "");
  game.game().ShutdownScripts();
  ASSERT_EQ(game.boxes.calls.size(), 1u);
  EXPECT_EQ(game.boxes.calls[0].text, "colour, 0, color");
  game.boxes.calls.clear();
  ASSERT_TRUE(ScriptHost_Init(&game.game()));
  EXPECT_EQ(Value("[ApplySubstitutionTables('colour'), ReloadSubstitutionTables()]"), "colour,0");
}

namespace {

using testsupport::ApplyRuleInPlace;

// The longest text a step makes that is longer than the step's input (0
// when none is), and the text before the first step that makes it.
struct Longest {
  size_t length = 0;
  std::string before;
};

void ApplyInPlace(const std::vector<SubstitutionEntry>& entries, std::string& s, Longest& longest) {
  for (const SubstitutionEntry& e : entries) {
    const std::string before = s;
    const bool goOn = ApplyRuleInPlace(e, s);
    if (s.size() > before.size() && s.size() > longest.length) longest = Longest{s.size(), before};
    if (!goOn) return;
  }
}

}  // namespace

// The one-pass rewriting against the in-place one, on random words, blanks
// and rules of the three kinds, and the bound on the longest text a step makes.
TEST(SubstitutionApplyTest, OnePassRewritingMatchesTheRules) {
  RandomTexts random(12345, "ab \t");
  for (int round = 0; round < 20000; ++round) {
    SubstitutionTable table;
    for (int r = random.Next(3) + 1; r > 0; --r) {
      std::string from = random.Text(3);
      if (from.empty()) from = "a";
      std::string to = random.Next(3) == 0 ? std::string() : random.Text(3);
      table.entries.push_back(SubstitutionEntry{from, to, "=~^"[random.Next(3)]});
    }
    const std::string text = random.Text(12);
    std::string expected = text, actual = text;
    Longest longest;
    ApplyInPlace(table.entries, expected, longest);
    ASSERT_TRUE(table.Apply(actual));
    ASSERT_EQ(actual, expected) << "text [" << text << "] round " << round;
    // The bound holds to the byte, and a failed apply stops before the step.
    if (longest.length == 0) continue;
    actual = text;
    ASSERT_TRUE(table.Apply(actual, longest.length)) << "text [" << text << "] round " << round;
    actual = text;
    ASSERT_FALSE(table.Apply(actual, longest.length - 1)) << "text [" << text << "] round " << round;
    ASSERT_EQ(actual, longest.before) << "text [" << text << "] round " << round;
  }
}

namespace {

std::string Repeated(const std::string& piece, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

}  // namespace

// Long texts, where the rewriting takes its faster ways (one letter, runs
// of it, words of it, 16 places at a time), against the rules as they read:
// dense and sparse occurrences, blanks of every kind, bytes above 0x7F, and
// lengths across the blocks the scans work in.
TEST(SubstitutionApplyTest, LongTextsMatchTheRules) {
  std::string runs;  // runs of every length from 1 to 40, at every place in the blocks
  for (size_t length = 1; length <= 40; ++length) runs += std::string(length, 'a') + "b";
  const struct {
    const char* rules;
    std::string text;
  } kCases[] = {
      {"a~aa\n", Repeated("a", 5000)},
      {"a~\n", Repeated("a", 4097) + "b" + Repeated("a", 15)},
      {"a~aa\n", Repeated(runs, 3)},
      {"a~bcd\n", Repeated("ab", 3000)},
      {"\xE9~e\xCC\x81\n", Repeated("caf\xE9 ", 1000)},
      {"a = a a\n", Repeated("a ", 3000)},
      {"a = a a\n", "a" + Repeated(" a", 2999)},
      {"a = b\n", Repeated("a\ta\na\va\fa\ra aa ", 400)},
      {"a = bb\n", Repeated("a\ta\na\va\fa\ra aa ", 400)},
      {"a =\n", Repeated("a  ", 2000)},
      {"a =\n", Repeated(" a", 2000)},
      {"ab = ab ab\n", Repeated("ab ", 2000)},
      {"ab ~ abab\n", Repeated("ab", 2500)},
      {"aba ~ x\n", Repeated("ab", 2500)},
      {"ab = x\n", Repeated("ab", 30) + Repeated(" ab", 2000) + "ab"},
      {"the = a\ncat~dog\n", Repeated("the cat sat on the mat. ", 300)},
      {"x~yy\n", Repeated("a", 4000) + "x" + Repeated("a", 31) + "x"},
      {"\xE9 = \xE9\xE9\n", Repeated("\xE9 ", 2500)},
  };
  for (const auto& c : kCases) {
    SubstitutionTable table;
    table.Parse(c.rules);
    std::string expected = c.text, actual = c.text;
    testsupport::ApplyTableInPlace(table, expected);
    ASSERT_TRUE(table.Apply(actual)) << c.rules;
    ASSERT_EQ(actual, expected) << c.rules << " on a text of " << c.text.size() << " bytes";
  }
  // Random rules on random texts of up to 700 bytes, with left sides that
  // may be blanks (which a rule file cannot give).
  RandomTexts random(2024, "aab \t\n\xE9");
  for (int round = 0; round < 400; ++round) {
    SubstitutionTable table;
    for (int r = random.Next(3) + 1; r > 0; --r) {
      std::string from = random.Text(random.Next(4) == 0 ? 1 : 3);
      if (from.empty()) from = "a";
      std::string to = random.Next(4) == 0 ? std::string() : random.Text(4);
      table.entries.push_back(SubstitutionEntry{from, to, "=~"[random.Next(2)]});
    }
    const std::string text = random.Text(700);
    std::string expected = text, actual = text;
    testsupport::ApplyTableInPlace(table, expected);
    ASSERT_TRUE(table.Apply(actual));
    ASSERT_EQ(actual, expected) << "round " << round;
  }
}

// Forty doublings of a word, of one letter and of two: the step that would
// pass the bound fails, and the steps before it ran.
TEST(SubstitutionApplyTest, WordDoublingRulesStopAtTheBound) {
  const struct {
    const char* rule;
    const char* word;
  } kCases[] = {{"a = a a\n", "a"}, {"ab = ab ab\n", "ab"}};
  for (const auto& c : kCases) {
    SubstitutionTable table;
    table.Parse(Repeated(c.rule, 40));
    std::string text = c.word;
    EXPECT_FALSE(table.Apply(text, size_t{1} << 20)) << c.rule;
    // The longest "w w ... w" within the bound: 2^k words.
    size_t words = 1;
    while ((2 * words) * (std::string(c.word).size() + 1) - 1 <= (size_t{1} << 20)) words *= 2;
    EXPECT_EQ(text, std::string(c.word) + Repeated(std::string(" ") + c.word, words - 1)) << c.rule;
  }
}

// Each kind of rule that lengthens the text, and one that keeps its length,
// on texts below the bound, at it and already past it: a step fails when
// its text would be longer than both its input and the bound (so any growth
// of a text past the bound fails), leaving the text as it was; otherwise it
// gives what the rule as it reads gives. A text past the bound was once
// taken for one that did not grow under "=", and its words were written
// past the end of the new text.
TEST(SubstitutionApplyTest, EveryGrowingRuleHoldsTheBoundWhateverTheTextsLength) {
  const struct {
    SubstitutionEntry rule;
    std::string text;
  } kCases[] = {
      {{"ab", "xyzx", '='}, "ab ab ab ab ab ab ab ab ab ab"},
      {{"ab", "xyzx", '='}, Repeated("ab ", 1700)},  // past the fuzz target's bound of 4096
      {{"a", "xyz", '='}, "a a a a a a a a a a"},
      {{"\t", "\t\t", '='}, "a \t \t b"},  // a blank word: not the one-letter way
      {{"cat", "kitty", '='}, "cat"},
      {{"a", "aa", '~'}, "banana banana"},
      {{"an", "anan", '~'}, "banana banana"},
      {{"Mr", "Mister", '^'}, "Mr Brown"},
      {{"ab", "cd", '='}, "ab ab ab"},
  };
  for (const auto& c : kCases) {
    SubstitutionTable table;
    table.entries.push_back(c.rule);
    std::string grown = c.text;
    ApplyRuleInPlace(c.rule, grown);
    const size_t size = c.text.size();
    for (const size_t bound : {size_t{0}, size - 1, size, grown.size() - 1, grown.size(), grown.size() + 1}) {
      SCOPED_TRACE(testing::Message() << c.rule.from << " " << c.rule.mode << " " << c.rule.to << " on " << size
                                      << " bytes, bound " << bound);
      const bool fits = grown.size() <= std::max(size, bound);
      std::string text = c.text;
      EXPECT_EQ(table.Apply(text, bound), fits);
      EXPECT_EQ(text, fits ? grown : c.text);
    }
  }
}

// A step that would pass the longest script string is found out before its
// text is allocated: with the address space capped 256 MiB above its use,
// each such step fails and leaves the text as it was, where allocating the
// text of more than 2 GiB would throw.
TEST(SubstitutionApplyTest, ATextPastTheStringLimitIsFoundWithoutAllocatingIt) {
  const struct {
    SubstitutionEntry rule;
    std::string text;
  } kCases[] = {
      {{"a", std::string(1025, 'a'), '~'}, std::string(size_t{1} << 21, 'a')},
      {{"ab", std::string(1026, 'a'), '~'}, Repeated("ab", size_t{1} << 21)},
      {{"a", std::string(2049, 'a'), '='}, Repeated("a ", size_t{1} << 20)},
      {{"ab", std::string(2050, 'a'), '='}, Repeated("ab ", size_t{1} << 20)},
  };
  const int failures = testsupport::InChild([&] {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    const rlim_t cap = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
    const rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 99;
    int failed = 0;
    for (const auto& c : kCases) {
      SubstitutionTable table;
      table.entries.push_back(c.rule);
      std::string text = c.text;
      if (table.Apply(text) || text != c.text) ++failed;
    }
    return failed;
  });
  EXPECT_EQ(failures, 0);
}
