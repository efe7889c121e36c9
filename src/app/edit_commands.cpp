/*
 * Connects actions, looked up by command id, to calls on the editor view and the find bar, and
 * runs the prompt that moves to a line by number.
 */
#include "app/edit_commands.h"

#include <QAction>
#include <QInputDialog>
#include <QTextBlock>

#include "app/find_bar.h"
#include "app/ombrix_view.h"
#include "app/resources.h"
#include "platform/qt/dialog_flags.h"

namespace ombrix {

void ConnectEditCommands(const std::function<QAction*(int)>& action, COmbrixView* view, FindBar* findBar,
                         QWidget* parent) {
  // With the view as context object, Qt drops these connections when the view is destroyed; the
  // find bar and `parent` are held as bare pointers and must last as long as the view.
  const auto on = [&action, view](int id, auto handler) {
    QObject::connect(action(id), &QAction::triggered, view, handler);
  };
  on(ID_EDIT_REDO, [view] { view->redo(); });
  on(ID_EDIT_SELECT_ALL, [view] { view->selectAll(); });
  on(ID_EDIT_FIND, [findBar] { findBar->Open(false); });
  on(ID_EDIT_REPLACE, [findBar] { findBar->Open(true); });
  on(ID_EDIT_REPEAT, [findBar] { findBar->FindNext(); });
  on(ID_EDIT_FIND_PREVIOUS, [findBar] { findBar->FindPrevious(); });
  on(ID_EDIT_GOTO_LINE, [view, parent] { AskGoToLine(view, parent); });
  on(ID_EDIT_TOGGLE_COMMENT, [view] { view->ToggleComment(); });
  on(ID_VIEW_ZOOM_IN, [view] { view->ZoomBy(1); });
  on(ID_VIEW_ZOOM_OUT, [view] { view->ZoomBy(-1); });
  on(ID_VIEW_ZOOM_RESET, [view] { view->SetZoomSteps(0); });
  // The signal reports changes only, so the starting state, nothing to redo, is set by hand.
  action(ID_EDIT_REDO)->setEnabled(false);
  QObject::connect(view, &QPlainTextEdit::redoAvailable, action(ID_EDIT_REDO), &QAction::setEnabled);
}

void AskGoToLine(COmbrixView* view, QWidget* parent) {
  QInputDialog dialog(parent, kDialogFlags);
  dialog.setWindowTitle(QStringLiteral("Go To Line"));
  dialog.setLabelText(QStringLiteral("Line number (1 - %1):").arg(view->blockCount()));
  dialog.setInputMode(QInputDialog::IntInput);
  dialog.setIntRange(1, view->blockCount());
  dialog.setIntValue(view->textCursor().blockNumber() + 1);
  FixInputDialogSize(dialog);
  if (dialog.exec() == QDialog::Accepted) view->GoToLine(dialog.intValue());
  view->setFocus();
}

}  // namespace ombrix
