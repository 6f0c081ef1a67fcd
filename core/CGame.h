// The one game object: brought up in two steps (Init builds the data source,
// the window and the engine services; InitGame starts the script host and
// runs the main script and its Init), then Run hands control to the script's
// Run, which is the game loop. It is also the facade through which the script
// API, the GUI, the sprites and the text code reach the screen, resources,
// sound, the backdrop, the walk map, the element lists, focus, mouse capture
// and the key store.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/HandlerNesting.h"
#include "core/KeyCodes.h"
#include "core/MouseEventType.h"
#include "data/COrderedSet.h"

class CBitmap;
class CBitmapProxy;
class CDataBin;
class CDrawingElement;
class CFileFolder;
class CFont;
class CGameViewport;
class CGameWindow;
class CGUIButton;
class CGUICheckbox;
class CGUIElement;
class CGUIWindow;
class CGraphicButton;
class CListBox;
class CPicture;
class CResourceCache;
class CScreen;
class CScriptText;
class CSound;
class CSoundManager;
class CSprite;
class CTextBox;
class CTextInput;
class CTextLabel;
class CTileLayer;
class CTileLayers;
class CTimer;
class CView;
class CViewConstructor;
class CWalkMap;
class C2DLine;
class C2DRectangle;
class CSpriteBase;
struct SWalkPoint;

class CGame {
 public:
  CGame();
  ~CGame();
  CGame(const CGame&) = delete;
  CGame& operator=(const CGame&) = delete;

  // --- Lifecycle -----------------------------------------------------------
  bool Init();
  bool InitGame(const char* commandLine);
  void Run();
  // The script host (its objects' finalizers run), then the default font.
  void ShutdownScripts();
  // ShutdownScripts, then the services in their fixed order; safe to call
  // again and on a partly built game.
  void Shutdown();

  void SetFullScreen(bool on);
  void ToggleFullScreen();
  bool IsFullScreen() const { return m_FullScreen; }

  // --- Message pump and frame pacing ---------------------------------------
  void MarkTime();
  // Dispatches every waiting message (callers pass 0, 0: all of them). False
  // once it has taken the quit message and called the script's "Quit ()".
  bool MessagePump(unsigned firstMessage, unsigned lastMessage);
  void Animate();
  void Display();
  // Waits until at most 1 ms remains before `seconds` have passed since the
  // last MarkTime, displaying frames meanwhile when `display` is set.
  void Delay(float seconds, bool display);
  CBitmap* RenderToImage(int width, int height);

  // --- Keyboard --------------------------------------------------------------
  void OnKey(int code);
  int ReadKey();
  CGUIElement* GetFocusedElement();
  CGUIElement* GetTopWindow();

  // --- Mouse, focus and resize ---------------------------------------------
  void OnMouseEvent(int x, int y, MouseEventType type, int notches);
  CGUIElement* FindElementAt(int x, int y);
  void SetMouseCapture(CGUIElement* element) { m_pMouseCapture = element; }
  CGUIElement* GetMouseCapture() const { return m_pMouseCapture; }
  CGUIElement* GetHoveredElement() const { return m_pHoveredElement; }
  void SetFocus(CGUIElement* element);
  void OnResize(int width, int height);
  int GetMouseButtons() const { return m_MouseButtons; }

  // --- Element lists and factories -----------------------------------------
  CSprite* CreateSprite();
  C2DLine* CreateLine();
  C2DRectangle* CreateRectangle();
  CTextLabel* CreateLabel(CGUIElement* parent);
  CGUIButton* CreateButton(CGUIElement* parent);
  CGraphicButton* CreateGraphicButton(CGUIElement* parent);
  CGUICheckbox* CreateCheckbox(CGUIElement* parent);
  CGUIWindow* CreateWindow(CGUIElement* parent);
  CListBox* CreateListBox(CGUIElement* parent);
  CTextBox* CreateTextBox(CGUIElement* parent);
  CTextInput* CreateInput(CGUIElement* parent);
  CTileLayers* CreateTileLayers();
  CViewConstructor* CreateViewConstructor();

  void AddDrawingElement(CDrawingElement* element);
  void AddGUIElement(CGUIElement* element);
  // Makes a top-level element the topmost; the screen draws the top-level
  // elements in this order from the next synchronisation on.
  void BringToFront(CGUIElement* element);
  void RemoveDrawingElement(CDrawingElement* element);
  void RemoveGUIElement(CGUIElement* element);

  void DestroySprite(CSprite* sprite);
  void DestroyDrawingElement(CDrawingElement* element);
  void DestroyGUIElement(CGUIElement* element);
  void DestroyLayers(CTileLayers* layers);

  void SetLayers(CTileLayers* layers);
  CTileLayers* GetLayers() const { return m_pTileLayers; }
  bool RegisterImageLayer(CBitmapProxy* image);
  bool UnregisterImageLayer(CBitmapProxy* image);
  void SetCursor(CSprite* sprite);
  CSpriteBase* GetCursorSprite();

  void SyncRenderLists();
  void AnimateSprites();
  void AnimateGUI();

  std::vector<CSprite*> GetSprites() const { return m_Sprites.Items(); }
  std::vector<CDrawingElement*> GetDrawingElements() const { return m_DrawingElements.Items(); }
  // The top-level GUI elements, the topmost last.
  std::vector<CGUIElement*> GetGUIElements() const { return m_GUIElements.Items(); }
  int GetFrameCounter() const { return m_FrameCounter; }

  // --- Backdrop, coordinates and scene queries -----------------------------
  void SetBackdrop(const char* name);
  void ClearBackdrop(uint32_t colour);
  int GetBackdropWidth();   // the picture's natural size; 0 without one
  int GetBackdropHeight();
  void SetBackdropDimensions(int width, int height);
  void SetBackdropOffset(int x, int y);
  int GetBackdropDisplayWidth() const { return m_BackdropDisplayWidth; }
  int GetBackdropDisplayHeight() const { return m_BackdropDisplayHeight; }
  int GetBackdropOffsetX() const { return m_BackdropOffsetX; }
  int GetBackdropOffsetY() const { return m_BackdropOffsetY; }
  const std::string& GetBackdropName() const { return m_BackdropName; }
  uint32_t GetBackgroundColour() const { return m_BackgroundColour; }
  CPicture* GetBackdropPicture() const { return m_pBackdrop; }
  void BackdropToScreen(int& x, int& y);
  void ScreenToBackdrop(int& x, int& y);

  // The name at a screen point: "*" for nothing, null for a hotspot without
  // a name.
  const char* GetHotspot(int x, int y);
  int GetControl(int x, int y);
  int GetWalkability(int x, int y);
  void SetPriorityViewportHeight(int height) { m_PriorityViewportHeight = height; }
  int GetPriorityViewportHeight();

  bool AllowedAt(CSprite* sprite, int x, int y);
  bool TryPlaceAt(CSprite* sprite, int startX, int startY, int targetX, int targetY);
  bool WalkTo(CSprite* sprite, int x, int y, uint32_t callback);
  bool MoveSprite(CSprite* sprite, int x, int y, uint32_t callback);

  // --- Thin facade over resources, files, sound and the window --------------
  CFont* GetFont(const char* name);
  CFont* GetDefaultFont() const { return m_pDefaultFont; }
  CView* GetView(const char* name);
  void ForgetView(const char* name);
  CScriptText* GetScript(const char* name);
  bool RunScript(CScriptText* script, const char* sourceName);
  CDataBin* OpenFile(const char* name);
  void EnableLooseFiles(bool on);
  CSound* GetSound(const char* name);
  void DestroySound(CSound* sound);
  int PlaySound(const char* name, int volume);
  int GetVolume();
  void SetVolume(int volume);
  void CollectGarbage();
  bool SoundExists(const char* name);
  bool FontExists(const char* name);
  bool LayersetExists(const char* name);
  bool PictureExists(const char* name);
  bool ScriptExists(const char* name);
  bool ViewExists(const char* name);

  // The logical game size ("WIDTH", "HEIGHT") and its flexibility.
  int GetWidth() const;
  int GetHeight() const;
  bool IsFlexible() const;
  void SetTitle(const char* text);
  bool IsActive() const;

  // --- Services ---------------------------------------------------------------
  CGameWindow* GetGameWindow() const { return m_pGameWindow; }
  CGameViewport* GetViewport() const { return m_pViewport; }
  CFileFolder* GetDataSource() const { return m_pDataSource; }
  CResourceCache* GetResourceCache() const { return m_pResourceCache; }
  CSoundManager* GetSoundManager() const { return m_pSoundManager; }
  CScreen* GetScreen() const { return m_pScreen; }
  CTimer* GetTimer() const { return m_pTimer; }
  CWalkMap* GetWalkMap() const { return m_pWalkMap; }
  const std::string& GetMainScriptName() const { return m_MainScriptName; }
  const std::string& GetDefaultFontName() const { return m_DefaultFontName; }
  const SGameSettings& GetSettings() const { return m_Settings; }

 private:
  // Start-up step 3: the data source and "settings.xml"; false when the
  // user cancelled the choice of source.
  bool ChooseDataSourceAndSettings();
  void ReportWindowPlacement();
  // The backdrop picture of that name when it loads with pixels, else null.
  CPicture* LoadBackdropPicture(const char* name);
  // Gives the screen the backdrop's display scale and offset; called
  // whenever one of them changes.
  void ApplyBackgroundTransform();
  // Start-up: one reference on the default font, when it loads.
  void TakeDefaultFont();
  // The walk planner's bounds: the backdrop's natural size, else the
  // logical screen size.
  bool InsideWalkArea(int x, int y);
  void ApplyWalkConstraint(CSprite* sprite);
  bool FindWalkStart(CSprite* sprite, SWalkPoint& start);
  void StoreKey(int code);
  // The GUI step of SyncRenderLists.
  void SyncGUIElements();
  void ShowError(const char* text, bool ownedByWindow);
  // Calls a global script handler with integer arguments when the script
  // defines it; its errors are shown and the game goes on.
  void CallGlobalHandler(const char* name, std::initializer_list<int> args);

  // The record, in its documented order.
  CGameWindow* m_pGameWindow;
  CGameViewport* m_pViewport;
  CFileFolder* m_pDataSource;
  CResourceCache* m_pResourceCache;
  CSoundManager* m_pSoundManager;
  CScreen* m_pScreen;
  CTimer* m_pTimer;
  std::string m_MainScriptName;
  std::string m_DefaultFontName;
  CFont* m_pDefaultFont;
  COrderedSet<CSprite> m_Sprites;
  COrderedSet<CDrawingElement> m_DrawingElements;
  COrderedSet<CGUIElement> m_GUIElements;  // the last one is the topmost
  int m_MouseButtons;
  int m_KeyStack[KEY_STACK_SIZE];
  int m_KeyCount;
  CGUIElement* m_pFocusedElement;
  CGUIElement* m_pHoveredElement;
  CGUIElement* m_pMouseCapture;
  CPicture* m_pBackdrop;
  int m_BackdropDisplayHeight;
  int m_BackdropDisplayWidth;
  int m_BackdropOffsetX;
  int m_BackdropOffsetY;
  bool m_FullScreen;
  CTileLayers* m_pTileLayers;
  int m_PriorityViewportHeight;  // -1: automatic
  CWalkMap* m_pWalkMap;
  int m_FrameCounter;
  uint32_t m_BackgroundColour;
  std::string m_BackdropName;

  // What start-up read from the settings; the screen takes the logical size
  // over once it exists.
  SGameSettings m_Settings;
  int m_LogicalWidth;
  int m_LogicalHeight;
  // Where game files are looked for, for failure texts.
  std::string m_DataSourceDescription;
  // How deep each global handler runs inside itself.
  CHandlerNesting m_HandlerNesting;
  // The stacking order of the top-level elements changed since the screen's
  // GUI list last followed it.
  bool m_GUIOrderChanged;
};

// The game object for the engine's own code (GUI elements, sprites, text
// layout); set by CGame::Init once the window is placed, cleared when that
// game is destroyed.
extern CGame* g_pGame;

// False until CGame::InitGame has finished successfully; until then a
// full-screen change is only stored as a wish.
extern bool g_GameStarted;
