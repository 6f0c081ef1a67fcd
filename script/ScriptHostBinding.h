// How native objects are tied to script objects, and the helpers the binding
// modules use to define their globals, classes and accessors.
//
// Native pointer and class. A script object that stands for a native object
// holds the native's address in its own property "_ptr" (a Duktape pointer);
// the host keeps, outside the script heap, a record of the objects it bound
// and the ScriptClass of each. ScriptHost_SetNativePtr writes both; scripts can
// read "_ptr" but neither change nor delete it. ScriptHost_GetNativePtr reads
// "_ptr" and raises a TypeError "<class> expected" unless the object itself
// (not something that merely inherits from it, nor one that copied its
// properties) was bound to the expected class or to a class derived from it.
// So a borrowed method, a copied "_ptr" or an object of another class is
// turned away before any cast:
//
//   const ScriptClass kWindowClass = {"Window", &kGUIElementClass};
//
//   duk_ret_t JS_Window_Close(duk_context* ctx) {
//     auto* window = static_cast<CGUIWindow*>(
//         static_cast<CGUIElement*>(ScriptHost_GetNativePtr(kScriptThis, kWindowClass)));
//     if (!window) return -4;  // destroyed
//     ...
//   }
//
// A class hierarchy stores one pointer type for all its classes (the root's:
// CGUIElement* for every GUI class), so the void* converts back to the root and
// is then cast down to the class that the check has just proved.
//
// Destroying. A class names the function that destroys its natives in its
// ScriptClass, so only the host's record decides what destroys an object:
// binding gives the object its own finalizer, which scripts cannot replace
// (Duktape.fin on it throws a TypeError); it runs the destroy of the class the
// record holds for the object, whatever its prototype chain has become, then
// drops the object from the record. That destroy reads the pointer with
// ScriptHost_GetNativePtr (0 when already null), clears it with
// ScriptHost_ClearNativePtr, unbinds bound classes and deletes the native; it
// makes no instanceof test, as the record has named the class. The script's
// Destroy function (also the prototype's finalizer) tests its argument with
// the module's instanceof test (-6 when it fails) and then runs the same
// destroy.
//
// Binding keys. The engine finds the script object of a native object through
// the heap stash under "<prefix><address>", the address in upper-case hex at
// the full pointer width ("gui@", "npr@", "layer@"). The native keeps the key
// that ScriptHost_BindScriptObject returns (its own address; null = unbound).
//
// Natives report plain failures by returning Duktape error codes, which become
// errors with the message "error (rc <code>)": -1 Error, -3 RangeError,
// -4 ReferenceError (the native object has been destroyed), -5 SyntaxError
// (wrong number or shape of arguments), -6 TypeError (wrong type or class, or
// a constructor called without new).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "duktape.h"

class CScriptHeldWork;

// Index that stands for the `this` binding of the running native call.
constexpr duk_idx_t kScriptThis = INT32_MIN;

// A script class that natives check their objects against. Each binding
// module defines one per class, with static storage, naming its parent so
// that objects of derived classes pass the check of their base.
struct ScriptClass {
  const char* name;           // script name, used in the TypeError text
  const ScriptClass* parent;  // the class it inherits from, or null
  // Destroys the native of an object bound to the class, given as argument
  // 0: run when the object is collected, when the heap goes, or when a script
  // calls its finalizer. Null takes the parent's; a class whose natives the
  // engine owns (a Sound, a TileLayer) has none in its whole chain.
  duk_c_function destroy = nullptr;
};

// Constant globals (not writable, enumerable, not configurable). Defining the
// same name again replaces the value; a script's assignment has no effect.
void ScriptHost_SetConstNumber(const char* name, int32_t value);
void ScriptHost_SetConstString(const char* name, const char* value);

// A native function as a global; nargs is what Duktape hands over
// (DUK_VARARGS: every argument passed).
void ScriptHost_RegisterFunction(const char* name, duk_c_function function, duk_idx_t nargs);

// An accessor property (enumerable, not configurable) on the object at the
// index; without a setter the property is read-only.
void ScriptHost_DefineAccessor(duk_idx_t objectIndex, const char* name, duk_c_function getter,
                               duk_c_function setter);

// Binds the object at the index (kScriptThis = this) to a native of a class;
// binding it again (to its native once made) keeps its finalizer.
void ScriptHost_SetNativePtr(void* native, duk_idx_t index, const ScriptClass& scriptClass);

// Sets the native pointer of a bound object to null; its class stays, so its
// methods answer -4 from then on.
void ScriptHost_ClearNativePtr(duk_idx_t index);

// Keeping a collected object for the finalizers after its own. The
// interpreter finalizes the objects of one collection in an order of its
// own: the object a finalizer uses may have gone through its own finalizer
// already. A class whose native those finalizers may still use (a record
// file) keeps it: its destroy, run by the object's finalizer, calls
// ScriptHost_KeepUntilSettled, which makes the work that finishes the
// native once the object is held (if holding it fails, the native stays the
// object's). The object then stays alive, bound and as it was until that work is settled
// (ScriptHostOutcome.h), which is after every finalizer of the collection:
// when the script call that was running ends (for the game's loop, at its
// next frame), or once the heap is gone at the end. Then it leaves the
// record (an object that a finalizer kept is no longer taken for one of its
// class), its native pointer is cleared and the work is settled. Its finalizer
// may run again meanwhile and must then leave the native alone. Keeping is
// possible only while a script call runs or the heap is being destroyed
// (ScriptHost_CanKeepUntilSettled); otherwise no finalizer follows and the
// destroy finishes at once, as it does when a script calls the object's
// finalizer itself.
bool ScriptHost_CanKeepUntilSettled();
void ScriptHost_KeepUntilSettled(duk_idx_t index,
                                 const std::function<std::unique_ptr<CScriptHeldWork>()>& makeWork);

// The native pointer of the object at the index (kScriptThis = this), null
// when the native has been destroyed. TypeError when the object has no
// "_ptr" ("pointer required, ...") or was not bound to the expected class.
void* ScriptHost_GetNativePtr(duk_idx_t index, const ScriptClass& expected);

// Objects that are not bound. A class whose objects need no clean-up of
// their own (a Sound: the cache owns the sounds) leaves them out of the
// record, so they carry no finalizer and stay usable wherever a script
// reaches them, in every finalizer too. Their module tells its objects and
// their natives' lives by its own means. ScriptHost_SetUnboundNativePtr sets
// "_ptr" as ScriptHost_SetNativePtr does, but records nothing;
// ScriptHost_RequireNativePtr reads it with the interpreter's own TypeError
// ("pointer required, ...") when it is no pointer, and tests no class.
void ScriptHost_SetUnboundNativePtr(void* native, duk_idx_t index);
void* ScriptHost_RequireNativePtr(duk_idx_t index);

// True when the value at the index (kScriptThis = this) is an object bound
// itself to the class or to one derived from it, also once its native has
// been destroyed. Reads the host's record only, so no script code runs; a
// method answers -6 (TypeError) when it is false.
bool ScriptHost_IsOfClass(duk_idx_t index, const ScriptClass& scriptClass);

// The value at the index `instanceof` the global constructor of that name,
// looked up at every call (a hidden name such as "\xFF" "Colour" or a plain
// one such as "Sprite"). TypeError when that global is not callable.
bool ScriptHost_IsInstanceOf(duk_context* ctx, duk_idx_t index, const char* globalName);

// The stash key of a binding: the prefix and the address in hex at the full
// pointer width.
std::string ScriptHost_BindingKey(const char* prefix, const void* native);

// Stores the object at the index under the binding key of the native and
// returns the native (the caller keeps it as its binding key); a null native
// stores nothing and returns null.
void* ScriptHost_BindScriptObject(duk_idx_t index, void* native, const char* prefix);

// When the key is not null: clears the bound object's native pointer and
// removes the binding.
void ScriptHost_UnbindScriptObject(void* bindingKey, const char* prefix);

// Pushes the bound object, or undefined when the key is null or not bound.
void ScriptHost_PushScriptObject(void* bindingKey, const char* prefix);

// Pushes a point: an object without a prototype holding integers "x" and "y".
void ScriptHost_PushPoint(duk_context* ctx, int32_t x, int32_t y);

// Throws an error with a text, under the binding module's source name and a
// line (".\JSSprite", __LINE__), which the stack trace shows.
[[noreturn]] void ScriptHost_ThrowError(duk_context* ctx, duk_errcode_t code, const char* fileName,
                                        int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
