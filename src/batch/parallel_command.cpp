#include "batch/parallel_command.h"

#include <filesystem>
#include <set>

namespace ombrix {

namespace {

// A path parallel cannot mistake for one of its separators (":::") or an
// option, and that does not depend on the folder the command runs in.
std::string Absolute(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

}  // namespace

std::string ShellQuote(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789_-+=./,:@%") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ParallelCommand(const BatchCommand& command, const BatchPlan& plan) {
  std::set<std::string> folders;
  for (const BatchJob& job : plan.jobs) folders.insert(std::filesystem::path(Absolute(job.output)).parent_path());
  std::string text = "mkdir -p --";
  for (const std::string& folder : folders) text += " " + ShellQuote(folder);
  // -q: parallel quotes the command's words itself, as it does the inputs.
  text += " &&\nparallel -q";
  if (command.jobs) text += " --jobs " + std::to_string(command.jobs);
  text += " " + ShellQuote(command.runProgram);
  for (const std::string& setting : command.settings) text += " --set " + ShellQuote(setting);
  text += " -- " + ShellQuote(Absolute(command.script)) + " {1} {2} \\\n  :::";
  for (const BatchJob& job : plan.jobs) text += " " + ShellQuote(Absolute(job.input));
  text += " \\\n  :::+";
  for (const BatchJob& job : plan.jobs) text += " " + ShellQuote(Absolute(job.output));
  return text + "\n";
}

}  // namespace ombrix
