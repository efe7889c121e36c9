/*
 * Builds the instruction reference as one Markdown table in a string. It walks kInstructionInfo in
 * opcode order, so a row added to the instruction list appears here with no change; only a new
 * OperandKind needs a new name in OperandName.
 */
#include "engine/instruction_reference.h"

#include "engine/instructions.h"

namespace ombrix {

namespace {

const char* OperandName(OperandKind kind) {
  switch (kind) {
    case OperandKind::kNone: return "";
    case OperandKind::kNode: return "node";
    case OperandKind::kJumpTarget: return "jump target";
    case OperandKind::kCallTarget: return "call target";
    case OperandKind::kReturnIndex: return "return index";
    case OperandKind::kLine: return "line";
  }
  // Reached only by a value that is no enumerator. The switch has no default, so that a compiler
  // can warn when a kind is added without a name.
  return "";
}

}  // namespace

std::string InstructionReference() {
  std::string text =
      "# Instructions\n\n"
      "What `ombrix-run --dump-table` lists: each instruction, the operand it takes, what it does to the\n"
      "operand stack (\"popped -> pushed\", the right-most value popped first; \"t\" is the operand node)\n"
      "and what it does.\n\n"
      "| instruction | operand | stack | does |\n"
      "|---|---|---|---|\n";
  for (const InstructionInfo& info : kInstructionInfo) {
    std::string summary = info.summary;
    // A bare bar would end the table cell, so each one gets a backslash. In "|x|" the bar at 0
    // becomes two characters and the search goes on at 2, finding the second bar at 3. Stepping by
    // less than 2 would find the same bar again and never finish.
    for (size_t at = summary.find('|'); at != std::string::npos; at = summary.find('|', at + 2))
      summary.replace(at, 1, "\\|");
    // Only the summary is escaped, so names and stack effects in the instruction list must contain
    // no bar.
    text += std::string("| `") + info.name + "` | " + OperandName(info.operand) + " | `" + info.effect + "` | " +
            summary + " |\n";
  }
  return text;
}

}  // namespace ombrix
