// A batch as a shell command for GNU parallel, so that it runs again without
// the editor.
#pragma once

#include <string>
#include <vector>

#include "batch/batch_plan.h"

namespace ombrix {

// `word` as one shell word: in single quotes unless it is made of characters
// no shell treats specially.
std::string ShellQuote(const std::string& word);

struct BatchCommand {
  std::string runProgram;             // ombrix-run, as the shell finds it
  std::string script;
  std::vector<std::string> settings;  // NAME=VALUE, for --set
  unsigned jobs = 0;                  // 0: one a processor, parallel's own choice
};

// "mkdir -p OUT && parallel ... ::: INPUTS :::+ OUTPUTS" for the plan's jobs:
// each input and its own output name are given in full, so no name pattern of
// parallel's needs to match ours, and every word is quoted for the shell.
std::string ParallelCommand(const BatchCommand& command, const BatchPlan& plan);

}  // namespace ombrix
