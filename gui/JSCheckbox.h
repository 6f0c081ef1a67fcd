// The Checkbox script class: check boxes (CGUICheckbox) with their checked
// state, frame and check-mark pictures, and sizing; "onChange" is fired on
// the script object when a click toggles the state.
#pragma once

bool JSCheckbox_Register();
