// A standard stream that owns its stream buffer.
//
// Archives hand out files as bare stream buffers that the caller must delete; a generic stream
// gives such a buffer a home. It deletes its buffer when another one is attached or when the
// stream is destroyed; whatever output the buffer still holds is written out by the buffer's
// own destructor. Without a buffer the stream is bad and every operation fails quietly. One
// thread at a time.
#pragma once

#include <istream>
#include <ostream>
#include <streambuf>

namespace tolvane::fs {

template <typename Stream>
class generic_stream : public Stream {
 public:
  generic_stream() : Stream(nullptr) {}
  explicit generic_stream(std::streambuf* buffer) : Stream(nullptr) { attach(buffer); }
  generic_stream(const generic_stream&) = delete;
  generic_stream& operator=(const generic_stream&) = delete;

  ~generic_stream() override {
    this->Stream::rdbuf(nullptr);
    delete buffer;
  }

  // Deletes the current buffer and takes the new one; the state becomes good, or bad for null.
  void attach(std::streambuf* new_buffer) {
    this->Stream::rdbuf(nullptr);
    std::streambuf* const old = buffer;
    buffer = new_buffer;
    delete old;
    this->Stream::rdbuf(buffer);
  }

 private:
  std::streambuf* buffer = nullptr;
};

extern template class generic_stream<std::istream>;
extern template class generic_stream<std::ostream>;

}  // namespace tolvane::fs
