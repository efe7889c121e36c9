// Live mode: while it is on, the script runs again about 300 ms after typing
// pauses, and at once when a parameter changes. Every such run is a live one
// (run/live_session.h): it changes nothing outside the program, its windows
// stay in place from run to run, and it may work on reduced images. An
// error marks its line in the margin and leaves the last result on screen.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

#include "app/parameter_values.h"
#include "run/live_session.h"

class QAction;
class QActionGroup;
class QMenu;

namespace ombrix {

// How soon a live run asked for while another run winds up tries again.
constexpr int kBusyRetryMs = 20;

class COmbrixDoc;
class COmbrixView;
class RunArguments;

// Automatic's bound: the size the live windows show, within the screen's
// `available` size; the screen's while no window is shown.
LiveImageBound LiveBoundFor(QSize shown, QSize available);

class LiveMode : public QObject {
  Q_OBJECT

 public:
  // Runs get the ClArg of Run, from `arguments`, and the parameter values
  // last given to the script, from `parameters`.
  LiveMode(COmbrixDoc* doc, COmbrixView* view, const RunArguments& arguments, const ParameterValues& parameters,
           QObject* parent = nullptr);
  ~LiveMode() override;

  // Execute > Live mode, checkable, for the menu and the toolbar.
  QAction* ToggleAction() const { return toggle_; }
  // Execute > Live size: Automatic, Full size, 1/2 size, 1/4 size.
  QMenu* SizeMenu() const { return sizeMenu_; }

  bool IsOn() const;
  bool IsRunning() const { return session_.Running(); }
  // Stops the live run under way, if any, without a message: before a normal
  // Run, or when the program closes.
  void Stop();
  // Values being tried in the Parameters dialog: the next run, at once, uses
  // them; EndTrying goes back to the values the script was last given.
  void TryParameters(const ParameterMap& values);
  void EndTrying();
  // The next run starts at once: after a normal Run, whose file choices and
  // files a live run may take up.
  void RunAgain();
  // The inner size of the largest live window shown (empty for none), which
  // Automatic loads pictures no larger than.
  void SetShownSize(std::function<QSize()> shown) { shownSize_ = std::move(shown); }

  const LiveRunResult& LastRun() const { return last_; }
  // What the last run that went to its end showed: DSPMES texts, progress
  // texts and Debug listing lines.
  const QStringList& LastOutput() const { return output_; }
  // The wait for typing to pause, for tests to fire instead of waiting out.
  QTimer& TypingPause() { return pause_; }

 signals:
  // A live run has ended on its own with texts to show or an error (`message`
  // empty after "End"), other than those of the last one logged, for the
  // Output pane.
  void Logged(const QStringList& texts, const QString& message, unsigned line, double seconds);
  // For the status bar: how the last live run went.
  void Status(const QString& text);
  // A live run has ended on its own (not stopped for the next one).
  void Finished();

 private:
  void SetOn(bool on);
  void TextChanged();
  void Schedule(int delayMs);
  void RunNow();
  void Show(const LiveRunResult& result);
  unsigned Reduction() const;
  LiveImageBound Bound() const;

  COmbrixDoc* doc_;
  COmbrixView* view_;
  const RunArguments& arguments_;
  const ParameterValues& parameters_;
  std::optional<ParameterMap> tried_;
  QAction* toggle_;
  QMenu* sizeMenu_;
  QActionGroup* sizes_;
  QTimer pause_;
  LiveSession session_;
  LiveRunResult last_;
  QStringList output_;
  QStringList lastLogged_;
  QStringList runOutput_;  // of the run under way
  std::function<QSize()> shownSize_;
};

}  // namespace ombrix
