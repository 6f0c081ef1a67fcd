#include "sound/JSSound.h"

#include <cstdint>
#include <map>
#include <string>

#include "core/CGame.h"
#include "script/ScriptHost.h"
#include "sound/CSound.h"

namespace {

const char* const kSourceName = ".\\JSSound";
const char* const kConstructorName = "\xFF" "Sound";
const char* const kPrototypeName = "\xFF" "Sound:proto";
// Hidden properties of a Sound object: the serial its sound had when the
// object was made, and the object's own address.
const char* const kSerialKey = "\xFF" "serial";
const char* const kSelfKey = "\xFF" "self";

// Sound objects are not bound (ScriptHostBinding.h): a Sound needs no
// clean-up of its own, so it has no finalizer and stays usable in every
// finalizer, in whatever order the interpreter runs them. Its own address
// tells a Sound from an object that inherits from one or copied its "_ptr".
//
// Every sound handed to a script object gets a serial; destroying it drops
// the entry. An object whose sound has no entry, or an entry with another
// serial (a new sound at a reused address), refers to a freed sound. So no
// Sound reaches a freed sound, whatever its properties say. The entries stay
// while the heap goes: the finalizers run then still reach the sounds, which
// the cache frees only after the heap.
std::map<CSound*, uint32_t> g_LiveSounds;
uint32_t g_NextSerial = 1;

CGame* Game() { return ScriptHost_GetGame(); }

// Pushes the object a native index names: this, or the value there.
void PushObject(duk_context* ctx, duk_idx_t index) {
  if (index == kScriptThis) {
    duk_push_this(ctx);
  } else {
    duk_dup(ctx, index);
  }
}

// The object's sound while it is alive; otherwise null, and the object's
// native pointer is cleared so it stays destroyed. TypeError "Sound
// expected" for an object that is no Sound made by "LoadSound".
CSound* LiveSound(duk_context* ctx, duk_idx_t index) {
  auto* sound = static_cast<CSound*>(ScriptHost_RequireNativePtr(index));
  PushObject(ctx, index);
  duk_get_prop_string(ctx, -1, kSelfKey);
  if (!duk_is_object(ctx, -2) || duk_get_pointer(ctx, -1) != duk_get_heapptr(ctx, -2)) {
    ScriptHost_ThrowError(ctx, DUK_ERR_TYPE_ERROR, kSourceName, __LINE__, "Sound expected");
  }
  duk_get_prop_string(ctx, -2, kSerialKey);
  const uint32_t serial = duk_get_uint(ctx, -1);
  duk_pop_3(ctx);
  if (!sound) return nullptr;
  const auto found = g_LiveSounds.find(sound);
  if (found != g_LiveSounds.end() && found->second == serial) return sound;
  ScriptHost_ClearNativePtr(index);
  return nullptr;
}

void PushLength(duk_context* ctx, int length) {
  if (length > 0) {
    duk_push_int(ctx, length);
  } else {
    duk_push_null(ctx);
  }
}

duk_ret_t JS_NoOp(duk_context*) { return 0; }

duk_ret_t JS_DestroySound(duk_context* ctx) {
  CSound* sound = JSSound_RequireSound(ctx, 0);
  if (!sound) return 0;
  ScriptHost_ClearNativePtr(0);
  g_LiveSounds.erase(sound);
  Game()->DestroySound(sound);
  return 0;
}

duk_ret_t JS_GetVolume(duk_context* ctx) {
  duk_push_int(ctx, Game()->GetVolume());
  return 1;
}

// The Sound object and all its properties are made before the sound is
// taken: making them allocates on the script heap, and an allocation can run a
// finalizer that destroys a Sound of this very name. Once the sound is taken
// only existing properties are written, which allocates nothing; the sound is
// checked again after it all the same.
duk_ret_t JS_LoadSound(duk_context* ctx) {
  const std::string name = ScriptHost_RequireBytes(ctx, 0);
  duk_get_global_string(ctx, kConstructorName);
  duk_new(ctx, 0);
  ScriptHost_SetUnboundNativePtr(nullptr, -1);
  duk_push_uint(ctx, 0);
  duk_put_prop_string(ctx, -2, kSerialKey);
  duk_push_pointer(ctx, duk_get_heapptr(ctx, -1));
  duk_put_prop_string(ctx, -2, kSelfKey);

  CSound* sound = Game()->GetSound(name.c_str());
  if (!sound) ScriptHost_ThrowError(ctx, DUK_ERR_ERROR, kSourceName, __LINE__, "Couldn't create sound");
  auto live = g_LiveSounds.find(sound);
  if (live == g_LiveSounds.end()) live = g_LiveSounds.emplace(sound, g_NextSerial++).first;
  const uint32_t serial = live->second;
  ScriptHost_SetUnboundNativePtr(sound, -1);
  duk_push_uint(ctx, serial);
  duk_put_prop_string(ctx, -2, kSerialKey);
  if (!LiveSound(ctx, -1)) {
    ScriptHost_ThrowError(ctx, DUK_ERR_ERROR, kSourceName, __LINE__, "Couldn't create sound");
  }
  return 1;
}

// A name plays through the sound manager at the given volume (the sound's
// own when none is given); a Sound plays at its own volume. The length in
// milliseconds, or null when it is not known or nothing played.
duk_ret_t JS_PlaySound(duk_context* ctx) {
  const duk_idx_t count = duk_get_top(ctx);
  if (count == 0) return -5;
  int length;
  if (duk_is_string(ctx, 0)) {
    const int volume = count > 1 ? duk_require_int(ctx, 1) : -1;
    length = Game()->PlaySound(ScriptHost_RequireBytes(ctx, 0).c_str(), volume);
  } else if (duk_is_object(ctx, 0)) {
    CSound* sound = LiveSound(ctx, 0);
    if (!sound) return -4;
    sound->Play();
    length = sound->GetLength();
  } else {
    return -6;
  }
  PushLength(ctx, length);
  return 1;
}

duk_ret_t JS_SetVolume(duk_context* ctx) {
  Game()->SetVolume(duk_to_int(ctx, 0));
  return 0;
}

duk_ret_t JS_SoundExists(duk_context* ctx) {
  duk_push_boolean(ctx, Game()->SoundExists(ScriptHost_RequireBytes(ctx, 0).c_str()));
  return 1;
}

duk_ret_t JS_StopSound(duk_context* ctx) {
  CSound* sound = LiveSound(ctx, 0);
  if (!sound) return -4;
  sound->Stop();
  return 0;
}

duk_ret_t JS_Sound_GetLength(duk_context* ctx) {
  CSound* sound = LiveSound(ctx, kScriptThis);
  if (!sound) return -4;
  PushLength(ctx, sound->GetLength());
  return 1;
}

duk_ret_t JS_Sound_GetLooping(duk_context* ctx) {
  CSound* sound = LiveSound(ctx, kScriptThis);
  if (!sound) return -4;
  duk_push_boolean(ctx, sound->IsLooping());
  return 1;
}

duk_ret_t JS_Sound_SetLooping(duk_context* ctx) {
  CSound* sound = LiveSound(ctx, kScriptThis);
  if (!sound) return -4;
  sound->SetLoop(duk_require_boolean(ctx, 0));
  return 0;
}

duk_ret_t JS_Sound_GetPlaying(duk_context* ctx) {
  CSound* sound = LiveSound(ctx, kScriptThis);
  if (!sound) return -4;
  duk_push_boolean(ctx, sound->IsPlaying());
  return 1;
}

duk_ret_t JS_Sound_GetVolume(duk_context* ctx) {
  CSound* sound = LiveSound(ctx, kScriptThis);
  if (!sound) return -4;
  duk_push_int(ctx, sound->GetVolume());
  return 1;
}

// Below 0 is ignored; above 255 is a RangeError.
duk_ret_t JS_Sound_SetVolume(duk_context* ctx) {
  CSound* sound = LiveSound(ctx, kScriptThis);
  if (!sound) return -4;
  const int volume = duk_require_int(ctx, 0);
  if (volume > 255) return -3;
  if (volume >= 0) sound->SetVolume(volume);
  return 0;
}

struct Function {
  const char* name;
  duk_c_function native;
  duk_idx_t nargs;
};

constexpr Function kFunctions[] = {
    {"DestroySound", JS_DestroySound, 1}, {"GetVolume", JS_GetVolume, 0},
    {"LoadSound", JS_LoadSound, 1},       {"PlaySound", JS_PlaySound, DUK_VARARGS},
    {"SetVolume", JS_SetVolume, 1},       {"SoundExists", JS_SoundExists, 1},
    {"StopSound", JS_StopSound, 1},
};

}  // namespace

bool JSSound_Register() {
  duk_context* ctx = ScriptHost_GetContext();
  g_LiveSounds.clear();
  for (const Function& function : kFunctions) {
    ScriptHost_RegisterFunction(function.name, function.native, function.nargs);
  }
  // No finalizer, on the prototype or on the objects: a collected Sound
  // object leaves its sound in the cache.
  duk_push_object(ctx);
  ScriptHost_DefineAccessor(-1, "length", JS_Sound_GetLength, nullptr);
  ScriptHost_DefineAccessor(-1, "looping", JS_Sound_GetLooping, JS_Sound_SetLooping);
  ScriptHost_DefineAccessor(-1, "playing", JS_Sound_GetPlaying, nullptr);
  ScriptHost_DefineAccessor(-1, "volume", JS_Sound_GetVolume, JS_Sound_SetVolume);
  duk_put_global_string(ctx, kPrototypeName);

  duk_push_c_function(ctx, JS_NoOp, 0);
  duk_get_global_string(ctx, kPrototypeName);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, kConstructorName);
  return true;
}

bool JSSound_IsSound(duk_context* ctx, duk_idx_t index) {
  return ScriptHost_IsInstanceOf(ctx, index, kConstructorName);
}

CSound* JSSound_RequireSound(duk_context* ctx, duk_idx_t index) {
  if (!JSSound_IsSound(ctx, index)) {
    ScriptHost_ThrowError(ctx, DUK_ERR_TYPE_ERROR, kSourceName, __LINE__, "Sound expected");
  }
  return LiveSound(ctx, index);
}
