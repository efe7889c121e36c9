// Live runs: nothing leaves the program, messages go to the output, windows
// stay in place between runs, images load reduced, and the size follows the
// time a run took.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/executor.h"
#include "engine/run_mode.h"
#include "engine/run_state.h"
#include "image/create_image.h"
#include "image/image_copy.h"
#include "image/pixel_access.h"
#include "image_test_support.h"
#include "process_state.h"
#include "run/live_session.h"
#include "test_support.h"

namespace ombrix {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Records windows as the editor's platform would make them: each a fake
// window whose refreshes show an image's size and its top-left pixel value.
class WindowPlatform : public test::RecordingPlatform {
 public:
  struct Window {
    std::string caption;
    int x, y, width, height;
    std::vector<std::string> shown;  // "WxH:value" per refresh
    // Marked rather than erased, so an index into `windows` keeps meaning the order of creation
    // and a test can still look at a closed window.
    bool destroyed = false;
  };

  // A null `window` makes a new record and returns its address as the handle; otherwise the given
  // one is refreshed. Caption and place are stored at creation only, so `windows` counts windows
  // made and `shown` counts refreshes.
  PreviewWindow* ShowPreview(PreviewWindow* window, const ImageRecord& image, const std::string& caption, int x,
                             int y, int width, int height) override {
    if (!window) {
      windows.push_back({caption, x, y, width, height, {}});
      // PreviewWindow serves as an opaque handle here: the pointer is really the address of a
      // Window, and WindowOf casts it back before use.
      window = reinterpret_cast<PreviewWindow*>(&windows.back());
    }
    const BitmapInfoHeader& header = *HeaderOf(image);
    // The pixel is read now and kept as text, so later changes to the image do not alter what this
    // refresh recorded.
    WindowOf(window).shown.push_back(std::to_string(header.biWidth) + "x" + std::to_string(header.biHeight) +
                                     ":" + std::to_string(ReadPixelValue(image, 0, 0)));
    return window;
  }
  void DestroyPreview(PreviewWindow* window) override { WindowOf(window).destroyed = true; }

  bool HasClipboard() const override { return hasClipboard; }
  bool TakeClipboardImage(std::vector<uint8_t>& block) override {
    // The call is counted but `clipboard` stays filled, so a test has to look at `takes` to learn
    // that the emptying call was used.
    ++takes;
    return CopyClipboardImage(block);
  }
  bool CopyClipboardImage(std::vector<uint8_t>& block) override {
    block = clipboard;
    return !clipboard.empty();
  }
  // Keeps no data; tests only ask whether a put was tried.
  bool PutClipboardImage(const uint8_t*, size_t) override {
    ++puts;
    return true;
  }

  static Window& WindowOf(PreviewWindow* window) { return *reinterpret_cast<Window*>(window); }
  size_t OpenWindows() const {
    size_t open = 0;
    for (const Window& window : windows) open += !window.destroyed;
    return open;
  }

  // Handles are addresses of these elements. Adding at the end of a deque leaves them valid, while
  // a growing vector would move the elements and break every handle given out.
  std::deque<Window> windows;  // stable addresses
  bool hasClipboard = false;
  std::vector<uint8_t> clipboard;
  int takes = 0, puts = 0;
};

class LiveRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ClearCompiled();
    before_ = SetPlatform(&platform_);
  }
  void TearDown() override {
    // Closing comes first, because the kept windows are handles into platform_ and have to be
    // destroyed while it is still the installed platform.
    session_.CloseWindows();
    SetPlatform(before_);
  }

  // All calls in a test share one session, so windows and images kept by one run are there for the
  // next. A reduction of 1 loads images at full size.
  LiveRunResult Live(const Lines& lines, unsigned reduction = 1) {
    std::string text = test::Script(lines);
    text.push_back('\0');
    return session_.Run(text.data(), reduction);
  }

  WindowPlatform platform_;
  Platform* before_ = nullptr;
  Lines output_;
  // Declared last and so destroyed first, while output_, which its callback writes to, and
  // platform_, which owns the windows, still exist.
  LiveSession session_{[this](const std::string& line) { output_.push_back(line); }};
};

// A 24-bit image whose top-left pixel holds `value`.
Lines ImageWithPixel(const std::string& value) {
  // Lines added by the callers rely on the variable name img, and their expected "4x3:" comes from
  // the size given here.
  return {"DEVCON img", "img = CREATEIMAGE(4, 3, 24)", "SETPIXELVAL(img, 0, 0, " + value + ")"};
}

Lines With(Lines lines, const Lines& more) {
  // `lines` is a copy, so a script held by the caller can be extended several times.
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

TEST_F(LiveRunTest, SaveImageShowsTheImageInAWindowNamedAfterTheFileAndWritesNothing) {
  const test::TempDir dir;
  const std::string target = dir.path() + "/out.bmp";
  const LiveRunResult run = Live(With(ImageWithPixel("7"), {"SAVEIMAGE(img, \"" + target + "\")"}));
  EXPECT_EQ(run.message, "End");
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_empty(dir.path()));
  ASSERT_EQ(platform_.windows.size(), 1u);
  EXPECT_EQ(platform_.windows[0].caption, target + " (live: not written)");
  EXPECT_EQ(platform_.windows[0].shown.front(), "4x3:7");
  EXPECT_FALSE(platform_.windows[0].destroyed);  // stays after the run

  // A normal run still writes the file.
  test::RunOn(platform_, test::Script(With(ImageWithPixel("7"), {"SAVEIMAGE(img, \"" + target + "\")"})));
  // Shows that the missing file above is due to the live run and not to a script that could not
  // write it.
  EXPECT_TRUE(fs::exists(target));
}

TEST_F(LiveRunTest, ASecondSaveToTheSameNameUpdatesItsWindowWithTheImageAsItWasSaved) {
  const LiveRunResult run = Live(With(ImageWithPixel("1"), {"SAVEIMAGE(img, \"a.bmp\")", "SETPIXELVAL(img, 0, 0, 2)",
                                                            "SAVEIMAGE(img, \"a.bmp\")", "SETPIXELVAL(img, 0, 0, 3)",
                                                            "SAVEIMAGE(img, \"b.bmp\")", "SETPIXELVAL(img, 0, 0, 4)"}));
  EXPECT_EQ(run.message, "End");
  ASSERT_EQ(platform_.windows.size(), 2u);
  EXPECT_EQ(platform_.windows[0].caption, "a.bmp (live: not written)");
  // Each window holds the pixel as it was at its save: a.bmp shows 2 although the image went on to
  // 3, and the 4 set after the last save appears in neither.
  EXPECT_EQ(platform_.windows[0].shown.back(), "4x3:2");
  EXPECT_EQ(platform_.windows[1].caption, "b.bmp (live: not written)");
  EXPECT_EQ(platform_.windows[1].shown.back(), "4x3:3");
  EXPECT_NE(platform_.windows[0].x, platform_.windows[1].x);  // cascaded, not on top of each other
}

TEST_F(LiveRunTest, SavesThatWouldFailStillFail) {
  platform_.hasClipboard = false;
  // The live run writes nothing, yet it has to report the failure a normal run would meet; here
  // there is no clipboard to write to.
  EXPECT_EQ(Live(With(ImageWithPixel("1"), {"SAVEIMAGE(img, \"clipboard\")"})).message,
            "Error: Writing image 'clipboard'");
  // The message names the file, so CREATEIMAGE accepted 16 bits and it is the save that refuses
  // them.
  EXPECT_EQ(Live({"DEVCON img", "img = CREATEIMAGE(4, 3, 16)", "SAVEIMAGE(img, \"x.bmp\")"}).message,
            "Error: Writing image 'x.bmp'");
}

TEST_F(LiveRunTest, TheClipboardIsNeitherFilledNorEmptied) {
  platform_.hasClipboard = true;
  // The name is recognised whatever its case: this test uses "Clipboard" and "CLIPBOARD", the one
  // before "clipboard".
  EXPECT_EQ(Live(With(ImageWithPixel("5"), {"SAVEIMAGE(img, \"Clipboard\")"})).message, "End");
  EXPECT_EQ(platform_.puts, 0);

  ImageRecord image{};
  ASSERT_EQ(MakeNewImage(2, 2, 8, image), NewImageStatus::kMade);
  WritePixelValue(image, 0, 0, 9);
  // The block is copied out before ReleaseImage, after which its bytes may no longer be read.
  platform_.clipboard.assign(image.memory->bytes, image.memory->bytes + image.memory->size);
  ReleaseImage(image);
  EXPECT_EQ(Live({"DEVCON img", "img = LOADIMAGE(\"CLIPBOARD\")", "PREVIEW(img, \"c\", 0, 0, 50, 50)"}).message,
            "End");
  // The image has to come through CopyClipboardImage, which leaves the clipboard to its owner.
  EXPECT_EQ(platform_.takes, 0);
  EXPECT_FALSE(platform_.clipboard.empty());
  EXPECT_EQ(platform_.windows.back().shown.front(), "2x2:9");
}

TEST_F(LiveRunTest, ExitNeitherClosesNowNorAfterTheNextNormalRun) {
  test::ResetProcessState();
  EXPECT_EQ(Live({"EXIT", "DSPMES(\"after\")"}).message, "End");
  EXPECT_EQ(platform_.closeRequests, 0);
  // A flag left up by the live EXIT could make the next normal run ask to close, which is what the
  // second count of closeRequests looks for.
  EXPECT_FALSE(ExitFlag);
  test::RunOn(platform_, "float x");
  EXPECT_EQ(platform_.closeRequests, 0);
}

TEST_F(LiveRunTest, MessagesProgressAndDebugGoToTheOutputWithoutADialog) {
  // Debug stands on the sixth line of the script, hence "line: 6" in the output, followed by the
  // variables with their values.
  const LiveRunResult run = Live({"float x", "x = 2", "DSPMES(\"x is \", x)", "DSPWHILE(\"Working\", 50)",
                                  "DSPWHILE(\"Working\", 60)", "Debug", "DSPWHILE(\"\", 0)"});
  EXPECT_EQ(run.message, "End");
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(platform_.progressOpened, 0);
  EXPECT_TRUE(platform_.debugLines.empty());
  ASSERT_GE(output_.size(), 3u);
  EXPECT_EQ(output_[0], "x is 2");
  EXPECT_EQ(output_[1], "Working");  // once: only a changed text is written
  EXPECT_EQ(output_[2], "line: 6");
  EXPECT_EQ(output_[3], "float           x = 2");
}

TEST_F(LiveRunTest, FileFindGivesOnlyItsFirstMatchAndLeavesTheNormalSearchAlone) {
  const test::TempDir dir;
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) dir.Write(name, "x");
  const std::string pattern = dir.path() + "/*.bmp";
  // A normal run starts a search that a later normal run continues.
  test::RunOn(platform_, test::Script({"string f", "f = FILEFIND(\"" + pattern + "\")"}));
  // FILEFIND with an empty pattern asks for the next match. In a live run that gives an empty
  // name, so of the six passes only the first gets past IF(f).
  const Lines loop = {"string f", "float n", "f = FILEFIND(\"" + pattern + "\")",
                      "FOR n = 0 TO 5", "IF(f)", "DSPMES(f)", "ENDIF", "f = FILEFIND(\"\")", "NEXT n"};
  Live(loop);
  EXPECT_EQ(output_, Lines{dir.path() + "/a.bmp"});
  platform_.messages.clear();
  // The normal search had given a.bmp before the live run, so it must go on with b.bmp. Had the
  // live run's own search moved it, another name would come here.
  test::RunOn(platform_, test::Script({"string f", "f = FILEFIND(\"\")", "DSPMES(f)"}));
  EXPECT_EQ(platform_.messages, Lines{dir.path() + "/b.bmp"});
}

TEST_F(LiveRunTest, GetFileNameGivesTheNameTheLastNormalRunChoseForTheSameTitle) {
  const Lines script = {"string f", "f = GETFILENAME(\"Input image\")", "DSPMES(f)"};
  const LiveRunResult before = Live(script);
  EXPECT_EQ(before.message, "Live mode: no file chosen for 'Input image' yet; Run the script to choose one");
  // The run stops at the GETFILENAME line, so the user sees which call still lacks a file.
  EXPECT_EQ(before.line, 2u);
  EXPECT_TRUE(platform_.fileDialogTitles.empty());

  platform_.fileDialogAnswer = "/pictures/cat.bmp";
  // The normal run asks through the dialog, and its answer is remembered under the title "Input
  // image", where the live run below finds it.
  test::RunOn(platform_, test::Script(script));
  ASSERT_EQ(platform_.fileDialogTitles.size(), 1u);
  // output_ gathers the lines of all live runs in a test, so it is emptied before each run whose
  // output is compared as a whole.
  output_.clear();
  EXPECT_EQ(Live(script).message, "End");
  EXPECT_EQ(output_, Lines{"/pictures/cat.bmp"});
  EXPECT_EQ(platform_.fileDialogTitles.size(), 1u);  // no dialog in the live run

  // Cancel is a choice too: the live run gets the empty name.
  platform_.fileDialogAnswer.clear();
  test::RunOn(platform_, test::Script(script));
  output_.clear();
  EXPECT_EQ(Live(script).message, "End");
  // One empty line, not an empty list: DSPMES ran and showed the empty name.
  EXPECT_EQ(output_, Lines{""});
}

TEST_F(LiveRunTest, WindowsStayInPlaceAndShowTheNextRunsImage) {
  const Lines preview = {"PREVIEW(img, \"Result\", 10, 20, 100, 80)"};
  EXPECT_EQ(Live(With(ImageWithPixel("1"), preview)).message, "End");
  ASSERT_EQ(platform_.windows.size(), 1u);
  EXPECT_FALSE(platform_.windows[0].destroyed);
  EXPECT_EQ(session_.KeptWindowCount(), 1u);

  EXPECT_EQ(Live(With(ImageWithPixel("2"), preview)).message, "End");
  // Counts windows made, not windows open, so closing the first and making another would fail too.
  ASSERT_EQ(platform_.windows.size(), 1u);  // the same window
  EXPECT_EQ(platform_.windows[0].shown.back(), "4x3:2");

  // An error or a compile error keeps the last result.
  EXPECT_EQ(Live({"float x", "x = 5 % 0"}).message, "Error: Division by zero");
  EXPECT_EQ(Live({"IF(1)"}).message, "IF senza Endif");
  // Neither run reached its end: one failed at the division, the other did not compile. Only a run
  // that ends normally decides which windows go, as the next one does.
  EXPECT_EQ(platform_.OpenWindows(), 1u);
  EXPECT_EQ(platform_.windows[0].shown.back(), "4x3:2");

  // A run that ends without showing it lets the window go.
  EXPECT_EQ(Live({"float x"}).message, "End");
  EXPECT_EQ(platform_.OpenWindows(), 0u);
  EXPECT_EQ(session_.KeptWindowCount(), 0u);
}

TEST_F(LiveRunTest, AKeptWindowTakesTheNewResultOnlyOnceTheRunHasEnded) {
  const std::string preview = "PREVIEW(img, \"R\", 0, 0, 50, 50)";
  // The run that makes the window shows its image as it goes.
  Live(With(ImageWithPixel("1"), {preview, "SETPIXELVAL(img, 0, 0, 5)", preview}));
  ASSERT_EQ(platform_.windows.size(), 1u);
  // This reference stays valid through the later runs, since the deque does not move its elements.
  const Lines& shown = platform_.windows[0].shown;
  // Only the first two refreshes are compared, as the end of the run may add another.
  EXPECT_EQ(Lines(shown.begin(), shown.begin() + 2), (Lines{"4x3:1", "4x3:5"}));
  // Later runs leave the last result there until they are done.
  const size_t before = shown.size();
  Live(With(ImageWithPixel("2"), {preview, "SETPIXELVAL(img, 0, 0, 3)", preview}));
  // Two previews, of 2 and then of 3, come to a single refresh with the last state. A 2 in this
  // range would mean the window changed while the run was going on.
  EXPECT_EQ(Lines(shown.begin() + static_cast<long>(before), shown.end()), Lines{"4x3:3"});
  // A run that fails or is stopped leaves the last good one.
  Live(With(ImageWithPixel("4"), {preview, "FAIL(\"no\")"}));
  // The 4 had been previewed before the failure, yet it must not reach the window.
  EXPECT_EQ(shown.back(), "4x3:3");
  EXPECT_EQ(platform_.OpenWindows(), 1u);
}

TEST_F(LiveRunTest, WindowsOfOneCaptionAreReusedInTheOrderTheyWereMade) {
  const Lines two = {"DEVCON a, b",
                     "a = CREATEIMAGE(2, 2, 8)", "b = CREATEIMAGE(2, 2, 8)",
                     "SETPIXELVAL(a, 0, 0, 1)", "SETPIXELVAL(b, 0, 0, 2)",
                     "PREVIEW(a, \"P\", 0, 0, 50, 50)", "PREVIEW(b, \"P\", 60, 0, 50, 50)"};
  // Both windows have the caption "P", so the caption alone cannot tell them apart. The second run
  // has to hand them out in order again, or the values 1 and 2 would change places.
  Live(two);
  Live(two);
  ASSERT_EQ(platform_.windows.size(), 2u);
  EXPECT_EQ(platform_.windows[0].shown.back(), "2x2:1");
  EXPECT_EQ(platform_.windows[1].shown.back(), "2x2:2");
}

TEST_F(LiveRunTest, AWindowLetGoOfDuringARunIsTakenUpByTheNextPreview) {
  // Each pass gives img a new image, which frees the window of the old one. The next PREVIEW with
  // the same caption takes it up within the same run, so three passes need one window.
  Live({"DEVCON img", "float i", "FOR i = 1 TO 3", "img = CREATEIMAGE(2, 2, 8)", "SETPIXELVAL(img, 0, 0, i)",
        "PREVIEW(img, \"Step\", 0, 0, 50, 50)", "NEXT i"});
  ASSERT_EQ(platform_.windows.size(), 1u);
  EXPECT_EQ(platform_.windows[0].shown.back(), "2x2:3");
}

TEST_F(LiveRunTest, NormalRunsLeaveKeptWindowsToTheSessionThatClosesThem) {
  Live(With(ImageWithPixel("1"), {"PREVIEW(img, \"Result\", 0, 0, 50, 50)"}));
  test::RunOn(platform_, test::Script(With(ImageWithPixel("1"), {"PREVIEW(img, \"Result\", 0, 0, 50, 50)"})));
  ASSERT_EQ(platform_.windows.size(), 2u);  // the normal run made its own
  // The normal run closes its own window at its end. It did not take over the kept one, although
  // the captions are the same.
  EXPECT_TRUE(platform_.windows[1].destroyed);
  EXPECT_FALSE(platform_.windows[0].destroyed);
  session_.CloseWindows();
  EXPECT_TRUE(platform_.windows[0].destroyed);
}

// A saved 8-bit `width` x `height` image whose pixel at (x, y) is
// (10 * y + x + base) % 256.
std::string SavedImage(uint32_t width, uint32_t height, uint32_t base = 0) {
  // `base` shifts every pixel and so marks a version of the file: the pixel at (1, 1) is 11 with
  // base 0 and 111 with base 100.
  ImageRecord image{};
  EXPECT_EQ(MakeNewImage(width, height, 8, image), NewImageStatus::kMade);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) WritePixelValue(image, x, y, (10 * y + x + base) % 256);
  const test::Bytes saved = test::SavedBytes(image);
  ReleaseImage(image);
  return std::string(saved.begin(), saved.end());
}

TEST_F(LiveRunTest, LoadedImagesAreReducedOnlyInLiveRuns) {
  const test::TempDir dir;
  const std::string path = dir.Write("in.bmp", SavedImage(9, 5));
  const Lines script = {"DEVCON img", "img = LOADIMAGE(\"" + path + "\")",
                        "DSPMES(img.Width, \"x\", img.Height, \":\", GETPIXELVAL(img, 1, 1))"};
  struct Case {
    unsigned reduction;
    const char* shown;
  };
  // A reduction of n keeps every nth pixel and rounds the size up, so (1, 1) shows the source's
  // (n, n). At 2, 9x5 becomes 5x3 and the value is 10 * 2 + 2 = 22; at 4 it becomes 3x2 with 44.
  for (const Case& c : {Case{1, "9x5:11"}, Case{2, "5x3:22"}, Case{4, "3x2:44"}}) {
    output_.clear();
    EXPECT_EQ(Live(script, c.reduction).message, "End");
    EXPECT_EQ(output_, Lines{c.shown}) << c.reduction;
  }
  platform_.messages.clear();
  test::RunOn(platform_, test::Script(script));
  EXPECT_EQ(platform_.messages, Lines{"9x5:11"});
}

TEST(LiveReductionForTest, TheRunsReductionOrMoreToFitTheBound) {
  struct Case {
    unsigned reduction;
    LiveImageBound bound;
    uint32_t width, height;
    unsigned factor;
  };
  // The factor doubles from the run's reduction until both sides, rounded up, fit the bound; an
  // empty bound sets no limit. For 3200x2400 in 1920x1080, 2 gives 1600x1200, still too high, so 4
  // is taken. A width of 799 instead of 800 pushes the factor from 4 to 8.
  const Case cases[] = {
      {1, {}, 3200, 2400, 1},           {4, {}, 3200, 2400, 4},          {1, {1920, 1080}, 3200, 2400, 4},
      {1, {1920, 1200}, 3200, 2400, 2}, {1, {800, 600}, 3200, 2400, 4},  {1, {799, 600}, 3200, 2400, 8},
      {1, {1366, 768}, 6000, 4000, 8},  {1, {1920, 1080}, 12000, 9000, 16}, {2, {1920, 1080}, 640, 480, 2},
      {8, {1920, 1080}, 3200, 2400, 8}, {1, {1920, 1080}, 1920, 1080, 1}, {1, {1920, 1080}, 1921, 5, 2},
      {1, {1, 1}, 7, 3, 8},             {1, {1920, 1080}, 0, 0, 1},
  };
  EXPECT_EQ(LiveReductionFor(3200, 2400), 1u) << "outside live runs";
  for (const Case& c : cases) {
    // Live mode lasts as long as this object. The largest reduction has to start anew with each
    // one: the fourth case expects 2 right after a case that gave 4.
    const LiveRunMode mode(c.reduction, c.bound);
    EXPECT_EQ(LiveReductionFor(c.width, c.height), c.factor)
        << c.reduction << " " << c.bound.width << "x" << c.bound.height << " " << c.width << "x" << c.height;
    EXPECT_EQ(LargestLiveReduction(), c.factor);
  }
}

TEST_F(LiveRunTest, ImagesLoadWithinTheBoundAndTheRunSaysAtWhatSize) {
  const test::TempDir dir;
  const std::string path = dir.Write("in.bmp", SavedImage(40, 20));
  const Lines script = {"DEVCON img", "img = LOADIMAGE(\"" + path + "\")",
                        "DSPMES(img.Width, \"x\", img.Height, \":\", GETPIXELVAL(img, 1, 1))"};
  std::string text = test::Script(script);
  text.push_back('\0');
  // Halving 40x20 gives 20x10, still wider than 16, so the image loads at 4 as 10x5, and (1, 1) is
  // the source's (4, 4), 44. The result reports the 4 that was used, not the 2 asked for.
  const LiveRunResult run = session_.Run(text.data(), 2, {16, 16});
  EXPECT_EQ(run.message, "End");
  EXPECT_EQ(run.reduction, 4u);
  EXPECT_EQ(output_, Lines{"10x5:44"});
}

// The kept image is told apart from a fresh decode by a file changed behind
// the cache's back: same size, same time, other pixels.
TEST_F(LiveRunTest, AnUnchangedFileIsDecodedOnceAndItsReducedImageKept) {
  const test::TempDir dir;
  const std::string path = dir.Write("in.bmp", SavedImage(9, 5));
  const Lines script = {"DEVCON img", "img = LOADIMAGE(\"" + path + "\")",
                        "DSPMES(img.Width, \"x\", img.Height, \":\", GETPIXELVAL(img, 1, 1))"};
  // Returns the output of this run alone, as a copy that the next call does not touch.
  const auto shown = [&](unsigned reduction) {
    output_.clear();
    Live(script, reduction);
    return output_;
  };
  const auto rewriteKeepingTime = [&](uint32_t base) {
    // The time is read before the rewrite changes it and set again afterwards. Size and time then
    // look untouched, so the pixel value shows whether the file was decoded again.
    const fs::file_time_type time = fs::last_write_time(path);
    dir.Write("in.bmp", SavedImage(9, 5, base));
    fs::last_write_time(path, time);
  };
  EXPECT_EQ(shown(2), Lines{"5x3:22"});
  rewriteKeepingTime(100);
  EXPECT_EQ(shown(2), Lines{"5x3:22"}) << "kept, not decoded again";
  EXPECT_NE(Live({"float x", "x = "}).message, "End");
  EXPECT_EQ(shown(2), Lines{"5x3:22"}) << "a script that does not compile keeps what was loaded";
  // The file has held base 100 since the first rewrite; the new reduction forces a decode, which
  // brings its 111 to light.
  EXPECT_EQ(shown(1), Lines{"9x5:111"}) << "another size is loaded again";
  rewriteKeepingTime(50);
  EXPECT_EQ(shown(1), Lines{"9x5:111"});
  // Base 50 is already in the file and went unseen in the check before; moving the time alone is
  // enough to have it loaded.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
  EXPECT_EQ(shown(1), Lines{"9x5:61"}) << "a changed file is loaded again";
  // This run loads no image, so at its end the kept one is dropped, and the next load finds base
  // 70 although the time is unchanged.
  EXPECT_EQ(Live({"float x", "x = 1"}).message, "End");
  rewriteKeepingTime(70);
  EXPECT_EQ(shown(1), Lines{"9x5:81"}) << "a run that loaded nothing let it go";
  session_.CloseWindows();
  rewriteKeepingTime(90);
  EXPECT_EQ(shown(1), Lines{"9x5:101"}) << "closing the windows let it go";
  platform_.messages.clear();
  test::RunOn(platform_, test::Script(script));
  EXPECT_EQ(platform_.messages, Lines{"9x5:101"});
}

TEST(ReduceImageTest, KeepsEveryBitCountsPixelsTableAndHeader) {
  for (const int bits : {1, 4, 8, 24}) {
    ImageRecord image{};
    ASSERT_EQ(MakeNewImage(7, 6, bits, image), NewImageStatus::kMade);
    const uint32_t values = bits == 24 ? 0xFFFFFF : (1u << bits) - 1;
    for (uint32_t y = 0; y < 6; ++y)
      for (uint32_t x = 0; x < 7; ++x) WritePixelValue(image, x, y, (x * 7 + y * 3 + 1) * 2654435761u % values);
    HeaderOf(image)->biXPelsPerMeter = 2834;
    WriteTableEntry(image, 1, test::Rgb(1, 2, 3));
    ImageRecord reduced{};
    // ReduceImage changes the image in place, so it works on a copy and the original stays for
    // comparison.
    ASSERT_TRUE(CopyImage(image, reduced));
    ASSERT_TRUE(ReduceImage(reduced, 3));
    // 7 columns at a reduction of 3 round up to 3, since columns 0, 3 and 6 are kept; 6 rows give
    // 2.
    EXPECT_EQ(HeaderOf(reduced)->biWidth, 3) << bits;
    EXPECT_EQ(HeaderOf(reduced)->biHeight, 2) << bits;
    EXPECT_EQ(HeaderOf(reduced)->biXPelsPerMeter, 2834) << bits;
    // The rows are packed anew for the smaller width: at 24 bits, 3 pixels take 9 bytes, padded to
    // 12.
    EXPECT_EQ(reduced.stride, static_cast<int32_t>(StrideFor(3, bits)));
    // A 24-bit image holds its colours in the pixels, so only the others have a table entry to
    // compare.
    if (bits != 24) {
      EXPECT_EQ(ReadTableEntry(reduced, 1), test::Rgb(1, 2, 3)) << bits;
    }
    // Pixels are picked, not averaged: with a colour table the values are indexes, and a mean of
    // two indexes could name an unrelated colour.
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 3; ++x)
        EXPECT_EQ(ReadPixelValue(reduced, x, y), ReadPixelValue(image, 3 * x, 3 * y)) << bits << " " << x << "," << y;
    ReleaseImage(reduced);
    ReleaseImage(image);
  }
}

TEST_F(LiveRunTest, StopEndsTheRunAtOnceAndSaysSo) {
  class StoppingPlatform : public WindowPlatform {
   public:
    LiveSession* session = nullptr;
    void DrainEvents() override {
      // Stops from inside the run, as an editor's event would. Waiting for the third call leaves
      // time for the script to get going.
      if (++drains == 3) session->Stop();
    }
  } stopping;
  LiveSession session([](const std::string&) {});
  // Platform and session need each other, so the pointer is filled in once both exist and before
  // any run can drain events.
  stopping.session = &session;
  SetPlatform(&stopping);
  // Setting i back to 0 keeps the loop from ever ending by itself, so without a working Stop this
  // test would hang.
  std::string text = test::Script({"float i", "FOR i = 0 TO 1", "i = 0", "NEXT i"});
  const LiveRunResult run = session.Run(text.data(), 1);
  // A stopped run still counts as one that ran; `stopped` and the message tell it apart from one
  // that reached its end.
  EXPECT_TRUE(run.ran);
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.message, "Warning: Program stopped");
  EXPECT_FALSE(session.Running());
  EXPECT_FALSE(RunningFlag);
}

// The last drain of a run comes after the executor has let RunningFlag down.
TEST_F(LiveRunTest, NoLiveRunBeginsWhileAnotherRunWindsUp) {
  class DrainingPlatform : public WindowPlatform {
   public:
    LiveSession* session = nullptr;
    std::vector<bool> ran;
    void DrainEvents() override {
      std::string text = "float x";
      // Called from within the other run, so Run has to refuse and report that through `ran`,
      // leaving the outer run to finish with "End".
      ran.push_back(session->Run(text.data(), 1).ran);
    }
  } draining;
  LiveSession session([](const std::string&) {});
  draining.session = &session;
  const test::RunResult run = test::RunOn(draining, test::Script({"float x", "x = 1"}));
  EXPECT_EQ(run.message, "End");
  // Without this check the comparison below would also pass if events were never drained, as two
  // empty lists are equal.
  ASSERT_FALSE(draining.ran.empty());
  EXPECT_EQ(draining.ran, std::vector<bool>(draining.ran.size(), false));
}

TEST_F(LiveRunTest, BreakpointsAreIgnored) {
  int calls = 0;
  // The hook holds a reference to the local `calls`, so it has to be removed before the test
  // returns.
  SetInstructionHook([&](int32_t) { ++calls; });
  EXPECT_EQ(Live({"float x", "x = 1"}).message, "End");
  EXPECT_EQ(calls, 0);
  // The same script as a normal run reaches the hook, which proves that the zero above comes from
  // the live mode and not from a dead hook.
  test::RunOn(platform_, test::Script({"float x", "x = 1"}));
  EXPECT_GT(calls, 0);
  SetInstructionHook(nullptr);
}

TEST(NextLiveReductionTest, TheLargestSizeWithinTheBudget) {
  struct Case {
    unsigned reduction;
    uint32_t ms;
    bool stopped;
    unsigned next;
  };
  // The cases fit a time that falls with the square of the reduction and a limit of 200 ms: 800 ms
  // at 1 should become 200 at 2, while 820 would be 205 and goes on to 4. Returning to a larger
  // image needs a margin: 30 ms at 2 means 120 at 1 and is taken, 40 ms means 160 and is not. The
  // last case stays at 32, although 900 ms at 16 still means 225 there.
  const Case cases[] = {
      {1, 50, false, 1},   {1, 200, false, 1},  {1, 201, false, 2},  {1, 800, false, 2},  {1, 820, false, 4},
      {1, 9000, false, 8}, {2, 30, false, 1},   {2, 40, false, 2},   {2, 201, false, 4},  {4, 9, false, 1},
      {4, 18, false, 2},   {4, 40, false, 4},   {4, 100, true, 4},   {1, 150, true, 1},   {1, 900, true, 4},
      {4, 1100, false, 16}, {8, 1100, false, 32}, {16, 900, true, 32},
  };
  for (const Case& c : cases) {
    LiveRunResult previous;
    previous.ran = true;
    previous.reduction = c.reduction;
    previous.milliseconds = c.ms;
    previous.stopped = c.stopped;
    EXPECT_EQ(NextLiveReduction(previous), c.next) << c.reduction << " " << c.ms << " " << c.stopped;
  }
}

}  // namespace
}  // namespace ombrix
