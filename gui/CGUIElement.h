// The base of every GUI element (labels, buttons, check boxes, windows,
// message boxes, list boxes, text inputs). An element has an outer
// rectangle in its parent's client coordinates (game-screen coordinates for
// a top-level element), inclusive on all four sides, with a minimum size;
// borders and padding that leave the client area inside it; a style with its
// colours; a counted font reference; a text and a text effect; its parent
// and its ordered children (the last child lies on top); the flags that steer
// hit testing and focus; and the key of its script object ("gui@").
//
// The game object creates elements, keeps the top-level ones, routes input
// to them and destroys them (CGame::DestroyGUIElement), which is the only
// way an element should end: the game forgets it first.
//
// The virtual operations keep the order every element class uses: those of
// CSpriteBase, then SetAlignment to GetTopWindow; IsModal, which the window
// class answers, follows them. The pointer handlers take game-screen
// coordinates and answer whether they took the event; the default ones call
// the script method of their name ("onMove", "onLButtonDown", ...).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "data/COrderedSet.h"
#include "render/CSpriteBase.h"

class CFont;
class CScreen;

class CGUIElement : public CSpriteBase {
 public:
  // Appended to the parent's children, with the parent's font; a top-level
  // element takes the game's default font.
  explicit CGUIElement(CGUIElement* parent);
  ~CGUIElement() override;

  // --- The virtual operations, in their order --------------------------------
  float GetDepth() override;  // 0.0
  void Draw(CScreen* screen) override = 0;
  bool IsNoncorporeal() override;
  bool IsTopmost() override;
  // False when the element's own flag or any ancestor's is false.
  bool IsVisible() override;
  virtual void SetAlignment(int alignment);
  virtual int GetBottomInset();
  virtual int GetLeftInset();
  virtual int GetRightInset();
  virtual int GetTopInset();
  virtual CFont* GetFont();
  // A font without glyphs (no loop 0, or an empty one) leaves the element
  // without a font.
  virtual void SetFont(CFont* font);
  virtual void SetTopmost(bool on);
  virtual int GetPriority();  // 16 when topmost, else 15
  // -2 makes the element topmost, any other value not.
  virtual void SetPriority(int priority);
  // Null for no text, which differs from the empty text.
  virtual const char* GetText();
  virtual void SetText(const char* text);
  virtual void GetTextColour(uint32_t& colour);
  virtual void SetTextColour(uint32_t colour);
  // The effect colour's alpha becomes 128 for EFFECT_SHADOW, 255 otherwise.
  virtual void SetTextEffect(int effect, uint32_t colour);
  // Stores the style and applies its colours and border widths.
  virtual void SetStyle(int style);
  virtual bool CanTakeFocus();
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual bool OnBlur();
  virtual bool OnFocus();
  virtual bool OnKey(int code);
  virtual bool OnMouseMove(int x, int y);
  virtual bool OnLButtonDown(int x, int y);
  virtual bool OnLButtonUp(int x, int y);
  virtual bool OnMButtonDown(int x, int y);
  virtual bool OnMButtonUp(int x, int y);
  virtual bool OnRButtonDown(int x, int y);
  virtual bool OnRButtonUp(int x, int y);
  virtual bool OnMouseWheel(int notches);
  // Passes the step on to every child in order.
  virtual void Animate();
  // The window this element lies in: the parent's, none for a top-level
  // element (a window without a parent answers itself).
  virtual CGUIElement* GetTopWindow();
  // A modal window takes the buttons and the wheel aimed at other windows.
  virtual bool IsModal();

  // --- Tree ------------------------------------------------------------------
  CGUIElement* GetParent() const { return m_pParent; }
  std::vector<CGUIElement*> GetChildren() const { return m_Children.Items(); }
  size_t GetChildCount() const { return m_Children.Size(); }

  // --- Geometry ----------------------------------------------------------------
  int GetOuterWidth() const;  // right - left + 1
  int GetOuterHeight() const;
  int GetHorizontalInsets();
  int GetVerticalInsets();
  int GetClientWidth();  // outer width less the insets
  int GetClientHeight();
  // The screen position of the client area's origin.
  int GetClientOriginX();
  int GetClientOriginY();
  // The outer edges in game-screen coordinates.
  int GetScreenLeft();
  int GetScreenTop();
  int GetScreenRight();
  int GetScreenBottom();
  // Keeps the top-left corner; the outer size is at least the minimum size.
  void SetClientSize(int width, int height);
  // Stores the minimum size; the element grows to it, never shrinks.
  void SetMinSize(int minWidth, int minHeight);
  // A game-screen point inside the outer rectangle.
  bool HitTestRect(int x, int y);
  // The deepest visible, corporeal element under a point given in the
  // client coordinates of this element's parent: this element, one of its
  // descendants, or null.
  CGUIElement* ElementAt(int x, int y);

  // --- Drawing helpers ---------------------------------------------------------
  void DrawChildren(CScreen* screen);
  // Whether the frame needs alpha blending (a translucent background, or a
  // translucent shadow for the shadowed styles).
  bool NeedsBlending();
  // The frame of a style (normally the element's own) over the element's
  // screen rectangle, blended when NeedsBlending says so; STYLE_NONE,
  // STYLE_OS (which the classes draw themselves) and unknown values draw
  // nothing.
  void DrawFrame(CScreen* screen, int frameStyle);
  // Width of the widest line, height of all lines and the number of lines
  // of a text in a font (the element's when none is given); each output is
  // written when given. Line feeds end lines; bytes without a glyph add
  // nothing.
  void MeasureText(const char* text, int* width, int* height, int* lines, CFont* font = nullptr);

  // --- Focus and events --------------------------------------------------------
  bool HasFocus();
  // The focused element is this one or lies below it.
  bool ContainsFocus();
  // Calls the script method of that name with x and y when the element's
  // script object has it; true when it did (whatever the method answered).
  bool FireMouseEvent(const char* method, int x, int y);
  // The same with any integer arguments.
  bool CallScriptMethod(const char* method, std::initializer_list<int> args);

  // The key of the element's script object (null: none).
  void* GetBindingKey() const { return m_pBindingKey; }
  void SetBindingKey(void* key) { m_pBindingKey = key; }

  // --- Settings, as the element classes and their scripts use them --------------
  int left = 0, top = 0, right = 0, bottom = 0;
  int minWidth = 0, minHeight = 0;
  int alignment = 0;  // 0 left, 1 centred, 2 right
  bool topmost = false;
  bool noncorporeal = false;  // the hit test passes over the element and its subtree
  bool disabled = false;
  int borderTop = 0, borderRight = 0, borderBottom = 0, borderLeft = 0;
  int paddingTop = 0, paddingRight = 0, paddingBottom = 0, paddingLeft = 0;
  int textEffect = 0;
  int style = 0;
  uint32_t textColour = 0xFF000000u;
  uint32_t effectColour = 0xFF000000u;
  uint32_t backgroundColour = 0xFFFFFFFFu;
  uint32_t borderColour = 0xFF000000u;
  uint32_t shadowColour = 0x80000000u;

 private:
  friend class CGUIElementRef;

  CFont* m_pFont = nullptr;  // one counted reference
  std::unique_ptr<char[]> m_Text;
  void* m_pBindingKey = nullptr;
  COrderedSet<CGUIElement> m_Children;
  CGUIElement* m_pParent;
  // Expires when the element is destroyed; CGUIElementRef watches it.
  std::shared_ptr<const char> m_Life;
};

// Refers to an element without keeping it: Get answers null once the element
// has been destroyed. Whoever holds an element across a script call (which
// may destroy it) holds one of these and asks again afterwards.
class CGUIElementRef {
 public:
  CGUIElementRef() = default;
  explicit CGUIElementRef(CGUIElement* element)
      : m_pElement(element), m_Life(element ? element->m_Life : nullptr) {}
  CGUIElement* Get() const { return m_Life.expired() ? nullptr : m_pElement; }

 private:
  CGUIElement* m_pElement = nullptr;
  std::weak_ptr<const char> m_Life;
};
