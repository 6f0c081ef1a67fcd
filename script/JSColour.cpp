/*
 * Gives scripts a Colour class with no native object. The constructor and JSColour_Write store the
 * four components as hidden properties, and JSColour_Read packs them into 0xAARRGGBB. Each
 * accessor reads the colour of this, changes it and writes it back through those two functions.
 * The RGB8, RGBA8, RGBF, RGBAF, RGB and RGBA globals build colours by clamping bytes, scaling unit
 * floats or taking packed integers. Registration must make the prototype and the hidden
 * constructor before the named and system colour globals, since each of those is a Colour built
 * through that constructor.
 */
#include "script/JSColour.h"

#include <iterator>

#include "data/StringUtils.h"
#include "gui/GUISysColours.h"
#include "script/ScriptHost.h"

namespace {

constexpr const char* kPrototypeName = "\xFF" "Colour:proto";
constexpr const char* kConstructorName = "\xFF" "Colour";
constexpr const char* kRed = "\xFF" "r";
constexpr const char* kGreen = "\xFF" "g";
constexpr const char* kBlue = "\xFF" "b";
constexpr const char* kAlpha = "\xFF" "a";

// Named colours: not writable, not enumerable, not configurable, not forced.
constexpr duk_uint_t kNamedColourFlags = DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE |
                                         DUK_DEFPROP_HAVE_ENUMERABLE | DUK_DEFPROP_HAVE_CONFIGURABLE;

struct NamedColour {
  const char* name;
  uint32_t value;
};

// Each value is already packed as 0xAARRGGBB and becomes a read-only global Colour of that name.
constexpr NamedColour kNamedColours[] = {
    {"TRANSPARENT", 0x00000000}, {"BLACK", 0xFF000000},   {"DBLUE", 0xFF0000AA},
    {"DGREEN", 0xFF00AA00},      {"DCYAN", 0xFF00AAAA},   {"DRED", 0xFFAA0000},
    {"DMAGENTA", 0xFFAA00AA},    {"BROWN", 0xFFAA5500},   {"SILVER", 0xFFAAAAAA},
    {"GREY", 0xFF555555},        {"BLUE", 0xFF5555FF},    {"GREEN", 0xFF55FF55},
    {"CYAN", 0xFF55FFFF},        {"RED", 0xFFFF5555},     {"MAGENTA", 0xFFFF55FF},
    {"YELLOW", 0xFFFFFF55},      {"WHITE", 0xFFFFFFFF},
};

// The "OS_" colours, each the GUI system colour of its position.
constexpr const char* kSystemColourNames[] = {
    "OS_BG_WINDOW", "OS_FG_WINDOW", "OS_BG_SELECTION", "OS_FG_SELECTION", "OS_BG_TITLE",
    "OS_FG_TITLE",  "OS_BG_BUTTON", "OS_FG_BUTTON",    "OS_BG_MENU",      "OS_FG_MENU",
    "OS_DISABLED",  "OS_BG_TOOLTIP", "OS_FG_TOOLTIP",
};

// Masks each component to 8 bits before packing. For example, r 0x12, g 0x34, b 0x56 and a 0xFF
// give 0xFF123456, and an r of 0x112 would still give 0x12.
uint32_t Assemble(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}
uint32_t RedOf(uint32_t c) { return c >> 16 & 0xFF; }
uint32_t GreenOf(uint32_t c) { return c >> 8 & 0xFF; }
uint32_t BlueOf(uint32_t c) { return c & 0xFF; }
uint32_t AlphaOf(uint32_t c) { return c >> 24; }

// The integer rule: clamped to 0..255.
uint32_t RequireByte(duk_context* ctx, duk_idx_t index) {
  const int value = duk_require_int(ctx, index);
  // For example, -5 gives 0, 300 gives 255 and 128 stays 128; a non-number argument is Duktape's
  // TypeError from duk_require_int.
  return value < 0 ? 0 : value > 255 ? 255 : static_cast<uint32_t>(value);
}

// The float rule: 0..1 scaled to 0..255 and truncated; NaN gives 0.
uint32_t RequireUnitByte(duk_context* ctx, duk_idx_t index) {
  const double value = duk_require_number(ctx, index);
  if (value > 1) return 255;
  // For example, 0.5 gives 127 (127.5 truncated) and 1 gives 255; values above 1 were caught
  // above, and negatives fall through to 0.
  if (value >= 0) return static_cast<uint32_t>(value * 255);
  return 0;
}

void PutComponent(duk_context* ctx, duk_idx_t index, const char* key, uint32_t value) {
  // The index is made absolute before the push, which would otherwise shift a relative index such
  // as -1 onto the pushed value.
  index = duk_require_normalize_index(ctx, index);
  duk_push_uint(ctx, value);
  duk_put_prop_string(ctx, index, key);
}

duk_ret_t PushColourResult(uint32_t colour) {
  // JSColour_Push leaves the new Colour on top of the stack, and returning 1 makes it the call's
  // result.
  JSColour_Push(colour);
  return 1;
}

// The colour of this.
uint32_t ThisColour(duk_context* ctx) {
  duk_push_this(ctx);
  uint32_t colour = 0;
  // Index -1 is this, pushed just above. The pop leaves the stack as the caller had it.
  JSColour_Read(colour, -1);
  duk_pop(ctx);
  return colour;
}

void SetThisColour(duk_context* ctx, uint32_t colour) {
  duk_push_this(ctx);
  JSColour_Write(-1, colour);
  duk_pop(ctx);
}

duk_ret_t JS_Colour(duk_context* ctx) {
  // A plain call, without new, returns -6, Duktape's TypeError.
  if (!duk_is_constructor_call(ctx)) return -6;
  duk_push_this(ctx);
  // Missing arguments give 0 for red, green and blue and 255 for alpha. Values are stored without
  // limiting them to 0..255, and Read keeps only the low 8 bits of each.
  PutComponent(ctx, -1, kRed, duk_get_uint_default(ctx, 0, 0));
  PutComponent(ctx, -1, kGreen, duk_get_uint_default(ctx, 1, 0));
  PutComponent(ctx, -1, kBlue, duk_get_uint_default(ctx, 2, 0));
  PutComponent(ctx, -1, kAlpha, duk_get_uint_default(ctx, 3, 255));
  return 0;
}

duk_ret_t JS_RGB8(duk_context* ctx) {
  return PushColourResult(
      Assemble(RequireByte(ctx, 0), RequireByte(ctx, 1), RequireByte(ctx, 2), 255));
}

duk_ret_t JS_RGBA8(duk_context* ctx) {
  return PushColourResult(Assemble(RequireByte(ctx, 0), RequireByte(ctx, 1), RequireByte(ctx, 2),
                                   RequireByte(ctx, 3)));
}

duk_ret_t JS_RGBF(duk_context* ctx) {
  return PushColourResult(
      Assemble(RequireUnitByte(ctx, 0), RequireUnitByte(ctx, 1), RequireUnitByte(ctx, 2), 255));
}

duk_ret_t JS_RGBAF(duk_context* ctx) {
  return PushColourResult(Assemble(RequireUnitByte(ctx, 0), RequireUnitByte(ctx, 1),
                                   RequireUnitByte(ctx, 2), RequireUnitByte(ctx, 3)));
}

duk_ret_t JS_RGB(duk_context* ctx) {
  // Alpha is forced to 255 and the argument's top byte is dropped, so 0x7F123456 gives 0xFF123456.
  return PushColourResult(0xFF000000u | (duk_require_uint(ctx, 0) & 0xFFFFFF));
}

duk_ret_t JS_RGBA(duk_context* ctx) { return PushColourResult(duk_require_uint(ctx, 0)); }

// The component accessors: one getter and setter pair per component and form.
using ComponentOf = uint32_t (*)(uint32_t);

template <ComponentOf Get>
duk_ret_t JS_Colour_byte_get(duk_context* ctx) {
  duk_push_uint(ctx, Get(ThisColour(ctx)));
  return 1;
}

template <ComponentOf Get>
duk_ret_t JS_Colour_unit_get(duk_context* ctx) {
  // Scales the byte back to 0..1, so 127 gives about 0.498; setting 0.5 through a unit setter does
  // not read back as 0.5 exactly.
  duk_push_number(ctx, Get(ThisColour(ctx)) / 255.0);
  return 1;
}

// Setters read the colour of this, replace some of its bits and write it back.
void ReplaceBits(duk_context* ctx, uint32_t mask, uint32_t bits) {
  const uint32_t colour = ThisColour(ctx);
  // Bits outside the mask keep their old value. For example, mask 0x00FF0000 and bits 0x00800000
  // applied to 0xFF112233 give 0xFF802233.
  SetThisColour(ctx, (colour & ~mask) | (bits & mask));
}

template <int Shift>
duk_ret_t JS_Colour_byte_set(duk_context* ctx) {
  // A Shift of 16, 8, 0 or 24 picks red, green, blue or alpha; the clamped byte never spills past
  // its mask.
  ReplaceBits(ctx, 0xFFu << Shift, RequireByte(ctx, 0) << Shift);
  return 0;
}

template <int Shift>
duk_ret_t JS_Colour_unit_set(duk_context* ctx) {
  ReplaceBits(ctx, 0xFFu << Shift, RequireUnitByte(ctx, 0) << Shift);
  return 0;
}

duk_ret_t JS_Colour_rgb_get(duk_context* ctx) {
  duk_push_uint(ctx, ThisColour(ctx) & 0xFFFFFF);
  return 1;
}

duk_ret_t JS_Colour_rgb_set(duk_context* ctx) {
  // The mask covers all 32 bits, so setting rgb also sets alpha to 255.
  ReplaceBits(ctx, 0xFFFFFFFFu, 0xFF000000u | (duk_require_uint(ctx, 0) & 0xFFFFFF));
  return 0;
}

duk_ret_t JS_Colour_rgba_get(duk_context* ctx) {
  duk_push_uint(ctx, ThisColour(ctx));
  return 1;
}

duk_ret_t JS_Colour_rgba_set(duk_context* ctx) {
  ReplaceBits(ctx, 0xFFFFFFFFu, duk_require_uint(ctx, 0));
  return 0;
}

duk_ret_t JS_Colour_toString(duk_context* ctx) {
  const uint32_t c = ThisColour(ctx);
  // Prints each component as two hex digits, so 0xFF123456 becomes RGBA8(0x12, 0x34, 0x56, 0xFF).
  duk_push_string(ctx, Format("RGBA8(0x%02X, 0x%02X, 0x%02X, 0x%02X)", RedOf(c), GreenOf(c),
                              BlueOf(c), AlphaOf(c))
                           .c_str());
  return 1;
}

const duk_function_list_entry kColourMethods[] = {
    {"toString", JS_Colour_toString, 0},
    {nullptr, nullptr, 0},
};

void DefineColourGlobal(duk_context* ctx, const char* name, uint32_t colour) {
  duk_push_global_object(ctx);
  duk_push_string(ctx, name);
  JSColour_Push(colour);
  // Defines the property on the global object, which sits three slots down below the name and the
  // Colour; duk_def_prop consumes those two, and the pop then removes the global object.
  duk_def_prop(ctx, -3, kNamedColourFlags);
  duk_pop(ctx);
}

}  // namespace

bool JSColour_Register() {
  duk_context* ctx = ScriptHost_GetContext();
  // The prototype carries the component accessors and toString. It is kept under a hidden global
  // name so the constructor below can fetch it.
  duk_push_object(ctx);
  ScriptHost_DefineAccessor(-1, "r8", JS_Colour_byte_get<RedOf>, JS_Colour_byte_set<16>);
  ScriptHost_DefineAccessor(-1, "rf", JS_Colour_unit_get<RedOf>, JS_Colour_unit_set<16>);
  ScriptHost_DefineAccessor(-1, "g8", JS_Colour_byte_get<GreenOf>, JS_Colour_byte_set<8>);
  ScriptHost_DefineAccessor(-1, "gf", JS_Colour_unit_get<GreenOf>, JS_Colour_unit_set<8>);
  ScriptHost_DefineAccessor(-1, "b8", JS_Colour_byte_get<BlueOf>, JS_Colour_byte_set<0>);
  ScriptHost_DefineAccessor(-1, "bf", JS_Colour_unit_get<BlueOf>, JS_Colour_unit_set<0>);
  ScriptHost_DefineAccessor(-1, "a8", JS_Colour_byte_get<AlphaOf>, JS_Colour_byte_set<24>);
  ScriptHost_DefineAccessor(-1, "af", JS_Colour_unit_get<AlphaOf>, JS_Colour_unit_set<24>);
  ScriptHost_DefineAccessor(-1, "rgb", JS_Colour_rgb_get, JS_Colour_rgb_set);
  ScriptHost_DefineAccessor(-1, "rgba", JS_Colour_rgba_get, JS_Colour_rgba_set);
  duk_put_function_list(ctx, -1, kColourMethods);
  duk_put_global_string(ctx, kPrototypeName);

  duk_push_c_function(ctx, JS_Colour, 4);
  duk_get_global_string(ctx, kPrototypeName);
  duk_put_prop_string(ctx, -2, "prototype");
  // The constructor exists only under the hidden name, which JSColour_Push and JSColour_IsColour
  // look up.
  duk_put_global_string(ctx, kConstructorName);

  ScriptHost_RegisterFunction("RGB8", JS_RGB8, 3);
  ScriptHost_RegisterFunction("RGBA8", JS_RGBA8, 4);
  ScriptHost_RegisterFunction("RGBF", JS_RGBF, 3);
  ScriptHost_RegisterFunction("RGBAF", JS_RGBAF, 4);
  ScriptHost_RegisterFunction("RGB", JS_RGB, 1);
  ScriptHost_RegisterFunction("RGBA", JS_RGBA, 1);

  // Each named colour is a separate Colour object made through the constructor registered above.
  for (const NamedColour& named : kNamedColours) DefineColourGlobal(ctx, named.name, named.value);
  // The system colours are initialised before GUI_GetSysColour reads them by position.
  GUI_InitSysColours();
  for (int i = 0; i < static_cast<int>(std::size(kSystemColourNames)); ++i) {
    uint32_t colour = 0;
    GUI_GetSysColour(colour, i);
    DefineColourGlobal(ctx, kSystemColourNames[i], colour);
  }
  return true;
}

bool JSColour_IsColour(duk_context* ctx, duk_idx_t index) {
  return ScriptHost_IsInstanceOf(ctx, index, kConstructorName);
}

uint32_t JSColour_Read(uint32_t& colour, duk_idx_t index) {
  duk_context* ctx = ScriptHost_GetContext();
  // The index is made absolute before the loop because each lookup pushes a value that would shift
  // a relative index.
  index = duk_require_normalize_index(ctx, index);
  uint32_t components[4];
  const char* keys[4] = {kRed, kGreen, kBlue, kAlpha};
  for (int i = 0; i < 4; ++i) {
    duk_get_prop_string(ctx, index, keys[i]);
    components[i] = duk_require_uint(ctx, -1);
    duk_pop(ctx);
  }
  // Assemble masks each stored component, so a component stored above 255 keeps only its low 8
  // bits.
  colour = Assemble(components[0], components[1], components[2], components[3]);
  return colour;
}

void JSColour_Push(uint32_t colour) {
  duk_context* ctx = ScriptHost_GetContext();
  duk_get_global_string(ctx, kConstructorName);
  // Runs JS_Colour with no arguments, giving opaque black until the components are written; the
  // new object stays on top of the stack.
  duk_new(ctx, 0);
  JSColour_Write(-1, colour);
}

void JSColour_Write(duk_idx_t index, uint32_t colour) {
  duk_context* ctx = ScriptHost_GetContext();
  index = duk_require_normalize_index(ctx, index);
  PutComponent(ctx, index, kRed, RedOf(colour));
  PutComponent(ctx, index, kGreen, GreenOf(colour));
  PutComponent(ctx, index, kBlue, BlueOf(colour));
  PutComponent(ctx, index, kAlpha, AlphaOf(colour));
}
