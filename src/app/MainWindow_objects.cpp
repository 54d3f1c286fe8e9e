// The vector-object commands of the main window: the drawn objects (their
// next-object defaults, then the put interaction of the canvas), the text
// box, memo, picture object and object from selection made at once, the
// shape button with its drop-down, deleting objects and the two options.
#include <QFileInfo>
#include <cmath>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/io/TImageEnIO.h"
#include "layers/Layer_option_Unit.h"
#include "mytools/MyTools.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

namespace {

// A drawn object: the checks, the start steps, the object's name and size, its
// own defaults and the interaction that draws it.
struct TDrawnObject {
  bool imageLayer;   // P: an image layer and no pending paste
  uint32_t steps;    // TForm1::TObjectStart
  const char* name;  // of the next object
  int width, height;
  TIEMouseInteractVt interaction;
  void (*defaults)(TForm1& f, TImageEnVect& v, TLayer_Option_Form* p);
  const char* status = "Objekt mit Mausbewegung im Bild erzeugen.";
};

// The palette's bars and the main window's go through here, so a row's defaults needn't test the
// bar itself for null.
void setTrack(vcl::TAdvTrackBar* t, int position) {
  if (t) t->SetPosition(position);
}

// Pen solid, the palette's transparency given, the arrow combos set (end arrow for "Pfeil").
void lineDefaults(TForm1& f, TImageEnVect& v, TLayer_Option_Form* p, int arrow) {
  // The next object's settings come before the test for the palette, so they hold without it too;
  // the rest only brings the palette's controls into line.
  v.NewObject.PenStyle = Qt::SolidLine;
  v.NewObject.EndShape = arrow;
  if (!p) return;
  setTrack(p->Transparent_TrackBar, 255);
  p->LArrow_ComboBox->SetItemIndex(0);
  // One number serves as the object's end shape and as the combo's row, so the combo's entries
  // must stay in the order of the arrow constants.
  p->RArrow_ComboBox->SetItemIndex(arrow);
  p->ObjAspectRatio_AdvOfficeCheckBox->SetChecked(false);
  Q_UNUSED(f);
}

using F = TForm1;
// Short names for the table's rows. The values must equal the osN, osU ... bits that
// objectStartSteps tests, as the sums are passed on unchanged: N | S | O | M | V is 1 + 4 + 8 + 16
// + 32 = 61.
constexpr uint32_t N = 1, U = 2, S = 4, O = 8, M = 16, V = 32, W = 64, H = 128;

// The rows of the drawn objects, in the order of the menu.
const TDrawnObject kDrawn[] = {
    // 0 "Rechteck"
    {false, N | S | O | M | V, "Box", 50, 50, miPutBox,
     [](F& f, TImageEnVect& v, TLayer_Option_Form* p) {
       v.NewObject.PenStyle = Qt::SolidLine;
       // NewObject outlives a command, and the highlighter row sets this flag for the same
       // miPutBox interaction. Without the reset a box drawn after a highlighter would be one as
       // well.
       v.NewObject.BoxHighlight = false;
       v.NewObject.BrushStyle = Qt::NoBrush;
       if (p) {
         p->Object_shadow_Ra_Edit->SetValue(f.ra_softshadow);
         setTrack(p->Transparent_TrackBar, f.object_tr);
       }
       setTrack(f.Transparent_AdvTrackBar, 255);
       f.SetDocControlEnabled(QStringLiteral("ObjSave1"), true);
     }},
    // 1 "Kreis/Ellipse"
    {false, N | S | O | M | V, "Ellipse", 50, 50, miPutEllipse,
     [](F& f, TImageEnVect& v, TLayer_Option_Form* p) {
       v.NewObject.PenStyle = Qt::SolidLine;
       if (p) setTrack(p->Transparent_TrackBar, 255);
       setTrack(f.Transparent_AdvTrackBar, 255);
     }},
    // 2 "Linie"
    {false, N | S | O | M | V, "Line", 100, 50, miPutLine,
     [](F& f, TImageEnVect& v, TLayer_Option_Form* p) { lineDefaults(f, v, p, ieaNone); }},
    // 3 "Pfeil"
    {false, N | S | O | M | V, "Line", 100, 50, miPutLine,
     [](F& f, TImageEnVect& v, TLayer_Option_Form* p) { lineDefaults(f, v, p, ieaOuter); }},
    // 4 "Polylinie"
    {false, N | S | O | M | V, "PolyLine", 100, 50, miPutPolyLine,
     [](F&, TImageEnVect& v, TLayer_Option_Form* p) {
       v.NewObject.PenStyle = Qt::SolidLine;
       if (p) setTrack(p->Transparent_TrackBar, 255);
     }},
    // 5 "Markierung": a highlighter box
    {true, N | U | S | M | W | V, "PutBox", 0, 0, miPutBox,
     [](F& f, TImageEnVect& v, TLayer_Option_Form*) {
       v.NewObject.BoxHighlight = true;
       setTrack(f.Transparent_AdvTrackBar, 150);
     }},
    // 6 "Fläche in Pixel²"
    {true, N | O | U, "Area", 0, 0, miArea,
     [](F&, TImageEnVect& v, TLayer_Option_Form*) { v.SetMouseInteractGeneral(miSelect); }},
    // 7 "Fläche in Pixeln": the length along a polyline
    {true, N | O | U, "Area", 0, 0, miLineLen,
     [](F&, TImageEnVect& v, TLayer_Option_Form*) { v.SetMouseInteractGeneral(miSelect); }},
    // 8 "Winkel"
    {true, N | O | U | M | W, "Angle", 0, 0, miPutAngle,
     [](F& f, TImageEnVect&, TLayer_Option_Form*) { setTrack(f.Transparent_AdvTrackBar, 255); }},
    // 9 "Lineal"
    {true, O | U | M | V, "Ruler", 0, 0, miPutRuler,
     [](F&, TImageEnVect& v, TLayer_Option_Form* p) {
       v.NewObject.PenStyle = Qt::SolidLine;
       v.NewObject.FontHeight = 10;
       v.NewObject.PenColor = 0x000000;
       if (!p) return;
       p->Schrift_Form_ComboBox->SetItemIndex(0);
       setTrack(p->Transparent_TrackBar, 255);
     }},
    // 10 "Label": the palette comes last (TForm1::ObjLabel1Click)
    {true, N | U | M | H, "Label", 0, 0, miPutLineLabel,
     [](F& f, TImageEnVect& v, TLayer_Option_Form* p) {
       f.object_tr = 255;
       if (p) {
         // An empty edit field gets the placeholder first and is then read back, so the palette
         // and the next label show the same text.
         if (p->Obj_TextEdit->text().isEmpty()) p->Obj_TextEdit->setText(QStringLiteral("Label Text ?"));
         v.NewObject.Text = p->Obj_TextEdit->text();
         // A combo with nothing chosen reports -1, which becomes 0.
         v.NewObject.LabelBorder = std::max(0, p->Labelborder_AdvComboBox->ItemIndex());
         p->Schrift_Form_ComboBox->SetItemIndex(0);
         p->Object_shadow_Ra_Edit->SetValue(f.ra_softshadow);
         setTrack(p->Transparent_TrackBar, 255);
       } else {
         v.NewObject.Text = QStringLiteral("Label Text ?");
       }
       f.SetDocControlEnabled(QStringLiteral("ObjSave1"), true);
     },
     "Objekt mit Mausklick im Bild platzieren."},
};

// These are row numbers of kDrawn, and drawnObject uses them as an index without a range check. A
// row added or moved in the table must be added or moved here too.
enum { kBox, kEllipse, kLine, kArrow, kPolyline, kHighlight, kArea, kLength, kAngle, kRuler, kLabel };

}  // namespace

// The two kinds differ in order: the shapes merge the template layer at once, while the others
// first need an image layer and SelPasteOK, so a refusal leaves that layer unmerged. Both ask for
// the active document again after the merge and return that answer.
bool TForm1::objectCommandStart(bool imageLayer) {
  if (!imageLayer) {
    // The shapes commit first and ask nothing more.
    MergeTemplayer(this, true);
    return Active_Child(true);
  }
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return false;
  MergeTemplayer(this, true);
  return Active_Child(true);
}

// Runs the steps whose bits are set, in the fixed order of the code and not of the row. Nothing is
// reported back, so callers test Active_Child again afterwards.
void TForm1::objectStartSteps(uint32_t steps) {
  if (steps & osN) Move_AdvGlowButtonClick(nullptr);
  // The Move click comes first and may change what is active, so the canvas pointer is fetched
  // after it.
  if (!Active_Child(true)) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  TLayer_Option_Form* p = Layer_Option_Form;
  if (steps & osU) v->UnSelAllObjects();
  // The options palette is opened only if the user has switched it on. This comes before the page
  // is chosen, and p was read earlier still.
  if ((steps & osS) && Objekt_options) layer_optionClick(DocControl(QStringLiteral("Object_option1")));
  if ((steps & osO) && p) p->LCO_AdvPageControl->SetActivePageIndex(2);
  if (steps & osM) {
    myobj = true;
    Transparent_AdvTrackBar->setEnabled(true);
    SetDocControlEnabled(QStringLiteral("ObjPaste_AdvGlowMenuButton"), true);
  }
  // The pointer over the picture: cross-hair to draw, hand to place.
  if (steps & (osV | osW)) v->SetViewCursor(Qt::CrossCursor);
  // Set after the cross-hair, so the hand wins should a row ever carry both bits.
  if (steps & osH) v->SetViewCursor(Qt::PointingHandCursor);
}

// Used for left and top alike, so new objects step down diagonally instead of hiding one another:
// 1 with no object there, 61 with two.
int TForm1::newObjectPlace() const {
  return ActiveChild ? ActiveChild->ImageEnVect->PictureObjectsCount() * 30 + 1 : 1;
}

// Carries out one row of kDrawn. The object itself is not made here: the row fills NewObject and
// then switches on the interaction with which the user draws it, so the interaction comes after
// all settings.
void TForm1::drawnObject(int row) {
  const TDrawnObject& d = kDrawn[row];
  if (!objectCommandStart(d.imageLayer)) return;
  objectStartSteps(d.steps);
  if (!Active_Child(true)) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  v->NewObject.Name = QString::fromLatin1(d.name);
  // Rows with a width of 0 leave the size NewObject already has.
  if (d.width > 0) {
    v->NewObject.Width = d.width;
    v->NewObject.Height = d.height;
  }
  // Called after the name and size, so a row's own defaults could still override them; the palette
  // may be null, and each row has to allow for that.
  d.defaults(*this, *v, Layer_Option_Form);
  Set_MouseInteractVT(int(d.interaction));
  StatusBar1->SetPanelText(0, QString::fromUtf8(d.status));
}

void TForm1::Objrechteck1Click() { drawnObject(kBox); }
void TForm1::ObjEllipse1Click() { drawnObject(kEllipse); }
void TForm1::ObjLinie1Click() { drawnObject(kLine); }
void TForm1::ObjPfeil1Click() { drawnObject(kArrow); }
void TForm1::ObjPolylinie1Click() { drawnObject(kPolyline); }
void TForm1::objHightLigt1Click() { drawnObject(kHighlight); }
// The numbers in these names don't follow the rows: Objarea2 measures the area, objarea1 the
// length along a polyline.
void TForm1::Objarea2Click() { drawnObject(kArea); }
void TForm1::objarea1Click() { drawnObject(kLength); }
void TForm1::objangleClick() { drawnObject(kAngle); }
void TForm1::ObjRuler1Click() { drawnObject(kRuler); }

void TForm1::ObjLabel1Click() {
  drawnObject(kLabel);
  // drawnObject returns nothing, so the interaction mode is read to see whether the label can be
  // placed.
  if (!Active_Child(true) || ActiveChild->ImageEnVect->MouseInteractVt() != miPutLineLabel) return;
  // The label's row leaves out the S step so that the palette opens here, after the interaction is
  // set, and can be raised to the front.
  if (Objekt_options) {
    layer_optionClick(DocControl(QStringLiteral("Object_option1")));
    if (Layer_Option_Form) Layer_Option_Form->raise();
  }
}

// Unlike the drawn shapes, the text box is built in full and added at once. Here the template
// layer is merged before the layer check, so objectCommandStart, which checks first, is not used.
void TForm1::Objtext1Click() {
  if (!Active_Child(true)) return;
  MergeTemplayer(this, true);
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return;
  objectStartSteps(osN | osU | osS | osM);
  if (!Active_Child(true)) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  TLayer_Option_Form* p = Layer_Option_Form;
  cr = true;
  Transparent_AdvTrackBar->SetPosition(object_tr);
  SetDocControlEnabled(QStringLiteral("ObjSave1"), true);
  // This also catches the -1 that Qt reports for a font whose size was given in pixels.
  if (Cr_Font.pointSize() < 4) Cr_Font.setPointSize(28);
  TIEVObject o;
  o.Name = QStringLiteral("Text Box");
  o.Kind = iekTEXT;
  o.TextAutoSize = true;
  o.FontName = Cr_Font.family();
  o.FontHeight = Cr_Font.pointSize();
  if (p) {
    p->Object_shadow_Ra_Edit->SetValue(ra_softshadow);
    p->Transparent_TrackBar->SetPosition(object_tr);
    p->TextObject_Fontsize->SetValue(Cr_Font.pointSize());
    const bool autoSize = p->AutoFontsize_CheckBox->isChecked();
    if (autoSize) p->ObjAspectRatio_AdvOfficeCheckBox->SetChecked(false);
    o.PenColor = p->Pen_AdvColorSelector->SelectedColor();
    o.Transparency = p->Transparent_TrackBar->Position();
    TIEVObject styled;
    // The palette's pen and brush go into a scratch object first, and just the wanted fields are
    // taken over; so the frame box can turn the pen off while the brush stays.
    p->applyPenAndBrush(styled);
    o.PenStyle = p->ObjFrame_CheckBox->isChecked() ? styled.PenStyle : Qt::NoPen;
    o.BrushStyle = styled.BrushStyle;
    o.BrushColor = styled.BrushColor;
    o.FontName = p->font_combobox->currentText();
    // Height 0: the font follows the box (automatic).
    if (autoSize) o.FontHeight = 0;
    o.SoftShadow = p->Soft_AdvOfficeCheckBox->isChecked();
  }
  // The view's top left corner in document pixels, held at 0 where the view begins outside the
  // picture, so the box appears in the visible part. Scrolled to 200 with two objects there, its
  // left edge is 261.
  const double x = std::max(0.0, v->XScr2Bmp(0)), y = std::max(0.0, v->YScr2Bmp(0));
  o.Left = x + newObjectPlace();
  o.Top = y + newObjectPlace();
  o.Width = ActiveChild->Layers().Width() - 10;
  // With automatic size FontHeight is 0, and the size of Cr_Font steps in. At 28 points the height
  // is 28 * 3 / 2 + 4 = 46.
  o.Height = std::max(o.FontHeight, Cr_Font.pointSize()) * 3 / 2 + 4;  // one line of the text
  const int h = v->AddNewObject(o);
  LastNewObject = h;
  // The old selection is dropped and the new object selected by its handle, so later commands on
  // the selection meet this one alone.
  v->UnSelAllObjects();
  v->AddSelObject(h);
  // Object selection is added to the present interaction; the memo, by contrast, replaces the
  // interaction with it.
  Set_MouseInteractVT(int(v->MouseInteractVt() | miObjectSelect));
  if (o.SoftShadow) v->ObjGraphicRender = true;
  v->EditOnNewText = true;
  if (p) p->font_comboboxChange(nullptr);
  v->Update();
  StatusBar1->SetPanelText(0, QStringLiteral("Texteingabe mit Doppelklick ins Textobjekt"));
}

void TForm1::ObjMemo1Click() {
  if (!Active_Child(true)) return;
  MergeTemplayer(this, true);
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return;
  objectStartSteps(osN | osU | osS | osM | osW | osV);
  if (!Active_Child(true)) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  TLayer_Option_Form* p = Layer_Option_Form;
  object_tr = 255;
  if (p) {
    p->Transparent_TrackBar->SetPosition(255);
    p->AutoFontsize_CheckBox->SetChecked(false);
  }
  // A memo starts as a copy of NewObject and so takes over the style set for the next object. The
  // text is cleared because an earlier label may have left its own there; NewObject itself keeps
  // it.
  TIEVObject o = v->NewObject;
  o.Kind = iekMEMO;
  o.Name = QStringLiteral("Memo");
  o.Text.clear();
  const double x = std::max(0.0, v->XScr2Bmp(0)), y = std::max(0.0, v->YScr2Bmp(0));
  o.Left = x + newObjectPlace();
  o.Top = y + newObjectPlace();
  o.Width = 200;
  o.Height = 150;
  const int h = v->AddNewObject(o);
  LastNewObject = h;
  v->UnSelAllObjects();
  v->AddSelObject(h);
  v->EditOnNewText = true;
  if (p) p->font_comboboxChange(nullptr);
  Set_MouseInteractVT(miObjectSelect);
  v->Update();
  StatusBar1->SetPanelText(0, QStringLiteral("Doppelklick ins Textfeld zur Texteingabe"));
}

void TForm1::ObjpictureClick() {
  if (!objectCommandStart(true)) return;
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  if (!Active_Child(true)) return;
  // The file dialog lets other events run, during which the document can be closed. The guarded
  // pointer turns null then, and the test after the dialog keeps v from being used.
  QPointer<TMDIChild> doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  v->UnSelAllObjects();
  v->ObjGraphicRender = true;
  QString file;
  if (!vcl::PromptOpenFile(german ? QStringLiteral("Bild öffnen") : QStringLiteral("Open picture"),
                           TImageEnIO::ReaderFilter(german), file) ||
      file.isEmpty() || !doc)
    return;
  TIEBitmap picture;
  TImageEnIO io(&picture);
  // An empty picture counts as a failure too; this also rules out a height of 0 in the division
  // for the width below.
  if (!io.LoadFromFile(file) || picture.IsEmpty()) {
    vcl::MessageDlg(io.LastError().isEmpty() ? QStringLiteral("The picture could not be read.") : io.LastError(),
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  TLayer_Option_Form* p = Layer_Option_Form;
  // A reference, not a copy: the picture becomes the next object, and miPutBitmap at the end lets
  // the user place it.
  TIEVObject& o = v->NewObject;
  picture.EnsureAlphaChannel();
  o.Bitmap = picture;
  o.Name = QStringLiteral("Bitmap");
  o.Kind = iekBITMAP;
  // 200 high, the picture's aspect kept, each further object 15 pixels on.
  o.Height = 200;
  // A picture of 800 by 600 becomes 267 wide, one of 600 by 800 becomes 150.
  o.Width = vcl::Round(double(picture.Width()) / picture.Height() * 200);
  o.Left = o.Top = v->PictureObjectsCount() * 15;
  o.BitmapBorder = p && p->ObjFrame_CheckBox->isChecked();
  o.AspectRatioLocked = true;
  if (Objekt_options) layer_optionClick(DocControl(QStringLiteral("Object_option1")));
  myobj = mybmpobj = true;
  Transparent_AdvTrackBar->setEnabled(true);
  Transparent_AdvTrackBar->SetPosition(255);
  object_tr = 255;
  SetDocControlEnabled(QStringLiteral("ObjSave1"), true);
  if (p) {
    p->ObjAspectRatio_AdvOfficeCheckBox->SetChecked(true);
    p->Transparent_TrackBar->SetPosition(object_tr);
  }
  SetDocControlEnabled(QStringLiteral("ObjPaste_AdvGlowMenuButton"), true);
  if (p) p->font_comboboxChange(nullptr);
  Set_MouseInteractVT(miPutBitmap);
  StatusBar1->SetPanelText(0, QStringLiteral("Objekt mit Mauskick im Bild erzeugen."));
}

void TForm1::ObjektvonSelektion1Click() {
  if (!objectCommandStart(true)) return;
  QPointer<TMDIChild> doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  if (!v->Selected()) return;
  // The selected pixels of the current layer, their coverage (feathered by weicheKante) as alpha.
  TIEMask mask = v->Selection().Mask();
  // The box is measured after feathering, so it follows the softened mask and not the original
  // outline.
  if (SoftFactor >= 1) mask.Feather(SoftFactor);
  const QRect box = mask.BoundingBox();
  const TIELayer& layer = doc->Layers().CurrentLayer();
  const TIEBitmap& src = layer.Bitmap();
  if (box.isEmpty()) return;
  TIEBitmap picture(box.width(), box.height());
  picture.EnsureAlphaChannel();
  for (int y = 0; y < box.height(); ++y) {
    uint8_t* a = picture.AlphaScanLine(y);
    for (int x = 0; x < box.width(); ++x) {
      // The mask is in document pixels, the source in the layer's own: with the box at 100, x = 5
      // and the layer at 40, column 65 is read. Parts of the selection beyond the layer come out
      // white with alpha 0.
      const int px = box.x() + x - layer.PosX, py = box.y() + y - layer.PosY;
      const bool inside = px >= 0 && py >= 0 && px < src.Width() && py < src.Height();
      picture.SetPixel(x, y, inside ? src.Pixel(px, py) : TRGB{255, 255, 255});
      const uint8_t own = inside && src.HasAlphaChannel() ? src.AlphaScanLine(py)[px] : 255;
      // The layer's alpha is scaled by the mask: 200 under a mask value of 128 gives 200 * 128 /
      // 255 = 100, and a full mask of 255 leaves it as it was.
      a[x] = inside ? uint8_t(own * mask.Value(box.x() + x, box.y() + y) / 255) : 0;
    }
  }
  TLayer_Option_Form* p = Layer_Option_Form;
  TIEVObject o;
  o.Kind = iekBITMAP;
  o.Name = QStringLiteral("Bitmap");
  o.Bitmap = picture;
  o.Left = box.x();
  o.Top = box.y();
  o.Width = box.width();
  o.Height = box.height();
  // No frame and no fill, so the cut-out shows just its own pixels; the palette's colours are
  // still stored with it below.
  o.PenStyle = Qt::NoPen;
  o.BrushStyle = Qt::NoBrush;
  o.Transparency = 255;
  if (p) {
    o.SoftShadow = p->Soft_AdvOfficeCheckBox->isChecked();
    o.PenColor = p->Pen_AdvColorSelector->SelectedColor();
    o.BrushColor = p->Brush_AdvColorSelector->SelectedColor();
  }
  const int h = v->AddNewObject(o);
  LastNewObject = h;
  v->Deselect();
  Move_AdvGlowButtonClick(nullptr);
  // The Move click may have closed the document, so the guarded pointer is tested before v is used
  // again.
  if (!doc) return;
  if (Objekt_options) layer_optionClick(DocControl(QStringLiteral("Object_option1")));
  myobj = true;
  Transparent_AdvTrackBar->SetPosition(255);
  SetDocControlEnabled(QStringLiteral("ObjPaste_AdvGlowMenuButton"), true);
  SetDocControlEnabled(QStringLiteral("ObjSave1"), true);
  if (p) {
    p->Transparent_TrackBar->SetPosition(255);
    p->Object_shadow_Ra_Edit->SetValue(ra_softshadow);
  }
  if (o.SoftShadow) v->ObjGraphicRender = true;
  v->UnSelAllObjects();
  v->AddSelObject(h);
  Set_MouseInteractVT(miObjectSelect);
  doc->PictureChanged();
}

// The button's image index is the only record of the chosen shape. The rows used here skip the
// image-layer and paste checks in objectCommandStart, so they are made here first.
void TForm1::SelObj_AdvGlowMenuButtonClick() {
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return;
  MergeTemplayer(this, true);
  if (!Active_Child(true)) return;
  ActiveChild->ImageEnVect->UnSelAllObjects();
  static constexpr int kByImage[] = {kArrow, kBox, kEllipse, kLine, kPolyline};
  const int image = SelObj_AdvGlowMenuButton ? SelObj_AdvGlowMenuButton->ImageIndex() : 1;
  // The images have their own order, so they go through the table: 0 is the arrow, 2 the ellipse.
  // No button, or an index outside 0 to 4, gives the box.
  drawnObject(kByImage[image >= 0 && image < 5 ? image : 1]);
}

namespace {

// A drop-down shape becomes the button's: its image and its caption as the hint.
void takeShape(TForm1& f, int image, const char* item) {
  if (vcl::TAdvGlowButton* b = f.SelObj_AdvGlowMenuButton) {
    // The image must be set before the click below, which reads it back to pick the shape; the
    // numbers passed in therefore have to match kByImage.
    b->SetImageIndex(image);
    if (auto* a = qobject_cast<QAction*>(f.DocControl(QString::fromLatin1(item)))) b->setToolTip(a->text());
  }
  f.SelObj_AdvGlowMenuButtonClick();
}

}  // namespace

void TForm1::Obj_RectangleClick() { takeShape(*this, 1, "Obj_Rectangle"); }
void TForm1::Obj_CircleClick() { takeShape(*this, 2, "Obj_Circle"); }
void TForm1::Obj_PolylineClick() { takeShape(*this, 4, "Obj_Polyline"); }

void TForm1::selObjdelete1Click() {
  if (!Active_Child(true)) return;
  MergeTemplayer(nullptr, true);
  // The merge may change the active document, so it is tested again before its canvas is used.
  if (!ActiveChild) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  // One object per use: the first selected.
  if (v->SelObjectsCount() > 0) v->RemoveObject(v->SelObjects().front());
  Move_AdvGlowButtonClick(nullptr);
}

void TForm1::Objekt_optionsClick() {
  // Without the menu item the option counts as off, and an open palette is closed.
  Objekt_options = Objekt_options1 && Objekt_options1->isChecked();
  if (Objekt_options) layer_optionClick(DocControl(QStringLiteral("Object_option1")));
  else if (Layer_Option_Form) Layer_Option_Form->close();
}

void TForm1::Objekteselektieren1Click(QObject* Sender) {
  auto* item = qobject_cast<QAction*>(Sender);
  if (!Active_Child(true)) {
    // The item has already flipped its mark when this runs. With no document nothing is switched,
    // so the mark is flipped back to keep the menu true to the canvas.
    if (item) item->setChecked(!item->isChecked());
    return;
  }
  // The item has just changed its mark: on adds object selection to the interaction, off ends every one.
  const bool on = item ? item->isChecked() : true;
  const TIEMouseInteractVt now = ActiveChild->ImageEnVect->MouseInteractVt();
  // Switching on keeps the other interactions, switching off passes 0 and so drops a drawing mode
  // as well. A call without a menu item counts as on.
  Set_MouseInteractVT(on ? int(now | miObjectSelect) : 0);
}
