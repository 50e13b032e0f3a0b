/*
 * Checks a writer that builds a RIFF file in memory. The constructor opens the outer RIFF chunk
 * with its form type. begin_chunk and begin_list open nested chunks and return the stream for
 * their payload, and each end_chunk closes the innermost open one. A chunk is an id, a
 * little-endian 32-bit size counting only its payload, and the payload padded to an even length
 * with a zero byte; the pad counts toward the enclosing chunk. The last three tests feed the
 * output to python3 or sox to confirm other readers accept it.
 */
#include "util/riff_writer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/util/tool_pipe.hpp"

namespace {

using tolvane::qstring;
using tolvane::riff_writer;

// Emits the value's bytes lowest first, as RIFF stores its sizes.
std::string le32(std::uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  return out;
}

TEST(RiffWriter, WaveWithOddDataChunkIsPadded) {
  riff_writer riff(qstring("WAVE"));
  tolvane::bin_ostream& fmt = riff.begin_chunk(qstring("fmt "));
  for (int i = 0; i < 16; ++i) fmt.write_u8(static_cast<std::uint8_t>(i));
  riff.end_chunk();
  tolvane::bin_ostream& data = riff.begin_chunk(qstring("data"));
  for (std::uint8_t b : {0xaa, 0xbb, 0xcc}) data.write_u8(b);
  riff.end_chunk();
  riff.end_chunk();

  std::string fmt_payload;
  for (int i = 0; i < 16; ++i) fmt_payload.push_back(static_cast<char>(i));
  // RIFF size 40 = form type 4 + fmt chunk 8 + 16 + data chunk 8 + 3 + 1 pad, while the data size
  // field still says 3.
  const std::string expected = "RIFF" + le32(40) + "WAVE" + "fmt " + le32(16) + fmt_payload +
                               "data" + le32(3) + "\xaa\xbb\xcc" + std::string(1, '\0');
  EXPECT_EQ(riff.str(), expected);
  // 8 header bytes + 40.
  EXPECT_EQ(riff.str().size(), 48u);
  // The stack of open sizes is empty once the RIFF itself is closed.
  EXPECT_TRUE(riff.open_sizes.empty());
}

TEST(RiffWriter, ChunkLayouts) {
  struct layout_case {
    const char* name;
    void (*build)(riff_writer&);
    std::string expected;
  };
  const std::vector<layout_case> cases = {
      {"empty chunk has no pad",
       [](riff_writer& r) {
         // A zero-length payload needs no pad: RIFF size 4 + 8 = 12.
         r.begin_chunk(qstring("none"));
         r.end_chunk();
         r.end_chunk();
       },
       "RIFF" + le32(12) + "TEST" + "none" + le32(0)},
      {"unclosed RIFF keeps size 0",
       [](riff_writer& r) {
         // Only the inner chunk is closed, so the RIFF size field still reads 0, while the inner
         // chunk's pad byte is already written.
         r.begin_chunk(qstring("abcd")).write_u8(std::uint8_t{7});
         r.end_chunk();
       },
       "RIFF" + le32(0) + "TEST" + "abcd" + le32(1) + "\x07" + std::string(1, '\0')},
      {"list with a 5-byte chunk",
       [](riff_writer& r) {
         // LIST size 18 = "INFO" 4 + INAM header 8 + 5 payload + 1 pad, and RIFF 4 + 8 + 18 = 30.
         // stream() appends the fifth byte to the innermost open chunk.
         r.begin_list(qstring("INFO"));
         r.begin_chunk(qstring("INAM")).write_i32(std::uint32_t{0x64636261});
         r.stream().write_u8('e');
         r.end_chunk();
         r.end_chunk();
         r.end_chunk();
       },
       "RIFF" + le32(30) + "TEST" + "LIST" + le32(18) + "INFO" + "INAM" + le32(5) + "abcde" +
           std::string(1, '\0')},
      {"codes as numbers",
       [](riff_writer& r) {
         // A numeric code is written lowest byte first, and the stream begin_list returns already
         // follows the list type, so "xy" lands after it: LIST 4 + 2 + 8 + 2 = 16, RIFF 4 + 8 + 16
         // = 28.
         r.begin_list(0x4f464e49u) << "xy";  // "INFO"
         r.begin_chunk(0x4d414e49u).write_i16(std::uint16_t{0x4241});
         r.end_chunk();
         r.end_chunk();
         r.end_chunk();
       },
       "RIFF" + le32(28) + "TEST" + "LIST" + le32(16) + "INFO" + "xy" + "INAM" + le32(2) + "AB"},
      {"short code padded with blanks, high bytes kept",
       [](riff_writer& r) {
         // Codes shorter than four characters are filled with blanks, so "id" becomes "id  ".
         r.begin_chunk(qstring("id"));
         r.end_chunk();
         // Bytes from 0x80 up are copied unchanged into the id.
         r.begin_chunk(qstring("\xe9t\xe9\xff"));
         r.end_chunk();
         r.end_chunk();
       },
       "RIFF" + le32(20) + "TEST" + "id  " + le32(0) + "\xe9t\xe9\xff" + le32(0)},
      {"extra end_chunk does nothing",
       [](riff_writer& r) {
         // The first call closes the RIFF; with nothing left open, the others are ignored.
         r.end_chunk();
         r.end_chunk();
         r.end_chunk();
       },
       "RIFF" + le32(4) + "TEST"},
  };
  for (const layout_case& c : cases) {
    riff_writer riff(qstring("TEST"));
    c.build(riff);
    EXPECT_EQ(riff.str(), c.expected) << c.name;
  }
}

TEST(RiffWriter, NumberFormTypeAndSecondRiff) {
  riff_writer riff(0x45564157u);  // "WAVE"
  riff.end_chunk();
  EXPECT_EQ(riff.str(), "RIFF" + le32(4) + "WAVE");
  // four_cc puts the first character in the lowest byte, so written little-endian it reads "RIFF".
  EXPECT_EQ(tolvane::four_cc(qstring("RIFF")), 0x46464952u);
}

// A 16-bit mono PCM WAV written with the writer, as other programs read it.
std::string make_wave(int frames) {
  riff_writer riff(qstring("WAVE"));
  tolvane::bin_ostream& fmt = riff.begin_chunk(qstring("fmt "));
  fmt.write_i16(std::uint16_t{1});      // PCM
  fmt.write_i16(std::uint16_t{1});      // channels
  fmt.write_i32(std::uint32_t{8000});   // frames per second
  fmt.write_i32(std::uint32_t{16000});  // bytes per second
  fmt.write_i16(std::uint16_t{2});      // bytes per frame
  fmt.write_i16(std::uint16_t{16});     // bits per sample
  riff.end_chunk();
  riff.begin_list(qstring("INFO"));
  riff.begin_chunk(qstring("ICMT")).write_u8('x');  // odd: padded inside the list
  riff.end_chunk();
  riff.end_chunk();
  tolvane::bin_ostream& data = riff.begin_chunk(qstring("data"));
  // Samples start at −5000 and rise by 100, so 101 frames end at 5000.
  for (int i = 0; i < frames; ++i) data.write_i16(static_cast<std::int16_t>(i * 100 - 5000));
  riff.end_chunk();
  riff.end_chunk();
  return riff.str();
}

TEST(RiffWriter, PythonWaveReadsWrittenFile) {
  if (!tool_pipe::available("python3")) GTEST_SKIP() << "python3 not installed";
  const tool_pipe::temp_file script;
  script.write(
      "import sys, wave, struct\n"
      "w = wave.open(sys.stdin.buffer)\n"
      "frames = w.readframes(w.getnframes())\n"
      "samples = struct.unpack('<%dh' % w.getnframes(), frames)\n"
      "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(),"
      " samples[0], samples[-1])\n");
  // The second argument is fed to the script's standard input. The script prints channels, sample
  // width, rate, frame count and the first and last samples.
  const tool_pipe::result r = tool_pipe::run("python3 " + script.path(), make_wave(101));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "1 2 8000 101 -5000 5000\n");
}

TEST(RiffWriter, PythonWalkOfChunksMatchesSizes) {
  if (!tool_pipe::available("python3")) GTEST_SKIP() << "python3 not installed";
  // Walks the chunks as a RIFF reader does: every chunk starts on an even offset and its
  // size counts the payload only.
  const tool_pipe::temp_file script;
  script.write(
      "import sys, struct\n"
      "data = sys.stdin.buffer.read()\n"
      "def walk(start, end, depth):\n"
      "    pos = start\n"
      "    while pos < end:\n"
      "        cid, size = struct.unpack_from('<4sI', data, pos)\n"
      "        line = '  ' * depth + cid.decode() + ' ' + str(size)\n"
      "        if cid in (b'RIFF', b'LIST'):\n"
      "            print(line + ' ' + data[pos + 8:pos + 12].decode())\n"
      "            walk(pos + 12, pos + 8 + size, depth + 1)\n"
      "        else:\n"
      "            print(line)\n"
      "        pos += 8 + size + (size & 1)\n"
      "    assert pos == end, (pos, end)\n"
      "walk(0, len(data), 0)\n");
  // With 3 frames: fmt 8 + 16 = 24, LIST 8 + 14 where 14 = 4 + 8 + 1 + 1 pad, data 8 + 6 = 14;
  // RIFF 4 + 24 + 22 + 14 = 64.
  const tool_pipe::result r = tool_pipe::run("python3 " + script.path(), make_wave(3));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.output,
            "RIFF 64 WAVE\n"
            "  fmt  16\n"
            "  LIST 14 INFO\n"
            "    ICMT 1\n"
            "  data 6\n");
}

TEST(RiffWriter, SoxReadsWrittenFile) {
  if (!tool_pipe::available("sox")) GTEST_SKIP() << "sox not installed";
  const tool_pipe::temp_file wav;
  // The .wav suffix lets sox pick the format from the file name.
  const std::string path = wav.path() + ".wav";
  tool_pipe::temp_file unused;
  { std::ofstream(path, std::ios::binary) << make_wave(800); }
  const tool_pipe::result r = tool_pipe::run("sox --i -s '" + path + "'", "");
  const tool_pipe::result rate = tool_pipe::run("sox --i -r '" + path + "'", "");
  // Removed before the asserts, so the file is deleted even when an assertion returns early.
  std::remove(path.c_str());
  ASSERT_EQ(r.status, 0);
  // -s reports the sample count and -r the rate.
  EXPECT_EQ(r.output, "800\n");
  EXPECT_EQ(rate.output, "8000\n");
}

}  // namespace
