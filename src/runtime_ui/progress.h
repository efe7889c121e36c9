// The progress dialog's state and the logic of DSPWHILE; the platform draws.
#pragma once

#include <string>

namespace ombrix {

// Opens the dialog on the first non-empty text, closes it on an empty one,
// otherwise updates the elapsed time, the text and the bar; drains the events
// and returns the stop flag.
int UpdateProgress(const std::string& text, int percent);

// Closes the dialog if it is open (the end of every run).
void CloseProgress();

// "Stop!" was pressed: the flag stays set until a dialog is opened again.
void PressProgressStop();

// Whether the stop flag is set and no DSPWHILE in an expression has returned
// it yet: until the script has seen it, a DSPWHILE statement ends the run.
bool ProgressStopUnseen();
void SeeProgressStop();

// "HH:MM:SS" of an elapsed number of milliseconds; hours do not wrap.
std::string FormatElapsed(unsigned long milliseconds);

}  // namespace ombrix
