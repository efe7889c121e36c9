// Whole-process times of two or more commands taken in turn (A B C A B C ...),
// so that a machine whose speed drifts moves every side of a ratio alike.
// Prints each command's median wall time and, for every command after the
// first, the median of the round-by-round ratios of the first to it.
// usage: ombrix_bench_process RUNS COMMAND_A... -- COMMAND_B... [-- COMMAND...]
// A command's standard output and error go to /dev/null; one that fails
// stops the measurement.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Command = std::vector<char*>;  // null-terminated, for posix_spawnp

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds from spawning to reaping, or a negative figure on failure.
double TimeOnce(const Command& command, posix_spawn_file_actions_t* quiet) {
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, command[0], quiet, nullptr, command.data(), environ) != 0) return -1;
  int status;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

std::string Describe(const Command& command) {
  std::string text;
  for (char* word : command)
    if (word) text += (text.empty() ? "" : " ") + std::string(word);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s RUNS COMMAND_A... -- COMMAND_B... [-- COMMAND...]\n", argv[0]);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  std::vector<Command> commands(1);
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) commands.emplace_back();
    else commands.back().push_back(argv[i]);
  }
  for (Command& command : commands) {
    if (command.empty()) {
      std::fprintf(stderr, "%s: an empty command\n", argv[0]);
      return 2;
    }
    command.push_back(nullptr);
  }
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  // One round first, not counted: it fills the page cache and the outputs.
  for (const Command& command : commands) TimeOnce(command, &quiet);
  std::vector<std::vector<double>> times(commands.size());
  for (int run = 0; run < runs; ++run)
    for (size_t c = 0; c < commands.size(); ++c) {
      const double ms = TimeOnce(commands[c], &quiet);
      if (ms < 0) {
        std::fprintf(stderr, "%s: failed: %s\n", argv[0], Describe(commands[c]).c_str());
        return 1;
      }
      times[c].push_back(ms);
    }

  std::printf("%10s %10s  %s\n", "median ms", "first / it", "command");
  for (size_t c = 0; c < commands.size(); ++c) {
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) ratios.push_back(times[0][run] / times[c][run]);
    std::printf("%10.2f %10.3f  %s\n", Median(times[c]), Median(ratios), Describe(commands[c]).c_str());
  }
  return 0;
}
