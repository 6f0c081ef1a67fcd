// The TextInput script class: its constants, methods and accessors over
// CTextInput.
#include "gui/JSTextInput.h"

#include <string>

#include "core/CGame.h"
#include "gui/CTextInput.h"
#include "gui/JSGUIElementsInternal.h"
#include "script/ScriptHost.h"

namespace {

// This names the TextInput class and links it to kGUIElementClass as its base. Every this-check in
// this file goes through it.
const ScriptClass kTextInputClass = {"TextInput", &kGUIElementClass};

CTextInput* AsInput(CGUIElement* element) { return static_cast<CTextInput*>(element); }

// The input of this into input; the code to return otherwise.
duk_ret_t TakeInput(CTextInput*& input) {
  CGUIElement* element;
  const duk_ret_t rc = JSGUIElement_This(kTextInputClass, element);
  // input is set to null whenever the check fails, so a caller never holds a cast of an element
  // that was not checked.
  input = rc ? nullptr : AsInput(element);
  return rc;
}

duk_ret_t JS_TextInput_ctor(duk_context* ctx) {
  return JSGUIElement_Construct(ctx, kTextInputClass, [](CGame* game, CGUIElement* parent) -> CGUIElement* {
    return game->CreateInput(parent);
  });
}

duk_ret_t JS_TextInput_SelectAll(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  const int length = input->GetLength();
  // Empty text clears the selection rather than setting an empty range. For "abc", the selection
  // becomes 0 to 3 and the cursor moves to 3.
  if (length == 0) {
    input->ClearSelection();
  } else {
    input->SetSelection(0, length);
    input->SetCursor(length);
  }
  return 0;
}

duk_ret_t JS_TextInput_SelectNone(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  input->ClearSelection();
  return 0;
}

// "max" and "min" follow the kind: the maximum length of a text (no minimum),
// the integer limits, the number limits. The require_ readers run no script
// code, so the input stays valid while its argument is read.
duk_ret_t JS_TextInput_max_get(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  switch (input->GetKind()) {
    case INPUT_INT: duk_push_int(ctx, input->GetIntMax()); break;
    case INPUT_FLOAT: duk_push_number(ctx, input->GetFloatMax()); break;
    // The default branch covers INPUT_TEXT and any other kind, all of which report the maximum
    // length.
    default: duk_push_int(ctx, input->GetMaxLength()); break;
  }
  return 1;
}

duk_ret_t JS_TextInput_max_set(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  switch (input->GetKind()) {
    case INPUT_INT: input->SetIntMax(duk_require_int(ctx, 0)); break;
    case INPUT_FLOAT: input->SetFloatMax(duk_require_number(ctx, 0)); break;
    default: input->SetMaxLength(duk_require_int(ctx, 0)); break;
  }
  return 0;
}

duk_ret_t JS_TextInput_min_get(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  switch (input->GetKind()) {
    case INPUT_INT: duk_push_int(ctx, input->GetIntMin()); return 1;
    case INPUT_FLOAT: duk_push_number(ctx, input->GetFloatMin()); return 1;
    // Returning 0 pushes nothing, so min reads as undefined for a text input.
    default: return 0;
  }
}

duk_ret_t JS_TextInput_min_set(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  switch (input->GetKind()) {
    case INPUT_INT: input->SetIntMin(duk_require_int(ctx, 0)); break;
    case INPUT_FLOAT: input->SetFloatMin(duk_require_number(ctx, 0)); break;
    // Text inputs ignore the value, but the argument is still never read for them.
    default: break;  // a text has no minimum
  }
  return 0;
}

duk_ret_t JS_TextInput_optimal_height_get(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  duk_push_int(ctx, input->GetOptimalHeight());
  return 1;
}

duk_ret_t JS_TextInput_read_only_get(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  // read_only is a plain field on the input, with no setter logic behind it.
  duk_push_boolean(ctx, input->readOnly);
  return 1;
}

duk_ret_t JS_TextInput_read_only_set(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  // duk_require_boolean throws for non-booleans, so read_only = 1 is refused.
  input->readOnly = duk_require_boolean(ctx, 0);
  return 0;
}

template <uint32_t CTextInput::*Colour>
duk_ret_t JS_TextInput_colour_get(duk_context* ctx) {
  return JSGUIElement_Get(kTextInputClass, [](CGUIElement* e) { JSGUIElement_PushColour(AsInput(e)->*Colour); });
}

template <uint32_t CTextInput::*Colour>
duk_ret_t JS_TextInput_colour_set(duk_context* ctx) {
  return JSGUIElement_Set(kTextInputClass, [ctx] { return JSGUIElement_RequireColour(ctx, 0); },
                          [](CGUIElement* e, uint32_t colour) { AsInput(e)->*Colour = colour; });
}

duk_ret_t JS_TextInput_type_get(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  duk_push_int(ctx, input->GetKind());
  return 1;
}

duk_ret_t JS_TextInput_type_set(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  // The kind is taken as a raw integer. Whatever checking exists lies in SetKind.
  input->SetKind(duk_require_int(ctx, 0));
  return 0;
}

// The text of a text input (null before any), the whole text read as an
// integer or a number for the numeric kinds (undefined when it is none).
duk_ret_t JS_TextInput_value_get(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  switch (input->GetKind()) {
    case INPUT_INT: {
      int64_t value;
      // If the text cannot be read as an integer, nothing is pushed and the value is undefined.
      if (!input->GetInt(value)) return 0;
      // Only the low 32 bits reach the script. For example, 4294967297 gives 1, and 2147483648
      // gives -2147483648.
      duk_push_int(ctx, static_cast<int32_t>(static_cast<uint32_t>(value)));
      return 1;
    }
    case INPUT_FLOAT: {
      double value;
      if (!input->GetFloat(value)) return 0;
      duk_push_number(ctx, value);
      return 1;
    }
    default: {
      const char* text = input->GetText();
      if (!text) {
        duk_push_null(ctx);
        return 1;
      }
      // Pushing allocates, and a finalizer may destroy the input: copy first.
      ScriptHost_PushBytes(ctx, std::string(text, static_cast<size_t>(input->GetLength())));
      return 1;
    }
  }
}

// Neither validated nor limited, and no "onChange".
duk_ret_t JS_TextInput_value_set(duk_context* ctx) {
  CTextInput* input;
  if (duk_ret_t rc = TakeInput(input)) return rc;
  switch (input->GetKind()) {
    // The numeric kinds take the value through duk_require_int or duk_require_number, so a
    // non-number throws before SetInt or SetFloat runs.
    case INPUT_INT: input->SetInt(duk_require_int(ctx, 0)); break;
    case INPUT_FLOAT: input->SetFloat(duk_require_number(ctx, 0)); break;
    default: input->SetText(ScriptHost_RequireBytes(ctx, 0).c_str()); break;
  }
  return 0;
}

// Each entry takes no arguments, and the list ends with a null entry.
const duk_function_list_entry kMethods[] = {
    {"SelectAll", JS_TextInput_SelectAll, 0},
    {"SelectNone", JS_TextInput_SelectNone, 0},
    {nullptr, nullptr, 0},
};

}  // namespace

bool JSTextInput_Register() {
  // The kind constants are registered alongside the class, so scripts can compare type against
  // INPUT_TEXT, INPUT_INT and INPUT_FLOAT.
  ScriptHost_SetConstNumber("INPUT_TEXT", INPUT_TEXT);
  ScriptHost_SetConstNumber("INPUT_INT", INPUT_INT);
  ScriptHost_SetConstNumber("INPUT_FLOAT", INPUT_FLOAT);
  JSGUIElement_RegisterClass(
      "TextInput", "GUIElement",
      {
          {"max", JS_TextInput_max_get, JS_TextInput_max_set},
          {"min", JS_TextInput_min_get, JS_TextInput_min_set},
          {"optimal_height", JS_TextInput_optimal_height_get, nullptr},
          {"read_only", JS_TextInput_read_only_get, JS_TextInput_read_only_set},
          {"selection_background", JS_TextInput_colour_get<&CTextInput::selectionBackground>,
           JS_TextInput_colour_set<&CTextInput::selectionBackground>},
          {"selection_colour", JS_TextInput_colour_get<&CTextInput::selectionColour>,
           JS_TextInput_colour_set<&CTextInput::selectionColour>},
          {"type", JS_TextInput_type_get, JS_TextInput_type_set},
          {"value", JS_TextInput_value_get, JS_TextInput_value_set},
      },
      kMethods, JS_TextInput_ctor, "Input");
  return true;
}
