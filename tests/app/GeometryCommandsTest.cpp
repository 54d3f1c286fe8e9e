// The orientation and size commands: the numbers that allow or refuse them,
// the better-quality resize steps, the unused key colour, the mirrored
// doubling, and the commands on a real document through their menu items and
// buttons.
#include <QAction>
#include <QMouseEvent>
#include <QTest>

#include "MenuCommandTest.h"
#include "adjust/GeometryRules.h"
#include "adjust/RotatePreview_Form.h"
#include "app/OpenDocument.h"
#include "imagepack/IEEffects.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEPixelEffects.h"
#include "imagepack/view/TImageEnVect.h"
#include "text/TransformDialog.h"

namespace {

using geometry::TResizeStep;

TEST(GeometryRules, BetterQualityGoesInThirdsAndSharpensReductions) {
  using V = std::vector<TResizeStep>;
  // The differences of 300 and 240 are split into thirds of 100 and 80, giving 900 x 720, 800 x
  // 640 and 700 x 560. The flag asks for sharpening and is set on the steps in between of a
  // reduction, not on its last step and not when enlarging.
  EXPECT_EQ(geometry::ResizeSteps(1000, 800, 700, 560, true),
            (V{{QSize(900, 720), true}, {QSize(800, 640), true}, {QSize(700, 560), false}}));
  EXPECT_EQ(geometry::ResizeSteps(700, 560, 1000, 800, true),
            (V{{QSize(800, 640), false}, {QSize(900, 720), false}, {QSize(1000, 800), false}}));
  EXPECT_EQ(geometry::ResizeSteps(1000, 800, 700, 560, false), (V{{QSize(700, 560), false}}));
  // A difference of less than three pixels has no third to step by.
  EXPECT_EQ(geometry::ResizeSteps(100, 100, 98, 98, true), (V{{QSize(98, 98), false}}));
}

TEST(GeometryRules, DoublingAndResizeEstimates) {
  // Two pictures of 6000 x 4000 at three bytes a pixel are 144,000,000 bytes; divided by 1,048,576
  // that is 137.33. In the same way 9000 x 5000 gives 257.49, which is refused.
  EXPECT_NEAR(geometry::DoublingMegabytes(6000, 4000), 137.33, 0.01);
  EXPECT_TRUE(geometry::DoublingAllowed(6000, 4000));
  EXPECT_NEAR(geometry::DoublingMegabytes(9000, 5000), 257.49, 0.01);
  EXPECT_FALSE(geometry::DoublingAllowed(9000, 5000));
  // 22.89 is 24,000,000 bytes divided by 1,048,576, eight times the 3,000,000 bytes of a single
  // 1000 x 1000 picture.
  EXPECT_NEAR(geometry::ResizeMegabytes(1000, 1000, 2, 2), 22.89, 0.01);
}

TEST(GeometryRules, DpiAnswersAndTheSizeThatKeepsThePrint) {
  // The lowest accepted value is 50. Text that is no whole number gives no value at all, while
  // blanks around a number do no harm.
  const std::pair<const char*, std::optional<int>> answers[] = {
      {"49", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"3.5", std::nullopt},
      {"50", 50},           {" 300 ", 300}};
  for (const auto& [text, want] : answers) EXPECT_EQ(geometry::ParseDpi(QString::fromLatin1(text)), want) << text;
  // The pixels grow with the resolution, so the printed size stays: 1000 * 300 / 100 = 3000 and
  // 800 * 300 / 100 = 2400.
  EXPECT_EQ(geometry::ResolutionSize(1000, 800, 100, 100, 300), QSize(3000, 2400));
  EXPECT_EQ(geometry::ResolutionSize(1000, 801, 300, 300, 150), QSize(500, 400)) << "400.5 rounds to even";
}

TEST(UnusedColour, TheFirstValueNoPixelHas) {
  TIEBitmap b(4, 2);
  b.Fill(CreateRGB(0, 0, 0));
  // A colour counts as a number with red in the lowest byte, so CreateRGB(1, 0, 0) is 1. Here only
  // 0 is taken.
  EXPECT_EQ(IEFirstUnusedColor(b), 1);
  b.SetPixel(1, 0, CreateRGB(1, 0, 0));
  EXPECT_EQ(IEFirstUnusedColor(b), 2) << "0 and 1 are used";
  b.SetPixel(2, 0, CreateRGB(2, 0, 0));
  b.SetPixel(3, 0, CreateRGB(3, 0, 0));
  b.SetPixel(0, 1, CreateRGB(4, 0, 0));
  // Pixel (0, 0) still holds 0 and the others brought in 1 to 4, which leaves 5 as the first gap.
  EXPECT_EQ(IEFirstUnusedColor(b), 5);
  b.Fill(CreateRGB(0, 1, 0));  // 256
  // With 256 as the only used colour the answer is 0, so the search starts from the bottom and
  // does not simply go one above the highest value.
  EXPECT_EQ(IEFirstUnusedColor(b), 0);
}

TEST(MirrorDouble, TheCopyFillsTheNewHalf) {
  TIEBitmap b(3, 2);
  // Each pixel gets its own colour, so a match below proves the position and not just a similar
  // area.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) b.SetPixel(x, y, CreateRGB(x * 50, y * 50, 7));
  struct Case {
    bool vertical, mirror;
    QSize size;
    // Mirrored, column 0 of 3 lands in column 2 * 3 - 1 = 5; unmirrored it starts the new half at
    // column 3. For the copy below, row 0 of 2 lands in row 3 or row 2.
    QPoint copyOfOrigin;  // where pixel (0, 0) appears in the new half
  } cases[] = {{false, true, {6, 2}, {5, 0}}, {false, false, {6, 2}, {3, 0}},
               {true, true, {3, 4}, {0, 3}},  {true, false, {3, 4}, {0, 2}}};
  for (const Case& c : cases) {
    TIELayerList layers;
    layers.Reset(b);
    ASSERT_TRUE(IEMirrorDouble(layers, c.vertical, c.mirror));
    const TIEBitmap& out = layers[0].Bitmap();
    EXPECT_EQ(QSize(out.Width(), out.Height()), c.size);
    // The layer list keeps a size of its own, which must grow together with the bitmap.
    EXPECT_EQ(QSize(layers.Width(), layers.Height()), c.size);
    EXPECT_EQ(out.Pixel(2, 1), b.Pixel(2, 1)) << "the original half stays";
    EXPECT_EQ(out.Pixel(c.copyOfOrigin.x(), c.copyOfOrigin.y()), b.Pixel(0, 0)) << c.vertical << c.mirror;
  }
}

TEST(CanvasMarker, NearlyClearPixelsBecomeClearWhite) {
  TIEBitmap b(3, 1);
  b.Fill(CreateRGB(200, 0, 0));
  b.SetPixel(2, 0, CreateRGB(254, 1, 253));  // the marker colour itself
  b.EnsureAlphaChannel(255);
  b.SetAlpha(0, 0, 5);
  const TRGB marker = CreateRGB(254, 1, 253);
  // The order of the three calls matters. The first paints pixels of alpha 0 to 10 in the marker
  // colour, the second makes that colour fully transparent, and the third turns what is now clear
  // to white. Pixel 0 goes from alpha 5 through the marker to clear white; pixel 1 is opaque red
  // and matches none of the steps.
  IESetAlphaRangePixelsColor(b, 0, 10, marker);
  IESetTransparentColors(b, marker, marker, 0);
  IESetAlphaRangePixelsColor(b, 0, 10, TRGB{255, 255, 255});
  EXPECT_EQ(b.Pixel(0, 0), CreateRGB(255, 255, 255));
  EXPECT_EQ(b.Alpha(0, 0), 0);
  EXPECT_EQ(b.Pixel(1, 0), CreateRGB(200, 0, 0));
  EXPECT_EQ(b.Alpha(1, 0), 255);
  // This pixel was opaque, but it had the marker colour from the start, so the second call clears
  // it as well.
  EXPECT_EQ(b.Alpha(2, 0), 0);
}

// ---- the commands on a document ----

class GeometryCommands : public mvtest::MenuCommandTest {
protected:
  // The ASSERT macros need a function that returns void, so a missing button is only reported here
  // and the caller gets the null pointer.
  vcl::TAdvGlowButton* Button(const char* name) {
    auto* b = form->findChild<vcl::TAdvGlowButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  // click() imitates the left button only, so the right one needs an event of its own. sendEvent
  // delivers it at once, and the command has run when this returns. No release is sent.
  void RightPress(QWidget* w, Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::RightButton,
                  Qt::RightButton, mods);
    QCoreApplication::sendEvent(w, &e);
  }
  static QSize Size(TMDIChild* c) { return {c->PictureWidth(), c->PictureHeight()}; }
};

TEST_F(GeometryCommands, FlipsAndFixedTurnsMovePixelsAsOneStepEach) {
  TMDIChild* c = Doc();
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int steps = c->Proc().UndoCount();
  // The item names do not tell the axis: flipdown1 mirrors left to right, Flipright1 top to
  // bottom. In the 40 x 30 picture the corner goes to column 39 and then to row 29.
  Trigger("flipdown1");
  EXPECT_EQ(Px(c, 0, 39, 0), before.Pixel(0, 0)) << "mirrored left-right";
  Trigger("Flipright1");
  EXPECT_EQ(Px(c, 0, 39, 29), before.Pixel(0, 0)) << "and top-bottom";
  EXPECT_EQ(c->Proc().UndoCount(), steps + 2);
  EXPECT_FALSE(form->img_save);
  // Each flip is a step of its own, so two undos are needed to bring the corner back.
  c->Proc().UndoAndSaveRedo();
  c->Proc().UndoAndSaveRedo();
  EXPECT_EQ(Px(c, 0, 0, 0), before.Pixel(0, 0));
  Trigger("Rotate90left1");
  ASSERT_EQ(Size(c), QSize(30, 40));
  EXPECT_EQ(Px(c, 0, 0, 39), before.Pixel(0, 0)) << "a left turn takes the top-left corner down";
  Trigger("rotate90rigth1");
  // The right turn has just cancelled the left one, so the half turn starts from the original
  // position and takes (0, 0) to (39, 29).
  Trigger("rotate2");
  EXPECT_EQ(Size(c), QSize(40, 30));
  EXPECT_EQ(Px(c, 0, 39, 29), before.Pixel(0, 0));
}

TEST_F(GeometryCommands, RotateButtonTurnsByButtonAndShiftAndResetsTheExifOrientation) {
  TMDIChild* c = Doc();
  const TRGB corner = Px(c, 0, 0, 0);
  DocumentIOParams(c).EXIF_HasEXIFData = true;
  // 6 tells a viewer to turn the picture for display. Once the pixels themselves are turned the
  // tag has to become 1, the normal orientation, or the picture would be turned a second time.
  DocumentIOParams(c).EXIF_Orientation = 6;
  Button("Rotate_AdvGlowButton")->click();
  ASSERT_EQ(Size(c), QSize(30, 40));
  EXPECT_EQ(Px(c, 0, 0, 39), corner);
  EXPECT_EQ(DocumentIOParams(c).EXIF_Orientation, 1);
  RightPress(Button("Rotate_AdvGlowButton"));
  ASSERT_EQ(Size(c), QSize(40, 30)) << "the right button turns back";
  EXPECT_EQ(Px(c, 0, 0, 0), corner);
  RightPress(Button("Rotate_AdvGlowButton"), Qt::ShiftModifier);
  // The bounding box of 40 x 30 at 45 degrees is about (40 + 30) * 0.707 = 49.5 pixels wide.
  EXPECT_GT(c->PictureWidth(), 40) << "45 degrees need a larger picture";
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Rotate");
}

TEST_F(GeometryCommands, RotateButtonTurnsSelectedObjectsInsteadOfThePicture) {
  TMDIChild* c = Doc();
  TImageEnVect* v = c->ImageEnVect;
  const int a = v->AddNewObject(iekBOX, QRectF(2, 2, 10, 4));
  const int b = v->AddNewObject(iekBOX, QRectF(20, 10, 6, 2));
  v->AddSelObject(a);
  v->AddSelObject(b);
  Button("Rotate_AdvGlowButton")->click();
  EXPECT_EQ(Size(c), QSize(40, 30)) << "the picture does not turn";
  // A quarter turn swaps the sides: 10 x 4 becomes 4 x 10, and 6 x 2 becomes 2 wide. Both selected
  // objects are checked, so turning only one would fail.
  EXPECT_DOUBLE_EQ(v->Object(a).Width, 4);
  EXPECT_DOUBLE_EQ(v->Object(a).Height, 10);
  EXPECT_DOUBLE_EQ(v->Object(b).Width, 2);
}

TEST_F(GeometryCommands, MirroredDoublingBesideOrBelowAndTheRefusal) {
  TMDIChild* c = Doc();
  const TIEBitmap before = c->Layers()[0].Bitmap();
  Button("Mirror_AdvGlowButton")->click();
  ASSERT_EQ(Size(c), QSize(80, 30));
  EXPECT_EQ(Px(c, 0, 79, 0), before.Pixel(0, 0));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "CopyAndFlipHoriz");
  // The right button doubles downwards. Unmirrored, the copy starts with the original's first row
  // at row 30; mirrored, that row would be the last one, 59.
  RightPress(Button("Mirror_AdvGlowButton"), Qt::ShiftModifier);
  ASSERT_EQ(Size(c), QSize(80, 60));
  EXPECT_EQ(Px(c, 0, 0, 30), before.Pixel(0, 0)) << "with Shift the copy is not mirrored";
  EXPECT_EQ(c->Proc().UndoCaptions(0), "CopyAndFlipVert");

  // Doubled, this picture would need 257.49 MB, more than the 250 named in the message. The
  // refusal must come before anything is changed: same size and no new undo step.
  TMDIChild* big = Doc(9000, 5000);
  Dialogs().Answer(vcl::mrOk);
  const int steps = big->Proc().UndoCount();
  form->Spiegeln1Click(nullptr);
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].text, "Neue Bildgröße > 250MB, keine Vergrößerung möglich !");
  EXPECT_EQ(Size(big), QSize(9000, 5000));
  EXPECT_EQ(big->Proc().UndoCount(), steps);
  EXPECT_EQ(form->ZoomIndex, 0);
}

TEST_F(GeometryCommands, DpiTakesOnlyNumbersFromFiftyAndKeepsThePrintedSize) {
  TMDIChild* c = Doc(100, 80);
  DocumentIOParams(c).DpiX = DocumentIOParams(c).DpiY = 100;
  const int steps = c->Proc().UndoCount();
  // Both answers are confirmed with OK, so it is the text alone that makes the command do nothing.
  for (const char* bad : {"49", "abc"}) {
    Dialogs().Answer(vcl::mrOk, QString::fromLatin1(bad));
    Trigger("DPIaendern1");
    EXPECT_EQ(Size(c), QSize(100, 80)) << bad;
    EXPECT_EQ(c->Proc().UndoCount(), steps) << bad;
  }
  // A valid number with Cancel shows the opposite case: the button decides before the text is
  // looked at.
  Dialogs().Answer(vcl::mrCancel, QStringLiteral("300"));
  Trigger("DPIaendern1");
  EXPECT_EQ(Size(c), QSize(100, 80)) << "Cancel";
  Dialogs().Answer(vcl::mrOk, QStringLiteral("300"));
  Trigger("DPIaendern1");
  EXPECT_EQ(Dialogs().Requests().back().caption, "Neuer DPI-Wert(A4), akt.=100");
  // From 100 to 300 DPI both sides are multiplied by 3, so 100 x 80 becomes 300 x 240.
  EXPECT_EQ(Size(c), QSize(300, 240));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "DPI ändern in: 300");
  EXPECT_EQ(DocumentIOParams(c).DpiX, 300);
  EXPECT_EQ(form->StatusBar1->PanelText(0), "DPIx: 300 DPIy: 300");
  // A resolution whose picture could not be held is refused with a message.
  Dialogs().Answer(vcl::mrOk, QStringLiteral("300000"));
  // Two answers are needed, one for the input and one for the message that follows. From 300 to
  // 300000 the factor is 1000, which would mean 300,000 x 240,000 pixels.
  Dialogs().Answer(vcl::mrOk);
  Trigger("DPIaendern1");
  EXPECT_EQ(Size(c), QSize(300, 240));
  EXPECT_EQ(Dialogs().Requests().back().kind, vcl::TDialogRequest::Message);
}

TEST_F(GeometryCommands, FreeRotationWithPreviewTurnsOnOkAndLeavesAllOnCancel) {
  TMDIChild* c = Doc(60, 40);
  const int steps = c->Proc().UndoCount();
  // The angle is changed before Cancel, so the test shows that a turned preview leaves no trace in
  // the document.
  Run<TRotatePreview_Form>([&] { Trigger("rotiere_AngelFine"); }, vcl::mrCancel,
                           [](TRotatePreview_Form& d) { d.Angle_AdvTrackBar->SetPosition(150); });
  EXPECT_EQ(Size(c), QSize(60, 40));
  EXPECT_EQ(c->Proc().UndoCount(), steps);
  form->Prefs.ClearAfterRotation = false;
  Run<TRotatePreview_Form>([&] { Trigger("rotiere_AngelFine"); }, vcl::mrOk, [](TRotatePreview_Form& d) {
    d.Angle_AdvTrackBar->SetPosition(150);
    d.Transparent_CheckBox->setChecked(true);
    // Builds the preview at once, so the lines below read the picture for the new angle and the
    // transparent background.
    d.PreviewNow();
    const TIEBitmap& shown = d.PreviewView()->LayerList()[0].Bitmap();
    EXPECT_GT(shown.Width(), 0);
    EXPECT_EQ(shown.Alpha(0, 0), 0) << "the preview's corner is clear";
  });
  // At 30 degrees the 60 x 40 picture needs about 60 * 0.866 + 40 * 0.5 = 72 columns. The position
  // 150 set above is the track bar's own scale, not the angle.
  EXPECT_GT(c->PictureWidth(), 60) << "30 degrees";
  EXPECT_EQ(c->Proc().UndoCount(), steps + 1);
  EXPECT_TRUE(c->Proc().UndoCaptions(0).startsWith("Rotieren"));
  ASSERT_TRUE(c->Layers()[0].Bitmap().HasAlphaChannel());
  EXPECT_EQ(c->Layers()[0].Bitmap().Alpha(0, 0), 0);
}

// The perspective commands with a stand-in of the dialog: the key colour on
// an upper layer, the copy of the corrected picture, one undo step.
class FakeTransform : public QDialog, public TTransformFields {
public:
  // The command reaches the dialog through the TTransformFields pointers, so they are aimed at
  // this object and its own view. As a member, the view is destroyed before the QDialog base,
  // which therefore does not delete it again as a child.
  explicit FakeTransform(QWidget* owner) : QDialog(owner), view(this) {
    Dialog = this;
    ImageEnView1 = &view;
  }
  TImageEnView view;
};

TEST_F(GeometryCommands, PerspectiveCopiesTheCorrectedPictureAsOneStep) {
  TMDIChild* c = Doc(20, 10);
  FakeTransform* made = nullptr;
  SetTransformDialog([&](QWidget* owner) {
    made = new FakeTransform(owner);
    TIEBitmap result(20, 10);
    result.Fill(CreateRGB(5, 6, 7));
    // Puts the finished correction into the dialog's view beforehand, so OK has a known picture to
    // hand over.
    made->view.LayerList()[0].SetBitmap(result, true);
    return made;
  });
  Dialogs().Answer(vcl::mrOk);
  const int steps = c->Proc().UndoCount();
  form->StuerzendeLinienClick(form->findChild<QObject*>(QStringLiteral("StuerzendeLinien1")));
  // The factory captures made by reference and must be removed before this test's locals go out of
  // scope.
  SetTransformDialog({});
  // These checks read the dialog after the command has returned, so it must not be deleted within
  // the command.
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->ausrichten);
  EXPECT_EQ(made->trcol, form->back_color) << "the bottom layer takes the background colour";
  EXPECT_EQ(Px(c, 0, 19, 9), CreateRGB(5, 6, 7));
  EXPECT_EQ(c->Proc().UndoCount(), steps + 1);
  // The caption ends with the number of the new step, here one more than the count before the
  // command.
  EXPECT_EQ(c->Proc().UndoCaptions(0), QStringLiteral("Stürzende Linien%1").arg(steps + 1));
}

}  // namespace
