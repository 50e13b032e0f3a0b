#include "game/sprites.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace tolvane::vexo {

std::array<surface_ptr, sprite_count> sprites;

namespace {

constexpr const char* sheet_path = "data/vexo/graphics";
constexpr int header_size = 16;
constexpr uint16_t transparent_pixel = 0x8000;

// The bytes left between the file's position and its end, or -1 when it cannot be told.
long bytes_left(std::FILE* file) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return end < here ? -1 : end - here;
}

uint32_t sheet_to_argb(uint16_t v) {
  const uint32_t red5 = (v >> 10) & 31;
  const uint32_t green5 = (v >> 5) & 31;
  const uint32_t blue5 = v & 31;
  return 0xFF000000u | (red5 << 19) | (green5 << 11) | (blue5 << 3);
}

}  // namespace

surface_ptr read_sprite(std::FILE* file) {
  unsigned char header[header_size];
  if (std::fread(header, 1, header_size, file) != header_size) return nullptr;
  const int width = header[12] * 256 + header[13];
  const int height = header[14] * 256 + header[15];
  const long data_size = 2L * width * height;

  // A record whose pixels run past the end of the file cannot be read whole: leave it empty
  // rather than make a surface of whatever size a damaged header claims.
  const long left = bytes_left(file);
  if (left >= 0 && left < data_size) {
    std::fseek(file, 0, SEEK_END);
    return nullptr;
  }

  surface_ptr surface(
      SDL_CreateRGBSurface(0, width, height, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000));
  if (!surface) {
    std::fseek(file, data_size, SEEK_CUR);
    return nullptr;
  }
  if (width == 0 || height == 0) return surface;

  std::vector<unsigned char> row(2 * static_cast<size_t>(width));
  bool transparent = false;
  auto* pixels = static_cast<unsigned char*>(surface->pixels);
  for (int y = 0; y < height; ++y) {
    if (std::fread(row.data(), 1, row.size(), file) != row.size()) return nullptr;
    auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < width; ++x) {
      const uint16_t v = static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
      if (v == transparent_pixel) {
        out[x] = sprite_color_key;
        transparent = true;
      } else {
        out[x] = sheet_to_argb(v);
      }
    }
  }
  if (transparent) SDL_SetColorKey(surface.get(), SDL_TRUE, sprite_color_key);
  // Every pixel a sprite blits is opaque, so blending would give the same picture at several
  // times the cost: the surface is copied instead.
  SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE);
  return surface;
}

SDL_Surface* sprite_surface(int sprite) {
  if (sprite < 0 || sprite >= sprite_count) return nullptr;
  return sprites[sprite].get();
}

bool load_sprites() { return load_sprites_from(sheet_path); }

bool load_sprites_from(const std::string& file_name) {
  free_sprites();
  std::FILE* file = std::fopen(file_name.c_str(), "rb");
  if (file == nullptr) return false;
  for (auto& sprite : sprites) sprite = read_sprite(file);
  std::fclose(file);
  return true;
}

void free_sprites() {
  for (auto& sprite : sprites) sprite.reset();
}

}  // namespace tolvane::vexo
