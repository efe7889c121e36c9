/*
 * Remembers one message with its reason, each new pair replacing the last, and returns the reason
 * only if the run's final message ends with that message.
 */
#include "image/failure_reason.h"

#include "engine/named_list.h"

namespace ombrix {

namespace {

std::string& KeptMessage() {
  static std::string message;
  return message;
}

std::string& KeptReason() {
  static std::string reason;
  return reason;
}

}  // namespace

void ReportErrorWithReason(const std::string& message, const std::string& reason) {
  ReportError("%s", message.c_str());
  KeptMessage() = message;
  KeptReason() = reason;
}

std::string FailureReasonFor(const std::string& finalMessage) {
  const std::string& kept = KeptMessage();
  // Comparing the end allows for a prefix; an empty kept message would match everything.
  const bool matches = !kept.empty() && finalMessage.size() >= kept.size() &&
                       finalMessage.compare(finalMessage.size() - kept.size(), kept.size(), kept) == 0;
  return matches ? KeptReason() : std::string();
}

}  // namespace ombrix
