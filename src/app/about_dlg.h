// The About box, dialog 100.
#pragma once

#include <QDialog>

namespace ombrix {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace ombrix
