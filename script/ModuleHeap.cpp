#include "script/ModuleHeap.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "script/ScriptHost.h"

namespace {

constexpr duk_uint_t kEvalFlags = 1 /* the source name is stacked */ | DUK_COMPILE_EVAL |
                                  DUK_COMPILE_NOSOURCE | DUK_COMPILE_STRLEN;

struct RunArgs {
  const char* code;
  const char* name;
};

duk_ret_t RunUnsafe(duk_context* ctx, void* udata) {
  const auto* args = static_cast<RunArgs*>(udata);
  ScriptHost_PushBytes(ctx, std::string(args->name));  // a file's name
  duk_compile_raw(ctx, args->code, 0, kEvalFlags);
  duk_call(ctx, 0);
  duk_pop(ctx);
  return 0;
}

// Walks the module heap's values into ModuleData, each object once. Objects
// are known by their address, so every one seen is kept alive in the array
// at keepAlive until the walk ends: one a getter made afresh would otherwise
// be freed once copied, and the next one could be made at its address.
class Capture {
 public:
  Capture(duk_context* ctx, ModuleData* data, duk_idx_t keepAlive)
      : m_Ctx(ctx), m_Data(data), m_KeepAlive(keepAlive) {}

  // The properties of the object on top (enumerable, own and inherited).
  void Properties(ModuleProperties& out, int depth, bool functionsOnly) {
    if (depth > MODULE_MAX_DEPTH) {
      duk_error(m_Ctx, DUK_ERR_RANGE_ERROR, "script data nested deeper than %d levels", MODULE_MAX_DEPTH);
    }
    // Each level keeps its enumerator, key and value on the stack.
    duk_require_stack(m_Ctx, 4);
    duk_enum(m_Ctx, -1, functionsOnly ? DUK_ENUM_OWN_PROPERTIES_ONLY : 0);
    while (duk_next(m_Ctx, -1, 1)) {
      duk_size_t keyLength = 0;
      const char* key = duk_to_lstring(m_Ctx, -2, &keyLength);
      const bool skip = (depth == 0 && !functionsOnly && std::string_view(key, keyLength) == "performance") ||
                        (functionsOnly && !duk_is_function(m_Ctx, -1));
      if (!skip) {
        CountValue(keyLength);
        // The key stays on the stack, and so does its text.
        ModuleValue value;
        if (Value(value, depth)) out.emplace_back(std::string(key, keyLength), std::move(value));
      }
      duk_pop_2(m_Ctx);
    }
    duk_pop(m_Ctx);
  }

 private:
  // Counts a property the copy takes and the bytes of its key, before they
  // are copied: past a bound, a RangeError.
  void CountValue(size_t keyBytes) {
    if (m_Values == MODULE_MAX_VALUES) {
      duk_error(m_Ctx, DUK_ERR_RANGE_ERROR, "script data of more than %zu values", MODULE_MAX_VALUES);
    }
    ++m_Values;
    CountBytes(keyBytes);
  }
  // Counts bytes of keys, strings and function code before they are copied.
  void CountBytes(size_t bytes) {
    if (bytes > MODULE_MAX_BYTES - m_Bytes) {
      duk_error(m_Ctx, DUK_ERR_RANGE_ERROR, "script data of more than %zu bytes of keys, strings and code",
                MODULE_MAX_BYTES);
    }
    m_Bytes += bytes;
  }

  // The value on top; false for types that are not carried over.
  bool Value(ModuleValue& value, int depth) {
    switch (duk_get_type(m_Ctx, -1)) {
      case DUK_TYPE_UNDEFINED:
        value.kind = ModuleValue::UNDEFINED;
        return true;
      case DUK_TYPE_NULL:
        value.kind = ModuleValue::NULL_VALUE;
        return true;
      case DUK_TYPE_BOOLEAN:
        value.kind = ModuleValue::BOOLEAN;
        value.boolean = duk_get_boolean(m_Ctx, -1);
        return true;
      case DUK_TYPE_NUMBER:
        value.kind = ModuleValue::NUMBER;
        value.number = duk_get_number(m_Ctx, -1);
        return true;
      case DUK_TYPE_STRING: {
        duk_size_t length = 0;
        const char* text = duk_get_lstring(m_Ctx, -1, &length);
        CountBytes(length);
        value.kind = ModuleValue::STRING;
        value.string.assign(text, length);
        return true;
      }
      case DUK_TYPE_OBJECT:
      case DUK_TYPE_LIGHTFUNC:
        value.kind = ModuleValue::OBJECT_REF;
        value.node = Node(depth);
        return true;
      default:
        return false;
    }
  }

  // The node of the object on top, made (and filled) on first sight.
  size_t Node(int depth) {
    void* identity = duk_get_heapptr(m_Ctx, -1);
    if (identity) {
      const auto known = m_Seen.find(identity);
      if (known != m_Seen.end()) return known->second;
    }
    const size_t index = m_Data->nodes.size();
    m_Data->nodes.emplace_back();
    if (identity) {
      m_Seen[identity] = index;
      duk_dup_top(m_Ctx);
      duk_put_prop_index(m_Ctx, m_KeepAlive, static_cast<duk_uarridx_t>(index));
    }
    if (duk_is_function(m_Ctx, -1)) {
      // A native function has no bytecode: Duktape's TypeError.
      duk_dup_top(m_Ctx);
      duk_dump_function(m_Ctx);
      duk_size_t size = 0;
      const void* bytes = duk_get_buffer(m_Ctx, -1, &size);
      CountBytes(size);
      m_Data->nodes[index].kind = ModuleNode::FUNCTION;
      m_Data->nodes[index].bytecode.assign(static_cast<const char*>(bytes), size);
      duk_pop(m_Ctx);
      return index;
    }
    m_Data->nodes[index].kind = duk_is_array(m_Ctx, -1) ? ModuleNode::ARRAY : ModuleNode::OBJECT;
    ModuleProperties properties;
    Properties(properties, depth + 1, false);
    m_Data->nodes[index].properties = std::move(properties);
    return index;
  }

  duk_context* m_Ctx;
  ModuleData* m_Data;
  duk_idx_t m_KeepAlive;
  std::unordered_map<void*, size_t> m_Seen;
  size_t m_Values = 0;
  size_t m_Bytes = 0;
};

struct CaptureArgs {
  ModuleData* data;
  bool functionsOnly;
};

duk_ret_t CaptureUnsafe(duk_context* ctx, void* udata) {
  auto* args = static_cast<CaptureArgs*>(udata);
  Capture capture(ctx, args->data, duk_push_array(ctx));
  duk_push_global_object(ctx);
  capture.Properties(args->data->globals, 0, args->functionsOnly);
  duk_pop_2(ctx);
  return 0;
}

void PushValue(duk_context* ctx, duk_idx_t nodes, const ModuleValue& value) {
  switch (value.kind) {
    case ModuleValue::UNDEFINED:
      duk_push_undefined(ctx);
      break;
    case ModuleValue::NULL_VALUE:
      duk_push_null(ctx);
      break;
    case ModuleValue::BOOLEAN:
      duk_push_boolean(ctx, value.boolean);
      break;
    case ModuleValue::NUMBER:
      duk_push_number(ctx, value.number);
      break;
    case ModuleValue::STRING:
      duk_push_lstring(ctx, value.string.data(), value.string.size());
      break;
    case ModuleValue::OBJECT_REF:
      duk_get_prop_index(ctx, nodes, static_cast<duk_uarridx_t>(value.node));
      break;
  }
}

void PutProperties(duk_context* ctx, duk_idx_t target, duk_idx_t nodes, const ModuleProperties& properties) {
  for (const auto& [name, value] : properties) {
    PushValue(ctx, nodes, value);
    duk_put_prop_lstring(ctx, target, name.data(), name.size());
  }
}

}  // namespace

ModuleHeap::ModuleHeap(std::string name) : m_Name(std::move(name)) {
  m_Context = duk_create_heap(nullptr, nullptr, nullptr, const_cast<char*>(m_Name.c_str()), ScriptHost_FatalHandler);
}

ModuleHeap::~ModuleHeap() { Destroy(); }

void ModuleHeap::Destroy() {
  if (m_Context) duk_destroy_heap(m_Context);
  m_Context = nullptr;
}

bool ModuleHeap::SafeCall(duk_safe_call_function function, void* data, std::string* error) {
  if (duk_safe_call(m_Context, function, data, 0, 1) == DUK_EXEC_SUCCESS) {
    duk_pop(m_Context);
    return true;
  }
  *error = ScriptHost_ErrorText(m_Context, -1, m_Name.c_str());
  duk_pop(m_Context);
  return false;
}

bool ModuleHeap::Run(const char* code, std::string* error) {
  RunArgs args{code, m_Name.c_str()};
  return SafeCall(RunUnsafe, &args, error);
}

bool ModuleHeap::CaptureGlobals(ModuleData* data, std::string* error) {
  CaptureArgs args{data, false};
  return SafeCall(CaptureUnsafe, &args, error);
}

bool ModuleHeap::CaptureGlobalFunctions(ModuleData* data, std::string* error) {
  CaptureArgs args{data, true};
  return SafeCall(CaptureUnsafe, &args, error);
}

void ModuleData_Build(duk_context* ctx, duk_idx_t target, const ModuleData& data) {
  target = duk_require_normalize_index(ctx, target);
  // Every object exists before any is filled, so references in any order
  // (cycles included) find theirs.
  const duk_idx_t nodes = duk_push_array(ctx);
  for (size_t i = 0; i < data.nodes.size(); ++i) {
    const ModuleNode& node = data.nodes[i];
    switch (node.kind) {
      case ModuleNode::FUNCTION: {
        void* bytes = duk_push_fixed_buffer(ctx, node.bytecode.size());
        std::memcpy(bytes, node.bytecode.data(), node.bytecode.size());
        duk_load_function(ctx);
        break;
      }
      case ModuleNode::ARRAY:
        duk_push_array(ctx);
        break;
      case ModuleNode::OBJECT:
        duk_push_object(ctx);
        break;
    }
    duk_put_prop_index(ctx, nodes, static_cast<duk_uarridx_t>(i));
  }
  for (size_t i = 0; i < data.nodes.size(); ++i) {
    if (data.nodes[i].kind == ModuleNode::FUNCTION) continue;
    duk_get_prop_index(ctx, nodes, static_cast<duk_uarridx_t>(i));
    PutProperties(ctx, duk_get_top_index(ctx), nodes, data.nodes[i].properties);
    duk_pop(ctx);
  }
  PutProperties(ctx, target, nodes, data.globals);
  duk_pop(ctx);
}
