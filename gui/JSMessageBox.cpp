/*
 * Exposes message boxes to script as the "MessageBox" class, derived from Window. Each accessor
 * and method checks this under kMessageBoxClass through the shared helpers and then casts the
 * element to CTextBox. The message is held in an inner label reached through GetLabel, while the
 * title is the text of the base element, read and written through calls qualified with
 * CGUIElement. Edge setters and ResizeClient change the geometry first and then call Resize with
 * the outer size that results.
 */
#include "gui/JSMessageBox.h"

#include <string>

#include "core/CGame.h"
#include "gui/CTextBox.h"
#include "gui/CTextLabel.h"
#include "gui/JSGUIElementsInternal.h"
#include "script/ScriptHost.h"

namespace {

// The cast is unchecked. Each call here comes only after the class check under kMessageBoxClass.
CTextBox* AsBox(CGUIElement* element) { return static_cast<CTextBox*>(element); }

duk_ret_t JS_MessageBox_ctor(duk_context* ctx) {
  return JSGUIElement_Construct(ctx, kMessageBoxClass, [](CGame* game, CGUIElement* parent) -> CGUIElement* {
    return game->CreateTextBox(parent);
  });
}

// The window title: the box's own text, apart from the message.
duk_ret_t JS_MessageBox_title_get(duk_context* ctx) {
  return JSGUIElement_Get(kMessageBoxClass, [ctx](CGUIElement* e) {
    const char* title = AsBox(e)->CGUIElement::GetText();
    // A box that has no title gives script null. Any other title is copied into a std::string
    // before it is pushed.
    if (!title) {
      duk_push_null(ctx);
      return;
    }
    ScriptHost_PushBytes(ctx, std::string(title));
  });
}

// The box grows by the title bar where it stands; it is not centred again.
duk_ret_t JS_MessageBox_title_set(duk_context* ctx) {
  return JSGUIElement_Set(
      kMessageBoxClass, [ctx] { return ScriptHost_ToBytes(ctx, 0); },
      [](CGUIElement* e, const std::string& title) {
        AsBox(e)->CGUIElement::SetText(title.c_str());
        // The sizing call must come after SetText so that the new title is the one measured.
        AsBox(e)->CGUIWindow::AutoSize();
      });
}

duk_ret_t JS_MessageBox_wrapping_get(duk_context* ctx) {
  // wrapping belongs to the inner label, not to the box.
  return JSGUIElement_Get(kMessageBoxClass,
                          [ctx](CGUIElement* e) { duk_push_boolean(ctx, AsBox(e)->GetLabel()->GetWrap()); });
}

duk_ret_t JS_MessageBox_wrapping_set(duk_context* ctx) {
  return JSGUIElement_Set(kMessageBoxClass, [ctx] { return static_cast<bool>(duk_require_boolean(ctx, 0)); },
                          [](CGUIElement* e, bool on) { AsBox(e)->GetLabel()->SetWrap(on); });
}

// x2 and y2 give the box a fixed size: it no longer follows its text.
template <int CGUIElement::*Edge>
duk_ret_t JS_MessageBox_edge_get(duk_context* ctx) {
  return JSGUIElement_Get(kMessageBoxClass, [ctx](CGUIElement* e) { duk_push_int(ctx, e->*Edge); });
}

template <int CGUIElement::*Edge>
duk_ret_t JS_MessageBox_edge_set(duk_context* ctx) {
  return JSGUIElement_Set(kMessageBoxClass, [ctx] { return duk_require_int(ctx, 0); },
                          [](CGUIElement* e, int value) {
                            // As with labels, the edge is written before Resize so that the outer
                            // size already includes it.
                            e->*Edge = value;
                            AsBox(e)->Resize(e->GetOuterWidth(), e->GetOuterHeight());
                          });
}

// AutoSize ([max width [, max height]]): the whole game size where one is
// absent.
duk_ret_t JS_MessageBox_AutoSize(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kMessageBoxClass, e)) return rc;
  CGame* game = ScriptHost_GetGame();
  const int maxWidth = JSGUIElement_IsGiven(ctx, 0) ? duk_require_int(ctx, 0) : game ? game->GetWidth() : 0;
  const int maxHeight = JSGUIElement_IsGiven(ctx, 1) ? duk_require_int(ctx, 1) : game ? game->GetHeight() : 0;
  // The limits go to SetMaxTextSize on the box. For a 640 by 480 game, AutoSize(300) passes 300
  // and 480.
  AsBox(e)->SetMaxTextSize(maxWidth, maxHeight);
  return 0;
}

duk_ret_t JS_MessageBox_Resize(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kMessageBoxClass, e)) return rc;
  const int width = duk_require_int(ctx, 0), height = duk_require_int(ctx, 1);
  AsBox(e)->Resize(width, height);
  return 0;
}

duk_ret_t JS_MessageBox_ResizeClient(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kMessageBoxClass, e)) return rc;
  const int width = duk_require_int(ctx, 0), height = duk_require_int(ctx, 1);
  // The client size is written first, and Resize then receives the outer size derived from it.
  e->SetClientSize(width, height);
  AsBox(e)->Resize(e->GetOuterWidth(), e->GetOuterHeight());
  return 0;
}

// AutoSize takes varargs because both limits are optional. The fixed count of 2 makes a missing
// size arrive as undefined, which duk_require_int rejects.
const duk_function_list_entry kMethods[] = {
    {"AutoSize", JS_MessageBox_AutoSize, DUK_VARARGS},
    {"Resize", JS_MessageBox_Resize, 2},
    {"ResizeClient", JS_MessageBox_ResizeClient, 2},
    {nullptr, nullptr, 0},
};

}  // namespace

bool JSMessageBox_Register() {
  // The parent is "Window", not "GUIElement", so message boxes also inherit the window accessors.
  JSGUIElement_RegisterClass(
      "MessageBox", "Window",
      {
          {"title", JS_MessageBox_title_get, JS_MessageBox_title_set},
          {"wrapping", JS_MessageBox_wrapping_get, JS_MessageBox_wrapping_set},
          {"x2", JS_MessageBox_edge_get<&CGUIElement::right>, JS_MessageBox_edge_set<&CGUIElement::right>},
          {"y2", JS_MessageBox_edge_get<&CGUIElement::bottom>, JS_MessageBox_edge_set<&CGUIElement::bottom>},
      },
      kMethods, JS_MessageBox_ctor);
  return true;
}
