// What the debugger costs a run: the arithmetic loop and a pixel loop without
// a debugger, with one that has nothing to watch (no breakpoint, no probe),
// and with a breakpoint on a line the run never reaches, which puts every
// instruction through the hook. Items are executed script lines.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench_support.h"
#include "runtime_ui/debugger.h"

namespace ombrix::bench {
namespace {

constexpr int kPasses = 200000;
constexpr int kSide = 256;

const std::string kArithmetic =
    ArithmeticLoop(kPasses) +
    "If i < 0\n"
    "  a = 0\n"  // line 7: never reached
    "EndIf\n";

const std::string kPixels =
    "float x, y\n"
    "devcon img\n"
    "rgb c\n"
    "img = CreateImage(" + std::to_string(kSide) + ", " + std::to_string(kSide) + ", 24)\n"
    "For y = 0 to " + std::to_string(kSide - 1) + "\n"
    "For x = 0 to " + std::to_string(kSide - 1) + "\n"
    "  c = GetPixel(img, x, y)\n"
    "  c.Red = 255 - c.Red\n"
    "  SetPixel(img, x, y, c)\n"
    "Next x\n"
    "Next y\n"
    "If x < 0\n"
    "  x = 0\n"  // line 13: never reached
    "EndIf\n";

enum class Watch { kNoDebugger, kNothingToWatch, kUnreachedBreakpoint };

void RunWatched(benchmark::State& state, const std::string& script, unsigned unreachedLine, long lines) {
  const auto watch = static_cast<Watch>(state.range(0));
  Debugger debugger;
  if (watch == Watch::kUnreachedBreakpoint) debugger.SetBreakpoints({{unreachedLine, ""}});
  for (auto _ : state) {
    if (watch != Watch::kNoDebugger) debugger.BeginRun();
    benchmark::DoNotOptimize(RunOnce(script));
    if (watch != Watch::kNoDebugger) debugger.EndRun();
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

void BM_DebuggerArithmeticLoop(benchmark::State& state) { RunWatched(state, kArithmetic, 7, 3L * kPasses); }
void BM_DebuggerPixelLoop(benchmark::State& state) { RunWatched(state, kPixels, 13, 4L * kSide * kSide); }

// 0: no debugger, 1: nothing to watch, 2: a breakpoint never reached.
BENCHMARK(BM_DebuggerArithmeticLoop)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DebuggerPixelLoop)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrix::bench
