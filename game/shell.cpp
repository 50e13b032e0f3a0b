#include "game/shell.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "game/canvas.hpp"
#include "game/config.hpp"
#include "game/joystick.hpp"
#include "game/menus.hpp"
#include "game/sound.hpp"
#include "game/sprites.hpp"
#include "game/title.hpp"

namespace tolvane::vexo {

// The platform layer owns these once they exist: ending it closes the window, and the end of
// the process releases the rest, so they are plain handles rather than owning pointers.
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* frame_texture = nullptr;
SDL_Surface* back_buffer_surface = nullptr;
int output_width = frame_width;
int output_height = frame_height;
int display_scale = 1;
bool fullscreen = true;
bool sdl_started = false;

namespace {

constexpr const char* window_title = "Vexo v2.0";
constexpr SDL_Rect whole_frame{0, 0, frame_width, frame_height};
// display_scale counts in half-steps of the frame: scale s shows it at 320 s x 240 s pixels.
constexpr int half_frame_width = frame_width / 2;
constexpr int half_frame_height = frame_height / 2;

// Destroys a video object with its platform function, if it exists, and forgets it.
template <typename T>
void release(T*& handle, void (*destroy)(T*)) {
  if (handle == nullptr) return;
  destroy(handle);
  handle = nullptr;
}

}  // namespace

int scale_for_output(int width, int height) {
  int scale = std::min(width / half_frame_width, height / half_frame_height);
  // From 5 on the frame is shown at whole multiples only, so pixels stay square blocks.
  if (scale >= 5) scale &= ~1;
  return scale;
}

SDL_Rect frame_destination(int width, int height, int scale) {
  const int w = half_frame_width * scale;
  const int h = half_frame_height * scale;
  return SDL_Rect{(width - w) / 2, (height - h) / 2, w, h};
}

int run_game() {
  const bool started = startup();
  if (started) {
    play_music(0);
    title_animation();
    main_menu();
    stop_music();
  }
  shutdown();
  return started ? 0 : 1;
}

bool startup() {
  // The scores and statistics come first: they need no platform layer and cannot fail.
  load_config();
  // Nearest-pixel scaling keeps the pixel art sharp at every display_scale.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "0", SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
    std::fprintf(stderr, "Error initializing SDL: %s\n", SDL_GetError());
    return false;
  }
  sdl_started = true;
  if (set_video_mode(true)) {
    std::fprintf(stderr, "Error setting video mode: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowTitle(window, window_title);
  SDL_ShowCursor(0);
  if (!init_sound()) return false;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  open_joystick();
  // A missing sheet leaves every sprite empty; drawing then stops at the first sprite.
  load_sprites();
  return true;
}

void shutdown() {
  close_joystick();
  shutdown_sound();
  free_sprites();
  if (sdl_started) SDL_Quit();
}

bool set_video_mode(bool fs) {
  close_video();
  const Uint32 flags = fs ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI : 0;
  if (SDL_CreateWindowAndRenderer(frame_width, frame_height, flags, &window, &renderer) != 0) {
    return true;
  }
  SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
  display_scale = scale_for_output(output_width, output_height);
  frame_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    frame_width, frame_height);
  if (frame_texture == nullptr) return true;
  // Fills leave the alpha byte 0; without blending it has no effect on the window.
  SDL_SetTextureBlendMode(frame_texture, SDL_BLENDMODE_NONE);
  back_buffer_surface =
      SDL_CreateRGBSurfaceWithFormat(0, frame_width, frame_height, 32, SDL_PIXELFORMAT_ARGB8888);
  return back_buffer_surface == nullptr;
}

bool set_fullscreen(bool fs) { return set_video_mode(fs); }

void close_video() {
  release(back_buffer_surface, SDL_FreeSurface);
  release(frame_texture, SDL_DestroyTexture);
  release(renderer, SDL_DestroyRenderer);
  release(window, SDL_DestroyWindow);
}

SDL_Surface* back_buffer() { return back_buffer_surface; }

void present_frame() {
  if (SDL_UpdateTexture(frame_texture, &whole_frame, back_buffer_surface->pixels,
                        back_buffer_surface->pitch) != 0) {
    std::fprintf(stderr, "Error updating texture: %s", SDL_GetError());
  }
  const SDL_Rect destination = frame_destination(output_width, output_height, display_scale);
  if (SDL_RenderClear(renderer) != 0) {
    std::fprintf(stderr, "Error clearing screen: %s", SDL_GetError());
  }
  if (SDL_RenderCopy(renderer, frame_texture, &whole_frame, &destination) != 0) {
    std::fprintf(stderr, "Error rendering texture: %s", SDL_GetError());
  }
  SDL_RenderPresent(renderer);
}

int poll_event(SDL_Event* e) {
  if (SDL_PollEvent(e) == 0) return 0;
  // Auto-repeats toggle too; keypad Enter has a key code of its own and does not.
  if (e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_RETURN &&
      (e->key.keysym.mod & KMOD_ALT) != 0) {
    fullscreen = !fullscreen;
    // Every loop draws into the back buffer next, so a mode switch that failed cannot be
    // stepped over: end the program as a failed start-up does.
    if (set_fullscreen(fullscreen)) {
      std::fprintf(stderr, "Error setting video mode: %s\n", SDL_GetError());
      shutdown();
      std::exit(1);
    }
    SDL_SetWindowTitle(window, window_title);
  }
  if (e->type == SDL_QUIT) {
    shutdown();
    std::exit(0);
  }
  return 1;
}

void idle() {}

}  // namespace tolvane::vexo
