/*
 * Edits a caller's zero-terminated buffer in place. start records the buffer and screen position
 * and turns platform text input on; handle_event passes typed characters to insert and applies the
 * editing keys; draw shows the text with a blinking cursor block; stop turns text input off. The
 * cursor stays between 0 and the text's length, and every edit moves the terminator along with the
 * text.
 */
#include "game/text_entry.hpp"

#include <utf8.h>

#include <cctype>
#include <cstring>

#include "game/canvas.hpp"
#include "game/sprites.hpp"

namespace tolvane::vexo {

void text_entry::start(int x_, int y_, char* buf_, int size) {
  last_index = size - 1;
  buf = buf_;
  cursor = 0;
  x = x_;
  y = y_;
  SDL_StartTextInput();
}

void text_entry::stop() { SDL_StopTextInput(); }

int text_entry::length() const { return static_cast<int>(std::strlen(buf)); }

void text_entry::insert(char c) {
  const int len = length();
  if (len >= last_index) return;  // no room left for the character and the terminator
  // Moves len - cursor + 1 bytes so the terminator shifts too: inserting at cursor 1 in "abc"
  // moves "bc" and its terminator one place right before the new character is written.
  std::memmove(buf + cursor + 1, buf + cursor, static_cast<size_t>(len - cursor + 1));
  buf[cursor] = c;
  ++cursor;
}

void text_entry::delete_at_cursor() {
  const int len = length();
  if (cursor >= len) return;
  // Copies len - cursor bytes from one past the cursor, terminator included; the cursor does not
  // move, so the next character slides under it.
  std::memmove(buf + cursor, buf + cursor + 1, static_cast<size_t>(len - cursor));
}

void text_entry::draw(canvas& c) const {
  draw_text(c, x, y, buf, sprite_font);
  // 100 ms on, 100 ms off, over the character under the cursor.
  if ((SDL_GetTicks() / 100) % 2 == 1)
    c.fill_rect(x + glyph_size * cursor, y, glyph_size, glyph_size, c.pack_color(255, 255, 255));
}

int text_entry::handle_event(const SDL_Event& e) {
  if (e.type == SDL_TEXTINPUT) {
    const char* const text = e.text.text;
    const char* const end = text + std::strlen(text);
    // Malformed text from the platform is dropped whole rather than half taken.
    if (!utf8::is_valid(text, end)) return editing;
    for (const char* it = text; it != end;) {
      const uint32_t code = utf8::next(it, end);
      // Only printable ASCII is kept; any other code point, such as a non-ASCII letter, is skipped
      // while the rest of the text is still inserted.
      if (code >= 1 && code <= 127 && std::isprint(static_cast<int>(code)))
        insert(static_cast<char>(code));
    }
    return editing;
  }
  if (e.type != SDL_KEYDOWN) return editing;
  switch (e.key.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return finished;
    case SDLK_ESCAPE:
      return escaped;
    case SDLK_BACKSPACE:
      // Backspace is a step left followed by Delete, so at the start of the text it does nothing.
      if (cursor > 0) {
        --cursor;
        delete_at_cursor();
      }
      break;
    case SDLK_DELETE:
      delete_at_cursor();
      break;
    case SDLK_HOME:
      cursor = 0;
      break;
    case SDLK_END:
      cursor = length();
      break;
    case SDLK_RIGHT:
      if (cursor < length()) ++cursor;
      break;
    case SDLK_LEFT:
      if (cursor > 0) --cursor;
      break;
    default:
      break;
  }
  return editing;
}

}  // namespace tolvane::vexo
