// The Edit and View commands that act on the editor's text: Redo, Select
// All, Find, Replace, Go To Line, comments and zoom.
#pragma once

#include <functional>

class QAction;
class QWidget;

namespace ombrix {

class COmbrixView;
class FindBar;

// `action` gives the action of a command id; dialogs open over `parent`.
void ConnectEditCommands(const std::function<QAction*(int)>& action, COmbrixView* view, FindBar* findBar,
                         QWidget* parent);

// Asks for a line number and moves there.
void AskGoToLine(COmbrixView* view, QWidget* parent);

}  // namespace ombrix
