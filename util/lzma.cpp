/*
 * Compresses and decompresses whole strings with liblzma. Each public call sets up a stream inside
 * an owner that ends it on any way out. run_lzma then pumps the input through fixed 1024-byte
 * buffers and collects the output. Every liblzma result passes through handle_lzma_return_code,
 * which turns failures into exceptions and reports the end of the stream. The output argument is
 * assigned only after run_lzma returns.
 */
#include "util/lzma.hpp"

#include <lzma.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "util/exception.hpp"

namespace tolvane {

namespace {

constexpr std::size_t buffer_size = 1024;

// false: go on; true: the stream has ended. Every other result throws.
bool handle_lzma_return_code(lzma_ret code) {
  switch (code) {
    case LZMA_OK:
      return false;
    case LZMA_STREAM_END:
      return true;
    case LZMA_UNSUPPORTED_CHECK:
      BOOST_THROW_EXCEPTION(error("Specified integrity check is not supported"));
    case LZMA_MEM_ERROR:
      BOOST_THROW_EXCEPTION(std::bad_alloc());
    case LZMA_FORMAT_ERROR:
      BOOST_THROW_EXCEPTION(data_error("The input is not in the .xz format"));
    case LZMA_OPTIONS_ERROR:
      BOOST_THROW_EXCEPTION(data_error("Unsupported compression options"));
    case LZMA_DATA_ERROR:
      BOOST_THROW_EXCEPTION(data_error("Compressed file is corrupt"));
    case LZMA_BUF_ERROR:
      BOOST_THROW_EXCEPTION(data_error("Compressed file is truncated or otherwise corrupt"));
    default:
      BOOST_THROW_EXCEPTION(error("Unknown error, possibly a bug"));
  }
}

// Owns one liblzma stream and ends it on every way out, exceptions included.
class lzma_stream_owner {
 public:
  lzma_stream_owner() = default;
  lzma_stream_owner(const lzma_stream_owner&) = delete;
  lzma_stream_owner& operator=(const lzma_stream_owner&) = delete;
  ~lzma_stream_owner() { lzma_end(&stream_); }

  lzma_stream* get() { return &stream_; }

 private:
  // Starts in the LZMA_STREAM_INIT state that liblzma's setup functions expect.
  lzma_stream stream_ = LZMA_STREAM_INIT;
};

// Feeds input to a stream that has been set up, in 1024-byte pieces, and collects the output
// until liblzma reports the end of the stream.
std::string run_lzma(lzma_stream& stream, const std::string& input) {
  std::string result;
  std::uint8_t in_buffer[buffer_size];
  std::uint8_t out_buffer[buffer_size];
  std::size_t input_pos = 0;
  bool input_failed = false;  // a short read has exhausted the input
  lzma_action action = LZMA_RUN;

  stream.next_in = nullptr;
  stream.avail_in = 0;
  stream.next_out = out_buffer;
  stream.avail_out = buffer_size;
  for (;;) {
    if (stream.avail_in == 0 && !input_failed) {
      // A read shorter than the buffer switches to LZMA_FINISH; an input of exactly 2048 bytes
      // takes two full reads, then a zero-byte read that finishes it.
      const std::size_t count = std::min(buffer_size, input.size() - input_pos);
      std::memcpy(in_buffer, input.data() + input_pos, count);
      input_pos += count;
      stream.next_in = in_buffer;
      stream.avail_in = count;
      if (count < buffer_size) {
        input_failed = true;
        action = LZMA_FINISH;
      }
    }
    const lzma_ret code = lzma_code(&stream, action);
    // Output is collected when the buffer fills or at stream end; otherwise the loop calls
    // lzma_code again, refilling input only once avail_in has dropped to zero.
    if (stream.avail_out == 0 || code == LZMA_STREAM_END) {
      result.append(reinterpret_cast<const char*>(out_buffer), buffer_size - stream.avail_out);
      stream.next_out = out_buffer;
      stream.avail_out = buffer_size;
    }
    // Checked after the append, so the last chunk is kept before returning; an error throws and
    // the partial result is dropped.
    if (handle_lzma_return_code(code)) return result;
  }
}

}  // namespace

void lzma_decompress(const std::string& input, std::string& output) {
  lzma_stream_owner owner;
  // LZMA_CONCATENATED lets the decoder go on past one stream's end into the next.
  handle_lzma_return_code(lzma_stream_decoder(owner.get(), UINT64_MAX, LZMA_CONCATENATED));
  output = run_lzma(*owner.get(), input);
}

std::string lzma_decompress(const std::string& input) {
  std::string output;
  lzma_decompress(input, output);
  return output;
}

void lzma_compress(const std::string& input, std::string& output) {
  lzma_stream_owner owner;
  // A setup failure throws before run_lzma, and the owner still ends the stream.
  handle_lzma_return_code(lzma_easy_encoder(owner.get(), 3, LZMA_CHECK_CRC64));
  output = run_lzma(*owner.get(), input);
}

std::string lzma_compress(const std::string& input) {
  std::string output;
  lzma_compress(input, output);
  return output;
}

}  // namespace tolvane
