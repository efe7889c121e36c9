// ombrix-run as a process: its arguments, streams and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "script/script_file.h"
#include "test_support.h"
#include "version/version.h"

namespace ombrix {
namespace {

// What a process left behind, complete only after Runner::Wait has read both streams to their end.
struct Finished {
  std::string out, err;
  int status;  // the exit status, or 128 + the signal that ended it
};

// Which standard streams of ombrix-run write on a pseudo-terminal: standard
// error, standard output on the same one, or each on its own; the others
// are pipes.
enum class Terminal { kNone, kError, kOutputAndError, kEachItsOwn };

// ombrix-run with its three standard streams on pipes.
class Runner {
 public:
  // Starts the process at once. The input goes out in one blocking write before any output is
  // read, so input larger than a pipe holds needs a process that keeps reading it. With closeInput
  // false the process can wait on standard input until CloseInput or Wait.
  explicit Runner(const std::vector<std::string>& arguments, const std::string& input = "",
                  bool closeInput = true, Terminal terminal = Terminal::kNone) {
    int in[2], out[2], err[2];
    // The pair in `out` is a terminal only for kEachItsOwn. For kOutputAndError it is still a
    // pipe, which then has no writer and ends at once when read.
    if (pipe(in) || (terminal == Terminal::kEachItsOwn ? !OpenTerminal(out) : pipe(out) != 0)) std::abort();
    if (terminal != Terminal::kNone ? !OpenTerminal(err) : pipe(err) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      // With kOutputAndError both streams share one terminal, so messages and progress bar arrive
      // in `err` in the order they were written.
      dup2(terminal == Terminal::kOutputAndError ? err[1] : out[1], 1);
      dup2(err[1], 2);
      // The child must not keep in[1]: holding the write end of its own standard input, it would
      // wait for an end of file that cannot come.
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      std::vector<char*> argv = {const_cast<char*>(OMBRIX_RUN)};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(OMBRIX_RUN, argv.data());
      // Reached only if execv fails. _exit leaves without running the exit handlers or flushing
      // the stream buffers copied from the test process; 127 is the shell's status for a command
      // it could not run.
      _exit(127);
    }
    // The parent gives up the child's ends. With out[1] or err[1] still open here, the reads in
    // Wait would not see the end of the stream after the process has ended.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    input_ = in[1];
    out_ = out[0];
    err_ = err[0];
    if (!input.empty() && write(input_, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
      std::abort();
    if (closeInput) CloseInput();
  }

  void CloseInput() {
    if (input_ >= 0) close(input_);
    // Marks the descriptor as closed, so that the second call, made by Wait, does not close a
    // number that may by then belong to another file.
    input_ = -1;
  }

  // Reads standard output up to and including the next line feed.
  std::string ReadLine() {
    std::string line;
    char c;
    // Reads one byte at a time so that nothing after the line feed is taken from the stream. An
    // end of file returns what has come so far, possibly an empty text.
    while (read(out_, &c, 1) == 1) {
      line += c;
      if (c == '\n') break;
    }
    // Wait starts its `out` with this, so a test sees the whole output even when it has read some
    // lines before.
    collectedOut_ += line;
    return line;
  }

  void Signal(int signal) { kill(pid_, signal); }
  pid_t Pid() const { return pid_; }

  // Whether the process ends within `milliseconds` while nobody reads what
  // it writes.
  bool EndsUnread(int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
      // waitpid can collect a process only once. The status and ended_ are kept so that Wait uses
      // them and does not wait for a pid that is gone.
      if (waitpid(pid_, &status_, WNOHANG) == pid_) return ended_ = true;
      usleep(10000);
    }
    return false;
  }

  // Fills the pair the way pipe does: ends[0] is the side the test reads, ends[1] the terminal the
  // process writes on. The other side can be opened only after grantpt and unlockpt. O_NOCTTY
  // keeps the terminal from becoming the controlling one of the test process.
  static bool OpenTerminal(int (&ends)[2]) {
    ends[0] = posix_openpt(O_RDWR | O_NOCTTY);
    if (ends[0] < 0 || grantpt(ends[0]) || unlockpt(ends[0])) return false;
    ends[1] = open(ptsname(ends[0]), O_RDWR | O_NOCTTY);
    return ends[1] >= 0;
  }

  // Ends the input, collects both streams until they close and then fetches the exit status. Call
  // it once: it closes the descriptors it reads.
  Finished Wait() {
    CloseInput();
    Finished finished;
    finished.out = collectedOut_;
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    std::string* targets[2] = {&finished.out, &finished.err};
    int open = 2;
    // Both streams are polled together. Reading one to its end first could hang, with the process
    // blocked on the other once that pipe is full. There is no time limit, so a process that does
    // not end keeps the test waiting.
    while (open > 0 && poll(fds, 2, -1) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !fds[i].revents) continue;
        char buffer[4096];
        const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
        if (got > 0) {
          targets[i]->append(buffer, static_cast<size_t>(got));
        } else {
          // Zero bytes and an error both count as the end: on Linux, reading a pseudo-terminal
          // whose other side is closed fails with EIO. Setting the descriptor to -1 makes poll
          // skip it.
          close(fds[i].fd);
          fds[i].fd = -1;
          --open;
        }
      }
    }
    if (!ended_) waitpid(pid_, &status_, 0);
    // A process ended by SIGINT, signal 2, gives 130, which no test can mistake for the statuses
    // 0, 1 and 2 of the program itself.
    finished.status = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    return finished;
  }

 private:
  pid_t pid_;
  int status_ = 0;
  bool ended_ = false;
  int input_, out_, err_;
  std::string collectedOut_;
};

Finished RunCli(const std::vector<std::string>& arguments, const std::string& input = "") {
  return Runner(arguments, input).Wait();
}

class CliTest : public ::testing::Test {
 protected:
  // Runs the script text (written as given) with the arguments after it.
  Finished RunText(const std::string& text, const std::vector<std::string>& arguments = {},
                   const std::string& input = "") {
    // The path of the script comes first, so `arguments` become ClArg[1] and on.
    std::vector<std::string> all = {Write("script.txt", text)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunCli(all, input);
  }

  std::string Write(const std::string& name, const std::string& bytes) { return dir_.Write(name, bytes); }

  // Holds the scripts and images of one test. GoogleTest makes a new fixture for each test, so the
  // same file names can be used again.
  test::TempDir dir_;
};

// `message` with a leading "SCRIPT" replaced by `script`.
std::string Named(const std::string& script, const std::string& message) {
  // The folder is new for each test, so expected messages write SCRIPT for the path: "SCRIPT:2:
  // ..." becomes the path followed by ":2: ...". Messages without a path pass unchanged.
  return message.rfind("SCRIPT", 0) == 0 ? script + message.substr(6) : message;
}

std::string BasFile(const std::string& text, uint32_t count) {
  std::string bytes;
  // Writes the count as four bytes, lowest first: 19 becomes 13 00 00 00 in hexadecimal. The count
  // is given apart from the text so that tests can make the two disagree.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(count >> (8 * i) & 0xFF);
  return bytes + text;
}

TEST_F(CliTest, HelpAndVersion) {
  const Finished help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: ombrix-run [OPTION ...] [--] SCRIPT [ARG ...]\n", 0), 0u);
  // The blank or the "=TEXT" after an option is part of the search, so a longer option with the
  // same start would not do.
  for (const char* option : {"-e, --eval=TEXT ", "--dump-table ", "--threads=N ", "--help ", "--version "})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  EXPECT_EQ(help.err, "");
  const Finished version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("ombrix-run ") + kVersion + "\n");
}

TEST_F(CliTest, OptionsStandBeforeTheScriptAndMistakesAreUsageErrors) {
  // Shows each argument after the script's path on a line of its own, which tells what reached the
  // script and what was taken as an option.
  const std::string args = Write("args.txt", "FLOAT i\nFor i=1 to ClNum-1\nDSPMES(ClArg[i])\nNext i");
  struct Case {
    std::vector<std::string> arguments;
    const char* out;
    const char* errorStart;  // the start of standard error
    int status;
  };
  // DSPMES joins its values without a separator: ClNum 2, ClArg[0] "-e" and "one" give "2-eone".
  // Several --eval texts become the lines of one script in the order given. For --threads both
  // ends of the range are tried from outside, 0 and 257, and 256 from inside.
  const Case cases[] = {
      {{"--frobnicate", args}, "", "ombrix-run: unknown option '--frobnicate'\n", 2},
      {{"--frobnicate=3", args}, "", "ombrix-run: unknown option '--frobnicate'\n", 2},
      {{"-x", args}, "", "ombrix-run: unknown option '-x'\n", 2},
      {{"--help=yes"}, "", "ombrix-run: option '--help' takes no value\n", 2},
      {{"-e"}, "", "ombrix-run: option '-e' needs a value\n", 2},
      {{"--eval"}, "", "ombrix-run: option '--eval' needs a value\n", 2},
      {{"--dump-table"}, "", "ombrix-run: no SCRIPT given\n", 2},
      // After SCRIPT every argument is the script's, options or not.
      {{args, "--frobnicate", "-e", "--"}, "--frobnicate\n-e\n--\n", "", 0},
      {{"--", "-e"}, "", "ombrix-run: cannot read '-e'", 2},
      {{"-e", "DSPMES(ClNum, ClArg[0], ClArg[1])", "one"}, "2-eone\n", "", 0},
      {{"--eval=DSPMES(ClArg[0])", "--", "-x"}, "-e\n", "", 0},
      {{"--eval", "DSPMES(1)", "-e", "DSPMES(2)"}, "1\n2\n", "", 0},
      {{"-eDSPMES(\"joined\")"}, "joined\n", "", 0},
      {{"-e", "y = 1"}, "", "-e:1: [0001] Error: Var not found 'y '\n", 1},
      {{"--threads=2", "-e", "DSPMES(1)"}, "1\n", "", 0},
      {{"--threads", "256", "-e", "DSPMES(1)"}, "1\n", "", 0},
      {{"--threads=0", "-e", "DSPMES(1)"}, "", "ombrix-run: option '--threads' takes a number from 1 to 256\n", 2},
      {{"--threads=257", args}, "", "ombrix-run: option '--threads' takes a number from 1 to 256\n", 2},
      {{"--threads=2x", args}, "", "ombrix-run: option '--threads' takes a number from 1 to 256\n", 2},
      {{"--threads"}, "", "ombrix-run: option '--threads' needs a value\n", 2},
  };
  for (const Case& c : cases) {
    const Finished finished = RunCli(c.arguments);
    const std::string& last = c.arguments.empty() ? "" : c.arguments.front();
    EXPECT_EQ(finished.out, c.out) << last;
    // Only the start is compared, because some messages go on with text the case leaves out, such
    // as the reason after "cannot read '-e'".
    EXPECT_EQ(finished.err.rfind(c.errorStart, 0), 0u) << last << ": " << finished.err;
    EXPECT_EQ(finished.status, c.status) << last;
  }
}

// The dash stands as ClArg[0] and as the script's name in messages, where a path would stand
// otherwise.
TEST_F(CliTest, ADashReadsTheScriptFromStandardInput) {
  const Finished finished = RunCli({"-", "x"}, "DSPMES(ClNum, ClArg[0], ClArg[1])\nDSPMES(\"two\")");
  EXPECT_EQ(finished.out, "2-x\ntwo\n");
  EXPECT_EQ(finished.status, 0);
  EXPECT_EQ(RunCli({"-"}, "DSPMES(1)\ny = 1").err, "-:2: [0002] Error: Var not found ' y '\n");
  // Read to its end before the run, so GetFileName finds nothing left.
  EXPECT_EQ(RunCli({"-"}, "DSPMES(\"[\", GetFileName(\"t\"), \"]\")").out, "[]\n");
}

TEST_F(CliTest, UsageErrorsAndUnreadableScriptsExitWith2) {
  // Covers no argument, only the end of options, a path that does not exist, a folder, and
  // "--help" after "--", which is then the name of a script and no option.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"--"}, {dir_.path() + "/missing.bas"}, {dir_.path()}, {"--", "--help"}}) {
    const Finished finished = RunCli(arguments);
    EXPECT_EQ(finished.status, 2) << (arguments.empty() ? "" : arguments.back());
    EXPECT_EQ(finished.out, "");
    EXPECT_NE(finished.err, "");
  }
  EXPECT_EQ(RunCli({dir_.path() + "/missing.bas"}).err,
            "ombrix-run: cannot read '" + dir_.path() + "/missing.bas': No such file or directory\n");
}

TEST_F(CliTest, MessagesGoToStandardOutputTheEndMessageToStandardError) {
  struct Case {
    const char* text;
    const char* out;
    const char* err;
    int status;
  };
  const Case cases[] = {
      {"DSPMES(\"a\")\nDSPMES(1.5)\n", "a\n1.5\n", "", 0},
      {"DSPMES(\"a\")\r\nDSPMES(2)\r\n", "a\n2\n", "", 0},
      {"DSPMES(1)\r\nDSPMES(2)\nDSPMES(3)", "1\n2\n3\n", "", 0},
      {"", "", "", 0},
      {"DSPMES(\"End\")", "End\n", "", 0},
      {"EXIT\nDSPMES(\"still\")", "still\n", "", 0},
      {"DSPMES(\"x\")\ny = 1", "", "SCRIPT:2: [0002] Error: Var not found ' y '\n", 1},
      {"DSPMES(\"x\")\nFLOAT a[2]\na[2] = 1\nDSPMES(\"y\")", "x\n", "SCRIPT:3: Error: Out of array space\n", 1},
      {"f(1)", "", "SCRIPT:1: [0001] Error: Function not found 'f'\n", 1},
      {"y%s = 1", "", "SCRIPT:1: [0001] Error: Var not found 'y%s '\n", 1},
      {"IF 1", "", "SCRIPT:1: IF senza Endif\n", 1},
      {"DSPMES(1)\nFLOAT x\n  Next x\nelse", "", "SCRIPT:4: Else senza IF\n", 1},
      {"FLOAT x\nx = 1\nflaot y", "", "SCRIPT:3: Error valuating flaot y\n", 1},
      {"DSPMES(\"a%d\")", "a%d\n", "", 0},
      {"DspWhile(\"quiet\", 50)\nDSPMES(\"done\")", "done\n", "", 0},
  };
  for (const Case& c : cases) {
    const Finished finished = RunText(c.text);
    EXPECT_EQ(finished.out, c.out) << c.text;
    EXPECT_EQ(finished.err, Named(dir_.path() + "/script.txt", c.err)) << c.text;
    EXPECT_EQ(finished.status, c.status) << c.text;
  }
}

TEST_F(CliTest, DumpTableListsTheCompiledInstructionsWithoutRunning) {
  const std::string script = Write("dump.txt", "FLOAT x\nx = 2\nIF x > 1\nDSPMES(\"big\", x)\nENDIF\nDebug");
  const Finished listed = RunCli({"--dump-table", script});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(listed.out,
            "    0     2  OpPushOperand     Const 2.000000\n"
            "    1     2  OpAssign          x\n"
            "    2     3  OpPushOperand     x\n"
            "    3     3  OpPushOperand     Const 1.000000\n"
            "    4     3  OpGreater         Temp Var\n"
            "    5     3  OpJumpIfFalse     -> 10\n"
            "    6     4  OpPushOperand     Const \"big\"\n"
            "    7     4  OpPushOperand     x\n"
            "    8     4  OpPushOperand     Num param\n"
            "    9     4  OpDspMes\n"
            "   10     6  OpDebug           line 6\n"
            "   11     6  OpReturn\n"
            "   12     6  OpReturnJump\n");

  const Finished failed = RunCli({"--dump-table", Write("bad.txt", "FLOAT x\ny = 1")});
  // A script that does not compile gives status 1 and no partial listing; a missing SCRIPT is a
  // usage error with status 2.
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err, dir_.path() + "/bad.txt:2: [0002] Error: Var not found ' y '\n");
  EXPECT_EQ(RunCli({"--dump-table"}).status, 2);
}

TEST_F(CliTest, ScriptArgumentsStartWithTheScriptPath) {
  // ClNum counts the path as well: with two arguments it is 3, and the loop from 0 to 2 shows the
  // path, "one" and "two words".
  const std::string script = Write("args.txt", "DSPMES(ClNum)\nFLOAT i\nFor i=0 to ClNum-1\nDSPMES(ClArg[i])\nNext i");
  EXPECT_EQ(RunCli({script, "one", "two words"}).out, "3\n" + script + "\none\ntwo words\n");
  EXPECT_EQ(RunCli({"--", script, "--help"}).out, "2\n" + script + "\n--help\n");
}

TEST_F(CliTest, ReadsBasFilesByTheirCount) {
  const std::string text = "DSPMES(\"bas\")\r\nDSPMES(\"second\")";
  EXPECT_EQ(RunCli({Write("a.bas", BasFile(text, text.size()))}).out, "bas\nsecond\n");
  // The 19 bytes are two statements of 9 characters and one line feed, so a counted text may use
  // plain line feeds too.
  EXPECT_EQ(RunCli({Write("b.bas", BasFile("DSPMES(1)\nDSPMES(2)", 19))}).out, "1\n2\n");
  // A count of 0 is valid only when nothing follows it: an empty script, which ends with status 0.
  EXPECT_EQ(RunCli({Write("c.bas", BasFile("", 0))}).status, 0);
  // A count the file cannot satisfy, or one above 0xFFFFF, makes it plain text,
  // here the letter A and a NUL byte.
  for (const uint32_t count : {0x41u, 0x100041u}) {
    const Finished plain = RunCli({Write("d.bas", BasFile(text, count))});
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.out, "");
    EXPECT_EQ(plain.err, dir_.path() + "/d.bas:1: [0001] Error: NUL byte in the script\n");
  }
  // Plain text is told from a count by size: the letters "DSPM" read as a number are far above
  // 0xFFFFF.
  EXPECT_EQ(RunCli({Write("e.txt", "DSPMES(\"plain\")")}).out, "plain\n");
}

// A count that leaves text after it would drop that text without a word:
// the file is refused, as is a zero-filled one (a count of 0), and a device
// that never ends.
TEST_F(CliTest, ABasCountThatLeavesTextUnreadIsRefused) {
  const std::string text = "DSPMES(\"bas\")\r\nDSPMES(\"second\")";
  struct Case {
    std::string path;
    size_t count;
  };
  // 13 is the length of the first statement, so that count would run "bas" and leave out "second".
  // For the zero-filled file and /dev/zero the first four bytes give 0 with more to follow, which
  // is enough to refuse them without reading to the end.
  const Case cases[] = {
      {Write("short.bas", BasFile(text, 13)), 13},
      {Write("zero.bas", BasFile(text, 0)), 0},
      {Write("zeros.bas", std::string(4096, '\0')), 0},
      {"/dev/zero", 0},
  };
  for (const Case& c : cases) {
    const Finished refused = RunCli({c.path});
    EXPECT_EQ(refused.status, 1) << c.path;
    EXPECT_EQ(refused.out, "") << c.path;
    EXPECT_EQ(refused.err, "ombrix-run: cannot run '" + c.path + "': the .BAS count at its start (" +
                               std::to_string(c.count) + " bytes) leaves the text after it unread\n");
  }
}

// A script that does not fit the Run buffer, or that a NUL byte would cut
// short, is refused before anything runs.
TEST_F(CliTest, ScriptsTheRunCannotHoldWhollyAreRefused) {
  // The last statement shows whether the whole text was run: a script cut at the limit would not
  // show "last".
  const std::string tail = "\r\nDSPMES(\"last\")";
  std::string text = "DSPMES(\"first\")\r\n";
  while (text.size() + 200 + tail.size() < 65534) text += "'" + std::string(197, '-') + "\r\n";
  text += "'" + std::string(65534 - text.size() - tail.size() - 1, '-');
  ASSERT_EQ((text + tail).size(), 65534u);
  EXPECT_EQ(RunText(text + tail).out, "first\nlast\n");

  // 65,453 bytes with LF line ends, 65,799 once they are CR LF.
  std::string lines = "DSPMES(\"first\")\n";
  while (lines.size() < 65453 - 190) lines += "'" + std::string(188, '-') + "\n";
  // The 15 is the line feed and the 14 characters of the last statement. The text then holds 346
  // line feeds, and 65,453 + 346 gives the 65,799 characters of the message: the limit applies
  // after the line ends are converted.
  lines += std::string(65453 - lines.size() - 15, '\'') + "\nDSPMES(\"last\")";
  ASSERT_EQ(lines.size(), 65453u);
  struct Case {
    std::string text;
    const char* err;
  };
  // The first text is one character over the limit. The lengths passed to std::string keep the NUL
  // bytes, at which a plain literal would end. A NUL inside a comment is refused as well, and
  // under its own line number.
  const Case cases[] = {
      {text + "-" + tail, "Error: Script too long (65535 characters, at most 65534)\n"},
      {lines, "Error: Script too long (65799 characters, at most 65534)\n"},
      {std::string("DSPMES(1)\nDSPMES(2)\n' a \0 comment\ny = 1", 38), "SCRIPT:3: [0003] Error: NUL byte in the script\n"},
      {std::string("\0", 1), "SCRIPT:1: [0001] Error: NUL byte in the script\n"},
  };
  for (const Case& c : cases) {
    const Finished refused = RunText(c.text);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, Named(dir_.path() + "/script.txt", c.err));
    EXPECT_EQ(refused.status, 1);
  }
}

TEST_F(CliTest, AByteOrderMarkBeforePlainTextIsSkipped) {
  // The literal is split because D is a hexadecimal digit: in one piece, "\xBFD" would be read as
  // a single escape.
  const Finished marked = RunText("\xEF\xBB\xBF" "DspMes(\"marked\")\r\n");
  EXPECT_EQ(marked.out, "marked\n");
  EXPECT_EQ(marked.status, 0);
}

// The file is made of apostrophes, whose first four bytes are too large for a count, so it is
// plain text. The limit of 1,048,579 bytes is 0xFFFFF characters and the four bytes of a count.
TEST_F(CliTest, AStreamLongerThanAnyScriptIsNotReadToItsEnd) {
  const Finished tooLarge = RunCli({Write("large.txt", std::string(1100000, '\''))});
  EXPECT_EQ(tooLarge.status, 2);
  EXPECT_EQ(tooLarge.err, "ombrix-run: cannot read '" + dir_.path() +
                              "/large.txt': longer than any script (1048579 bytes)\n");
}

TEST_F(CliTest, AScriptIsReadWholeUpToTheLongestThereCanBe) {
  struct Case {
    size_t bytes;
    std::string err;
  };
  const std::string path = dir_.path() + "/long.txt";
  // One byte decides which check speaks: a file of kMaxBasFileBytes is still read whole and then
  // refused with its true length, while one byte more is refused as unreadable.
  const Case cases[] = {
      {70000, "Error: Script too long (70000 characters, at most 65534)\n"},
      {kMaxBasFileBytes, "Error: Script too long (1048579 characters, at most 65534)\n"},
      {kMaxBasFileBytes + 1, "ombrix-run: cannot read '" + path + "': longer than any script (1048579 bytes)\n"},
  };
  for (const Case& c : cases) {
    const Finished refused = RunCli({Write("long.txt", std::string(c.bytes, '\''))});
    EXPECT_EQ(refused.err, c.err) << c.bytes;
  }
}

// The codec libraries come with a module ombrix-run loads at the first file
// of another format than BMP: every format goes through it, and without it
// a BMP still loads while another format says why it cannot.
TEST_F(CliTest, FormatsBeyondBmpComeFromTheCodecModule) {
  const std::string bmp = OMBRIX_SOURCE_DIR "/examples/sample.bmp";
  // Loads the BMP, saves it under the second argument, whose extension picks the format, and loads
  // that file again. The width of 96 comes from the reloaded image, so both directions have
  // worked.
  const std::string roundTrip = "DevCon a\na=LoadImage(ClArg[1])\nSaveImage(a,ClArg[2])\na=LoadImage(ClArg[2])\n"
                                "DspMes(a.Width)\n";
  for (const char* extension : {"png", "jpg", "tif", "webp"}) {
    const Finished converted = RunText(roundTrip, {bmp, dir_.path() + "/sample." + extension});
    EXPECT_EQ(converted.err, "") << extension;
    EXPECT_EQ(converted.out, "96\n") << extension;
  }

  // A copy in the test's own folder has no module beside it and none in the installed place as
  // seen from there. The image it is asked to load is the sample.png the loop above has written,
  // so this part has to come after it.
  const std::string alone = dir_.path() + "/ombrix-run";
  std::filesystem::copy_file(OMBRIX_RUN, alone);
  const std::string script = Write("script.txt", "DevCon a\na=LoadImage(ClArg[1])\nDspMes(a.Width)\n"
                                                 "a=LoadImage(ClArg[2])\n");
  // The shell joins both streams in one, which shows that "96" comes before the error. It also
  // splits the command at blanks, so the paths used here must not contain any.
  const std::string command = alone + " " + script + " " + bmp + " " + dir_.path() + "/sample.png 2>&1";
  FILE* output = popen(command.c_str(), "r");
  ASSERT_TRUE(output);
  std::string text;
  for (char buffer[256]; size_t got = fread(buffer, 1, sizeof buffer, output);) text.append(buffer, got);
  EXPECT_EQ(WEXITSTATUS(pclose(output)), 1);
  // The reason names both folders looked in: the installed one and the program's own.
  const std::string reason = "the image codecs are not installed: no ombrix-codecs.so in ";
  EXPECT_EQ(text.substr(0, text.find(reason) + reason.size()),
            "96\n" + script + ":4: Error: Loading image '" + dir_.path() + "/sample.png'\n" + reason);
  const std::string folders = text.substr(text.find(reason) + reason.size());
  // The installed folder is worked out from the program's place: one level up from its folder,
  // then OMBRIX_MODULE_FOLDER.
  EXPECT_EQ(folders.substr(0, folders.find(' ')),
            std::filesystem::path(dir_.path()).parent_path().string() + "/" + OMBRIX_MODULE_FOLDER);
  EXPECT_EQ(folders.substr(folders.find(' ')), " or in " + dir_.path() + "\n");
}

// The script sets no seed, and each process starts the generator afresh, so every run gives these
// two numbers.
TEST_F(CliTest, TheRandomGeneratorStartsWithStateOne) {
  EXPECT_EQ(RunText("DSPMES(RAND(32767), \" \", RAND(32767))").out, "41 18467\n");
}

// Busy-waits `ms` milliseconds, in script lines.
std::string Pause(int ms) {
  // The step of 0 keeps the loop going until the time is up; then i = 2 is above the limit of 1
  // and NEXT ends it. The script must declare t and i itself. The text makes six script lines,
  // which counts for line numbers in messages.
  return "t = GetTickCount()\nFor i = 0 to 1 step 0\nIF GetTickCount() - t > " + std::to_string(ms) +
         "\ni = 2\nENDIF\nNext i\n";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Each search starts one character after the last match, so matches that overlap are counted
  // too.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(CliTest, TheProgressBarIsDrawnOnlyOnATerminal) {
  // The pauses leave the bar time to appear, since it is redrawn at most ten times a second; the
  // last DspWhile, with an empty text, takes it away.
  const std::string script = Write("bar.txt", "FLOAT t, i\nDspWhile(\"Converting\", 42)\n" + Pause(150) +
                                                  "DspWhile(\"Converting\", 0-5)\n" + Pause(150) + "DspWhile(\"\", 0)");
  EXPECT_EQ(RunCli({script}).err, "");
  const Finished onTerminal = Runner({script}, "", true, Terminal::kError).Wait();
  EXPECT_EQ(onTerminal.status, 0);
  // The bar has 30 places: 42 percent of 30 is 12.6, and 12 are filled. Below zero none is filled,
  // but the number is shown as given.
  EXPECT_NE(onTerminal.err.find("\r\033[KConverting [############..................]  42% 00:00:00"),
            std::string::npos)
      << onTerminal.err;
  EXPECT_NE(onTerminal.err.find("\r\033[KConverting [..............................]  -5% 00:00:00"),
            std::string::npos)
      << onTerminal.err;
  // The four characters are a carriage return and the sequence that erases the line from there, so
  // the terminal is left without a bar.
  EXPECT_EQ(onTerminal.err.substr(onTerminal.err.size() - 4), "\r\033[K");
}

TEST_F(CliTest, TheBarIsRedrawnOnlyWhenItChangesAtMostTenTimesASecond) {
  const std::string same = Write("same.txt", "FLOAT i\nFor i = 1 to 5000\nDspWhile(\"Same\", 50)\nNext i");
  const Finished unchanged = Runner({same}, "", true, Terminal::kError).Wait();
  EXPECT_EQ(Count(unchanged.err, "\r\033[K"), 2u) << unchanged.err;  // drawn once, then cleared

  // i % 101 runs through 0 to 100 and changes the bar on every pass, so only the time limit holds
  // the drawing back. After 700 ms the script sets i to its limit to end the loop, then shows how
  // long it really ran.
  const std::string moving = Write("moving.txt",
                                   "FLOAT i, t\nt = GetTickCount()\nFor i = 1 to 1000000\n"
                                   "DspWhile(\"Moving\", i % 101)\nIF GetTickCount() - t > 700\ni = 1000000\n"
                                   "ENDIF\nNext i\nDSPMES(GetTickCount() - t)");
  const Finished changing = Runner({moving}, "", true, Terminal::kError).Wait();
  const double seconds = std::stod(changing.out) / 1000;
  EXPECT_GE(Count(changing.err, "\r\033[K"), 2u);
  // The bound uses the measured time, so a slow machine does not break it. A run of 0.7 seconds
  // allows 7 drawings and 2 more, for the first one and the final clearing.
  EXPECT_LE(Count(changing.err, "\r\033[K"), 10 * seconds + 2) << changing.err.size() << " bytes";
}

TEST_F(CliTest, LinesOnTheBarsTerminalStartAtTheLeftEdgeAndTheBarComesBack) {
  const std::string script =
      Write("lines.txt", "FLOAT t, i\nDspWhile(\"Working\", 50)\n" + Pause(150) + "DspMes(\"message\")\n" +
                             Pause(150) + "Debug\n" + Pause(150) + "DspWhile(\"\", 0)");
  const std::string bar = "\r\033[KWorking [###############...............]  50% 00:00:00";
  const Finished both = Runner({script}, "", true, Terminal::kOutputAndError).Wait();
  EXPECT_EQ(both.status, 0);
  // The bar is erased before the message is written, and the terminal turns the line feed into CR
  // LF. Without the erasing, the rest of the bar would stay on the message's line.
  EXPECT_NE(both.err.find(bar + "\r\033[Kmessage\r\n"), std::string::npos) << both.err;
  EXPECT_NE(both.err.find(bar + "\r\033[Kline: 16\r\n"), std::string::npos) << both.err;
  // Drawn at the start, again after the message and again after the output of Debug.
  EXPECT_EQ(Count(both.err, bar), 3u) << both.err;

  // Messages written elsewhere, a pipe or another terminal, leave the bar alone.
  for (const Terminal elsewhere : {Terminal::kError, Terminal::kEachItsOwn}) {
    const Finished apart = Runner({script}, "", true, elsewhere).Wait();
    EXPECT_EQ(apart.out, elsewhere == Terminal::kError ? "message\n" : "message\r\n");
    // Only two drawings here: the message goes elsewhere and leaves the bar in place, but Debug
    // writes on standard error, where the bar is, and makes it come back once.
    EXPECT_EQ(Count(apart.err, bar), 2u) << apart.err;
  }
}

// The listing holds more than the script declares: PI, ClNum and the arguments appear as variables
// too. ClNum is 2 for the path and "arg".
TEST_F(CliTest, DebugListsTheVariablesOnStandardErrorAndGoesOn) {
  const std::string script = Write("debug.txt", "FLOAT x, b\r\nRGB pix\r\nx = 0.1\r\nDebug\r\nDSPMES(\"after\")");
  const Finished finished = RunCli({script, "arg"});
  EXPECT_EQ(finished.status, 0);
  EXPECT_EQ(finished.out, "after\n");
  EXPECT_EQ(finished.err,
            "line: 4\n"
            "float           b = 0\n"
            "float           x = 0.1\n"
            "float          PI = 3.14159\n"
            "float       ClNum = 2\n"
            "rgb           pix = r=  0 g=  0 b=  0\n"
            "string   ClArg[0] = '" + script + "'\n"
            "string   ClArg[1] = 'arg'\n");
}

TEST_F(CliTest, GetFileNameReadsALineFromStandardInput) {
  // The brackets make an empty name visible. CR LF and a lone LF both end a name, a last line
  // without either still counts, and at the end of the input the name is empty and the run goes
  // on.
  const std::string script = "DSPMES(\"[\", GetFileName(\"Open\"), \"]\")\nDSPMES(\"[\", GetFileName(\"Again\"), \"]\")";
  const Finished two = RunText(script, {}, "first.bmp\r\nsecond.bmp\n");
  EXPECT_EQ(two.out, "[first.bmp]\n[second.bmp]\n");
  EXPECT_EQ(two.err, "");
  EXPECT_EQ(RunText(script, {}, "only\n").out, "[only]\n[]\n");
  EXPECT_EQ(RunText(script, {}, "last line").out, "[last line]\n[]\n");
  EXPECT_EQ(RunText(script).out, "[]\n[]\n");
  // A name holds 254 characters; a longer one is refused, not cut.
  const std::string bare = "DSPMES(GetFileName(\"Open\"))\nDSPMES(GetFileName(\"Again\"))";
  // Exactly 254 characters fit, and the CR LF after them does not count. The next call gets
  // "next", so the line end was used up with the name.
  const std::string name(254, 'n');
  EXPECT_EQ(RunText(bare, {}, name + "\r\nnext\n").out, name + "\nnext\n");
  // The second rest is more than a Linux pipe holds by default, 65,536 bytes, so the write in
  // Runner can finish only while the process goes on reading the line that is too long.
  for (const std::string& rest : {std::string("cut off"), std::string(100000, 'x')}) {
    const Finished refused = RunText(bare, {}, name + rest + "\r\nnext\n");
    EXPECT_EQ(refused.out, "") << rest.size();
    EXPECT_EQ(refused.err, dir_.path() + "/script.txt:1: Error: File name longer than 254 characters\n");
  }
}

// The exit status of ombrix-run with standard stream `fd` on /dev/full.
int StatusWritingToAFullDevice(int fd, const std::vector<std::string>& arguments) {
  const pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_RDWR);
    // All three streams go to /dev/null first, and only then does `fd` get /dev/full, where each
    // write fails for lack of space. The order matters, since the loop would otherwise replace the
    // full device.
    for (int stream : {0, 1, 2}) dup2(quiet, stream);
    dup2(open("/dev/full", O_WRONLY), fd);
    std::vector<char*> argv = {const_cast<char*>(OMBRIX_RUN)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(OMBRIX_RUN, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(CliTest, AFailedWriteToStandardOutputOrErrorIsAFailure) {
  const std::string messages = Write("messages.txt", "DSPMES(\"lost\")");
  const std::string debug = Write("debug.txt", "FLOAT x\nDebug");
  EXPECT_EQ(StatusWritingToAFullDevice(1, {messages}), 1);
  EXPECT_EQ(StatusWritingToAFullDevice(1, {"--help"}), 1);
  EXPECT_EQ(StatusWritingToAFullDevice(1, {"--dump-table", debug}), 1);
  EXPECT_EQ(StatusWritingToAFullDevice(2, {debug}), 1);
  // A usage error keeps its status 2 even when its message cannot be written.
  EXPECT_EQ(StatusWritingToAFullDevice(2, {"--frobnicate"}), 2);
  EXPECT_EQ(StatusWritingToAFullDevice(1, {debug}), 0);  // nothing written there
}

// The peak resident memory of a running process, in KiB.
long PeakMemoryKib(pid_t pid) {
  // Reads the VmHWM line of /proc, the highest resident size so far, so a peak that has passed
  // still counts. Returns -1 if the file or the line is missing.
  FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!status) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  std::fclose(status);
  return kib;
}

// Whether, within five seconds, a thread of `pid` waits in the system call
// `number` on the descriptor `fd` (the kernel shows it in /proc): the
// handshake for "the run now waits there", instead of a guessed delay.
bool WaitsInCall(pid_t pid, long number, int fd) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  // Looks 500 times at intervals of 10 ms, five seconds in all. Every thread is looked at, so the
  // waiting one need not be the main thread.
  for (int tries = 0; tries < 500; ++tries) {
    // With the error code a process that has already ended gives an empty listing here, where the
    // other overload would throw.
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      std::ifstream call(task.path() / "syscall");
      long got = -1;
      std::string argument;
      // The kernel writes the number of the call and then its arguments in hexadecimal, the
      // descriptor first for read and write. For a thread that is running it writes a word, which
      // fails to parse as a number and is passed over.
      if (call >> got >> argument && got == number && std::stol(argument, nullptr, 16) == fd) return true;
    }
    usleep(10000);
  }
  return false;
}

// How many bytes `pid` has read so far.
long long BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// Standard input that never ends a line: the memory stays what a name needs
// (a read of the whole line would take gigabytes within the wait), and
// Ctrl+C stops the run.
TEST_F(CliTest, GetFileNameOnEndlessInputStaysSmallAndStops) {
  const std::string script = Write("endless-name.txt", "DSPMES(GetFileName(\"t\"))");
  // Forks here because Runner puts standard input on a pipe, and this test needs the endless
  // /dev/zero there.
  const pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    dup2(open("/dev/zero", O_RDONLY), 0);
    execl(OMBRIX_RUN, OMBRIX_RUN, script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Once it has read far more than the bound on its memory, a run that
  // kept the whole line would show it.
  constexpr long long kRead = 256LL << 20;
  // Waits up to 30 seconds for 256 MiB to be read, so the check depends on the amount and not on
  // the speed of the machine.
  for (int tries = 0; tries < 3000 && BytesRead(child) < kRead; ++tries) usleep(10000);
  EXPECT_GE(BytesRead(child), kRead);
  // PeakMemoryKib counts in KiB, so 100 << 10 is 100 MiB, well under the 256 MiB that a kept line
  // would need by now.
  EXPECT_LT(PeakMemoryKib(child), 100 << 10);
  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  // The process must end by itself with status 1; being ended by the signal would mean that the
  // interrupt was not handled.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Starts `script`, waits for the message "ready" (and, with the input kept
// open, for the run to wait on it) and interrupts the run once.
Finished InterruptWhenReady(const std::string& script, bool keepInputOpen) {
  Runner runner({script}, "", !keepInputOpen);
  // The message proves that the script is running, so the signal cannot arrive while the program
  // is still starting.
  EXPECT_EQ(runner.ReadLine(), "ready\n");
  if (keepInputOpen) {
    EXPECT_TRUE(WaitsInCall(runner.Pid(), SYS_read, 0));
  }
  runner.Signal(SIGINT);
  return runner.Wait();
}

TEST_F(CliTest, InterruptStopsARunningScript) {
  // With step 0 the variable stays at its limit of 0 and the loop has no end of its own: only the
  // interrupt can end this run.
  const Finished finished =
      InterruptWhenReady(Write("endless.txt", "DSPMES(\"ready\")\nFLOAT i\nFor i=0 to 0 step 0\nNext i\n"), false);
  EXPECT_EQ(finished.status, 1);
  EXPECT_EQ(finished.out, "ready\n");
  EXPECT_EQ(finished.err, "Warning: Program stopped\n");
}

// The input is kept open and empty, so the read waits. A closed input would give an empty name at
// once and the run would end before the signal.
TEST_F(CliTest, AnInterruptWhileWaitingForAFileNameStopsTheRun) {
  const Finished finished = InterruptWhenReady(
      Write("waiting.txt", "DSPMES(\"ready\")\nDSPMES(\"[\", GetFileName(\"t\"), \"]\")"), true);
  EXPECT_EQ(finished.status, 1);
  EXPECT_EQ(finished.out, "ready\n");  // nothing after the interrupted wait runs
  EXPECT_EQ(finished.err, "Warning: Program stopped\n");
}

// Nobody reads the messages: the run waits in a write, and Ctrl+C stops it
// there; the message it let go is no write error.
TEST_F(CliTest, AnInterruptWhileAMessageWaitsForItsReaderStopsTheRun) {
  Runner runner({Write("blocked.txt", "FLOAT i\nFor i=0 to 0 step 0\nDSPMES(\"" + std::string(200, 'm') +
                                          "\")\nNext i")});
  // The pipe takes the messages until it is full. Only then does the run wait in a write on
  // standard output, which is the state to interrupt.
  ASSERT_TRUE(WaitsInCall(runner.Pid(), SYS_write, 1));
  runner.Signal(SIGINT);
  // The end must come before anyone reads: Wait empties the pipe, which would let the blocked
  // write finish and hide a run that does not stop.
  EXPECT_TRUE(runner.EndsUnread(5000));
  const Finished finished = runner.Wait();
  EXPECT_EQ(finished.status, 1);
  EXPECT_EQ(finished.err, "Warning: Program stopped\n");
}

TEST_F(CliTest, ASecondInterruptEndsTheProcess) {
  // Standard error is a full pipe that nobody reads: the first interrupt
  // stops the run, whose last message then waits for ever.
  int full[2];
  ASSERT_EQ(pipe(full), 0);
  // Without waiting, the writes below fill the pipe and then fail, which ends the loop; a blocking
  // write would hang the test itself.
  fcntl(full[1], F_SETFL, O_NONBLOCK);
  const std::string filler(4096, 'f');
  while (write(full[1], filler.data(), filler.size()) > 0) {
  }
  // The flag belongs to the open pipe, which the child shares after the fork. Left set, the
  // child's write would fail at once where the test needs it to wait.
  fcntl(full[1], F_SETFL, 0);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const std::string script = Write("endless.txt", "DSPMES(\"ready\")\nFLOAT i\nFor i=0 to 0 step 0\nNext i");
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(full[1], 2);
    execl(OMBRIX_RUN, OMBRIX_RUN, script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Only the write ends are closed. full[0] has to stay open although nobody reads it: without a
  // reader the child's write would fail and not block.
  close(full[1]);
  close(out[1]);
  char ready[6] = {};
  // Six bytes are "ready" and its line feed, shown once the script is running.
  ASSERT_EQ(read(out[0], ready, sizeof ready), 6);
  kill(child, SIGINT);
  // The first interrupt was seen once the run's warning waits in its write;
  // only the second can then end the process by the signal.
  EXPECT_TRUE(WaitsInCall(child, SYS_write, 2));
  // Sent only after the first one has taken effect, because two equal signals that are pending
  // together are delivered as one.
  kill(child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  close(full[0]);
  close(out[0]);
  // Here the end by the signal is what is wanted, unlike a single interrupt, after which the
  // program ends itself with status 1.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

}  // namespace
}  // namespace ombrix

namespace ombrix {
namespace {

// The values after the name are the default, the least and the greatest value and a description.
// The other two parameters give only a default, so they have no range to check.
const char* const kParameterScript =
    "PARAM float level = 128, 0, 255, \"Threshold level\"\n"
    "PARAM string out = \"o.bmp\"\n"
    "PARAM float gain = 1.5\n"
    "DSPMES(level, \"|\", out, \"|\", gain)\n";

TEST_F(CliTest, SetGivesParametersTheirValuesBeforeTheRun) {
  const std::string script = Write("params.txt", kParameterScript);
  EXPECT_EQ(RunCli({script}).out, "128|o.bmp|1.5\n");
  // Both ways of writing the option are used. The second --set stands after the script and is an
  // argument of the script, so level stays 9. A value may contain blanks, and -2e1 is -20.
  const Finished set = RunCli({"--set", "level=9", "--set=out=a b.bmp", "--set", "gain=-2e1", script, "--set", "level=1"});
  EXPECT_EQ(set.out, "9|a b.bmp|-20\n");
  EXPECT_EQ(set.status, 0);
  struct Case {
    const char* setting;
    const char* error;
  };
  // Names are compared with their case, so Level is unknown. A number too large for a FLOAT, which
  // ends near 3.4e38, is reported as such even where a range would refuse it too.
  const Case cases[] = {
      {"level=300", "ombrix-run: --set level=300: level must be a number from 0 to 255\n"},
      {"level=abc", "ombrix-run: --set level=abc: level must be a number from 0 to 255\n"},
      {"gain=x", "ombrix-run: --set gain=x: gain must be a number\n"},
      {"Level=1", "ombrix-run: --set Level=1: the script has no parameter Level (its parameters: level, out, gain)\n"},
      {"level", "ombrix-run: --set level: NAME=VALUE wanted\n"},
      {"gain=1e400", "ombrix-run: --set gain=1e400: gain is beyond what a FLOAT holds\n"},
      {"gain=-4e38", "ombrix-run: --set gain=-4e38: gain is beyond what a FLOAT holds\n"},
      {"level=1e39", "ombrix-run: --set level=1e39: level is beyond what a FLOAT holds\n"},
  };
  for (const Case& c : cases) {
    const Finished refused = RunCli({"--set", c.setting, script});
    EXPECT_EQ(refused.status, 2) << c.setting;
    EXPECT_EQ(refused.err, c.error);
    EXPECT_EQ(refused.out, "") << "nothing runs";
  }
  const std::string longest(254, 'x');
  EXPECT_EQ(RunCli({"--set", "out=" + longest, Write("length.txt", "PARAM string out = \"\"\nDSPMES(LEN(out))")}).out,
            "254\n");
  // A text of 255 characters is refused, not cut. Setting a name twice is an error even with the
  // same value, and also when another setting stands between the two.
  const std::pair<std::vector<std::string>, std::string> refusals[] = {
      {{"--set", "out=" + longest + "y"}, "--set out=" + longest + "y: out is longer than 254 characters"},
      {{"--set", "level=7", "--set", "level=7"}, "--set level=7: level is set more than once"},
      {{"--set", "gain=2", "--set", "level=1", "--set=gain=3"}, "--set gain=3: gain is set more than once"},
  };
  for (const auto& [options, error] : refusals) {
    std::vector<std::string> arguments = options;
    arguments.push_back(script);
    const Finished refused = RunCli(arguments);
    EXPECT_EQ(refused.status, 2) << error;
    EXPECT_EQ(refused.err, "ombrix-run: " + error + "\n");
  }
}

TEST_F(CliTest, ParamsListsTheParametersOneALine) {
  const Finished listed = RunCli({"--params", Write("params.txt", kParameterScript)});
  // Five columns separated by tabs: name, type, default, range and description. Empty columns keep
  // their tabs, so a program reading the list can count on five fields.
  EXPECT_EQ(listed.out,
            "level\tfloat\t128\t0 to 255\tThreshold level\n"
            "out\tstring\to.bmp\t\t\n"
            "gain\tfloat\t1.5\t\t\n");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(RunCli({"--params", Write("none.txt", "DSPMES(1)")}).out, "");
  EXPECT_EQ(RunCli({"--set", "x=1", Write("none.txt", "DSPMES(1)")}).err,
            "ombrix-run: --set x=1: the script has no parameter x (its parameters: none)\n");
  // The default of 9 lies outside 0 to 1. Such a declaration is an error of the script, with
  // status 1, and not a usage error.
  const Finished broken = RunCli({"--params", Write("broken.txt", "FLOAT a\nPARAM float x = 9, 0, 1")});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("[0002] Error: PARAM default outside its range 'float x = 9, 0, 1'"), std::string::npos);
}

TEST_F(CliTest, FailEndsTheRunWithStatus1) {
  // FAIL joins its values like DSPMES, hence "wrong bit count 16". The messages shown before it
  // stay.
  const Finished failed = RunText("DSPMES(\"checking\")\nFAIL(\"wrong bit count \", 16)\nDSPMES(\"not reached\")");
  EXPECT_EQ(failed.out, "checking\n");
  EXPECT_NE(failed.err.find("wrong bit count 16"), std::string::npos) << failed.err;
  EXPECT_EQ(failed.status, 1);
}

TEST_F(CliTest, CheckWritesTheWarningsOfEachScriptWithoutRunningIt) {
  const std::string bad = Write("bad.bas", "float f, s, d\ns = 2\nd = 3\nf = 1 - s * d\nDSPMES(f)\n");
  const std::string good = Write("good.bas", "float f\nf = 2\nDSPMES(f)\n");
  // A script without warnings adds nothing to the output, and one with a warning makes the status
  // of the whole call 1.
  const Finished checked = RunCli({"--check", good, bad});
  EXPECT_EQ(checked.out, bad + ":4:11: warning: read as (1 - s) * d; write 1 - (s * d) if that is meant [precedence]\n");
  EXPECT_EQ(checked.err, "");
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(RunCli({"--check", good}).status, 0);
  EXPECT_EQ(RunCli({"--check", good}).out, "");

  const Finished broken = RunCli({"--check", Write("broken.bas", "float x\nx = 1 +\nIF x\n")});
  EXPECT_EQ(broken.out, dir_.path() + "/broken.bas:2:7: warning: operator + without its operand: it is dropped "
                                      "[missing-operand]\n");
  EXPECT_EQ(broken.err, dir_.path() + "/broken.bas:3: IF senza Endif\n");
  EXPECT_EQ(broken.status, 1);

  EXPECT_EQ(RunCli({"--check"}).status, 2);
  // A script that cannot be read gives status 2, even though the one before it has nothing to
  // report.
  const Finished missing = RunCli({"--check", good, dir_.path() + "/missing.bas"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("missing.bas"), std::string::npos) << missing.err;
  const Finished text = RunCli({"--check", "-e", "DSPMES(2 * * 3)"});
  EXPECT_EQ(text.out, "-e:1:10: warning: operator * without its operand: it is dropped [missing-operand]\n");
}

// A plain run writes no warning; --warn writes them first, on standard error.
TEST_F(CliTest, WarnWritesTheWarningsBeforeTheRun) {
  // The + without an operand is dropped, so x is 1 and the script runs to its end. That is why the
  // warning changes neither the output nor the status.
  const std::string script = Write("warn.bas", "float x\nx = 1 +\nDSPMES(x)\n");
  const Finished plain = RunCli({script});
  EXPECT_EQ(plain.out, "1\n");
  EXPECT_EQ(plain.err, "");
  const Finished warned = RunCli({"--warn", script});
  EXPECT_EQ(warned.out, "1\n");
  EXPECT_EQ(warned.err, script + ":2:7: warning: operator + without its operand: it is dropped [missing-operand]\n");
  EXPECT_EQ(warned.status, 0);
}

// A script could only see such an argument cut: it is refused before the run.
TEST_F(CliTest, AnArgumentLongerThanATextIsAUsageError) {
  // The limit is that of the script's texts: 254 characters reach the script whole, 255 are a
  // usage error and nothing runs.
  const Finished refused = RunCli({"-e", "DSPMES(LEN(ClArg[1]))", std::string(255, 'a')});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err.rfind("ombrix-run: argument longer than 254 characters", 0), 0u) << refused.err;
  const Finished fits = RunCli({"-e", "DSPMES(LEN(ClArg[1]))", std::string(254, 'a')});
  EXPECT_EQ(fits.out, "254\n");
  EXPECT_EQ(fits.status, 0);
}

TEST_F(CliTest, EveryExampleChecksClean) {
  std::vector<std::string> arguments = {"--check"};
  for (const auto& entry : std::filesystem::directory_iterator(OMBRIX_SOURCE_DIR "/examples"))
    if (entry.path().extension() == ".bas") arguments.push_back(entry.path().string());
  // "--check" is counted too, so at least five scripts must have been found. An empty folder would
  // otherwise let the test pass, or fail for the wrong reason.
  ASSERT_GT(arguments.size(), 5u);
  const Finished checked = RunCli(arguments);
  EXPECT_EQ(checked.out, "");
  EXPECT_EQ(checked.err, "");
  EXPECT_EQ(checked.status, 0);
}

// Images that differ from each other, made by ombrix-run itself: a gradient
// whose start is the file's number.
class BatchTest : public CliTest {
 protected:
  // Makes a 7 by 5 image through a script. Red is at most 6*30 plus the seed, so seeds up to 75
  // keep it within 255; blue falls with x by seed % 7. A row is 21 bytes, which a BMP pads to 24.
  std::string Image(const std::string& name, int seed) {
    const std::string path = dir_.path() + "/" + name;
    const Finished made = RunCli(
        {"-e", "devcon img\nrgb pix\nfloat x, y\nimg = CreateImage(7, 5, 24)\nFor y = 0 to 4\nFor x = 0 to 6\n"
               "pix.Red = x*30+" + std::to_string(seed) + "\npix.Green = y*50\npix.Blue = 200-x*" +
               std::to_string(seed % 7) + "\nSetPixel(img, x, y, pix)\nNext x\nNext y\nSaveImage(img, ClArg[1])",
         path});
    EXPECT_EQ(made.status, 0) << made.err;
    return path;
  }

  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that is not there gives a text no image has, so comparing it with a real file fails
    // and shows the cause.
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
  }

  const std::string greyscale_ = std::string(OMBRIX_SOURCE_DIR) + "/examples/greyscale.bas";
};

TEST_F(BatchTest, EachFileGivesWhatARunOfItsOwnGives) {
  std::vector<std::string> inputs;
  for (int i = 0; i < 6; ++i) inputs.push_back(Image("in " + std::to_string(i) + ".bmp", i * 11));
  inputs.push_back(Image("photo", 3));  // no extension: {ext} and its full stop drop out
  // Neither folder exists yet, so the batch has to make both levels.
  const std::string out = dir_.path() + "/out/deeper";
  std::vector<std::string> arguments = {"--batch", "-o", out, "--name", "{name}_grey.{ext}", "--jobs", "3",
                                        greyscale_};
  arguments.insert(arguments.end(), inputs.begin(), inputs.end());
  const Finished batch = RunCli(arguments);
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(batch.err, "");
  for (int i = 0; i < 6; ++i) {
    const std::string expected = dir_.path() + "/expected.bmp";
    // The same script run alone, with the input as ClArg[1] and the output as ClArg[2], gives the
    // bytes the batch must match. Three jobs at once must not mix up the files.
    ASSERT_EQ(RunCli({greyscale_, inputs[i], expected}).status, 0);
    EXPECT_EQ(Bytes(out + "/in " + std::to_string(i) + "_grey.bmp"), Bytes(expected)) << i;
  }
  EXPECT_TRUE(std::filesystem::exists(out + "/photo_grey"));
}

TEST_F(BatchTest, AFailingFileIsOneLineWithItsScriptLineAndTheOthersAreWritten) {
  const std::string good = Image("good.bmp", 5);
  const std::string broken = Write("broken.bmp", "BM broken");
  const std::string script = Write("loud.bas", "DSPMES(\"on \", ClArg[1])\n" +
                                                   Bytes(greyscale_));
  const std::string out = dir_.path() + "/out";
  // The broken file comes first, so the good one is written only if the batch goes on after a
  // failure.
  const Finished batch = RunCli({"--batch", "-o", out, script, broken, good});
  EXPECT_EQ(batch.status, 1);
  // One line, the run's message and the reason after it.
  EXPECT_EQ(batch.err.rfind(broken + ": " + script + ":17: Error: Loading image '" + broken + "': ", 0), 0u)
      << batch.err;
  EXPECT_EQ(std::count(batch.err.begin(), batch.err.end(), '\n'), 1) << batch.err;
  EXPECT_NE(batch.out.find("on " + good + "\n"), std::string::npos) << batch.out;
  EXPECT_TRUE(std::filesystem::exists(out + "/good.bmp"));
  EXPECT_FALSE(std::filesystem::exists(out + "/broken.bmp"));
}

TEST_F(BatchTest, PlansThatWouldLoseAFileAndWrongOptionsAreRefusedBeforeAnyRun) {
  const std::string a = Image("a.bmp", 1);
  std::filesystem::create_directory(dir_.path() + "/sub");
  const std::string b = Image("sub/a.bmp", 2);
  const std::string before = Bytes(a);
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  // The second case reaches the input's own folder by a detour through "./sub/..", so the paths
  // must be compared by where they lead and not as text. In the third, a.bmp and sub/a.bmp share a
  // name and would meet in one output.
  const Case cases[] = {
      {{"--batch", "-o", dir_.path(), greyscale_, a}, "would overwrite the input"},
      {{"--batch", "-o", dir_.path() + "/./sub/..", "--name", "{name}.bmp", greyscale_, a}, "would overwrite the input"},
      {{"--batch", "-o", dir_.path() + "/out", greyscale_, a, b}, "would both be written to"},
      {{"--batch", "-o", dir_.path() + "/out", "--name", "{stem}.png", greyscale_, a}, "it knows {name} and {ext}"},
      {{"--batch", "-o", dir_.path() + "/out", "--name", "x/{name}", greyscale_, a}, "without '/'"},
      {{"--batch", greyscale_, a}, "--batch needs -o OUTDIR"},
      {{"--batch", "-o", "out", greyscale_}, "at least one FILE"},
      {{"--batch", "-o", "out", "--jobs", "0", greyscale_, a}, "at least 1"},
      {{"--batch", "-o", "out", "--jobs", "many", greyscale_, a}, "a number wanted"},
      {{"--batch", "-o", "out", "-", a}, "not \"-\""},
      {{"-o", "out", greyscale_, a}, "go with --batch"},
      {{"--batch", "-o", "out", "--set", "nothing=1", greyscale_, a}, "has no parameter nothing"},
  };
  for (const Case& c : cases) {
    const Finished finished = RunCli(c.arguments);
    EXPECT_EQ(finished.status, 2) << c.error;
    EXPECT_NE(finished.err.find(c.error), std::string::npos) << finished.err;
  }
  EXPECT_EQ(Bytes(a), before);
  // The plan is checked whole before anything is made: a refused batch leaves the inputs as they
  // were and does not even create the output folder.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/out"));
}

TEST_F(BatchTest, ParametersReachEveryRun) {
  const std::string a = Image("a.bmp", 1), b = Image("b.bmp", 9);
  const std::string threshold = std::string(OMBRIX_SOURCE_DIR) + "/examples/threshold.bas";
  // 40 is given to the batch and to the single runs below, so equal files show that the setting
  // reached both runs.
  const Finished batch = RunCli({"--batch", "-o", dir_.path() + "/out", "--set", "level=40", threshold, a, b});
  ASSERT_EQ(batch.status, 0) << batch.err;
  for (const std::string name : {"a.bmp", "b.bmp"}) {
    const std::string expected = dir_.path() + "/expected.bmp";
    ASSERT_EQ(RunCli({"--set", "level=40", threshold, dir_.path() + "/" + name, expected}).status, 0);
    EXPECT_EQ(Bytes(dir_.path() + "/out/" + name), Bytes(expected)) << name;
  }
}

TEST_F(BatchTest, AProgressLineOnATerminalIsClearedAtTheEnd) {
  const std::string a = Image("a.bmp", 1);
  const Finished batch =
      Runner({"--batch", "-o", dir_.path() + "/out", greyscale_, a}, "", true, Terminal::kError).Wait();
  EXPECT_EQ(batch.status, 0);
  EXPECT_NE(batch.err.find("1 of 1 files done, 0 failed"), std::string::npos) << batch.err;
  EXPECT_EQ(batch.err.substr(batch.err.size() - 4), "\r\033[K");
}

TEST_F(BatchTest, AnInterruptStopsTheRunsAndStartsNoMore) {
  // Each run writes its output, then runs until stopped.
  const std::string script = Write("endless.bas", "devcon img\nFLOAT i\nimg = CreateImage(1, 1, 24)\n"
                                                  "SaveImage(img, ClArg[2])\nFor i=0 to 0 step 0\nNext i\n");
  const std::string out = dir_.path() + "/out";
  std::vector<std::string> arguments = {"--batch", "-o", out, "--jobs", "2", script};
  for (int i = 0; i < 5; ++i) arguments.push_back(Image(std::to_string(i) + ".bmp", i));
  Runner runner(arguments);
  // Waits up to ten seconds for the outputs of the first two files, which the two jobs work on.
  // The loops do not end, so no third file can start before the signal.
  for (int waited = 0; waited < 1000 && !(std::filesystem::exists(out + "/0.bmp") &&
                                          std::filesystem::exists(out + "/1.bmp"));
       ++waited)
    usleep(10000);
  runner.Signal(SIGINT);
  const Finished stopped = runner.Wait();
  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(stopped.err.find("0.bmp: Warning: Program stopped\n"), std::string::npos) << stopped.err;
  EXPECT_NE(stopped.err.find("1.bmp: Warning: Program stopped\n"), std::string::npos) << stopped.err;
  // Two of the five runs were stopped, which leaves three that were not started. The missing 2.bmp
  // confirms that the interrupt freed no job for the next file.
  EXPECT_NE(stopped.err.find("ombrix-run: stopped; 3 of 5 files not run\n"), std::string::npos) << stopped.err;
  EXPECT_FALSE(std::filesystem::exists(out + "/2.bmp"));
}

}  // namespace
}  // namespace ombrix
