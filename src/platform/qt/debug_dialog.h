// The modal dialog of the Debug statement: the script line and one line per
// variable. It ends with kContinue (Continue, Enter) or kStop (Stop, Esc, the
// close box).
#pragma once

#include <QDialog>
#include <string>
#include <vector>

namespace ombrix {

class DebugDialog : public QDialog {
 public:
  static constexpr int kContinue = 1;
  static constexpr int kStop = 2;

  DebugDialog(QWidget* owner, unsigned line, const std::vector<std::string>& variableLines);

 protected:
  void reject() override { done(kStop); }
};

}  // namespace ombrix
