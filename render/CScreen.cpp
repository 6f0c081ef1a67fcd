/*
 * Starts a screen with no window, viewport or renderer, a colour background of 0, scales of 1 and
 * no error. It also turns screen error codes into fixed English messages. The destructor releases
 * only the renderer.
 */
#include "render/CScreen.h"

// Every size and bit depth starts at 0 until AttachWindow or SetDisplayModeValues sets them. The
// scales start at 1 so that logical and back-buffer units match before UpdateScales runs.
CScreen::CScreen()
    : m_pGameWindow(nullptr),
      m_pViewport(nullptr),
      m_pRenderer(nullptr),
      m_FullScreen(false),
      m_FlexibleResolution(false),
      m_BackBufferWidth(0),
      m_BackBufferHeight(0),
      m_BackBufferBits(0),
      m_WindowedWidth(0),
      m_WindowedHeight(0),
      m_WindowedBits(0),
      m_LogicalWidth(0),
      m_LogicalHeight(0),
      m_ScaleX(1.0f),
      m_ScaleY(1.0f),
      m_WindowedPlacement{},
      m_BackgroundKind(BACKGROUND_COLOUR),
      m_BackgroundColour(0),
      m_pBackdropPicture(nullptr),
      m_BackgroundScaleX(1.0f),
      m_BackgroundScaleY(1.0f),
      m_BackgroundOffsetX(0.0f),
      m_BackgroundOffsetY(0.0f),
      m_pTileLayers(nullptr),
      m_pCursor(nullptr),
      m_LastError(SCREEN_OK),
      m_Capturing(false) {}

// Queued objects, GUI elements, image layers, the picture and the tile
// layers belong to others: only the renderer goes with the screen.
CScreen::~CScreen() { ShutdownRenderer(); }

// Static and independent of any screen, so a code can be turned into text before a screen exists.
// Every code without a case of its own, including out-of-range values, falls to "Unknown error".
const char* CScreen::GetErrorText(int code) {
  switch (code) {
    case SCREEN_UNKNOWN_FAILURE: return "Unknown failure";
    case SCREEN_OK: return "The operation completed succesfully";
    case SCREEN_NO_DIRECT3D: return "Couldn't create Direct3D8 interface";
    case SCREEN_NO_DEPTH_FORMAT:
      return "No compatible depth/stencil buffer format available. Try changing your display resolution to 32-bit "
             "colour.";
    case SCREEN_NO_DEVICE: return "Couldn't create Direct3DDevice interface";
    case SCREEN_INVALID_ARGUMENT: return "Invalid argument";
    case SCREEN_NO_SUCH_OBJECT: return "No such object is in the rendering queue";
    case SCREEN_OBJECT_EXISTS: return "This object already exists in the rendering queue";
    case SCREEN_NO_SUCH_GUI_ELEMENT: return "No such GUI element is in the rendering queue";
    case SCREEN_GUI_ELEMENT_EXISTS: return "This GUI element already exists in the rendering queue";
    case SCREEN_NO_FILENAME: return "No filename was specified";
    case SCREEN_NO_DATA_SOURCE: return "No data source";
    case SCREEN_CANNOT_LOAD_SPRITE: return "Cannot load the specified sprite";
    case SCREEN_CANNOT_CREATE_SPRITE: return "Cannot create sprite";
    default: return "Unknown error";  // 9 and 10 have no text of their own
  }
}
