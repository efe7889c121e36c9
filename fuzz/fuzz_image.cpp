// Any bytes as an image file (the loader tells BMP, PNG, JPEG, TIFF, WebP,
// GIF, HEIF and AVIF by content): loaded by a script that reads every pixel
// of (a corner of) the image every way, writes a few pixels, alphas and
// palette entries, previews it and saves it in a format chosen by the
// input's length. Every other length is read through a pipe, a source whose
// size is unknown.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "engine/run_state.h"
#include "script/run_text.h"
#include "fuzz_platform.h"
#include "run/libraries.h"
#include "run/run_script.h"

namespace {

const char* const kScript =
    "devcon i\n"
    "rgb c\n"
    "float x,y,v,a,w,h\n"
    "i=LoadImage(ClArg[1])\n"
    "w=MIN(i.Width,64)\n"
    "h=MIN(i.Height,64)\n"
    "For y=0 to h-1\n"
    "  For x=0 to w-1\n"
    "    c=GetPixel(i,x,y)\n"
    "    v=GetPixelVal(i,x,y)\n"
    "    a=GetAlpha(i,x,y)\n"
    "  Next x\n"
    "Next y\n"
    "SetPixel(i,1,1,c)\n"
    "SetPixelVal(i,2,0,v+1)\n"
    "if(i.BitCount=32)\n"
    "  SetAlpha(i,0,1,a+1)\n"
    "endif\n"
    "SetPalette(i,3,c)\n"
    "c=GetPalette(i,300)\n"
    "Preview(i,\"fuzz\",0,0)\n"
    "if((i.Width*i.Height)<250000)\n"  // huge ones would spend the run encoding
    "  SaveImage(i,ClArg[2])\n"
    "endif\n";

// One scratch folder per process, so that parallel fuzzers do not meet; it
// goes when the process ends. A plain array: it must outlive the exit handler.
char scratch[] = "/tmp/ombrix-fuzz-image-XXXXXX";

const char* const kOutputs[] = {"out.bmp", "out.png", "out.jpg", "out.tif", "out.webp", "out.gif"};

const char* ScratchFolder() {
  static const bool made = [] {
    if (!mkdtemp(scratch)) std::abort();
    std::atexit([] { std::filesystem::remove_all(scratch); });
    return true;
  }();
  (void)made;
  return scratch;
}

// The bytes in a pipe whose writer has gone, as /proc/self/fd/N (-1 and
// nothing when they do not fit in one).
int PipeOf(const uint8_t* data, size_t size, std::string& path) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  if (size > 65536) ::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(size));
  const bool written = size == 0 || ::write(ends[1], data, size) == static_cast<ssize_t>(size);
  ::close(ends[1]);
  if (!written) {
    ::close(ends[0]);
    return -1;
  }
  path = "/proc/self/fd/" + std::to_string(ends[0]);
  return ends[0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (ombrix::RegisterLibraries(), true);
  (void)registered;
  std::string input = std::string(ScratchFolder()) + "/in";
  const std::string output = std::string(ScratchFolder()) + "/" + kOutputs[size % std::size(kOutputs)];
  const int piped = size / std::size(kOutputs) % 2 ? PipeOf(data, size, input) : -1;
  if (piped < 0) {
    if (FILE* file = std::fopen(input.c_str(), "wb")) {
      std::fwrite(data, 1, size, file);
      std::fclose(file);
    }
  }
  ombrix::fuzz::FuzzPlatform platform(/*drainBudget=*/1000);
  ombrix::SetPlatform(&platform);
  ombrix::SetScriptArguments({"fuzz_image.bas", input, output});
  std::string text = ombrix::ToRunText(kScript);
  ombrix::RunScript(text.data(), nullptr);
  ombrix::SetPlatform(nullptr);
  if (piped >= 0) ::close(piped);
  return 0;
}
