// The TextInput script class: a CTextInput made by the constructor (with an
// optional parent) or "CreateInput", destroyed by "DestroyInput"; its kind
// ("INPUT_TEXT", "INPUT_INT", "INPUT_FLOAT"), limits, value, selection and
// selection colours. Its prototype inherits the GUIElement prototype.
#pragma once

bool JSTextInput_Register();
