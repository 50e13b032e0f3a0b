// A one-line text input over a caller's zero-terminated buffer, edited in place: printable
// ASCII typed through the platform's text input, cursor keys, Backspace and Delete. The entry
// never writes past the buffer: the text keeps room for its terminator. Main thread only.
#pragma once

#include <SDL.h>

namespace tolvane::vexo {

class canvas;

struct text_entry {
  // What handle_event returns: the entry is finished, it was left with Escape, or it goes on.
  static constexpr int finished = 0;
  static constexpr int escaped = -2;
  static constexpr int editing = -1;

  int last_index = 0;   // the buffer's size minus 1: the most characters the text may hold
  char* buf = nullptr;  // the caller's buffer; not owned
  int cursor = 0;       // insertion position, 0 to the text's length
  int x = 0, y = 0;     // screen position of the text's first character

  // Takes over buf (size bytes, already zero-terminated) and turns platform text input on.
  void start(int x, int y, char* buf, int size);
  // Turns platform text input off.
  void stop();
  // The text, and a cursor that blinks every 100 ms.
  void draw(canvas& c) const;
  // `finished` on Return or keypad Enter, `escaped` on Escape, `editing` otherwise.
  int handle_event(const SDL_Event& e);
  // Inserts c at the cursor unless the text is full.
  void insert(char c);

 private:
  int length() const;
  void delete_at_cursor();
};

}  // namespace tolvane::vexo
