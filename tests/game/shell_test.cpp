/*
 * Tests the shell in three layers. First, the pure display-scale and frame-placement maths. Then
 * video on SDL's dummy drivers through VideoTest, which starts SDL's video itself and restores the
 * shell's globals with reset_shell. Last, the whole start-up through StartupTest, which runs in
 * scratch game directories with chosen files left out or damaged. poll_event is driven with pushed
 * key presses: Alt+Return toggles the display mode and still comes back as a Return. Quitting and
 * a failed mode switch end the process, so those run as death tests.
 */
#include "game/shell.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/canvas.hpp"
#include "game/joystick.hpp"
#include "game/sound.hpp"
#include "game/sprites.hpp"
#include "tests/game/sound_fixtures.hpp"

namespace tolvane::vexo {
namespace {

// An output size with the scale and the centred destination rectangle the shell is expected to
// choose for it.
struct scale_case {
  int width, height;
  int scale;
  SDL_Rect destination;
};

TEST(DisplayScale, FitsHalfStepsAndEvenMultiplesFromFiveOn) {
  // For example, 1920×1080 at scale 4 gives a 1280×960 frame centred at x = (1920 − 1280) / 2 =
  // 320 and y = (1080 − 960) / 2 = 60. Outputs below 320×240 get scale 0, an empty rectangle at
  // the centre.
  const std::vector<scale_case> cases = {
      {1920, 1080, 4, {320, 60, 1280, 960}},   {2560, 1440, 6, {320, 0, 1920, 1440}},
      {1600, 1200, 4, {160, 120, 1280, 960}},  {640, 480, 2, {0, 0, 640, 480}},
      {960, 720, 3, {0, 0, 960, 720}},         {3840, 2160, 8, {640, 120, 2560, 1920}},
      {2240, 1680, 6, {160, 120, 1920, 1440}}, {320, 240, 1, {0, 0, 320, 240}},
      {319, 480, 0, {159, 240, 0, 0}},         {300, 200, 0, {150, 100, 0, 0}},
  };
  for (const scale_case& t : cases) {
    // Labels any failure with the output size under test.
    SCOPED_TRACE(std::to_string(t.width) + "x" + std::to_string(t.height));
    const int scale = scale_for_output(t.width, t.height);
    EXPECT_EQ(scale, t.scale);
    const SDL_Rect r = frame_destination(t.width, t.height, scale);
    EXPECT_EQ(
        (std::vector<int>{r.x, r.y, r.w, r.h}),
        (std::vector<int>{t.destination.x, t.destination.y, t.destination.w, t.destination.h}));
  }
}

// Puts the shell's globals back as a fresh process has them.
void reset_shell() {
  // Video is closed before shutdown, then the flags go back to their fresh-process values.
  close_video();
  shutdown();
  sdl_started = false;
  fullscreen = true;
  drawing_stopped = false;
}

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::use_dummy_drivers();
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Set by hand because SDL was started here rather than by startup; reset_shell clears it
    // again.
    sdl_started = true;
  }
  void TearDown() override { reset_shell(); }
};

TEST_F(VideoTest, WindowedModeShowsTheFrameOneToOne) {
  ASSERT_FALSE(set_video_mode(false)) << SDL_GetError();
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  // In windowed mode the output and the back buffer are both 640×480, one to one, at display scale
  // 2.
  EXPECT_EQ(output_width, 640);
  EXPECT_EQ(output_height, 480);
  EXPECT_EQ(display_scale, 2);
  ASSERT_EQ(back_buffer(), back_buffer_surface);
  EXPECT_EQ(back_buffer()->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_EQ(back_buffer()->w, 640);
  EXPECT_EQ(back_buffer()->h, 480);
}

TEST_F(VideoTest, FullScreenScaleFollowsTheOutput) {
  ASSERT_FALSE(set_video_mode(true)) << SDL_GetError();
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  EXPECT_EQ(output_width, w);
  EXPECT_EQ(output_height, h);
  // The scale is not fixed here: it is whatever scale_for_output gives for the renderer's actual
  // output size.
  EXPECT_EQ(display_scale, scale_for_output(w, h));
}

TEST_F(VideoTest, CloseVideoDestroysEverything) {
  ASSERT_FALSE(set_video_mode(false));
  close_video();
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(renderer, nullptr);
  EXPECT_EQ(frame_texture, nullptr);
  EXPECT_EQ(back_buffer_surface, nullptr);
  // A second close, with every pointer already null, must go through as well.
  close_video();
}

TEST_F(VideoTest, PresentedFrameIgnoresTheAlphaByte) {
  ASSERT_FALSE(set_video_mode(false));
  const canvas c(back_buffer());
  // Fills leave the alpha byte 0; the frame must show regardless.
  c.fill_rect(0, 0, 640, 480, c.pack_color(0, 0, 255));
  c.fill_rect(100, 50, 1, 1, c.pack_color(255, 128, 0));
  ::testing::internal::CaptureStderr();
  present_frame();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  std::vector<uint32_t> shown(640 * 480);
  ASSERT_EQ(
      SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), 640 * 4), 0)
      << SDL_GetError();
  // The alpha byte is masked off: pixel 0 must be the blue fill, and index 50 × 640 + 100 = 32100
  // is the orange pixel at (100, 50).
  EXPECT_EQ(shown[0] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(shown[50 * 640 + 100] & 0xFFFFFF, 0xFF8000u);
}

// Unlike test_support::key, this also sets the pressed state and the modifier bits that the
// Alt+Return check looks at.
SDL_Event key_press(SDL_Keycode key, Uint16 mod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

// Pushes the event and polls until a key press comes back; window events come first, and the
// platform's poll may report an empty queue once at the end of a round.
SDL_Event round_trip(SDL_Event pushed) {
  SDL_PushEvent(&pushed);
  SDL_Event e{};
  for (int round = 0; round < 3; ++round) {
    while (poll_event(&e) == 1) {
      if (e.type == SDL_KEYDOWN) return e;
    }
  }
  // After three rounds without a key press the test fails, and the caller gets whatever event was
  // polled last.
  ADD_FAILURE() << "the key press did not come back";
  return e;
}

void drain_events() {
  // Empties the queue of window events left by the mode switch, so that round_trip meets the
  // pushed key first.
  SDL_Event e;
  while (poll_event(&e) == 1) {
  }
}

TEST_F(VideoTest, AltEnterTogglesTheModeAndIsStillAReturnPress) {
  ASSERT_FALSE(set_video_mode(true));
  // The title is set before the toggle so the test can check that switching modes keeps it.
  SDL_SetWindowTitle(window, "Vexo v2.0");
  drain_events();
  SDL_Event pushed = key_press(SDLK_RETURN, KMOD_RALT);
  // Even a repeated Alt+Return toggles the mode, and the press still comes back to the caller as
  // Return.
  pushed.key.repeat = 1;
  SDL_Event e = round_trip(pushed);
  EXPECT_EQ(e.type, SDL_KEYDOWN);
  EXPECT_EQ(e.key.keysym.sym, SDLK_RETURN);
  EXPECT_FALSE(fullscreen);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Vexo v2.0");
  EXPECT_EQ(display_scale, 2);
  ASSERT_NE(back_buffer(), nullptr);

  // Left Alt works as well and switches back to full screen.
  e = round_trip(key_press(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(fullscreen);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST_F(VideoTest, OtherKeysLeaveTheModeAlone) {
  ASSERT_FALSE(set_video_mode(false));
  fullscreen = false;
  const SDL_Window* before = window;
  drain_events();
  // Alt with keypad Enter, plain Return, Ctrl+Return and Alt+A all come back unchanged; the
  // unchanged window pointer shows that no window was rebuilt.
  for (const SDL_Event pushed : {key_press(SDLK_KP_ENTER, KMOD_LALT), key_press(SDLK_RETURN, 0),
                                 key_press(SDLK_RETURN, KMOD_CTRL), key_press(SDLK_a, KMOD_ALT)}) {
    EXPECT_EQ(round_trip(pushed).key.keysym.sym, pushed.key.keysym.sym);
  }
  EXPECT_FALSE(fullscreen);
  EXPECT_EQ(window, before);
}

TEST_F(VideoTest, QuitRequestEndsTheProgramWithStatusZero) {
  ASSERT_FALSE(set_video_mode(false));
  // The block runs in a child process. Polling the queued quit event must end that process with
  // status 0, and the empty pattern accepts any stderr output.
  EXPECT_EXIT(
      {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        SDL_Event e;
        for (int round = 0; round < 3; ++round) {
          while (poll_event(&e) == 1) {
          }
        }
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(VideoTest, FailedModeSwitchEndsTheProgramWithStatusOne) {
  ASSERT_FALSE(set_video_mode(false));
  // In the child, Alt+Return tries a mode switch that cannot succeed. That must print one line and
  // exit with status 1 before the fprintf runs; its text would break the pattern's end anchor.
  EXPECT_EXIT(
      {
        // With the video subsystem down and no driver to start it again no window can be
        // made; the event queue stays up.
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        close_video();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
        round_trip(key_press(SDLK_RETURN, KMOD_LALT));
        std::fprintf(stderr, "went on drawing\n");
      },
      ::testing::ExitedWithCode(1), "Error setting video mode: [^\n]+\n$");
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::use_dummy_drivers(); }
  void TearDown() override { reset_shell(); }
};

TEST_F(StartupTest, BringsEverythingUpInFullScreen) {
  testing::scratch_game_dir dir;
  ::testing::internal::CaptureStderr();
  // With no sprite sheet in the scratch directory, start-up must still succeed and print nothing.
  ASSERT_TRUE(startup());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(sdl_started);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Vexo v2.0");
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  // Start-up hides the cursor and sets SDL's scale-quality hint to "0", nearest-pixel sampling.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  ASSERT_NE(hint, nullptr);
  EXPECT_STREQ(hint, "0");
  EXPECT_TRUE(mixer_open);
  for (const auto& chunk : sound_chunks) EXPECT_TRUE(chunk);
  // No sheet in the scratch directory: start-up goes on with every sprite missing.
  for (const auto& sprite : sprites) EXPECT_FALSE(sprite);
  EXPECT_EQ(joystick, nullptr);

  // Shutdown closes the mixer, frees every sound chunk and quits every SDL subsystem.
  shutdown();
  EXPECT_FALSE(mixer_open);
  for (const auto& chunk : sound_chunks) EXPECT_FALSE(chunk);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

TEST_F(StartupTest, ComesUpWithTheShippedData) {
  const std::filesystem::path shipped = std::filesystem::current_path() / "data/vexo";
  testing::scratch_game_dir dir;
  // The scratch directory already holds its sounds under data/vexo, so the shipped files must
  // overwrite them.
  std::filesystem::copy(
      shipped, dir.root() / "data/vexo",
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(startup());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  for (const auto& chunk : sound_chunks) EXPECT_TRUE(chunk);
  for (int i = 0; i < sprite_count; ++i) EXPECT_TRUE(sprites[i]) << i;

  // One frame through the canvas, with text, as every loop of the game draws it.
  const canvas c(back_buffer());
  c.fill_rect(0, 0, 640, 480, c.pack_color(0, 0, 0));
  c.draw_sprite(0, 0, sprite_title_picture);
  draw_text(c, 16, 16, "Vexo v2.0", sprite_font);
  present_frame();
  // drawing_stopped still false shows that the shell presented the frame without giving up on
  // drawing.
  EXPECT_FALSE(drawing_stopped);
}

TEST_F(StartupTest, MissingSoundFailsWithOneLine) {
  // Built without the extra-life sound, whose file is the one the error message names.
  testing::scratch_game_dir dir(sound_extra_life);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(startup());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error loading sound 'crystal.wav': Couldn't open data/vexo/sounds/crystal.wav\n");
  // Loading stops at the first failure; what was loaded stays until the clean-up.
  EXPECT_TRUE(sound_chunks[sound_dot]);
  EXPECT_FALSE(sound_chunks[sound_power_star]);
  shutdown();
  EXPECT_FALSE(sound_chunks[sound_dot]);
}

TEST_F(StartupTest, UnreadableSoundNamesTheFile) {
  testing::scratch_game_dir dir;
  // A damaged WAV: the header names the format, but nothing after it holds up.
  std::ofstream(dir.sounds() / "bang.wav") << "RIFF\x04\0\0\0WAVEjunk";
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(startup());
  const std::string err = ::testing::internal::GetCapturedStderr();
  // rfind with position 0 is a starts-with check. The loader's own text follows the prefix, so the
  // test checks only that it is present and that there is one newline, at the end.
  EXPECT_EQ(err.rfind("Error loading sound 'bang.wav': ", 0), 0u) << err;
  EXPECT_GT(err.size(), std::string("Error loading sound 'bang.wav': \n").size());
  EXPECT_EQ(err.find('\n'), err.size() - 1);
}

TEST_F(StartupTest, RunGameReturnsOneWhenStartupFails) {
  testing::scratch_game_dir dir(sound_extra_life);
  ::testing::internal::CaptureStderr();
  // A failed start-up makes run_game return 1 with everything already shut down and freed.
  EXPECT_EQ(run_game(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error loading sound 'crystal.wav': Couldn't open data/vexo/sounds/crystal.wav\n");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
  EXPECT_FALSE(sound_chunks[sound_dot]);
}

TEST_F(StartupTest, PlatformFailureIsReportedBeforeAnythingElse) {
  testing::scratch_game_dir dir;
  // An unset variable is saved as an empty string, and that value is what gets restored below.
  const std::string previous = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
  // An audio driver that does not exist makes SDL's start-up fail before anything else is created.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run_game(), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
  EXPECT_EQ(err.rfind("Error initializing SDL: ", 0), 0u) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1);
  // Nothing was brought up: no SDL flag was set and no window was made.
  EXPECT_FALSE(sdl_started);
  EXPECT_EQ(window, nullptr);
}

}  // namespace
}  // namespace tolvane::vexo
