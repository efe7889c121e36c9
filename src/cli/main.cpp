// ombrix-run: compiles and runs one script from the command line.
#include <cstdio>
#include <string>

#include "checker/script_checker.h"
#include "cli/batch_run.h"
#include "cli/options.h"
#include "cli/parameter_options.h"
#include "cli/script_input.h"
#include "engine/named_list.h"
#include "engine/run_state.h"
#include "engine/thread_count.h"
#include "image/failure_reason.h"
#include "image/photo_metadata.h"
#include "platform/console/console_platform.h"
#include "run/libraries.h"
#include "run/run_script.h"
#include "script/run_text.h"
#include "version/version.h"

namespace {

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "ombrix-run: %s\nTry 'ombrix-run --help' for more information.\n", reason.c_str());
  return 2;
}

// The message that ended the run, unless it is "End": status 1. One that
// belongs to a line is SCRIPT:LINE: MESSAGE, the form editors jump to; why a
// file could not be read or written follows on a line of its own.
int Failed(const std::string& script, unsigned line, const std::string& message) {
  if (line) std::fprintf(stderr, "%s:%u: ", script.c_str(), line);
  std::fprintf(stderr, "%s\n", message.c_str());
  const std::string reason = ombrix::FailureReasonFor(message);
  if (!reason.empty()) std::fprintf(stderr, "%s\n", reason.c_str());
  return 1;
}

// Writes the warnings of the script `name` holds to `out`; true when it had any.
bool Warned(const std::string& name, const std::string& text, FILE* out) {
  const std::vector<ombrix::Warning> warnings = ombrix::CheckScript(text);
  for (const ombrix::Warning& warning : warnings) std::fprintf(out, "%s\n", ombrix::FormatWarning(name, warning).c_str());
  return !warnings.empty();
}

// --check: each script compiled, not run, and checked. 0 when every one is
// clean, 1 when one has a compile message or a warning, 2 when one cannot be
// read.
int CheckScripts(const ombrix::RunOptions& options) {
  int status = 0;
  for (const std::string& name : options.scriptArguments) {
    ombrix::ScriptFile script;
    std::string error;
    const bool read = options.hasText ? (script = {options.text, ombrix::ScriptFormat::kPlain}, true)
                                      : ombrix::ReadScriptPath(name, script, error);
    if (!read) {
      std::fprintf(stderr, "ombrix-run: %s\n", error.c_str());
      status = 2;
      continue;
    }
    std::string text = ombrix::ToRunText(script.text);
    unsigned line = 0;
    std::string message = ombrix::RunTextRefusal(text, line);
    if (message.empty()) {
      ombrix::SetScriptArguments({name});
      std::string listing, compiled = text;
      line = ombrix::ListScript(compiled.data(), listing, &message);
    }
    const bool warned = Warned(name, text, stdout);
    if (!message.empty()) Failed(name, line, message);
    if ((warned || !message.empty()) && status == 0) status = 1;
    if (options.hasText) break;
  }
  return status;
}

// Compiles and runs what the command line names; the exit status.
int Run(int argc, char** argv) {
  ombrix::RunOptions options;
  std::string error;
  if (!ombrix::ParseRunOptions(argc, argv, options, error)) return UsageError(error);
  if (!options.threads.empty()) {
    unsigned threads;
    if (!ombrix::ReadThreadCount(options.threads.c_str(), threads))
      return UsageError("option '--threads' takes a number from 1 to " + std::to_string(ombrix::kMaxThreads));
    ombrix::SetThreadCount(threads);
  }
  if (options.help) {
    std::fputs(ombrix::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("ombrix-run %s\n", ombrix::kVersion);
    return 0;
  }

  if (options.check) return CheckScripts(options);

  ombrix::ScriptFile script;
  if (!ombrix::ReadScriptInput(options, script, error)) {
    std::fprintf(stderr, "ombrix-run: %s\n", error.c_str());
    return 2;
  }
  const std::string& name = options.scriptArguments[0];
  const std::string framing = ombrix::FramingProblem(script);
  if (!framing.empty()) {
    std::fprintf(stderr, "ombrix-run: cannot run '%s': %s\n", name.c_str(), framing.c_str());
    return 1;
  }
  std::string text = ombrix::ToRunText(script.text);
  unsigned line = 0;
  const std::string refusal = ombrix::RunTextRefusal(text, line);
  if (!refusal.empty()) return Failed(name, line, refusal);

  if (options.listParameters) {
    std::string lines;
    const bool listed = ombrix::ListParameterLines(text, lines, error, line);
    std::fputs(lines.c_str(), stdout);
    return listed ? 0 : Failed(name, line, error);
  }
  if (!ombrix::GiveParameterValues(text, options.settings, error)) {
    std::fprintf(stderr, "ombrix-run: %s\n", error.c_str());
    return 2;
  }
  if (options.warn) Warned(name, text, stderr);
  if (options.batch) return ombrix::RunBatch(options);

  ombrix::SetScriptArguments(options.scriptArguments);
  ombrix::CurrentPhotoOptions() = options.photo;
  ombrix::ConsolePlatform::InstallInterruptHandler(
      [] { ombrix::ReportError("%s", ombrix::kStoppedMessage); });
  std::string message;
  if (options.dumpTable) {
    std::string listing;
    line = ombrix::ListScript(text.data(), listing, &message);
    std::fputs(listing.c_str(), stdout);
    return message.empty() ? 0 : Failed(name, line, message);
  }
  line = ombrix::RunScript(text.data(), &message);
  return message == ombrix::kEndMessage ? 0 : Failed(name, line, message);
}

// A message that never reached its reader is a failure, whatever the run did.
int WithOutputChecked(int status) {
  const bool lost = std::fflush(stdout) != 0 || std::ferror(stdout) || std::ferror(stderr) ||
                    ombrix::ConsolePlatform::OutputFailed();
  if (!lost) return status;
  std::fputs("ombrix-run: write error on standard output or standard error\n", stderr);
  return status ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
  static ombrix::ConsolePlatform console;
  ombrix::SetPlatform(&console);
  ombrix::RegisterLibraries();
  return WithOutputChecked(Run(argc, argv));
}
