/*
 * Builds the QApplication while a temporary Qt message handler is installed: a fatal message ends
 * the process, and the others wait in a list until the former handler is back and can print them.
 */
#include "app/window_system.h"

#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace ombrix {

namespace {

std::vector<std::pair<QtMsgType, QString>> heldMessages;

void HoldMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    std::fputs("ombrix: cannot open a window (no display); run scripts without one with ombrix-run\n", stderr);
    _exit(1);
  }
  heldMessages.emplace_back(type, message);
}

}  // namespace

std::unique_ptr<QApplication> StartWindowSystem(int& argc, char** argv) {
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  // Taking the list empties it, so a later call does not replay these messages.
  for (const auto& [type, message] : std::exchange(heldMessages, {})) previous(type, QMessageLogContext(), message);
  return application;
}

}  // namespace ombrix
