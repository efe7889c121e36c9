// The console platform, silent and bounded: a run ends after a fixed number of
// drains, so that scripts that loop forever stop.
#pragma once

#include "engine/named_list.h"
#include "platform/console/console_platform.h"

namespace ombrix::fuzz {

class FuzzPlatform : public ConsolePlatform {
 public:
  explicit FuzzPlatform(int drainBudget) : drainsLeft_(drainBudget) {}
  void ShowMessage(const std::string&) override {}
  void DrainEvents() override {
    if (drainsLeft_-- == 0) ReportError("Warning: Program stopped");
  }
  void WaitForEvents() override { DrainEvents(); }
  bool OpenProgressDialog(void (*)()) override { return true; }
  int ShowDebugDialog(unsigned, const std::vector<std::string>&) override { return 1; }
  std::string GetOpenFileName(const std::string&) override { return {}; }

 private:
  int drainsLeft_;
};

}  // namespace ombrix::fuzz
