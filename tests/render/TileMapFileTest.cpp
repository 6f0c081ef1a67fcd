// The tile-map file: what the engine writes (byte for byte the same as
// pzpack's writer), what it reads back without views, every malformed
// chunk, and the "PROP" trailer after the chunk.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TileTestSupport.h"
#include "pzpack/TileMapWriter.h"
#include "render/CTileLayers.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(CBuffer& buffer) { return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize()); }

void PutU32At(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}
void PutU16At(Bytes& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Two layers as pzpack describes them: "ground" (3 x 2, view "tiles",
// repeat x clamp, priority 4, delay 3, scale 1.5, an extra text) and an
// unnamed hidden one without cells; the set has an extra text too.
pzpack::TileMapSource TwoLayers() {
  pzpack::TileMapSource map;
  map.extra = "{\"level\":2}";
  pzpack::TileLayerSource ground;
  ground.name = "ground";
  ground.view = "tiles";
  ground.modeX = 3;
  ground.modeY = 2;
  ground.columns = 3;
  ground.rows = 2;
  ground.priority = 4;
  ground.delay = 3;
  ground.scale = 1.5f;
  ground.extra = "{\"a\":1}";
  ground.cells = {pzpack::TileWord(0, 1, pzpack::TILE_STILL), pzpack::TileWord(0, 0, pzpack::TILE_EMPTY),
                  pzpack::TileWord(1, 1, pzpack::TILE_ANIMATED), pzpack::TileWord(0, 2, pzpack::TILE_STILL),
                  pzpack::TileWord(0, 0, pzpack::TILE_EMPTY), pzpack::TileWord(1, 0, pzpack::TILE_STILL)};
  pzpack::TileLayerSource hidden;
  hidden.hidden = true;
  hidden.modeX = hidden.modeY = 0;
  hidden.priority = 65535;
  map.layers = {ground, hidden};
  return map;
}

class TileMapFile : public ScreenFixture {
 protected:
  // Reads bytes into the set; the set starts with one layer "old" and an
  // extra text, so a test sees whether the read touched it.
  bool Read(const Bytes& bytes) {
    set.DestroyLayers();
    set.AddLayer("old", 1, 1);
    set.SetExtra("{\"old\":1}");
    stream = StreamOf(bytes);
    return set.Read(stream.get());
  }

  CTileLayers set{nullptr};
  std::unique_ptr<CBuffer> stream;
};

TEST_F(TileMapFile, TheEngineWritesWhatPzpackWrites) {
  // The same set built in the engine, with a view named "tiles".
  auto named = std::make_unique<CView>("tiles");
  auto viewStream = StreamOf(pzpack::WriteView(ViewOfLoops(
      {pzpack::MakeLoop({PatternCel(16, 16), PatternCel(16, 16), PatternCel(16, 16)}),
       pzpack::MakeLoop({PatternCel(16, 16), PatternCel(16, 16)})})));
  ASSERT_TRUE(named->Read(viewStream.get()));
  named->refCount = 1;
  CTileLayers engine(nullptr);
  engine.SetExtra("{\"level\":2}");
  CTileLayer* ground = engine.AddLayer("ground", 3, 2);
  ground->SetView(named.get());
  ground->SetModes(CTileLayer::REPEAT, CTileLayer::CLAMP);
  ground->SetPriority(4);
  ground->SetDelay(3);
  ground->SetScale(1.5f);
  ground->SetExtra("{\"a\":1}");
  ground->SetTile(0, 0, 0, 1, 1, false);
  ground->SetTile(2, 0, 1, 1, 0, true);  // the current cel is not stored
  ground->SetTile(0, 1, 0, 2, 2, false);
  ground->SetTile(2, 1, 1, 0, 0, false);
  ground->SetShiftX(nullptr, -5);  // nor the scroll
  CTileLayer* hidden = engine.AddEmptyLayer(nullptr);
  hidden->SetVisible(false);
  hidden->SetModes(CTileLayer::FIXED, CTileLayer::FIXED);
  hidden->SetPriority(-1);  // the low 16 bits: 65535
  CBuffer out;
  engine.Write(out);
  EXPECT_EQ(BytesOf(out), pzpack::WriteTileMap(TwoLayers()));
  engine.DestroyLayers();
}

TEST_F(TileMapFile, ReadingWithoutViewsKeepsEverythingButTheCells) {
  ASSERT_TRUE(Read(pzpack::WriteTileMap(TwoLayers())));
  EXPECT_STREQ(set.GetExtra(), "{\"level\":2}");
  ASSERT_EQ(set.GetCount(), 2);
  const CTileLayer* ground = set.GetLayer(0);
  EXPECT_STREQ(ground->GetName(), "ground");
  EXPECT_EQ(ground->GetColumns(), 3);
  EXPECT_EQ(ground->GetRows(), 2);
  EXPECT_EQ(ground->GetModeX(), CTileLayer::REPEAT);
  EXPECT_EQ(ground->GetModeY(), CTileLayer::CLAMP);
  EXPECT_EQ(ground->GetPriority(), 4);
  EXPECT_EQ(ground->GetDelay(), 3);
  EXPECT_EQ(ground->GetScale(), 1.5f);
  EXPECT_TRUE(ground->IsVisible());
  EXPECT_STREQ(ground->GetExtra(), "{\"a\":1}");
  EXPECT_EQ(ground->GetView(), nullptr) << "no game to load \"tiles\" from";
  EXPECT_EQ(CellsText(*ground), ". . ./. . .") << "tiles need a view";
  const CTileLayer* hidden = set.GetLayer(1);
  EXPECT_EQ(hidden->GetName(), nullptr);
  EXPECT_FALSE(hidden->IsVisible());
  EXPECT_EQ(hidden->GetPriority(), 65535) << "the field is unsigned";
  EXPECT_EQ(hidden->GetExtra(), nullptr);
  EXPECT_EQ(hidden->GetColumns(), 0);
  EXPECT_EQ(stream->Tell(), stream->GetSize()) << "the whole chunk and nothing more";
}

// Offsets in the bytes of TwoLayers(): the set's XTRA chunk follows the
// 8-byte header; the first record follows it.
constexpr size_t kSetExtra = 8;
constexpr size_t kRecord = kSetExtra + 8 + 11;      // "{\"level\":2}" is 11 bytes
constexpr size_t kNames = kRecord + 32;             // "ground", then "tiles"
constexpr size_t kLayerExtra = kNames + 6 + 5;      // then "{\"a\":1}" (7 bytes)
constexpr size_t kCells = kLayerExtra + 8 + 7;      // 6 words
constexpr size_t kSecondRecord = kCells + 6 * 4;

TEST_F(TileMapFile, MalformedChunks) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    bool result;
    bool untouched;  // the set keeps its old layer and text
    int layers;      // otherwise: the layers it holds after the read
  } cases[] = {
      {"no bytes", [](Bytes& b) { b.clear(); }, false, true, 0},
      {"a short header", [](Bytes& b) { b.resize(7); }, false, true, 0},
      {"another tag", [](Bytes& b) { b[3] = 'Z'; }, false, true, 0},
      {"a lower-case tag", [](Bytes& b) { b[0] = 'l'; }, false, true, 0},
      {"the set's XTRA cut in its head", [](Bytes& b) { b.resize(kSetExtra + 5); }, false, false, 0},
      {"the set's XTRA of another tag", [](Bytes& b) { b[kSetExtra] = 'Y'; }, false, false, 0},
      {"the set's XTRA longer than the file",
       [](Bytes& b) { PutU32At(b, kSetExtra + 4, 0xFFFFFFF0u); }, false, false, 0},
      {"the set's text cut", [](Bytes& b) { b.resize(kSetExtra + 8 + 4); }, false, false, 0},
      {"an unflagged XTRA is a layer record", [](Bytes& b) { PutU16At(b, 6, 0); }, false, false, 1},
      {"a record header cut", [](Bytes& b) { b.resize(kRecord + 31); }, false, false, 1},
      {"a negative name length", [](Bytes& b) { PutU16At(b, kRecord + 28, 0x8000); }, false, false, 1},
      {"a name longer than the file", [](Bytes& b) { PutU16At(b, kRecord + 28, 0x7FFF); }, false, false, 1},
      {"a negative view-name length", [](Bytes& b) { PutU16At(b, kRecord + 30, 0xFFFF); }, false, false, 1},
      {"the names cut", [](Bytes& b) { b.resize(kNames + 8); }, false, false, 1},
      {"more cells than the file holds", [](Bytes& b) { PutU32At(b, kRecord + 8, 1000); }, false, false, 1},
      {"a grid beyond any layer", [](Bytes& b) { PutU32At(b, kRecord + 8, 0x10000), PutU32At(b, kRecord + 12, 0x10000); },
       false, false, 1},
      {"the layer's XTRA of another tag", [](Bytes& b) { b[kLayerExtra + 3] = 'B'; }, false, false, 1},
      {"the layer's XTRA longer than the file",
       [](Bytes& b) { PutU32At(b, kLayerExtra + 4, 0x7FFFFFFF); }, false, false, 1},
      // Its cells then come from the next record, which is left too short.
      {"the layer's XTRA eating into the cells", [](Bytes& b) { PutU32At(b, kLayerExtra + 4, 7 + 20); }, false,
       false, 2},
      {"the layer's XTRA eating into the last cells",
       [](Bytes& b) { PutU16At(b, 4, 1), b.resize(kSecondRecord), PutU32At(b, kLayerExtra + 4, 7 + 4); }, false,
       false, 1},
      {"the cells cut by a word", [](Bytes& b) { b.resize(kSecondRecord - 4); }, false, false, 1},
      {"one layer more than there are", [](Bytes& b) { PutU16At(b, 4, 3); }, false, false, 3},
      {"one layer less", [](Bytes& b) { PutU16At(b, 4, 1); }, true, false, 1},
      {"no layers", [](Bytes& b) { PutU16At(b, 4, 0); }, true, false, 0},
      {"the other flag bits are ignored", [](Bytes& b) { PutU16At(b, 6, 0xFFFF); }, true, false, 2},
      {"a negative grid has no cells", [](Bytes& b) {
         // The second layer, which has no cells, claims -3 x -3.
         PutU32At(b, kSecondRecord + 8, 0xFFFFFFFDu), PutU32At(b, kSecondRecord + 12, 0xFFFFFFFDu);
       }, true, false, 2},
      {"a row of 0 has no cells", [](Bytes& b) { PutU32At(b, kSecondRecord + 8, 5); }, true, false, 2},
  };
  const Bytes good = pzpack::WriteTileMap(TwoLayers());
  for (const Case& c : cases) {
    Bytes bytes = good;
    c.change(bytes);
    EXPECT_EQ(Read(bytes), c.result) << c.what;
    if (c.untouched) {
      EXPECT_EQ(set.GetCount(), 1) << c.what;
      EXPECT_STREQ(set.GetLayer(0) ? set.GetLayer(0)->GetName() : "", "old") << c.what;
      EXPECT_STREQ(set.GetExtra(), "{\"old\":1}") << c.what;
    } else {
      EXPECT_EQ(set.GetCount(), c.layers) << c.what;
      EXPECT_EQ(set.FindLayer("old"), nullptr) << c.what;
    }
  }
  EXPECT_FALSE(set.Read(nullptr));
}

TEST_F(TileMapFile, FieldsAreTakenAsTheyAreStored) {
  pzpack::TileMapSource map;
  pzpack::TileLayerSource odd;
  odd.modeX = 7;  // stored unchecked; maps nothing beyond the grid
  odd.modeY = 0xFFFFFFFFu;  // "leave unchanged": the new layer's LIMIT stays
  odd.delay = 0xFFFF;
  odd.scale = -2.0f;
  odd.columns = 2;
  odd.rows = 1;
  odd.cells = {pzpack::TileWord(0, 0, pzpack::TILE_IGNORED), 0};
  odd.extra = std::string("{\"a\":\"b\0c\"}", 11);
  map.layers = {odd};
  map.extra = "";
  ASSERT_TRUE(Read(pzpack::WriteTileMap(map)));
  const CTileLayer* layer = set.GetLayer(0);
  EXPECT_EQ(layer->GetModeX(), 7u);
  EXPECT_EQ(layer->GetModeY(), CTileLayer::LIMIT);
  EXPECT_EQ(layer->GetCell(-1, 0), nullptr);
  EXPECT_EQ(layer->GetDelay(), 65535);
  EXPECT_EQ(layer->GetScale(), -2.0f);
  EXPECT_EQ(CellsText(*layer), ". .") << "state 3 leaves the cell as it was";
  EXPECT_STREQ(layer->GetExtra(), "{\"a\":\"b") << "a text ends at its first NUL";
  EXPECT_STREQ(set.GetExtra(), "") << "a flagged empty text";
}

TEST_F(TileMapFile, WritingKeepsToTheFieldsWidths) {
  // A set of more layers than the u16 count holds keeps its first 65535; a
  // name longer than an i16 length is cut to 32767 bytes.
  CTileLayers many(nullptr);
  const std::string longName(40000, 'n');
  many.AddLayer(longName.c_str(), 0, 0);
  for (int i = 1; i < 65536; ++i) many.AddEmptyLayer(nullptr);
  CBuffer out;
  many.Write(out);
  const Bytes bytes = BytesOf(out);
  EXPECT_EQ(bytes[4] | bytes[5] << 8, 65535);
  EXPECT_EQ(bytes.size(), 8 + 65535 * 32 + 32767u);
  ASSERT_TRUE(Read(bytes));
  EXPECT_EQ(set.GetCount(), 65535);
  EXPECT_EQ(std::string(set.GetLayer(0)->GetName()), longName.substr(0, 32767));
}

TEST_F(TileMapFile, ThePropertiesTrailer) {
  const std::string json = "{\"score\":10}";
  CBuffer out;
  CTileLayers::WriteProperties(out, json);
  pzpack::TileMapSource map;
  map.properties = json;
  const Bytes withTrailer = pzpack::WriteTileMap(map);
  EXPECT_EQ(Bytes(withTrailer.begin() + 8, withTrailer.end()), BytesOf(out)) << "after the 8-byte chunk";

  ASSERT_TRUE(Read(withTrailer));
  std::string read = "unchanged";
  ASSERT_TRUE(CTileLayers::ReadProperties(stream.get(), read));
  EXPECT_EQ(read, json);

  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
  } shortOnes[] = {
      {"no trailer", [](Bytes& b) { b.resize(8); }},
      {"three bytes of a tag", [](Bytes& b) { b.resize(11); }},
      {"a tag without its length", [](Bytes& b) { b.resize(14); }},
      {"a text cut short", [](Bytes& b) { b.pop_back(); }},
      {"a length beyond the file", [](Bytes& b) { PutU32At(b, 12, 0xFFFFFFFFu); }},
      {"another tag", [](Bytes& b) { b[8] = 'X'; }},
  };
  for (const Case& c : shortOnes) {
    Bytes bytes = withTrailer;
    c.change(bytes);
    ASSERT_TRUE(Read(bytes)) << c.what;
    const uint32_t at = stream->Tell();
    read = "unchanged";
    EXPECT_FALSE(CTileLayers::ReadProperties(stream.get(), read)) << c.what;
    EXPECT_EQ(read, "unchanged") << c.what;
    EXPECT_EQ(stream->Tell(), at) << c.what << ": the stream is left where it was";
  }
  // A trailer that holds a NUL gives all its bytes.
  Bytes nul = withTrailer;
  nul[17] = 0;
  ASSERT_TRUE(Read(nul));
  ASSERT_TRUE(CTileLayers::ReadProperties(stream.get(), read));
  EXPECT_EQ(read.size(), json.size());
  EXPECT_FALSE(CTileLayers::ReadProperties(nullptr, read));
}

}  // namespace
