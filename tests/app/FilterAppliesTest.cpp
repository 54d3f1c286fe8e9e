// The dispatcher's filter and correction applies with scripted dialogs that
// publish the fields the applies read: the filter dialog chosen by menu
// item, the rotation preview's size, contrast masking, split toning, the
// colour reduction.
#include <QAction>
#include <QPointer>
#include <set>

#include "ActionLayerWindowTest.h"
#include "ScriptedDialog.h"
#include "app/DialogRegistry.h"
#include "forms/FilterDialogFields.h"
#include "imagepack/view/TImageEnVect.h"
#include "vcl/Timers.h"

using namespace dispatch;

namespace {

using mvtest::TScripted;

// The tests that check a result share one layout: the picture in layer 0 and the apply's result in
// an action layer above it, layer 1. Show_Form runs the scripted dialog from start to end, so the
// assertions after it already see the finished document.
class FilterApplies : public mvtest::DispatchWindowTest {
protected:
  // setUp fills in the dialog's callbacks, and user then plays the person at the dialog: true
  // stands for OK, false for Cancel. The tests pass nullptr for the one they do not need. A failed
  // ASSERT_TRUE in here leaves only Script, so the calling test still runs on.
  template <class Fields>
  void Script(const char* key, std::function<void(TScripted<Fields>&)> setUp,
              std::function<bool(TScripted<Fields>&)> user) {
    ASSERT_TRUE(mvtest::ScriptDialog<Fields>(Dialogs(), key, setUp, user));
  }
  TIELayerList& L() { return doc->Layers(); }
  // L() dereferences this pointer, so a test has to assign doc before its first use of L().
  TMDIChild* doc = nullptr;
};

TEST_F(FilterApplies, TheFilterDialogRunsTheFilterOfTheMenuItem) {
  doc = NewDoc(10, 8);
  QStringList asked;
  Script<TFilterFormFields>("Filterform", [&](TScripted<TFilterFormFields>& d) {
    // The scripted filter paints a fixed colour and records its name, which shows both which
    // filter was asked for and that its pixels arrived. Its return value is the verdict: false
    // counts as cancelled.
    d.ApplyFilter = [&](TIEBitmap& picture, const QString& filter, bool withUndo) {
      asked << filter;
      EXPECT_TRUE(withUndo);
      picture.Fill(TRGB{1, 2, 3});
      return filter != "Gray";  // the grey filter is cancelled
    };
  }, nullptr);
  const std::pair<const char*, const char*> items[] = {{"RGB_Filter1", "RGB"}, {"HKG_Filter1", "HKG"},
                                                         {"Stoerungfarbig_Filter1", "Noise"}};
  for (const auto& [item, filter] : items) {
    auto* a = form->findChild<QAction*>(item);
    ASSERT_NE(a, nullptr);
    form->Show_Form(a, "Filterform", true);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last(), filter);
    // The count stays 2 in each round because the previous action layer is committed before the
    // next filter adds its own.
    ASSERT_EQ(doc->LayerCount(), 2);  // the filtered action layer
    EXPECT_EQ(L()[1].Bitmap().Pixel(0, 0), (TRGB{1, 2, 3}));
  }
  // A cancelled filter and a sender that is none of the items leave no action layer.
  form->Show_Form(form->findChild<QAction*>("Grauwerte_Filter1"), "Filterform", true);
  EXPECT_EQ(asked.last(), "Gray");
  // The earlier action layer was committed before; the cancelled one is gone.
  ASSERT_EQ(doc->LayerCount(), 1);
  EXPECT_EQ(L()[0].Bitmap().Pixel(0, 0), (TRGB{1, 2, 3}));
  const int before = asked.size();
  // The sender here is the window itself, so no filter name can be derived from it; an unchanged
  // count of asked shows that no filter ran.
  form->Show_Form(form.get(), "Filterform", true);
  EXPECT_EQ(asked.size(), before);
}

TEST(RotatePreview, ReducedFromTwoThousandRowsOn) {
  const struct {
    // The reduced values follow the height: 2999 / 2 = 1499 in whole numbers and 4500 / 4 = 1125.
    // Below 2000 rows the width comes back unchanged, as 3000 does for 1999 rows.
    int w, h, preview;
  } cases[] = {{4000, 2999, 1499}, {3000, 1999, 3000}, {100, 80, 100}, {6000, 4500, 1125}};
  for (const auto& c : cases) EXPECT_EQ(RotatePreviewWidth(c.w, c.h), c.preview) << c.h;
}

// The rotation dialog changed the picture itself; it is released only after
// a pause (its own last repaints), OK or Cancel, and the document is marked
// changed on OK.
TEST_F(FilterApplies, TheRotationDialogIsReleasedAfterItsPause) {
  vcl::testing::HoldTimers(true);
  doc = NewDoc(8, 6);
  for (const bool ok : {true, false}) {
    // A QPointer turns null when its object is destroyed, which lets the test ask whether the
    // dialog still exists without touching freed memory.
    QPointer<QDialog> made;
    Script<TRotateFields>("Rotate_Form", [&](TScripted<TRotateFields>& d) { made = &d; },
                          [ok](TScripted<TRotateFields>&) { return ok; });
    // Set to true first, so that OK has something to clear: the flag must be false after OK and
    // still true after Cancel.
    form->img_save = true;
    form->Show_Form(form.get(), "Rotate_Form", true);
    EXPECT_EQ(form->img_save, !ok);
    ASSERT_TRUE(made);
    // Objects given to deleteLater go only when their DeferredDelete event is delivered. Sending
    // these events now would destroy a dialog that was released too early.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(made) << "released before its pause";
    EXPECT_FALSE(made->isVisible());
    auto* pause = made->findChild<vcl::TTimer*>(QStringLiteral("ReleasePause"));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->Interval(), 500);
    EXPECT_TRUE(pause->Enabled());
    // Firing the timer by hand ends the pause without a wait of 500 ms; the deletion it requests
    // again needs the posted events sent.
    pause->Fire();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(made);
  }
  // Other dialogs go at once.
  QPointer<QDialog> other;
  Script<TMaskKontrastFields>("MaskKontrast", [&](TScripted<TMaskKontrastFields>& d) { other = &d; },
                              [](TScripted<TMaskKontrastFields>&) { return false; });
  form->Show_Form(form.get(), "MaskKontrast", true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(other);
  vcl::testing::HoldTimers(false);
}

TEST_F(FilterApplies, ContrastMaskingComputesIntoTheActionLayer) {
  doc = NewDoc(6, 4, TRGB{100, 100, 100});
  TIEBitmap seen;
  Script<TMaskKontrastFields>("MaskKontrast", [](TScripted<TMaskKontrastFields>& d) {
    d.MaskKontrast = [](TIEBitmap& p) { p.Fill(TRGB{9, 8, 7}); };
  }, [&](TScripted<TMaskKontrastFields>& d) {
    // The view's picture is copied at the moment of OK. It must still be the grey source, while
    // the result of the MaskKontrast callback shows up in the document's layer.
    seen = d.ImageEnView1->IEBitmap();
    return true;
  });
  form->Show_Form(form.get(), "MaskKontrast", true);
  EXPECT_EQ(seen.Pixel(0, 0), (TRGB{100, 100, 100}));
  ASSERT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(L()[1].Bitmap().Pixel(2, 2), (TRGB{9, 8, 7}));
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "MaskKontrast");
}

TEST_F(FilterApplies, SplitToningRebuildsAtFullSizeAndTakesIt) {
  doc = NewDoc(12, 10, TRGB{50, 50, 50});
  int built = 0;
  Script<TSplitToningFields>("Teiltonung_Form", [&](TScripted<TSplitToningFields>& d) {
    d.FormActivate = [&built, &d] {
      ++built;
      TIEBitmap b = d.ImageEnView1->IEBitmap();
      // The source's blue, 50, goes into the first component, so the expected 50, 0, 200 can only
      // come from a build that read the document's picture.
      b.Fill(TRGB{b.Pixel(0, 0).b, 0, 200});
      d.ImageEnView1->LayerList().Reset(b);
    };
  }, [](TScripted<TSplitToningFields>& d) {
    d.ImageEnView1->LayerList().Reset(TIEBitmap(3, 2));  // the small preview
    return true;
  });
  form->Show_Form(form.get(), "Teiltonung_Form", true);
  // Only the apply calls FormActivate, as the scripted user does not. The single build therefore
  // happens after OK and has to replace the 3 x 2 preview with 12 x 10 pixels.
  EXPECT_EQ(built, 1);
  ASSERT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(L()[1].Bitmap().Width(), 12);
  EXPECT_EQ(L()[1].Bitmap().Pixel(11, 9), (TRGB{50, 0, 200}));
}

TEST_F(FilterApplies, ColourReductionLeavesAtMostTheChosenColours) {
  doc = NewDoc(32, 8);
  TIEBitmap& b = doc->Layers()[0].Bitmap();
  // Each of the 256 pixels gets its own colour, since x sets the first component and y the second.
  // The largest products, 248 and 210, still fit into a byte.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) b.SetPixel(x, y, TRGB{uint8_t(x * 8), uint8_t(y * 30), uint8_t(255 - x * 8)});
  Script<TCustomColorsFields>("Custom_Form", nullptr, [](TScripted<TCustomColorsFields>& d) {
    d.Colors = 4;
    return true;
  });
  form->Show_Form(form.get(), "Custom_Form", true);
  ASSERT_EQ(doc->LayerCount(), 2);
  std::set<uint32_t> colours;
  const TIEBitmap& r = L()[1].Bitmap();
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) {
      const TRGB p = r.Pixel(x, y);
      // The three components are packed into separate bytes of one number, so the set counts
      // distinct colours.
      colours.insert(p.r | p.g << 8 | p.b << 16);
    }
  EXPECT_LE(colours.size(), 4u);
  // A result of one flat colour would pass the upper limit too, hence the lower one.
  EXPECT_GE(colours.size(), 2u);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Custom_colors");
}

}  // namespace
