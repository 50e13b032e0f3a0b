// Test fixtures for the shell and sound tests: a scratch working directory laid out like the
// game's, with small WAV files of our own for the six effects.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/sound.hpp"

namespace tolvane::vexo::testing {

// Headless runs use SDL's dummy drivers; a driver chosen by the environment is kept.
inline void use_dummy_drivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// A 22050 Hz, 16-bit mono WAV of a short square wave.
inline void write_test_wav(const std::filesystem::path& path, int samples = 441) {
  std::vector<char> data;
  const auto put16 = [&data](uint16_t v) {
    data.push_back(static_cast<char>(v & 0xFF));
    data.push_back(static_cast<char>(v >> 8));
  };
  const auto put32 = [&put16](uint32_t v) {
    put16(static_cast<uint16_t>(v & 0xFFFF));
    put16(static_cast<uint16_t>(v >> 16));
  };
  const auto tag = [&data](const char* t) { data.insert(data.end(), t, t + 4); };
  const uint32_t bytes = 2u * static_cast<uint32_t>(samples);
  tag("RIFF");
  put32(36 + bytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(22050);
  put32(22050 * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(bytes);
  for (int i = 0; i < samples; ++i) put16((i / 25) % 2 == 0 ? 0x2000 : 0xE000);
  std::ofstream(path, std::ios::binary)
      .write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Makes a fresh directory with data/vexo/sounds/ holding every effect but `missing` (an effect
// number, or -1 for none) and makes it the working directory until destroyed.
class scratch_game_dir {
 public:
  explicit scratch_game_dir(int missing = -1) {
    char pattern[] = "/tmp/vexo_shell_XXXXXX";
    root_ = mkdtemp(pattern);
    std::filesystem::create_directories(sounds());
    for (int effect = 0; effect < sound_count; ++effect) {
      if (effect != missing) write_test_wav(sounds() / sound_files[effect]);
    }
    // Start-up reads the configuration from the per-user directory: keep it in here too.
    setenv("XDG_DATA_HOME", (root_ / "user").c_str(), 1);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  ~scratch_game_dir() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }
  scratch_game_dir(const scratch_game_dir&) = delete;
  scratch_game_dir& operator=(const scratch_game_dir&) = delete;

  std::filesystem::path root() const { return root_; }
  std::filesystem::path sounds() const { return root_ / "data/vexo/sounds"; }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

}  // namespace tolvane::vexo::testing
