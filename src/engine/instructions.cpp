/*
 * Expands the instruction list into a table indexed by opcode, and answers the reverse question,
 * from handler to opcode, with a hash map built from that table on first use.
 */
#include "engine/instructions.h"

#include <unordered_map>

#include "engine/handlers.h"

namespace ombrix {

const InstructionInfo kInstructionInfo[kOpcodeCount] = {
#define OMBRIX_INFO(name, operand, effect, summary) {Op##name, "Op" #name, OperandKind::operand, effect, summary},
    OMBRIX_INSTRUCTIONS(OMBRIX_INFO)
#undef OMBRIX_INFO
};

bool FindOpcode(Handler handler, Opcode& opcode) {
  static const std::unordered_map<Handler, Opcode> opcodes = [] {
    std::unordered_map<Handler, Opcode> byHandler;
    // emplace keeps the first entry, so a handler listed twice would resolve to its lower opcode.
    for (size_t i = 0; i < kOpcodeCount; ++i) byHandler.emplace(kInstructionInfo[i].handler, static_cast<Opcode>(i));
    return byHandler;
  }();
  const auto it = opcodes.find(handler);
  if (it == opcodes.end()) return false;
  opcode = it->second;
  return true;
}

const char* InstructionName(Handler handler) {
  Opcode opcode;
  return FindOpcode(handler, opcode) ? InfoOf(opcode).name : "?";
}

}  // namespace ombrix
