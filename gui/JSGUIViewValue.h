// The view values of the GUI classes' view setters (graphic button states,
// check box frames and check marks, list box icons): a view name, a number
// taken as its name, or a View built at run time.
#pragma once

#include "duktape.h"

class CView;

// The view the value at the index stands for: a string is looked up through
// the game's resource cache, a number is converted to its string in place
// and looked up the same way, an object must be a View (its own TypeError
// otherwise) and gives its fixated view. Anything else, or a name that finds
// nothing, throws the ReferenceError "Couldn't load <what> [<name>]" (the
// name "[unknown]" for a value of another kind) under the file name and
// line given. The view
// is held by the cache or its View: the caller takes its own reference
// before anything else runs.
CView* JSGUIElement_RequireView(duk_context* ctx, duk_idx_t index, const char* what, const char* sourceName,
                                int line);
