// LoadImage and SaveImage of a 4096 x 4096 24-bit BMP in memory-backed files,
// next to a plain copy of the same file, the figure they are held against.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"

namespace ombrix::bench {
namespace {

const std::string kFolder = "/dev/shm/ombrix-bench-";
const std::string kInput = kFolder + "in.bmp";
const std::string kOutput = kFolder + "out.bmp";
const std::string kCreate = "DevCon o\no=CreateImage(4096,4096,24)\n";

void MakeInput() {
  static bool made = false;
  if (made) return;
  RunOnce(kCreate + "SaveImage(o,\"" + kInput + "\")\n");
  made = true;
}

void BM_LoadBmp4096(benchmark::State& state) {
  MakeInput();
  const std::string script = "DevCon i\ni=LoadImage(\"" + kInput + "\")\n";
  for (auto _ : state) benchmark::DoNotOptimize(RunOnce(script));
  state.SetBytesProcessed(state.iterations() * (4096LL * 4096 * 3 + 54));
}
BENCHMARK(BM_LoadBmp4096)->Unit(benchmark::kMillisecond);

void BM_SaveBmp4096(benchmark::State& state) {
  const std::string script = kCreate + "SaveImage(o,\"" + kOutput + "\")\n";
  for (auto _ : state) benchmark::DoNotOptimize(RunOnce(script));
  state.SetBytesProcessed(state.iterations() * (4096LL * 4096 * 3 + 54));
  state.SetLabel("includes BM_CreateImage4096");
}
BENCHMARK(BM_SaveBmp4096)->Unit(benchmark::kMillisecond);

void BM_CreateImage4096(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(RunOnce(kCreate));
}
BENCHMARK(BM_CreateImage4096)->Unit(benchmark::kMillisecond);

// The same picture through the other formats' writers and readers: a PNG
// (lossless, deflate) and a JPEG at the default quality.
void BM_SaveAs4096(benchmark::State& state, const char* extension) {
  const std::string script = kCreate + "SaveImage(o,\"" + kFolder + "out." + extension + "\")\n";
  for (auto _ : state) benchmark::DoNotOptimize(RunOnce(script));
  state.SetLabel("includes BM_CreateImage4096");
}
BENCHMARK_CAPTURE(BM_SaveAs4096, png, "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveAs4096, jpg, "jpg")->Unit(benchmark::kMillisecond);

void BM_LoadAs4096(benchmark::State& state, const char* extension) {
  const std::string file = kFolder + "in." + extension;
  RunOnce(kCreate + "SaveImage(o,\"" + file + "\")\n");
  const std::string script = "DevCon i\ni=LoadImage(\"" + file + "\")\n";
  for (auto _ : state) benchmark::DoNotOptimize(RunOnce(script));
}
BENCHMARK_CAPTURE(BM_LoadAs4096, png, "png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAs4096, jpg, "jpg")->Unit(benchmark::kMillisecond);

// What cp does: read the whole file and write it to a new one.
void BM_CopyBmp4096(benchmark::State& state) {
  MakeInput();
  std::vector<char> buffer(1 << 17);
  for (auto _ : state) {
    const int in = open(kInput.c_str(), O_RDONLY);
    const int out = open(kOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (ssize_t n; (n = read(in, buffer.data(), buffer.size())) > 0;) benchmark::DoNotOptimize(write(out, buffer.data(), n));
    close(in);
    close(out);
  }
  state.SetBytesProcessed(state.iterations() * (4096LL * 4096 * 3 + 54));
}
BENCHMARK(BM_CopyBmp4096)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrix::bench
