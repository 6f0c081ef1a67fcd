// The ListBox script class: a CListBox made by the constructor (with an
// optional parent) or "CreateListBox", destroyed by "DestroyListBox"; items,
// scrolling, the selection, the selection colours and the icon view. Its
// prototype inherits the GUIElement prototype.
#pragma once

bool JSListBox_Register();
