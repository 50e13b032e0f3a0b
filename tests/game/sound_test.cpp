/*
 * Tests the sound module against a scratch game directory holding small generated WAV files, under
 * SDL's dummy drivers. Each test calls init_sound first and then checks the globals it fills:
 * mixer_open, sound_chunks and the mixer's own state. TearDown calls shutdown_sound and then
 * SDL_Quit, so no open mixer or loaded chunk carries over into the next test.
 */
#include "game/sound.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/game/sound_fixtures.hpp"

namespace tolvane::vexo {
namespace {

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::use_dummy_drivers(); }
  void TearDown() override {
    shutdown_sound();
    SDL_Quit();
  }
};

TEST_F(SoundTest, LoadsPlaysAndFreesTheSixEffects) {
  testing::scratch_game_dir dir;
  // init_sound reads relative paths, so it runs only after scratch_game_dir has made the scratch
  // root the working directory.
  ASSERT_TRUE(init_sound());
  EXPECT_TRUE(mixer_open);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
  // The mixer is expected to open at 22050 Hz, signed 16-bit native-endian, stereo.
  EXPECT_EQ(frequency, 22050);
  EXPECT_EQ(format, AUDIO_S16SYS);
  EXPECT_EQ(channels, 2);
  for (const auto& chunk : sound_chunks) EXPECT_TRUE(chunk);

  play_sound(sound_dot);
  EXPECT_EQ(Mix_Playing(-1), 1);
  // With every channel busy an effect is simply not heard.
  for (int i = 0; i < 20; ++i) play_sound(sound_fanfare);
  // Twenty fanfares are more than the channels allocated, so every channel ends up busy and the
  // count equals Mix_AllocateChannels(-1).
  EXPECT_EQ(Mix_Playing(-1), Mix_AllocateChannels(-1));

  // The music slot is never filled: starting and stopping it does nothing audible.
  play_music(0);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  stop_music();

  shutdown_sound();
  EXPECT_FALSE(mixer_open);
  for (const auto& chunk : sound_chunks) EXPECT_FALSE(chunk);
  // A second shutdown after everything is already freed must do nothing and must not fail.
  shutdown_sound();
}

TEST_F(SoundTest, EmptyEffectPlaysNothing) {
  testing::scratch_game_dir dir;
  ASSERT_TRUE(init_sound());
  // Emptying one chunk after a successful init shows that play_sound skips an empty slot instead
  // of handing a null chunk to the mixer.
  sound_chunks[sound_kill].reset();
  play_sound(sound_kill);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SoundTest, FailedDeviceOpensNothingToClose) {
  const std::string previous = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
  // The previous value is restored straight after init_sound, before any check can fail, so later
  // tests get their driver back.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  ::testing::internal::CaptureStderr();
  const bool opened = init_sound();
  const std::string err = ::testing::internal::GetCapturedStderr();
  setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
  EXPECT_FALSE(opened);
  // The report must start with this prefix, carry SDL's reason after it, and end in one newline
  // that is also its only line break.
  EXPECT_EQ(err.rfind("Error initializing sound system: ", 0), 0u) << err;
  EXPECT_GT(err.size(), std::string("Error initializing sound system: \n").size());
  EXPECT_EQ(err.find('\n'), err.size() - 1);
  EXPECT_FALSE(mixer_open);
  for (const auto& chunk : sound_chunks) EXPECT_FALSE(chunk);
  shutdown_sound();
  EXPECT_FALSE(mixer_open);
}

TEST_F(SoundTest, StopsAtTheFirstMissingEffect) {
  testing::scratch_game_dir dir(sound_dot);
  ::testing::internal::CaptureStderr();
  // Only the dot effect's file is missing; the expected message shows that the path is relative to
  // the working directory.
  EXPECT_FALSE(init_sound());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error loading sound 'blink.wav': Couldn't open data/vexo/sounds/blink.wav\n");
  // The device stays open after a load failure, and no chunk is kept, not even the ones whose
  // files exist.
  EXPECT_TRUE(mixer_open);
  for (const auto& chunk : sound_chunks) EXPECT_FALSE(chunk);
}

}  // namespace
}  // namespace tolvane::vexo
