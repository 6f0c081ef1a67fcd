// The ListBox script class: its methods and accessors over CListBox.
#include "gui/JSListBox.h"

#include <string>

#include "core/CGame.h"
#include "gui/CListBox.h"
#include "gui/JSGUIElementsInternal.h"
#include "gui/JSGUIViewValue.h"
#include "render/CView.h"
#include "scene_api/JSTilesPoint.h"
#include "script/ScriptHost.h"

namespace {

// This names the ListBox class and links it to kGUIElementClass as its base. Every this-check in
// this file uses it.
const ScriptClass kListBoxClass = {"ListBox", &kGUIElementClass};

// This is the source name that errors raised from this file report.
const char* const kSourceName = ".\\JSListBox";
constexpr int kViewErrorLine = 239;

CListBox* AsList(CGUIElement* element) { return static_cast<CListBox*>(element); }

duk_ret_t JS_ListBox_ctor(duk_context* ctx) {
  return JSGUIElement_Construct(ctx, kListBoxClass, [](CGame* game, CGUIElement* parent) -> CGUIElement* {
    return game->CreateListBox(parent);
  });
}

// AddItem (text [, loop [, cel]]): any text value; a loop or cel that is not
// a number is -1. Answers the new item's index.
duk_ret_t JS_ListBox_AddItem(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kListBoxClass, e)) return rc;
  // The conversion may run the value's toString, which may destroy the list.
  const std::string text = ScriptHost_ToBytes(ctx, 0);
  // duk_get_int_default does not coerce, so a string such as "3" gives -1, and reading these
  // arguments runs no script code.
  const int loop = duk_get_int_default(ctx, 1, -1), cel = duk_get_int_default(ctx, 2, -1);
  // This is resolved again after the conversion. If the list was destroyed by then, the call ends
  // here with the helper's code.
  if (duk_ret_t rc = JSGUIElement_This(kListBoxClass, e)) return rc;
  // A negative index is the list's refusal to add an item. The error that follows names kMaxItems
  // as the cap.
  const int index = AsList(e)->AddItem(loop, cel, text.c_str());
  if (index < 0)
    ScriptHost_ThrowError(ctx, DUK_ERR_RANGE_ERROR, kSourceName, __LINE__, "A list box holds at most %d items",
                          CListBox::kMaxItems);
  duk_push_int(ctx, index);
  return 1;
}

duk_ret_t JS_ListBox_Clear(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kListBoxClass, e)) return rc;
  AsList(e)->Clear();
  return 0;
}

// GetItem (point) or GetItem (x, y): the index of the item under a screen
// point, undefined where there is none.
duk_ret_t JS_ListBox_GetItem(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kListBoxClass, e)) return rc;
  int x = 0, y = 0;
  // The point comes either as one object or as an x, y pair. A point that cannot be read ends the
  // call with the code -5.
  if (JSTiles_GetXY(ctx, 0, x, y) == 0) return -5;
  // This is resolved again after the point is read, for the same reason as in AddItem.
  if (duk_ret_t rc = JSGUIElement_This(kListBoxClass, e)) return rc;
  const int index = AsList(e)->ItemAt(x, y);
  // Returning 0 pushes nothing, so the script sees undefined when no item lies under the point.
  if (index < 0) return 0;
  duk_push_int(ctx, index);
  return 1;
}

// Scrolls by a row or a client height; sign -1 towards the start.
template <int Sign, bool Page>
duk_ret_t JS_ListBox_Scroll(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kListBoxClass, e)) return rc;
  CListBox* list = AsList(e);
  // The step and the sum are formed in 64 bits so that a large offset plus a step cannot overflow
  // int. For example, with an offset of 48 and an item height of 16, LineUp asks for 32. With a
  // client height of 200, PageDown asks for 248.
  const int64_t step = Page ? list->GetClientHeight() : list->GetItemHeight();
  list->SetScroll(int64_t(list->GetScroll()) + Sign * step);
  return 0;
}

duk_ret_t JS_ListBox_ToEnd(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kListBoxClass, e)) return rc;
  AsList(e)->ScrollToEnd();
  return 0;
}

duk_ret_t JS_ListBox_ToIndex(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kListBoxClass, e)) return rc;
  // If the argument is missing or not a number, the index is -1, and ScrollToIndex decides what -1
  // does.
  AsList(e)->ScrollToIndex(duk_get_int_default(ctx, 0, -1));
  return 0;
}

duk_ret_t JS_ListBox_ToStart(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kListBoxClass, e)) return rc;
  AsList(e)->ScrollToStart();
  return 0;
}

duk_ret_t JS_ListBox_count_get(duk_context* ctx) {
  return JSGUIElement_Get(kListBoxClass, [ctx](CGUIElement* e) { duk_push_int(ctx, AsList(e)->GetItemCount()); });
}

duk_ret_t JS_ListBox_index_get(duk_context* ctx) {
  return JSGUIElement_Get(kListBoxClass, [ctx](CGUIElement* e) { duk_push_int(ctx, AsList(e)->GetSelection()); });
}

duk_ret_t JS_ListBox_index_set(duk_context* ctx) {
  // The raw integer goes straight to SetSelection. Any range handling lies in CListBox.
  return JSGUIElement_Set(kListBoxClass, [ctx] { return duk_require_int(ctx, 0); },
                          [](CGUIElement* e, int index) { AsList(e)->SetSelection(index); });
}

duk_ret_t JS_ListBox_item_height_get(duk_context* ctx) {
  return JSGUIElement_Get(kListBoxClass, [ctx](CGUIElement* e) { duk_push_int(ctx, AsList(e)->GetItemHeight()); });
}

duk_ret_t JS_ListBox_offset_get(duk_context* ctx) {
  return JSGUIElement_Get(kListBoxClass, [ctx](CGUIElement* e) { duk_push_int(ctx, AsList(e)->GetScroll()); });
}

// The offset setter takes an integer and hands it to SetScroll as it is.
duk_ret_t JS_ListBox_offset_set(duk_context* ctx) {
  return JSGUIElement_Set(kListBoxClass, [ctx] { return duk_require_int(ctx, 0); },
                          [](CGUIElement* e, int offset) { AsList(e)->SetScroll(offset); });
}

// One template pair serves both selection colours, with the member pointer choosing the field.
// JSGUIElement_PushColour takes no context, so this lambda captures nothing.
template <uint32_t CListBox::*Colour>
duk_ret_t JS_ListBox_colour_get(duk_context* ctx) {
  return JSGUIElement_Get(kListBoxClass, [](CGUIElement* e) { JSGUIElement_PushColour(AsList(e)->*Colour); });
}

template <uint32_t CListBox::*Colour>
duk_ret_t JS_ListBox_colour_set(duk_context* ctx) {
  return JSGUIElement_Set(kListBoxClass, [ctx] { return JSGUIElement_RequireColour(ctx, 0); },
                          [](CGUIElement* e, uint32_t colour) { AsList(e)->*Colour = colour; });
}

duk_ret_t JS_ListBox_view_get(duk_context* ctx) {
  return JSGUIElement_Get(kListBoxClass, [ctx](CGUIElement* e) {
    // A list without an icon view gives undefined. A view whose name is null gives an empty
    // string.
    const CView* view = AsList(e)->GetIconView();
    if (!view) {
      duk_push_undefined(ctx);
      return;
    }
    const char* name = view->GetName();
    ScriptHost_PushBytes(ctx, std::string(name ? name : ""));
  });
}

duk_ret_t JS_ListBox_view_set(duk_context* ctx) {
  // JSGUIElement_RequireView reads argument 0 and reports errors with "sprite", the source name
  // and kViewErrorLine. The lambda only stores the view it returns.
  return JSGUIElement_Set(
      kListBoxClass, [ctx] { return JSGUIElement_RequireView(ctx, 0, "sprite", kSourceName, kViewErrorLine); },
      [](CGUIElement* e, CView* view) { AsList(e)->SetIconView(view); });
}

// AddItem takes 3 arguments, so a missing loop or cel arrives as undefined and defaults to -1.
// GetItem takes varargs so that both of its argument forms reach JSTiles_GetXY.
const duk_function_list_entry kMethods[] = {
    {"AddItem", JS_ListBox_AddItem, 3},
    {"Clear", JS_ListBox_Clear, 0},
    {"GetItem", JS_ListBox_GetItem, DUK_VARARGS},
    {"LineDown", JS_ListBox_Scroll<1, false>, 0},
    {"LineUp", JS_ListBox_Scroll<-1, false>, 0},
    {"PageDown", JS_ListBox_Scroll<1, true>, 0},
    {"PageUp", JS_ListBox_Scroll<-1, true>, 0},
    {"ToEnd", JS_ListBox_ToEnd, 0},
    {"ToIndex", JS_ListBox_ToIndex, 1},
    {"ToStart", JS_ListBox_ToStart, 0},
    {nullptr, nullptr, 0},
};

}  // namespace

bool JSListBox_Register() {
  // count and item_height have no setter and are read-only to scripts.
  JSGUIElement_RegisterClass(
      "ListBox", "GUIElement",
      {
          {"count", JS_ListBox_count_get, nullptr},
          {"index", JS_ListBox_index_get, JS_ListBox_index_set},
          {"item_height", JS_ListBox_item_height_get, nullptr},
          {"offset", JS_ListBox_offset_get, JS_ListBox_offset_set},
          {"selection_background", JS_ListBox_colour_get<&CListBox::selectionBackground>,
           JS_ListBox_colour_set<&CListBox::selectionBackground>},
          {"selection_colour", JS_ListBox_colour_get<&CListBox::selectionColour>,
           JS_ListBox_colour_set<&CListBox::selectionColour>},
          {"view", JS_ListBox_view_get, JS_ListBox_view_set},
      },
      kMethods, JS_ListBox_ctor);
  return true;
}
