// Frame composition over a recording renderer: the band of a depth, the
// interleaving of bands, noncorporeal items and objects, the GUI, the
// topmost pass after a depth clear, the cursor, and image layers in their
// bands.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "image/CBitmapBuffer.h"
#include "image/CBitmapProxy.h"
#include "support/TestGUIElements.h"

namespace {

TEST(FrameBands, BandOfEachPriority) {
  // 1 - p / 30 is not exact as a float: even priorities fall one band short.
  const int expected[16] = {0, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15};
  for (int p = 0; p < 16; ++p) EXPECT_EQ(CScreen::BandOfDepth(PriorityDepth(p)), expected[p]) << "priority " << p;
  EXPECT_EQ(CScreen::BandOfDepth(PriorityDepth(20)), 15);  // at most 15
  EXPECT_EQ(CScreen::BandOfDepth(1.0f), 0);
  EXPECT_EQ(CScreen::BandOfDepth(0.5f), 15);
}

class FrameComposition : public RecordedScreen {
 protected:
  FrameComposition() { Start(64, 48); }
  ~FrameComposition() override {
    for (auto& layer : layers) screen.RemoveImageLayer(layer.get());
  }

  // Markers are multiples of 16 in blue; a rectangle's premultiplied fill of
  // such a marker is one less, so no two can be confused.
  uint32_t NextMarker() const { return 0xFF000000u | static_cast<uint32_t>(names.size() + 1) << 4; }

  MarkerCel* Object(const std::string& name, float depth, bool corporeal = true) {
    const uint32_t marker = NextMarker();
    names[marker] = name;
    objects.push_back(std::make_unique<MarkerCel>(marker, depth, corporeal));
    screen.AddObject(objects.back().get());
    return objects.back().get();
  }

  C2DRectangle* Rectangle(const std::string& name, int priority) {
    auto rectangle = std::make_unique<C2DRectangle>();
    rectangle->x2 = rectangle->y2 = 4;
    rectangle->width = 0;
    rectangle->SetFill(NextMarker());
    names[rectangle->premultipliedFill] = name;
    rectangle->priority = priority;
    rectangle->depth = PriorityDepth(priority);
    screen.AddObject(rectangle.get());
    C2DRectangle* result = rectangle.get();
    elements.push_back(std::move(rectangle));
    return result;
  }

  // A top-level GUI element painting its marker; a translucent one paints
  // its marker at half alpha.
  TestElement* GUI(const std::string& name, bool translucent = false) {
    uint32_t marker = NextMarker();
    if (translucent) marker = (marker & 0x00FFFFFFu) | 0x80000000u;
    names[marker] = name;
    gui.push_back(std::make_unique<TestElement>());
    gui.back()->At(0, 0, 3, 3);
    gui.back()->backgroundColour = marker;
    screen.AddGUIElement(gui.back().get());
    return gui.back().get();
  }

  CBitmapProxy* Layer(int priority) {
    layers.push_back(std::make_unique<CBitmapProxy>(new CBitmapBuffer(4, 4, PF_A8R8G8B8, nullptr)));
    layers.back()->priority = priority;
    screen.AddImageLayer(layers.back().get());
    return layers.back().get();
  }

  // One label per draw of the last frame: an object's name, or "L<p>" for
  // the image layer of priority p.
  std::vector<std::string> Sequence() const {
    std::vector<std::string> labels;
    for (const auto& draw : renderer->draws) {
      std::string label = "?";
      if (!draw.texture) {
        auto it = names.find(draw.vertices[0].colour);
        if (it != names.end()) label = it->second;
      }
      for (const auto& layer : layers)
        if (draw.texture && draw.texture == layer->texture) label = "L" + std::to_string(layer->priority);
      labels.push_back(label);
    }
    return labels;
  }

  const RecordingRenderer::DrawCall& DrawOf(const std::string& name) const {
    const auto labels = Sequence();
    for (size_t i = 0; i < labels.size(); ++i)
      if (labels[i] == name) return renderer->draws[i];
    ADD_FAILURE() << name << " was not drawn";
    return renderer->draws.front();
  }

  std::map<uint32_t, std::string> names;
  std::vector<std::unique_ptr<MarkerCel>> objects;
  std::vector<std::unique_ptr<CDrawingElement>> elements;
  std::vector<std::unique_ptr<CBitmapProxy>> layers;
  std::vector<std::unique_ptr<TestElement>> gui;
};

using Labels = std::vector<std::string>;

TEST_F(FrameComposition, NoObjectsDrawsBandsOneToSixteen) {
  for (int p = 16; p >= 0; --p) Layer(p);
  Frame();
  // Band 0 goes with the background, before any object.
  EXPECT_EQ(Sequence(), (Labels{"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12",
                                "L13", "L14", "L15", "L16"}));
}

TEST_F(FrameComposition, AnObjectInBandFiveComesAfterBandsOneToSix) {
  for (int p = 0; p <= 16; ++p) Layer(p);
  Object("O", PriorityDepth(5));
  Frame();
  EXPECT_EQ(Sequence(), (Labels{"L0", "L1", "L2", "L3", "L4", "L5", "L6", "O", "L7", "L8", "L9", "L10", "L11", "L12",
                                "L13", "L14", "L15", "L16"}));
}

TEST_F(FrameComposition, BandsBeforeEachObject) {
  for (int p = 1; p <= 4; ++p) Layer(p);
  Object("A", PriorityDepth(0));  // band 0: nothing before it
  Object("B", PriorityDepth(1));  // band 1: bands 1 and 2
  Object("C", PriorityDepth(2));  // band 1 again: nothing
  Frame();
  EXPECT_EQ(Sequence(), (Labels{"A", "L1", "L2", "B", "C", "L3", "L4"}));
}

TEST_F(FrameComposition, NoncorporealItemsByDepth) {
  Layer(8);
  Layer(16);
  Object("far", PriorityDepth(3));
  Object("near", PriorityDepth(9));
  Object("ghost", PriorityDepth(3), false);  // as deep as "far": after it
  Rectangle("line", 6);                      // between the two objects
  Rectangle("front", 15);                    // depth 0.5, after the last band of objects
  Object("overlay", PriorityDepth(20), false);  // nearer than band 16: on top
  Frame();
  EXPECT_EQ(Sequence(), (Labels{"far", "ghost", "line", "L8", "near", "front", "L16", "overlay"}));
  for (const char* item : {"ghost", "line", "front", "overlay"}) EXPECT_FALSE(DrawOf(item).state.depthTest) << item;
  EXPECT_FALSE(DrawOf("ghost").state.depthWrite);
  EXPECT_TRUE(DrawOf("near").state.depthTest);
}

TEST_F(FrameComposition, TheBandsBeforeAnObjectInterleaveWithNoncorporealItems) {
  // A band farther than a rectangle is drawn before it, a nearer one after
  // it, also when both are caught up just before an object.
  Layer(1);
  Layer(7);
  Rectangle("rect4", 4);
  Object("O9", PriorityDepth(9) - 0.01f);  // inside band 9
  Frame();
  EXPECT_EQ(Sequence(), (Labels{"L1", "rect4", "L7", "O9"}));

  // Nearer than band 9 but farther than the object: after the object's band.
  Object("ghost9", PriorityDepth(9) - 0.005f, false);
  Layer(9);
  Layer(10);
  Frame();
  EXPECT_EQ(Sequence(), (Labels{"L1", "rect4", "L7", "L9", "ghost9", "L10", "O9"}));
}

TEST_F(FrameComposition, NoncorporealItemsWithoutObjectsPrecedeTheirBands) {
  Layer(4);
  Layer(5);
  Rectangle("four", 4);  // depth of band 4: drawn before band 4
  Frame();
  EXPECT_EQ(Sequence(), (Labels{"four", "L4", "L5"}));
}

TEST_F(FrameComposition, ImageLayersOutsideTheBandsAreNeverDrawn) {
  Layer(-1);
  Layer(17);
  Object("O", PriorityDepth(15));
  Layer(16);
  Layer(15);
  Frame();
  // Band 16 lies in front of every object, even of one in band 15.
  EXPECT_EQ(Sequence(), (Labels{"L15", "O", "L16"}));
}

TEST_F(FrameComposition, TheDefaultPriorityShowsBehindEveryObject) {
  CBitmapProxy* layer = Layer(0);
  Object("O", PriorityDepth(0));
  Frame();
  EXPECT_EQ(Sequence(), (Labels{"L0", "O"}));
  const auto& draw = renderer->draws[0];
  EXPECT_EQ(draw.state.blendMode, BLEND_PREMULTIPLIED);
  EXPECT_FALSE(draw.state.depthTest);
  EXPECT_FALSE(draw.state.depthWrite);
  EXPECT_EQ(draw.texture, layer->texture);
  // The objects after it test and write depth again.
  EXPECT_TRUE(DrawOf("O").state.depthTest);
  EXPECT_TRUE(DrawOf("O").state.depthWrite);
}

TEST_F(FrameComposition, TheCursorIsDrawnOnceLastWithoutDepthTest) {
  for (bool corporeal : {true, false}) {
    for (CSpriteBase* o : std::vector<CSpriteBase*>(screen.GetObjects())) screen.RemoveObject(o);
    objects.clear();
    names.clear();
    MarkerCel* cursor = Object("cursor", PriorityDepth(7), corporeal);
    Object("A", PriorityDepth(2));
    Object("B", PriorityDepth(12));
    Object("T", PriorityDepth(3))->SetTopmost(true);
    ASSERT_TRUE(screen.SetCursor(cursor));
    Frame();
    EXPECT_EQ(Sequence(), (Labels{"A", "B", "T", "cursor"})) << corporeal;
    EXPECT_FALSE(renderer->draws.back().state.depthTest);
    EXPECT_TRUE(renderer->state.depthTest);  // back on after it

    // Hidden (as during a capture), it is not drawn at all.
    cursor->visible = false;
    Frame();
    EXPECT_EQ(Sequence(), (Labels{"A", "B", "T"})) << corporeal;
  }
}

TEST_F(FrameComposition, TheDepthIsClearedOnlyForTopmostObjects) {
  Object("A", PriorityDepth(2));
  Frame();
  ASSERT_EQ(renderer->clears.size(), 1u);  // the background's
  EXPECT_EQ(renderer->clears[0].flags, CLEAR_TARGET | CLEAR_DEPTH);

  MarkerCel* top = Object("T", PriorityDepth(14));
  top->SetTopmost(true);
  Object("B", PriorityDepth(12));
  Frame();
  ASSERT_EQ(renderer->clears.size(), 2u);
  EXPECT_EQ(renderer->clears[1].flags, CLEAR_DEPTH);
  EXPECT_EQ(renderer->clears[1].z, 1.0f);
  // Topmost objects come after every band, whatever their depth.
  EXPECT_EQ(Sequence(), (Labels{"A", "B", "T"}));
}

TEST_F(FrameComposition, TheGUIFollowsTheSceneAndTopmostElementsFollowTheDepthClear) {
  Layer(16);
  Object("O", PriorityDepth(5));
  Object("T", PriorityDepth(3))->SetTopmost(true);
  GUI("G1");
  GUI("G2", true)->topmost = true;
  GUI("G3", true);
  GUI("G4")->SetPriority(-2);
  Frame();
  EXPECT_EQ(Sequence(), (Labels{"O", "L16", "G1", "G3", "T", "G2", "G4"}));
  ASSERT_EQ(renderer->clears.size(), 2u);
  EXPECT_EQ(renderer->clears[1].flags, CLEAR_DEPTH);
  // The GUI pass draws unfiltered and opaque; a frame that blends sets its
  // own blend mode (G3's class would). Topmost elements blend as they need.
  EXPECT_EQ(DrawOf("G1").state.blendMode, BLEND_OPAQUE);
  EXPECT_FALSE(DrawOf("G1").state.filtering);
  EXPECT_EQ(DrawOf("G2").state.blendMode, BLEND_PREMULTIPLIED);
  EXPECT_EQ(DrawOf("G4").state.blendMode, BLEND_OPAQUE);
}

TEST_F(FrameComposition, ATopmostGUIElementAloneClearsTheDepth) {
  Object("O", PriorityDepth(5));
  GUI("G");
  Frame();
  EXPECT_EQ(renderer->clears.size(), 1u) << "no topmost object or element: no depth clear";
  gui.back()->topmost = true;
  Frame();
  ASSERT_EQ(renderer->clears.size(), 2u);
  EXPECT_EQ(renderer->clears[1].flags, CLEAR_DEPTH);
  EXPECT_EQ(Sequence(), (Labels{"O", "G"}));
}

TEST_F(FrameComposition, TheQueueIsSortedFarFirstAndStable) {
  Object("n1", PriorityDepth(9));
  Object("f", PriorityDepth(1));
  Object("n2", PriorityDepth(9));
  Frame();
  EXPECT_EQ(Sequence(), (Labels{"f", "n1", "n2"}));
  std::vector<std::string> queue;
  for (CSpriteBase* o : screen.GetObjects()) queue.push_back(names[static_cast<MarkerCel*>(o)->marker]);
  EXPECT_EQ(queue, (Labels{"f", "n1", "n2"}));  // the queue keeps the order of the last sort
}

TEST_F(FrameComposition, ADeviceThatWasResetSkipsTheFrame) {
  Object("A", PriorityDepth(2));
  renderer->deviceCheck = DEVICE_RESET;
  const int resets = renderer->stateResets;
  Frame();
  EXPECT_TRUE(renderer->draws.empty());
  EXPECT_EQ(renderer->stateResets, resets + 1);
  renderer->deviceCheck = DEVICE_LOST;
  Frame();
  EXPECT_TRUE(renderer->draws.empty());
  EXPECT_EQ(renderer->presents, 0);
  renderer->deviceCheck = DEVICE_READY;
  Frame();
  EXPECT_EQ(Sequence(), Labels{"A"});
  EXPECT_EQ(renderer->presents, 1);
}

}  // namespace
