// The Gaussian-blur and median dialogs on the real main window: the channel
// strings and what the blur leaves alone, the blur against Gaussian weights,
// the commands' undo steps, Cancel, the repeat without a dialog, the
// settings [Blur], and the median's preview and apply.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "filters/FilterCommandTest.h"
#include "filters/Blur_Unit.h"
#include "filters/Median_Unit.h"
#include "vcl/IniFiles.h"

namespace {

using mvtest::Texture;

// One channel byte of every pixel (0 blue, 1 green, 2 red).
std::vector<uint8_t> Plane(const TIEBitmap& b, int byte, int step = 3) {
  // Bytes are collected row by row, so two planes compare equal only when that byte agrees in
  // every pixel. The step is the pixel size in bytes; 3 fits the 24-bit pictures and the Lab work
  // picture.
  std::vector<uint8_t> v;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) v.push_back(b.ScanLine(y)[x * step + byte]);
  return v;
}

// The blur's radius and colour space are globals. Each test starts from 1.0 and space 0 (RGB), so
// values left by an earlier test cannot decide the result.
class BlurMedian : public mvtest::FilterCommandTest {
protected:
  void SetUp() override {
    FilterCommandTest::SetUp();
    BlurRadius = 1.0;
    BlurColorSpace = 0;
  }
};

}  // namespace

// Sets the ten boxes for each row, checks the string the dialog builds from them, then blurs with
// that string and checks which planes moved.
TEST_F(BlurMedian, ChannelStringsAndTheChannelsTheBlurLeavesAlone) {
  TBlur_Form d;
  const TIEBitmap src = Texture(24, 18);
  // Spaces are 0 for RGB, 1 for CMYK and 2 for Lab, and only the boxes of the chosen space count.
  // The string starts with R, K or L, and an X stands there when that box is off: R and B ticked
  // give "RB", B alone gives "XB", and C, M, Y without K give "XCMY".
  const struct {
    int space;
    std::array<bool, 10> boxes;  // R G B, C M Y K, L a b
    const char* channels;
  } cases[] = {
      {0, {1, 1, 1, 1, 1, 1, 0, 0, 1, 1}, "RGB"},
      {0, {0, 0, 1, 1, 1, 1, 0, 0, 1, 1}, "XB"},
      {0, {1, 0, 1, 1, 1, 1, 0, 0, 1, 1}, "RB"},
      {1, {1, 1, 1, 1, 1, 1, 0, 0, 1, 1}, "XCMY"},  // the defaults
      {1, {1, 1, 1, 0, 1, 0, 1, 0, 1, 1}, "KM"},
      {2, {1, 1, 1, 1, 1, 1, 0, 0, 1, 1}, "Xab"},  // the defaults
      {2, {1, 1, 1, 1, 1, 1, 0, 1, 0, 0}, "L"},
      {0, {0, 0, 0, 1, 1, 1, 0, 0, 1, 1}, "X"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.channels);
    // Set before Channels() is read, because the expected string depends on the space as well as
    // on the boxes.
    BlurColorSpace = uint8_t(k.space);
    const auto boxes = d.ChannelBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(k.boxes[i]);
    EXPECT_EQ(d.Channels(), k.channels);
    TIEBitmap b = src;
    mytools::ChannelBlur(b, k.space, d.Channels(), 2.0);
    const QString named = d.Channels();
    if (named == "X") {
      EXPECT_TRUE(b.SameContent(src));
    } else if (k.space == 0) {
      // Unnamed channels keep every byte; named ones change.
      for (int byte = 0; byte < 3; ++byte) {
        // The string "BGR" turns the byte offset into its letter. For "XB" byte 0 must differ from
        // the source while bytes 1 and 2 stay equal.
        const bool blurred = named.contains(QLatin1Char("BGR"[byte]));
        EXPECT_EQ(Plane(b, byte) == Plane(src, byte), !blurred) << byte;
      }
    } else if (k.space == 1) {
      // The work picture's planes: C, M, Y, K in that byte order.
      TIEBitmap grey;
      // A CMYK change spreads over all RGB bytes on the way back, so the planes are compared
      // before that, in the shared work picture. The first state is held as a copy because
      // ChannelBlur uses the same work picture again.
      mytools::SplitCMYK(src, grey, QChar('f'), true);
      const mytools::TCMYKPicture was = mytools::CMYKWorkPicture();
      TIEBitmap again = src;
      mytools::ChannelBlur(again, k.space, named, 2.0);
      const mytools::TCMYKPicture& now = mytools::CMYKWorkPicture();
      for (int p = 0; p < 4; ++p) {
        // Four bytes per pixel here. One differing byte is enough to clear the flag, which must
        // happen for named planes and must not for the others.
        bool same = true;
        for (int y = 0; y < src.Height(); ++y)
          for (int x = 0; x < src.Width(); ++x) same = same && was.ScanLine(y)[x * 4 + p] == now.ScanLine(y)[x * 4 + p];
        EXPECT_EQ(same, !named.contains(QLatin1Char("CMYK"[p]))) << "plane " << p;
      }
    } else {
      // The same comparison for Lab: a copy of the work picture before the blur against a
      // reference to it afterwards. With "Xab" bytes 0 and 1 change and byte 2, the L plane,
      // stays.
      TIEBitmap grey;
      mytools::SplitLab(src, grey, QChar('f'), true);
      const TIEBitmap was = mytools::LabWorkPicture();
      TIEBitmap again = src;
      mytools::ChannelBlur(again, k.space, named, 2.0);
      const TIEBitmap& now = mytools::LabWorkPicture();
      for (int byte = 0; byte < 3; ++byte)  // b, a, L
        EXPECT_EQ(Plane(now, byte) == Plane(was, byte), !named.contains(QLatin1Char("baL"[byte]))) << byte;
    }
  }
}

// Checks the blur against a plain two-dimensional weighted sum in doubles. The dot shows the shape
// of the kernel, the step at x = 20 how it acts on an edge.
TEST_F(BlurMedian, TheBlurFollowsGaussianWeights) {
  // A bright dot and a step on a 31 x 21 fixture.
  TIEBitmap src(31, 21, ie24RGB);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 31; ++x) src.SetPixel(x, y, x < 20 ? CreateRGB(30, 60, 90) : CreateRGB(220, 200, 180));
  src.SetPixel(10, 10, CreateRGB(255, 255, 255));
  for (double sigma : {0.5, 1.0, 3.0}) {
    SCOPED_TRACE(sigma);
    // Weights are cut off at three sigma: 0.5 gives a reach of 2 and 5 weights, 3.0 gives 9 and 19
    // weights.
    const int reach = int(std::ceil(3 * sigma));
    std::vector<double> wts;
    double sum = 0;
    // The product -i * i is the negative square, since the minus binds to the first i.
    // emplace_back returns the new element, so the sum grows in the same statement.
    for (int i = -reach; i <= reach; ++i) sum += wts.emplace_back(std::exp(-i * i / (2 * sigma * sigma)));
    // Scaled to a total of 1, so that even areas keep their value.
    for (double& w : wts) w /= sum;
    // Coordinates beyond the picture are clamped, which repeats the edge pixels. With a reach of
    // 9, x = -4 reads column 0.
    auto at = [&](int x, int y, int c) {
      return double(src.ScanLine(std::clamp(y, 0, 20))[std::clamp(x, 0, 30) * 3 + c]);
    };
    TIEBitmap got = src;
    mytools::ChannelBlur(got, 0, "RGB", sigma);
    double worst = 0;
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 31; ++x)
        for (int c = 0; c < 3; ++c) {
          double v = 0;
          for (int j = -reach; j <= reach; ++j)
            for (int i = -reach; i <= reach; ++i) v += wts[size_t(i + reach)] * wts[size_t(j + reach)] * at(x + i, y + j, c);
          worst = std::max(worst, std::abs(v - got.ScanLine(y)[x * 3 + c]));
        }
    // One level of difference is allowed, because the result is stored in whole bytes and the
    // reference is not.
    EXPECT_LE(worst, 1.0);
  }
}

TEST_F(BlurMedian, BlurOnATwoLayerPictureIsOneStepFirstAndOneUndoBringsTheLayerBack) {
  for (const char* item : {"GaussianBur1", "Median1", "Konturenfilter1", "SelOKBlur1"})
    EXPECT_NE(form->findChild<QAction*>(item), nullptr) << item;
  EXPECT_NE(form->findChild<QWidget*>("Blur_AdvGlowButton"), nullptr);
  TMDIChild* c = Picture();
  // With a second layer the blur goes into the current layer and the layer count stays. On the
  // one-layer picture of the next test the result gets an action layer instead.
  c->Layers().LayersAdd(Texture(40, 30));
  c->PictureChanged();
  const TIEBitmap before = c->Layers().CurrentLayer().Bitmap();
  // Counted after the layer was added, so only the blur's own step can raise the number.
  const int undo = c->UndoCount(), layers = c->LayerCount();
  TIEBitmap shownPart;
  Run<TBlur_Form>([&] { form->GaussianBur1Click(nullptr); }, vcl::mrOk, [&](TBlur_Form& d) {
    // The bar counts in tenths, so position 25 is a radius of 2.5.
    d.Blur_AdvTrackBar->SetPosition(25);
    EXPECT_EQ(d.Blur_Label->text(), "Blur Radius: 2.5");
    // The timer is fired by hand instead of waiting for it. The loop ends when the dialog switches
    // it off, or after 30 ticks.
    for (int i = 0; i < 30 && d.Timer1->Enabled(); ++i) d.Timer1->Fire();
    shownPart = d.Blur_ImageEnView->LayerList()[0].Bitmap();
  });
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_EQ(c->UndoCount(), undo + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "RGB_Blur");
  TIEBitmap want = before;
  mytools::ChannelBlur(want, 0, "RGB", 2.5);
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  // The preview showed the same blur on the part it computed (its edges read less).
  EXPECT_EQ(shownPart.Pixel(20, 15), want.Pixel(20, 15));
  // [Blur] keeps the radius with one decimal and a '.'.
  EXPECT_EQ(vcl::TIniFile(IniFile()).ReadString("Blur", "Filter", ""), "2.5");
  form->UndoClick(nullptr);
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(before));
}

// Both dialogs are cancelled after a setting was moved, so the checks that follow cover the blur
// and the median together.
TEST_F(BlurMedian, CancelChangesNothingAndTheRepeatAppliesTheStoredValuesWithoutADialog) {
  TMDIChild* c = Picture();
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  Run<TBlur_Form>([&] { form->Blur_AdvGlowButtonMouseUp(nullptr); }, vcl::mrCancel,
                  [](TBlur_Form& d) { d.Blur_AdvTrackBar->SetPosition(40); });
  Run<TMedian_Form>([&] { form->Konturenfilter1Click(nullptr); }, vcl::mrCancel,
                    [](TMedian_Form& d) { d.Window_AdvTrackBar->SetPosition(5); });
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));

  // Stored: radius 40 without "max. R = 150", Lab with only the b box.
  {
    vcl::TIniFile ini(IniFile());
    ini.WriteString("Blur", "Filter", "40.0");
    ini.WriteBool("Blur", "Hight", false);
    ini.WriteInteger("Blur", "Farbraum", 2);
    ini.WriteBool("Blur", "Lab", false);
    // The values must be in the file before the command runs, as the repeat takes its settings
    // from there.
    ASSERT_TRUE(ini.UpdateFile());
  }
  const size_t requests = Dialogs().Requests().size();
  // This global makes the button repeat the last blur without a dialog. It is reset right after
  // the call so that it affects nothing else.
  RightClickOnDocument = true;
  form->Blur_AdvGlowButtonMouseUp(nullptr);
  RightClickOnDocument = false;
  EXPECT_EQ(Dialogs().Requests().size(), requests);  // no window shown
  EXPECT_DOUBLE_EQ(BlurRadius, 15.0);          // clipped to the bar's end
  TIEBitmap want = before;
  mytools::ChannelBlur(want, 2, "Xb", 15.0);
  ASSERT_GT(c->LayerCount(), 1);  // the action layer holds the result
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  // The clipped radius is written back, so the stored 40.0 is replaced.
  EXPECT_EQ(vcl::TIniFile(IniFile()).ReadString("Blur", "Filter", ""), "15.0");
}

TEST_F(BlurMedian, MedianPreviewsThePartItShowsAndAppliesTheSameValues) {
  TMDIChild* c = Picture(50, 40);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount();
  TIEMedianParams used;
  Run<TMedian_Form>([&] { form->Konturenfilter1Click(form->findChild<QAction*>("Konturenfilter1")); }, vcl::mrOk,
                    [&](TMedian_Form& d) {
                      EXPECT_EQ(d.Effect_RadioGroup->ItemIndex(), 1);  // edge extraction
                      d.Window_AdvTrackBar->SetPosition(4);
                      // Moving the bar sets the countdown to 10, so the 30 ticks allowed below are
                      // enough to reach the preview.
                      EXPECT_EQ(d.Countdown(), 10);
                      for (int i = 0; i < 30 && d.Timer1->Enabled(); ++i) d.Timer1->Fire();
                      // Kept outside the dialog, so the applied result can be compared using
                      // exactly the values the preview had.
                      used = d.Values();
                      TIEBitmap whole = before;
                      IEMedianFilter(whole, used);
                      const QRect part = d.VisiblePart();
                      // A failed assertion here leaves only this lambda; the test itself goes on
                      // after Run.
                      ASSERT_FALSE(part.isEmpty());
                      // Inside the part, away from its edges, the preview is the whole result.
                      const QPoint mid = part.center();
                      // The same coordinates are read in both bitmaps, so the preview layer has to
                      // use the picture's coordinates and not those of the visible part.
                      EXPECT_EQ(d.Edge_ImageEnView->LayerList()[0].Bitmap().Pixel(mid.x(), mid.y()),
                                whole.Pixel(mid.x(), mid.y()));
                    });
  // Index 1 of the radio group becomes operation 2 in the parameters.
  EXPECT_EQ(used.Operation, 2);
  EXPECT_EQ(used.WindowX, 4);
  TIEBitmap want = before;
  IEMedianFilter(want, used);
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->UndoCount(), undo + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Median");
}
