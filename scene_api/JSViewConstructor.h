// The View script class: views that scripts build at run time from images.
// A View adds loops ("NewLoop") and cuts cels out of Image objects ("NewCel")
// and is fixated once ("Fixate", or by the first view setter it is given to);
// the fixated view then serves wherever a view name would. The native object
// is the game's CViewConstructor, owned by the script object until
// "DestroyView" or the finalizer deletes it. Globals: "View", "CreateView",
// "DestroyView".
#pragma once

#include "duktape.h"

class CView;
class CViewConstructor;

bool JSViewConstructor_Register();

// The value is an instance of the global "View".
bool JSViewConstructor_IsView(duk_context* ctx, duk_idx_t index);

// The constructor of the View at the index: TypeError "ViewConstructor
// expected" for anything else, ReferenceError "ViewConstructor has no
// associated native object" for a destroyed one.
CViewConstructor* JSViewConstructor_RequireView(duk_context* ctx, duk_idx_t index);

// What a view setter does with a View argument: JSViewConstructor_RequireView,
// then the fixated view (fixating it when it was still being built). The
// view lives as long as the constructor; a setter that keeps it takes its
// own reference.
CView* JSViewConstructor_RequireFixatedView(duk_context* ctx, duk_idx_t index);
