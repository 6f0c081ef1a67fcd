/*
 * Binds the Checkbox script class to CGUICheckbox. Its frame and check-mark properties share one
 * set of accessor templates, instantiated once per picture through two traits structs that give
 * the picture's error name and position and its CGUICheckbox accessors. The x2 and y2 setters and
 * the Resize, ResizeClient and AutoSize methods pass every size change to the check box itself
 * instead of only moving edges. Sizes derived from edges are summed in 64 bits and held at the int
 * range.
 */
#include "gui/JSCheckbox.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/CGame.h"
#include "gui/CGUICheckbox.h"
#include "gui/JSGUIElementsInternal.h"
#include "gui/JSGUIViewValue.h"
#include "script/ScriptHost.h"

namespace {

// The source name and the two positions go to JSGUIElement_RequireView, so an error from a
// picture's view setter names that picture's place.
const char* const kSourceName = ".\\JSCheckbox";
constexpr int kCheckmarkErrorLine = 196;
constexpr int kFrameErrorLine = 237;

int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

CGUICheckbox* AsCheckbox(CGUIElement* element) { return static_cast<CGUICheckbox*>(element); }

duk_ret_t JS_Checkbox_ctor(duk_context* ctx) {
  return JSGUIElement_Construct(ctx, kCheckboxClass, [](CGame* game, CGUIElement* parent) -> CGUIElement* {
    return game->CreateCheckbox(parent);
  });
}

duk_ret_t JS_Checkbox_checked_get(duk_context* ctx) {
  return JSGUIElement_Get(kCheckboxClass,
                          [ctx](CGUIElement* e) { duk_push_boolean(ctx, AsCheckbox(e)->IsChecked()); });
}

duk_ret_t JS_Checkbox_checked_set(duk_context* ctx) {
  // duk_require_boolean throws on a non-boolean, so only true or false reach SetChecked.
  return JSGUIElement_Set(kCheckboxClass, [ctx] { return static_cast<bool>(duk_require_boolean(ctx, 0)); },
                          [](CGUIElement* e, bool checked) { AsCheckbox(e)->SetChecked(checked); });
}

// The two pictures: the frame, and the check mark drawn over it when checked.
struct SFramePicture {
  // kWhat names the picture in errors from its view setter.
  static constexpr const char* kWhat = "checkbox frame";
  static constexpr int kLine = kFrameErrorLine;
  static const SGUICelSource& Source(CGUICheckbox* box) { return box->GetFrame(); }
  static const char* Name(CGUICheckbox* box) { return box->GetFrameViewName(); }
  static void SetView(CGUICheckbox* box, CView* view) { box->SetFrameView(view); }
  static void SetLoop(CGUICheckbox* box, int loop) { box->SetFrameLoop(loop); }
  static void SetCel(CGUICheckbox* box, int cel) { box->SetFrameCel(cel); }
};

struct SCheckmarkPicture {
  static constexpr const char* kWhat = "checkmark";
  static constexpr int kLine = kCheckmarkErrorLine;
  static const SGUICelSource& Source(CGUICheckbox* box) { return box->GetCheckmark(); }
  static const char* Name(CGUICheckbox* box) { return box->GetCheckmarkViewName(); }
  static void SetView(CGUICheckbox* box, CView* view) { box->SetCheckmarkView(view); }
  static void SetLoop(CGUICheckbox* box, int loop) { box->SetCheckmarkLoop(loop); }
  static void SetCel(CGUICheckbox* box, int cel) { box->SetCheckmarkCel(cel); }
};

template <class Picture>
duk_ret_t JS_Checkbox_view_get(duk_context* ctx) {
  return JSGUIElement_Get(kCheckboxClass, [ctx](CGUIElement* e) {
    // A null name reads as null in script.
    if (const char* name = Picture::Name(AsCheckbox(e))) {
      ScriptHost_PushBytes(ctx, std::string(name));
    } else {
      duk_push_null(ctx);
    }
  });
}

template <class Picture>
duk_ret_t JS_Checkbox_view_set(duk_context* ctx) {
  // The argument is resolved to a view by JSGUIElement_RequireView before SetView is called.
  return JSGUIElement_Set(
      kCheckboxClass, [ctx] { return JSGUIElement_RequireView(ctx, 0, Picture::kWhat, kSourceName, Picture::kLine); },
      [](CGUIElement* e, CView* view) { Picture::SetView(AsCheckbox(e), view); });
}

template <class Picture>
duk_ret_t JS_Checkbox_loop_get(duk_context* ctx) {
  return JSGUIElement_Get(kCheckboxClass, [ctx](CGUIElement* e) {
    duk_push_uint(ctx, static_cast<duk_uint_t>(Picture::Source(AsCheckbox(e)).loop));
  });
}

template <class Picture>
duk_ret_t JS_Checkbox_loop_set(duk_context* ctx) {
  return JSGUIElement_Set(kCheckboxClass, [ctx] { return static_cast<int>(duk_require_int(ctx, 0)); },
                          [](CGUIElement* e, int loop) { Picture::SetLoop(AsCheckbox(e), loop); });
}

// The cel setting, unsigned: an animating picture (-1) reads 4294967295.
template <class Picture>
duk_ret_t JS_Checkbox_cel_get(duk_context* ctx) {
  return JSGUIElement_Get(kCheckboxClass, [ctx](CGUIElement* e) {
    duk_push_uint(ctx, static_cast<duk_uint_t>(Picture::Source(AsCheckbox(e)).celSetting));
  });
}

template <class Picture>
duk_ret_t JS_Checkbox_cel_set(duk_context* ctx) {
  return JSGUIElement_Set(
      kCheckboxClass,
      [ctx] { return duk_is_null_or_undefined(ctx, 0) ? -1 : static_cast<int>(duk_require_int(ctx, 0)); },
      [](CGUIElement* e, int cel) { Picture::SetCel(AsCheckbox(e), cel); });
}

// x2 and y2 move that edge and give the check box and its caption a fixed size.
template <int CGUIElement::*Edge>
duk_ret_t JS_Checkbox_edge_get(duk_context* ctx) {
  // The template parameter picks the edge field: x2 gets right, y2 bottom.
  return JSGUIElement_Get(kCheckboxClass, [ctx](CGUIElement* e) { duk_push_int(ctx, e->*Edge); });
}

template <int CGUIElement::*Edge>
duk_ret_t JS_Checkbox_edge_set(duk_context* ctx) {
  return JSGUIElement_Set(kCheckboxClass, [ctx] { return static_cast<int>(duk_require_int(ctx, 0)); },
                          [](CGUIElement* e, int value) {
                            e->*Edge = value;
                            // The edge is written first, then the outer size is derived from it
                            // and handed to Resize: left 10 with right set to 109 gives width 100.
                            AsCheckbox(e)->Resize(Saturate(int64_t(e->right) - e->left + 1),
                                                  Saturate(int64_t(e->bottom) - e->top + 1));
                          });
}

// AutoSize ([max width [, max height]]): the game's size where one is absent.
duk_ret_t JS_Checkbox_AutoSize(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kCheckboxClass, e)) return rc;
  CGame* game = ScriptHost_GetGame();
  // Each bound is the argument when given, else the game's width or height, else 0 without a game.
  const int maxWidth = JSGUIElement_IsGiven(ctx, 0) ? duk_require_int(ctx, 0) : game ? game->GetWidth() : 0;
  const int maxHeight = JSGUIElement_IsGiven(ctx, 1) ? duk_require_int(ctx, 1) : game ? game->GetHeight() : 0;
  AsCheckbox(e)->AutoSize(maxWidth, maxHeight);
  return 0;
}

duk_ret_t JS_Checkbox_Resize(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kCheckboxClass, e)) return rc;
  const int width = duk_require_int(ctx, 0), height = duk_require_int(ctx, 1);
  AsCheckbox(e)->Resize(width, height);
  return 0;
}

duk_ret_t JS_Checkbox_ResizeClient(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kCheckboxClass, e)) return rc;
  const int width = duk_require_int(ctx, 0), height = duk_require_int(ctx, 1);
  e->SetClientSize(width, height);
  // The client size is applied first, so the outer size already includes the insets when the check
  // box is resized.
  AsCheckbox(e)->Resize(e->GetOuterWidth(), e->GetOuterHeight());
  return 0;
}

// Unlike the GUIElement Resize, which sets the edges directly, these go through
// CGUICheckbox::Resize; AutoSize takes DUK_VARARGS because both bounds are optional.
const duk_function_list_entry kMethods[] = {
    {"AutoSize", JS_Checkbox_AutoSize, DUK_VARARGS},
    {"Resize", JS_Checkbox_Resize, 2},
    {"ResizeClient", JS_Checkbox_ResizeClient, 2},
    {nullptr, nullptr, 0},
};

}  // namespace

bool JSCheckbox_Register() {
  // Registered under Label with its nine accessors, the method table and its constructor.
  JSGUIElement_RegisterClass(
      "Checkbox", "Label",
      {
          {"checked", JS_Checkbox_checked_get, JS_Checkbox_checked_set},
          {"frame_view", JS_Checkbox_view_get<SFramePicture>, JS_Checkbox_view_set<SFramePicture>},
          {"frame_loop", JS_Checkbox_loop_get<SFramePicture>, JS_Checkbox_loop_set<SFramePicture>},
          {"frame_cel", JS_Checkbox_cel_get<SFramePicture>, JS_Checkbox_cel_set<SFramePicture>},
          {"checkmark_view", JS_Checkbox_view_get<SCheckmarkPicture>, JS_Checkbox_view_set<SCheckmarkPicture>},
          {"checkmark_loop", JS_Checkbox_loop_get<SCheckmarkPicture>, JS_Checkbox_loop_set<SCheckmarkPicture>},
          {"checkmark_cel", JS_Checkbox_cel_get<SCheckmarkPicture>, JS_Checkbox_cel_set<SCheckmarkPicture>},
          {"x2", JS_Checkbox_edge_get<&CGUIElement::right>, JS_Checkbox_edge_set<&CGUIElement::right>},
          {"y2", JS_Checkbox_edge_get<&CGUIElement::bottom>, JS_Checkbox_edge_set<&CGUIElement::bottom>},
      },
      kMethods, JS_Checkbox_ctor);
  return true;
}
