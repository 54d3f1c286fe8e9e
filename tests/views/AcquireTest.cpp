// The acquisition layer's rules without a device: frames into pictures, the
// transfer on a worker, the stored source, document names and the
// capability list of the source window.
#include <QElapsedTimer>
#include <cstring>

#include "FakeAcquire.h"
#include "MervaloTest.h"
#include "views/Acquire.h"

namespace {

using acquire::TFrameAssembler;
using acquire::TFrameParams;

// Checks the acquisition code with made-up data. Frames go through assemble, which plays the
// driver's part: it begins a frame, appends its bytes in pieces, ends it, and hands back the
// picture or the error. The transfer tests run a scripted fake device with a progress callback and
// a shared cancel flag. The remaining tests are plain calls that turn source lists, typed names
// and device options into texts, and some of them depend on state carried from one call to the
// next.
struct TFrame {
  TFrameParams p;
  std::vector<uint8_t> bytes;
};

// Lays 16-bit samples out as the raw byte stream that Append takes, two bytes a sample.
std::vector<uint8_t> words(std::initializer_list<uint16_t> w) {
  std::vector<uint8_t> out(w.size() * 2);
  size_t i = 0;
  for (uint16_t v : w) std::memcpy(out.data() + 2 * i++, &v, 2);  // host byte order, as SANE sends them
  return out;
}

// `last` defaults to true because most cases are a single frame; three-pass scans pass false for
// every frame but the final one.
TFrameParams params(TFrameParams::TFormat f, int ppl, int bpl, int lines, int depth, bool last = true) {
  TFrameParams p;
  p.format = f, p.pixelsPerLine = ppl, p.bytesPerLine = bpl, p.lines = lines, p.depth = depth, p.lastFrame = last;
  return p;
}

// Feeds the frames in chunks of `chunk` bytes (0: each frame at once).
TIEBitmap assemble(const std::vector<TFrame>& frames, size_t chunk, QString* error = nullptr) {
  TFrameAssembler a;
  for (const TFrame& f : frames) {
    // The first refusal ends the feeding, whichever step it comes from, so Error() still holds the
    // reason for that step.
    if (!a.BeginFrame(f.p)) break;
    // An empty frame gets a step of 1 instead of 0. Its loop doesn't run at all, but EndFrame is
    // still called, and that is where a frame without lines has to be refused.
    const size_t step = chunk ? chunk : std::max<size_t>(1, f.bytes.size());
    bool ok = true;
    for (size_t at = 0; ok && at < f.bytes.size(); at += step)
      ok = a.Append(f.bytes.data() + at, std::min(step, f.bytes.size() - at));
    if (!ok || !a.EndFrame()) break;
  }
  if (error) *error = a.Error();
  return a.Picture();
}

struct TPx {
  int x, y;
  TRGB c;
};

TEST(FrameAssembler, EveryFormatAndDepthBecomesTheRightPixels) {
  const TRGB black = CreateRGB(0, 0, 0), white = CreateRGB(255, 255, 255);
  auto grey = [](int v) { return CreateRGB(v, v, v); };
  struct Case {
    const char* what;
    // One frame holds a whole picture in grey or interleaved colour; only the three-pass case
    // needs several, one per colour.
    std::vector<TFrame> frames;
    int w, h;
    TIEPixelFormat pf;
    // 16-bit samples keep their high byte: 32896 is 0x8080 and gives 128, 257 is 0x0101 and gives
    // 1. The 1-bit colour byte 0xB8 is 10111000: bits 101 set red and blue, bits 110 set red and
    // green, and the last two are padding. In the padded lines, 3 pixels sit in 8 bytes, and the
    // 9s must not turn up in the picture.
    std::vector<TPx> expect;
  } cases[] = {
      {"grey, 8 bits", {{params(TFrameParams::Gray, 3, 3, 2, 8), {0, 128, 255, 10, 20, 30}}}, 3, 2, ie8g,
       {{0, 0, black}, {1, 0, grey(128)}, {2, 0, white}, {2, 1, grey(30)}}},
      // Line art: a set bit is black; the second byte holds pixels 8 and 9.
      {"line art", {{params(TFrameParams::Gray, 10, 2, 1, 1), {0xA0, 0x40}}}, 10, 1, ie8g,
       {{0, 0, black}, {1, 0, white}, {2, 0, black}, {3, 0, white}, {8, 0, white}, {9, 0, black}}},
      {"grey, 16 bits", {{params(TFrameParams::Gray, 4, 8, 1, 16), words({0, 65535, 32896, 257})}}, 4, 1, ie8g,
       {{0, 0, black}, {1, 0, white}, {2, 0, grey(128)}, {3, 0, grey(1)}}},
      {"colour, 8 bits", {{params(TFrameParams::RGB, 2, 6, 1, 8), {255, 0, 0, 0, 10, 250}}}, 2, 1, ie24RGB,
       {{0, 0, CreateRGB(255, 0, 0)}, {1, 0, CreateRGB(0, 10, 250)}}},
      {"colour, 16 bits", {{params(TFrameParams::RGB, 1, 6, 1, 16), words({65535, 32896, 0})}}, 1, 1, ie24RGB,
       {{0, 0, CreateRGB(255, 128, 0)}}},
      // Eight colours: bits red, green, blue per pixel, a set bit at full intensity.
      {"colour, 1 bit", {{params(TFrameParams::RGB, 2, 1, 1, 1), {0xB8}}}, 2, 1, ie24RGB,
       {{0, 0, CreateRGB(255, 0, 255)}, {1, 0, CreateRGB(255, 255, 0)}}},
      {"padded lines", {{params(TFrameParams::Gray, 3, 8, 2, 8), {1, 2, 3, 9, 9, 9, 9, 9, 4, 5, 6, 9, 9, 9, 9, 9}}}, 3, 2,
       ie8g, {{0, 0, grey(1)}, {2, 0, grey(3)}, {0, 1, grey(4)}, {2, 1, grey(6)}}},
      {"three passes in the order green, blue, red",
       {{params(TFrameParams::Green, 2, 2, 1, 8, false), {20, 21}},
        {params(TFrameParams::Blue, 2, 2, 1, 8, false), {30, 31}},
        {params(TFrameParams::Red, 2, 2, 1, 8, true), {10, 11}}},
       2, 1, ie24RGB, {{0, 0, CreateRGB(10, 20, 30)}, {1, 0, CreateRGB(11, 21, 31)}}},
      {"hand scanner: lines told only by the end", {{params(TFrameParams::Gray, 2, 2, -1, 8), {1, 2, 3, 4, 5, 6}}}, 2, 3,
       ie8g, {{0, 2, grey(5)}, {1, 2, grey(6)}}},
  };
  for (const Case& c : cases) {
    // The cut of the stream must not matter. Size 1 splits 16-bit samples in half, and size 5 ends
    // inside a line: with 3 bytes a line, the first chunk holds one line and two bytes of the
    // next.
    for (size_t chunk : {size_t(0), size_t(1), size_t(5)}) {
      SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunk));
      QString error;
      const TIEBitmap pic = assemble(c.frames, chunk, &error);
      // Stops here on an empty picture, since the pixel checks below need one.
      ASSERT_FALSE(pic.IsEmpty()) << error.toStdString();
      EXPECT_EQ(pic.Width(), c.w);
      // For the hand scanner the height is known only at the end: 6 bytes at 2 a line make 3 rows,
      // though -1 was announced.
      EXPECT_EQ(pic.Height(), c.h);
      EXPECT_EQ(pic.PixelFormat(), c.pf);
      for (const TPx& e : c.expect) EXPECT_EQ(pic.Pixel(e.x, e.y), e.c) << "at " << e.x << "," << e.y;
    }
  }
}

// These cases fail at different points. Some are wrong in their parameters, such as 5 bytes for
// two RGB pixels that need 6, or a depth of 4. Others show only when the bytes are counted, such
// as 3 bytes at 2 a line. The rest are sound frames that don't belong together.
TEST(FrameAssembler, WhatDoesNotMakeOnePictureIsRefusedWithNothingKept) {
  struct Case {
    const char* what;
    std::vector<TFrame> frames;
  } cases[] = {
      {"fewer lines than announced", {{params(TFrameParams::Gray, 2, 2, 3, 8), {1, 2, 3, 4}}}},
      {"more lines than announced", {{params(TFrameParams::Gray, 2, 2, 1, 8), {1, 2, 3, 4}}}},
      {"half a line at the end", {{params(TFrameParams::Gray, 2, 2, -1, 8), {1, 2, 3}}}},
      {"no lines at all", {{params(TFrameParams::Gray, 2, 2, -1, 8), {}}}},
      {"four bits a sample", {{params(TFrameParams::Gray, 2, 1, 1, 4), {0x12}}}},
      {"a line shorter than its pixels", {{params(TFrameParams::RGB, 2, 5, 1, 8), {1, 2, 3, 4, 5}}}},
      {"wider than any picture", {{params(TFrameParams::Gray, 1 << 20, 1 << 20, 1, 8), {}}}},
      {"a colour missing", {{params(TFrameParams::Red, 1, 1, 1, 8, false), {1}}, {params(TFrameParams::Green, 1, 1, 1, 8), {2}}}},
      {"a colour twice", {{params(TFrameParams::Red, 1, 1, 1, 8, false), {1}}, {params(TFrameParams::Red, 1, 1, 1, 8), {2}}}},
      {"passes of two widths",
       {{params(TFrameParams::Red, 1, 1, 1, 8, false), {1}}, {params(TFrameParams::Green, 2, 2, 1, 8), {2, 3}}}},
      {"a second picture after the first", {{params(TFrameParams::Gray, 1, 1, 1, 8, true), {1}}, {params(TFrameParams::Gray, 1, 1, 1, 8), {2}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    // Both halves matter: no partly filled picture may come out, and there must be a reason to
    // show the user.
    EXPECT_TRUE(assemble(c.frames, 0, &error).IsEmpty());
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(FrameAssembler, ProgressCountsTheBytesOfAllThreePasses) {
  TFrameAssembler a;
  ASSERT_TRUE(a.BeginFrame(params(TFrameParams::Red, 4, 4, 10, 8, false)));
  // 4 bytes a line times 10 lines is 40, times three because a red frame announces two more
  // passes. Counting just this frame would bring the progress to its end after the first pass.
  EXPECT_EQ(a.ExpectedBytes(), 120);
  std::vector<uint8_t> line(4, 7);
  ASSERT_TRUE(a.Append(line.data(), line.size()));
  EXPECT_EQ(a.TakenBytes(), 4);
}

// ---- the transfer on a worker ----------------------------------------------------

class Transfer : public mvtest::MervaloTest {};

TEST_F(Transfer, RunsOnAWorkerAndTellsItsProgressHere) {
  mvtest::TFakeDeviceScript script;
  // The script sets what the fake device delivers and how slowly: 5 blocks of 20 ms leave time for
  // progress to be told on the way.
  script.picture = TIEBitmap(5, 4);
  script.blocks = 5;
  script.blockMs = 20;
  mvtest::TFakeDevice device(mvtest::TFakeSource::Scanner("a", "A"), script);
  // Atomic because the flag is shared between the calling thread and the worker.
  std::atomic<bool> cancel{false};
  // A plain list without a lock is enough when progress is told on the calling thread.
  QList<int> told;
  const acquire::TAcquireResult r = acquire::RunTransfer(device, [&](int p) { told << p; }, cancel);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.picture.Width(), 5);
  ASSERT_FALSE(told.isEmpty());
  EXPECT_EQ(told.last(), 100);
  // Sorted allows a value to be told twice, but progress may not go back.
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
}

TEST_F(Transfer, ACancelDuringTheTransferGivesNoPicture) {
  mvtest::TFakeDeviceScript script;
  script.picture = TIEBitmap(5, 4);
  script.blocks = 50;
  script.blockMs = 20;
  mvtest::TFakeDevice device(mvtest::TFakeSource::Scanner("a", "A"), script);
  std::atomic<bool> cancel{false};
  QElapsedTimer clock;
  clock.start();
  // The cancel comes from inside the progress callback, at the first value of 10 or more, so the
  // transfer is certainly under way by then.
  const acquire::TAcquireResult r = acquire::RunTransfer(device, [&](int p) { if (p >= 10) cancel.store(true); }, cancel);
  // A cancel is told apart from a failure by its own flag; Ok() is false for both.
  EXPECT_TRUE(r.cancelled);
  EXPECT_TRUE(r.picture.IsEmpty());
  EXPECT_FALSE(r.Ok());
  // All 50 blocks of 20 ms would take at least 1000 ms, so staying under 900 shows that the rest
  // was not waited for.
  EXPECT_LT(clock.elapsed(), 900) << "the transfer ran on past the cancel";
}

TEST_F(Transfer, AFailedTransferKeepsTheDevicesReason) {
  mvtest::TFakeDeviceScript script;
  script.picture = TIEBitmap(5, 4);
  script.readError = QStringLiteral("Document feeder jammed");
  mvtest::TFakeDevice device(mvtest::TFakeSource::Scanner("a", "A"), script);
  std::atomic<bool> cancel{false};
  // An empty progress callback is allowed and must not be called.
  const acquire::TAcquireResult r = acquire::RunTransfer(device, {}, cancel);
  EXPECT_FALSE(r.Ok());
  // The device's own words come through unchanged, so the user can read what happened at the
  // scanner.
  EXPECT_EQ(r.error, "Document feeder jammed");
  EXPECT_TRUE(r.picture.IsEmpty());
}

// ---- sources --------------------------------------------------------------------------

TEST(AcquireSources, TheStoredDeviceIsFoundByNameWhateverTheOrder) {
  using mvtest::TFakeSource;
  const QList<acquire::TSourceInfo> list = {TFakeSource::Scanner("c:2", "C"), TFakeSource::Scanner("b:1", "B"),
                                            TFakeSource::Scanner("a:0", "A")};
  EXPECT_EQ(acquire::FindStoredSource(list, "b:1", 2), 1);    // the name wins over the index
  EXPECT_EQ(acquire::FindStoredSource(list, "gone:9", 2), 2);  // the index when the name is gone
  EXPECT_EQ(acquire::FindStoredSource(list, "", 0), 0);
  EXPECT_EQ(acquire::FindStoredSource(list, "", -1), 0);      // none stored: the first
  // An index past the end counts like none stored.
  EXPECT_EQ(acquire::FindStoredSource(list, "", 7), 0);
  // With no sources even a stored name finds nothing, and -1 tells the caller not to index the
  // list.
  EXPECT_EQ(acquire::FindStoredSource({}, "b:1", 1), -1);
}

TEST(AcquireSources, ListTextsAreVendorAndModelAndTellTwinsApart) {
  using mvtest::TFakeSource;
  QList<acquire::TSourceInfo> list = {TFakeSource::Scanner("test:0", "tester"), TFakeSource::Scanner("test:1", "tester"),
                                      TFakeSource::Scanner("epson2:net:10.0.0.5", "Perfection")};
  // Works on the whole list in place, because twins can be told only by comparing entries. The two
  // testers get their id added; the single Perfection stays short.
  acquire::SetDisplayNames(list);
  EXPECT_EQ(list[0].display, "Acme tester (test:0)");
  EXPECT_EQ(list[1].display, "Acme tester (test:1)");
  EXPECT_EQ(list[2].display, "Acme Perfection");
}

// ---- names of scanned documents ----------------------------------------------------------

TEST(ScanNames, TheToolButtonCountsPerNameIgnoringCase) {
  // ToolScanName changes both of these variables: they remember the last name and how often it was
  // used.
  QString scanName = QStringLiteral("MervScan");
  int counter = 0;
  const struct {
    const char* typed;
    const char* name;
  } steps[] = {{"Test", "Test_1"}, {"Test", "Test_2"}, {"test", "test_3"}, {"Other", "Other_1"},
               {"", "MervScan_1"}, {"  ", "MervScan_2"}, {"100%", "100%_1"}, {"Scan%d", "Scan%d_1"}};
  // The steps share that memory, so their order matters. "test" goes on counting from "Test" but
  // takes the new spelling, and "Other" starts at 1 again. Empty or blank input falls back to
  // MervScan, not to the name used before. A percent sign is plain text here, so "Scan%d" keeps
  // its %d.
  for (const auto& s : steps) {
    EXPECT_EQ(acquire::ToolScanName(scanName, counter, QString::fromUtf8(s.typed)), QString::fromUtf8(s.name)) << s.typed;
  }
  // The name is remembered as typed, without the number added to it.
  EXPECT_EQ(scanName, "Scan%d");
}

TEST(ScanNames, TheMenuPutsTheNumberOnlyWhereTheNameAsksForIt) {
  const struct {
    const char* scanName;
    int documents;
    const char* name;
  } cases[] = {
      {"MervScan", 0, "MervScan"}, {"MervScan", 1, "MervScan"}, {"MervScan", 2, "MervScan2"},
      {"Scan%d", 0, "Scan1"},      {"Scan%d", 1, "Scan2"},      {"100%", 0, "100%"},
      {"%s%n", 0, "%s%n"},         {"a%%b", 0, "a%b"},          {"%d-%d%", 0, "1-1%"},
  };
  // Here %d is replaced, by the number of documents plus one: 1 gives "Scan2". A name without it
  // stays bare for 0 or 1 documents and gets the count itself added at 2. Of the other percent
  // signs, a doubled one becomes single, while %s, %n and a lone one stay as they are, so a typed
  // name can't act as a format string.
  for (const auto& c : cases)
    EXPECT_EQ(acquire::MenuScanName(QString::fromUtf8(c.scanName), c.documents), QString::fromUtf8(c.name))
        << c.scanName << " with " << c.documents;
}

// ---- capabilities -------------------------------------------------------------------------

acquire::TOption option(const char* name, acquire::TOptionType t, QVariant value) {
  acquire::TOption o;
  o.name = QString::fromLatin1(name);
  o.type = t;
  o.value = std::move(value);
  return o;
}

// The current value is set to the maximum, as if the whole bed were selected.
acquire::TOption geometry(const char* name, double max, acquire::TUnit unit = acquire::TUnit::Mm) {
  acquire::TOption o = option(name, acquire::TOptionType::Fixed, max);
  o.constraint = acquire::TConstraint::Range;
  o.min = 0;
  o.max = max;
  o.unit = unit;
  return o;
}

TEST(Capabilities, AFlatbedWithFeederAndDuplex) {
  using T = acquire::TOptionType;
  // The selected source offers duplex, and the list of choices names the feeder.
  acquire::TOption source = option("source", T::String, QStringLiteral("ADF Duplex"));
  source.constraint = acquire::TConstraint::StringList;
  source.strings = {"Flatbed", "ADF Front", "ADF Duplex"};
  const std::vector<acquire::TOption> options = {
      option("mode", T::String, QStringLiteral("Color")), option("depth", T::Int, 8.0),
      option("resolution", T::Int, 300.0),                 geometry("br-x", 215.9),
      geometry("br-y", 297.18),                            source,
      option("brightness", T::Int, -10.0),                 option("contrast", T::Int, 20.0),
  };
  acquire::TSourceInfo s = mvtest::TFakeSource::Scanner("epson2:libusb:001:004", "Perfection V39");
  // The whole list is compared, so the order of the lines is fixed too. 215.9 mm / 25.4 is 8.50
  // inches, times 300 dpi is 2550 px; 297.18 mm gives 11.70 inches and 3510 px. The single
  // resolution option fills both the X and the Y line, and a value with no option behind it shows
  // "-".
  EXPECT_EQ(acquire::CapabilityLines(s, options),
            QStringList({"Device Name: Acme Perfection V39", "API: SANE", "Device Type: Scanner", "Bit Depth: 8",
                         "Physical Size: 8.50\" x 11.70\" (2550 x 3510 px)", "Max Paper Size: A4/A5",
                         "Feeder Loaded: True", "Paper Detectable: True", "Duplex Supported: True", "Contrast: 20",
                         "Brightness: -10", "Threshold: -", "XResolution: 300", "YResolution: 300",
                         "PixelType: Color", "Orientation: -", "Rotation: -"}));
}

TEST(Capabilities, AFlatbedWithoutFeederAndACameraFolder) {
  using T = acquire::TOptionType;
  acquire::TOption source = option("source", T::String, QStringLiteral("Flatbed"));
  source.constraint = acquire::TConstraint::StringList;
  // A source list without a feeder gives a definite False for feeder, paper and duplex.
  source.strings = {"Flatbed", "Transparency Unit"};
  acquire::TOption inactive = option("threshold", T::Int, 128.0);
  // An inactive option still carries its 128, but the list must show "-" as if it were absent.
  inactive.active = false;  // applies only to line art
  // Geometry in pixels at 150 dpi: 1275 x 1753 px is 8.50" x 11.69".
  const std::vector<acquire::TOption> options = {option("x-resolution", T::Int, 150.0),
                                                 option("y-resolution", T::Int, 150.0),
                                                 geometry("br-x", 1275, acquire::TUnit::Pixel),
                                                 geometry("br-y", 1753, acquire::TUnit::Pixel), source, inactive};
  const QStringList lines = acquire::CapabilityLines(mvtest::TFakeSource::Scanner("x:0", "Slim"), options);
  EXPECT_TRUE(lines.contains("Physical Size: 8.50\" x 11.69\" (1275 x 1753 px)")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("Feeder Loaded: False"));
  EXPECT_TRUE(lines.contains("Paper Detectable: False"));
  EXPECT_TRUE(lines.contains("Duplex Supported: False"));
  EXPECT_TRUE(lines.contains("Threshold: -"));
  EXPECT_TRUE(lines.contains("Bit Depth: -"));
  EXPECT_TRUE(lines.contains("XResolution: 150"));

  // A camera folder has no options, so feeder and size are unknown and show "-", unlike the
  // flatbed's False.
  acquire::TSourceInfo camera;
  camera.api = acquire::TApi::Dcim;
  camera.id = "/media/me/CARD/DCIM";
  camera.model = "CARD";
  const QStringList c = acquire::CapabilityLines(camera, {});
  // value() gives an empty string past the end, so a list that is too short fails the check
  // instead of stopping the run.
  EXPECT_EQ(c.value(0), "Device Name: CARD");
  EXPECT_EQ(c.value(1), "API: DCIM");
  EXPECT_EQ(c.value(2), "Device Type: Drive");
  EXPECT_EQ(c.value(4), "Physical Size: -");
  EXPECT_EQ(c.value(6), "Feeder Loaded: -");
}

TEST(Capabilities, PaperSizesFitInPortraitAndInLandscape) {
  // The first name is the largest paper that fits upright, the second the largest that fits lying
  // down. A4 is 210 x 297 and fits exactly in height; on its side it needs 297 of width, so A5
  // with 210 takes the second place.
  EXPECT_EQ(acquire::PaperSizesThatFit(215.9, 297.0), "A4/A5");
  EXPECT_EQ(acquire::PaperSizesThatFit(215.9, 355.6), "Legal/A5");
  EXPECT_EQ(acquire::PaperSizesThatFit(297, 432), "A3/A4");
  // A5 is 210 long and misses a 200 square either way; B6 at 125 x 176 fits both ways.
  EXPECT_EQ(acquire::PaperSizesThatFit(200, 200), "B6/B6");
  EXPECT_EQ(acquire::PaperSizesThatFit(80, 100), "-");
}

}  // namespace
