// The editor's template script on a 1024 x 1024 image, run through the Qt
// platform (offscreen, with its progress dialog and preview window) and through
// the console platform, in turn; prints the median of RUNS runs of each and the
// median of the RUNS desktop / console ratios.
// usage: ombrix_bench_desktop [RUNS]
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/console/console_platform.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "run/libraries.h"
#include "run/run_script.h"

namespace {

const std::string kFolder = "/dev/shm/ombrix-bench-desktop-";

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

// The closing DspMes waits for a click on its box: left out.
std::string TemplateFor(const std::string& input) {
  std::ifstream file(OMBRIX_SOURCE_DIR "/tests/scripts/template.txt");
  std::stringstream text;
  text << file.rdbuf();
  std::string script = text.str();
  Replace(script, "\"input.bmp\"", "\"" + input + "\"");
  Replace(script, "\"output.bmp\"", "\"" + kFolder + "out.bmp\"");
  Replace(script, "DspMes(\"End\")", "");
  return script;
}

std::string MakeInput(int bits) {
  const std::string path = kFolder + std::to_string(bits) + ".bmp";
  ombrix::bench::RunOnce("DevCon o\nRGB c\nfloat x,y\no=CreateImage(1024,1024," + std::to_string(bits) + ")\n"
                         "For y=0 to 1023\n For x=0 to 1023\n  c.Red=x*7+y\n  c.Green=(x*y)%251\n  c.Blue=x^y\n"
                         "  SetPixel(o,x,y,c)\n Next x\nNext y\nSaveImage(o,\"" + path + "\")\n");
  return path;
}

double Seconds(const std::string& script) {
  const auto start = std::chrono::steady_clock::now();
  const std::string message = ombrix::bench::RunOnce(script);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (message != "End") std::fprintf(stderr, "run ended with: %s\n", message.c_str());
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QApplication application(argc, argv);
  ombrix::UseCNumericLocale();
  ombrix::QtPlatform desktop;
  ombrix::ConsolePlatform onConsole;
  ombrix::RegisterLibraries();

  // Console and desktop runs alternate and the ratio is taken pair by pair,
  // so that a machine whose speed drifts moves both sides of each ratio.
  std::printf("%-6s %10s %10s %8s\n", "bits", "console s", "desktop s", "ratio");
  for (int bits : {24, 8}) {
    const std::string script = TemplateFor(MakeInput(bits));
    std::vector<double> console, onDesktop, ratios;
    for (int i = 0; i < runs; ++i) {
      ombrix::SetPlatform(&onConsole);
      console.push_back(Seconds(script));
      ombrix::SetPlatform(&desktop);
      onDesktop.push_back(Seconds(script));
      ratios.push_back(onDesktop.back() / console.back());
    }
    ombrix::SetPlatform(&onConsole);
    std::printf("%-6d %10.3f %10.3f %8.3f\n", bits, Median(console), Median(onDesktop), Median(ratios));
  }
  return 0;
}
