// The factories of the GUI classes for scripts: a new element is linked into
// its parent by its own constructor, or, without a parent, joins the game's
// top-level elements.
#include "core/CGame.h"
#include "gui/CGUIButton.h"
#include "gui/CGUICheckbox.h"
#include "gui/CGUIWindow.h"
#include "gui/CGraphicButton.h"
#include "gui/CListBox.h"
#include "gui/CTextBox.h"
#include "gui/CTextInput.h"
#include "gui/CTextLabel.h"

namespace {

template <class T>
T* MakeElement(CGame* game, CGUIElement* parent) {
  T* element = new T(parent);
  if (!parent) game->AddGUIElement(element);
  return element;
}

}  // namespace

CTextLabel* CGame::CreateLabel(CGUIElement* parent) { return MakeElement<CTextLabel>(this, parent); }
CGUIButton* CGame::CreateButton(CGUIElement* parent) { return MakeElement<CGUIButton>(this, parent); }
CGraphicButton* CGame::CreateGraphicButton(CGUIElement* parent) { return MakeElement<CGraphicButton>(this, parent); }
CGUICheckbox* CGame::CreateCheckbox(CGUIElement* parent) { return MakeElement<CGUICheckbox>(this, parent); }
CGUIWindow* CGame::CreateWindow(CGUIElement* parent) { return MakeElement<CGUIWindow>(this, parent); }
CTextBox* CGame::CreateTextBox(CGUIElement* parent) { return MakeElement<CTextBox>(this, parent); }
CListBox* CGame::CreateListBox(CGUIElement* parent) { return MakeElement<CListBox>(this, parent); }
CTextInput* CGame::CreateInput(CGUIElement* parent) { return MakeElement<CTextInput>(this, parent); }
