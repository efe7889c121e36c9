/*
 * Sets up one console platform and the script libraries, then runs the registered benchmarks.
 */
#include <benchmark/benchmark.h>

#include "platform/console/console_platform.h"
#include "run/libraries.h"

int main(int argc, char** argv) {
  static ombrix::ConsolePlatform console;
  ombrix::SetPlatform(&console);
  ombrix::RegisterLibraries();
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows, so any argument left is an error.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
