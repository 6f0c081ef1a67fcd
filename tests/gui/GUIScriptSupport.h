// The fixture of the GUI script-class tests: a running 320 x 240 game with
// its default font "0" (glyphs 10 high, 6 wide) and "big" (16 high, 8 wide),
// and script helpers:
//   rect(e)  "x1,y1,x2,y2";   pads(e)  the paddings "top,right,bottom,left"
//            (read through the client edges of an element without borders);
//   hex(c)   a Colour's rgba in upper-case hex;
//   callAll(object, proto)  every accessor and method of the prototype
//            called on the object, one line "name get|set|call <err>" each;
//   GUI      the GUIElement prototype.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/CGame.h"
#include "gui/CGUIElement.h"
#include "script/ScriptHost.h"
#include "support/ScriptFonts.h"

class GUIScriptTest : public ScriptFontGame {
 protected:
  void SetUp() override {
    ScriptFontGame::SetUp();
    Run("function rect(e) { return [e.x1, e.y1, e.x2, e.y2].join(); }\n"
        "function pads(e) {\n"
        "  return [e.client_y1 - e.y1, e.x2 - e.client_x2, e.y2 - e.client_y2, e.client_x1 - e.x1].join();\n"
        "}\n"
        "function hex(c) { return (c.rgba >>> 0).toString(16).toUpperCase(); }\n"
        "function callAll(obj, proto) {\n"
        "  var out = [];\n"
        "  Object.getOwnPropertyNames(proto).forEach(function (name) {\n"
        "    var d = Object.getOwnPropertyDescriptor(proto, name);\n"
        "    if (d.get) out.push(name + ' get ' + err(function () { d.get.call(obj); }));\n"
        "    if (d.set) out.push(name + ' set ' + err(function () { d.set.call(obj, 0); }));\n"
        "    if (typeof d.value == 'function') out.push(name + ' call ' + err(function () { d.value.call(obj, 0, 0); }));\n"
        "  });\n"
        "  return out.join('\\n');\n"
        "}\n"
        "var GUI = Object.getPrototypeOf(Window.prototype);\n");
  }

  // Every member of the prototype called on the object answers `expected`;
  // there are `count` of them (getters, setters and methods).
  void ExpectEveryMember(const std::string& object, const std::string& proto, const std::string& expected,
                         size_t count) {
    const std::string text = Value("callAll(" + object + ", " + proto + ")");
    size_t lines = 0;
    for (size_t start = 0; start < text.size(); ++lines) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      EXPECT_EQ(line.substr(line.find(' ', line.find(' ') + 1) + 1), expected)
          << proto << " on " << object << ": " << line;
      start = end + 1;
    }
    EXPECT_EQ(lines, count) << proto << " on " << object;
  }

  // The native element of the script value the expression gives; null for
  // a destroyed one.
  static CGUIElement* Element(const std::string& expression) {
    if (!RunningGame::ErrorOf("__element = " + expression).empty()) return nullptr;
    duk_context* ctx = ScriptHost_GetContext();
    duk_get_global_string(ctx, "__element");
    duk_get_prop_string(ctx, -1, "_ptr");
    auto* element = static_cast<CGUIElement*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return element;
  }

  CGame& game() { return run.game(); }
};

inline const std::string kDestroyed = "ReferenceError: error (rc -4)";
inline const std::string kWrongClass = "TypeError: error (rc -6)";
