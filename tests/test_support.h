// Running scripts in tests: a platform that records what a run shows, and
// helpers that compile or run a script text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/console/console_platform.h"
#include "process_state.h"

namespace ombrix::test {

class RecordingPlatform : public ConsolePlatform {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  // Also keeps the value of every FLOAT variable (the newest of each name) in
  // `floats`.
  int ShowDebugDialog(unsigned line, const std::vector<std::string>& lines) override;
  std::string GetOpenFileName(const std::string& title) override {
    fileDialogTitles.push_back(title);
    return fileDialogAnswer;
  }
  bool OpenProgressDialog(void (*)()) override { ++progressOpened; return true; }
  void CloseProgressDialog() override { ++progressClosed; }
  void SetProgressText(const std::string& text) override { progressTexts.push_back(text); }
  void DrawProgressBar(unsigned percent, bool filling) override { bars.push_back({percent, filling}); }
  void SetProgressElapsed(const std::string& hhmmss) override { elapsed.push_back(hhmmss); }
  // Counts the drains; once `stopAfterDrains` (when not negative) have passed,
  // every further drain stops the run as a second Run request would. With
  // `pressStopOnDrain` every drain presses the progress dialog's "Stop!".
  void DrainEvents() override;
  void RequestClose() override { ++closeRequests; }

  std::vector<std::string> messages;
  std::vector<unsigned> debugLines;
  std::vector<std::vector<std::string>> debugListings;
  std::map<std::string, float> floats;
  int debugAnswer = 1;
  std::vector<std::string> fileDialogTitles;
  std::string fileDialogAnswer;
  int progressOpened = 0, progressClosed = 0;
  std::vector<std::string> progressTexts;
  struct Bar { unsigned percent; bool filling; };
  std::vector<Bar> bars;
  std::vector<std::string> elapsed;
  long drains = 0;
  long stopAfterDrains = -1;
  bool pressStopOnDrain = false;
  int closeRequests = 0;
};

struct RunResult {
  unsigned line;
  std::string message;                // the message that ended the run ("End" included)
  std::vector<std::string> messages;  // every message box of the run
};

// Lines joined with CR LF, as the editor hands them to Run.
std::string Script(const std::vector<std::string>& lines);

// Runs `text` (plain "\n" line ends become CR LF) on `platform`.
RunResult RunOn(RecordingPlatform& platform, const std::string& text,
                const std::vector<std::string>& arguments = {});
RunResult Run(const std::string& text, const std::vector<std::string>& arguments = {});

// The messages a script shows with DSPMES, in order (the run's end message left out).
std::vector<std::string> Output(const std::string& text);

// Runs `text` followed by a Debug line and returns the FLOAT variables there
// (empty when the run stops earlier).
std::map<std::string, float> FloatsAtEnd(const std::string& text);

// The value `expression` gives to a FLOAT variable, with `setup` (declarations
// and assignments) run before it; NaN when the run stops with an error.
float Eval(const std::string& expression, const std::vector<std::string>& setup = {});

// Compiles only; returns the handler names of the table and leaves the lists
// to be inspected until the next call (which clears them).
struct Compiled {
  int ok;
  std::vector<std::string> instructions;
  std::string error;  // newest message, or empty
};
Compiled Compile(const std::string& text);
// The same without turning line feeds into CR LF first.
Compiled CompileExact(const std::string& text);

std::string HandlerName(void (*handler)());

// A file of the source tree, by its path from the top ("docs/language.md").
std::string SourceFile(const std::string& path);

// The template script of a new document, as the editor hands it to Run.
std::string TemplateScript();

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes `bytes` to the file `name` inside the folder; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

}  // namespace ombrix::test
