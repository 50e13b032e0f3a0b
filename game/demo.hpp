// The demo stream: every random choice and every tick's input of the simulation passes
// through it, so a game can be recorded and replayed exactly.
//
// While a game is played each value is computed live (rand, keys, the star search) and
// appended as one byte to the recording; while a demo plays each value is read back from
// the demo file instead, in the same order. A demo file is a signed 32-bit little-endian
// start level followed by the value bytes. One buffered file handle serves both kinds, so
// at most one of demo_playing and demo_recording is set: opening either kind closes both.
// Nothing here prints, logs or throws. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace tolvane::vexo {

class canvas;

struct demo_file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

extern bool demo_playing;
extern bool demo_recording;
extern std::unique_ptr<std::FILE, demo_file_closer> demo_handle;

// The star cell a recording holds for a spawn whose star search found no cell. Playback
// reads the pair (demo_no_star, demo_no_star) as "no star this life"; no level is 256 cells
// wide or high, so the pair never names a real cell.
constexpr int demo_no_star = 255;

// Opens the recording for the number ("demo<number>" in the per-user directory), replacing
// an old one, and writes start_level as its header. False (nothing recorded) when there is no
// per-user directory or the file cannot be opened.
bool start_demo_recording(int number, int start_level);
void stop_demo_recording();
// Appends one value to the recording, if one is open.
void demo_put(uint8_t value);

// Opens the shipped demo "data/vexo/demo<number>", reads its start level, and builds and
// spawns that level with score and lives at 0; the spawn reads its values from the file.
// False, with nothing changed but the closing of whatever was open, when the file cannot be
// opened, holds less than its header, or names no built-in level.
bool start_demo_playback(int number);
// The same for any demo file, named as the platform's file functions take it.
bool start_demo_playback_from(const std::string& file_name);
void stop_demo_playback();
// The next value of the demo, 0 to 255; 0 when no demo plays. The end of the file closes
// the playback (and gives 0).
int demo_get();
bool is_playing_demo();

// Draws one value by the stream's rule: the next demo byte while a demo plays, otherwise
// live() (0 to 255), recorded. live is called only when no demo plays, so playback leaves
// the random generator alone.
template <typename Live>
int demo_draw(Live live) {
  if (is_playing_demo()) return demo_get();
  const int value = live();
  demo_put(static_cast<uint8_t>(value));
  return value;
}

// The same for a heading (0 to 3): a demo byte above 3 can only come from a damaged file and
// is taken modulo 4, so no object ever holds a heading outside 0 to 3.
template <typename Live>
int demo_draw_heading(Live live) {
  return demo_draw(live) & 3;
}

// The attract mode's hooks: one world tick of the demo, whether the demo is over (file
// ended, level cleared or life ended), and the demo's world view.
void demo_tick();
bool demo_finished();
void draw_demo_world(canvas& c);

}  // namespace tolvane::vexo
