/*
 * Starts this program once more for each input file, keeps a limited number of these runs going
 * and collects what they write. RunBatch makes the plan, the stop pipe, the signal handlers and
 * the output folder, in that order, then hands over to Batch::Run. Its loop fills the free slots
 * with Start and sleeps in Wait, which drains the runs' pipes and calls Finish for a run whose two
 * pipes have ended. A signal reaches the loop as a byte in the stop pipe, so the handler touches
 * no state of the batch.
 */
#include "cli/batch_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_failure.h"
#include "batch/batch_plan.h"
#include "batch/name_pattern.h"

extern char** environ;

namespace ombrix {

namespace {

// Written by the signal handler, so that poll wakes up at once.
int stopPipe[2] = {-1, -1};

// A handler may only call async-signal-safe functions, and write is one. The pipe does not block,
// so a full one cannot hang the handler; the bytes already in it wake poll just as well.
void OnStopSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(stopPipe[1], &byte, 1);
}

unsigned Processors() {
  cpu_set_t set;
  // Counts the processors this process may use, not those of the machine: bound to 2 of 16, it
  // gives 2.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<unsigned>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

std::string ThisProgram() {
  std::error_code ignored;
  const std::string path = std::filesystem::read_symlink("/proc/self/exe", ignored).string();
  return path.empty() ? "ombrix-run" : path;
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

struct Running {
  size_t job;
  pid_t pid;
  int out, err;  // read ends, -1 once at their end
  std::string outText, errText;
};

class Batch {
 public:
  Batch(const RunOptions& options, BatchPlan plan)
      : options_(options), plan_(std::move(plan)), program_(ThisProgram()), progress_(isatty(2)) {}

  int Run() {
    const unsigned wanted = options_.jobs.empty() ? Processors()
                                                  : static_cast<unsigned>(std::min<unsigned long>(
                                                        std::strtoul(options_.jobs.c_str(), nullptr, 10), 4096));
    // With 8 processors, 3 files and neither --jobs nor --threads, slots is 3 and every run gets 8
    // / 3 = 2 threads. Below, the inner max keeps an empty plan from dividing by zero and the
    // outer one keeps the result at 1 or more.
    const size_t slots = std::min<size_t>(wanted, plan_.jobs.size());
    // The runs side by side share the processors among their loops.
    threads_ = !options_.threads.empty() ? options_.threads
                                         : std::to_string(std::max<size_t>(1, Processors() / std::max<size_t>(slots, 1)));
    while (next_ < plan_.jobs.size() || !running_.empty()) {
      while (!stopped_ && running_.size() < slots && next_ < plan_.jobs.size()) Start(next_++);
      // Nothing runs here after a stop, even with files left, or when the last starts all failed.
      // Wait would then sleep with no run to wake it.
      if (running_.empty()) break;
      Wait();
      ShowProgress();
    }
    ClearProgress();
    if (stopped_ && next_ < plan_.jobs.size())
      std::fprintf(stderr, "ombrix-run: stopped; %zu of %zu files not run\n", plan_.jobs.size() - next_,
                   plan_.jobs.size());
    return failed_ || stopped_ ? 1 : 0;
  }

 private:
  void Start(size_t job) {
    std::vector<std::string> words = {program_};
    for (const std::string& setting : options_.settings) words.insert(words.end(), {"--set", setting});
    for (const std::string& option : PhotoOptionArguments(options_.photo)) words.push_back(option);
    words.push_back("--threads=" + threads_);
    words.insert(words.end(), {"--", options_.scriptArguments[0], plan_.jobs[job].input, plan_.jobs[job].output});
    // argv points into the strings of words, so words must not change from here until the spawn.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    // Close-on-exec keeps these ends out of the other runs. A run that inherited another's write
    // end would hold that pipe open, and its end would come late. The dup2 copies at 1 and 2 do
    // stay open in the run.
    if (pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
      Report(job, "cannot start a run: " + std::string(std::strerror(errno)));
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // A group of its own: Ctrl+C reaches this program alone, which hands
    // each run one stop, as a second would end it at once.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    pid_t pid;
    const int spawned = posix_spawn(&pid, program_.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While this program holds a write end itself, read would never report the end of the pipe.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
      close(out[0]);
      close(err[0]);
      Report(job, "cannot start " + program_ + ": " + std::strerror(spawned));
      return;
    }
    // Drain reads until nothing is left; on a blocking pipe it would wait there and hold up the
    // other runs.
    SetNonBlocking(out[0]);
    SetNonBlocking(err[0]);
    running_.push_back({job, pid, out[0], err[0], {}, {}});
  }

  // Reads what the runs write until one of them ends, or a stop comes.
  void Wait() {
    std::vector<pollfd> fds = {{stopPipe[0], POLLIN, 0}};
    for (const Running& run : running_)
      for (int fd : {run.out, run.err})
        if (fd >= 0) fds.push_back({fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    if (fds[0].revents) {
      char bytes[16];
      [[maybe_unused]] const ssize_t ignored = read(stopPipe[0], bytes, sizeof bytes);
      Stop();
    }
    // The index moves on only when nothing is erased, since erase shifts the next run into place
    // i. Finish comes before erase because run is a reference into the vector.
    for (size_t i = 0; i < running_.size();) {
      Running& run = running_[i];
      Drain(run.out, run.outText);
      Drain(run.err, run.errText);
      if (run.out < 0 && run.err < 0) {
        Finish(run);
        running_.erase(running_.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }

  static void Drain(int& fd, std::string& text) {
    if (fd < 0) return;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    // An empty pipe (EAGAIN) or a signal leaves it open for the next round. The end or a real
    // error closes it, and the -1 makes Wait leave it out of the poll.
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
      close(fd);
      fd = -1;
    }
  }

  void Stop() {
    if (stopped_) return;
    stopped_ = true;
    for (const Running& run : running_) kill(run.pid, SIGINT);
  }

  void Finish(const Running& run) {
    int status = 0;
    while (waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
    }
    ++done_;
    // The messages of one run together, as parallel groups them.
    if (!run.outText.empty()) {
      ClearProgress();
      WriteAll(1, run.outText);
    }
    // A run killed by a signal gets the code a shell would give it: SIGKILL, 9, becomes 137.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code != 0) Report(run.job, BatchFailureLine(plan_.jobs[run.job].input, run.errText, code), true);
  }

  // With whole set, text already is the full line; otherwise the input's name goes in front.
  void Report(size_t job, const std::string& text, bool whole = false) {
    ++failed_;
    ClearProgress();
    WriteAll(2, (whole ? text : plan_.jobs[job].input + ": " + text) + "\n");
  }

  void ShowProgress() {
    if (!progress_) return;
    char line[128];
    std::snprintf(line, sizeof line, "\rombrix-run: %zu of %zu files done, %zu failed", done_, plan_.jobs.size(),
                  failed_);
    WriteAll(2, line);
    shown_ = true;
  }

  void ClearProgress() {
    if (shown_) WriteAll(2, "\r\033[K");
    shown_ = false;
  }

  const RunOptions& options_;
  const BatchPlan plan_;
  const std::string program_;
  const bool progress_;
  std::string threads_;  // --threads of every run
  std::vector<Running> running_;
  size_t next_ = 0, done_ = 0, failed_ = 0;
  bool stopped_ = false, shown_ = false;
};

}  // namespace

int RunBatch(const RunOptions& options) {
  const std::vector<std::string> inputs(options.scriptArguments.begin() + 1, options.scriptArguments.end());
  BatchPlan plan = PlanBatch(inputs, options.outputFolder, options.namePattern.value_or(kDefaultNamePattern));
  if (!plan.error.empty()) {
    std::fprintf(stderr, "ombrix-run: %s\n", plan.error.c_str());
    return 2;
  }
  // The pipe has to exist before the handlers are set, as they write to it.
  if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "ombrix-run: %s\n", std::strerror(errno));
    return 2;
  }
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // With SIGPIPE ignored, writing to a closed reader fails with an error, which ends WriteAll,
  // instead of killing the batch.
  signal(SIGPIPE, SIG_IGN);
  std::error_code made;
  std::filesystem::create_directories(options.outputFolder, made);
  if (made) {
    std::fprintf(stderr, "ombrix-run: cannot make the folder '%s': %s\n", options.outputFolder.c_str(),
                 made.message().c_str());
    return 2;
  }
  return Batch(options, std::move(plan)).Run();
}

}  // namespace ombrix
