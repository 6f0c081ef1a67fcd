// What the GUI binding modules share: the script classes, the way a method
// takes the element of this, colour and font arguments, and the pattern by
// which each GUI class registers its prototype, constructor, create and
// destroy functions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "duktape.h"
#include "script/ScriptHostBinding.h"

class CFont;
class CGame;
class CGUIElement;

extern const ScriptClass kGUIElementClass;
extern const ScriptClass kWindowClass;
extern const ScriptClass kLabelClass;
extern const ScriptClass kCheckboxClass;
extern const ScriptClass kButtonClass;
extern const ScriptClass kGraphicButtonClass;
extern const ScriptClass kMessageBoxClass;

// Texted errors of the GUIElement module carry this file name.
extern const char* const kJSGUIElementsSourceName;

// The element of this, into element; the code to return otherwise: -6 when
// this is not an object of the class, -4 once its element is destroyed, 0
// when element is set. Natives that run script code after this (reading an
// argument that converts, pushing a new value) take it again afterwards.
duk_ret_t JSGUIElement_This(const ScriptClass& scriptClass, CGUIElement*& element);

// An accessor's body: push (element) pushes the value (copying any engine
// text or colour before a push that allocates); returns the code.
template <class Push>
duk_ret_t JSGUIElement_Get(const ScriptClass& scriptClass, Push push) {
  CGUIElement* element;
  if (duk_ret_t rc = JSGUIElement_This(scriptClass, element)) return rc;
  push(element);
  return 1;
}

// A setter's body: the element of this must be live, then read () takes the
// argument (which may run script code), then the element is taken again and
// apply (element, value) changes it.
template <class Read, class Apply>
duk_ret_t JSGUIElement_Set(const ScriptClass& scriptClass, Read read, Apply apply) {
  CGUIElement* element;
  if (duk_ret_t rc = JSGUIElement_This(scriptClass, element)) return rc;
  auto value = read();
  if (duk_ret_t rc = JSGUIElement_This(scriptClass, element)) return rc;
  apply(element, value);
  return 0;
}

// A colour argument: a Colour whole, or a number read unsigned and made
// opaque; TypeError for anything else. Reading a Colour can run script code.
uint32_t JSGUIElement_RequireColour(duk_context* ctx, duk_idx_t index);

// Pushes a new Colour.
void JSGUIElement_PushColour(uint32_t colour);

// An optional argument of a varargs native is given: present, and neither
// undefined nor null.
bool JSGUIElement_IsGiven(duk_context* ctx, duk_idx_t index);

// An unsigned size argument held at the int range.
int JSGUIElement_RequireSize(duk_context* ctx, duk_idx_t index);

// The font of that name through the game, or a ReferenceError
// "Couldn't load font [name]" under the module's file name and line.
CFont* JSGUIElement_RequireFont(duk_context* ctx, const std::string& name, const char* sourceName, int line);

// Pushes the font's name ("" for a font without one).
void JSGUIElement_PushFontName(duk_context* ctx, const CFont* font);

// The body of a GUI class's constructor: -6 without new; argument 0, when it
// is a live GUI element, becomes the parent; the factory makes the element,
// which this then holds and binds under "gui@".
duk_ret_t JSGUIElement_Construct(duk_context* ctx, const ScriptClass& scriptClass,
                                 CGUIElement* (*create)(CGame* game, CGUIElement* parent));

struct SGUIAccessor {
  const char* name;
  duk_c_function getter;
  duk_c_function setter;  // null: read-only
};

// Registers a GUI class: its prototype inheriting the parent prototype
// ("\xFF" parentName ":proto"), with the accessors in their order and the
// methods, stored as "\xFF" name ":proto"; the constructor as the global
// name (nargs 1); "Create" and "Destroy" followed by the factory name (the
// class name when none is given; nargs 1 each).
void JSGUIElement_RegisterClass(const char* name, const char* parentName,
                                std::initializer_list<SGUIAccessor> accessors,
                                const duk_function_list_entry* methods, duk_c_function constructor,
                                const char* factoryName = nullptr);

// The accessors and methods of the GUIElement prototype.
void JSGUIElement_DefineAccessors(duk_idx_t prototypeIndex);
extern const duk_function_list_entry kJSGUIElementMethods[];
