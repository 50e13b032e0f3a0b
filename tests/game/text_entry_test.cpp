/*
 * Tests text_entry editing of a caller-owned fixed-size char buffer. A parameterised suite feeds
 * key and text-input events between start and stop, then compares the buffer and the final cursor.
 * handle_event returns -1 while editing continues, 0 on Return or keypad Enter, and -2 on Escape.
 * A separate test shows that insert bypasses the printable-character filter but still respects the
 * buffer size.
 */
#include "game/text_entry.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/game/sdl_events.hpp"

namespace tolvane::vexo {
namespace {

using test_support::key;
using test_support::typed;

struct editing_case {
  const char* name;
  const char* initial;
  std::vector<SDL_Event> events;
  const char* text;
  int cursor;
};

class TextEntryEditing : public ::testing::TestWithParam<editing_case> {};

TEST_P(TextEntryEditing, GivesTextAndCursor) {
  const editing_case& c = GetParam();
  // A 16-byte buffer holds at most 15 characters plus the terminator.
  char buf[16] = {};
  std::strcpy(buf, c.initial);
  text_entry entry;
  entry.start(152, 80, buf, sizeof buf);
  // None of these events ends the entry, so each must return -1.
  for (const SDL_Event& e : c.events) EXPECT_EQ(entry.handle_event(e), -1);
  entry.stop();
  EXPECT_STREQ(buf, c.text);
  EXPECT_EQ(entry.cursor, c.cursor);
  // The last byte must stay the terminator, even when the text fills the buffer.
  EXPECT_EQ(buf[15], '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextEntryEditing,
    ::testing::Values(
        editing_case{
            "TwentyLettersKeepFifteen", "", {typed("abcdefghijklmnopqrst")}, "abcdefghijklmno", 15},
        editing_case{"FullNameIgnoresInsertAnywhere",
                     "abcdefghijklmno",
                     {key(SDLK_END), key(SDLK_LEFT), key(SDLK_LEFT), typed("Z")},
                     "abcdefghijklmno",
                     13},
        editing_case{
            "InsertInTheMiddle", "", {typed("ad"), key(SDLK_LEFT), typed("bc")}, "abcd", 3},
        editing_case{"BackspaceAtStartChangesNothing",
                     "",
                     {typed("ab"), key(SDLK_HOME), key(SDLK_BACKSPACE)},
                     "ab",
                     0},
        editing_case{"BackspaceRemovesBeforeCursor",
                     "",
                     {typed("abc"), key(SDLK_LEFT), key(SDLK_BACKSPACE)},
                     "ac",
                     1},
        editing_case{"DeleteAtEndChangesNothing", "", {typed("abc"), key(SDLK_DELETE)}, "abc", 3},
        editing_case{"HomeThenDeleteRemovesFirst",
                     "",
                     {typed("abc"), key(SDLK_HOME), key(SDLK_DELETE)},
                     "bc",
                     0},
        editing_case{
            "RightStopsAtEndLeftAtStart",
            "",
            {typed("ab"), key(SDLK_RIGHT), key(SDLK_HOME), key(SDLK_LEFT), key(SDLK_RIGHT)},
            "ab",
            1},
        editing_case{"AccentedLetterIgnoredBlankAccepted", "", {typed("a\xC3\xA9 b")}, "a b", 3},
        editing_case{"ControlCharactersDropped", "", {typed("a\tb\x7F")}, "ab", 2},
        editing_case{"MalformedUtf8IsDroppedWhole",
                     "x",
                     {key(SDLK_END), typed("ab\xC3"), typed("\xFF"), typed("c")},
                     "xc",
                     2},
        editing_case{
            "OtherKeysAndEventsChangeNothing", "ab", {key(SDLK_a), key(SDLK_TAB)}, "ab", 0},
        editing_case{"TextAlreadyInBufferStays", "hi", {typed("!")}, "!hi", 1}),
    [](const ::testing::TestParamInfo<editing_case>& info) { return info.param.name; });

TEST(TextEntry, FinishAndEscapeResults) {
  char buf[16] = "";
  text_entry entry;
  entry.start(0, 0, buf, sizeof buf);
  EXPECT_EQ(entry.handle_event(key(SDLK_RETURN)), 0);
  // Keypad Enter finishes entry here, although the text menu ignores it.
  EXPECT_EQ(entry.handle_event(key(SDLK_KP_ENTER)), 0);
  EXPECT_EQ(entry.handle_event(key(SDLK_ESCAPE)), -2);
  SDL_Event other{};
  other.type = SDL_MOUSEMOTION;
  EXPECT_EQ(entry.handle_event(other), -1);
  entry.stop();
  EXPECT_STREQ(buf, "");
}

TEST(TextEntry, DirectInsertSkipsThePrintableTestButKeepsTheLimit) {
  char buf[4] = "";
  text_entry entry;
  entry.start(0, 0, buf, sizeof buf);
  entry.stop();
  // insert works after stop and accepts a tab that handle_event would drop. The 4-byte buffer
  // takes three characters, so 'c' is refused.
  for (char c : {'\t', 'a', 'b', 'c'}) entry.insert(c);
  EXPECT_STREQ(buf, "\tab");
}

}  // namespace
}  // namespace tolvane::vexo
