/*
 * Script functions over the shared list that SubstitutionTables() returns, in which each table has
 * a name, a priority, the file it came from and its entries. Registering loads a table from a file
 * of the game's data, reloading reads every table again from its recorded file, and applying
 * passes one text through each table in the list's order.
 */
#include "script/JSSubstitution.h"

#include <cstdint>
#include <memory>
#include <string>

#include "core/CGame.h"
#include "data/CDataBin.h"
#include "script/ScriptHost.h"
#include "script/SubstitutionTable.h"

namespace {

// The source name given in the errors thrown here.
const char* const kSourceName = ".\\JSSubstitution";

// The table's file: its name with ".tbl" appended, else the name itself.
std::unique_ptr<CDataBin> OpenTableFile(const std::string& file) {
  CGame* game = ScriptHost_GetGame();
  // For "menu", "menu.tbl" is tried first and then "menu"; the result is null when neither opens.
  std::unique_ptr<CDataBin> stream(game->OpenFile((file + ".tbl").c_str()));
  if (!stream) stream.reset(game->OpenFile(file.c_str()));
  return stream;
}

duk_ret_t JS_ApplySubstitutionTables(duk_context* ctx) {
  // A working copy, changed in place by each table in turn.
  std::string s = ScriptHost_RequireBytes(ctx, 0);
  for (const SubstitutionTable& table : SubstitutionTables()) {
    // A false answer means the result would pass SUBSTITUTION_MAX_TEXT_BYTES; the RangeError
    // leaves the script with no partial text.
    if (!table.Apply(s)) {
      ScriptHost_ThrowError(ctx, DUK_ERR_RANGE_ERROR, kSourceName, __LINE__,
                            "Substitution table [%s] would make a text longer than %zu bytes", table.name.c_str(),
                            SUBSTITUTION_MAX_TEXT_BYTES);
    }
  }
  ScriptHost_PushBytes(ctx, s);
  return 1;
}

// Registering a name removes its old table first, also when the new file
// cannot be opened (which leaves no table of that name).
duk_ret_t JS_RegisterSubstitutionTable(duk_context* ctx) {
  const duk_idx_t count = duk_get_top(ctx);
  // Registered with DUK_VARARGS, so the count is checked here: anything but 2 or 3 arguments is a
  // SyntaxError.
  if (count != 2 && count != 3) return -5;
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  const std::string file = ScriptHost_RequireBytes(ctx, 1);
  // Without a third argument the priority is INT32_MAX.
  const int32_t priority = count == 3 ? duk_require_int(ctx, 2) : INT32_MAX;
  SubstitutionTables_RemoveByName(name);
  std::unique_ptr<CDataBin> stream = OpenTableFile(file);
  if (!stream) return 0;
  SubstitutionTable& table = SubstitutionTables_Insert(name, priority);
  // The file name is kept so that "ReloadSubstitutionTables" can open it again.
  table.file = file;
  table.LoadFromFile(stream.get());
  return 0;
}

// A table whose file is gone stays registered, empty.
duk_ret_t JS_ReloadSubstitutionTables(duk_context* ctx) {
  for (SubstitutionTable& table : SubstitutionTables()) {
    table.entries.clear();
    if (std::unique_ptr<CDataBin> stream = OpenTableFile(table.file)) table.LoadFromFile(stream.get());
  }
  // The count includes the tables left empty.
  duk_push_uint(ctx, static_cast<duk_uint_t>(SubstitutionTables().size()));
  return 1;
}

duk_ret_t JS_RemoveSubstitutionTable(duk_context* ctx) {
  SubstitutionTables_RemoveByName(ScriptHost_RequireBytes(ctx, 0));
  return 0;
}

}  // namespace

bool JSSubstitution_Register() {
  ScriptHost_RegisterFunction("ApplySubstitutionTables", JS_ApplySubstitutionTables, 1);
  ScriptHost_RegisterFunction("RegisterSubstitutionTable", JS_RegisterSubstitutionTable, DUK_VARARGS);
  ScriptHost_RegisterFunction("ReloadSubstitutionTables", JS_ReloadSubstitutionTables, 0);
  ScriptHost_RegisterFunction("RemoveSubstitutionTable", JS_RemoveSubstitutionTable, 1);
  return true;
}
