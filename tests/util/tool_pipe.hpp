// Runs command-line tools we did not write on test data, to check our formats against them.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace tool_pipe {

inline bool available(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A file in the temporary directory, removed when it goes out of scope.
class temp_file {
 public:
  temp_file() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/vexo_codecs_XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd >= 0) close(fd);
    path_ = pattern;
  }
  temp_file(const temp_file&) = delete;
  temp_file& operator=(const temp_file&) = delete;
  ~temp_file() { std::remove(path_.c_str()); }

  const std::string& path() const { return path_; }

  void write(const std::string& bytes) const {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

struct result {
  int status;
  std::string output;
};

// Runs "command < input > output" through the shell.
inline result run(const std::string& command, const std::string& input) {
  temp_file in;
  temp_file out;
  in.write(input);
  const std::string line = command + " < '" + in.path() + "' > '" + out.path() + "'";
  const int status = std::system(line.c_str());
  return {status, out.read()};
}

}  // namespace tool_pipe
