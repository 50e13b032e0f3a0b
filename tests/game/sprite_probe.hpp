// Shows which sprites a draw call put where. Every sprite n is replaced by a picture one pixel
// high, transparent but for pixel spacing x n, which holds the value n + 1; so sprites drawn
// within two pixels of each other light different pixels, and each lit pixel tells its sprite
// and the position it was drawn at.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "game/canvas.hpp"
#include "game/sprites.hpp"

namespace tolvane::vexo::test_support {

struct drawn_sprite {
  int sprite, x, y;
  bool operator<(const drawn_sprite& o) const {
    return std::tie(sprite, x, y) < std::tie(o.sprite, o.x, o.y);
  }
  bool operator==(const drawn_sprite& o) const {
    return sprite == o.sprite && x == o.x && y == o.y;
  }
};

inline std::ostream& operator<<(std::ostream& out, const drawn_sprite& d) {
  return out << "sprite " << d.sprite << " at (" << d.x << ", " << d.y << ")";
}

class SpriteProbe {
 public:
  static constexpr uint32_t key = 0xFFFF00FF;
  static constexpr int spacing = 5;
  static constexpr int target_width = 1400;

  SpriteProbe() {
    for (int n = 0; n < sprite_count; ++n) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, spacing * sprite_count, 1, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
      auto* pixels = static_cast<uint32_t*>(s->pixels);
      for (int i = 0; i < spacing * sprite_count; ++i) pixels[i] = key;
      pixels[spacing * n] = 0xFF000000u | static_cast<uint32_t>(n + 1);
      SDL_SetColorKey(s, SDL_TRUE, key);
      sprites[n].reset(s);
    }
    target_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, target_width, 480, 32, SDL_PIXELFORMAT_ARGB8888));
    drawing_stopped = false;
  }
  ~SpriteProbe() {
    for (auto& s : sprites) s.reset();
  }

  canvas make_canvas() {
    SDL_FillRect(target_.get(), nullptr, 0);
    return canvas(target_.get());
  }

  // Every sprite drawn since make_canvas, with its position.
  std::set<drawn_sprite> drawn() const {
    std::set<drawn_sprite> found;
    const auto* pixels = static_cast<const uint32_t*>(target_->pixels);
    const int stride = target_->pitch / 4;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < target_width; ++x) {
        const uint32_t p = pixels[x + y * stride] & 0xFFFFFF;
        if (p == 0) continue;
        const int n = static_cast<int>(p) - 1;
        found.insert({n, x - spacing * n, y});
      }
    }
    return found;
  }

 private:
  surface_ptr target_;
};

}  // namespace tolvane::vexo::test_support
