// ombrix: the desktop editor.
#include <QApplication>

#include "app/ombrix_app.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ombrix::UseCNumericLocale();
  ombrix::COmbrixApp ombrixApp;
  if (!ombrixApp.InitInstance(QApplication::arguments().mid(1))) return ombrixApp.ExitCode();
  return application.exec();
}
