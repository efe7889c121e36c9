// The hidden companion of the main window. It counts clipboard changes for
// LOADIMAGE("CLIPBOARD"), and going away with the main window it stops a
// running script with "Error : Running program stopped".
#pragma once

#include <QObject>

namespace ombrix {

class MessageWindow : public QObject {
 public:
  explicit MessageWindow(QObject* mainWindow);
  ~MessageWindow() override;
};

}  // namespace ombrix
