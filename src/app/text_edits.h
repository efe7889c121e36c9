// Edits the editor makes on the script's lines: comments in and out, the
// indent a new line takes, and where a bracket's partner is.
#pragma once

#include <QString>

class QTextCursor;
class QTextDocument;

namespace ombrix {

// Comments the lines the cursor's selection touches with "'" after their
// indent, or takes the comment mark off when every one of them (blank lines
// aside) has one; one undoable step.
void ToggleLineComments(QTextCursor cursor);

// The blanks and tabs `line` starts with.
QString LeadingIndent(const QString& line);

// The position of the bracket matching the one at `position` ("(" ")" "["
// "]"), counted within its line, outside strings and the comment; -1 when
// there is none or no bracket stands there.
int MatchingBracket(const QTextDocument* document, int position);

}  // namespace ombrix
