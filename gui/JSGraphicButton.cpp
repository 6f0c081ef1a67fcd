/*
 * Binds the GraphicButton script class, a Button subclass in which each of the four button states
 * carries its own view, loop and cel. The accessor templates are instantiated once per state
 * index, and kAllStates makes the plain "loop" and "cel" properties act on every state. Each
 * accessor goes through JSGUIElement_Get or JSGUIElement_Set, so the element is checked against
 * the class before it is cast, and checked again after a setter reads its argument. Registration
 * puts the accessors, the AutoSize method and the constructor on a prototype that inherits
 * Button's, so Button must be registered first.
 */
#include "gui/JSGraphicButton.h"

#include <string>

#include "core/CGame.h"
#include "gui/CGraphicButton.h"
#include "gui/JSGUIElementsInternal.h"
#include "gui/JSGUIViewValue.h"
#include "script/ScriptHostBytes.h"

namespace {

const char* const kSourceName = ".\\JSGraphicButton";
constexpr int kViewErrorLine = 105;
constexpr int kAllStates = -1;

// The cast is unchecked: callers only pass elements that JSGUIElement_This accepted for
// kGraphicButtonClass.
CGraphicButton* AsGraphicButton(CGUIElement* element) { return static_cast<CGraphicButton*>(element); }

// A loop or cel value: undefined and null stand for -1 (loop 0; animate).
int LoopOrCelArgument(duk_context* ctx) {
  return duk_is_null_or_undefined(ctx, 0) ? -1 : duk_require_int(ctx, 0);
}

duk_ret_t JS_GraphicButton_ctor(duk_context* ctx) {
  // The lambda captures nothing, so it converts to the factory pointer; Construct handles a call
  // without new and the parent argument.
  return JSGUIElement_Construct(ctx, kGraphicButtonClass, [](CGame* game, CGUIElement* parent) -> CGUIElement* {
    return game->CreateGraphicButton(parent);
  });
}

// The view of a state ("view" is the default state's, handed on to all).
template <int State>
duk_ret_t JS_GraphicButton_view_get(duk_context* ctx) {
  return JSGUIElement_Get(kGraphicButtonClass, [ctx](CGUIElement* e) {
    // The name is copied into a std::string before the push, which may allocate. A state without a
    // view pushes null.
    if (const char* name = AsGraphicButton(e)->GetViewName(State)) {
      ScriptHost_PushBytes(ctx, std::string(name));
    } else {
      duk_push_null(ctx);
    }
  });
}

template <int State>
duk_ret_t JS_GraphicButton_view_set(duk_context* ctx) {
  // A failed lookup throws out of read before the element is taken again, so the button is left
  // unchanged.
  return JSGUIElement_Set(
      kGraphicButtonClass,
      [ctx] { return JSGUIElement_RequireView(ctx, 0, "graphic button", kSourceName, kViewErrorLine); },
      [](CGUIElement* e, CView* view) { AsGraphicButton(e)->SetView(State, view); });
}

// kAllStates reads the default state and sets all four; undefined and null
// select loop 0 for them.
template <int State>
duk_ret_t JS_GraphicButton_loop_get(duk_context* ctx) {
  return JSGUIElement_Get(kGraphicButtonClass, [ctx](CGUIElement* e) {
    // A getter for kAllStates reports only state index 0; the other states may differ once
    // per-state setters have run.
    duk_push_uint(ctx, static_cast<duk_uint_t>(AsGraphicButton(e)->GetSource(State < 0 ? 0 : State).loop));
  });
}

template <int State>
duk_ret_t JS_GraphicButton_loop_set(duk_context* ctx) {
  // Only the all-states setter lets null or undefined through as -1. A per-state setter requires
  // an int and throws a TypeError for anything else.
  return JSGUIElement_Set(
      kGraphicButtonClass, [ctx] { return State < 0 ? LoopOrCelArgument(ctx) : duk_require_int(ctx, 0); },
      [](CGUIElement* e, int loop) {
        for (int s = 0; s < CGraphicButton::kStateCount; ++s)
          if (State < 0 || s == State) AsGraphicButton(e)->SetLoop(s, loop);
      });
}

template <int State>
duk_ret_t JS_GraphicButton_cel_get(duk_context* ctx) {
  return JSGUIElement_Get(kGraphicButtonClass, [ctx](CGUIElement* e) {
    duk_push_uint(ctx, static_cast<duk_uint_t>(AsGraphicButton(e)->GetSource(State < 0 ? 0 : State).currentCel));
  });
}

template <int State>
duk_ret_t JS_GraphicButton_cel_set(duk_context* ctx) {
  // Unlike loop, every cel setter, for one state or for all, accepts null and undefined as -1.
  return JSGUIElement_Set(kGraphicButtonClass, [ctx] { return LoopOrCelArgument(ctx); }, [](CGUIElement* e, int cel) {
    for (int s = 0; s < CGraphicButton::kStateCount; ++s)
      if (State < 0 || s == State) AsGraphicButton(e)->SetCel(s, cel);
  });
}

template <int State>
duk_ret_t JS_GraphicButton_loops_get(duk_context* ctx) {
  return JSGUIElement_Get(kGraphicButtonClass, [ctx](CGUIElement* e) {
    // This template is only instantiated with the four concrete states, so GetSource never
    // receives kAllStates here.
    duk_push_uint(ctx, static_cast<duk_uint_t>(AsGraphicButton(e)->GetSource(State).GetLoopCount()));
  });
}

template <int State>
duk_ret_t JS_GraphicButton_cels_get(duk_context* ctx) {
  return JSGUIElement_Get(kGraphicButtonClass, [ctx](CGUIElement* e) {
    duk_push_uint(ctx, static_cast<duk_uint_t>(AsGraphicButton(e)->GetSource(State).GetCelCount()));
  });
}

duk_ret_t JS_GraphicButton_opacity_get(duk_context* ctx) {
  return JSGUIElement_Get(kGraphicButtonClass,
                          [ctx](CGUIElement* e) { duk_push_uint(ctx, AsGraphicButton(e)->GetOpacity()); });
}

duk_ret_t JS_GraphicButton_opacity_set(duk_context* ctx) {
  // Only the low eight bits are kept, with no clamping to 255: 300 becomes 44 and 256 becomes 0.
  return JSGUIElement_Set(
      kGraphicButtonClass, [ctx] { return static_cast<int>(duk_require_uint(ctx, 0) & 0xFFu); },
      [](CGUIElement* e, int opacity) { AsGraphicButton(e)->SetOpacity(opacity); });
}

// AutoSize (): no fit box; AutoSize (width, height): a fit box, null for a
// side without a limit. Without a box the button takes its cel's size.
duk_ret_t JS_GraphicButton_AutoSize(duk_context* ctx) {
  CGUIElement* e;
  if (duk_ret_t rc = JSGUIElement_This(kGraphicButtonClass, e)) return rc;
  // -1 means no limit on that side. A call with no arguments keeps both at -1, which clears any
  // box set earlier.
  int fitWidth = -1, fitHeight = -1;
  const duk_idx_t count = duk_get_top(ctx);
  if (count == 2) {
    // Only null marks a side without a limit. Undefined fails in RequireSize, and large numbers
    // are held at INT_MAX.
    fitWidth = duk_is_null(ctx, 0) ? -1 : JSGUIElement_RequireSize(ctx, 0);
    fitHeight = duk_is_null(ctx, 1) ? -1 : JSGUIElement_RequireSize(ctx, 1);
  } else if (count != 0) {
    // A call with one argument, or with three or more, returns -5 without touching the button.
    return -5;
  }
  CGraphicButton* button = AsGraphicButton(e);
  // The box is stored before AutoSize runs, so the resize reads the limits just given.
  button->SetMaxSize(fitWidth, fitHeight);
  button->AutoSize();
  return 0;
}

// The null entry ends the list for duk_put_function_list.
const duk_function_list_entry kMethods[] = {
    {"AutoSize", JS_GraphicButton_AutoSize, DUK_VARARGS},
    {nullptr, nullptr, 0},
};

}  // namespace

bool JSGraphicButton_Register() {
  // Short aliases for the four states, used to select the accessor template instances.
  constexpr int D = CGUIButton::STATE_NORMAL, X = CGUIButton::STATE_DISABLED, O = CGUIButton::STATE_HOVER,
                P = CGUIButton::STATE_PRESSED;
  // "view" and "default_view" share the same functions. The *_loops and *_cels entries have a null
  // setter, which makes them read-only.
  JSGUIElement_RegisterClass(
      "GraphicButton", "Button",
      {
          {"view", JS_GraphicButton_view_get<D>, JS_GraphicButton_view_set<D>},
          {"loop", JS_GraphicButton_loop_get<kAllStates>, JS_GraphicButton_loop_set<kAllStates>},
          {"cel", JS_GraphicButton_cel_get<kAllStates>, JS_GraphicButton_cel_set<kAllStates>},
          {"opacity", JS_GraphicButton_opacity_get, JS_GraphicButton_opacity_set},
          {"default_view", JS_GraphicButton_view_get<D>, JS_GraphicButton_view_set<D>},
          {"default_loop", JS_GraphicButton_loop_get<D>, JS_GraphicButton_loop_set<D>},
          {"default_loops", JS_GraphicButton_loops_get<D>, nullptr},
          {"default_cel", JS_GraphicButton_cel_get<D>, JS_GraphicButton_cel_set<D>},
          {"default_cels", JS_GraphicButton_cels_get<D>, nullptr},
          {"disabled_view", JS_GraphicButton_view_get<X>, JS_GraphicButton_view_set<X>},
          {"disabled_loop", JS_GraphicButton_loop_get<X>, JS_GraphicButton_loop_set<X>},
          {"disabled_loops", JS_GraphicButton_loops_get<X>, nullptr},
          {"disabled_cel", JS_GraphicButton_cel_get<X>, JS_GraphicButton_cel_set<X>},
          {"disabled_cels", JS_GraphicButton_cels_get<X>, nullptr},
          {"over_view", JS_GraphicButton_view_get<O>, JS_GraphicButton_view_set<O>},
          {"over_loop", JS_GraphicButton_loop_get<O>, JS_GraphicButton_loop_set<O>},
          {"over_loops", JS_GraphicButton_loops_get<O>, nullptr},
          {"over_cel", JS_GraphicButton_cel_get<O>, JS_GraphicButton_cel_set<O>},
          {"over_cels", JS_GraphicButton_cels_get<O>, nullptr},
          {"down_view", JS_GraphicButton_view_get<P>, JS_GraphicButton_view_set<P>},
          {"down_loop", JS_GraphicButton_loop_get<P>, JS_GraphicButton_loop_set<P>},
          {"down_loops", JS_GraphicButton_loops_get<P>, nullptr},
          {"down_cel", JS_GraphicButton_cel_get<P>, JS_GraphicButton_cel_set<P>},
          {"down_cels", JS_GraphicButton_cels_get<P>, nullptr},
      },
      kMethods, JS_GraphicButton_ctor);
  // Registration itself reports no failure.
  return true;
}
