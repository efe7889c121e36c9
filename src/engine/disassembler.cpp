/*
 * Renders the compiled instruction table as text, one line per entry. DisassembleTable maps each
 * handler back to its opcode, and the opcode's operand kind decides how OperandText reads the
 * operand, through NodeText for nodes. It only reads the table.
 */
#include "engine/disassembler.h"

#include <cstdio>
#include <cstring>

#include "engine/instructions.h"
#include "engine/type_codes.h"
#include "engine/values.h"

namespace ombrix {

namespace {

std::string NodeText(const NamedNode* node) {
  // An operand node may be null, as for DspWhile used as a statement.
  if (!node) return "-";
  const std::string name = node->name ? node->name : "";
  // String constants are all named "Const ": their text tells them apart.
  if (node->key == kString && name == "Const ")
    return name + "\"" + StringText(node) + "\"";
  return name;
}

std::string OperandText(OperandKind kind, const Operand& operand) {
  switch (kind) {
    case OperandKind::kNone: return "";
    case OperandKind::kNode: return NodeText(operand.node);
    // A jump stores the index before its target because the executor advances afterwards, so
    // operand 41 prints as "-> 42". A call's operand is already the target and prints unchanged.
    case OperandKind::kJumpTarget: return "-> " + std::to_string(operand.index + 1);
    case OperandKind::kCallTarget: return "-> " + std::to_string(operand.index);
    case OperandKind::kReturnIndex: return "R " + std::to_string(operand.index);
    case OperandKind::kLine: return "line " + std::to_string(operand.index);
  }
  return "";
}

}  // namespace

std::string DisassembleTable() {
  std::string listing;
  for (int32_t i = 0; i < CompilePosition; ++i) {
    const Instruction& instruction = InstructionTable[i];
    Opcode opcode;
    // The opcode is meaningful only when known is true; otherwise the name prints as "?" and the
    // operand is left out, since its kind is unknown.
    const bool known = FindOpcode(instruction.handler, opcode);
    char head[64];
    std::snprintf(head, sizeof head, "%5d %5u  %-18s", i, InstructionLines[i], known ? InfoOf(opcode).name : "?");
    std::string line = head;
    if (known) line += OperandText(InfoOf(opcode).operand, instruction.operand);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    listing += line + "\n";
  }
  return listing;
}

}  // namespace ombrix
