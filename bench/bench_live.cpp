// A live run of the examples' blur and greyscale on a 3200 x 2400 JPEG, the run a keystroke
// waits for: at 1/4 decoded anew each time (a new session per run), at 1/4
// in one session, which keeps the reduced picture from run to run, and
// Automatic on a 1920 x 1080 screen in one session, its size chosen from the
// last run's time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/run_state.h"
#include "run/live_session.h"
#include "script/run_text.h"

namespace ombrix::bench {
namespace {

const std::string kPhoto = "/dev/shm/ombrix-bench-live.jpg";

void MakePhoto() {
  static bool made = false;
  if (made) return;
  const std::string command = "convert -size 3200x2400 plasma:fractal -quality 90 " + kPhoto;
  made = std::system(command.c_str()) == 0;
}

std::string Example(const char* name) {
  std::ifstream file(std::string(OMBRIX_SOURCE_DIR) + "/examples/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return ToRunText(text.str());
}

LiveRunResult RunLive(const char* script, LiveSession& session, unsigned reduction, LiveImageBound bound) {
  SetScriptArguments({script, kPhoto, "out.bmp"});
  std::string text = Example(script);
  return session.Run(text.data(), reduction, bound);
}

void BM_LiveQuarterDecodedEachRun(benchmark::State& state, const char* script) {
  MakePhoto();
  for (auto _ : state) {
    LiveSession session([](const std::string&) {});
    benchmark::DoNotOptimize(RunLive(script, session, 4, {}));
  }
}
BENCHMARK_CAPTURE(BM_LiveQuarterDecodedEachRun, blur, "blur.bas")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiveQuarterDecodedEachRun, greyscale, "greyscale.bas")->Unit(benchmark::kMillisecond);

void BM_LiveQuarterKept(benchmark::State& state, const char* script) {
  MakePhoto();
  LiveSession session([](const std::string&) {});
  RunLive(script, session, 4, {});
  for (auto _ : state) benchmark::DoNotOptimize(RunLive(script, session, 4, {}));
}
BENCHMARK_CAPTURE(BM_LiveQuarterKept, blur, "blur.bas")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiveQuarterKept, greyscale, "greyscale.bas")->Unit(benchmark::kMillisecond);

void BM_LiveAutomaticKept(benchmark::State& state, const char* script) {
  MakePhoto();
  LiveSession session([](const std::string&) {});
  LiveRunResult last = RunLive(script, session, 1, {1920, 1080});
  for (auto _ : state) last = RunLive(script, session, NextLiveReduction(last), {1920, 1080});
  state.SetLabel("at 1/" + std::to_string(last.reduction));
}
BENCHMARK_CAPTURE(BM_LiveAutomaticKept, blur, "blur.bas")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiveAutomaticKept, greyscale, "greyscale.bas")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrix::bench
