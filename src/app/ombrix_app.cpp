#include "app/ombrix_app.h"

#include <QApplication>
#include <QFile>

#include "app/command_line.h"
#include "app/icons.h"
#include "app/main_window.h"
#include "app/ombrix_doc.h"
#include "app/ombrix_view.h"
#include "app/profile.h"
#include "app/resources.h"
#include "app/shell_registration.h"
#include "app/splash_dlg.h"
#include "engine/run_state.h"
#include "platform/qt/modal_windows_stay_up.h"
#include "platform/qt/qt_platform.h"
#include "run/libraries.h"

namespace ombrix {

COmbrixApp::COmbrixApp() = default;

COmbrixApp::~COmbrixApp() {
  splash_.reset();
  frame_.reset();
  SetPlatform(nullptr);
}

void COmbrixApp::Unregister() {
  UnregisterShellFileTypes();
  QFile::remove(Profile::DefaultPath());
}

bool COmbrixApp::InitInstance(const QStringList& arguments) {
  RegisterLibraries();
  QApplication::setApplicationName(ResourceString(AFX_IDS_APP_TITLE));
  QApplication::setWindowIcon(MainFrameIcon());
  modalWindows_ = std::make_unique<ModalWindowsStayUp>();

  // 1. The three-dimensional look is the style's own.
  // 2. The profile with its recent files.
  profile_ = std::make_unique<Profile>(Profile::DefaultPath());

  // 3. The document template: frame, document and view, and the platform the
  //    runs use, owned by the frame.
  frame_ = std::make_unique<CMainFrame>(*profile_);
  platform_ = std::make_unique<QtPlatform>(frame_.get());
  frame_->AttachPlatform(platform_.get());
  SetPlatform(platform_.get());

  // 4. Open requests from the desktop arrive as command lines (step 6).
  // 5. The file type, at every start.
  RegisterShellFileTypes(QApplication::applicationFilePath());

  // 6. The command line.
  if (!ProcessShellCommand(arguments)) return false;

  // 7. Scripts dropped on the window are opened.
  frame_->setAcceptDrops(true);

  // 8. The splash, over the main window.
  splash_ = std::make_unique<CSplashDlg>(frame_.get());
  return true;
}

bool COmbrixApp::ProcessShellCommand(const QStringList& arguments) {
  const CCommandLineInfo info = ParseCommandLine(arguments);
  switch (info.shellCommand) {
    case CCommandLineInfo::FileNew:
      frame_->Document()->OnNewDocument();
      break;
    case CCommandLineInfo::FileOpen:
      if (!frame_->LoadFile(info.fileName)) {
        exitCode_ = 1;
        return false;
      }
      // The script's first arguments; Execute > Arguments changes them.
      if (!info.scriptArguments.isEmpty())
        frame_->Arguments().SetForSession(frame_->Document()->PathName(), info.scriptArguments);
      break;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      exitCode_ = frame_->LoadFile(info.fileName) && frame_->PrintDirect(info.printerName) ? 0 : 1;
      return false;
    case CCommandLineInfo::AppUnregister:
      Unregister();
      return false;
    case CCommandLineInfo::ShowHelp:
    case CCommandLineInfo::ShowVersion:
    case CCommandLineInfo::UnknownOption:
      return false;  // main answers these before the window system starts
  }
  frame_->show();
  return true;
}

}  // namespace ombrix
