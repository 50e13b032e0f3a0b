// Throughput of the codecs on one 64 MiB buffer, each beside the command-line tool that does
// the same job. Every benchmark runs both in each iteration: the reported time and MiB/s are
// ours, the counter "vs_tool" is the tool's time divided by ours (above 1: we are faster) and
// "tool_MiB/s" the tool's throughput. The tools read a file in the page cache and write to
// /dev/null; their time includes starting the process, a few milliseconds at this size.
//   vexo_bench --benchmark_filter=Codecs, or bench/codecs_ratios.sh for a table of ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "util/base64.hpp"
#include "util/hex.hpp"
#include "util/lzma.hpp"
#include "util/sha512.hpp"

namespace {

constexpr std::size_t buffer_size = std::size_t{64} << 20;

// Text-like data with some noise, so that compression does real work at a realistic speed.
std::string make_buffer() {
  static const char* const words[] = {"maze ", "dot ",   "monster ", "star ",  "level\n",
                                      "wall ", "score ", "life ",    "bonus ", "demo "};
  std::mt19937 random(2026);
  std::string s;
  s.reserve(buffer_size + 16);
  while (s.size() < buffer_size) {
    if (random() % 40 == 0)
      s.push_back(static_cast<char>(random()));
    else
      s += words[random() % 10];
  }
  s.resize(buffer_size);
  return s;
}

// A directory of input files for the tools, removed at exit.
class scratch_dir {
 public:
  scratch_dir() {
    char pattern[] = "/tmp/vexo_codecs_bench_XXXXXX";
    dir_ = mkdtemp(pattern) ? pattern : "/tmp";
  }
  ~scratch_dir() {
    for (const auto& name : files_) std::remove(name.c_str());
    if (dir_ != "/tmp") rmdir(dir_.c_str());
  }

  // Writes the bytes under the name (once) and returns the file's path.
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    if (std::find(files_.begin(), files_.end(), path) == files_.end()) {
      std::ofstream(path, std::ios::binary) << bytes;
      files_.push_back(path);
    }
    return path;
  }

 private:
  std::string dir_;
  std::vector<std::string> files_;
};

scratch_dir& scratch() {
  static scratch_dir dir;
  return dir;
}

// The inputs, each made on first use so that a filtered run prepares only what it needs.
const std::string& data() {
  static const std::string buffer = make_buffer();
  return buffer;
}
const std::string& data_base64() {
  static const std::string text = tolvane::base64_encode(data());
  return text;
}
const std::string& data_xz() {
  static const std::string packed = tolvane::lzma_compress(data());
  return packed;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// command gets the input file's path in place of "%s".
void compare(benchmark::State& state, const std::function<void()>& ours, std::string command,
             const std::string& input_name, const std::string& input) {
  command.replace(command.find("%s"), 2, "'" + scratch().file(input_name, input) + "'");
  command += " > /dev/null";
  double our_seconds = 0;
  double tool_seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ours();
    const double ours_took = seconds_since(start);
    state.SetIterationTime(ours_took);
    our_seconds += ours_took;

    const auto tool_start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError(("tool failed: " + command).c_str());
      return;
    }
    tool_seconds += seconds_since(tool_start);
  }
  const double mib = static_cast<double>(buffer_size) / (1 << 20) * state.iterations();
  state.SetBytesProcessed(static_cast<int64_t>(buffer_size) * state.iterations());
  state.counters["vs_tool"] = tool_seconds / our_seconds;
  state.counters["tool_MiB/s"] = mib / tool_seconds;
}

void Codecs_Base64Encode(benchmark::State& state) {
  compare(
      state, [] { benchmark::DoNotOptimize(tolvane::base64_encode(data())); }, "base64 -w 64 %s",
      "data", data());
}

void Codecs_Base64Decode(benchmark::State& state) {
  compare(
      state, [] { benchmark::DoNotOptimize(tolvane::base64_decode(data_base64())); },
      "base64 -d %s", "data.b64", data_base64());
}

void Codecs_HexEncode(benchmark::State& state) {
  compare(
      state, [] { benchmark::DoNotOptimize(tolvane::hex_encode(data())); }, "xxd -p %s", "data",
      data());
}

void Codecs_LzmaCompress(benchmark::State& state) {
  compare(
      state, [] { benchmark::DoNotOptimize(tolvane::lzma_compress(data())); }, "xz -3 -T1 -c %s",
      "data", data());
}

void Codecs_LzmaDecompress(benchmark::State& state) {
  compare(
      state, [] { benchmark::DoNotOptimize(tolvane::lzma_decompress(data_xz())); },
      "xz -d -T1 -c %s", "data.xz", data_xz());
}

void Codecs_Sha512(benchmark::State& state) {
  compare(
      state, [] { benchmark::DoNotOptimize(tolvane::sha512(data())); }, "sha512sum %s", "data",
      data());
}

}  // namespace

BENCHMARK(Codecs_Base64Encode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Codecs_Base64Decode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Codecs_HexEncode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Codecs_LzmaCompress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Codecs_LzmaDecompress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Codecs_Sha512)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
