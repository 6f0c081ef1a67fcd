#include "script/ScriptHostBinding.h"

#include <cinttypes>
#include <cstdarg>
#include <unordered_map>
#include <unordered_set>

#include "data/StringUtils.h"
#include "script/ScriptHost.h"
#include "script/ScriptHostInternal.h"
#include "script/ScriptHostOutcome.h"

namespace {

constexpr const char* kPtrKey = "_ptr";
// Duktape's own key of an object's finalizer, and the heap-stash key of the
// finalizer every bound object gets.
constexpr const char* kFinalizerKey = "\x82" "Finalizer";
constexpr const char* kBoundFinalizerKey = "boundObjectFinalizer";

// The objects the host bound, by heap address, and the class of each.
// Scripts cannot write here, so a plain object never passes a class test,
// whatever properties it copies, and nothing a script reaches changes what
// destroys an object: that is its class's destroy. An entry lives exactly as
// long as its object: it is removed by the object's finalizer, which every
// bound object carries as its own property that scripts can neither replace
// nor delete, and Duktape frees no object with a finalizer before running
// it. So an address is never found again once a new object is made there.
std::unordered_map<const void*, const ScriptClass*> g_boundObjects;
// Bound objects that a finalizer kept (ScriptHost_KeepUntilSettled): each is
// held in the heap stash under "kept@<address>", so it lives on, and stays
// in the record, until its work is settled.
std::unordered_set<const void*> g_keptObjects;
const char* const kKeptPrefix = "kept@";
// True while the bound finalizer runs a destroy for the collector.
bool g_finalizingForCollector = false;

constexpr duk_uint_t kConstantFlags = DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE |
                                      DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_HAVE_CONFIGURABLE |
                                      DUK_DEFPROP_FORCE;
constexpr duk_uint_t kAccessorFlags = DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_HAVE_CONFIGURABLE;
// "_ptr" stays enumerable like an ordinary property, but only the host changes it.
constexpr duk_uint_t kNativePtrFlags = kConstantFlags;

const char* const kHostSourceName = ".\\ScriptHost";

// Pushes the object a native-pointer index names: this, or the value there.
void PushTarget(duk_context* ctx, duk_idx_t index) {
  if (index == kScriptThis) {
    duk_push_this(ctx);
  } else {
    duk_dup(ctx, index);
  }
}

// Defines key = the value on top (which it pops) on the object at the index.
void DefineOn(duk_context* ctx, duk_idx_t objectIndex, const char* key, duk_uint_t flags) {
  objectIndex = duk_require_normalize_index(ctx, objectIndex);
  duk_push_string(ctx, key);
  duk_insert(ctx, -2);
  duk_def_prop(ctx, objectIndex, flags);
}

// The "_ptr" of the value on top, which stays there: the interpreter's
// TypeError when it is no pointer.
void* RequireNativePtrOnTop(duk_context* ctx) {
  duk_get_prop_string(ctx, -1, kPtrKey);
  void* native = duk_require_pointer(ctx, -1);
  duk_pop(ctx);
  return native;
}

void DefineNativePtr(duk_context* ctx, duk_idx_t objectIndex, void* native) {
  objectIndex = duk_require_normalize_index(ctx, objectIndex);
  duk_push_pointer(ctx, native);
  DefineOn(ctx, objectIndex, kPtrKey, kNativePtrFlags);
}

void DefineConstant(const char* name) {
  // The value is on top.
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_global_object(ctx);
  duk_insert(ctx, -2);
  DefineOn(ctx, -2, name, kConstantFlags);
  duk_pop(ctx);
}

bool IsSameOrDerived(const ScriptClass* actual, const ScriptClass& expected) {
  for (; actual; actual = actual->parent) {
    if (actual == &expected) return true;
  }
  return false;
}

// The class the object at the index was bound to, null for any other value.
const ScriptClass* BoundClassOf(duk_context* ctx, duk_idx_t index) {
  if (!duk_is_object(ctx, index)) return nullptr;
  const auto found = g_boundObjects.find(duk_get_heapptr(ctx, index));
  return found == g_boundObjects.end() ? nullptr : found->second;
}

// The destroy of the class or of its nearest ancestor that has one.
duk_c_function DestroyOf(const ScriptClass* scriptClass) {
  for (; scriptClass; scriptClass = scriptClass->parent) {
    if (scriptClass->destroy) return scriptClass->destroy;
  }
  return nullptr;
}

// The finalizer of every bound object: the destroy of its class, then the
// entry goes. Duktape ignores errors thrown here; the entry goes anyway.
// A script can fetch it with Duktape.fin(object) and call it on a live
// object: that destroys the object as its Destroy function would, and the
// object is no longer taken for one of its class. Set as a prototype's
// finalizer, it does nothing for the objects that are not bound.
duk_ret_t FinalizeBoundObject(duk_context* ctx) {
  const void* object = duk_get_heapptr(ctx, 0);
  const auto found = g_boundObjects.find(object);
  if (found == g_boundObjects.end()) return 0;
  // The collector hands over whether the heap is being destroyed; a script
  // that calls the finalizer itself destroys the object at once.
  struct ByCollector {
    bool was = g_finalizingForCollector;
    ~ByCollector() { g_finalizingForCollector = was; }
  } byCollector;
  g_finalizingForCollector = duk_is_boolean(ctx, 1);
  struct Forget {
    const void* object;
    ~Forget() {
      if (!g_keptObjects.count(object)) g_boundObjects.erase(object);
    }
  } forget{object};
  if (duk_c_function destroy = DestroyOf(found->second)) destroy(ctx);  // argument 0 is the object
  return 0;
}

// Enters the object on top in the record under its class, giving it its own
// locked finalizer first, so that no entry is made for an object that could
// go without it.
void EnterBoundObject(duk_context* ctx, const ScriptClass& scriptClass) {
  const void* object = duk_require_heapptr(ctx, -1);
  if (auto found = g_boundObjects.find(object); found != g_boundObjects.end()) {
    found->second = &scriptClass;  // bound again (to its native once made)
    return;
  }
  duk_push_heap_stash(ctx);
  if (!duk_get_prop_string(ctx, -1, kBoundFinalizerKey)) {
    duk_pop(ctx);
    duk_push_c_function(ctx, FinalizeBoundObject, 2);
    duk_dup_top(ctx);
    duk_put_prop_string(ctx, -3, kBoundFinalizerKey);
  }
  duk_remove(ctx, -2);
  duk_set_finalizer(ctx, -2);
  duk_push_string(ctx, kFinalizerKey);
  duk_def_prop(ctx, -2, DUK_DEFPROP_HAVE_WRITABLE | DUK_DEFPROP_HAVE_CONFIGURABLE);
  g_boundObjects[object] = &scriptClass;
}

// A kept object's end: once every finalizer of its collection has run, it
// leaves the record and the stash with its native pointer cleared (both only
// while the heap lives: afterwards they are gone with it), then the work
// finishes the native, which no script object points to any more. The
// record goes first: as the stash lets the object go, the finalizers that
// its going runs may make a new object at its address.
class CKeptObject : public CScriptHeldWork {
 public:
  CKeptObject(void* object, std::unique_ptr<CScriptHeldWork> work) : m_object(object), m_work(std::move(work)) {}
  void Settle(const SScriptSettlement& settlement) override {
    if (g_keptObjects.erase(m_object)) {  // else the heap and its record are gone
      g_boundObjects.erase(m_object);
      ScriptHost_UnbindScriptObject(m_object, kKeptPrefix);
    }
    m_work->Settle(settlement);
  }

 private:
  void* m_object;
  std::unique_ptr<CScriptHeldWork> m_work;
};

}  // namespace

void ScriptHost_ForgetBoundObjects() {
  g_boundObjects.clear();
  g_keptObjects.clear();
}

bool ScriptHost_CanKeepUntilSettled() {
  return g_finalizingForCollector && ScriptHost_GetContext() &&
         (ScriptHost_InEntry() || ScriptHost_IsDestroyingHeap());
}

void ScriptHost_KeepUntilSettled(duk_idx_t index,
                                 const std::function<std::unique_ptr<CScriptHeldWork>()>& makeWork) {
  void* object = duk_require_heapptr(ScriptHost_GetContext(), index);
  // Stashed first: a finalizer run by this allocation finds the object as it
  // was, and a kept one is never freed before its work is settled.
  ScriptHost_BindScriptObject(index, object, kKeptPrefix);
  g_keptObjects.insert(object);
  ScriptHost_HoldUntilSettled(std::make_unique<CKeptObject>(object, makeWork()));
}

void ScriptHost_SetConstNumber(const char* name, int32_t value) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return;
  duk_push_int(ctx, value);
  DefineConstant(name);
}

void ScriptHost_SetConstString(const char* name, const char* value) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return;
  ScriptHost_PushBytes(ctx, std::string(value));  // a folder or the command line: outside bytes
  DefineConstant(name);
}

void ScriptHost_RegisterFunction(const char* name, duk_c_function function, duk_idx_t nargs) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return;
  duk_push_c_function(ctx, function, nargs);
  duk_put_global_string(ctx, name);
}

void ScriptHost_DefineAccessor(duk_idx_t objectIndex, const char* name, duk_c_function getter,
                               duk_c_function setter) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return;
  objectIndex = duk_require_normalize_index(ctx, objectIndex);
  duk_uint_t flags = kAccessorFlags;
  duk_push_string(ctx, name);
  if (getter) {
    duk_push_c_function(ctx, getter, 0);
    flags |= DUK_DEFPROP_HAVE_GETTER;
  }
  if (setter) {
    duk_push_c_function(ctx, setter, 1);
    flags |= DUK_DEFPROP_HAVE_SETTER;
  }
  duk_def_prop(ctx, objectIndex, flags);
}

void ScriptHost_SetNativePtr(void* native, duk_idx_t index, const ScriptClass& scriptClass) {
  duk_context* ctx = ScriptHost_GetContext();
  PushTarget(ctx, index);
  DefineNativePtr(ctx, -1, native);
  EnterBoundObject(ctx, scriptClass);
  duk_pop(ctx);
}

void ScriptHost_ClearNativePtr(duk_idx_t index) { ScriptHost_SetUnboundNativePtr(nullptr, index); }

void* ScriptHost_GetNativePtr(duk_idx_t index, const ScriptClass& expected) {
  duk_context* ctx = ScriptHost_GetContext();
  PushTarget(ctx, index);
  void* native = RequireNativePtrOnTop(ctx);
  if (!IsSameOrDerived(BoundClassOf(ctx, -1), expected)) {
    ScriptHost_ThrowError(ctx, DUK_ERR_TYPE_ERROR, kHostSourceName, __LINE__, "%s expected", expected.name);
  }
  duk_pop(ctx);
  return native;
}

void ScriptHost_SetUnboundNativePtr(void* native, duk_idx_t index) {
  duk_context* ctx = ScriptHost_GetContext();
  PushTarget(ctx, index);
  DefineNativePtr(ctx, -1, native);
  duk_pop(ctx);
}

void* ScriptHost_RequireNativePtr(duk_idx_t index) {
  duk_context* ctx = ScriptHost_GetContext();
  PushTarget(ctx, index);
  void* native = RequireNativePtrOnTop(ctx);
  duk_pop(ctx);
  return native;
}

bool ScriptHost_IsOfClass(duk_idx_t index, const ScriptClass& scriptClass) {
  duk_context* ctx = ScriptHost_GetContext();
  PushTarget(ctx, index);
  const bool result = IsSameOrDerived(BoundClassOf(ctx, -1), scriptClass);
  duk_pop(ctx);
  return result;
}

bool ScriptHost_IsInstanceOf(duk_context* ctx, duk_idx_t index, const char* globalName) {
  index = duk_require_normalize_index(ctx, index);
  duk_get_global_string(ctx, globalName);
  bool result = duk_instanceof(ctx, index, -1);
  duk_pop(ctx);
  return result;
}

std::string ScriptHost_BindingKey(const char* prefix, const void* native) {
  return Format("%s%0*" PRIXPTR, prefix, static_cast<int>(2 * sizeof(void*)),
                reinterpret_cast<uintptr_t>(native));
}

void* ScriptHost_BindScriptObject(duk_idx_t index, void* native, const char* prefix) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx || !native) return nullptr;
  index = duk_require_normalize_index(ctx, index);
  duk_push_heap_stash(ctx);
  duk_dup(ctx, index);
  duk_put_prop_string(ctx, -2, ScriptHost_BindingKey(prefix, native).c_str());
  duk_pop(ctx);
  return native;
}

void ScriptHost_UnbindScriptObject(void* bindingKey, const char* prefix) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx || !bindingKey) return;
  const std::string key = ScriptHost_BindingKey(prefix, bindingKey);
  duk_push_heap_stash(ctx);
  if (duk_get_prop_string(ctx, -1, key.c_str()) && duk_is_object(ctx, -1)) {
    DefineNativePtr(ctx, -1, nullptr);
  }
  duk_pop(ctx);
  duk_del_prop_string(ctx, -1, key.c_str());
  duk_pop(ctx);
}

void ScriptHost_PushScriptObject(void* bindingKey, const char* prefix) {
  duk_context* ctx = ScriptHost_GetContext();
  if (!ctx) return;
  if (!bindingKey) {
    duk_push_undefined(ctx);
    return;
  }
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, ScriptHost_BindingKey(prefix, bindingKey).c_str());
  duk_remove(ctx, -2);
}

void ScriptHost_PushPoint(duk_context* ctx, int32_t x, int32_t y) {
  duk_push_bare_object(ctx);
  duk_push_int(ctx, x);
  duk_put_prop_string(ctx, -2, "x");
  duk_push_int(ctx, y);
  duk_put_prop_string(ctx, -2, "y");
}

void ScriptHost_ThrowError(duk_context* ctx, duk_errcode_t code, const char* fileName, int line,
                           const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = FormatV(format, args);
  va_end(args);
  // The message may name outside bytes (a file name): in their script form.
  const std::string form = ScriptHost_ScriptFormOf(message.data(), message.size());
  duk_push_error_object_raw(ctx, code, fileName, line, "%s", form.c_str());
  duk_throw_raw(ctx);
  __builtin_unreachable();  // Duktape's throw never returns
}
