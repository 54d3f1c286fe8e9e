// The operation runner over the picture model: every named pixel rule, input
// pixel -> output pixel, and the undo, selection and grey-layer rules of a step.
#include <gtest/gtest.h>

#include <set>

#include "app/Imageprocessing_Unit.h"
#include "imagepack/TImageEnProc.h"

namespace {

constexpr TRGB kIn{51, 100, 200};  // B, G, R: the pixel (200, 100, 51)

// Everything a step needs, wired together. proc points to layers and sel, env points to views and
// bounds, and the progress hook captures this, so layers and sel must stay declared before proc,
// and a Picture must not be copied or moved.
struct Picture {
  TIELayerList layers;
  TIEMask sel;
  TImageEnProc proc{&layers, &sel};
  TRunnerViews views;
  TOpaqueBounds bounds;
  runner::TRunEnv env;
  std::vector<int> progress;

  // The selection mask gets the size of the bitmap but selects nothing, and a step then works on
  // the whole layer. The views start unset, so a test supplies just the ones its rule reads.
  Picture(int w, int h, TRGB fill = kIn) {
    TIEBitmap b(w, h);
    b.Fill(fill);
    layers.Reset(b);
    sel.SetSize(w, h);
    env.Views = &views;
    env.Bounds = &bounds;
    env.Progress = [this](int p) { progress.push_back(p); };
  }
  TIEBitmap& bmp() { return layers.CurrentLayer().Bitmap(); }
  TRGB px(int x, int y) { return bmp().Pixel(x, y); }
  // With loop false the step is prepared and recorded but no pixel rule runs. With undo false no
  // undo step is requested.
  bool run(const QString& name, bool loop = true, bool undo = true) {
    return runner::RunStep(proc, name, loop, undo, env);
  }
};

TIEBitmap filled(int w, int h, TRGB c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

// ---- the table ----------------------------------------------------------------

TEST(RunnerRuleTable, HoldsEveryNamedRuleOnceAndFindsNamesWholeAndCaseSensitive) {
  const std::set<std::string> expected = {
      "TiefenLichter", "TW_Stufen", "BewUnscharf", "Tonwertkor", "Maske", "USMsharpen", "USM+sharpen",
      "USM+movingsharpen", "Pixeldistribution", "Relief", "Verlaufsumsetzung", "RedeyeGreen", "ReTransparenz",
      "FillTransparent", "Scanlines", "Scanlines1", "Versetzennew", "Skew_RotTransRect", "DarkArea", "LightArea",
      "Re_Channels"};
  std::set<std::string> names;
  // insert reports false for a name that is already there. Comparing the two sets alone would not
  // notice a rule listed twice.
  for (const auto& r : runner::PixelRules()) EXPECT_TRUE(names.insert(r.name).second) << r.name;
  EXPECT_EQ(names, expected);
  // One name is the beginning of the other, so a search by prefix could return the wrong rule.
  EXPECT_NE(runner::FindPixelRule("Scanlines1"), runner::FindPixelRule("Scanlines"));
  EXPECT_EQ(runner::FindPixelRule("scanlines"), nullptr);
  EXPECT_EQ(runner::FindPixelRule("Scanline"), nullptr);
  EXPECT_EQ(runner::FindPixelRule("Sepia"), nullptr);
}

// Rules that need no view: one pixel in, one pixel (and alpha) out.
struct PointCase {
  const char* name;
  TRGB in;
  int alphaIn;  // -1: no alpha plane
  TRGB out;
  int alphaOut;
  // The lowest byte is red, so 0x030201 stands for CreateRGB(1, 2, 3).
  uint32_t backColor = 0;
};

class RunnerPointRules : public ::testing::TestWithParam<PointCase> {};

TEST_P(RunnerPointRules, ChangesThePixelByItsRule) {
  const PointCase& c = GetParam();
  Picture p(2, 2, c.in);
  // With alphaIn at -1 the bitmap gets no alpha plane, and Alpha() is then expected to read as
  // 255.
  if (c.alphaIn >= 0) p.bmp().FillAlpha(uint8_t(c.alphaIn));
  p.env.BackColor = c.backColor;
  ASSERT_TRUE(p.run(c.name));
  // Row 1 is an odd row: the scan-line rules act there.
  EXPECT_EQ(p.px(1, 1), c.out) << c.name;
  EXPECT_EQ(p.bmp().Alpha(1, 1), c.alphaOut) << c.name;
}

// Scanlines halves each channel and drops the remainder: 200, 100, 51 become 100, 50, 25.
// Scanlines1 takes the mean with white: (200 + 255) / 2 gives 227, then 177 and 153.
// FillTransparent replaces a pixel of alpha 100 by the back colour and makes it opaque, but leaves
// one of alpha 255. The red-eye cases come in pairs on both sides of a limit, and Sepia has no
// rule, so its pixel stays.
INSTANTIATE_TEST_SUITE_P(
    Rules, RunnerPointRules,
    ::testing::Values(
        PointCase{"Scanlines", kIn, -1, CreateRGB(100, 50, 25), 255},
        PointCase{"Scanlines1", kIn, -1, CreateRGB(227, 177, 153), 255},
        PointCase{"ReTransparenz", kIn, 0, CreateRGB(255, 255, 255), 255},
        PointCase{"ReTransparenz", kIn, -1, CreateRGB(255, 255, 255), 255},
        PointCase{"FillTransparent", kIn, 100, CreateRGB(1, 2, 3), 255, 0x030201},
        PointCase{"FillTransparent", kIn, 255, kIn, 255, 0x030201},
        PointCase{"FillTransparent", kIn, -1, kIn, 255, 0x030201},
        // hue exactly 330 stays, 331 turns grey at the green value
        PointCase{"RedeyeGreen", CreateRGB(10, 0, 5), -1, CreateRGB(10, 0, 5), 255},
        PointCase{"RedeyeGreen", CreateRGB(84, 0, 40), -1, CreateRGB(0, 0, 0), 255},
        // hue 20: saturation 30 stays, 31 turns grey
        PointCase{"RedeyeGreen", CreateRGB(100, 80, 70), -1, CreateRGB(100, 80, 70), 255},
        PointCase{"RedeyeGreen", CreateRGB(146, 115, 100), -1, CreateRGB(115, 115, 115), 255},
        PointCase{"Sepia", kIn, -1, kIn, 255}),
    [](const auto& info) { return std::string("case") + std::to_string(info.index); });

// The expected values are those of the function's own scaling, not of the textbook formula: (10,
// 0, 5) is fully saturated and still gives 99. For (146, 115, 100) the plain hue is 60 * 15 / 46 =
// 19.57 and the function gives 20, while the plain saturation of 31.5 percent gives 31.
TEST(RunnerRules, RedEyeHueAndSaturationOnTheScaledChannels) {
  int h, s;
  runner::RedEyeHueSat(CreateRGB(10, 0, 5), h, s);
  EXPECT_EQ(h, 330);
  EXPECT_EQ(s, 99);
  runner::RedEyeHueSat(CreateRGB(146, 115, 100), h, s);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(s, 31);
  // For black the largest channel is zero, where a saturation by division has no value, so both
  // results are fixed at 0.
  runner::RedEyeHueSat(CreateRGB(0, 0, 0), h, s);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 0);
  runner::RedEyeHueSat(CreateRGB(0, 255, 0), h, s);
  EXPECT_EQ(h, 120);
  runner::RedEyeHueSat(CreateRGB(0, 0, 255), h, s);
  EXPECT_EQ(h, 240);
}

TEST(RunnerRules, ScanlinesChangeOddRowsOfTheAreaOnly) {
  Picture p(3, 4);
  ASSERT_TRUE(p.run("Scanlines"));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(p.px(x, y), (y % 2) ? CreateRGB(100, 50, 25) : kIn) << x << "," << y;
  // Progress is reported once per row as a percentage of the rows done, including the even rows
  // that stay unchanged.
  EXPECT_EQ(p.progress, (std::vector<int>{25, 50, 75, 100}));
}

// Rules that copy a dialog's result: which source pixel lands on work pixel (0, 0)
// of a selection whose top-left is (2, 1).
struct CopyCase {
  const char* name;
  // A pointer to member, so one test body can fill whichever view the rule of the case reads.
  const TIEBitmap* TRunnerViews::*view;
  // (0, 0) means that the view begins at the corner of the selection, and (2, 1) that it is laid
  // out like the whole layer. Mixing up the two shifts the copied picture by the selection's
  // offset.
  QPoint sourceOfWorkOrigin;
};

class RunnerCopyRules : public ::testing::TestWithParam<CopyCase> {};

TEST_P(RunnerCopyRules, CopyFromTheirViewInTheViewsLayout) {
  const CopyCase& c = GetParam();
  Picture p(6, 5);
  // Source pixel (x, y) has the colour (x, y, 9).
  TIEBitmap src(6, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) src.SetPixel(x, y, CreateRGB(x, y, 9));
  p.views.*(c.view) = &src;
  // The selection covers columns 2 to 4 and rows 1 to 3. Layer pixel (2, 1) therefore gets colour
  // (0, 0, 9) from a view in selection layout and (2, 1, 9) from one in layer layout. The second
  // pixel, one step further in both directions, shows that the offset holds on both axes.
  p.sel.SelectRect(QRect(2, 1, 3, 3));
  ASSERT_TRUE(p.run(c.name));
  const QPoint s = c.sourceOfWorkOrigin;
  EXPECT_EQ(p.px(2, 1), CreateRGB(s.x(), s.y(), 9)) << c.name;
  EXPECT_EQ(p.px(3, 2), CreateRGB(s.x() + 1, s.y() + 1, 9)) << c.name;
  EXPECT_EQ(p.px(1, 1), kIn) << "outside the selection";
  EXPECT_EQ(p.px(5, 4), kIn) << "outside the selection";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RunnerCopyRules,
    ::testing::Values(CopyCase{"TiefenLichter", &TRunnerViews::ShadowsHighlights, {0, 0}},
                      CopyCase{"TW_Stufen", &TRunnerViews::Posterize, {2, 1}},
                      CopyCase{"BewUnscharf", &TRunnerViews::Scratch, {0, 0}},
                      CopyCase{"Tonwertkor", &TRunnerViews::Levels, {2, 1}},
                      CopyCase{"Maske", &TRunnerViews::Mask, {0, 0}},
                      CopyCase{"USMsharpen", &TRunnerViews::Scratch, {2, 1}},
                      CopyCase{"USM+sharpen", &TRunnerViews::Scratch, {2, 1}},
                      CopyCase{"USM+movingsharpen", &TRunnerViews::Scratch, {2, 1}},
                      CopyCase{"Pixeldistribution", &TRunnerViews::Scratch, {2, 1}},
                      CopyCase{"Relief", &TRunnerViews::Scratch, {2, 1}}),
    [](const auto& info) { return std::string("case") + std::to_string(info.index); });

// While R, G or B is edited, the other two bytes of the layer must survive. For G, (200, 100, 51)
// with source (1, 2, 3) becomes (200, 2, 51). The letters A and C name no single RGB byte, so all
// three are copied.
TEST(RunnerRules, ScratchCopiesTakeOnlyTheEditedRgbChannel) {
  for (const char ch : {'R', 'G', 'B', 'A', 'C'}) {
    Picture p(2, 2);
    const TIEBitmap src = filled(2, 2, CreateRGB(1, 2, 3));
    p.views.Scratch = &src;
    p.env.Channel = QLatin1Char(ch);
    ASSERT_TRUE(p.run("USMsharpen"));
    const TRGB want = ch == 'R' ? CreateRGB(1, 100, 51) : ch == 'G' ? CreateRGB(200, 2, 51)
                      : ch == 'B' ? CreateRGB(200, 100, 3) : CreateRGB(1, 2, 3);
    EXPECT_EQ(p.px(1, 1), want) << ch;
  }
}

TEST(RunnerRules, MaskCopiesAndMakesTheCorrespondingLayerPixelOpaqueInsideTheSelectionOnly) {
  Picture p(6, 6);
  p.bmp().FillAlpha(0);
  const TIEBitmap src = filled(6, 6, CreateRGB(7, 7, 7));
  p.views.Mask = &src;
  // The ellipse fills a box from (2, 2) to (5, 5). Layer pixel (3, 3) is work pixel (1, 1), so the
  // alpha must be set at the shifted place. The box corner belongs to the work area but not to the
  // selection and keeps alpha 0.
  p.sel.SelectEllipse(QRect(2, 2, 4, 4));
  ASSERT_TRUE(p.run("Maske"));
  EXPECT_EQ(p.bmp().Alpha(3, 3), 255) << "inside: the layer pixel of the work pixel";
  EXPECT_EQ(p.px(3, 3), CreateRGB(7, 7, 7));
  EXPECT_EQ(p.bmp().Alpha(2, 2), 0) << "bounding-box corner outside the ellipse";
  EXPECT_EQ(p.bmp().Alpha(0, 0), 0) << "left of the selection";
}

// An unset view is no error: the step succeeds and copies nothing. With a view of 2 by 2 on a
// layer of 4 by 4, pixel (1, 1) is copied, while (3, 3) has no source pixel and keeps its colour.
TEST(RunnerRules, MissingOrSmallerViewsLeavePixelsAlone) {
  Picture p(4, 4);
  ASSERT_TRUE(p.run("TiefenLichter"));
  EXPECT_EQ(p.px(3, 3), kIn);
  const TIEBitmap small = filled(2, 2, CreateRGB(1, 1, 1));
  p.views.Scratch = &small;
  ASSERT_TRUE(p.run("Relief"));
  EXPECT_EQ(p.px(1, 1), CreateRGB(1, 1, 1));
  EXPECT_EQ(p.px(3, 3), kIn);
}

TEST(RunnerRules, GradientMapTakesTheStripColourOfTheGreyValueAndWhiteWhereTransparent) {
  Picture p(2, 1, CreateRGB(30, 60, 90));  // (B+G+R) div 3 = 60
  p.bmp().EnsureAlphaChannel(255);
  p.bmp().SetAlpha(1, 0, 0);
  // The strip needs 256 columns, one for each grey value. Grey 60 picks column 60, which holds
  // (60, 195, 5).
  TIEBitmap strip(256, 1);
  for (int x = 0; x < 256; ++x) strip.SetPixel(x, 0, CreateRGB(x, 255 - x, 5));
  p.views.Scratch = &strip;
  ASSERT_TRUE(p.run("Verlaufsumsetzung"));
  EXPECT_EQ(p.px(0, 0), CreateRGB(60, 195, 5));
  EXPECT_EQ(p.px(1, 0), CreateRGB(255, 255, 255));
}

// The displaced picture is transparent in the middle pixel only. With index 0 that layer pixel is
// filled with the chosen colour and stays opaque. With index 1 its alpha drops to 0, while its
// colour bytes remain.
TEST(RunnerRules, DisplacementMakesTransparentWhereTheDisplacedPictureIsAndFillsOnRequest) {
  for (const int index : {0, 1}) {
    Picture p(3, 1);
    TIEBitmap d = filled(3, 1, CreateRGB(0, 0, 0));
    d.EnsureAlphaChannel(255);
    d.SetAlpha(1, 0, 0);
    p.views.Displacement = &d;
    p.views.UndefinedAreaIndex = index;
    p.views.UndefinedAreaColor = 0x0000FF;  // red
    ASSERT_TRUE(p.run("Versetzennew"));
    EXPECT_EQ(p.bmp().Alpha(0, 0), 255);
    EXPECT_EQ(p.px(0, 0), kIn);
    if (index == 0) {
      EXPECT_EQ(p.bmp().Alpha(1, 0), 255);
      EXPECT_EQ(p.px(1, 0), CreateRGB(255, 0, 0));
    } else {
      EXPECT_EQ(p.bmp().Alpha(1, 0), 0);
      EXPECT_EQ(p.px(1, 0), kIn);
    }
  }
}

TEST(RunnerRules, OpaqueBoundsShrinkByOnePixelAndStayAsPresetWithoutOpaquePixels) {
  Picture p(10, 10);
  p.bmp().FillAlpha(0);
  for (int y = 3; y <= 6; ++y)
    for (int x = 2; x <= 7; ++x) p.bmp().SetAlpha(x, y, 200);
  // The preset is inverted, with left and top large and right and bottom at -1, so that any opaque
  // pixel found can replace it. The opaque block spans columns 2 to 7 and rows 3 to 6, and one
  // pixel less on each side gives 3, 4, 6, 5. The rule does not reset the bounds itself, so a
  // caller has to preset them.
  p.bounds = TOpaqueBounds{100, 100, -1, -1};
  ASSERT_TRUE(p.run("Skew_RotTransRect"));
  EXPECT_EQ(p.bounds.Left, 3);
  EXPECT_EQ(p.bounds.Top, 4);
  EXPECT_EQ(p.bounds.Right, 6);
  EXPECT_EQ(p.bounds.Bottom, 5);
  EXPECT_EQ(p.px(5, 5), kIn);

  Picture q(4, 4);
  q.bmp().FillAlpha(0);
  q.bounds = TOpaqueBounds{1, 2, 3, 4};
  EXPECT_TRUE(q.run("Skew_RotTransRect"));
  EXPECT_EQ(q.bounds.Left, 1);
  EXPECT_EQ(q.bounds.Top, 2);
  EXPECT_EQ(q.bounds.Right, 3);
  EXPECT_EQ(q.bounds.Bottom, 4);
}

TEST(RunnerRules, LightAndDarkAreasGrowByOnePixelFromTheUnchangedCopy) {
  const TRGB grey = CreateRGB(100, 100, 100), light = CreateRGB(200, 210, 220), dark = CreateRGB(10, 20, 30);
  for (const bool isLight : {true, false}) {
    Picture p(5, 5, grey);
    p.bmp().SetPixel(2, 2, isLight ? light : dark);
    p.bmp().SetPixel(0, 0, isLight ? light : dark);
    // Taken after the spots are set and before the step. The rule compares neighbours in this
    // copy. If it read the layer while changing it, a pixel just recoloured would pass its colour
    // on and the spot would grow by more than one pixel.
    const TIEBitmap scratch = p.bmp();
    p.views.Scratch = &scratch;
    ASSERT_TRUE(p.run(isLight ? "LightArea" : "DarkArea"));
    const TRGB spot = isLight ? light : dark;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        // The spot at (2, 2) grows to a block of 3 by 3. The one in the corner has neighbours on
        // two sides only and grows to 2 by 2.
        const bool near = (std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1) || (x <= 1 && y <= 1);
        EXPECT_EQ(p.px(x, y), near ? spot : grey) << isLight << " " << x << "," << y;
      }
  }
  // A pixel lighter in two channels only is no lighter neighbour.
  Picture p(3, 1, CreateRGB(100, 100, 100));
  // Red and green are lighter than 100, but blue at 50 is darker. All three channels must be
  // lighter before the colour spreads.
  p.bmp().SetPixel(1, 0, CreateRGB(200, 200, 50));
  const TIEBitmap scratch = p.bmp();
  p.views.Scratch = &scratch;
  ASSERT_TRUE(p.run("LightArea"));
  EXPECT_EQ(p.px(0, 0), CreateRGB(100, 100, 100));
}

TEST(RunnerRules, ChannelWriteBackCopiesTheEditedByteIntoThePaletteViewAtTheLayerPixel) {
  struct Case {
    char ch;
    TRGB want;
  };
  // Here the layer is the source and the view the target. R, C, K and L write the red byte, G, M
  // and a the green one, B, Y and b the blue one, and T writes nothing. Lower-case a has its own
  // place in the list, so the letters must not be folded to one case.
  for (const Case c : {Case{'R', CreateRGB(200, 2, 3)}, Case{'C', CreateRGB(200, 2, 3)}, Case{'K', CreateRGB(200, 2, 3)},
                       Case{'L', CreateRGB(200, 2, 3)}, Case{'G', CreateRGB(1, 100, 3)}, Case{'M', CreateRGB(1, 100, 3)},
                       Case{'a', CreateRGB(1, 100, 3)}, Case{'B', CreateRGB(1, 2, 51)}, Case{'Y', CreateRGB(1, 2, 51)},
                       Case{'b', CreateRGB(1, 2, 51)}, Case{'T', CreateRGB(1, 2, 3)}}) {
    Picture p(4, 4);
    TIEBitmap rgb = filled(4, 4, CreateRGB(1, 2, 3));
    p.views.ChannelRGB = &rgb;
    p.env.Channel = QLatin1Char(c.ch);
    p.sel.SelectRect(QRect(1, 2, 2, 2));
    const TIEBitmap before = p.bmp();
    ASSERT_TRUE(p.run("Re_Channels", true, false));
    EXPECT_EQ(rgb.Pixel(1, 2), c.want) << c.ch;
    EXPECT_EQ(rgb.Pixel(2, 3), c.want) << c.ch;
    EXPECT_EQ(rgb.Pixel(0, 0), CreateRGB(1, 2, 3)) << c.ch << ": outside the area";
    EXPECT_TRUE(p.bmp().SameContent(before)) << "the layer stays";
  }
  Picture p(2, 2);
  TIEBitmap alpha = filled(2, 2, CreateRGB(0, 0, 0));
  p.views.ChannelAlpha = &alpha;
  // X writes to the alpha view instead, and all three bytes of the layer pixel arrive there.
  p.env.Channel = QLatin1Char('X');
  ASSERT_TRUE(p.run("Re_Channels", true, false));
  EXPECT_EQ(alpha.Pixel(1, 1), kIn);
}

// ---- a step: undo, selection, grey layers ---------------------------------------

TEST(RunnerStep, RecordsTheCaptionedUndoStepUnlessAChannelOrTheMaskIsEdited) {
  {
    // Recording does not depend on the pixel loop: the caption is stored even though no pixel
    // changes.
    Picture p(2, 2);
    ASSERT_TRUE(p.run("Scanlines", false, true));
    EXPECT_EQ(p.proc.UndoCount(), 1);
    EXPECT_EQ(p.proc.UndoCaptions(0), "Scanlines");
    EXPECT_EQ(p.px(1, 1), kIn) << "no loop, no change";
  }
  {
    Picture p(2, 2);
    p.env.Channel = QLatin1Char('R');
    ASSERT_TRUE(p.run("Sepia", false, true));
    EXPECT_EQ(p.proc.UndoCount(), 0);
  }
  {
    Picture p(2, 2);
    p.env.MaskEditActive = true;
    ASSERT_TRUE(p.run("Sepia", false, true));
    EXPECT_EQ(p.proc.UndoCount(), 0);
  }
  {
    Picture p(2, 2);
    p.env.Channel = QLatin1Char('X');  // not a single colour channel
    ASSERT_TRUE(p.run("Sepia", false, true));
    EXPECT_EQ(p.proc.UndoCount(), 1);
  }
}

TEST(RunnerStep, ACaptionOnlyStepLeavesTheLayerSharingItsPixelsWithTheUndoStep) {
  for (const bool loop : {false, true}) {
    Picture p(64, 64);
    p.sel.SelectEllipse(QRect(4, 4, 50, 40));
    ASSERT_TRUE(p.run("Sepia", loop, true));
    ASSERT_EQ(p.proc.UndoCount(), 1);
    // Equal buffer ids mean that layer and undo step still share one set of pixels, so the step
    // costs no undo memory. Any write to the layer, even of equal values, would force a copy. That
    // holds with the loop running too, since Sepia has no rule, and in spite of the elliptical
    // selection.
    EXPECT_EQ(p.bmp().PixelBufferId(), p.proc.UndoStep(0).Layers[0].Bitmap().PixelBufferId()) << loop;
    EXPECT_EQ(p.proc.UndoMemory(), 0u) << loop;
  }
  // A grey layer is the exception: it is converted to 24 bits even when no loop runs.
  Picture g(4, 4);
  g.bmp().ConvertTo(ie8g);
  ASSERT_TRUE(g.run("Sepia", false, true));
  EXPECT_EQ(g.bmp().PixelFormat(), ie24RGB) << "the step works on 24-bit pixels";
}

TEST(RunnerStep, UndoRestoresThePictureBeforeTheRule) {
  Picture p(3, 3);
  // With a selection that is not a rectangle, undo must restore the pixels inside the ellipse and
  // leave those around it as they were.
  p.sel.SelectEllipse(QRect(0, 0, 3, 3));
  const TIEBitmap before = p.bmp();
  ASSERT_TRUE(p.run("Scanlines"));
  EXPECT_FALSE(p.bmp().SameContent(before));
  p.proc.UndoAndSaveRedo();
  EXPECT_TRUE(p.bmp().SameContent(before));
}

TEST(RunnerStep, WorkPixelOriginIsTheSelectionsTopLeftLayerPixel) {
  Picture p(30, 30);
  p.bmp().FillAlpha(0);
  p.env.BackColor = 0x0000FF;
  // Work pixel (0, 0) is layer pixel (10, 20). A rule that forgot the offset would fill (0, 0)
  // instead, and one that began a column too early would reach (9, 20), so both must keep alpha 0.
  p.sel.SelectRect(QRect(10, 20, 5, 5));
  runner::TRunOutcome out;
  ASSERT_TRUE(runner::RunStep(p.proc, "FillTransparent", true, true, p.env, &out));
  EXPECT_EQ(out.Area, QRect(10, 20, 5, 5));
  EXPECT_EQ(p.bmp().Alpha(10, 20), 255);
  EXPECT_EQ(p.px(10, 20), CreateRGB(255, 0, 0));
  EXPECT_EQ(p.bmp().Alpha(0, 0), 0);
  EXPECT_EQ(p.bmp().Alpha(9, 20), 0);
}

TEST(RunnerStep, GreyLayersStayGreyOnlyForLevels) {
  {
    // Levels converts back afterwards: the layer is 8-bit grey again and holds the grey 90 of the
    // view. GrayBefore tells the caller what the layer was before the step. Scanlines, in the next
    // block, leaves the layer in 24 bits.
    Picture p(2, 2);
    p.bmp().ConvertTo(ie8g);
    const TIEBitmap levels = filled(2, 2, CreateRGB(90, 90, 90));
    p.views.Levels = &levels;
    runner::TRunOutcome out;
    ASSERT_TRUE(runner::RunStep(p.proc, "Tonwertkor", true, true, p.env, &out));
    EXPECT_TRUE(out.GrayBefore);
    EXPECT_EQ(p.bmp().PixelFormat(), ie8g);
    EXPECT_EQ(p.px(1, 1), CreateRGB(90, 90, 90));
  }
  {
    Picture p(2, 2);
    p.bmp().ConvertTo(ie8g);
    ASSERT_TRUE(p.run("Scanlines"));
    EXPECT_EQ(p.bmp().PixelFormat(), ie24RGB);
  }
}

// The added text layer is the one the step meets. A refused step returns false and must leave no
// undo entry behind, or the user would undo something that never happened.
TEST(RunnerStep, IsRefusedOnALayerWithoutPixelsAndRecordsNothing) {
  Picture p(2, 2);
  p.layers.LayersAdd(ielkText);
  EXPECT_FALSE(p.run("Sepia", true, true));
  EXPECT_EQ(p.proc.UndoCount(), 0);
}

// An unknown name is not an error. The BeforeLoop hook is still called and the rows are still
// counted: three rows give 33, 66 and 100, with the fractions cut.
TEST(RunnerStep, ANameWithoutRuleMovesTheProgressAndChangesNothing) {
  Picture p(2, 3);
  const TIEBitmap before = p.bmp();
  bool hooked = false;
  p.env.BeforeLoop = [&] { hooked = true; };
  ASSERT_TRUE(p.run("Kontrast"));
  EXPECT_TRUE(hooked);
  EXPECT_TRUE(p.bmp().SameContent(before));
  EXPECT_EQ(p.progress, (std::vector<int>{33, 66, 100}));
}

}  // namespace
