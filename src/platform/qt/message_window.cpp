/*
 * Ties a QObject to its parent's lifetime: construction hooks clipboard changes to
 * ClipboardChanged, and destruction reports kClosedStoppedMessage through ReportError.
 */
#include "platform/qt/message_window.h"

#include <QClipboard>
#include <QGuiApplication>

#include "engine/named_list.h"
#include "image/clipboard_counter.h"

namespace ombrix {

MessageWindow::MessageWindow(QObject* mainWindow) : QObject(mainWindow) {
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &ClipboardChanged);
}

MessageWindow::~MessageWindow() { ReportError("%s", kClosedStoppedMessage); }

}  // namespace ombrix
