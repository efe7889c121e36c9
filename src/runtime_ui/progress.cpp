/*
 * Holds the state of the one progress dialog and decides what the platform must redraw.
 * UpdateProgress opens, updates or closes it and returns the stop flag, which PressProgressStop
 * sets from the dialog. stopSeen records separately whether the script has been given that flag.
 */
#include "runtime_ui/progress.h"

#include <cstdint>
#include <cstdio>

#include "platform/platform.h"
#include "runtime_ui/shown_text.h"

namespace ombrix {

namespace {

struct ProgressState {
  bool open = false;
  int stopFlag = 0;
  bool stopSeen = false;
  uint16_t shownPercent = 0;
  uint32_t startTime = 0;
  std::string lastText;
};

ProgressState progress;

void Update(unsigned percent, const std::string& text) {
  Platform& platform = CurrentPlatform();
  // The elapsed time is set on each update, while the text and the bar are touched only when they
  // change.
  platform.SetProgressElapsed(FormatElapsed(TickCount() - progress.startTime));
  const std::string shown = text.substr(0, kMaxShownText);
  if (shown != progress.lastText) {
    progress.lastText = shown;
    platform.SetProgressText(shown);
  }
  if (percent == progress.shownPercent) return;
  progress.shownPercent = static_cast<uint16_t>(percent);
  platform.DrawProgressBar(percent, percent != 0);
}

}  // namespace

int UpdateProgress(const std::string& text, int percent) {
  Platform& platform = CurrentPlatform();
  if (!progress.open && !text.empty()) {
    // Cleared before opening, so a press in an earlier dialog does not stop the script again.
    progress.stopFlag = 0;
    progress.stopSeen = false;
    if (platform.OpenProgressDialog(PressProgressStop)) {
      progress.open = true;
      // Matches an empty bar: a first call with 0 percent draws nothing.
      progress.shownPercent = 0;
      progress.lastText.clear();
      progress.startTime = TickCount();
    }
  }
  if (progress.open) {
    // The percent keeps its low 16 bits to fit shownPercent, so -1 arrives as 65535.
    if (text.empty())
      CloseProgress();
    else
      Update(static_cast<unsigned>(percent) & 0xFFFF, text);
  }
  // Events are handled before the flag is read, so a press still waiting in the queue is returned
  // by this call.
  platform.DrainEvents();
  return progress.stopFlag;
}

void CloseProgress() {
  if (!progress.open) return;
  progress.open = false;
  CurrentPlatform().CloseProgressDialog();
}

void PressProgressStop() { progress.stopFlag = 1; }

bool ProgressStopUnseen() { return progress.stopFlag && !progress.stopSeen; }

// Without a press nothing is marked as seen, so a later press still counts as unseen.
void SeeProgressStop() { progress.stopSeen = progress.stopFlag != 0; }

std::string FormatElapsed(unsigned long milliseconds) {
  // 3725000 ms are 3725 s, shown as "01:02:05".
  const unsigned long s = milliseconds / 1000;
  char text[64];
  std::snprintf(text, sizeof text, "%.2lu:%.2lu:%.2lu", s / 3600, s / 60 % 60, s % 60);
  return text;
}

}  // namespace ombrix
