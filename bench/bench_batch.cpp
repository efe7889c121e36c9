// The editor's batch without its window: the runner Execute > Batch... drives,
// over every file of a folder, into another folder; exit status 0 when every
// file succeeded.
// Usage: ombrix_bench_batch OMBRIX_RUN SCRIPT INPUT_FOLDER OUTPUT_FOLDER
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "app/batch_runner.h"
#include "batch/batch_plan.h"
#include "batch/input_files.h"
#include "batch/name_pattern.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 5) {
    std::fputs("usage: ombrix_bench_batch OMBRIX_RUN SCRIPT INPUT_FOLDER OUTPUT_FOLDER\n", stderr);
    return 2;
  }
  QDir().mkpath(QString::fromLocal8Bit(argv[4]));
  ombrix::BatchPlan plan =
      ombrix::PlanBatch(ombrix::FilesMatching(argv[3], "*"), argv[4], ombrix::kDefaultNamePattern);
  if (!plan.error.empty()) {
    std::fprintf(stderr, "ombrix_bench_batch: %s\n", plan.error.c_str());
    return 2;
  }
  ombrix::BatchRunner runner;
  QObject::connect(&runner, &ombrix::BatchRunner::AllFinished, &application, [&] {
    int failed = 0;
    for (size_t i = 0; i < runner.Plan().jobs.size(); ++i)
      if (runner.StateOf(i) != ombrix::BatchRunner::State::kDone) {
        std::fprintf(stderr, "%s\n", runner.FailureOf(i).toLocal8Bit().constData());
        ++failed;
      }
    application.exit(failed ? 1 : 0);
  });
  runner.Start(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), {}, std::move(plan));
  return application.exec();
}
