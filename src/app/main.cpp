// ombrix: the desktop editor.
#include <QGuiApplication>

#include <csignal>
#include <cstdio>

#include "app/command_line.h"
#include "app/ombrix_app.h"
#include "app/window_system.h"
#include "platform/qt/qt_platform.h"
#include "version/version.h"

namespace {

// --help, --version, /Unregister and an unknown option are answered before
// any window system is needed; -1 for everything else.
int AnswerWithoutWindows(const ombrix::CCommandLineInfo& info, int argc, char** argv) {
  using C = ombrix::CCommandLineInfo;
  switch (info.shellCommand) {
    case C::AppUnregister: {
      // The icon it compares is drawn, which wants a GUI application; the
      // offscreen one needs no display.
      qputenv("QT_QPA_PLATFORM", "offscreen");
      QGuiApplication application(argc, argv);
      ombrix::COmbrixApp::Unregister();
      return 0;
    }
    case C::ShowHelp:
      std::fputs(ombrix::CommandLineHelp().toLocal8Bit().constData(), stdout);
      break;
    case C::ShowVersion:
      std::printf("ombrix %s\n", ombrix::kVersion);
      break;
    case C::UnknownOption:
      std::fprintf(stderr, "ombrix: unknown option '%s'\nTry 'ombrix --help' for more information.\n",
                   info.fileName.toLocal8Bit().constData());
      return 2;
    default:
      return -1;
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit (ulimit -f) a write then fails and the save says
  // so, instead of the signal ending the editor with its unsaved script.
  std::signal(SIGXFSZ, SIG_IGN);
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (const int status = AnswerWithoutWindows(ombrix::ParseCommandLine(arguments), argc, argv); status >= 0)
    return status;

  const auto application = ombrix::StartWindowSystem(argc, argv);
  ombrix::UseCNumericLocale();
  ombrix::COmbrixApp ombrixApp;
  if (!ombrixApp.InitInstance(QApplication::arguments().mid(1))) return ombrixApp.ExitCode();
  return application->exec();
}
