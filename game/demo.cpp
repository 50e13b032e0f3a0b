/*
 * Holds the one demo file handle and the two mode flags, and opens a recording or a playback,
 * feeding or draining bytes one at a time. Every start calls close_demo first, so the flags and
 * the handle never describe two streams at once. Playback checks the header before it takes over
 * the file, then sets up the level so that the spawn's own draws already read from the stream.
 */
#include "game/demo.hpp"

#include <string>

#include "game/config.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {

bool demo_playing = false;
bool demo_recording = false;
std::unique_ptr<std::FILE, demo_file_closer> demo_handle;

namespace {

// Resetting the handle closes the file, which flushes any buffered recording bytes.
void close_demo() {
  demo_handle.reset();
  demo_playing = false;
  demo_recording = false;
}

// The per-user recording's name, or an empty text when there is no per-user directory.
std::string recording_name(int number) { return per_user_file("demo" + std::to_string(number)); }

std::string shipped_demo_name(int number) { return "data/vexo/demo" + std::to_string(number); }

}  // namespace

bool start_demo_recording(int number, int start_level) {
  close_demo();
  const std::string name = recording_name(number);
  if (name.empty()) return false;
  demo_handle.reset(std::fopen(name.c_str(), "wb"));
  if (!demo_handle) return false;
  write_le32(start_level, demo_handle.get());
  demo_recording = true;
  return true;
}

void stop_demo_recording() {
  if (!demo_recording) return;
  close_demo();
}

void demo_put(uint8_t value) {
  if (!demo_recording) return;
  std::fputc(value, demo_handle.get());
}

bool start_demo_playback(int number) { return start_demo_playback_from(shipped_demo_name(number)); }

bool start_demo_playback_from(const std::string& file_name) {
  close_demo();
  std::unique_ptr<std::FILE, demo_file_closer> file(std::fopen(file_name.c_str(), "rb"));
  if (!file) return false;
  // A damaged demo (cut short, or naming no built-in level) is treated like a missing one
  // rather than building a level from a wild index.
  int32_t start_level = 0;
  if (!read_le32(&start_level, file.get())) return false;
  // Both checks run before any game state changes, so a bad header leaves the level, score and
  // lives as they were. The local file is closed when it leaves scope.
  if (start_level < 0 || start_level >= level_count) return false;
  demo_handle = std::move(file);
  demo_playing = true;
  current_level = start_level;
  score = 0;
  lives = 0;
  build_level_grid();
  spawn_level();
  return true;
}

void stop_demo_playback() {
  if (!demo_playing) return;
  close_demo();
}

int demo_get() {
  if (!demo_playing) return 0;
  const int c = std::fgetc(demo_handle.get());
  // The end of the file clears demo_playing, so demo_finished reports true from the next check on.
  if (c == EOF) {
    stop_demo_playback();
    return 0;
  }
  return c;
}

bool is_playing_demo() { return demo_playing; }

void demo_tick() { world_tick(); }

bool demo_finished() { return !demo_playing || is_level_cleared() || is_game_over(); }

}  // namespace tolvane::vexo
