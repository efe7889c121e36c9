// What the instruction list says about each instruction, by number: its
// handler, name, operand kind and stack effect, for the executor's dispatch,
// the disassembler and the tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/instruction_list.h"
#include "engine/run_state.h"

namespace ombrix {

// What an instruction's operand word holds.
enum class OperandKind : uint8_t {
  kNone,         // ignored (0)
  kNode,         // a NamedNode: variable, constant, temporary or member alias
  kJumpTarget,   // the index before the instruction to run next
  kCallTarget,   // a FUNCTION's first instruction
  kReturnIndex,  // where a call's RETURN continues
  kLine,         // a script line
};

enum class Opcode : uint8_t {
#define OMBRIX_OPCODE(name, operand, effect, summary) k##name,
  OMBRIX_INSTRUCTIONS(OMBRIX_OPCODE)
#undef OMBRIX_OPCODE
};

#define OMBRIX_COUNT(name, operand, effect, summary) +1
constexpr size_t kOpcodeCount = 0 OMBRIX_INSTRUCTIONS(OMBRIX_COUNT);
#undef OMBRIX_COUNT

struct InstructionInfo {
  Handler handler;
  const char* name;  // the handler's name, "OpAdd"
  OperandKind operand;
  const char* effect;
  const char* summary;
};

extern const InstructionInfo kInstructionInfo[kOpcodeCount];

inline const InstructionInfo& InfoOf(Opcode opcode) { return kInstructionInfo[static_cast<size_t>(opcode)]; }

// The instruction a handler belongs to; false for a routine that is none.
bool FindOpcode(Handler handler, Opcode& opcode);

// The handler's name, or "?" for a routine that is no instruction.
const char* InstructionName(Handler handler);

}  // namespace ombrix
