// A running game for the GUI routing tests: a 320 x 240 game shown in a
// 640 x 480 window, GUI stand-ins bound to script objects whose methods note
// every call, and input synthesized as SDL events through the real window
// layer (pushed, then one message pump).
//
// Script side: H(name, methods [, actions]) makes a handler object whose
// methods (names in the array) note "<name> <method> <arguments>" and then
// run actions[method] when given; destroy(name) destroys the element of that
// name through the game; focus(name) focuses it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "CoreTestSupport.h"
#include "core/CGame.h"
#include "core/CGameWindow.h"
#include "script/ScriptHost.h"
#include "support/TestGUIElements.h"

class GUIRoutingTest : public ::testing::Test {
 protected:
  static constexpr const char* kHandlerLibrary =
      "function Init() {}\n"
      "function Run() {}\n"
      "function H(name, methods, actions) {\n"
      "  var o = {};\n"
      "  methods.forEach(function (m) {\n"
      "    o[m] = function () {\n"
      "      var args = Array.prototype.slice.call(arguments);\n"
      "      note(name + ' ' + m + (args.length ? ' ' + args.join(' ') : ''));\n"
      "      if (actions && actions[m]) actions[m].apply(this, args);\n"
      "    };\n"
      "  });\n"
      "  return o;\n"
      "}\n"
      "var ALL = ['onEnter', 'onLeave', 'onMove', 'onLButtonDown', 'onLButtonUp', 'onRButtonDown',\n"
      "           'onRButtonUp', 'onMButtonDown', 'onMButtonUp', 'onKey', 'onFocus', 'onBlur'];\n";

  // The script after the handler library; it may define the globals
  // "onMouseEvent", "onMouseWheel" and anything the elements' objects use.
  void Start(const std::string& script) {
    dir.WriteScript(std::string(kHandlerLibrary) + script);
    game = std::make_unique<CGame>();
    ASSERT_TRUE(game->Init());
    ASSERT_TRUE(game->InitGame(""));
    frame = game->GetGameWindow()->GetHandle();
    game->GetGameWindow()->SetClientSize(640, 480);
    current = this;
    ScriptHost_RegisterFunction("destroy", NativeDestroy, 1);
    ScriptHost_RegisterFunction("focus", NativeFocus, 1);
    Pump();
    log.events.clear();
  }

  void TearDown() override {
    if (game) {
      for (CGUIElement* element : game->GetGUIElements()) game->DestroyGUIElement(element);
    }
    game.reset();
    current = nullptr;
    DestroyLeftWindow(frame);
  }

  // A stand-in at (x1, y1)-(x2, y2) in its parent's client coordinates
  // (game coordinates at the top level), bound to the script object the
  // expression makes (null: none).
  template <class T = TestElement>
  T* Make(const std::string& name, CGUIElement* parent, int x1, int y1, int x2, int y2,
          const char* object = nullptr) {
    T* element = new T(parent);
    element->At(x1, y1, x2, y2);
    if (!parent) game->AddGUIElement(element);
    if (object) Bind(element, object);
    names[name] = CGUIElementRef(element);
    return element;
  }

  void Bind(CGUIElement* element, const char* object) {
    duk_context* ctx = ScriptHost_GetContext();
    ASSERT_EQ(duk_peval_string(ctx, object), 0) << duk_safe_to_string(ctx, -1);
    element->SetBindingKey(ScriptHost_BindScriptObject(-1, element, "gui@"));
    duk_pop(ctx);
  }

  void Pump() { game->MessagePump(0, 0); }
  // Points are client pixels of the 640 x 480 window: game points doubled.
  void Move(int x, int y) {
    PzeWin32_PushMouseMotion(frame, x, y);
    Pump();
  }
  void Button(int x, int y, Uint8 button, bool down) {
    PzeWin32_PushMouseButton(frame, x, y, button, down);
    Pump();
  }
  void Click(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    Button(x, y, button, true);
    Button(x, y, button, false);
  }
  // The game takes the wheel at the pointer's last position in the viewport.
  void Wheel(int x, int y, int notches) {
    PzeWin32_PushMouseWheel(frame, x, y, notches);
    Pump();
  }
  void Type(const char* text) {
    PzeWin32_PushText(frame, text);
    Pump();
  }

  CGUIElement* Named(const std::string& name) { return names[name].Get(); }

  TempGameDir dir;
  GameEventLog log;
  std::unique_ptr<CGame> game;
  HWND frame = nullptr;
  std::map<std::string, CGUIElementRef> names;

 private:
  static inline GUIRoutingTest* current = nullptr;

  static duk_ret_t NativeDestroy(duk_context* ctx) {
    if (CGUIElement* element = current->Named(duk_require_string(ctx, 0))) g_pGame->DestroyGUIElement(element);
    return 0;
  }
  static duk_ret_t NativeFocus(duk_context* ctx) {
    g_pGame->SetFocus(current->Named(duk_require_string(ctx, 0)));
    return 0;
  }
};

using Events = std::vector<std::string>;
