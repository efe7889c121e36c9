// The application: start-up in its fixed order, and the objects that live
// as long as the program.
#pragma once

#include <QStringList>
#include <memory>

namespace ombrix {

class CMainFrame;
class CSplashDlg;
class ModalWindowsStayUp;
class Profile;
class QtPlatform;

class COmbrixApp {
 public:
  COmbrixApp();
  ~COmbrixApp();

  // `arguments` are the command line without the program name. False when the
  // program is to end now (printing, unregistering, a failure), with
  // ExitCode() its status.
  bool InitInstance(const QStringList& arguments);
  // /Unregister: removes what registration wrote and the profile; needs no
  // window.
  static void Unregister();
  int ExitCode() const { return exitCode_; }

  CMainFrame* MainFrame() const { return frame_.get(); }

 private:
  bool ProcessShellCommand(const QStringList& arguments);

  int exitCode_ = 0;
  std::unique_ptr<ModalWindowsStayUp> modalWindows_;
  std::unique_ptr<Profile> profile_;
  // The platform outlives the frame whose destruction it watches.
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<CSplashDlg> splash_;
};

}  // namespace ombrix
