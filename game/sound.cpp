#include "game/sound.hpp"

#include <cstdio>
#include <string>

namespace tolvane::vexo {

const char* const sound_files[sound_count] = {"blink.wav",  "crystal.wav", "ghost.wav",
                                              "boomx1.wav", "bang.wav",    "fanfar1.wav"};

std::array<std::unique_ptr<Mix_Chunk, chunk_deleter>, sound_count> sound_chunks;
std::unique_ptr<Mix_Music, music_deleter> music;
bool mixer_open = false;

namespace {

constexpr const char* sound_folder = "data/vexo/sounds/";
constexpr int mixer_frequency = 22050;
constexpr int mixer_channels = 2;
constexpr int mixer_chunk_size = 2048;
constexpr int fade_ms = 100;

}  // namespace

bool init_sound() {
  if (Mix_OpenAudio(mixer_frequency, AUDIO_S16SYS, mixer_channels, mixer_chunk_size) != 0) {
    std::fprintf(stderr, "Error initializing sound system: %s\n", SDL_GetError());
    return false;
  }
  mixer_open = true;
  for (int effect = 0; effect < sound_count; ++effect) {
    const std::string path = std::string(sound_folder) + sound_files[effect];
    // A file that does not open is not handed to the mixer, whose own complaint about a null
    // stream would hide the platform's reason. The mixer closes an open stream itself, also
    // when it is not a readable WAV.
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    if (stream != nullptr) sound_chunks[effect].reset(Mix_LoadWAV_RW(stream, 1));
    if (!sound_chunks[effect]) {
      std::fprintf(stderr, "Error loading sound '%s': %s\n", sound_files[effect], SDL_GetError());
      return false;
    }
  }
  return true;
}

void shutdown_sound() {
  for (auto& chunk : sound_chunks) chunk.reset();
  music.reset();
  if (mixer_open) {
    Mix_CloseAudio();
    mixer_open = false;
  }
}

void play_sound(int effect) {
  if (effect < 0 || effect >= sound_count || !sound_chunks[effect]) return;
  Mix_PlayChannelTimed(-1, sound_chunks[effect].get(), 0, -1);
}

void play_music(int slot) {
  if (slot != 0 || !music) return;
  Mix_FadeInMusic(music.get(), 0, fade_ms);
}

void stop_music() { Mix_FadeOutMusic(fade_ms); }

}  // namespace tolvane::vexo
