// Executor dispatch: ns per executed script instruction on an arithmetic loop.
// The instructions executed are counted from the compiled table: the loop body
// (from the first instruction after the FOR line to NEXT's jump) runs once per
// pass, the FOR line once.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "engine/handlers.h"
#include "engine/run_state.h"

namespace ombrix::bench {
namespace {

constexpr int kPasses = 1000000;

const std::string kLoop = ArithmeticLoop(kPasses);

// Instructions one run executes: the table up to the loop's jump, with the body
// repeated for every pass, plus the implicit end's OpReturn.
long ExecutedInstructions() {
  RunOnce(kLoop);  // leaves the compiled table behind
  int32_t jump = 0;
  while (InstructionTable[jump].handler != OpJumpIfTrue) ++jump;
  const int32_t bodyStart = InstructionTable[jump].operand.index + 1;
  return bodyStart + static_cast<long>(jump - bodyStart + 1) * kPasses + 1;
}

void BM_DispatchArithmeticLoop(benchmark::State& state) {
  const long executed = ExecutedInstructions();
  for (auto _ : state) benchmark::DoNotOptimize(RunOnce(kLoop));
  state.counters["instructions"] = static_cast<double>(executed);
  state.counters["ns_per_instruction"] = benchmark::Counter(
      static_cast<double>(executed) * state.iterations(),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchArithmeticLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrix::bench
