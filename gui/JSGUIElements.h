// The GUIElement script class: the face every GUI script class shares. It
// defines the "EFFECT_" and "STYLE_" constants, the prototype that every GUI
// class inherits (the accessors and methods of all elements), the hidden
// constructor used for class tests, "AnimateGUI" and "FindElementAt", and
// registers the GUI class modules after it (Window, Label and MessageBox;
// the other classes follow in their places of the order).
//
// A GUI script object holds its CGUIElement in "_ptr" and is bound in the
// heap stash under "gui@": the element keeps the binding key, through which
// the engine finds the script object for its event methods.
#pragma once

#include "duktape.h"

class CGUIElement;

bool JSGUIElement_Register();

// The value is a GUI script object of any class (bound itself, also once
// destroyed).
bool JSGUIElement_IsGUIElement(duk_context* ctx, duk_idx_t index);

// "DestroyWindow", "DestroyLabel" and the other destroy functions, the
// prototype's finalizer and the destroy of every GUI class: destroys the
// element with its subtree. A second destroy does nothing; anything but a GUI
// object is -6 (its class test reads the host's record only).
duk_ret_t JS_DestroyGUIElement(duk_context* ctx);
