// The colour frame dialog opened by the dispatcher on the real main window:
// the frame it leaves in the action layer, the fitted picture, Cancel, the
// width countdown and the mask saved into the Frames folder.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QImage>

#include "app/ActionLayerWindowTest.h"
#include "imagepack/view/TImageEnVect.h"
#include "platform/Paths.h"
#include "text/Border_Unit.h"
#include "vcl/ColorWheel.h"
#include "vcl/Timers.h"

namespace {

// Wraps a modal result, so that a handler can return its answer in one expression.
vcl::TDialogAnswer answer(int result) {
  vcl::TDialogAnswer a;
  a.result = result;
  return a;
}

// Fixture for driving the dialog through the main window: a test sets doc, then calls Run with its
// steps.
class BorderDialog : public mvtest::DispatchWindowTest {
protected:
  // Opens the dialog, lets user work on it, and presses OK unless user returns false.
  void Run(const std::function<bool(TBorder_Form&)>& user) {
    // The handler has to be in place before Show_Form, which opens the dialog and gets its answer
    // from here. It keeps its own copy of user.
    Dialogs().Handle([user](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<TBorder_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      // EXPECT_NE only records the failure and carries on, so a wrong dialog must be answered here
      // before d is dereferenced.
      if (!d) return answer(vcl::mrCancel);
      d->show();
      if (!user(*d)) {
        d->Cancel_AdvGlowButtonClick();
        // The answer carries the result that the dialog's own button handler set, not one made up
        // by the test.
        return answer(d->result());
      }
      d->OK_AdvGlowButtonClick();
      return answer(d->result());
    });
    form->Show_Form(form.get(), "Border_Form", true);
  }
  // A gradient band of width 6 from red to yellow.
  static void Gradient(TBorder_Form& d) {
    // Moving the bar by itself leaves the redraw to the countdown. The calls after it bring the
    // preview up to this width without a timer tick.
    d.Width_AdvTrackBar->SetPosition(6);
    d.Soft3D_AdvOfficeCheckBox->setChecked(true);
    // True sets the From colour, false the To colour. The gradient runs from To at the outer edge
    // to From inside, hence yellow at x = 0.
    d.setcolor(true, vcl::RGBColor(255, 0, 0));
    d.setcolor(false, vcl::RGBColor(255, 255, 0));
    d.Fit();
  }
  TMDIChild* doc = nullptr;
};

TEST_F(BorderDialog, OkLeavesTheFrameInTheActionLayer) {
  doc = NewDoc(40, 30);
  Run([](TBorder_Form& d) {
    Gradient(d);
    // In the preview, layer 0 is the picture and layer 1 the frame.
    EXPECT_EQ(d.ImageEnVect1->LayerList().LayersCount(), 2);
    return true;
  });
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& top = doc->Layers()[1];
  EXPECT_EQ(top.Name, "TempLayer");
  // TRGB lists blue first, so {0, 255, 255} is yellow.
  EXPECT_EQ(top.Bitmap().Pixel(0, 15), (TRGB{0, 255, 255}));  // yellow at the edge
  EXPECT_EQ(top.Bitmap().Alpha(0, 15), 255);
  EXPECT_EQ(top.Bitmap().Alpha(20, 15), 0);  // the picture shows through
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Border");
  EXPECT_EQ(Px(doc, 0, 20, 15), (TRGB{10, 20, 30}));
}

TEST_F(BorderDialog, FittedPictureGrowsByTwiceTheWidthPlusFour) {
  doc = NewDoc(40, 30);
  Run([](TBorder_Form& d) {
    Gradient(d);
    d.Einpassen_AdvOfficeCheckBox->setChecked(true);
    EXPECT_FALSE(d.Flat_AdvOfficeCheckBox->isEnabled());
    // 40 + 2 × 6 + 4 = 56, and likewise 30 + 16 = 46 for the height.
    EXPECT_EQ(d.ImageEnVect1->LayerList()[0].Bitmap().Width(), 56);
    return true;
  });
  ASSERT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(QSize(doc->Layers()[0].Bitmap().Width(), doc->Layers()[0].Bitmap().Height()), QSize(56, 46));
  // The picture starts at 8, 8, so its middle 20, 15 is now at 28, 23.
  EXPECT_EQ(Px(doc, 0, 28, 23), (TRGB{10, 20, 30}));  // the picture centred
  EXPECT_EQ(doc->Layers()[1].Bitmap().Width(), 56);
}

TEST_F(BorderDialog, CancelLeavesNoFrameAndNoStep) {
  doc = NewDoc(40, 30);
  Run([](TBorder_Form& d) {
    Gradient(d);
    return false;
  });
  EXPECT_EQ(doc->LayerCount(), 1);
  // The preview was drawn before Cancel, yet the document's undo list must stay empty.
  EXPECT_EQ(doc->UndoCount(), 0);
}

TEST_F(BorderDialog, WidthCountdownRedrawsOnceTheWidthSettles) {
  doc = NewDoc(40, 30);
  Run([](TBorder_Form& d) {
    Gradient(d);
    // A new width only arms the timer and the countdown; the drawn band stays as it was.
    d.Width_AdvTrackBar->SetPosition(10);
    EXPECT_TRUE(d.Timer1->Enabled());
    EXPECT_EQ(BorderCountdown, 4);
    auto edgeDepth = [&d] {  // how deep the band's alpha reaches on the left
      const TIEBitmap& f = d.ImageEnVect1->LayerList()[1].Bitmap();
      // Counts opaque columns from the left. Depths 0 to 6 are all opaque, so width 6 gives 7 and
      // width 10 gives 11.
      int x = 0;
      while (x < f.Width() && f.Alpha(x, 15) == 255) ++x;
      return x;
    };
    EXPECT_EQ(edgeDepth(), 7);
    // The ticks are made by hand, so the test doesn't depend on real time. Three take the
    // countdown from 4 to 1 without a redraw; the fourth redraws and stops the timer.
    for (int i = 0; i < 3; ++i) d.Timer1Timer();
    EXPECT_EQ(edgeDepth(), 7);
    d.Timer1Timer();
    EXPECT_EQ(edgeDepth(), 11);
    EXPECT_FALSE(d.Timer1->Enabled());
    return false;
  });
}

TEST_F(BorderDialog, RingClickWithTheRightButtonSetsTheToColourOnly) {
  doc = NewDoc(40, 30);
  Run([](TBorder_Form& d) {
    const vcl::TColor from = d.FromColor();
    // The point lies 58 pixels to the right of 73, 73.
    d.Image1->PickAt(QPoint(73 + 58, 73), Qt::RightButton, true);
    EXPECT_EQ(d.ToColor(), vcl::RGBColor(128, 255, 0));
    EXPECT_EQ(d.FromColor(), from);
    d.SwapColors();
    EXPECT_EQ(d.FromColor(), vcl::RGBColor(128, 255, 0));
    // After the swap the label shows the red part of the colour now in From.
    EXPECT_EQ(d.Label1->text(), "R: 128");
    return false;
  });
}

TEST_F(BorderDialog, SavedMaskLandsInTheFramesFolderWithAClearInside) {
  doc = NewDoc(40, 30);
  const QString folder = platform::ProgramFolder() + QStringLiteral("Frames");
  const QString file = folder + QStringLiteral("/testmask");
  Run([this, &file, &folder](TBorder_Form& d) {
    Gradient(d);
    // The save prompt comes up while the dialog is still being handled, so its handler is set from
    // inside the outer one.
    Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
      EXPECT_EQ(rq.kind, vcl::TDialogRequest::SaveFile);
      EXPECT_EQ(QDir(rq.initialDir).absolutePath(), QDir(folder).absolutePath());
      vcl::TDialogAnswer a = answer(vcl::mrOk);
      a.value = file;
      return a;
    });
    d.Save_AdvGlowButtonClick();
    // The mask is written by the Save button itself, so cancelling the dialog afterwards doesn't
    // take it back.
    return false;
  });
  // The name was answered without an extension; saving adds .png.
  const QImage saved(file + QStringLiteral(".png"));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(qAlpha(saved.pixel(20, 15)), 0);
  EXPECT_EQ(qAlpha(saved.pixel(0, 15)), 255);
  QFile::remove(file + QStringLiteral(".png"));
}

TEST_F(BorderDialog, MenuItemAndButtonOpenTheDialog) {
  doc = NewDoc(40, 30);
  int opened = 0;
  for (const char* name : {"Border1", "Frame1_AdvGlowButton"}) {
    Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
      if (qobject_cast<TBorder_Form*>(rq.dialog)) ++opened;
      return answer(vcl::mrCancel);
    });
    // One name belongs to an action and the other to a button, so the lookup goes through QObject,
    // their common base, and the casts below pick the way to fire it.
    QObject* control = form->findChild<QObject*>(QString::fromLatin1(name));
    ASSERT_NE(control, nullptr) << name;
    if (auto* a = qobject_cast<QAction*>(control)) {
      // A disabled action or button ignores trigger and click, so this check tells that case apart
      // from a missing connection.
      EXPECT_TRUE(a->isEnabled());
      a->trigger();
    } else if (auto* b = qobject_cast<QAbstractButton*>(control)) {
      EXPECT_TRUE(b->isEnabled());
      b->click();
    }
  }
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(doc->LayerCount(), 1);
}

}  // namespace
