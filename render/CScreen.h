// The screen manager: ties the game window to the render device and holds
// everything a frame is made of. It keeps the display mode (back buffer, the
// logical game size and the scale between them, windowed or full screen,
// fixed or flexible resolution), the background and the rendering queue,
// composes and presents frames, and reports failures as a last-error code.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/COrderedSet.h"
#include "render/CRenderer.h"
#include "render/ScreenErrorCode.h"

class CBitmap;
class CBitmapInterface;
class CBitmapProxy;
class CGameViewport;
class CGameWindow;
class CGUIElement;
class CPicture;
class CSpriteBase;
class CTileLayers;
struct SCel;

struct SDisplayMode {
  int width;
  int height;
  int bitsPerPixel;
};

// One texture of the backdrop picture or of a band of its depth mask: the
// top-left corner in picture pixels (y from the top), the texture's size.
struct SBackgroundTile {
  int x;
  int y;
  float z;  // 0.0 for picture tiles, the band's depth for mask tiles
  int width;
  int height;
  RenderTexture texture;
};

enum BackgroundKind : int { BACKGROUND_COLOUR = 0, BACKGROUND_PICTURE = 1 };

class CScreen {
 public:
  CScreen();
  ~CScreen();
  CScreen(const CScreen&) = delete;
  CScreen& operator=(const CScreen&) = delete;

  // --- Set-up and display mode ---------------------------------------------
  // Records the window and its viewport and takes the window's client size
  // at the desktop's colour depth as the display mode.
  void AttachWindow(CGameWindow* window);
  void SetDisplayModeValues(int width, int height, int bitsPerPixel);
  bool SetDisplayMode(const SDisplayMode& mode);
  // With a flexible resolution the back buffer always equals the logical size.
  void SetFlexibleResolution(bool on) { m_FlexibleResolution = on; }
  bool IsFlexibleResolution() const { return m_FlexibleResolution; }
  void SetLogicalSize(int width, int height);
  bool CreateRenderer();
  // Takes ownership of a renderer that is already initialised, in place of
  // the one CreateRenderer makes (a test's recording device).
  void AdoptRenderer(CRenderer* renderer);
  // A fixed-resolution back buffer follows a resized viewport.
  void ResizeBackBuffer(int width, int height);
  void SetFullScreen(bool on);
  bool IsFullScreen() const { return m_FullScreen; }
  // Re-applies the device states and the background after a device reset.
  void RestoreAfterReset();
  void ShutdownRenderer();

  int GetLogicalWidth() const { return m_LogicalWidth; }
  int GetLogicalHeight() const { return m_LogicalHeight; }
  int GetBackBufferWidth() const { return m_BackBufferWidth; }
  int GetBackBufferHeight() const { return m_BackBufferHeight; }
  int GetBackBufferBits() const { return m_BackBufferBits; }
  float GetScaleX() const { return m_ScaleX; }
  float GetScaleY() const { return m_ScaleY; }
  CRenderer* GetRenderer() const { return m_pRenderer; }

  // --- Rendering queue: each resets the last error, then sets it ----------
  bool AddObject(CSpriteBase* object);
  bool RemoveObject(CSpriteBase* object);
  bool AddGUIElement(CGUIElement* element);
  bool RemoveGUIElement(CGUIElement* element);
  // Moves a listed GUI element to the end of the GUI list, where it is drawn
  // last; false (nothing changes) for one that is not listed.
  bool MoveGUIElementToFront(CGUIElement* element);
  bool AddImageLayer(CBitmapProxy* image);
  bool RemoveImageLayer(CBitmapProxy* image);
  // Null clears the cursor; otherwise the object must be queued.
  bool SetCursor(CSpriteBase* object);
  CSpriteBase* GetCursor() const { return m_pCursor; }
  void SetTileLayers(CTileLayers* layers) { m_pTileLayers = layers; }
  CTileLayers* GetTileLayers() const { return m_pTileLayers; }
  // The rendering queue in its order (the last frame's sort), and the GUI list.
  std::vector<CSpriteBase*> GetObjects() const { return m_RenderQueue.Items(); }
  bool IsQueued(const CSpriteBase* object) const { return m_RenderQueue.Contains(object); }
  std::vector<CGUIElement*> GetGUIElements() const { return m_GUIElements.Items(); }
  const std::vector<CBitmapProxy*>& GetImageLayers() const { return m_ImageLayers; }

  // --- Background ----------------------------------------------------------
  void SetBackgroundColour(uint32_t colour);
  uint32_t GetBackgroundColour() const { return m_BackgroundColour; }
  // Null gives the colour background with the stored colour. A picture whose
  // textures cannot be made (its copy in the device's pixel format would
  // exceed the bitmap limit, or the device refuses a tile) is left out: the
  // colour background is shown, GetBackdropFailure says why and the answer
  // is false.
  bool SetBackdropPicture(CPicture* picture);
  const std::string& GetBackdropFailure() const { return m_BackdropFailure; }
  BackgroundKind GetBackgroundKind() const { return m_BackgroundKind; }
  // The backdrop's scale and offset in logical units.
  void SetBackgroundTransform(float scaleX, float scaleY, float offsetX, float offsetY);
  float GetBackgroundScaleX() const { return m_BackgroundScaleX; }
  float GetBackgroundScaleY() const { return m_BackgroundScaleY; }
  float GetBackgroundOffsetX() const { return m_BackgroundOffsetX; }
  float GetBackgroundOffsetY() const { return m_BackgroundOffsetY; }

  // --- Frames and capture ----------------------------------------------------
  // Composes and presents one frame.
  void Render();
  // The priority band of an object of that depth: the integer part of
  // 30 - 30 x depth, at most 15.
  static int BandOfDepth(float depth);
  // The depth a band stands for (of a priority, of a depth-mask value): the
  // float nearest 1 - band / 30.
  static float DepthOfBand(int band);
  // One frame drawn at the logical size into a new bitmap of width x height
  // (the caller owns it); null on failure.
  CBitmap* RenderToImage(int width, int height);

  // --- Drawing primitives, in logical coordinates -----------------------------
  // Cels are drawn with the texture the caller set (the cel's page). Colours
  // are premultiplied where they are drawn with blend mode 1. Alignment: 0
  // left (top), 1 centre, 2 the anchor is the cel's last column (row).
  void DrawCel(const SCel* cel, int xAlign, int yAlign, int x, int y, float z, uint32_t colour);
  // Stretched to width x height.
  void DrawCelSized(const SCel* cel, int xAlign, int yAlign, int x, int y, int width, int height, float z,
                    uint32_t colour);
  // At its own size times scale, grown about the anchor.
  void DrawCelScaled(const SCel* cel, int xAlign, int yAlign, int x, int y, float z, float scale, uint32_t colour);
  // Stretched over the inclusive rectangle.
  void DrawCelRect(const SCel* cel, int x1, int y1, int x2, int y2, float z, uint32_t colour);
  // Untextured [x1, x2) x [y1, y2); an empty or reversed rectangle draws nothing.
  void FillRect(int x1, int y1, int x2, int y2, uint32_t colour, float z);
  // Untextured, one logical unit wide, ending exactly at the two points.
  void DrawLine(int x1, int y1, int x2, int y2, uint32_t colour, float z);
  // A triangle list with the current texture; the 3 x triangles vertices
  // are moved to back-buffer pixels in place and given z and colour.
  void DrawTriangles(SVertex* vertices, int triangles, float z, uint32_t colour);
  // The image stretched over the whole target (the back buffer, or the
  // capture target during RenderToImage), made into a texture on its first
  // draw and uploaded again only when its dirty flag is set.
  void DrawImageLayer(CBitmapProxy* image);

  // --- Device forwarders -----------------------------------------------------
  void SetTexture(RenderTexture texture);
  RenderTexture CreateTextureFromImage(const CBitmapInterface* bitmap);
  void ReleaseTexture(RenderTexture texture);
  void UploadImage(RenderTexture texture, const CBitmapInterface* bitmap, bool discard);
  void SetBlendMode(int mode, bool force = false);
  // The blend mode drawing goes through now; BLEND_OPAQUE without a renderer.
  int GetBlendMode();
  void SetFiltering(bool on, bool force = false);
  void SetDepthTest(bool on, bool force = false);
  void SetDepthWrite(bool on, bool force = false);
  // Logical coordinates, right and bottom exclusive.
  bool SetClipRect(int left, int top, int right, int bottom);
  void ResetClipRect();

  // --- Errors ----------------------------------------------------------------
  static const char* GetErrorText(int code);
  const char* GetLastErrorText() const { return GetErrorText(m_LastError); }
  ScreenErrorCode GetLastError() const { return m_LastError; }

 private:
  void UpdateScales();
  // Resets the device to a new back-buffer size; on failure the screen keeps
  // its old size and scales (the device keeps its old buffers).
  bool ResizeDevice(int width, int height);
  void DrawBackground();
  void DrawBackgroundTile(const SBackgroundTile& tile, float z);
  void DrawDepthMasks();
  // Each answers the reason the textures could not be made, empty when they were.
  std::string BuildBackgroundTiles(const CBitmapInterface* bitmap);
  std::string AddPictureTile(const CBitmapInterface* source, int x, int y, int w, int h);
  std::string BuildDepthMasks(const CPicture* picture);
  std::string AddMaskTile(const uint8_t* mask, int width, int height, int band, int x, int y, int w, int h);
  void ClearBackgroundTiles();
  void ClearMaskTiles();

  void BuildDrawLists();
  // Draws a noncorporeal item with depth testing and writing off.
  void DrawNoncorporeal(CSpriteBase* item);
  // Draws the noncorporeal items from `next` on while they lie farther than
  // depth (or as far, when inclusive); answers where it stopped.
  size_t DrawNoncorporealUntil(size_t next, float depth, bool inclusive);
  // The GUI list in order, but for the topmost elements, which are drawn
  // after the depth clear; answers whether there are any.
  bool DrawGUI();
  void DrawTopmostGUI();
  // What a priority band holds besides the objects.
  void DrawBand(int band);
  void DrawImageLayersOfBand(int band);
  void DrawCelQuad(const SCel* cel, int xAlign, int yAlign, int x, int y, int width, int height, float z,
                   uint32_t colour);
  // Gives an image layer's texture back; it is made again if it is drawn again.
  void ReleaseImageLayerTexture(CBitmapProxy* image);

  CGameWindow* m_pGameWindow;
  CGameViewport* m_pViewport;
  CRenderer* m_pRenderer;
  bool m_FullScreen;
  bool m_FlexibleResolution;
  int m_BackBufferWidth;
  int m_BackBufferHeight;
  int m_BackBufferBits;
  int m_WindowedWidth;
  int m_WindowedHeight;
  int m_WindowedBits;
  int m_LogicalWidth;
  int m_LogicalHeight;
  float m_ScaleX;
  float m_ScaleY;
  WINDOWPLACEMENT m_WindowedPlacement;
  BackgroundKind m_BackgroundKind;
  uint32_t m_BackgroundColour;
  CPicture* m_pBackdropPicture;
  float m_BackgroundScaleX;
  float m_BackgroundScaleY;
  float m_BackgroundOffsetX;
  float m_BackgroundOffsetY;
  std::vector<SBackgroundTile> m_BackgroundTiles;
  std::string m_BackdropFailure;
  std::vector<SBackgroundTile> m_MaskTiles;
  CTileLayers* m_pTileLayers;
  COrderedSet<CSpriteBase> m_RenderQueue;
  std::vector<std::pair<float, CSpriteBase*>> m_SortScratch;  // the queue with its depths while it is sorted
  std::vector<CSpriteBase*> m_TopmostList;
  std::vector<CSpriteBase*> m_NormalList;
  std::vector<CSpriteBase*> m_NoncorporealList;
  COrderedSet<CGUIElement> m_GUIElements;
  std::vector<CBitmapProxy*> m_ImageLayers;
  CSpriteBase* m_pCursor;
  ScreenErrorCode m_LastError;
  // While RenderToImage draws: the target is then the logical size.
  bool m_Capturing;
};
