// The warnings of the checker: what scripts do that runs but rarely means
// what it shows. The one table from which the checker's texts, the
// reference's list and the editor's marks come.
#pragma once

#include <string>
#include <vector>

namespace ombrix {

enum class WarningId {
  kPrecedence,
  kMissingOperand,
  kMinusAfterOperator,
  kNextWithoutFor,
  kForWithoutNext,
  kKeywordRunIn,
  kReadBeforeAssigned,
  kNeverRead,
  kNeverCalled,
  kUnreachable,
  kLongText,
};

struct WarningKind {
  WarningId id;
  const char* name;   // what `' ombrix: ignore NAME` names
  const char* text;   // "%s" stands for the details, in order
  // A script that gets the warning and the same written so that it does not
  // (lines parted by "\n"), as the reference shows them.
  const char* wrong;
  const char* right;
};

extern const std::vector<WarningKind> kWarningKinds;

const WarningKind& KindOf(WarningId id);

// The kind's text with its "%s" replaced by the details, in order.
std::string WarningText(WarningId id, const std::vector<std::string>& details);

}  // namespace ombrix
