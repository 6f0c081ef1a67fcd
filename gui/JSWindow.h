// The Window script class: GUI windows (CGUIWindow) with their title bar's
// colours and font, the tool-window and movable flags, a nine-patch
// background, sizing to their children and the modal mode.
#pragma once

bool JSWindow_Register();
