// The object commands of the main window: the next-object defaults and put
// interactions of the drawn objects, the objects made at once (text box,
// memo, picture object, object from selection), the shape button and
// deleting objects.
#include <gtest/gtest.h>

#include <QImage>

#include "ActionLayerWindowTest.h"
#include "ObjectTestSupport.h"
#include "layers/Layer_option_Unit.h"

namespace {

// Runs the object commands on fresh documents and checks what they leave behind: the canvas's next
// object and mouse interaction, the objects already in the picture, and the palette's controls.
// The commands come in two kinds. Some only prepare NewObject for a later mouse click, others add
// an object at once and report it through LastNewObject. The palette is reached through the global
// Layer_Option_Form, so SetUp creates it after the window and before any command, and TearDown
// deletes it before the window goes.
class ObjectCommands : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    palette = new TLayer_Option_Form;  // sets Layer_Option_Form
    mvtest::ProcessEvents(0);
  }
  void TearDown() override {
    delete palette;
    WindowTest::TearDown();
  }
  TLayer_Option_Form* palette = nullptr;
  QString File(const char* name) { return QDir(qEnvironmentVariable("MERVALO_HOME")).filePath(QString::fromLatin1(name)); }
  static TIEVObject Box(double left) { return mvtest::TestBox(left); }
  TImageEnVect* V(TMDIChild* c) { return c->ImageEnVect; }
};

TEST_F(ObjectCommands, DrawnObjectsSetTheNextObjectAndTheirInteraction) {
  struct Case {
    void (TForm1::*command)();
    TIEMouseInteractVt interaction;
    const char* name;
  };
  // Pairs of commands share an interaction or a name: line and arrow both put a line, and the two
  // area commands are both named Area but differ in interaction. The highlighter puts a box under
  // its own object name.
  const Case cases[] = {
      {&TForm1::Objrechteck1Click, miPutBox, "Box"},       {&TForm1::ObjEllipse1Click, miPutEllipse, "Ellipse"},
      {&TForm1::ObjLinie1Click, miPutLine, "Line"},        {&TForm1::ObjPfeil1Click, miPutLine, "Line"},
      {&TForm1::ObjPolylinie1Click, miPutPolyLine, "PolyLine"}, {&TForm1::objHightLigt1Click, miPutBox, "PutBox"},
      {&TForm1::Objarea2Click, miArea, "Area"},            {&TForm1::objarea1Click, miLineLen, "Area"},
      {&TForm1::objangleClick, miPutAngle, "Angle"},       {&TForm1::ObjRuler1Click, miPutRuler, "Ruler"},
      {&TForm1::ObjLabel1Click, miPutLineLabel, "Label"},
  };
  // One document serves all cases, so each command must overwrite what the one before it left in
  // NewObject and in the interaction.
  TMDIChild* c = NewDoc(200, 100);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    (form.get()->*k.command)();
    EXPECT_EQ(V(c)->MouseInteractVt(), k.interaction);
    EXPECT_EQ(V(c)->NewObject.Name, QString::fromLatin1(k.name));
  }
  // The arrow ends in an outer arrow; the line does not.
  form->ObjPfeil1Click();
  EXPECT_EQ(V(c)->NewObject.EndShape, ieaOuter);
  EXPECT_EQ(Layer_Option_Form->RArrow_ComboBox->ItemIndex(), 2);
  // Run straight after the arrow on purpose: the line command has to reset the end shape, or lines
  // would inherit the arrow head.
  form->ObjLinie1Click();
  EXPECT_EQ(V(c)->NewObject.EndShape, ieaNone);
  // An empty label text becomes the question, written back into the palette.
  Layer_Option_Form->Obj_TextEdit->clear();
  form->ObjLabel1Click();
  EXPECT_EQ(V(c)->NewObject.Text, QStringLiteral("Label Text ?"));
  EXPECT_EQ(Layer_Option_Form->Obj_TextEdit->text(), QStringLiteral("Label Text ?"));
  EXPECT_TRUE(form->myobj);
  EXPECT_EQ(form->StatusBar1->PanelText(0), QStringLiteral("Objekt mit Mausklick im Bild platzieren."));
  // The highlighter marks the picture through its brush.
  form->objHightLigt1Click();
  EXPECT_TRUE(V(c)->NewObject.BoxHighlight);
  EXPECT_EQ(form->Transparent_AdvTrackBar->Position(), 150);
}

TEST_F(ObjectCommands, TheShapeButtonRunsTheShapeItsDropDownChoseLast) {
  TMDIChild* c = NewDoc(200, 100);
  form->SelObj_AdvGlowMenuButtonClick();
  EXPECT_EQ(V(c)->MouseInteractVt(), miPutBox) << "image 1 at start: the rectangle";
  form->Obj_PolylineClick();
  EXPECT_EQ(form->SelObj_AdvGlowMenuButton->ImageIndex(), 4);
  EXPECT_EQ(V(c)->MouseInteractVt(), miPutPolyLine);
  // Switches to another tool first. Otherwise the polyline interaction would still be set from the
  // drop-down, and the next check would pass even if the button did nothing.
  form->Move_AdvGlowButtonClick(nullptr);
  form->SelObj_AdvGlowMenuButtonClick();
  EXPECT_EQ(V(c)->MouseInteractVt(), miPutPolyLine);
  // "Pfeil" runs its command and leaves the button as it was.
  form->ObjPfeil1Click();
  EXPECT_EQ(form->SelObj_AdvGlowMenuButton->ImageIndex(), 4);
}

TEST_F(ObjectCommands, APictureObjectIs200HighWithItsAspectAndSteps15PerObject) {
  QImage pic(400, 100, QImage::Format_RGB32);
  pic.fill(Qt::red);
  const QString file = File("wide.png");
  ASSERT_TRUE(pic.save(file));
  TMDIChild* c = NewDoc(300, 200);
  V(c)->SetObjects({Box(10), Box(40)});
  Dialogs().Answer(vcl::mrOk, file);
  form->ObjpictureClick();
  const TIEVObject& o = V(c)->NewObject;
  EXPECT_EQ(o.Kind, iekBITMAP);
  // The 400 x 100 picture is scaled to height 200, so its width becomes 200 * 400 / 100 = 800. Two
  // objects are there already, which puts it at 2 * 15 = 30 in both directions. The bitmap itself
  // keeps its 400 pixels.
  EXPECT_EQ(QRectF(o.Left, o.Top, o.Width, o.Height), QRectF(30, 30, 800, 200));
  EXPECT_EQ(o.Bitmap.Width(), 400);
  EXPECT_TRUE(o.AspectRatioLocked);
  EXPECT_EQ(V(c)->MouseInteractVt(), miPutBitmap);
  EXPECT_TRUE(form->mybmpobj);
  // A file that is no picture says so and changes nothing.
  const QString bad = File("bad.png");
  {
    // The inner block ends the QFile's life, which flushes and closes it before the command reads
    // the file.
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
  }
  // A marker: if the failed load touched the prepared object, this name would be gone. Two answers
  // follow, one for the file dialog and one for the error message.
  V(c)->NewObject.Name = QStringLiteral("kept");
  Dialogs().Answer(vcl::mrOk, bad);
  Dialogs().Answer(vcl::mrOk);
  form->ObjpictureClick();
  EXPECT_EQ(Dialogs().Requests().back().kind, vcl::TDialogRequest::Message);
  EXPECT_EQ(V(c)->NewObject.Name, QStringLiteral("kept"));
}

TEST_F(ObjectCommands, TextBoxAndMemoAreMadeAtOnceBesideTheObjectsThere) {
  TMDIChild* c = NewDoc(1000, 200);
  // Fixes zoom and scroll position, so that the positions and sizes expected below do not depend
  // on how the window was laid out.
  V(c)->SetZoom(100);
  V(c)->SetViewXY(0, 0);
  form->Objtext1Click();
  ASSERT_EQ(V(c)->PictureObjectsCount(), 1);
  // All checks through this reference come before the memo is made, so nothing relies on it
  // outliving an addition to the object list.
  const TIEVObject& t = V(c)->Object(form->LastNewObject);
  EXPECT_EQ(t.Kind, iekTEXT);
  EXPECT_EQ(t.Name, QStringLiteral("Text Box"));
  EXPECT_DOUBLE_EQ(t.Width, 990);
  EXPECT_DOUBLE_EQ(t.Left, 1);
  EXPECT_TRUE(V(c)->IsSelObject(form->LastNewObject));
  EXPECT_TRUE(form->cr);
  // The memo goes 30 pixels on for the one object there.
  form->ObjMemo1Click();
  const TIEVObject& m = V(c)->Object(form->LastNewObject);
  EXPECT_EQ(m.Kind, iekMEMO);
  // The text box was placed at 1 with no objects there; with one object the memo lands at 1 + 1 *
  // 30 = 31. The selection moves to the memo, hence the count of 1 below.
  EXPECT_EQ(m.Rect(), QRectF(31, 31, 200, 150));
  EXPECT_EQ(V(c)->SelObjectsCount(), 1);
  EXPECT_EQ(V(c)->MouseInteractVt(), miObjectSelect);
  EXPECT_EQ(form->StatusBar1->PanelText(0), QStringLiteral("Doppelklick ins Textfeld zur Texteingabe"));
}

TEST_F(ObjectCommands, DeletingRemovesOneSelectedObjectOrAll) {
  TMDIChild* c = NewDoc(200, 100);
  V(c)->SetObjects({Box(10), Box(40), Box(70)});
  for (int i = 0; i < 3; ++i) V(c)->AddSelObject(V(c)->GetObjFromIndex(i));
  // Three objects are selected, but the command removes just one of them: 3 become 2. The second
  // command then empties the picture.
  form->selObjdelete1Click();
  EXPECT_EQ(V(c)->PictureObjectsCount(), 2);
  form->allObjdelete1Click();
  EXPECT_EQ(V(c)->PictureObjectsCount(), 0);
}

TEST_F(ObjectCommands, AnObjectFromTheSelectionTakesItsPixelsAndLeavesNoSelection) {
  TMDIChild* c = NewDoc(60, 40, TRGB{0, 0, 0});
  c->Layers()[0].Bitmap().SetPixel(12, 11, TRGB{200, 100, 50});
  form->SoftFactor = 0;
  // The arguments are two corners, so the object becomes 30 - 10 = 20 wide and 25 - 10 = 15 high.
  // The coloured pixel at (12, 11) is then at (2, 1) inside it.
  V(c)->Select(10, 10, 30, 25);
  form->ObjektvonSelektion1Click();
  ASSERT_EQ(V(c)->PictureObjectsCount(), 1);
  const TIEVObject& o = V(c)->Object(form->LastNewObject);
  EXPECT_EQ(o.Kind, iekBITMAP);
  EXPECT_EQ(o.Rect(), QRectF(10, 10, 20, 15));
  EXPECT_EQ(o.Bitmap.Pixel(2, 1).r, c->Layers()[0].Bitmap().Pixel(12, 11).r);
  EXPECT_EQ(o.Bitmap.Pixel(2, 1).b, c->Layers()[0].Bitmap().Pixel(12, 11).b);
  EXPECT_EQ(o.Bitmap.AlphaScanLine(0)[0], 255);
  EXPECT_FALSE(V(c)->Selected());
  EXPECT_TRUE(V(c)->IsSelObject(form->LastNewObject));
  // Feathered by weicheKante: the rim fades.
  V(c)->Select(10, 10, 40, 30);
  form->SoftFactor = 6;
  form->ObjektvonSelektion1Click();
  const TIEVObject& soft = V(c)->Object(form->LastNewObject);
  const QRectF r = soft.Rect();
  // Turns picture points into object points, since the feathered object need not start at the
  // selection's corner. If its rectangle began at x = 4, picture column 20 would be its column 16
  // and column 10 its column 6.
  const int cx = int(20 - r.x()), cy = int(20 - r.y());
  const int centre = soft.Bitmap.AlphaScanLine(cy)[cx];
  const int corner = soft.Bitmap.AlphaScanLine(int(10 - r.y()))[int(10 - r.x())];
  EXPECT_GT(centre, corner + 60);
  EXPECT_LT(corner, 200);
}

}  // namespace
