// Our own declarations of the FMOD 3 calls the sound back end makes, with the
// library's documented names and constant values. They are implemented in
// platform/fmod over SDL2_mixer: samples and streams are decoded into chunks
// that play on mixer channels, songs (MIDI) play in the mixer's one music
// slot through a General MIDI sound font.
#pragma once

// Opaque handles, as the library hands them out.
typedef struct FSOUND_SAMPLE FSOUND_SAMPLE;
typedef struct FSOUND_STREAM FSOUND_STREAM;
typedef struct FMUSIC_MODULE FMUSIC_MODULE;

// Output types for FSOUND_SetOutput.
enum {
  FSOUND_OUTPUT_NOSOUND = 0,
  FSOUND_OUTPUT_WINMM = 1,
  FSOUND_OUTPUT_DSOUND = 2,
};

// Special channel numbers.
enum {
  FSOUND_FREE = -1,  // a free channel; when none is, the one that has played longest
  FSOUND_ALL = -3,   // every channel
};

// Sample and stream mode bits.
enum {
  FSOUND_LOOP_OFF = 0x00000001,
  FSOUND_LOOP_NORMAL = 0x00000002,
  FSOUND_8BITS = 0x00000008,
  FSOUND_16BITS = 0x00000010,
  FSOUND_MONO = 0x00000020,
  FSOUND_STEREO = 0x00000040,
  FSOUND_2D = 0x00002000,
  FSOUND_LOADMEMORY = 0x00008000,
};

// Stands in for loading the library by name: false when the layer is
// disabled (environment PZE_NO_FMOD=1), which is how the engine's fallback to
// its second sound back end is reached on purpose.
bool FMOD_LibraryAvailable();

// System. The boolean results are signed char, TRUE (1) or FALSE (0).
signed char FSOUND_SetOutput(int outputtype);
signed char FSOUND_SetBufferSize(int len_ms);
// Opens the audio device; FALSE when no device can be opened.
signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags);
void FSOUND_Close();
// Volume of every sample and stream channel, 0..255; songs are not affected.
void FSOUND_SetSFXMasterVolume(int volume);

// Samples: a whole sound decoded in memory. With FSOUND_LOADMEMORY,
// name_or_data points at a file image of memlength bytes (RIFF WAVE).
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name_or_data, unsigned int mode,
                                  int memlength);
void FSOUND_Sample_Free(FSOUND_SAMPLE* sptr);
// Length in sample frames at the sample's own rate.
unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sptr);
// The sample's default frequency (its own rate), volume 0..255, pan 0..255
// and priority 0..255; any out pointer may be null.
signed char FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sptr, int* deffreq, int* defvol,
                                      int* defpan, int* defpri);
// FSOUND_LOOP_OFF or FSOUND_LOOP_NORMAL; applies to later plays.
signed char FSOUND_Sample_SetLoopMode(FSOUND_SAMPLE* sptr, unsigned int loopmode);

// Channels. A play returns a channel handle (or -1 on failure). The handle
// names one play: once its channel has been taken by another play, calls
// with the old handle do nothing and FSOUND_IsPlaying answers FALSE.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sptr);
signed char FSOUND_StopSound(int channel);
// Channel volume 0..255 (values outside are clamped).
signed char FSOUND_SetVolume(int channel, int vol);
signed char FSOUND_IsPlaying(int channel);

// Streams: compressed or other audio (WAVE, AIFF, VOC, Ogg Vorbis, Opus, MP3,
// FLAC, tracker modules) given as a memory image with FSOUND_LOADMEMORY; the
// loop mode is taken from the mode bits when the stream is opened, and
// changed by FSOUND_Stream_SetMode. A stream plays on one channel at a time:
// playing it again restarts it.
FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* filename, unsigned int mode, int memlength);
signed char FSOUND_Stream_Close(FSOUND_STREAM* stream);
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream);
// Takes the loop bits of the mode (FSOUND_LOOP_NORMAL, else FSOUND_LOOP_OFF;
// neither: no change) for the stream's later plays.
signed char FSOUND_Stream_SetMode(FSOUND_STREAM* stream, unsigned int mode);
int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* stream);

// Songs: Standard MIDI Files (and tracker modules) in the one music slot. A
// song plays in a loop until it is stopped; one that ends before any of it
// is heard is not started again.
FMUSIC_MODULE* FMUSIC_LoadSongMemory(void* data, int length);
// Why the last FMUSIC_LoadSongMemory refused a MIDI file that the
// synthesizer cannot play ("it is cut short: ..."), or "" (after a success,
// and for other failures). Our own addition: the library itself gives only
// an error code.
const char* FMUSIC_GetLoadFailure();
signed char FMUSIC_FreeSong(FMUSIC_MODULE* mod);
signed char FMUSIC_PlaySong(FMUSIC_MODULE* mod);
signed char FMUSIC_StopSong(FMUSIC_MODULE* mod);
signed char FMUSIC_IsPlaying(FMUSIC_MODULE* mod);
// Song volume 0..256.
signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume);
signed char FMUSIC_StopAllSongs();
