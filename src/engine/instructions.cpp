/*
 * Turns the instruction list into two tables indexed by opcode: the constant descriptions, and the
 * handlers, which libraries complete by registering. Emission goes from opcode to handler; a hash
 * map made from the handler table leads back from handler to opcode for naming and lookup.
 * Registration changes the table and the map together without a lock, so it must be finished
 * before instructions are emitted or looked up.
 */
#include "engine/instructions.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "engine/handlers.h"

namespace ombrix {

// Lines up with the Opcode enum because both expand the same list. InfoOf indexes it unchecked, so
// kNoOpcode, one past the end, must not be passed.
const InstructionInfo kInstructionInfo[kOpcodeCount] = {
#define OMBRIX_INFO(name, operand, effect, summary) {"Op" #name, OperandKind::operand, effect, summary},
    OMBRIX_INSTRUCTIONS(OMBRIX_INFO)
#undef OMBRIX_INFO
};

namespace {

// Fills the entries from 0 with the engine's rows, which come first in the list; the remaining
// entries start as null, meaning not registered.
Handler handlers[kOpcodeCount] = {
#define OMBRIX_ENGINE_HANDLER(name, operand, effect, summary) Op##name,
    OMBRIX_ENGINE_INSTRUCTIONS(OMBRIX_ENGINE_HANDLER)
#undef OMBRIX_ENGINE_HANDLER
};

std::unordered_map<Handler, Opcode> IndexHandlers() {
  std::unordered_map<Handler, Opcode> byHandler;
  // Unregistered entries are skipped. emplace keeps an existing entry, so a handler serving two
  // opcodes would lead back to the lower one.
  for (size_t i = 0; i < kOpcodeCount; ++i)
    if (handlers[i]) byHandler.emplace(handlers[i], static_cast<Opcode>(i));
  return byHandler;
}

// The instruction of each handler in the table, made again at registration.
std::unordered_map<Handler, Opcode>& Opcodes() {
  // Made on first use, from the handlers present at that moment.
  static std::unordered_map<Handler, Opcode> byHandler = IndexHandlers();
  return byHandler;
}

}  // namespace

void RegisterHandlers(const InstructionHandler* rows) {
  // The row with the null handler is what ends the loop; an array without it would be read past
  // its end.
  for (; rows->handler; ++rows) handlers[static_cast<size_t>(rows->opcode)] = rows->handler;
  // Made again from the whole table instead of added to, so that a handler replaced by this
  // registration no longer leads to the opcode. It has to follow the loop above to see the new
  // rows.
  Opcodes() = IndexHandlers();
}

// No range check: kNoOpcode must be ruled out by the caller.
Handler HandlerOf(Opcode opcode) { return handlers[static_cast<size_t>(opcode)]; }

namespace {

// Stops at compile time, where the missing instruction can still be named, instead of letting a
// null handler into the program.
Handler RegisteredHandler(Opcode opcode) {
  const Handler handler = HandlerOf(opcode);
  if (!handler) {
    // A program or test that compiles without having registered the library.
    std::fprintf(stderr, "Ombrix: no handler registered for %s\n", InfoOf(opcode).name);
    std::abort();
  }
  return handler;
}

}  // namespace

// The first argument is a Handler here, so this calls the overload of run_state.h and not itself.
void EmitInstruction(Opcode opcode, NamedNode* node) { EmitInstruction(RegisteredHandler(opcode), node); }

// A literal 0 as operand selects this overload, being an exact match for an integer; an omitted
// operand or nullptr selects the node one.
void EmitInstruction(Opcode opcode, int32_t index) { EmitInstruction(RegisteredHandler(opcode), index); }

// On false the caller's opcode is left as it was.
bool FindOpcode(Handler handler, Opcode& opcode) {
  const auto& opcodes = Opcodes();
  const auto it = opcodes.find(handler);
  if (it == opcodes.end()) return false;
  opcode = it->second;
  return true;
}

const char* InstructionName(Handler handler) {
  Opcode opcode;
  // opcode is uninitialised until FindOpcode succeeds, and it is read only in that case.
  return FindOpcode(handler, opcode) ? InfoOf(opcode).name : "?";
}

}  // namespace ombrix
