// IF, ELSE, ENDIF and FOR, NEXT: the blocks and the jumps that join them.
#pragma once

namespace ombrix {

void CompileIf(char* condition);
void CompileElse();
void CompileEndif();
void CompileFor(char* text);
void CompileNext(char* text);
// Reports "IF senza Endif" when an IF or ELSE is still open.
void CheckBlocksClosed();
// Forgets the IF and ELSE notes a compile left open.
void ClearBlockNotes();

}  // namespace ombrix
