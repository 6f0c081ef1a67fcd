// The script API as a running game registers it, checked both ways against
// docs/script-api.md (every documented row is registered as written, every
// registered name is documented) and against the API tables the built
// modules were made from (each row registered with its argument count).
// The methods and functions the engine calls on the script's behalf are
// checked both ways too: every documented event arrives as written when it
// is driven, and every such name in the engine's code is documented.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/MouseEventType.h"
#include "script/ScriptHost.h"
#include "support/RunningGame.h"
#include "support/ScriptFonts.h"

namespace {

// --- What the heap holds ----------------------------------------------------

struct Member {
  // Set when the descriptor has a getter or a setter; function and length then stay false and 0.
  bool accessor = false;
  bool getter = false, setter = false;
  bool function = false;
  int length = 0;  // a function's "length": its nargs, 0 for any number
};

// The output of ReadRegistered, which the tests compare with the doc and with kScriptApi.
struct Registered {
  std::map<std::string, Member> functions;             // global natives
  std::map<std::string, std::string> constants;        // global values, as texts
  // Each key is a prototype name taken from a hidden global key ending in ":proto".
  std::map<std::string, std::map<std::string, Member>> classes;  // prototype name -> members
};

// Duktape gives symbol keys a first byte of 0x80 or more; an empty key does not count as hidden.
bool IsHidden(const std::string& key) { return !key.empty() && static_cast<unsigned char>(key[0]) >= 0x80; }

// The own keys of the object on top, hidden and non-enumerable ones included.
std::vector<std::string> OwnKeys(duk_context* ctx) {
  std::vector<std::string> keys;
  // Pushes an enumerator over the object; symbols are included so that the hidden prototype keys
  // show up.
  duk_enum(ctx, -1,
           DUK_ENUM_OWN_PROPERTIES_ONLY | DUK_ENUM_INCLUDE_NONENUMERABLE | DUK_ENUM_INCLUDE_HIDDEN |
               DUK_ENUM_INCLUDE_SYMBOLS);
  // With 0 as the last argument, duk_next pushes only the key, which is popped after it is copied.
  while (duk_next(ctx, -1, 0)) {
    keys.emplace_back(duk_get_string(ctx, -1));
    duk_pop(ctx);
  }
  // Pops the enumerator, leaving the object on top as it was on entry.
  duk_pop(ctx);
  return keys;
}

// The own keys of a fresh default heap's global object are the interpreter's built-ins, which
// ReadRegistered leaves out.
std::set<std::string> BareGlobalKeys() {
  // This separate heap has no engine registrations and is destroyed before returning.
  duk_context* bare = duk_create_heap_default();
  duk_push_global_object(bare);
  std::vector<std::string> keys = OwnKeys(bare);
  duk_destroy_heap(bare);
  return {keys.begin(), keys.end()};
}

// The own property of the object at objIndex, read through its descriptor so
// that no getter runs.
Member Describe(duk_context* ctx, duk_idx_t objIndex, const std::string& key) {
  // A relative index such as -1 would name another slot once the pushes below grow the stack, so
  // it is made absolute first.
  objIndex = duk_normalize_index(ctx, objIndex);
  Member member;
  duk_get_global_string(ctx, "Object");
  duk_get_prop_string(ctx, -1, "getOwnPropertyDescriptor");
  duk_dup(ctx, objIndex);
  duk_push_lstring(ctx, key.data(), key.size());
  // duk_call replaces the function and its two arguments with the descriptor, so Object and the
  // descriptor are left on the stack.
  duk_call(ctx, 2);
  duk_get_prop_string(ctx, -1, "get");
  // A descriptor of an accessor property has get and set; an absent one reads as undefined, which
  // is not a function.
  member.getter = duk_is_function(ctx, -1);
  duk_pop(ctx);
  duk_get_prop_string(ctx, -1, "set");
  member.setter = duk_is_function(ctx, -1);
  duk_pop(ctx);
  member.accessor = member.getter || member.setter;
  if (!member.accessor) {
    // A data property keeps its value under "value"; only a function value has the length that is
    // read next.
    duk_get_prop_string(ctx, -1, "value");
    member.function = duk_is_function(ctx, -1);
    if (member.function) {
      duk_get_prop_string(ctx, -1, "length");
      member.length = duk_get_int(ctx, -1);
      duk_pop(ctx);
    }
    duk_pop(ctx);
  }
  // Pops the descriptor and Object, leaving the stack as on entry.
  duk_pop_2(ctx);
  return member;
}

// A constant's value as the doc writes it: a number in decimal, a colour as
// 0xAARRGGBB, anything else as "(text)".
std::string ConstantText(duk_context* ctx) {
  // duk_get_int truncates to an integer, so a value such as -1 prints as "-1".
  if (duk_is_number(ctx, -1)) return std::to_string(duk_get_int(ctx, -1));
  // Any object is taken as a colour: its rgba is printed as eight upper-case hex digits, for
  // example 4278190080 as "0xFF000000".
  if (duk_is_object(ctx, -1)) {
    duk_get_prop_string(ctx, -1, "rgba");
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(duk_get_uint(ctx, -1)));
    duk_pop(ctx);
    return text;
  }
  // Strings and other values all give the same placeholder; CheckedValue leaves such doc rows
  // unchecked.
  return "(text)";
}

// Everything the engine put into the game heap's global object: names the
// bare interpreter does not have, except the script's own functions.
Registered ReadRegistered() {
  duk_context* ctx = ScriptHost_GetContext();
  // Names that the bare interpreter has are skipped by name.
  const std::set<std::string> builtIn = BareGlobalKeys();
  Registered out;
  duk_push_global_object(ctx);
  // OwnKeys pops its enumerator, so the global stays at -1 at the start of every turn of the loop.
  for (const std::string& key : OwnKeys(ctx)) {
    if (builtIn.count(key)) continue;
    // Pushes the key's value, which puts the global at -2.
    duk_get_prop_lstring(ctx, -1, key.data(), key.size());
    const std::string protoSuffix = ":proto";
    if (IsHidden(key)) {
      // The key must be longer than ":proto" plus its leading marker byte; a marker byte followed
      // by "Colour:proto" gives the class "Colour" through substr(1, size - 1 - 6).
      if (key.size() > protoSuffix.size() + 1 && key.compare(key.size() - protoSuffix.size(), protoSuffix.size(), protoSuffix) == 0) {
        auto& members = out.classes[key.substr(1, key.size() - 1 - protoSuffix.size())];
        for (const std::string& memberKey : OwnKeys(ctx)) {
          // The prototype is at -1 here; its hidden keys are skipped.
          if (!IsHidden(memberKey)) members[memberKey] = Describe(ctx, -1, memberKey);
        }
      }
    } else if (duk_is_c_function(ctx, -1)) {
      // Only C functions count; script-defined functions are neither C functions nor constants, so
      // they drop out.
      out.functions[key] = Describe(ctx, -2, key);
    } else if (!duk_is_function(ctx, -1)) {
      // A value that is not a function becomes a constant, kept as its doc text.
      out.constants[key] = ConstantText(ctx);
    }
    // Pops the value, leaving the global on top for the next key.
    duk_pop(ctx);
  }
  // Pops the global, so the heap's stack ends as it began.
  duk_pop(ctx);
  return out;
}

// --- What docs/script-api.md says ---------------------------------------------

struct DocRow {
  std::string kind;   // function, constant, property, method, event, callback
  std::string owner;  // the class's prototype name; empty for globals
  std::string name;
  std::string second;  // nargs, value, access or arguments
  // The row's 1-based line number in the doc, used in failure messages.
  int line = 0;
};

// Splits a table row into trimmed cells. It starts after the leading '|', keeps a '|' inside
// backticks as text, and drops whatever follows the last '|'; for example, "| `a|b` | 2 |" gives
// "`a|b`" and "2".
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool inCode = false;
  for (size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    // The backtick itself still goes into the cell; only the code state changes.
    if (c == '`') inCode = !inCode;
    if (c == '|' && !inCode) {
      const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
      // A cell of spaces only becomes empty.
      cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
      cell.clear();
    } else {
      cell += c;
    }
  }
  return cells;
}

std::string Unquoted(const std::string& cell) {
  // Strips a single pair of backticks, and only when both ends have one.
  if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') return cell.substr(1, cell.size() - 2);
  return cell;
}

// "### Class `Name`" or "### Class `Name` (prototype `P`)": the prototype name.
std::optional<std::string> ClassOfHeading(const std::string& line) {
  const std::string mark = "### Class `";
  // rfind with position 0 is a prefix test.
  if (line.rfind(mark, 0) != 0) return std::nullopt;
  const size_t end = line.find('`', mark.size());
  std::string name = line.substr(mark.size(), end - mark.size());
  const std::string protoMark = "(prototype `";
  // The prototype name is searched for only after the class name, so "### Class `Foo` (prototype
  // `Bar`)" gives "Bar".
  const size_t proto = line.find(protoMark, end);
  if (proto != std::string::npos) {
    const size_t start = proto + protoMark.size();
    name = line.substr(start, line.find('`', start) - start);
  }
  return name;
}

struct Doc {
  std::vector<DocRow> rows;
  std::set<std::string> classes;  // prototype names with a section
};

Doc ReadDoc() {
  // PZE_SOURCE_DIR gives the source tree's root.
  std::ifstream file(std::string(PZE_SOURCE_DIR) + "/docs/script-api.md");
  // A missing file is not fatal here: it gives an empty Doc, which the tests then report, for
  // example through the check that the rows are not empty.
  EXPECT_TRUE(file) << "docs/script-api.md is missing";
  Doc doc;
  // owner is the prototype of the current class section; kind is the current table's kind, empty
  // before its header row and "-" for a table of another kind.
  std::string line, owner, kind;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    // Any heading records a class section if it names one, and ends the current table.
    if (line.rfind("#", 0) == 0) {
      const std::optional<std::string> cls = ClassOfHeading(line);
      if (cls) doc.classes.insert(*cls);
      // Headings of level four or deeper keep the owner, so their tables stay in the class; other
      // headings set the owner to their class or clear it.
      if (line.rfind("####", 0) != 0) owner = cls ? *cls : "";
      kind.clear();
      continue;
    }
    // A line that is not part of a table ends the table, so the next '|' line is read as a header.
    if (line.rfind("|", 0) != 0) {
      kind.clear();
      continue;
    }
    const std::vector<std::string> cells = Cells(line);
    // Lines with fewer than two cells are skipped without changing kind.
    if (cells.size() < 2) continue;
    if (kind.empty()) {  // a table's header row
      static const std::set<std::string> kKinds = {"function", "constant", "property", "method", "event",
                                                   "callback"};
      // The first header cell names the kind; any other header marks the table "-", and its rows
      // are skipped.
      kind = kKinds.count(cells[0]) ? cells[0] : "-";
      continue;
    }
    // Also skips the separator row under a header.
    if (kind == "-" || cells[0].rfind("---", 0) == 0) continue;
    // Only property, method and event rows belong to a class; function, constant and callback rows
    // are global.
    const bool ofClass = kind == "property" || kind == "method" || kind == "event";
    if (!ofClass && !owner.empty()) {
      ADD_FAILURE() << "docs/script-api.md:" << number << ": a " << kind << " table inside a class section";
    }
    if (kind == "event" && owner.empty()) {
      ADD_FAILURE() << "docs/script-api.md:" << number << ": an event table outside a class section";
    }
    // The owner is stored only for class kinds; the name loses its backticks, while the second
    // cell is kept as written.
    doc.rows.push_back({kind, ofClass ? owner : "", Unquoted(cells[0]), cells[1], number});
  }
  return doc;
}

// The length as text, for comparison with LengthOf of a documented nargs.
std::string NargsText(const Member& member) { return std::to_string(member.length); }

// A documented nargs as the function's "length" shows it.
std::string LengthOf(const std::string& nargs) { return nargs == "any" ? "0" : nargs; }

std::string Access(const Member& member) {
  // A member that is not an accessor gives "?".
  return member.setter ? (member.getter ? "get/set" : "set") : (member.getter ? "get" : "?");
}

// A documented constant value as ConstantText gives it; nullopt when unchecked.
std::optional<std::string> CheckedValue(const std::string& cell) {
  // A hex value is normalized the way ConstantText prints it: "0xff000000" becomes "0xFF000000".
  // stoul in base 16 accepts the "0x" prefix.
  if (cell.rfind("0x", 0) == 0) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", std::stoul(cell, nullptr, 16));
    return std::string(text);
  }
  // A decimal or negative value is compared as written, such as "-1"; any other text leaves the
  // constant unchecked.
  if (!cell.empty() && (isdigit(static_cast<unsigned char>(cell[0])) || cell[0] == '-')) return cell;
  return std::nullopt;
}

// Each test starts a game, reads its heap and parses the doc anew.
class ScriptApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.Start());
    registered = ReadRegistered();
    doc = ReadDoc();
  }
  void TearDown() override {
    // Any message box that the game showed during the test fails it, with its caption and text.
    for (const auto& box : run.boxes.calls) ADD_FAILURE() << box.caption << ": " << box.text;
  }

  // With an empty owner, only global functions are searched, not constants; nullptr when the class
  // or the member is missing.
  const Member* Find(const std::string& owner, const std::string& name) const {
    if (owner.empty()) {
      auto found = registered.functions.find(name);
      return found == registered.functions.end() ? nullptr : &found->second;
    }
    auto cls = registered.classes.find(owner);
    if (cls == registered.classes.end()) return nullptr;
    auto found = cls->second.find(name);
    return found == cls->second.end() ? nullptr : &found->second;
  }

  RunningGame run;
  Registered registered;
  Doc doc;
};

// Gives, for example, "docs/script-api.md:42: Colour.r8", or the bare name for a global.
std::string Where(const DocRow& row) {
  return "docs/script-api.md:" + std::to_string(row.line) + ": " + (row.owner.empty() ? "" : row.owner + ".") +
         row.name;
}

TEST_F(ScriptApiTest, EveryDocumentedRowIsRegisteredAsWritten) {
  // An empty doc would let every check below pass without checking anything.
  ASSERT_FALSE(doc.rows.empty());
  for (const DocRow& row : doc.rows) {
    if (row.kind == "event" || row.kind == "callback") continue;  // the script's names: below
    const std::string where = Where(row);
    if (row.kind == "constant") {
      auto found = registered.constants.find(row.name);
      if (found == registered.constants.end()) {
        ADD_FAILURE() << where << " is not a registered constant";
        continue;
      }
      // Only numeric and hex values are compared; a constant whose documented value is other text
      // only has to exist.
      if (std::optional<std::string> value = CheckedValue(row.second)) {
        EXPECT_EQ(found->second, *value) << where;
      }
      continue;
    }
    // Function, method and property rows are looked up with their owner.
    const Member* member = Find(row.owner, row.name);
    if (!member) {
      ADD_FAILURE() << where << " is not registered";
    } else if (row.kind == "property") {
      // A documented property must be an accessor whose getter and setter match the documented
      // access.
      EXPECT_TRUE(member->accessor) << where << " is not an accessor";
      EXPECT_EQ(Access(*member), row.second) << where;
    } else {
      // Functions and methods compare their nargs, with "any" meaning a length of 0.
      EXPECT_TRUE(member->function) << where << " is not a function";
      EXPECT_EQ(NargsText(*member), LengthOf(row.second)) << where << ": nargs";
    }
  }
}

TEST_F(ScriptApiTest, EveryRegisteredNameIsDocumented) {
  std::set<std::string> documented;
  // Keys take the form "function:.Name" for globals, where the empty owner leaves the dot first,
  // or "property:Colour.r8" for members.
  for (const DocRow& row : doc.rows) documented.insert(row.kind + ":" + row.owner + "." + row.name);
  for (const auto& [name, member] : registered.functions) {
    EXPECT_TRUE(documented.count("function:." + name)) << "function " << name << " is missing from docs/script-api.md";
  }
  for (const auto& [name, value] : registered.constants) {
    EXPECT_TRUE(documented.count("constant:." + name)) << "constant " << name << " is missing from docs/script-api.md";
  }
  for (const auto& [cls, members] : registered.classes) {
    EXPECT_TRUE(doc.classes.count(cls)) << "class " << cls << " has no \"### Class `" << cls << "`\" section";
    for (const auto& [name, member] : members) {
      // An accessor must be documented as a property, and anything else on a prototype as a
      // method.
      const std::string kind = member.accessor ? "property" : "method";
      EXPECT_TRUE(documented.count(kind + ":" + cls + "." + name))
          << cls << "." << name << " (" << kind << ") is missing from docs/script-api.md";
    }
  }
}

// --- What the engine calls on the script's behalf -----------------------------

// The names of the methods and global functions the engine calls ("onKey",
// "onResize", ...): every quoted "on..." name in its code, each with a file
// that holds it.
std::map<std::string, std::string> NamesInTheEnginesCode() {
  // Matches a double-quoted string of "on", an upper-case letter and letters only: "onKey"
  // matches, "once" does not.
  const std::regex quoted("\"(on[A-Z][A-Za-z]*)\"");
  const std::filesystem::path root(PZE_SOURCE_DIR);
  std::map<std::string, std::string> names;
  // Only these top folders are searched, each recursively and only for .cpp files.
  for (const char* folder : {"core", "gui", "render", "scene_api", "script", "sound"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      const std::string source = text.str();
      for (std::sregex_iterator match(source.begin(), source.end(), quoted), end; match != end; ++match) {
        // emplace keeps the first file found for a name, which the failure message then names.
        names.emplace((*match)[1].str(), entry.path().lexically_relative(root).string());
      }
    }
  }
  return names;
}

TEST_F(ScriptApiTest, EventAndCallbackNamesAreLeftToTheScript) {
  size_t events = 0;
  for (const DocRow& row : doc.rows) {
    if (row.kind == "callback") {
      // A callback name must not be a registered global function.
      EXPECT_EQ(registered.functions.count(row.name), 0u) << Where(row) << " is registered: a callback is the script's";
    } else if (row.kind == "event") {
      ++events;
      // An event name must not be a member of any registered prototype.
      for (const auto& [cls, members] : registered.classes) {
        EXPECT_EQ(members.count(row.name), 0u)
            << Where(row) << " is registered on " << cls << ": an event method is the script's";
      }
    }
  }
  // Makes sure that the doc parse found event rows, so the checks above did not pass without any.
  EXPECT_GT(events, 0u) << "docs/script-api.md has no event rows";
}

TEST_F(ScriptApiTest, EveryNameTheEngineCallsIsDocumented) {
  std::set<std::string> documented;
  for (const DocRow& row : doc.rows) {
    if (row.kind == "event" || row.kind == "callback") documented.insert(row.name);
  }
  const std::map<std::string, std::string> names = NamesInTheEnginesCode();
  // Without onKey, the source tree was not scanned and the loop below would pass without checking
  // anything.
  EXPECT_TRUE(names.count("onKey")) << "the engine's code was not found under " << PZE_SOURCE_DIR;
  for (const auto& [name, file] : names) {
    EXPECT_TRUE(documented.count(name)) << name << " (" << file
                                        << ") has no event or callback row in docs/script-api.md";
  }
}

// The number of arguments an event row names: "none", or the names before
// the first colon ("x, y: the pointer" is two).
int ArgumentCount(const std::string& cell) {
  // "x, y: the pointer" gives the names "x, y", one comma and so 2; a cell without a colon counts
  // commas over the whole cell, and an empty cell counts as 1.
  if (cell == "none") return 0;
  const std::string names = cell.substr(0, cell.find(':'));
  return 1 + static_cast<int>(std::count(names.begin(), names.end(), ','));
}

void Mouse(CGame& game, int x, int y, MouseEventType type) { game.OnMouseEvent(x, y, type, 0); }

// Sends the press and then the matching release at the same point; any type other than left or
// right down is released as the middle button.
void Click(CGame& game, int x, int y, MouseEventType down = MOUSE_LBUTTONDOWN) {
  Mouse(game, x, y, down);
  Mouse(game, x, y, static_cast<MouseEventType>(down == MOUSE_LBUTTONDOWN   ? MOUSE_LBUTTONUP
                                                : down == MOUSE_RBUTTONDOWN ? MOUSE_RBUTTONUP
                                                                            : MOUSE_MBUTTONUP));
}

// One event of the engine's, driven on a new element of a class that has it,
// placed at (10, 10)-(109, 59) of the 320 x 240 game: (50, 30) lies on it,
// (300, 200) on no element; a list box's first item lies at (50, 20).
struct EventProbe {
  // The prototype name, which must equal a doc event row's owner.
  const char* owner;
  // The method name, which must equal the row's name.
  const char* event;
  const char* element;  // the script expression that makes it
  // Plays the input that should make the engine call the event.
  std::function<void(CGame&)> drive;
  const char* values;  // the arguments the method receives, joined by commas
};

// Every probe is matched to a doc event row by owner and event, and the test fails for a row
// without a probe and for a probe without a row.
const EventProbe kEventProbes[] = {
    {"GUIElement", "onMove", "new Window(null)", [](CGame& g) { Mouse(g, 50, 30, MOUSE_MOVE); }, "50,30"},
    {"GUIElement", "onLButtonDown", "new Window(null)", [](CGame& g) { Click(g, 50, 30); }, "50,30"},
    {"GUIElement", "onLButtonUp", "new Window(null)", [](CGame& g) { Click(g, 50, 30); }, "50,30"},
    {"GUIElement", "onRButtonDown", "new Window(null)", [](CGame& g) { Click(g, 50, 30, MOUSE_RBUTTONDOWN); },
     "50,30"},
    {"GUIElement", "onRButtonUp", "new Window(null)", [](CGame& g) { Click(g, 50, 30, MOUSE_RBUTTONDOWN); },
     "50,30"},
    {"GUIElement", "onMButtonDown", "new Window(null)", [](CGame& g) { Click(g, 50, 30, MOUSE_MBUTTONDOWN); },
     "50,30"},
    {"GUIElement", "onMButtonUp", "new Window(null)", [](CGame& g) { Click(g, 50, 30, MOUSE_MBUTTONDOWN); },
     "50,30"},
    {"GUIElement", "onKey", "new Window(null)", [](CGame& g) { g.OnKey('a'); }, "97"},
    {"GUIElement", "onFocus", "new TextInput(null)", [](CGame& g) { Click(g, 50, 30); }, ""},
    {"GUIElement", "onBlur", "new TextInput(null)",
     [](CGame& g) {
       // The first click focuses the input, so the second, off every element, can take the focus
       // away.
       Click(g, 50, 30);
       Click(g, 300, 200);
     },
     ""},
    {"Button", "onEnter", "new Button(null)", [](CGame& g) { Mouse(g, 50, 30, MOUSE_MOVE); }, ""},
    {"Button", "onLeave", "new Button(null)",
     [](CGame& g) {
       // Moves onto the button and then off every element, so leaving follows entering.
       Mouse(g, 50, 30, MOUSE_MOVE);
       Mouse(g, 300, 200, MOUSE_MOVE);
     },
     ""},
    {"Button", "onLButtonDown", "new Button(null)", [](CGame& g) { Click(g, 50, 30); }, "50,30"},
    {"Button", "onLButtonUp", "new Button(null)", [](CGame& g) { Click(g, 50, 30); }, "50,30"},
    {"Button", "onClick", "new Button(null)", [](CGame& g) { Click(g, 50, 30); }, ""},
    {"Checkbox", "onEnter", "new Checkbox(null)", [](CGame& g) { Mouse(g, 50, 30, MOUSE_MOVE); }, ""},
    {"Checkbox", "onLeave", "new Checkbox(null)",
     [](CGame& g) {
       Mouse(g, 50, 30, MOUSE_MOVE);
       Mouse(g, 300, 200, MOUSE_MOVE);
     },
     ""},
    {"Checkbox", "onChange", "new Checkbox(null)", [](CGame& g) { Click(g, 50, 30); }, ""},
    {"ListBox", "onChange", "listOf('a')", [](CGame& g) { Click(g, 50, 20); }, "0"},
    {"ListBox", "onDoubleClick", "listOf('a')",
     [](CGame& g) {
       // Two clicks on the first item within one drive.
       Click(g, 50, 20);
       Click(g, 50, 20);
     },
     "0"},
    {"TextInput", "onChange", "new TextInput(null)",
     [](CGame& g) {
       // The click focuses the input first, so the key goes to it.
       Click(g, 50, 30);
       g.OnKey('a');
     },
     ""},
};

class ScriptApiEventTest : public ScriptFontGame {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so the game is running before the helpers are defined.
    ScriptFontGame::SetUp();
    doc = ReadDoc();
    // watch replaces o[name] with a recorder that pushes "name/argc(args)"; place sets the element
    // to (10, 10) and 100 x 50, which spans (10, 10)-(109, 59); listOf makes a list box with one
    // item.
    Run("var calls = [], probe;\n"
        "function watch(o, name) {\n"
        "  o[name] = function () {\n"
        "    calls.push(name + '/' + arguments.length + '(' + Array.prototype.join.call(arguments, ',') + ')');\n"
        "  };\n"
        "  return o;\n"
        "}\n"
        "function place(o) { o.MoveTo(10, 10); o.Resize(100, 50); return o; }\n"
        "function listOf(text) { var l = new ListBox(null); l.AddItem(text); return l; }\n");
  }
  Doc doc;
};

TEST_F(ScriptApiEventTest, EveryDocumentedEventArrivesWithItsArguments) {
  std::set<std::string> documented;
  for (const DocRow& row : doc.rows) {
    if (row.kind != "event") continue;
    documented.insert(row.owner + "." + row.name);
    const EventProbe* probe = nullptr;
    // The last probe that matches wins; the table has one probe for each owner and event pair.
    for (const EventProbe& p : kEventProbes) {
      if (row.owner == p.owner && row.name == p.event) probe = &p;
    }
    if (!probe) {
      ADD_FAILURE() << Where(row) << ": no probe of kEventProbes drives it";
      continue;
    }
    // Clears the recorded calls, then makes the element, places it and watches the event.
    Run(std::string("calls = []; probe = watch(place(") + probe->element + "), '" + probe->event + "');");
    probe->drive(run.game());
    // Exactly one call is expected: a documented "x, y: ..." row for onMove needs
    // "onMove/2(50,30)", and a second call or a wrong count of arguments fails.
    EXPECT_EQ(Value("calls.join(' ')"), row.name + "/" + std::to_string(ArgumentCount(row.second)) + "(" +
                                            probe->values + ")")
        << Where(row);
    // Removes the element, so the next probe's element is the only one at that spot.
    Run("DestroyWindow(probe)");
  }
  // In the other direction, every probe must have a doc event row.
  for (const EventProbe& probe : kEventProbes) {
    EXPECT_TRUE(documented.count(std::string(probe.owner) + "." + probe.event))
        << probe.owner << "." << probe.event << " is called by the engine but has no event row in docs/script-api.md";
  }
}

// --- The API tables the built modules implement -------------------------------

struct ApiRow {
  const char* owner;  // prototype name; "" for a global function
  const char* name;
  const char* what;   // nargs ("any" for every argument) or the access of a property
};

// Each row gives an owner, a name and the nargs or access it is expected to be registered with.
const ApiRow kScriptApi[] = {
    // Game and window.
    {"", "alert", "any"}, {"", "debug", "any"}, {"", "GC", "0"}, {"", "Alert", "any"},
    {"", "Animate", "0"}, {"", "BackdropExists", "1"}, {"", "BackdropToScreen", "any"},
    {"", "ClearBackdrop", "0"}, {"", "ClearCursor", "0"}, {"", "Delay", "1"}, {"", "Display", "0"},
    {"", "GetBackdrop", "0"}, {"", "GetBackdropHeight", "0"}, {"", "GetBackdropWidth", "0"},
    {"", "GetBackdropXOffset", "0"}, {"", "GetBackdropYOffset", "0"}, {"", "GetControl", "any"},
    {"", "GetHotspot", "any"}, {"", "GetParams", "0"}, {"", "GetWalkability", "any"},
    {"", "GoFullScreen", "any"}, {"", "Idle", "0"}, {"", "IsFullScreen", "0"}, {"", "Mark", "0"},
    {"", "RandomInt", "any"}, {"", "PictureExists", "1"}, {"", "ScreenToBackdrop", "any"},
    {"", "SetBackdrop", "1"}, {"", "SetBackdropDimensions", "2"}, {"", "SetBackdropOffset", "2"},
    {"", "SetCursor", "1"}, {"", "SetPriorityViewportHeight", "1"}, {"", "SetTitle", "1"},
    {"", "Wait", "1"},
    // Colour.
    {"", "RGB8", "3"}, {"", "RGBA8", "4"}, {"", "RGBF", "3"}, {"", "RGBAF", "4"}, {"", "RGB", "1"},
    {"", "RGBA", "1"}, {"Colour", "r8", "get/set"}, {"Colour", "rf", "get/set"},
    {"Colour", "g8", "get/set"}, {"Colour", "gf", "get/set"}, {"Colour", "b8", "get/set"},
    {"Colour", "bf", "get/set"}, {"Colour", "a8", "get/set"}, {"Colour", "af", "get/set"},
    {"Colour", "rgb", "get/set"}, {"Colour", "rgba", "get/set"}, {"Colour", "toString", "0"},
    // Lines and rectangles.
    {"", "Line", "0"}, {"", "Rectangle", "0"}, {"", "CreateLine", "0"}, {"", "CreateRectangle", "0"},
    {"", "DestroyLine", "1"}, {"", "DestroyRectangle", "1"},
    {"DrawingElement", "x1", "get/set"}, {"DrawingElement", "y1", "get/set"},
    {"DrawingElement", "x2", "get/set"}, {"DrawingElement", "y2", "get/set"},
    {"DrawingElement", "priority", "get/set"}, {"DrawingElement", "stroke", "get/set"},
    {"DrawingElement", "fill", "get/set"}, {"DrawingElement", "visible", "get/set"},
    {"Line", "width", "get/set"}, {"Rectangle", "border", "get/set"},
    // Images.
    {"", "Image", "any"}, {"", "CreateImage", "2"}, {"", "LoadImage", "1"}, {"", "RenderToImage", "2"},
    {"", "DecodeImage", "2"}, {"", "EncodeImage", "2"}, {"", "SaveImage", "2"}, {"", "DestroyImage", "1"},
    {"", "RegisterImageLayer", "1"}, {"", "UnregisterImageLayer", "1"},
    {"Image", "width", "get"}, {"Image", "height", "get"}, {"Image", "priority", "get/set"},
    {"Image", "Clear", "1"}, {"Image", "FillRect", "5"}, {"Image", "DrawRect", "5"}, {"Image", "GetPixel", "2"},
    {"Image", "SetPixel", "3"},
    // Sound.
    {"", "DestroySound", "1"}, {"", "GetVolume", "0"}, {"", "LoadSound", "1"}, {"", "PlaySound", "any"},
    {"", "SetVolume", "1"}, {"", "SoundExists", "1"}, {"", "StopSound", "1"},
    {"Sound", "length", "get"}, {"Sound", "looping", "get/set"}, {"Sound", "playing", "get"},
    {"Sound", "volume", "get/set"},
    // Views.
    {"", "View", "0"}, {"", "CreateView", "0"}, {"", "DestroyView", "1"},
    {"View", "NewLoop", "any"}, {"View", "NewCel", "5"}, {"View", "Fixate", "0"},
    // Script modules.
    {"", "DestroyScript", "1"}, {"", "Import", "1"}, {"", "ImportOnce", "1"}, {"", "LoadScript", "1"},
    {"", "ReloadScript", "1"}, {"", "ScriptExists", "1"},
    // Steam.
    {"", "Steam_Init", "1"}, {"", "Steam_RunCallbacks", "0"}, {"", "Steam_GetUserID", "0"},
    {"", "Steam_GetCurrentGameLanguage", "0"}, {"", "Steam_ClearAchievement", "1"},
    {"", "Steam_GetAchievement", "1"}, {"", "Steam_GetStatF", "1"}, {"", "Steam_GetStatI", "1"},
    {"", "Steam_ResetAllStats", "1"}, {"", "Steam_SetAchievement", "1"}, {"", "Steam_SetStatF", "2"},
    {"", "Steam_SetStatI", "2"}, {"", "Steam_StoreStats", "0"},
    // Buckets.
    {"", "Buckets", "1"}, {"", "CreateBuckets", "1"}, {"", "DestroyBuckets", "1"},
    {"Buckets", "AddToBucket", "2"}, {"Buckets", "ClearAllBuckets", "0"}, {"Buckets", "GetBucketContents", "1"},
    // System and files.
    {"", "CreateDirectory", "1"}, {"", "DeleteFile", "1"}, {"", "GetCurrentDirectory", "0"},
    {"", "GetDirectories", "any"}, {"", "GetDriveType", "1"}, {"", "GetDrives", "0"}, {"", "GetFiles", "any"},
    {"", "KeyDown", "1"}, {"", "PostKey", "1"}, {"", "ReadGameControllers", "0"}, {"", "ReadKey", "0"}, {"", "ReadTextFile", "1"}, {"", "RenameFile", "2"},
    {"", "SetCurrentDirectory", "1"}, {"", "FileReader", "any"}, {"", "FileWriter", "any"},
    {"FileReader", "pos", "get/set"}, {"FileReader", "size", "get"}, {"FileReader", "valid", "get"},
    {"FileReader", "Close", "0"}, {"FileReader", "Read", "any"}, {"FileReader", "ReadRaw", "1"},
    {"FileWriter", "valid", "get"}, {"FileWriter", "Close", "0"}, {"FileWriter", "Write", "any"},
    {"FileWriter", "WriteBinary", "1"}, {"FileWriter", "WriteRaw", "any"},
    // Substitution tables.
    {"", "ApplySubstitutionTables", "1"}, {"", "RegisterSubstitutionTable", "any"},
    {"", "ReloadSubstitutionTables", "0"}, {"", "RemoveSubstitutionTable", "1"},
    // Sprites.
    {"", "Sprite", "0"}, {"", "CreateSprite", "0"}, {"", "DestroySprite", "1"}, {"", "ForgetView", "1"},
    {"", "ViewExists", "1"},
    {"Sprite", "name", "get/set"}, {"Sprite", "x", "get/set"}, {"Sprite", "y", "get/set"},
    {"Sprite", "priority", "get/set"}, {"Sprite", "view", "get/set"}, {"Sprite", "loop", "get/set"},
    {"Sprite", "loops", "get"}, {"Sprite", "cel", "get/set"}, {"Sprite", "cels", "get"},
    {"Sprite", "animation", "get/set"}, {"Sprite", "delay", "get/set"}, {"Sprite", "step", "get/set"},
    {"Sprite", "tint", "get/set"}, {"Sprite", "opacity", "get/set"}, {"Sprite", "scale", "get/set"},
    {"Sprite", "width", "get"}, {"Sprite", "height", "get"}, {"Sprite", "xalign", "get/set"},
    {"Sprite", "yalign", "get/set"}, {"Sprite", "xshift", "get"}, {"Sprite", "yshift", "get"},
    {"Sprite", "walkconstr", "get/set"}, {"Sprite", "walkconstr_fn", "get/set"},
    {"Sprite", "walkconstr_ref", "get/set"}, {"Sprite", "active", "get/set"}, {"Sprite", "cycling", "get/set"},
    {"Sprite", "flag", "get"}, {"Sprite", "ignore", "get/set"}, {"Sprite", "noncorporeal", "get/set"},
    {"Sprite", "pixel_perfect", "get/set"}, {"Sprite", "visible", "get/set"},
    {"Sprite", "AllowedAt", "2"}, {"Sprite", "CancelWalking", "0"}, {"Sprite", "HitTestRect", "2"},
    {"Sprite", "MoveTo", "any"}, {"Sprite", "Moving", "0"}, {"Sprite", "ForceDisplaySize", "any"},
    {"Sprite", "PlayAnimation", "3"}, {"Sprite", "ResetAnim", "0"}, {"Sprite", "SetPlacement", "1"},
    {"Sprite", "Walking", "0"}, {"Sprite", "WalkTo", "any"},
    // Tile maps.
    {"", "TileLayers", "1"}, {"", "CreateLayers", "0"}, {"", "DestroyLayers", "1"}, {"", "LayersetExists", "1"},
    {"", "SetLayers", "1"},
    {"TileLayers", "count", "get"}, {"TileLayers", "AddLayer", "3"}, {"TileLayers", "Data", "any"},
    {"TileLayers", "DeleteLayer", "1"}, {"TileLayers", "GetLayer", "1"}, {"TileLayers", "InsertLayerAfter", "4"},
    {"TileLayers", "InsertLayerBefore", "4"}, {"TileLayers", "Load", "1"}, {"TileLayers", "Save", "1"},
    {"TileLayer", "name", "get/set"}, {"TileLayer", "columns", "get"}, {"TileLayer", "rows", "get"},
    {"TileLayer", "width", "get"}, {"TileLayer", "height", "get"}, {"TileLayer", "screenwidth", "get"},
    {"TileLayer", "screenheight", "get"}, {"TileLayer", "celwidth", "get"}, {"TileLayer", "celheight", "get"},
    {"TileLayer", "priority", "get/set"}, {"TileLayer", "mode_x", "get/set"}, {"TileLayer", "mode_y", "get/set"},
    {"TileLayer", "offset_x", "get/set"}, {"TileLayer", "offset_y", "get/set"}, {"TileLayer", "shift_x", "get/set"},
    {"TileLayer", "shift_y", "get/set"}, {"TileLayer", "scale", "get/set"}, {"TileLayer", "center", "get/set"},
    {"TileLayer", "delay", "get/set"}, {"TileLayer", "visible", "get/set"}, {"TileLayer", "view", "get/set"},
    {"TileLayer", "CenterOnScreen", "any"}, {"TileLayer", "CenterOnTile", "any"},
    {"TileLayer", "CenterOnWorld", "any"}, {"TileLayer", "Clear", "0"}, {"TileLayer", "ClearTile", "any"},
    {"TileLayer", "CopyFrom", "1"}, {"TileLayer", "Data", "any"}, {"TileLayer", "GetScreenTile", "any"},
    {"TileLayer", "GetTile", "any"}, {"TileLayer", "GetWorldTile", "any"}, {"TileLayer", "ReadWorldPixel", "any"},
    {"TileLayer", "ScreenToTile", "any"}, {"TileLayer", "ScreenToWorld", "any"}, {"TileLayer", "SetTile", "any"},
    {"TileLayer", "TileToScreen", "any"}, {"TileLayer", "TileToWorld", "any"}, {"TileLayer", "WorldToScreen", "any"},
    {"TileLayer", "WorldToTile", "any"},
};

// EXPECTED MISSING: rows of the tables above whose module part is not built
// yet. Whoever registers one removes it here (the test fails until then).
const std::set<std::string> kNotRegisteredYet = {};

TEST_F(ScriptApiTest, EveryRowOfTheModulesTablesIsRegisteredWithItsArguments) {
  for (const ApiRow& row : kScriptApi) {
    // Gives, for example, "Colour.r8", or "alert" for a global.
    const std::string name = std::string(row.owner) + (*row.owner ? "." : "") + row.name;
    const Member* member = Find(row.owner, row.name);
    // kNotRegisteredYet is matched by bare name, so it covers rows of that name under any owner;
    // such a member must still be missing.
    if (kNotRegisteredYet.count(row.name)) {
      EXPECT_EQ(member, nullptr) << name << " is registered now: remove it from kNotRegisteredYet";
      continue;
    }
    if (!member) {
      ADD_FAILURE() << name << " is not registered";
    } else if (*row.owner && member->accessor) {
      EXPECT_EQ(Access(*member), row.what) << name;
    } else {
      EXPECT_TRUE(member->function) << name;
      EXPECT_EQ(NargsText(*member), LengthOf(row.what)) << name << ": nargs";
    }
  }
}

TEST_F(ScriptApiTest, ConstantsOfTheModulesTablesHaveTheirValues) {
  // A key that appears twice in this list gives a single map entry.
  const std::map<std::string, std::string> kConstants = {
      {"BACKGROUND", "0"}, {"AUTO", "-1"}, {"ONTOP", "-2"}, {"EAST", "0"}, {"WEST", "1"},
      {"SOUTH", "2"}, {"NORTH", "3"}, {"SOUTHEAST", "4"}, {"SOUTHWEST", "5"}, {"NORTHEAST", "6"},
      {"NORTHWEST", "7"}, {"ALIGN_NONE", "0"}, {"ALIGN_TOP", "0"}, {"ALIGN_BOTTOM", "2"},
      {"ALIGN_LEFT", "0"}, {"ALIGN_RIGHT", "2"}, {"ALIGN_CENTER", "1"}, {"ALIGN_CENTRE", "1"},
      {"TRANSPARENT", "0x00000000"}, {"BLACK", "0xFF000000"}, {"DBLUE", "0xFF0000AA"},
      {"DGREEN", "0xFF00AA00"}, {"DCYAN", "0xFF00AAAA"}, {"DRED", "0xFFAA0000"},
      {"DMAGENTA", "0xFFAA00AA"}, {"BROWN", "0xFFAA5500"}, {"SILVER", "0xFFAAAAAA"},
      {"GREY", "0xFF555555"}, {"BLUE", "0xFF5555FF"}, {"GREEN", "0xFF55FF55"}, {"CYAN", "0xFF55FFFF"},
      {"RED", "0xFFFF5555"}, {"MAGENTA", "0xFFFF55FF"}, {"YELLOW", "0xFFFFFF55"},
      {"WHITE", "0xFFFFFFFF"}, {"FORMAT_BMP", "1"}, {"FORMAT_JPEG", "2"}, {"FORMAT_PNG", "3"},
      {"FORMAT_QOI", "4"},
      {"WHITE", "0xFFFFFFFF"},
      {"DRIVETYPE_UNKNOWN", "0"}, {"DRIVETYPE_FLOPPY", "1"}, {"DRIVETYPE_REMOVABLE", "2"},
      {"DRIVETYPE_FIXED", "3"}, {"DRIVETYPE_REMOTE", "4"}, {"DRIVETYPE_CDROM", "5"}, {"DRIVETYPE_RAMDISK", "6"},
      {"ALTA", "321"}, {"ALTZ", "346"}, {"CTRLA", "1"}, {"CTRLZ", "26"}, {"BACKSPACE", "8"}, {"TAB", "9"},
      {"ENTER", "13"}, {"ESCAPE", "27"}, {"SPACEBAR", "32"}, {"PLUS", "43"}, {"MINUS", "45"}, {"EQUALS", "61"},
      {"CTRL", "7424"}, {"LSHIFT", "10752"}, {"RSHIFT", "13824"}, {"F1", "15104"}, {"F10", "17408"},
      {"F11", "22272"}, {"F12", "22528"}, {"HOME", "18176"}, {"UP", "18432"}, {"PAGE_UP", "18688"},
      {"LEFT", "19200"}, {"NUMPAD5", "19456"}, {"RIGHT", "19712"}, {"END", "20224"}, {"DOWN", "20480"},
      {"PAGE_DOWN", "20736"}, {"INSERT", "20992"}, {"DELETE", "21248"},
      {"FORWARD", "5"}, {"REVERSE", "6"}, {"FORWARD_ONCE", "9"}, {"REVERSE_ONCE", "10"},
      {"RANDOMIZE", "15"}, {"SCREEN", "0"}, {"BACKDROP", "1"}, {"FIXED", "0"}, {"LIMIT", "1"}, {"CLAMP", "2"},
      {"REPEAT", "3"},
  };
  for (const auto& [name, value] : kConstants) {
    auto found = registered.constants.find(name);
    // ASSERT stops the test at the first missing constant.
    ASSERT_NE(found, registered.constants.end()) << name;
    EXPECT_EQ(found->second, value) << name;
  }
  // For these names only presence is checked, not the value.
  for (const char* name : {"OS_BG_WINDOW", "OS_FG_WINDOW", "OS_BG_SELECTION", "OS_FG_SELECTION", "OS_BG_TITLE",
                           "OS_FG_TITLE", "OS_BG_BUTTON", "OS_FG_BUTTON", "OS_BG_MENU", "OS_FG_MENU",
                           "OS_DISABLED", "OS_BG_TOOLTIP", "OS_FG_TOOLTIP", "PARAMS", "WIDTH", "HEIGHT",
                           "FOLDER_APPDATA", "FOLDER_LOCAL_APPDATA", "FOLDER_MY_DOCUMENTS"}) {
    EXPECT_TRUE(registered.constants.count(name)) << name;
  }
}

// The test's own reading of the heap: it sees a name a script defines on the
// prototype of a class as undocumented, and a native's nargs as its length.
TEST_F(ScriptApiTest, TheHeapReadingSeesWhatItChecks) {
  // The native's nargs shows as its length: 4 for RGBA8, and 0 for RandomInt, whose nargs is
  // "any".
  EXPECT_EQ(registered.functions.at("RGBA8").length, 4);
  EXPECT_EQ(registered.functions.at("RandomInt").length, 0);
  EXPECT_TRUE(registered.classes.at("Sound").at("volume").setter);
  EXPECT_FALSE(registered.classes.at("Sound").at("length").setter);
  // Init is a script function, so it is neither a C function nor a constant and is not counted.
  EXPECT_EQ(registered.functions.count("Init"), 0u) << "the script's own functions are not the engine's";
  // Math is a built-in, which the bare-heap key set leaves out.
  EXPECT_EQ(registered.functions.count("Math"), 0u);
  // RED is a colour object, so this adds a script function to the Colour prototype; reading the
  // heap again lists it as a member with length 2, which the doc check would then report as
  // undocumented.
  ASSERT_EQ(RunningGame::ErrorOf("Object.getPrototypeOf(RED).extra = function (a, b) {}"), "");
  const Registered more = ReadRegistered();
  EXPECT_EQ(more.classes.at("Colour").at("extra").length, 2);
}

}  // namespace
