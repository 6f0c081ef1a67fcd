// The script modules in their fixed registration order. Parents come before
// the classes that inherit their prototypes (DrawingElement before Line and
// Rectangle; GUIElement, whose registrar registers Window, Label, Checkbox,
// Button, GraphicButton, TextInput, ListBox and MessageBox in that order).
// The full order: JSModule, JSGame, JSColour, JSSteam, JSBuckets,
// JSDrawingElement, JSImage, JSSystem, JSGUIElement, JSNinePatchRect, JSSound,
// JSSprite, JSSubstitution, JSText, JSTiles, JSViewConstructor. A module
// takes its row here, with its shutdown hook (null when it has nothing to
// release).
#include <initializer_list>
#include <iterator>

#include "gui/JSGUIElements.h"
#include "gui/JSNinePatchRect.h"
#include "scene_api/JSDrawingElement.h"
#include "scene_api/JSImage.h"
#include "scene_api/JSSprite.h"
#include "scene_api/JSText.h"
#include "scene_api/JSTiles.h"
#include "scene_api/JSViewConstructor.h"
#include "script/JSBuckets.h"
#include "script/JSColour.h"
#include "script/JSGame.h"
#include "script/JSModule.h"
#include "script/JSSteam.h"
#include "script/JSSubstitution.h"
#include "script/JSSystem.h"
#include "script/ScriptHostInternal.h"
#include "script/SubstitutionTable.h"
#include "sound/JSSound.h"

namespace {

struct ScriptModule {
  bool (*registrar)();
  void (*shutdown)();
};

const std::initializer_list<ScriptModule> kScriptModules = {
    {JSModule_Register, nullptr},
    {JSGame_Register, nullptr},
    {JSColour_Register, nullptr},
    {JSSteam_Register, JSSteam_Shutdown},
    {JSBuckets_Register, nullptr},
    {JSDrawingElement_Register, nullptr},
    {JSImage_Register, nullptr},
    {JSSystem_Register, JSSystem_Shutdown},
    {JSGUIElement_Register, nullptr},
    {JSNinePatchRect_Register, nullptr},
    {JSSound_Register, nullptr},
    {JSSprite_Register, nullptr},
    {JSSubstitution_Register, SubstitutionTables_Clear},
    {JSText_Register, JSText_Shutdown},
    {JSTiles_Register, nullptr},
    {JSViewConstructor_Register, nullptr},
};

}  // namespace

bool ScriptHostModules_Register() {
  for (const ScriptModule& module : kScriptModules) {
    if (!module.registrar()) return false;
  }
  return true;
}

void ScriptHostModules_Shutdown() {
  for (auto it = std::rbegin(kScriptModules); it != std::rend(kScriptModules); ++it) {
    if (it->shutdown) it->shutdown();
  }
}
