// Loads the committed sound effects through the mixer the game uses, opened the way the game
// opens it, so a file the mixer cannot read or one that is far too long is caught before play.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Effect {
  const char* file;
  double longest_seconds;  // how long the moment that plays it may last
};

const std::vector<Effect> effects{
    {"blink.wav", 0.1},  // every dot eaten: must be over before the next one
    {"crystal.wav", 1.5}, {"ghost.wav", 1.0},   {"boomx1.wav", 1.0},
    {"bang.wav", 1.2},    {"fanfar1.wav", 2.0},
};

class SoundFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // No sound card on a build machine: the mixer plays into nothing unless the caller
    // chose a driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 2048), 0) << Mix_GetError();
    ASSERT_EQ(Mix_QuerySpec(&rate_, &format_, &channels_), 1);
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_Quit();
  }

  int rate_ = 0;
  Uint16 format_ = 0;
  int channels_ = 0;
};

TEST_F(SoundFiles, EveryEffectLoadsAndIsShort) {
  for (const Effect& e : effects) {
    const std::string path = std::string(VEXO_SOURCE_DIR) + "/data/vexo/sounds/" + e.file;
    std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> chunk(Mix_LoadWAV(path.c_str()),
                                                               &Mix_FreeChunk);
    ASSERT_NE(chunk, nullptr) << e.file << ": " << Mix_GetError();
    const double bytes_per_second = rate_ * channels_ * (SDL_AUDIO_BITSIZE(format_) / 8);
    const double seconds = chunk->alen / bytes_per_second;
    EXPECT_GT(seconds, 0.02) << e.file;
    EXPECT_LE(seconds, e.longest_seconds) << e.file;
  }
}

TEST_F(SoundFiles, AMissingFileIsReportedNotLoaded) {
  // The check above is only worth something if a bad path fails.
  EXPECT_EQ(Mix_LoadWAV((std::string(VEXO_SOURCE_DIR) + "/data/vexo/sounds/none.wav").c_str()),
            nullptr);
}

}  // namespace
