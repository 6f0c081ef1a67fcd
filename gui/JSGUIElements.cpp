// The GUIElement module: its constants, the shared prototype and hidden
// constructor, the pattern every GUI class registers by, the destroy
// function, "AnimateGUI" and "FindElementAt", and the registration of the
// GUI class modules in their order.
#include "gui/JSGUIElements.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/CGame.h"
#include "gui/CGUIElement.h"
#include "gui/GUIStyle.h"
#include "gui/JSButton.h"
#include "gui/JSCheckbox.h"
#include "gui/JSGUIElementsInternal.h"
#include "gui/JSGraphicButton.h"
#include "gui/JSLabel.h"
#include "gui/JSListBox.h"
#include "gui/JSMessageBox.h"
#include "gui/JSTextInput.h"
#include "gui/JSWindow.h"
#include "render/CFont.h"
#include "script/JSColour.h"
#include "script/ScriptHost.h"

// Every GUI class stores a CGUIElement* and takes the root's destroy.
const ScriptClass kGUIElementClass = {"GUIElement", nullptr, JS_DestroyGUIElement};
const ScriptClass kWindowClass = {"Window", &kGUIElementClass};
const ScriptClass kLabelClass = {"Label", &kGUIElementClass};
// A check box is no label: Label's own members fail on it with rc -6.
const ScriptClass kCheckboxClass = {"Checkbox", &kGUIElementClass};
const ScriptClass kButtonClass = {"Button", &kLabelClass};
const ScriptClass kGraphicButtonClass = {"GraphicButton", &kButtonClass};
const ScriptClass kMessageBoxClass = {"MessageBox", &kWindowClass};

const char* const kJSGUIElementsSourceName = ".\\JSGUIElements";

namespace {

const char* const kPrototypeName = "\xFF" "GUIElement:proto";
const char* const kConstructorName = "\xFF" "GUIElement";
const char* const kBindingPrefix = "gui@";
// The global a class's create function constructs, kept on that function.
const char* const kCreatesKey = "\xFF" "creates";

duk_ret_t JS_GUIElement_ctor(duk_context*) { return 0; }

// "CreateWindow" and the others: new of the class's global as it stands now
// (a script may have replaced it), with the parent argument.
duk_ret_t JS_CreateGUIElement(duk_context* ctx) {
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, kCreatesKey);
  const std::string name = duk_require_string(ctx, -1);
  duk_pop_2(ctx);
  duk_get_global_string(ctx, name.c_str());
  duk_dup(ctx, 0);
  duk_new(ctx, 1);
  return 1;
}

duk_ret_t JS_AnimateGUI(duk_context*) {
  if (CGame* game = ScriptHost_GetGame()) game->AnimateGUI();
  return 0;
}

// The script object of the deepest element under the point, or of its
// nearest ancestor that has one; null when there is none.
duk_ret_t JS_FindElementAt(duk_context* ctx) {
  const int x = duk_require_int(ctx, 0), y = duk_require_int(ctx, 1);
  CGame* game = ScriptHost_GetGame();
  CGUIElement* element = game ? game->FindElementAt(x, y) : nullptr;
  while (element && !element->GetBindingKey()) element = element->GetParent();
  if (!element) {
    duk_push_null(ctx);
    return 1;
  }
  ScriptHost_PushScriptObject(element->GetBindingKey(), kBindingPrefix);
  return 1;
}

void DefineConstants() {
  const struct {
    const char* name;
    int value;
  } constants[] = {
      {"EFFECT_NONE", EFFECT_NONE},
      {"EFFECT_OUTLINE", EFFECT_OUTLINE},
      {"EFFECT_RAISED", EFFECT_RAISED},
      {"EFFECT_RAISED_OUTLINE", EFFECT_RAISED_OUTLINE},
      {"EFFECT_SHADOW", EFFECT_SHADOW},
      {"STYLE_NONE", STYLE_NONE},
      {"STYLE_FLAT", STYLE_FLAT},
      {"STYLE_3D_SHADOW", STYLE_3D_SHADOW},
      {"STYLE_3D_RAISED", STYLE_3D_RAISED},
      {"STYLE_3D_INSET", STYLE_3D_INSET},
      {"STYLE_RAISED", STYLE_RAISED},
      {"STYLE_INSET", STYLE_INSET},
      {"STYLE_CLASSIC", STYLE_CLASSIC},
      {"STYLE_SOLID", STYLE_SOLID},
      {"STYLE_SOLID_SHADOW", STYLE_SOLID_SHADOW},
      {"STYLE_OS", STYLE_OS},
  };
  for (const auto& constant : constants) ScriptHost_SetConstNumber(constant.name, constant.value);
}

}  // namespace

bool JSGUIElement_IsGUIElement(duk_context* ctx, duk_idx_t index) {
  return ScriptHost_IsOfClass(index, kGUIElementClass);
}

duk_ret_t JSGUIElement_This(const ScriptClass& scriptClass, CGUIElement*& element) {
  element = nullptr;
  if (!ScriptHost_IsOfClass(kScriptThis, scriptClass)) return -6;
  element = static_cast<CGUIElement*>(ScriptHost_GetNativePtr(kScriptThis, scriptClass));
  return element ? 0 : -4;
}

uint32_t JSGUIElement_RequireColour(duk_context* ctx, duk_idx_t index) {
  uint32_t colour = 0;
  if (duk_is_object(ctx, index) && JSColour_IsColour(ctx, index)) return JSColour_Read(colour, index);
  return duk_require_uint(ctx, index) | 0xFF000000u;
}

void JSGUIElement_PushColour(uint32_t colour) { JSColour_Push(colour); }

bool JSGUIElement_IsGiven(duk_context* ctx, duk_idx_t index) {
  return index < duk_get_top(ctx) && !(duk_get_type_mask(ctx, index) & (DUK_TYPE_MASK_UNDEFINED | DUK_TYPE_MASK_NULL));
}

int JSGUIElement_RequireSize(duk_context* ctx, duk_idx_t index) {
  return static_cast<int>(std::min<duk_uint_t>(duk_require_uint(ctx, index), INT_MAX));
}

CFont* JSGUIElement_RequireFont(duk_context* ctx, const std::string& name, const char* sourceName, int line) {
  CGame* game = ScriptHost_GetGame();
  CFont* font = game ? game->GetFont(name.c_str()) : nullptr;
  if (!font) ScriptHost_ThrowError(ctx, DUK_ERR_REFERENCE_ERROR, sourceName, line, "Couldn't load font [%s]", name.c_str());
  return font;
}

void JSGUIElement_PushFontName(duk_context* ctx, const CFont* font) {
  const char* name = font->GetName();
  ScriptHost_PushBytes(ctx, std::string(name ? name : ""));
}

duk_ret_t JSGUIElement_Construct(duk_context* ctx, const ScriptClass& scriptClass,
                                 CGUIElement* (*create)(CGame* game, CGUIElement* parent)) {
  if (!duk_is_constructor_call(ctx)) return -6;
  CGame* game = ScriptHost_GetGame();
  if (!game) return -1;
  // The properties of this are made before the element exists, so only the
  // binding below allocates while the element is held.
  ScriptHost_SetNativePtr(nullptr, kScriptThis, scriptClass);
  CGUIElement* parent = nullptr;
  if (JSGUIElement_IsGUIElement(ctx, 0))
    parent = static_cast<CGUIElement*>(ScriptHost_GetNativePtr(0, kGUIElementClass));
  CGUIElement* element = create(game, parent);
  ScriptHost_SetNativePtr(element, kScriptThis, scriptClass);
  // A finalizer run by the binding's allocation may destroy the parent, and
  // the new element with it: then this stays a destroyed element.
  CGUIElementRef alive(element);
  duk_push_this(ctx);
  void* key = ScriptHost_BindScriptObject(-1, element, kBindingPrefix);
  duk_pop(ctx);
  if (CGUIElement* made = alive.Get()) {
    made->SetBindingKey(key);
  } else {
    ScriptHost_UnbindScriptObject(key, kBindingPrefix);
  }
  return 0;
}

duk_ret_t JS_DestroyGUIElement(duk_context* ctx) {
  if (!JSGUIElement_IsGUIElement(ctx, 0)) return -6;
  auto* element = static_cast<CGUIElement*>(ScriptHost_GetNativePtr(0, kGUIElementClass));
  if (!element) return 0;
  ScriptHost_ClearNativePtr(0);
  void* key = element->GetBindingKey();
  element->SetBindingKey(nullptr);
  CGUIElementRef alive(element);
  ScriptHost_UnbindScriptObject(key, kBindingPrefix);
  // The unbinding allocates: a finalizer may have destroyed an ancestor.
  CGame* game = ScriptHost_GetGame();
  if (CGUIElement* doomed = alive.Get(); doomed && game) game->DestroyGUIElement(doomed);
  return 0;
}

void JSGUIElement_RegisterClass(const char* name, const char* parentName,
                                std::initializer_list<SGUIAccessor> accessors,
                                const duk_function_list_entry* methods, duk_c_function constructor,
                                const char* factoryName) {
  duk_context* ctx = ScriptHost_GetContext();
  const std::string className = name;
  const std::string factory = factoryName ? factoryName : name;
  duk_push_object(ctx);
  duk_get_global_string(ctx, ("\xFF" + std::string(parentName) + ":proto").c_str());
  duk_set_prototype(ctx, -2);
  for (const SGUIAccessor& accessor : accessors)
    ScriptHost_DefineAccessor(-1, accessor.name, accessor.getter, accessor.setter);
  if (methods) duk_put_function_list(ctx, -1, methods);
  duk_push_c_function(ctx, constructor, 1);
  duk_dup(ctx, -2);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, name);
  duk_put_global_string(ctx, ("\xFF" + className + ":proto").c_str());

  duk_push_c_function(ctx, JS_CreateGUIElement, 1);
  duk_push_string(ctx, name);
  duk_put_prop_string(ctx, -2, kCreatesKey);
  duk_put_global_string(ctx, ("Create" + factory).c_str());
  ScriptHost_RegisterFunction(("Destroy" + factory).c_str(), JS_DestroyGUIElement, 1);
}

bool JSGUIElement_Register() {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return false;
  DefineConstants();

  duk_push_object(ctx);
  duk_push_c_function(ctx, JS_DestroyGUIElement, 1);
  duk_set_finalizer(ctx, -2);
  JSGUIElement_DefineAccessors(-1);
  duk_put_function_list(ctx, -1, kJSGUIElementMethods);
  duk_push_c_function(ctx, JS_GUIElement_ctor, 0);
  duk_dup(ctx, -2);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, kConstructorName);
  duk_put_global_string(ctx, kPrototypeName);

  ScriptHost_RegisterFunction("AnimateGUI", JS_AnimateGUI, 0);
  ScriptHost_RegisterFunction("FindElementAt", JS_FindElementAt, 2);

  // Parents before the classes that inherit their prototypes. TextInput and
  // ListBox take their places between GraphicButton and MessageBox.
  bool ok = JSWindow_Register();
  ok = JSLabel_Register() && ok;
  ok = JSCheckbox_Register() && ok;
  ok = JSButton_Register() && ok;
  ok = JSGraphicButton_Register() && ok;
  ok = JSTextInput_Register() && ok;
  ok = JSListBox_Register() && ok;
  ok = JSMessageBox_Register() && ok;
  return ok;
}
