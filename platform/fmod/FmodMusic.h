// The one music slot of the FMOD layer.
#pragma once

namespace fmodmixer {

// Hooks the songs' loop into the mixer, which has just opened.
void StartSongLoop();
// Unhooks the loop and drops the record of the song in the music slot (the
// mixer is closing).
void ForgetCurrentSong();

}  // namespace fmodmixer
