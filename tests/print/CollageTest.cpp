// The collage editor: its placement, grid, zoom and angle rules as tables;
// the window driven as a user would (automatic placement, adding elements,
// ^/v, undo captions, the settings section); layered files round trip, the
// flattened export and hostile collage files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <cmath>

#include "MervaloTest.h"
#include "imagepack/IENFormat.h"
#include "imagepack/IEShapes.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Paths.h"
#include "print/CollageRuler.h"
#include "print/CollageRules.h"
#include "print/Collage_Unit.h"
#include "vcl/IniFiles.h"

namespace {

// Each place in a row goes 100 to the right. The first column starts at y 30 and column k at 50 *
// (k + 1); row 0 adds 7, later rows add their row height. So place 7 is (8 + 700, 400 + 7), and
// place 9, column 1 of row 1, is (108, 100 + 75).
TEST(CollageRules, PlacementCascadesInRowsOfEightOrSix) {
  // Landscape 800 x 600: P = 9, rows 600 div 8 = 75 apart.
  const auto land = collage::CascadePositions(800, 600, 25);
  ASSERT_EQ(land.size(), 20u);  // never more than 20
  EXPECT_EQ(land[0], QPoint(8, 37));
  EXPECT_EQ(land[1], QPoint(108, 107));
  EXPECT_EQ(land[7], QPoint(708, 407));
  EXPECT_EQ(land[8], QPoint(8, 75 + 30));  // the ninth starts row 1
  EXPECT_EQ(land[9], QPoint(108, 100 + 75));
  EXPECT_EQ(land[16], QPoint(8, 150 + 30));
  // A square counts as landscape.
  EXPECT_EQ(collage::CascadePositions(500, 500, 9)[8], QPoint(8, 500 / 8 + 30));
  // Portrait 600 x 800: P = 7, rows 800 div 6 = 133 apart, 6 a row.
  const auto port = collage::CascadePositions(600, 800, 8);
  EXPECT_EQ(port[5], QPoint(508, 300 + 7));
  EXPECT_EQ(port[6], QPoint(8, 133 + 30));
  EXPECT_EQ(port[7], QPoint(108, 100 + 133));
}

TEST(CollageRules, AngleCaptionsAndNames) {
  // Angles run from zero downwards and go round at the ends: 1 becomes 1 - 360 = -359, while -361
  // starts again at 0.
  EXPECT_EQ(collage::WrapAngle(1), -359);
  EXPECT_EQ(collage::WrapAngle(-361), 0);
  EXPECT_EQ(collage::WrapAngle(-180), -180);
  // The number in the undo captions is two less than the one passed in: 1 gives -1, and 4 gives 2
  // for a removed layer.
  EXPECT_EQ(collage::AddPictureCaption(1), "Add Bild Ebenen -1");
  EXPECT_EQ(collage::RemoveLayerCaption(4), "Entfernte Ebene 2");
  EXPECT_EQ(TCollage_Form::TransparencyHint(0), "Transparenz = 100%");
  // Case does not matter here and the last extension decides, so e.mpeg.jpg still counts as a
  // picture.
  for (const char* skipped : {"a.pdf", "b.MPG", "c.mp4", "d.Avi"}) EXPECT_TRUE(collage::SkippedByPlacement(skipped));
  EXPECT_FALSE(collage::SkippedByPlacement("e.mpeg.jpg"));
  EXPECT_TRUE(collage::IsLayeredName("x.ien"));
  // Here case does matter: SaveTo treats a name in .IEN as a flattened export, which a later test
  // relies on.
  EXPECT_FALSE(collage::IsLayeredName("x.IEN"));
  EXPECT_EQ(collage::OperationNames().size(), 38);
  EXPECT_EQ(collage::OperationNames()[37], "Luminosity");
}

// Opens a collage over a grey background, with a target that stands in for the browser. The
// lambdas read selection and fromBrowser when they are called, so a test can set both after SetUp,
// as long as it does so before FormActivate. The form holds a pointer to document, which is
// declared before it and therefore outlives it.
class CollageWindow : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    make(800, 600);
  }
  void make(int w, int h) {
    // The old form goes first, since it still points at document, whose content is replaced next.
    form.reset();
    TIEBitmap bg(w, h);
    bg.Fill(TRGB{200, 200, 200});
    document.Reset(bg);
    form = std::make_unique<TCollage_Form>(nullptr, &document);
    TCollageTarget t;
    t.SelectionPaths = [this] { return selection; };
    t.FromBrowser = [this] { return fromBrowser; };
    t.ClearFromBrowser = [this] { fromBrowser = false; };
    form->SetTarget(std::move(t));
  }
  QString picture(const QString& name, int w = 40, int h = 30) {
    TIEBitmap b(w, h);
    b.Fill(TRGB{0, 128, 255});
    const QString path = TempPath(name);
    TImageEnIO io(&b);
    EXPECT_TRUE(io.SaveToFile(path));
    return path;
  }
  // Asks the current form each time, so it stays right after make has replaced the form. A
  // reference kept across make would not.
  TIELayerList& layers() { return form->Layers(); }
  TIELayerList document;
  QStringList selection;
  bool fromBrowser = false;
  std::unique_ptr<TCollage_Form> form;
};

TEST_F(CollageWindow, TwentyFivePicturesPlaceTwentyAfterTheMessage) {
  const QString one = picture("one.png");
  for (int i = 0; i < 25; ++i) selection << one;
  // The file does not exist, which does no harm: its name alone gets it skipped.
  selection.insert(3, TempPath("clip.avi"));  // skipped, takes no place
  Dialogs().Answer(vcl::mrOk);
  fromBrowser = true;
  form->FormActivate();
  EXPECT_EQ(Dialogs().Texts(), QStringList{"Es werden nur maximal 20 Ebenen erstellt !"});
  // Twenty pictures and the background, which is layer 0.
  ASSERT_EQ(layers().LayersCount(), 21);
  EXPECT_EQ(layers()[1].Name, "Image 1");
  // The 40 x 30 picture is enlarged to 1024 x 768, which keeps its 4:3 shape.
  EXPECT_EQ(layers()[1].Bitmap().Width(), 1024);
  EXPECT_EQ(layers()[1].Bitmap().Height(), 768);
  EXPECT_TRUE(layers()[1].AspectRatioLocked);
  // Layer 9 is the ninth picture, since the background is layer 0, so it takes the first place of
  // row 1.
  EXPECT_EQ(QPoint(layers()[9].PosX, layers()[9].PosY), QPoint(8, 600 / 8 + 30));
  // Undo index 0 is the newest step and the highest index the oldest: the first picture gives 1 -
  // 2 = -1, the twentieth 20 - 2 = 18.
  EXPECT_EQ(form->Proc().UndoCaptions(form->Proc().UndoCount() - 1), "Add Bild Ebenen -1");
  EXPECT_EQ(form->Proc().UndoCaptions(0), "Add Bild Ebenen 18");
}

TEST_F(CollageWindow, OnlyVideosAndPdfPlaceNothing) {
  make(600, 800);
  selection = {TempPath("a.mp4"), TempPath("b.PDF")};
  fromBrowser = true;
  Dialogs().Answer(vcl::mrOk);
  form->FormActivate();
  EXPECT_EQ(Dialogs().Texts(), QStringList{"Videos wie MPG und AVI oder PDF Dateien werden nicht unterstützt!"});
  EXPECT_EQ(layers().LayersCount(), 1);
}

TEST_F(CollageWindow, ElementsGoBelowThePreviousAndUpDownKeepTheBackground) {
  const int shape = form->AddShape();
  EXPECT_EQ(QPoint(layers()[shape].PosX, layers()[shape].PosY), QPoint(10, 10));
  EXPECT_EQ(layers()[shape].Name, "Shape Layer ");
  EXPECT_EQ(layers()[shape].Vector().Shape, 14);  // no settings: "5-Point Star"
  const int text = form->AddText();
  EXPECT_EQ(QPoint(layers()[text].PosX, layers()[text].PosY), QPoint(10, 120));
  EXPECT_EQ(layers()[text].Width, 400);  // spacing 8: 400 div 8 * 8
  const int label = form->AddLabel();
  // A label is a line layer that carries a text, not a kind of its own.
  EXPECT_EQ(layers()[label].Kind(), ielkLine);
  EXPECT_EQ(layers()[label].Vector().Text, "Label");
  const int panel = form->AddColorPanel();
  EXPECT_EQ(layers()[panel].Width, 400);
  EXPECT_EQ(layers()[panel].Height, 150);
  // "v" on layer 1 and "^" on the top or the background change nothing.
  layers().SetLayersCurrent(1);
  form->LayerDown();
  EXPECT_EQ(layers()[1].Name, "Shape Layer ");
  layers().SetLayersCurrent(0);
  form->LayerUp();
  EXPECT_EQ(layers()[0].Name, "Background");
  layers().SetLayersCurrent(2);
  // The order is background, shape, text, label, panel. Moving up swaps text at 2 with label at 3,
  // and the current index follows the moved layer.
  form->LayerUp();
  EXPECT_EQ(layers()[3].Name, "Text Layer ");
  EXPECT_EQ(layers().LayersCurrent(), 3);
  // Deleting: an undo step, and Undo brings the layer back.
  const int before = layers().LayersCount();
  form->DeleteLayer();
  EXPECT_EQ(layers().LayersCount(), before - 1);
  EXPECT_EQ(form->Proc().UndoCaptions(0), collage::RemoveLayerCaption(before));
  form->UndoClick();
  EXPECT_EQ(layers().LayersCount(), before);
  layers().SetLayersCurrent(0);
  // Removing a real layer asked nothing, but with the background current a message appears, so an
  // answer has to be waiting.
  Dialogs().Answer(vcl::mrOk);
  form->DeleteLayer();
  EXPECT_EQ(Dialogs().Texts().back(), "Es sind keine Ebenen zum löschen vorhanden !");
}

TEST_F(CollageWindow, ControlsGoIntoTheLayerAndComeBack) {
  const int shape = form->AddShape();
  form->Border_SpinEdit->SetValue(4);
  form->Gradient_ComboBox->SetItemIndex(2);
  form->Operation_ComboBox->SetItemIndex(11);
  form->Transparency_TrackBar->SetPosition(100);
  form->cmbShape->SetItemIndex(iesCustomStar);
  EXPECT_TRUE(form->Modifier_SpinEdit->isEnabled());
  // Refers to the layer in the list itself, so it shows each change made through the controls. It
  // is not read again once AddText has changed the list.
  const TIELayer& l = layers()[shape];
  EXPECT_EQ(l.Effects.BorderWidth, 4);
  EXPECT_EQ(l.Effects.FillGradient, 2);
  EXPECT_EQ(l.Effects.FillColor2, form->GradientColor_Selector->SelectedColor());
  EXPECT_EQ(l.Operation, ielScreen);
  EXPECT_EQ(l.Transparency, 100);
  EXPECT_EQ(l.Vector().Shape, iesCustomStar);
  // Shadow: applied after the countdown, the angle kept in the Tag.
  form->Shadow_CheckBox->click();
  form->ShadowAngle_SpinEdit->SetValue(-45);
  // Changing the shadow controls starts a countdown; the layer gets the values when it ends, here
  // after three ticks fired by hand.
  for (int i = 0; i < 3; ++i) form->Timer1.Fire();
  EXPECT_TRUE(l.Effects.ShadowEnabled);
  EXPECT_EQ(l.Tag, -45);
  // Changes the control alone: the timer is not fired again, so the layer's Tag stays -45, and
  // that is the angle shown when the layer is selected again.
  form->ShadowAngle_SpinEdit->SetValue(1);
  EXPECT_EQ(form->ShadowAngle_SpinEdit->Value(), -359);
  // Another layer in between, then back: the controls follow the layer.
  form->AddText();
  form->ImageEnView1->SetLayersCurrent(shape);
  EXPECT_EQ(form->Operation_ComboBox->ItemIndex(), 11);
  EXPECT_EQ(form->Transparency_TrackBar->Position(), 100);
  EXPECT_EQ(form->ShadowAngle_SpinEdit->Value(), -45);
  EXPECT_EQ(form->ShadowDistance_SpinEdit->Value(), 0);  // not kept with the layer
  EXPECT_EQ(form->Pages->ActivePageIndex(), TCollage_Form::pgShape);
}

TEST_F(CollageWindow, GridSnapsOnlyWithTheToggleDown) {
  const int shape = form->AddShape();
  layers()[shape].PosX = 13, layers()[shape].PosY = 11;
  form->ArmGridSnap(2);
  EXPECT_FALSE(form->Grid_Timer.Enabled());  // toggle up: no snapping
  form->Raster_Button->SetDown(true);
  form->GridSpacing = 8;
  // The argument is the number of ticks to wait: the first tick leaves the layer alone, the second
  // moves it and stops the timer. With spacing 8 each coordinate goes to the nearest multiple, 13
  // to 16 and 11 to 8.
  form->ArmGridSnap(2);
  EXPECT_TRUE(form->Grid_Timer.Enabled());
  form->Grid_Timer.Fire();
  EXPECT_EQ(layers()[shape].PosX, 13);
  form->Grid_Timer.Fire();
  EXPECT_EQ(QPoint(layers()[shape].PosX, layers()[shape].PosY), QPoint(16, 8));
  EXPECT_FALSE(form->Grid_Timer.Enabled());
}

TEST_F(CollageWindow, SettingsDefaultsAndQuirks) {
  EXPECT_EQ(form->RasterSize_SpinEdit->Value(), 8);
  EXPECT_EQ(form->cmbShape->ItemIndex(), 14);
  EXPECT_EQ(form->PolyLineShape->ItemIndex(), 5);
  EXPECT_EQ(form->TextSize_Edit->text(), "30");
  form->TextEdge_SpinEdit->SetValue(7);
  form->Operation_ComboBox->SetItemIndex(5);
  form->Rotate_Button->SetDown(true);
  ASSERT_TRUE(form->RW_Ini(false));
  const vcl::TIniFile ini(platform::SettingsFile());
  // The text edge is written as 0 whatever the control holds, here 7, so it also comes back as 0.
  EXPECT_EQ(ini.ReadInteger("Collage_Form", "TextBorder", -1), 0);
  // Neither the operation nor the transparency is written. A transparency already in the file is
  // still read, as the 40 put there below shows.
  EXPECT_FALSE(ini.ValueExists("Collage_Form", "Operation"));
  EXPECT_FALSE(ini.ValueExists("Collage_Form", "Transparenz"));
  EXPECT_TRUE(ini.ReadBool("Collage_Form", "Rotate", false));
  // Read back: Rotate is never read, an out-of-range value takes the default.
  vcl::TIniFile edit(platform::SettingsFile());
  edit.WriteInteger("Collage_Form", "RasterSize", 9999);
  edit.WriteInteger("Collage_Form", "Transparenz", 40);
  // The file has to be written before make, because the new form takes its settings from it.
  ASSERT_TRUE(edit.UpdateFile());
  make(800, 600);
  EXPECT_FALSE(form->Rotate_Button->Down());
  EXPECT_EQ(form->RasterSize_SpinEdit->Value(), 8);
  EXPECT_EQ(form->Transparency_TrackBar->Position(), 40);
  EXPECT_EQ(form->TextEdge_SpinEdit->Value(), 0);
}

TEST_F(CollageWindow, LayeredFileRoundTripsEveryKind) {
  form->AddShape();
  form->Border_SpinEdit->SetValue(3);
  form->AddText();
  form->Fit_CheckBox->SetChecked(true);
  form->Shadow_CheckBox->click();
  form->AddPolyline();
  form->AddLabel();
  form->RulerMode_CheckBox->SetChecked(true);
  form->AddColorPanel();
  const int img = form->AddImage(picture("pic.png", 64, 48));
  layers()[img].Rotate = 30;
  form->Crop_CheckBox->SetChecked(true);
  // A copy, not a reference, because DeleteAll empties the form's own list before the comparison.
  const TIELayerList before = layers();
  const QString file = TempPath("c.ien");
  ASSERT_TRUE(form->SaveTo(file));
  EXPECT_FALSE(form->CollageModified);
  form->DeleteAll();
  ASSERT_TRUE(form->OpenFrom(file));
  // Set by a successful open; the test with broken files expects it to stay false.
  EXPECT_TRUE(form->nochild);
  ASSERT_EQ(layers().LayersCount(), before.LayersCount());
  // Starts at 1: for the background, just its Selectable flag is checked, below. After loading,
  // layer 1 is current.
  for (int i = 1; i < before.LayersCount(); ++i) {
    EXPECT_EQ(layers()[i].Name, before[i].Name) << i;
    EXPECT_TRUE(layers()[i].SameContent(before[i])) << i;
    EXPECT_EQ(layers()[i].Effects, before[i].Effects) << i;
    EXPECT_EQ(layers()[i].Rect(), before[i].Rect()) << i;
  }
  EXPECT_EQ(layers().LayersCurrent(), 1);
  EXPECT_FALSE(layers()[0].Selectable);
}

TEST_F(CollageWindow, FlattenedExportEqualsTheCanvasAndKeepsTheLayers) {
  form->AddShape();
  form->AddText();
  form->Operation_ComboBox->SetItemIndex(4);
  TIEBitmap canvas;
  // Rendered before saving, so the file is compared with what the canvas showed then.
  layers().Render(canvas);
  const int count = layers().LayersCount();
  const QString file = TempPath("flat.png");
  ASSERT_TRUE(form->SaveTo(file));
  EXPECT_EQ(layers().LayersCount(), count);
  EXPECT_TRUE(form->CollageModified);  // only a layered save clears it
  TIEBitmap back;
  TImageEnIO io(&back);
  ASSERT_TRUE(io.LoadFromFile(file));
  // Both sides drop their alpha channel, so just the colours are compared.
  back.RemoveAlphaChannel();
  canvas.RemoveAlphaChannel();
  EXPECT_TRUE(back.SameContent(canvas));
  // Upper-case ".IEN" exports flattened too: one layer, the canvas.
  const QString upper = TempPath("flat.IEN");
  ASSERT_TRUE(form->SaveTo(upper));
  TIELayerList read;
  ASSERT_TRUE(LoadLayersFromFile(upper, read, nullptr, nullptr));
  ASSERT_EQ(read.LayersCount(), 1);
  TIEBitmap single = read[0].Bitmap();
  single.RemoveAlphaChannel();
  EXPECT_TRUE(single.SameContent(canvas));
  EXPECT_EQ(layers().LayersCount(), count);
}

TEST_F(CollageWindow, HostileCollageFilesLeaveTheOpenCollage) {
  form->AddShape();
  const QString good = TempPath("good.ien");
  ASSERT_TRUE(form->SaveTo(good));
  QFile f(good);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray data = f.readAll();
  QByteArray flipped = data;
  // Flips a single bit in the middle, leaving the length and the stored checksum as they were.
  flipped[data.size() / 2] = char(flipped[data.size() / 2] ^ 0x40);
  // A layer count far beyond the file: the header block with its checksum made right.
  QByteArray counted = data;
  const int head = counted.indexOf("HEAD");
  ASSERT_GT(head, 0);
  // The block is a four-byte name, a four-byte little-endian length, the data, then the checksum.
  // The two low length bytes are enough for this short header.
  const quint32 len = quint32(uchar(counted[head + 4])) | quint32(uchar(counted[head + 5])) << 8;
  for (int b = 0; b < 4; ++b) counted[head + 8 + 8 + b] = char(0xFF);  // width, height, then the count
  // The checksum runs over the name and then the data, continuing from the first result. Were it
  // left stale, the file could be refused for that, and the huge count would go untested.
  const quint32 crc = IENCrc32(counted.constData() + head + 8, len, IENCrc32(counted.constData() + head, 4));
  for (int b = 0; b < 4; ++b) counted[head + 8 + int(len) + b] = char(crc >> (8 * b));
  // More layers than a collage takes, each one well formed.
  TIELayerList many;
  many.Reset(4, 4);
  // Together with the background this is one layer over the limit. IENEncode writes the list
  // directly, without going through the form.
  for (int i = 0; i < collage::kMaxCollageLayers; ++i) many.LayersAdd(TIEBitmap(1, 1));
  const QByteArray tooMany = IENEncode(many, nullptr);
  const std::pair<const char*, QByteArray> cases[] = {
      {"cut.ien", data.left(data.size() - 20)}, {"flip.ien", flipped}, {"count.ien", counted},
      {"many.ien", tooMany}, {"text.ien", QByteArray("not a picture")}};
  const int count = layers().LayersCount();
  for (const auto& [name, bytes] : cases) {
    const QString path = TempPath(name);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    Dialogs().Answer(vcl::mrOk);
    // Each bad file has to fail with one message that starts with the bare file name, and leave
    // the layers and nochild untouched, so the next case starts from the same collage.
    EXPECT_FALSE(form->OpenFrom(path)) << name;
    EXPECT_TRUE(Dialogs().Texts().back().startsWith(QString::fromLatin1(name) + ": not a Mervalo layered file"))
        << name << Dialogs().Texts().back().toStdString();
    EXPECT_EQ(layers().LayersCount(), count) << name;
    EXPECT_FALSE(form->nochild);
  }
}

TEST_F(CollageWindow, AcceptFlattensAfterYesAndNoChangesNothing) {
  form->AddShape();
  Dialogs().Answer(vcl::mrNo);
  form->AcceptClick();
  EXPECT_EQ(layers().LayersCount(), 2);
  EXPECT_FALSE(CollageAccepted);
  // Yes merges the background and the shape into one layer, sets CollageAccepted and clears the
  // modified mark. After No, both layers were still there.
  Dialogs().Answer(vcl::mrYes);
  form->AcceptClick();
  EXPECT_EQ(layers().LayersCount(), 1);
  EXPECT_TRUE(CollageAccepted);
  EXPECT_FALSE(form->CollageModified);
}

TEST_F(CollageWindow, ClosingAnUnsavedBrowserCollageAsks) {
  form->show();
  fromBrowser = true;
  Dialogs().Answer(vcl::mrNo);
  // A collage from the browser with unsaved work asks before closing: No keeps the window open,
  // Yes closes it.
  form->reject();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Dialogs().Texts().size(), 1);
  EXPECT_TRUE(Dialogs().Texts().back().startsWith("Zur späteren Weiterbearbeitung der Collage"));
  Dialogs().Answer(vcl::mrYes);
  form->reject();
  EXPECT_FALSE(form->isVisible());
}

}  // namespace

namespace {

TEST(CollageRuler, NumberedTicksAreAtLeastFiftyScreenPixelsApart) {
  const struct {
    double zoom;
    int step;
  } cases[] = {{100, 50}, {50, 100}, {25, 200}, {10, 500}, {1, 5000}, {200, 50}, {400, 20}, {1500, 5}, {5000, 1}};
  // The step is the smallest of 1, 2, 5, 10, 20, 50 and so on that covers 50 screen pixels. At 400
  // % a step of 10 gives 40, too few, so 20 is taken with 80; at 1500 % a step of 2 gives 30 and 5
  // gives 75. At 100 % and 200 % the result is 50.
  for (const auto& c : cases) EXPECT_EQ(collage::TCanvasRuler::MajorStep(c.zoom), c.step) << c.zoom;
}

TEST_F(CollageWindow, RulerBoxShowsBothRulersAndIsWrittenButNotAppliedWhenRead) {
  form->resize(1000, 700);
  form->show();
  // Lets the layout settle, so that visibility and positions are real before they are checked.
  QApplication::processEvents();
  EXPECT_TRUE(form->Ruler_CheckBox->isEnabled());
  EXPECT_FALSE(form->TopRuler->isVisible());
  EXPECT_FALSE(form->LeftRuler->isVisible());
  form->Ruler_CheckBox->SetChecked(true);
  QApplication::processEvents();
  ASSERT_TRUE(form->TopRuler->isVisible());
  ASSERT_TRUE(form->LeftRuler->isVisible());
  // The top ruler's ticks stand over the canvas columns of their pixels.
  form->ImageEnView1->SetZoom(100);
  form->ImageEnView1->SetViewXY(0, 0);
  QApplication::processEvents();
  const QImage top = form->TopRuler->grab().toImage();
  // The ruler and the view's viewport may start at different x positions. Mapping both corners to
  // the form gives the offset that turns a view column into a ruler column.
  const int origin = form->ImageEnView1->viewport()->mapTo(form.get(), QPoint(0, 0)).x() -
                     form->TopRuler->mapTo(form.get(), QPoint(0, 0)).x();
  const int at100 = static_cast<int>(std::lround(form->ImageEnView1->XBmp2Scr(100))) + origin;
  // A row near the ruler's lower edge, where the tick for pixel 100 is drawn in black. Four pixels
  // to the right there is no tick, so the grey ground shows.
  const int y = collage::TCanvasRuler::kThickness - 3;
  EXPECT_EQ(QColor(top.pixel(at100, y)), QColor(Qt::black));
  EXPECT_EQ(QColor(top.pixel(at100 + 4, y)), QColor(192, 192, 192));
  ASSERT_TRUE(form->RW_Ini(false));
  EXPECT_TRUE(vcl::TIniFile(platform::SettingsFile()).ReadBool("Collage_Form", "ShowRuler", false));
  make(800, 600);
  form->show();
  QApplication::processEvents();
  // The setting is read into ShowRuler, but the box stays unticked and the ruler hidden.
  EXPECT_TRUE(form->ShowRuler);
  EXPECT_FALSE(form->Ruler_CheckBox->Checked());
  EXPECT_FALSE(form->TopRuler->isVisible());
}

}  // namespace
