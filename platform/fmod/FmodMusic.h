// The one music slot of the FMOD layer.
#pragma once

namespace fmodmixer {

// Drops the record of the song in the music slot (the mixer is closing).
void ForgetCurrentSong();

}  // namespace fmodmixer
