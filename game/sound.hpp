// The sound service: opens the audio mixer, loads the six effects from "data/vexo/sounds/",
// plays an effect on the first free channel and closes everything at the end. It also keeps
// music slot 0, which the game starts and stops around the menus but never fills.
//
// Every call comes from the main thread; the mixer mixes on the platform's audio thread.
// Failures at start-up print one line on standard error; later failures are silent.
#pragma once

#include <SDL_mixer.h>

#include <array>
#include <memory>

namespace tolvane::vexo {

// Effect numbers, each with its file and the event that plays it.
enum sound_effect : int {
  sound_dot = 0,         // "blink.wav": the player eats a dot
  sound_extra_life = 1,  // "crystal.wav": an extra life is awarded
  sound_power_star = 2,  // "ghost.wav": the player takes the power star
  sound_kill = 3,        // "boomx1.wav": the powered player kills a monster
  sound_death = 4,       // "bang.wav": a monster catches the player
  sound_fanfare = 5,     // "fanfar1.wav": the congratulations after the last level
};
constexpr int sound_count = 6;

// The file names of the effects, by effect number, inside "data/vexo/sounds/".
extern const char* const sound_files[sound_count];

struct chunk_deleter {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct music_deleter {
  void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

extern std::array<std::unique_ptr<Mix_Chunk, chunk_deleter>, sound_count> sound_chunks;
// Music slot 0; nothing ever loads it.
extern std::unique_ptr<Mix_Music, music_deleter> music;
// The audio device was opened and must be closed.
extern bool mixer_open;

// Opens the mixer (22050 Hz, 16-bit, stereo) and loads the effects in order. False at the
// first failure, after printing "Error initializing sound system: %s\n" or
// "Error loading sound '%s': %s\n"; the effects loaded so far stay until shutdown_sound.
bool init_sound();
// Frees whatever was loaded and closes the mixer if it is open; safe at any point.
void shutdown_sound();
// Plays the effect (0 to 5) once if it is loaded; when every channel is busy it is not heard.
void play_sound(int effect);
// Starts the slot's music, if it holds any, with a 100 ms fade-in. Only slot 0 exists.
void play_music(int slot);
// Fades the music out over 100 ms.
void stop_music();

}  // namespace tolvane::vexo
