// The substitution-table functions: register tables read from files of the
// game's data, reload or remove them, and pass texts through all of them.
#pragma once

bool JSSubstitution_Register();
