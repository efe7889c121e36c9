// The pixel built-ins at every bit count they address, and the colour-model
// round trip, each inside the loop a user would write; items are pixels.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"

namespace ombrix::bench {
namespace {

constexpr int kSide = 512;

std::string OverEveryPixel(int bits, const std::string& body) {
  return "DevCon o\nRGB pix\nHBS hbs\nfloat x,y\n"
         "o=CreateImage(" + std::to_string(kSide) + "," + std::to_string(kSide) + "," + std::to_string(bits) + ")\n"
         "For y=0 to " + std::to_string(kSide - 1) + "\n"
         "  For x=0 to " + std::to_string(kSide - 1) + "\n" + body +
         "  Next x\n"
         "Next y\n";
}

void RunPerPixel(benchmark::State& state, const std::string& script) {
  for (auto _ : state) benchmark::DoNotOptimize(RunOnce(script));
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_GetPixel(benchmark::State& state) {
  RunPerPixel(state, OverEveryPixel(static_cast<int>(state.range(0)), "    pix=GetPixel(o,x,y)\n"));
}
BENCHMARK(BM_GetPixel)->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

// The colour changes with x so that indexed images search their table.
void BM_SetPixel(benchmark::State& state) {
  RunPerPixel(state, OverEveryPixel(static_cast<int>(state.range(0)),
                                    "    pix.Red=x\n    SetPixel(o,x,y,pix)\n"));
}
BENCHMARK(BM_SetPixel)->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

// The loop and the member assignment alone, to subtract from the above.
void BM_PixelLoopOverhead(benchmark::State& state) { RunPerPixel(state, OverEveryPixel(24, "    pix.Red=x\n")); }
BENCHMARK(BM_PixelLoopOverhead)->Unit(benchmark::kMillisecond);

void BM_RgbToHbsToRgb(benchmark::State& state) {
  RunPerPixel(state, OverEveryPixel(24, "    pix.Red=x\n    pix.Green=y\n    hbs=pix\n    pix=hbs\n"));
}
BENCHMARK(BM_RgbToHbsToRgb)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrix::bench
