// The layer dialogs on a real canvas, answered through the dialog seam: the
// new-layer dialog, the layer-properties dialog with its pages, the exchange
// of a layer's picture, the in-place text editor and the open-picture
// dialog's preview. Layers, undo lists and pixels are read back.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "MervaloTest.h"
#include "imagepack/IEShapes.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/LayerTextEditor.h"
#include "imagepack/view/OpenPictureDialog.h"
#include "imagepack/view/TImageEnVect.h"
#include "layers/BlendModeMenu.h"
#include "layers/LayerDialogs.h"
#include "layers/Layer_option_Unit.h"

namespace {

using layerdlg::TLayerProperties_Form;

// Runs the layer dialogs, the in-place text editor and the picture preview on a real canvas
// without the main window. The fixture builds a view holding one white background layer and an
// undo processor on the same layer list, and passes both to the dialogs as their target. Since
// modal dialogs block, a test queues handlers in the order in which the dialogs will appear, then
// calls the function and compares layers, undo steps and pixels. The background is layer 0, so the
// first layer that a test adds has index 1.
class LayerDialogs : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    view = std::make_unique<TImageEnVect>();
    view->resize(500, 400);
    view->show();
    TIEBitmap bg(400, 300);
    bg.Fill(TRGB{255, 255, 255});
    view->LayerList().Reset(bg);
    view->Update();
    // The processor works on the view's own layer list, so its undo steps cover exactly what the
    // canvas shows.
    proc = std::make_unique<TImageEnProc>(&view->LayerList(), nullptr);
    target.View = view.get();
    target.Proc = proc.get();
  }
  void TearDown() override {
    // The processor holds a pointer into the view's layer list, so it has to go before the view.
    proc.reset();
    view.reset();
    MervaloTest::TearDown();
  }
  TIELayerList& Layers() { return view->LayerList(); }
  // Answers the next modal request with the properties dialog: edit, then OK or Cancel.
  void OnDialog(std::function<void(TLayerProperties_Form&)> edit, int result = vcl::mrOk) {
    // Captured by value, since the handler runs after OnDialog has returned.
    Dialogs().Handle([edit, result](const vcl::TDialogRequest& rq) {
      vcl::TDialogAnswer a;
      auto* dlg = qobject_cast<TLayerProperties_Form*>(rq.dialog);
      EXPECT_NE(dlg, nullptr) << rq.kind;
      // A null edit is allowed and means that the dialog is answered untouched.
      if (dlg && edit) edit(*dlg);
      a.result = result;
      return a;
    });
  }
  // Writes a one-colour picture into the temporary folder and returns its path. The file name's
  // extension is the sole hint about the format.
  QString WritePicture(const QString& name, int w, int h, TRGB c) {
    TIEBitmap b(w, h);
    b.Fill(c);
    TImageEnIO io(&b);
    const QString path = TempPath(name);
    EXPECT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();
    return path;
  }
  void AnswerFile(const QString& path) {
    Dialogs().Handle([path](const vcl::TDialogRequest& rq) {
      EXPECT_EQ(rq.kind, vcl::TDialogRequest::OpenFile);
      EXPECT_NE(rq.pane.widget, nullptr);  // the preview pane goes with the dialog
      vcl::TDialogAnswer a;
      a.result = vcl::mrOk;
      // The chosen path travels in the answer's value, as if picked in the file dialog.
      a.value = path;
      return a;
    });
  }
  std::unique_ptr<TImageEnVect> view;
  std::unique_ptr<TImageEnProc> proc;
  layerdlg::TLayerDialogTarget target;
};

// setText alone does not emit textEdited, which Qt keeps for user input, so the signal is sent by
// hand to reach the code that listens to typing.
void Type(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  emit edit->textEdited(text);
}
// Sets the colour and then reports it with the signal, as a pick by the user would.
void Pick(vcl::TColorSelector* sel, vcl::TColor c) {
  sel->SetSelectedColor(c);
  emit sel->ColorSelected(c);
}

TEST_F(LayerDialogs, NewShapeLayerTakesTheDefaultsOnOkAndGoesAgainOnCancel) {
  layerpalette::TNewLayerPreferences prefs;
  prefs.Locked = true;
  prefs.Cropped = true;
  // Built from the same preferences the new layer should show. The current layer count is passed
  // as well, and with one layer present the name becomes "Form1".
  const QStringList defaults = layerpalette::NewLayerDefaultLines("Form", Layers().LayersCount(), prefs);
  OnDialog([](TLayerProperties_Form& d) {
    ASSERT_NE(d.Shape, nullptr);
    // The dialog creates just the page that fits the layer's kind; the pointers of the other kinds
    // stay null.
    EXPECT_EQ(d.Line, nullptr);
    // The list has one entry for each shape in enum order, which is why the tests can use a shape
    // value as the index.
    EXPECT_EQ(d.Shape->Shape_ComboBox->count(), IEShapeCount);
    d.Shape->Shape_ComboBox->setCurrentIndex(iesHeart);
  });
  // Returns the index of the new layer, or -1 when the dialog is cancelled.
  const int index = layerdlg::NewLayerDialog(target, ielkShape, defaults);
  ASSERT_EQ(index, 1);
  ASSERT_EQ(Layers().LayersCount(), 2);
  const TIELayer& l = Layers()[1];
  EXPECT_EQ(l.Kind(), ielkShape);
  EXPECT_EQ(l.Name, "Form1");
  EXPECT_TRUE(l.Locked);
  EXPECT_TRUE(l.Cropped);
  EXPECT_TRUE(l.VisibleBox);
  EXPECT_FALSE(l.DrawOuter);
  EXPECT_EQ(l.Vector().Shape, iesHeart);
  EXPECT_EQ(proc->UndoCount(), 1);
  EXPECT_EQ(proc->UndoCaptions(0), "Neue Ebene");
  // The canvas shows it.
  TIEBitmap shown;
  Layers().Render(shown);
  // The centre of the layer's box lies inside the heart, so it cannot still be the white of the
  // background.
  EXPECT_NE(shown.Pixel(l.PosX + l.Width / 2, l.PosY + l.Height / 2), TRGB({255, 255, 255}));

  // A copy, not a reference: it has to keep the old state while the dialog works on the live list.
  const TIELayerList before = Layers();
  // The shape is changed before Cancel, so the test also covers a layer that was already edited on
  // the canvas.
  OnDialog([](TLayerProperties_Form& d) { d.Shape->Shape_ComboBox->setCurrentIndex(iesStar5); }, vcl::mrCancel);
  EXPECT_EQ(layerdlg::NewLayerDialog(target, ielkShape, defaults), -1);
  ASSERT_EQ(Layers().LayersCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(Layers()[i].SameContent(before[i])) << i;
  EXPECT_EQ(proc->UndoCount(), 1);
}

TEST_F(LayerDialogs, NewLineAndPolylineLayersOpenTheirPages) {
  const QStringList defaults = layerpalette::NewLayerDefaultLines("Linie", 1, {});
  OnDialog([](TLayerProperties_Form& d) {
    ASSERT_NE(d.Line, nullptr);
    EXPECT_EQ(d.Line->Label_Edit->text(), "MyLabelText");
  });
  ASSERT_EQ(layerdlg::NewLayerDialog(target, ielkLine, defaults), 1);
  EXPECT_EQ(Layers()[1].Vector().Text, "MyLabelText");
  EXPECT_EQ(Layers()[1].Name, "Linie1");
  OnDialog([](TLayerProperties_Form& d) { ASSERT_NE(d.Polyline, nullptr); });
  // Without default lines the dialog starts from the kind's own settings; here that is a closed
  // outline.
  ASSERT_EQ(layerdlg::NewLayerDialog(target, ielkPolyline), 2);
  EXPECT_EQ(Layers()[2].Kind(), ielkPolyline);
  EXPECT_TRUE(Layers()[2].Vector().Closed);
  EXPECT_GE(Layers()[2].Vector().Points.size(), 4);
}

TEST_F(LayerDialogs, NewImageLayerStartsFromTheOpenPictureDialog) {
  // Cancel in the file dialog: no layer, no step.
  Dialogs().Answer(vcl::mrCancel);
  EXPECT_EQ(layerdlg::NewLayerDialog(target, ielkImage), -1);
  EXPECT_EQ(Layers().LayersCount(), 1);
  EXPECT_EQ(proc->UndoCount(), 0);
  // A picture that cannot be read: its message, no layer.
  const QString bad = TempPath("bad.png");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file starts like a PNG but no picture follows, so the failure comes from reading it and
  // not from an unknown type.
  f.write("\x89PNG\r\n\x1a\n broken");
  f.close();
  AnswerFile(bad);
  // Answers are used in the order they were queued: first the file dialog, then the message about
  // the unreadable file.
  Dialogs().Answer(vcl::mrOk);  // the message
  EXPECT_EQ(layerdlg::NewLayerDialog(target, ielkImage), -1);
  EXPECT_TRUE(Dialogs().Texts().last().contains("bad.png"));
  EXPECT_EQ(Layers().LayersCount(), 1);
  // A picture: an image layer of it, after its pages.
  AnswerFile(WritePicture("red.png", 30, 20, CreateRGB(255, 0, 0)));
  // Queued behind the file answer, because the properties dialog opens only after the picture has
  // been read.
  OnDialog([](TLayerProperties_Form& d) {
    ASSERT_NE(d.Image, nullptr);
    EXPECT_EQ(d.Image->Size_Label->text(), "30 x 20");
  });
  // Index 1 again: the cancelled and the failed attempt left no layer behind.
  ASSERT_EQ(layerdlg::NewLayerDialog(target, ielkImage), 1);
  EXPECT_TRUE(Layers()[1].IsImageLayer());
  EXPECT_EQ(Layers()[1].Rect(), QRect(0, 0, 30, 20));
  EXPECT_EQ(Layers()[1].Bitmap().Pixel(5, 5), CreateRGB(255, 0, 0));
}

// A layer of each kind with a description to edit.
TIELayer Sample(TIELayerKind kind) {
  TIELayer l(kind);
  if (kind == ielkImage) {
    TIEBitmap b(20, 10);
    b.Fill(CreateRGB(0, 128, 0));
    // Replaces the whole layer, so the common settings have to follow this line or they would be
    // lost.
    l = TIELayer(b);
  }
  l.PosX = 30;
  l.PosY = 40;
  // For the image kind this stretches a 20 x 10 bitmap to a 120 x 60 box, so the bitmap and the
  // layer differ in size.
  l.Width = 120;
  l.Height = 60;
  l.Transparency = 128;
  l.Vector().Text = QStringLiteral("Hallo");
  l.Vector().FontName = QStringLiteral("Arial");  // not installed here: must survive untouched
  // Both ends share the height 0.5, which makes the line horizontal.
  if (kind == ielkLine) l.Vector().Points = {QPointF(0, 0.5), QPointF(1, 0.5)};
  if (kind == ielkPolyline) IEShapeToPolygon(l, iesStar5);
  return l;
}

TEST_F(LayerDialogs, EachPageWritesItsPropertiesIntoTheLayer) {
  // A case's check runs twice, on the live layer inside the dialog and again after OK, so it may
  // read the layer but not change it.
  struct Case {
    const char* what;
    TIELayerKind kind;
    std::function<void(TLayerProperties_Form&)> edit;
    std::function<void(const TIELayer&)> check;
  } cases[] = {
      {"shape and modifier", ielkShape,
       [](TLayerProperties_Form& d) {
         d.Shape->Shape_ComboBox->setCurrentIndex(iesCustomStar);
         // The field follows the chosen shape at once: this shape uses a modifier, while the next
         // case picks one that does not.
         EXPECT_TRUE(d.Shape->Modifier_SpinEdit->isEnabled());
         d.Shape->Modifier_SpinEdit->setValue(20);
       },
       [](const TIELayer& l) {
         EXPECT_EQ(l.Vector().Shape, iesCustomStar);
         EXPECT_EQ(l.Vector().ShapeModifier, 20);
       }},
      {"a shape without modifier", ielkShape,
       [](TLayerProperties_Form& d) {
         d.Shape->Shape_ComboBox->setCurrentIndex(iesStar5);
         EXPECT_FALSE(d.Shape->Modifier_SpinEdit->isEnabled());
       },
       [](const TIELayer& l) { EXPECT_EQ(l.Vector().Shape, iesStar5); }},
      {"line, ends and label", ielkLine,
       [](TLayerProperties_Form& d) {
         d.Line->LineWidth_SpinEdit->setValue(7);
         d.Line->EndShape_ComboBox->setCurrentIndex(ieesCircle);
         Type(d.Line->Label_Edit, "Neu");
         d.Line->LabelPos_ComboBox->setCurrentIndex(ielpAbove);
         // The label's own shape cannot be chosen while the label sits above the line.
         EXPECT_FALSE(d.Line->LabelShape_ComboBox->isEnabled());
         Pick(d.Line->LineColor_Selector, 0x0000FF);
         d.Line->RulerUnit_ComboBox->setCurrentIndex(ieruCentimeters);
       },
       [](const TIELayer& l) {
         EXPECT_EQ(l.Vector().LineWidth, 7);
         EXPECT_EQ(l.Vector().EndShape, ieesCircle);
         EXPECT_EQ(l.Vector().Text, "Neu");
         EXPECT_EQ(l.Vector().LabelPosition, ielpAbove);
         EXPECT_EQ(l.Vector().LineColor, 0x0000FFu);
         EXPECT_EQ(l.Vector().RulerUnit, ieruCentimeters);
         // The font was not touched. Its name must come through although it is not installed, and
         // not be replaced by whatever the font box could show.
         EXPECT_EQ(l.Vector().FontName, "Arial");
       }},
      {"text", ielkText,
       [](TLayerProperties_Form& d) {
         d.Text->FontSize_SpinEdit->setValue(40);
         d.Text->Bold_CheckBox->setChecked(true);
         d.Text->Alignment_ComboBox->setCurrentIndex(iejCenter);
         d.Text->Overflow_ComboBox->setCurrentIndex(ieoShrink);
         d.Text->OutlineWidth_SpinEdit->setValue(3);
         d.Text->OutlineJoin_ComboBox->setCurrentIndex(ieljRound);
         d.Text->BorderShape_ComboBox->setCurrentIndex(iesEllipse);
         Type(d.Text->Text_Edit, "Welt");
       },
       [](const TIELayer& l) {
         const TIEVectorData& v = l.Vector();
         EXPECT_EQ(v.FontSize, 40);
         EXPECT_TRUE(v.Bold);
         EXPECT_EQ(v.Alignment, iejCenter);
         EXPECT_EQ(v.TextOverflow, ieoShrink);
         EXPECT_EQ(v.TextOutlineWidth, 3);
         EXPECT_EQ(v.TextOutlineJoin, ieljRound);
         EXPECT_EQ(v.BorderShape, iesEllipse);
         EXPECT_EQ(v.Text, "Welt");
       }},
      {"automatic size ends wrapping", ielkText,
       [](TLayerProperties_Form& d) {
         d.Text->WordWrap_CheckBox->setChecked(true);
         // Order matters: wrapping is switched on first, so that automatic size has something to
         // switch off.
         d.Text->AutoSize_CheckBox->setChecked(true);
       },
       [](const TIELayer& l) {
         EXPECT_TRUE(l.Vector().AutoSize);
         EXPECT_FALSE(l.Vector().WordWrap);
       }},
      {"polyline reshaped, closed and simplified", ielkPolyline,
       [](TLayerProperties_Form& d) {
         d.Polyline->Polygon_ComboBox->setCurrentIndex(iesStar12);
         d.Polyline->Closed_CheckBox->setChecked(false);
         d.Polyline->Simplify_Button->click();
       },
       [](const TIELayer& l) {
         // The polygon is a flat list of x and y values, hence the division by 2. Simplifying has
         // to keep the full number of points.
         EXPECT_EQ(l.Vector().Points.size(), IEShapePolygon(iesStar12).size() / 2);
         EXPECT_FALSE(l.Vector().Closed);
       }},
      {"general: name, opacity, blend mode, lock", ielkShape,
       [](TLayerProperties_Form& d) {
         Type(d.General->Name_Edit, "Neue Form");
         d.General->Opacity_SpinEdit->setValue(40);
         d.General->Locked_CheckBox->setChecked(true);
         d.General->PosX_SpinEdit->setValue(5);
         blendmenu::FindItem(d.General->Operation_Menu, ielScreen)->trigger();
         // The button shows the chosen mode, so its text must follow the menu item.
         EXPECT_EQ(d.General->Operation_Button->text(), blendmenu::ButtonCaption(blendmenu::FindItem(d.General->Operation_Menu, ielScreen)));
       },
       [](const TIELayer& l) {
         EXPECT_EQ(l.Name, "Neue Form");
         EXPECT_EQ(l.Transparency, 102);  // 40 % by the shared rule
         EXPECT_TRUE(l.Locked);
         EXPECT_EQ(l.PosX, 5);
         EXPECT_EQ(l.Operation, ielScreen);
       }},
      {"effects of an image layer", ielkImage,
       [](TLayerProperties_Form& d) {
         d.Effects->Shadow_CheckBox->setChecked(true);
         d.Effects->ShadowDistance_SpinEdit->setValue(12.5);
         // A negative angle has to be stored as entered and not turned into 315.
         d.Effects->ShadowAngle_SpinEdit->setValue(-45);
         d.Effects->Border_CheckBox->setChecked(true);
         d.Effects->BorderWidth_SpinEdit->setValue(4);
         Pick(d.Effects->FillColor2_Selector, 0x00FF00);
         d.Effects->Gradient_ComboBox->setCurrentIndex(gpgVertical);
         d.Effects->Feather_SpinEdit->setValue(9);
       },
       [](const TIELayer& l) {
         EXPECT_TRUE(l.Effects.ShadowEnabled);
         EXPECT_DOUBLE_EQ(l.Effects.ShadowDistance, 12.5);
         EXPECT_DOUBLE_EQ(l.Effects.ShadowAngle, -45);
         // A layer without a border has the colour IEColorNone, so ticking the box must also give
         // it a real colour.
         EXPECT_NE(l.Effects.BorderColor, IEColorNone);
         EXPECT_EQ(l.Effects.BorderWidth, 4);
         EXPECT_EQ(l.Effects.FillColor2, 0x00FF00u);
         EXPECT_EQ(l.Effects.FillGradient, gpgVertical);
         EXPECT_EQ(l.Effects.EdgeFeather, 9);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the layers of the case before, so the sample is again at index 1. The undo list is
    // not reset, which is why the steps are counted from here.
    Layers().Reset(400, 300);
    Layers().LayersAdd(Sample(c.kind));
    const int steps = proc->UndoCount();
    bool live = false;
    OnDialog([&](TLayerProperties_Form& d) {
      c.edit(d);
      c.check(Layers()[1]);  // on the canvas while the dialog is open
      live = true;
    });
    ASSERT_TRUE(layerdlg::LayerPropertiesDialog(target));
    // If the dialog were of another type the edit would be skipped; the flag makes sure that it
    // ran to its end.
    EXPECT_TRUE(live);
    c.check(Layers()[1]);
    // However many fields a case changes, OK leaves one undo step.
    EXPECT_EQ(proc->UndoCount(), steps + 1);
    EXPECT_EQ(proc->UndoCaptions(0), "Ebeneneigenschaften");
  }
}

TEST_F(LayerDialogs, OkWithoutAChangeKeepsTheLayerExactlyAndCancelPutsItBack) {
  for (TIELayerKind kind : {ielkImage, ielkShape, ielkLine, ielkText, ielkPolyline}) {
    SCOPED_TRACE(int(kind));
    Layers().Reset(400, 300);
    Layers().LayersAdd(Sample(kind));
    // Copied by value, because the dialog changes the layer in place.
    const TIELayer before = Layers()[1];
    OnDialog(nullptr);
    ASSERT_TRUE(layerdlg::LayerPropertiesDialog(target));
    EXPECT_TRUE(Layers()[1].SameContent(before));
    // Many edits, then Cancel: the layer as it was, and no step.
    const int steps = proc->UndoCount();
    OnDialog(
        [](TLayerProperties_Form& d) {
          d.General->Opacity_SpinEdit->setValue(10);
          d.General->Width_SpinEdit->setValue(33);
          d.Effects->Glow_CheckBox->setChecked(true);
          d.Effects->Feather_SpinEdit->setValue(5);
          // The text and line pages exist only for their kinds, so they are checked for null; the
          // general and effects pages are there for the five kinds tried here.
          if (d.Text) d.Text->FontSize_SpinEdit->setValue(77);
          if (d.Line) d.Line->LineWidth_SpinEdit->setValue(9);
        },
        vcl::mrCancel);
    EXPECT_FALSE(layerdlg::LayerPropertiesDialog(target));
    EXPECT_TRUE(Layers()[1].SameContent(before));
    EXPECT_EQ(proc->UndoCount(), steps);
  }
  // No opacity drifts through the percent field: every value comes back.
  Layers().Reset(40, 30);
  Layers().LayersAdd(Sample(ielkShape));
  // The field knows 101 percents for 256 opacities. Writing it back unasked would turn 128 into 50
  // percent and then into 127, so an untouched field must not be written.
  for (int opacity = 0; opacity <= 255; ++opacity) {
    Layers()[1].Transparency = opacity;
    OnDialog(nullptr);
    ASSERT_TRUE(layerdlg::LayerPropertiesDialog(target));
    ASSERT_EQ(Layers()[1].Transparency, opacity);
  }
}

TEST_F(LayerDialogs, ExchangingThePictureKeepsThePlaceAndSize) {
  TIEBitmap small(10, 10);
  small.Fill(CreateRGB(0, 0, 255));
  Layers().LayersAdd(small, 50, 60);
  // The box is 80 x 40 while the new picture is 16 x 8, so taking over the picture's size would be
  // noticed.
  Layers()[1].Width = 80;
  Layers()[1].Height = 40;
  Layers()[1].ResampleFilter = rfNone;
  AnswerFile(WritePicture("green.png", 16, 8, CreateRGB(0, 255, 0)));
  ASSERT_TRUE(layerdlg::ReplaceLayerPicture(target));
  EXPECT_EQ(Layers()[1].Rect(), QRect(50, 60, 80, 40));
  EXPECT_EQ(Layers()[1].Bitmap().Width(), 16);
  TIEBitmap shown;
  Layers().Render(shown);
  // This point lies 70 right and 30 below the layer's corner, outside an unstretched 16 x 8
  // picture.
  EXPECT_EQ(shown.Pixel(120, 90), CreateRGB(0, 255, 0));  // stretched over the layer's box
  EXPECT_EQ(proc->UndoCaptions(0), "Ebenen Bild austauschen");
  // Not an image layer: nothing is asked.
  Layers().LayersAdd(Sample(ielkShape));
  // Counting requests shows that the call gives up before it opens a file dialog and does not
  // merely fail after one.
  const size_t asked = Dialogs().Requests().size();
  EXPECT_FALSE(layerdlg::ReplaceLayerPicture(target));
  EXPECT_EQ(Dialogs().Requests().size(), asked);
}

TEST_F(LayerDialogs, InPlaceEditorKeepsTheTextOnFocusLossAndEscWithOneStep) {
  Layers().LayersAdd(Sample(ielkText));
  TLayerTextEditor* e = TLayerTextEditor::Open(view.get(), 1, proc.get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(TLayerTextEditor::Of(view.get()), e);
  EXPECT_EQ(e->toPlainText(), "Hallo");
  // Moves the cursor behind the existing text, so that the typed characters are added at its end.
  QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(e, " Welt");
  // The focus goes to another control of the window.
  auto* other = new QLineEdit(view.get());
  other->show();
  view->activateWindow();
  QApplication::setActiveWindow(view.get());
  e->setFocus();
  // The editor must really hold the focus first, or moving it to the other control would cause no
  // focus loss to react to.
  ASSERT_TRUE(QTest::qWaitFor([e] { return e->hasFocus(); }, 1000));
  other->setFocus();
  // The editor has closed itself, so e must not be used again until a new one is opened.
  EXPECT_EQ(TLayerTextEditor::Of(view.get()), nullptr);
  EXPECT_EQ(Layers()[1].Vector().Text, "Hallo Welt");
  EXPECT_EQ(proc->UndoCount(), 1);
  // Esc ends it too and keeps the text.
  e = TLayerTextEditor::Open(view.get(), 1, proc.get());
  ASSERT_NE(e, nullptr);
  QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(e, "!");
  // Esc does not discard here: what was typed is kept and becomes a step of its own.
  QTest::keyClick(e, Qt::Key_Escape);
  EXPECT_EQ(Layers()[1].Vector().Text, "Hallo Welt!");
  EXPECT_EQ(proc->UndoCount(), 2);
  // A session without a change leaves no step.
  e = TLayerTextEditor::Open(view.get(), 1, proc.get());
  // Closed from outside without typing, which must not count as a change.
  TLayerTextEditor::CloseOn(view.get());
  EXPECT_EQ(proc->UndoCount(), 2);
  // Undo takes the whole session back.
  proc->UndoAndSaveRedo();
  // Just the last session is undone: the exclamation mark goes, while the text of the first
  // session stays.
  EXPECT_EQ(Layers()[1].Vector().Text, "Hallo Welt");
}

TEST_F(LayerDialogs, InPlaceEditorEditsALabelAndRichText) {
  TIELayer line = Sample(ielkLine);
  line.Vector().Text = "Label";
  Layers().LayersAdd(line);
  TLayerTextEditor* e = TLayerTextEditor::Open(view.get(), 1, proc.get());
  ASSERT_NE(e, nullptr);
  // A line's label is plain text, so the editor must not take in formatting.
  EXPECT_FALSE(e->acceptRichText());
  // With everything selected, the typed word replaces the label instead of extending it.
  e->selectAll();
  QTest::keyClicks(e, "Pfeil");
  e->Close();
  EXPECT_EQ(Layers()[1].Vector().Text, "Pfeil");
  TIELayer rich = Sample(ielkText);
  // The flag makes the text count as HTML, so the editor shows "fett" without its tags.
  rich.Vector().IsRichText = true;
  rich.Vector().Text = "<b>fett</b>";
  Layers().LayersAdd(rich);
  e = TLayerTextEditor::Open(view.get(), 2, proc.get());
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->acceptRichText());
  EXPECT_EQ(e->toPlainText(), "fett");
  QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(e, " und mehr");
  e->Close();
  EXPECT_TRUE(Layers()[2].Vector().Text.contains("und mehr"));
  // Qt writes bold text back as a style and not as the original tag, so the test looks for the
  // style name.
  EXPECT_TRUE(Layers()[2].Vector().Text.contains("font-weight"));  // the formatting stays
  // Not for an image layer.
  Layers().LayersAdd(TIEBitmap(4, 4));
  // An image layer has no text to edit, so no editor is made and the caller gets null.
  EXPECT_EQ(TLayerTextEditor::Open(view.get(), 3, proc.get()), nullptr);
}

TEST_F(LayerDialogs, PreviewShowsTheSizeOfABigJpegWithoutDecodingItWhole) {
  // Large enough, at 24 million pixels, that a full decode for a small preview would be a waste.
  TIEBitmap big(6000, 4000);
  big.Fill(CreateRGB(10, 200, 30));
  const QString jpeg = TempPath("big.jpg");
  TImageEnIO io(&big);
  ASSERT_TRUE(io.SaveToFile(jpeg));
  TPicturePreviewPane pane;
  pane.ShowFile(jpeg);
  EXPECT_TRUE(pane.Acceptable());
  EXPECT_TRUE(pane.InfoText().contains("6000 x 4000")) << pane.InfoText().toStdString();
  EXPECT_TRUE(pane.InfoText().contains("24")) << pane.InfoText().toStdString();
  EXPECT_TRUE(pane.InfoText().contains("JPEG")) << pane.InfoText().toStdString();
  EXPECT_TRUE(pane.HasThumbnail());
  // 6000 / 8 = 750 and 4000 / 8 = 500: the picture is scaled down while it is being decoded.
  EXPECT_EQ(pane.LastDecodedSize(), QSize(750, 500));  // an eighth, not 24 megapixels
}

TEST_F(LayerDialogs, ACorruptFileShowsTheReadersErrorAndOpenStaysDisabled) {
  const QString bad = TempPath("broken.jpg");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The length is given explicitly: four leading bytes and 16 characters of text make 20.
  f.write(QByteArray("\xFF\xD8\xFF\xE0 this is no JPEG", 20));
  f.close();
  TImageEnIO io;
  // The reader has to fail on its own first; its error is the text expected in the pane below.
  ASSERT_FALSE(io.ParamsFromFile(bad));
  // The pane in a real, non-native file dialog, as the seam lays it out.
  QFileDialog dlg;
  // The native dialog has no Qt layout or button box, and the pane and the Open button are reached
  // through those.
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  // The dialog is the parent, so it owns the pane and deletes it.
  auto* pane = new TPicturePreviewPane(&dlg);
  qobject_cast<QGridLayout*>(dlg.layout())->addWidget(pane, 0, 9, 1, 1);
  QPushButton* open = dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
  ASSERT_NE(open, nullptr);
  pane->ShowFile(bad);
  EXPECT_FALSE(pane->Acceptable());
  EXPECT_EQ(pane->InfoText(), io.LastError());
  EXPECT_FALSE(pane->HasThumbnail());
  // The pane switches the button of the dialog that it sits in, so an unreadable file cannot be
  // opened.
  EXPECT_FALSE(open->isEnabled());
  pane->ShowFile(WritePicture("fine.png", 4, 4, CreateRGB(1, 2, 3)));
  // The block is not final: choosing a readable picture enables the button again.
  EXPECT_TRUE(open->isEnabled());
}

}  // namespace
