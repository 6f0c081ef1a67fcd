// The message box on a 320 x 240 game: its text laid out within the game's
// width less 80 and its own insets, the box centred around it after every
// text or font change, the label apart from the title, the click on the text
// reaching the box, and a fixed size after Resize. Glyphs are 5 x 8.
#include "GUIRoutingSupport.h"

#include <string>

#include "gui/CTextBox.h"
#include "gui/CTextLabel.h"
#include "gui/GUIStyle.h"
#include "gui/GUITestSupport.h"

namespace {

class MessageBox : public GUIRoutingTest {
 protected:
  void SetUp() override {
    Start("");
    box = game->CreateTextBox(nullptr);
    box->SetFont(font);
  }
  ~MessageBox() override { ReleaseFont(font); }

  CFont* font = MakeFont(128, 5, 8);
  CTextBox* box = nullptr;
};

// 60 words of 4 letters: 25 pixels each with its space.
std::string Words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += i ? " abcd" : "abcd";
  return text;
}

TEST_F(MessageBox, TheTextIsLaidOutWithinTheGameWidthLessEightyAndTheBoxCentred) {
  ASSERT_EQ(game->GetWidth(), 320);
  EXPECT_EQ(box->GetLabel()->GetMaxWidth(), 240);
  EXPECT_EQ(box->GetLabel()->GetMaxHeight(), 240);
  box->SetText(Words(60).c_str());
  // Nine words fit 240 (9 x 25 - 5 = 220); a tenth would reach 245.
  EXPECT_EQ(box->GetLabel()->GetOuterWidth(), 220);
  EXPECT_EQ(box->GetLabel()->GetOuterHeight(), 7 * 8);
  EXPECT_EQ(box->GetOuterWidth(), 220);
  EXPECT_EQ(box->left, 160 - 110);
  EXPECT_EQ(box->top, 120 - 28);
  box->SetText("abcd");
  EXPECT_EQ(box->GetOuterWidth(), 20);
  EXPECT_EQ(box->left, 150) << "centred again";
  EXPECT_EQ(box->top, 116);
}

TEST_F(MessageBox, SetMaxTextSizeTakesTheInsetsOffTheMaximum) {
  box->SetStyle(STYLE_SOLID);  // borders 1, padding 4: 10 across
  box->SetText("abcd");
  EXPECT_EQ(box->GetLabel()->GetMaxWidth(), 240) << "a style change does not lay the text out again";
  box->SetMaxTextSize(320, 240);
  EXPECT_EQ(box->GetLabel()->GetMaxWidth(), 310);
  box->SetText(Words(60).c_str());
  EXPECT_EQ(box->GetLabel()->GetOuterWidth(), 295) << "twelve words in 310";
  EXPECT_EQ(box->GetOuterWidth(), 305);
  EXPECT_EQ(box->left, 160 - 152);
}

TEST_F(MessageBox, TheTitleIsTheBoxsOwnTextAndTheMessageTheLabels) {
  box->SetText("message");
  box->CGUIElement::SetText("title");
  EXPECT_STREQ(box->GetText(), "message");
  EXPECT_STREQ(box->CGUIElement::GetText(), "title");
  EXPECT_EQ(box->GetTitleHeight(), 11);
  box->SetTextColour(0xFF123456);
  box->SetTextEffect(EFFECT_OUTLINE, 0x00FF0000);
  box->SetAlignment(2);
  EXPECT_EQ(box->GetLabel()->textColour, 0xFF123456u);
  EXPECT_EQ(box->GetLabel()->effectColour, 0xFFFF0000u);
  EXPECT_EQ(box->GetLabel()->alignment, 2);
  EXPECT_TRUE(box->GetLabel()->GetWrap());
}

TEST_F(MessageBox, AClickOnTheTextFindsTheBox) {
  box->SetText("abcd abcd");
  EXPECT_EQ(game->FindElementAt(box->left + 2, box->top + 2), box);
}

TEST_F(MessageBox, AfterResizeTheBoxKeepsItsPlaceAndSize) {
  box->SetText("abcd");
  box->left = 10, box->top = 20;
  box->Resize(100, 50);
  box->SetText(Words(20).c_str());
  EXPECT_EQ(box->left, 10);
  EXPECT_EQ(box->top, 20);
  EXPECT_EQ(box->GetOuterWidth(), 100);
  EXPECT_EQ(box->GetOuterHeight(), 50);
  EXPECT_FALSE(box->GetLabel()->IsAutoSizing());
  EXPECT_EQ(box->GetLabel()->GetOuterWidth(), 100);
  box->SetMaxTextSize(320, 240);
  EXPECT_EQ(box->left, 160 - (box->GetOuterWidth() >> 1)) << "sizing itself again";
}

TEST_F(MessageBox, DestroyingTheBoxDestroysItsLabel) {
  box->SetText("abcd");
  CGUIElementRef label(box->GetLabel());
  game->DestroyGUIElement(box);
  EXPECT_EQ(label.Get(), nullptr);
  EXPECT_TRUE(game->GetGUIElements().empty());
}

}  // namespace
