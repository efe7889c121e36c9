// Runs a fuzz target over every file of the folders given, as the tests do
// with the inputs the fuzzers once found. A folder that is missing or a file
// that cannot be read fails the run (a moved regression folder must not pass
// unnoticed); with no file to replay, the empty input is run instead, as
// libFuzzer's own replay does, so a target without findings yet still runs.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::filesystem::is_directory(argv[i])) {
      std::fprintf(stderr, "replay: no folder '%s'\n", argv[i]);
      return 1;
    }
    for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in && !in.eof()) {
        std::fprintf(stderr, "replay: cannot read '%s'\n", entry.path().c_str());
        return 1;
      }
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  if (replayed == 0) {
    static const uint8_t kNoBytes = 0;
    LLVMFuzzerTestOneInput(&kNoBytes, 0);
    std::puts("no input files: the empty input passed");
    return 0;
  }
  std::printf("%d passed, 0 failed\n", replayed);
  return 0;
}
