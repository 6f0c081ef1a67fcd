// The Label script class: text labels (CTextLabel) that wrap, size
// themselves to their text within a box, or keep a fixed size.
#pragma once

bool JSLabel_Register();
