// What a batch will do before it does it: each input's output path, and the
// reasons it must not run (an output that would overwrite an input, two
// inputs that would write the same output).
#pragma once

#include <string>
#include <vector>

namespace ombrix {

struct BatchJob {
  std::string input;
  std::string output;  // in the output folder
  bool outputExists = false;
};

struct BatchPlan {
  std::vector<BatchJob> jobs;  // in the order of the inputs
  std::string error;           // why the batch must not run, or empty

  bool AnyOutputExists() const;
};

// The jobs for `inputs`, written into `outputFolder` under names made by
// `pattern` (see name_pattern.h). An output that is one of the inputs (also
// through another spelling of the path or a link) or that two inputs share is
// the plan's error; an output that exists already is only marked, for the
// caller to decide.
BatchPlan PlanBatch(const std::vector<std::string>& inputs, const std::string& outputFolder,
                    const std::string& pattern);

}  // namespace ombrix
