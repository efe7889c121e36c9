// IF/ELSE/ENDIF and FOR/NEXT. A jump whose target is not known yet is appended
// with operand 0 and noted; the statement that closes the block patches it.
#include "compiler/blocks.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler/expressions.h"
#include "compiler/keywords.h"
#include "compiler/line_messages.h"
#include "compiler/script_lines.h"
#include "engine/handlers.h"
#include "engine/run_state.h"
#include "engine/type_codes.h"

namespace ombrix {

namespace {

// First place where `text` continues with `word` (letters in any case).
char* FindWord(char* text, const char* word) {
  const size_t length = std::strlen(word);
  for (char* at = text; *at; ++at)
    if (strncasecmp(at, word, length) == 0) return at;
  return nullptr;
}

// Returning through c_str() makes the result end at the terminator TrimBlanks wrote, not at the
// length of the untrimmed copy.
std::string Trimmed(const char* text) {
  std::string copy(text);
  TrimBlanks(copy.data());
  return copy.c_str();
}

// Compiles `value` into a new holder of the loop and notes it under `noteName`.
void CompileHolder(char* value, const char* noteName, const std::string& variable) {
  CompileExpression(value);
  NamedNode* holder = AddNode(VariableList, kFloat, nullptr, 4, "%s %s", noteName, variable.c_str());
  // The note's `aux` leads CompileNext to the holder, which it finds by the name of the loop
  // variable.
  if (NamedNode* note = AddNode(ForList, 0, nullptr, 0, "%s %s", noteName, variable.c_str()))
    note->aux = holder;
  EmitInstruction(OpAssign, holder);
}

// An IF's notes carry the line of the IF, where a block left open belongs.
void AddBlockNote(const char* name, uint32_t ifLine) {
  AddNode(BlockList, CompilePosition, &ifLine, sizeof ifLine, "%s", name);
}

// The note's line is the one payload of the list, which ClearList leaves
// to its owner.
void DropBlockNote() {
  std::free(BlockList->payload);
  RemoveHead(BlockList);
}

uint32_t IfLineOf(const NamedNode* note) {
  uint32_t line = 0;
  if (note->payload && note->size >= sizeof line) std::memcpy(&line, note->payload, sizeof line);
  return line;
}

}  // namespace

void CompileIf(char* condition) {
  CompileExpression(condition);
  AddBlockNote("FalseJmp", LineNumber);
  EmitInstruction(OpJumpIfFalse, 0);
}

void CompileElse() {
  NamedNode* open = BlockList;
  if (!open || std::strcmp(open->name, "FalseJmp") != 0) {
    ReportAtLine(LineNumber, "Else senza IF");
    return;
  }
  InstructionTable[open->key].operand.index = CompilePosition;
  const uint32_t ifLine = IfLineOf(open);
  DropBlockNote();
  AddBlockNote("ElseJmp", ifLine);
  EmitInstruction(OpJump, 0);
}

void CompileEndif() {
  NamedNode* open = BlockList;
  if (!open) {
    ReportAtLine(LineNumber, "Endif senza IF");
    return;
  }
  InstructionTable[open->key].operand.index = CompilePosition - 1;
  DropBlockNote();
}

void ClearBlockNotes() {
  while (BlockList) DropBlockNote();
}

void CheckBlocksClosed() {
  if (BlockList) ReportAtLine(IfLineOf(BlockList), "IF senza Endif");
}

void CompileFor(char* text) {
  char* to = FindWord(text, " to ");
  if (!to) return;
  *to = '\0';
  char* rest = to + 4;
  TrimBlanks(text);

  char* stop = text;
  ClassifyWord(stop);
  if (*stop != '=') {
    ReportError("[%.4u] Error: Var not found '%s'", LineNumber, text);
    return;
  }
  *stop = '\0';
  const std::string variable = Trimmed(text);
  CompileExpression(stop + 1);
  NamedNode* loopVariable = ResolveVariable(text);
  if (!loopVariable) ReportError("[%.4u] Error: Var not found '%s'", LineNumber, text);
  EmitInstruction(OpAssign, loopVariable);

  // A writable array, because CompileExpression edits its text in place.
  char one[] = "1";
  char* step = one;
  if (char* at = FindWord(rest, " step ")) {
    *at = '\0';
    step = at + 6;
  }
  // Limit and step are computed once, ahead of the body, so changing their variables inside the
  // loop does not change the loop.
  CompileHolder(rest, "ForNextTo", variable);
  CompileHolder(step, "ForNextSteep", variable);
  // The last instruction of the set-up, so that the jump of NEXT continues at the first one of the
  // body.
  AddNode(ForList, CompilePosition - 1, nullptr, 0, "ForNextStart %s", variable.c_str());
}

void CompileNext(char* text) {
  TrimBlanks(text);
  NamedNode* step = FindNode(ForList, 0, "ForNextSteep %s", text);
  NamedNode* limit = FindNode(ForList, 0, "ForNextTo %s", text);
  NamedNode* start = FindNode(ForList, 0, "ForNextStart %s", text);
  if (!step || !limit || !start) return;
  EmitInstruction(OpPushOperand, step->aux);
  NamedNode* loopVariable = ResolveVariable(text);
  if (!loopVariable) {
    ReportError("[%.4u] Error: Var not found '%s'", LineNumber, text);
    return;
  }
  EmitInstruction(OpPushOperand, loopVariable);
  // The sum goes into the loop variable itself instead of a temporary, and is then compared with
  // the limit. The test stands only here, at the end: 1 to 3 runs the body with 1, 2 and 3 and
  // stops at 4, while 5 to 1 still runs it once.
  EmitInstruction(OpAdd, loopVariable);
  EmitInstruction(OpPushOperand, limit->aux);
  EmitInstruction(OpLessEqual, AddTemporary());
  EmitInstruction(OpJumpIfTrue, start->key);
  // With the notes gone, a later loop may use the same variable, and a second NEXT does not find
  // this one.
  RemoveNode(ForList, 0, "ForNextSteep %s", text);
  RemoveNode(ForList, 0, "ForNextTo %s", text);
  RemoveNode(ForList, 0, "ForNextStart %s", text);
}

}  // namespace ombrix
