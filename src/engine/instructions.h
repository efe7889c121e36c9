// What the instruction list says about each instruction, by number: its
// name, operand kind and stack effect, for the disassembler and the tests; and
// the handler table the compiler emits through, which holds the engine's own
// handlers from the start and those of the libraries above once they have
// registered them.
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

// What a keyword that compiles to no instruction names.
constexpr Opcode kNoOpcode = static_cast<Opcode>(kOpcodeCount);

struct InstructionInfo {
  const char* name;  // the handler's name, "OpAdd"
  OperandKind operand;
  const char* effect;
  const char* summary;
};

extern const InstructionInfo kInstructionInfo[kOpcodeCount];

inline const InstructionInfo& InfoOf(Opcode opcode) { return kInstructionInfo[static_cast<size_t>(opcode)]; }

// One row of a library's handlers, as the instruction list names them; a
// library's array ends with a row whose handler is null.
struct InstructionHandler {
  Opcode opcode;
  Handler handler;
};

// Puts a library's handlers into the table. Called once per library at
// start-up, before anything compiles (the run layer's RegisterLibraries).
void RegisterHandlers(const InstructionHandler* rows);

// The handler of an instruction; null for one whose library has not
// registered.
Handler HandlerOf(Opcode opcode);

// Appends the instruction at the compile position (EmitInstruction,
// run_state.h), through the handler table.
void EmitInstruction(Opcode opcode, NamedNode* node = nullptr);
void EmitInstruction(Opcode opcode, int32_t index);

// The instruction a handler belongs to; false for a routine that is none.
bool FindOpcode(Handler handler, Opcode& opcode);

// The handler's name, or "?" for a routine that is no instruction.
const char* InstructionName(Handler handler);

}  // namespace ombrix
