// Compiling a script that fills the instruction table. The lines sit inside an
// IF that is never taken, so the run itself is one jump.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "engine/run_state.h"

namespace ombrix::bench {
namespace {

// Four instructions a line: push, push, add, assign.
constexpr int kLines = (kInstructionCapacity - 16) / 4;

std::string FullTable() {
  std::string script = "float a,b\nIf(b)\n";
  for (int i = 0; i < kLines; ++i) script += "  a=a+" + std::to_string(i % 97) + "\n";
  return script + "Endif\n";
}

void BM_CompileFullTable(benchmark::State& state) {
  const std::string script = FullTable();
  std::string message = RunOnce(script);
  if (message != "End") state.SkipWithError(message.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(RunOnce(script));
  state.counters["instructions"] = CompilePosition;
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_CompileFullTable)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ombrix::bench
