// Printing the script: long lines wrap onto the next printed line (nothing
// is cut off), optionally with each line's number in front.
#pragma once

class QPaintDevice;
class QPlainTextEdit;
class QPrinter;
class QTextDocument;

namespace ombrix {

// The printed form of the editor's script, or of its selected lines when
// `selectionOnly`, laid out for `device` (the screen when null); the caller
// owns it.
QTextDocument* PrintedScript(const QPlainTextEdit& editor, bool lineNumbers, bool selectionOnly,
                             QPaintDevice* device = nullptr);

// Prints it on `printer`, the selection when the printer's range asks for it.
void PrintScript(const QPlainTextEdit& editor, QPrinter* printer, bool lineNumbers);

}  // namespace ombrix
