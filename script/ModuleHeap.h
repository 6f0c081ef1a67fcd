// A script run in a heap of its own, without the system's natives, and what
// it leaves in its global object carried over into the game heap.
//
// The module heap lives only inside one call: its script runs, its globals
// are captured as plain data (numbers, strings by their length, function
// bytecode, arrays and objects, each object once, so shared and cyclic data
// keep their shape), the heap is destroyed, and the captured data are built
// in the game heap. A failure inside the module heap (a script error, a
// native function among the globals) is its text "ERROR@<name>: ...", and
// the heap is destroyed all the same.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "duktape.h"

// Objects nested deeper than this among a module's globals are an error,
// and so is a copy that takes more values (properties, each with its key)
// or more bytes (keys, strings and function code) than these.
constexpr int MODULE_MAX_DEPTH = 1000;
constexpr size_t MODULE_MAX_VALUES = size_t{1} << 18;
constexpr size_t MODULE_MAX_BYTES = size_t{64} << 20;

struct ModuleValue {
  enum Kind { UNDEFINED, NULL_VALUE, BOOLEAN, NUMBER, STRING, OBJECT_REF } kind = UNDEFINED;
  bool boolean = false;
  double number = 0;
  std::string string;
  size_t node = 0;  // OBJECT_REF: the index in ModuleData::nodes
};

using ModuleProperties = std::vector<std::pair<std::string, ModuleValue>>;

struct ModuleNode {
  enum Kind { OBJECT, ARRAY, FUNCTION } kind = OBJECT;
  std::string bytecode;         // FUNCTION
  ModuleProperties properties;  // OBJECT and ARRAY
};

struct ModuleData {
  std::vector<ModuleNode> nodes;
  ModuleProperties globals;
};

class ModuleHeap {
 public:
  // A heap whose fatal errors carry the name; Created() is false when the
  // heap could not be made.
  explicit ModuleHeap(std::string name);
  ~ModuleHeap();
  ModuleHeap(const ModuleHeap&) = delete;
  ModuleHeap& operator=(const ModuleHeap&) = delete;

  bool Created() const { return m_Context != nullptr; }

  // Evaluates the code as eval code under the script's name. False with the
  // failure's text in *error.
  bool Run(const char* code, std::string* error);
  // Every enumerable global (own and inherited), "performance" left out.
  bool CaptureGlobals(ModuleData* data, std::string* error);
  // The global object's own enumerable functions only.
  bool CaptureGlobalFunctions(ModuleData* data, std::string* error);

  // Ends the heap early (before the game heap is touched again).
  void Destroy();

 private:
  bool SafeCall(duk_safe_call_function function, void* data, std::string* error);

  std::string m_Name;
  duk_context* m_Context = nullptr;
};

// Builds the captured properties onto the object at the index of the game
// heap's context (errors there are the game heap's own).
void ModuleData_Build(duk_context* ctx, duk_idx_t target, const ModuleData& data);
