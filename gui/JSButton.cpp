/*
 * Binds the Button script class to CGUIButton: it registers under Label, adds the read-only down
 * and hovered properties and no methods, and its constructor asks the game for a new button under
 * the given parent.
 */
#include "gui/JSButton.h"

#include "core/CGame.h"
#include "gui/CGUIButton.h"
#include "gui/JSGUIElementsInternal.h"

namespace {

CGUIButton* AsButton(CGUIElement* element) { return static_cast<CGUIButton*>(element); }

duk_ret_t JS_Button_ctor(duk_context* ctx) {
  return JSGUIElement_Construct(ctx, kButtonClass, [](CGame* game, CGUIElement* parent) -> CGUIElement* {
    return game->CreateButton(parent);
  });
}

duk_ret_t JS_Button_down_get(duk_context* ctx) {
  // Both getters read the button's state at each call.
  return JSGUIElement_Get(kButtonClass, [ctx](CGUIElement* e) { duk_push_boolean(ctx, AsButton(e)->IsDown()); });
}

duk_ret_t JS_Button_hovered_get(duk_context* ctx) {
  return JSGUIElement_Get(kButtonClass,
                          [ctx](CGUIElement* e) { duk_push_boolean(ctx, AsButton(e)->IsHovered()); });
}

}  // namespace

bool JSButton_Register() {
  JSGUIElement_RegisterClass("Button", "Label",
                             {
                                 {"down", JS_Button_down_get, nullptr},
                                 {"hovered", JS_Button_hovered_get, nullptr},
                             },
                             nullptr, JS_Button_ctor);
  return true;
}
