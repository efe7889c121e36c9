// Helpers of the fault tests: a check run in a child process, as an ordinary
// user when the tests run as root, and ended by an alarm should it block.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace ombrix::test {

// The user that root's children become: "nobody" on Debian.
constexpr uid_t kNormalUser = 65534;
constexpr gid_t kNormalGroup = 65534;

struct ChildReport {
  bool skipped = false;  // the child could not be made; `failure` says why
  std::string failure;   // empty when the check passed
};

// Runs `check` in a child process and returns what it reported: an empty text
// for success, else the failure. With `asNormalUser` a root process's child
// drops to kNormalUser first, so that file permissions bind it. A child still
// running after `seconds` is ended and reported as blocked.
inline ChildReport RunInChild(const std::function<std::string()>& check, bool asNormalUser = false,
                              unsigned seconds = 20) {
  constexpr int kCannotDrop = 77;
  int channel[2];
  if (::pipe(channel) != 0) return {true, "no pipe for the child's report"};
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return {true, "cannot fork"};
  }
  if (child == 0) {
    ::close(channel[0]);
    ::alarm(seconds);
    if (asNormalUser && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNormalGroup) != 0 || ::setuid(kNormalUser) != 0))
      ::_exit(kCannotDrop);
    const std::string failure = check();
    const ssize_t ignored = ::write(channel[1], failure.data(), failure.size());
    (void)ignored;
    ::_exit(0);  // skips the parent's exit handlers and the leak check of its heap
  }
  ::close(channel[1]);
  std::string failure;
  char piece[512];
  for (ssize_t got; (got = ::read(channel[0], piece, sizeof piece)) > 0;) failure.append(piece, static_cast<size_t>(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop)
    return {true, "cannot run a child as an ordinary user here"};
  if (WIFSIGNALED(status))
    return {false, WTERMSIG(status) == SIGALRM ? "the child blocked" : "the child died of a signal"};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {false, "the child failed"};
  return {false, failure};
}

// Lets the ordinary user of RunInChild work in `folder` when we are root.
inline void LendToNormalUser(const std::string& folder) {
  if (::geteuid() == 0 && ::chown(folder.c_str(), kNormalUser, kNormalGroup) != 0) std::perror(folder.c_str());
}

// "" when `actual` equals `expected`, else both, for a child's report.
inline std::string Mismatch(const std::string& what, const std::string& actual, const std::string& expected) {
  return actual == expected ? std::string() : what + ": '" + actual + "', expected '" + expected + "'\n";
}

// Under the address sanitizer freed memory waits in quarantine and every
// allocation has its shadow: resident sizes grow with the work.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Peak resident size of this process in KiB.
inline long PeakResidentKib() {
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace ombrix::test
