// The game's drawing elements and image layers and their way into the
// screen's queues: created, hidden and destroyed elements between frames,
// and one frame rendered into an image without the cursor.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "CoreTestSupport.h"
#include "core/CGame.h"
#include "image/CBitmap.h"
#include "image/CBitmapBuffer.h"
#include "image/CBitmapProxy.h"
#include "render/CDrawingElement.h"
#include "render/CScreen.h"
#include "support/TestGUIElements.h"

namespace {

class GameRenderLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp asserts Init, so a test body never runs with a game that failed to start or with a
    // null screen.
    ASSERT_TRUE(game->Init());
    screen = game->GetScreen();
    ASSERT_NE(screen, nullptr);
  }
  // The game goes before the window it used.
  void TearDown() override {
    gameOwner.reset();
    DestroyLeftWindow(log.gameWindow);
  }

  // Compares pointers by linear search, so it only tells whether this exact object sits in the
  // screen's queue right now, not whether it has been drawn.
  bool Queued(CSpriteBase* object) const {
    const auto& queue = screen->GetObjects();
    return std::find(queue.begin(), queue.end(), object) != queue.end();
  }

  TempGameDir dir;
  GameEventLog log;
  // Members are initialized in declaration order, so gameOwner exists before game reads it; dir
  // and log are declared first and are destroyed only after the game.
  std::unique_ptr<CGame> gameOwner = std::make_unique<CGame>();
  CGame* game = gameOwner.get();
  // Borrowed from the game in SetUp; it is valid only while gameOwner lives.
  CScreen* screen = nullptr;
};

TEST_F(GameRenderLists, ElementsReachTheQueueWithTheNextFrame) {
  C2DRectangle* rectangle = game->CreateRectangle();
  C2DLine* line = game->CreateLine();
  // Creation appends to the game's list in call order, so rectangle comes before line.
  EXPECT_EQ(game->GetDrawingElements(), (std::vector<CDrawingElement*>{rectangle, line}));
  EXPECT_TRUE(rectangle->visible && rectangle->changed);
  // A new element is flagged visible and changed but reaches the screen's queue only when a frame
  // synchronizes the lists.
  EXPECT_FALSE(Queued(rectangle));
  game->Display();
  EXPECT_TRUE(Queued(rectangle));
  EXPECT_TRUE(Queued(line));
  // After the frame has taken the element over, its changed flag is cleared.
  EXPECT_FALSE(rectangle->changed);

  // Hidden between two frames: missing from the next.
  rectangle->visible = false;
  // Both flags are set so the next synchronization, which Animate runs as Display does, sees the
  // hidden state.
  rectangle->changed = true;
  game->Animate();
  EXPECT_FALSE(Queued(rectangle));
  EXPECT_TRUE(Queued(line));

  // Destroyed: out of the list and the queue at once.
  game->DestroyDrawingElement(line);
  EXPECT_FALSE(Queued(line));
  EXPECT_EQ(game->GetDrawingElements(), std::vector<CDrawingElement*>{rectangle});
  game->DestroyDrawingElement(rectangle);
  // Destroying a null element is expected to be accepted without effect; the list is then empty.
  game->DestroyDrawingElement(nullptr);
  EXPECT_TRUE(game->GetDrawingElements().empty());
}

TEST_F(GameRenderLists, TopLevelGUIElementsReachTheScreenInStackingOrder) {
  // The test deletes none of these elements itself; they leave only through DestroyGUIElement.
  auto* label = new TestElement;
  game->AddGUIElement(label);
  auto* window = new TestWindow;
  game->AddGUIElement(window);
  // The child is given the window as its parent and is never added to the game, so it must not
  // appear among the top-level elements.
  auto* child = new TestElement(window);
  EXPECT_TRUE(screen->GetGUIElements().empty());
  game->Display();
  using List = std::vector<CGUIElement*>;
  EXPECT_EQ(screen->GetGUIElements(), (List{label, window})) << "children are drawn by their parents";
  EXPECT_FALSE(label->changed);

  label->visible = false;
  label->changed = true;
  game->Animate();
  EXPECT_EQ(screen->GetGUIElements(), List{window});
  // Shown again while the window was brought to the front: drawn below it.
  game->BringToFront(label);
  game->BringToFront(window);
  label->visible = true;
  label->changed = true;
  game->Display();
  EXPECT_EQ(game->GetGUIElements(), (List{label, window}));
  EXPECT_EQ(screen->GetGUIElements(), (List{label, window}));
  // Bringing a child to the front is expected to leave the top-level stack untouched.
  game->BringToFront(child);
  EXPECT_EQ(game->GetGUIElements(), (List{label, window})) << "a child has no place in the stack";

  // The reference watches the child: destroying the window must take its children with it, so the
  // reference reads null afterwards.
  CGUIElementRef childRef(child);
  game->DestroyGUIElement(window);
  EXPECT_EQ(childRef.Get(), nullptr);
  EXPECT_EQ(screen->GetGUIElements(), List{label});
  EXPECT_EQ(game->GetGUIElements(), List{label});
  game->DestroyGUIElement(label);
  EXPECT_TRUE(screen->GetGUIElements().empty());
}

TEST_F(GameRenderLists, ImageLayersGoThroughTheScreen) {
  CBitmapProxy image(new CBitmapBuffer(4, 4, PF_A8R8G8B8, nullptr));
  EXPECT_TRUE(game->RegisterImageLayer(&image));
  // A second registration of the same layer fails, and the screen records
  // SCREEN_IMAGE_LAYER_EXISTS as its last error.
  EXPECT_FALSE(game->RegisterImageLayer(&image));
  EXPECT_EQ(screen->GetLastError(), SCREEN_IMAGE_LAYER_EXISTS);
  game->Display();
  EXPECT_NE(image.texture, nullptr);  // drawn in band 0
  EXPECT_TRUE(game->UnregisterImageLayer(&image));
  // Unregistering gives the layer's texture back, and a second unregistration reports failure.
  EXPECT_EQ(image.texture, nullptr);
  EXPECT_FALSE(game->UnregisterImageLayer(&image));
}

TEST_F(GameRenderLists, RenderToImageLeavesTheCursorOut) {
  C2DRectangle* rectangle = game->CreateRectangle();
  rectangle->x1 = 10, rectangle->y1 = 10, rectangle->x2 = 20, rectangle->y2 = 20;
  rectangle->width = 0;
  rectangle->SetFill(0xFFFF0000);
  // A cursor standing where the rectangle is.
  C2DRectangle cursor;
  cursor.x1 = 10, cursor.y1 = 10, cursor.x2 = 20, cursor.y2 = 20;
  cursor.width = 0;
  cursor.SetFill(0xFF00FF00);
  // The cursor is a stack object handed straight to the screen; it is removed at the end of the
  // test, before it goes out of scope.
  ASSERT_TRUE(screen->AddObject(&cursor));
  ASSERT_TRUE(screen->SetCursor(&cursor));
  // Cleared so that the check further down shows that rendering to an image sets it again.
  cursor.changed = false;

  const int width = game->GetWidth(), height = game->GetHeight();
  std::unique_ptr<CBitmap> image(game->RenderToImage(width, height));
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, width);
  // Pixel (15, 15) lies inside both squares; with four bytes per pixel in A8R8G8B8 memory order,
  // byte 2 is red and byte 1 green.
  const uint8_t* pixel = image->Row(15) + 15 * 4;
  EXPECT_EQ(pixel[2], 0xFE);  // red, premultiplied by 255 >> 8
  // No green at that pixel means the cursor's fill was left out of the image.
  EXPECT_EQ(pixel[1], 0);
  // After the render, the cursor is visible again, marked changed, and is still the game's cursor.
  EXPECT_TRUE(cursor.visible);
  EXPECT_TRUE(cursor.changed);
  EXPECT_EQ(game->GetCursorSprite(), &cursor);
  screen->RemoveObject(&cursor);
  game->DestroyDrawingElement(rectangle);
}

}  // namespace
