/*
 * Works out a batch's jobs without writing anything, stopping at the first reason the batch must
 * not run. The pattern is checked first, because OutputName relies on an accepted one. All inputs
 * are then indexed by device and inode before any output is looked at, so that the first job's
 * output is also compared with the last input. On an error the plan can still hold the jobs made
 * so far, so error has to be read before jobs.
 */
#include "batch/batch_plan.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "batch/name_pattern.h"

namespace ombrix {

namespace {

using FileId = std::pair<dev_t, ino_t>;

bool IdOf(const std::string& path, FileId& id) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return false;
  id = {status.st_dev, status.st_ino};
  return true;
}

// One spelling of a path that may not exist yet, to tell two outputs apart.
std::string Spelling(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ignored);
  return canonical.empty() ? std::filesystem::absolute(path, ignored).lexically_normal().string()
                           : canonical.string();
}

}  // namespace

bool BatchPlan::AnyOutputExists() const {
  for (const BatchJob& job : jobs)
    if (job.outputExists) return true;
  return false;
}

BatchPlan PlanBatch(const std::vector<std::string>& inputs, const std::string& outputFolder,
                    const std::string& pattern) {
  BatchPlan plan;
  plan.error = NamePatternError(pattern);
  if (!plan.error.empty()) return plan;
  if (inputs.empty()) {
    plan.error = "no input files";
    return plan;
  }
  // Inputs by their file, so that an output reached through a link or
  // another spelling is still recognised as one of them.
  std::map<FileId, std::string> inputFiles;
  for (const std::string& input : inputs) {
    FileId id;
    // An input that stat cannot reach is left out of the index but still gets its job below.
    if (IdOf(input, id)) inputFiles.emplace(id, input);
  }
  std::map<std::string, std::string> inputOfOutput;
  for (const std::string& input : inputs) {
    BatchJob job{input, (std::filesystem::path(outputFolder) / OutputName(pattern, input)).string()};
    FileId id;
    job.outputExists = IdOf(job.output, id);
    if (job.outputExists && inputFiles.count(id)) {
      plan.error = "the output " + job.output + " would overwrite the input " + inputFiles[id];
      return plan;
    }
    // Outputs are compared by spelling, as one not yet written has no inode. With {name}.{ext},
    // a/p.bmp and b/p.bmp both give p.bmp: the second emplace fails and earlier holds the first
    // input.
    const auto [earlier, isNew] = inputOfOutput.emplace(Spelling(job.output), input);
    if (!isNew) {
      plan.error = "the inputs " + earlier->second + " and " + input + " would both be written to " + job.output;
      return plan;
    }
    plan.jobs.push_back(std::move(job));
  }
  return plan;
}

}  // namespace ombrix
