// The three picking styles of a colour selector: which dialog each shows,
// the colour taken from it, a cancel that keeps the colour, and the hue
// spectrum's colours at known points.
#include <QColorDialog>

#include "MervaloTest.h"
#include "vcl/ColorPick.h"
#include "vcl/Controls.h"

namespace {

class ColorPick : public mvtest::MervaloTest {};

TEST(HueSpectrum, HueAcrossWhiteAboveBlackBelow) {
  const QSize area(360, 101);
  const std::pair<QPoint, vcl::TColor> points[] = {
      {{0, 50}, vcl::RGBColor(255, 0, 0)},      // the pure colours run along the middle
      {{120, 50}, vcl::RGBColor(0, 255, 0)},
      {{240, 50}, vcl::RGBColor(0, 0, 255)},
      {{60, 0}, vcl::RGBColor(255, 255, 255)},  // white on top
      {{300, 100}, vcl::RGBColor(0, 0, 0)},     // black at the bottom
      {{0, 25}, vcl::RGBColor(255, 128, 128)},  // half way from white to red
      {{-5, 500}, vcl::RGBColor(0, 0, 0)},      // outside: the nearest edge
  };
  for (const auto& [p, c] : points) EXPECT_EQ(vcl::THueSpectrum::ColorAt(p, area), c) << p.x() << "," << p.y();
}

TEST(StandardColours, EightHuesInFiveShadesAndEightGreys) {
  const std::vector<vcl::TColor>& c = vcl::StandardColors();
  ASSERT_EQ(c.size(), 48u);
  EXPECT_EQ(c[16], vcl::RGBColor(255, 0, 0));  // the pure row starts with red
  EXPECT_EQ(c[40], vcl::RGBColor(255, 255, 255));
  EXPECT_EQ(c[47], vcl::RGBColor(0, 0, 0));
  for (size_t i = 0; i < c.size(); ++i)
    for (size_t j = i + 1; j < c.size(); ++j) EXPECT_NE(c[i], c[j]) << i << " " << j;
}

// Each style shows its own dialog; what the user takes there becomes the
// selector's colour, with its signal.
TEST_F(ColorPick, EachStyleShowsItsDialogAndTakesItsColour) {
  const vcl::TColor picked = vcl::RGBColor(10, 200, 30);
  struct Case {
    int style;
    std::function<void(QDialog*)> choose;
    vcl::TColor expected;
  };
  const Case cases[] = {
      {0,
       [&](QDialog* d) {
         auto* cube = qobject_cast<QColorDialog*>(d);
         cube->setCurrentColor(vcl::ToQColor(picked));
         cube->accept();
       },
       picked},
      {1, [](QDialog* d) { qobject_cast<vcl::TSwatchColorDialog*>(d)->Pick(16); }, vcl::RGBColor(255, 0, 0)},
      {2, [&](QDialog* d) { qobject_cast<vcl::TSpectrumColorDialog*>(d)->SetSelectedColor(picked); }, picked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    vcl::TColorSelector selector(nullptr, vcl::clBlack);
    selector.SetPickStyle(c.style);
    int signalled = 0;
    QObject::connect(&selector, &vcl::TColorSelector::ColorSelected, [&](vcl::TColor) { ++signalled; });
    Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
      EXPECT_EQ(rq.kind, vcl::TDialogRequest::Modal);
      c.choose(rq.dialog);
      return vcl::TDialogAnswer{vcl::mrOk};
    });
    selector.click();
    EXPECT_EQ(selector.SelectedColor(), c.expected);
    EXPECT_EQ(signalled, 1);
    // Cancelled, the colour stays and nothing is signalled.
    Dialogs().Answer(vcl::mrCancel);
    selector.click();
    EXPECT_EQ(selector.SelectedColor(), c.expected);
    EXPECT_EQ(signalled, 1);
  }
}

TEST_F(ColorPick, ASpectrumClickPicksTheColourUnderThePointer) {
  vcl::TSpectrumColorDialog dlg(vcl::clBlack);
  dlg.Spectrum->resize(360, 101);
  emit dlg.Spectrum->Picked(dlg.Spectrum->ColorAt(QPoint(120, 50)));
  EXPECT_EQ(dlg.SelectedColor(), vcl::RGBColor(0, 255, 0));
}

}  // namespace
