// Saving and loading layer sets: the tile-map data followed, when the set's
// "properties" object is not empty, by a "PROP" trailer of its JSON text.
//
// A file to load is outside data: the tile-map reader bounds every size by
// the bytes the stream holds, and the trailer's JSON is decoded by Duktape
// once the stream is closed.
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CGame.h"
#include "data/CFile.h"
#include "data/CSaveFile.h"
#include "data/GameDataFailure.h"
#include "render/CTileLayer.h"
#include "render/CTileLayers.h"
#include "scene_api/JSTilesInternal.h"
#include "script/ScriptHost.h"

namespace {

// The JSON text of this."properties" when it is an object whose text is not
// "{}". Encoding can run script code (a toJSON).
std::optional<std::string> PropertiesText(duk_context* ctx) {
  std::optional<std::string> text;
  duk_push_this(ctx);
  duk_get_prop_string(ctx, -1, "properties");
  if (duk_is_object(ctx, -1)) {
    duk_json_encode(ctx, -1);
    if (duk_is_string(ctx, -1)) {
      duk_size_t length = 0;
      const char* json = duk_get_lstring(ctx, -1, &length);
      if (std::string(json, length) != "{}") text = ScriptHost_BytesOf(json, length);
    }
  }
  duk_pop_2(ctx);
  return text;
}

// The stream of a file to load: through the game's data source (a loose
// file first), else the plain file.
std::unique_ptr<CDataBin> OpenToRead(const std::string& name) {
  CGame* game = ScriptHost_GetGame();
  std::unique_ptr<CDataBin> stream(game ? game->OpenFile(name.c_str()) : nullptr);
  if (!stream) stream = std::make_unique<CFile>(name.c_str(), "rb");
  return stream;
}

// Whether the stream starts with a tile map's chunk head. The reader replaces
// the set's layers once it has read one; a stream without it changes
// nothing, and the layers keep their objects.
bool StartsAsTileMap(CDataBin* stream) {
  const uint32_t start = stream->Tell();
  uint8_t head[8] = {};
  const bool tileMap = stream->Read(head, sizeof head) == sizeof head && std::memcmp(head, "LYRS", 4) == 0;
  stream->Seek(start);
  return tileMap;
}

}  // namespace

// A plain file at the path the script gives, saved as a whole: a file that
// cannot be made or written is -1 and leaves the previous one as it was. The
// properties are encoded first: that can run script code, and the file is
// written in one go after.
duk_ret_t JS_TileLayers_Save(duk_context* ctx) {
  if (!JSTiles_ThisSet()) return -4;
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  const std::optional<std::string> properties = PropertiesText(ctx);
  CTileLayers* set = JSTiles_ThisSet();
  if (!set) return -4;
  CSaveFile file(name.c_str());
  if (!file.CanWrite()) return -1;
  set->Write(file);
  if (properties) CTileLayers::WriteProperties(file, *properties);
  return file.Commit() ? 0 : -1;
}

// Replaces the set's layers with the file's. The old layers' objects are
// unbound; every layer read gets a new object, also when the file fails
// part way (the set then holds the layers read before the failure, and the
// answer is -1). A "PROP" trailer becomes this."properties"; a trailer that
// is no JSON is Duktape's SyntaxError, with the layers loaded.
duk_ret_t JS_TileLayers_Load(duk_context* ctx) {
  if (!JSTiles_ThisSet()) return -4;
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  std::unique_ptr<CDataBin> stream = OpenToRead(name);
  if (!stream->CanRead()) {
    ReportGameDataFailure("Couldn't load tile map [" + name + "]: no such file in the game's data or on disk");
    return -1;
  }

  if (!StartsAsTileMap(stream.get())) {
    ReportGameDataFailure("Couldn't load tile map [" + name + "]: not a tile map");
    return -1;
  }

  // Nothing below runs script code until the stream is closed.
  CTileLayers* set = JSTiles_ThisSet();
  if (!set) return -4;
  const std::vector<void*> oldKeys = JSTiles_TakeLayerKeys(*set);
  const bool read = set->Read(stream.get());
  std::string properties;
  const bool hasProperties = read && CTileLayers::ReadProperties(stream.get(), properties);
  stream.reset();
  JSTiles_UnbindKeys(oldKeys);

  // Making an object can run a script that changes the set: passes over
  // it until one finds no layer without its object.
  for (bool made = true; made;) {
    made = false;
    for (int i = 0;; ++i) {
      set = JSTiles_ThisSet();
      if (!set) return -4;
      CTileLayer* layer = set->GetLayer(i);
      if (!layer) break;
      if (layer->GetBindingKey()) continue;
      JSTiles_PushLayerObject(ctx, layer);
      duk_pop(ctx);
      made = true;
    }
  }
  if (!read) {
    ReportGameDataFailure("Couldn't load tile map [" + name + "]: the file is damaged or cut short");
    return -1;
  }
  if (!hasProperties) return 0;

  ScriptHost_PushBytes(ctx, properties);
  duk_json_decode(ctx, -1);
  duk_push_this(ctx);
  duk_insert(ctx, -2);
  duk_put_prop_string(ctx, -2, "properties");
  return 0;
}
