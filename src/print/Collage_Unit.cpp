/*
 * Lets the user build a collage: layer 0 of ImageEnView1 holds the background picture, and
 * pictures, texts, shapes, polylines and labels lie above it as layers 1 and up. The constructor
 * builds and wires the controls, fills layer 0 and then reads the settings. A control change goes
 * through ApplyControlsToLayer into the current layer; selecting a layer goes back through
 * LoadControlsFromLayer, with LoadingControls stopping the echo. Help lines and grid marks are
 * painted into layer 0 itself, so clean_ is copied back before redrawing, saving or merging. Two
 * timers delay shadow changes and grid snapping.
 */
#include "print/Collage_Unit.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "imagepack/IEResample.h"
#include "imagepack/IEShapes.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/LayerTextEditor.h"
#include "imagepack/view/OpenPictureDialog.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/LayerDialogs.h"
#include "layers/LayoutAids.h"
#include "platform/Paths.h"
#include "print/CollageRuler.h"
#include "print/CollageRules.h"
#include "vcl/Dialogs.h"

// Reset by each newly constructed form and set by AcceptClick once the layers are merged. It is
// one flag for the whole program, so it speaks for the latest form and not for a particular
// instance.
bool CollageAccepted = false;

namespace {

using vcl::Named;

// Captions and patterns alternate, separated by bars. SaveCollageClick decodes the text with
// fromLatin1, so a caption with an umlaut written in UTF-8 would come out garbled here, unlike the
// captions of openFilter().
const char* kSaveFilter = "Mervalo Layer Format(.ien)|*.ien|JPG File|*.jpg|PNG File|*.png|BMP|*.bmp";

// The open dialog's filter, entry by entry.
QString openFilter() {
  // Each row is a caption and its pattern list. Joining with bars gives caption, patterns,
  // caption, patterns, so neither half may contain a bar itself. Captions are decoded as UTF-8 and
  // patterns as Latin-1.
  static const char* rows[][2] = {
      {"Standard Bilddateien(JPG;BMP;PNG;TIF;GIF;DCX;ICO;PSD)", "*.jpg;*.bmp;*.png;*.tif;*.gif;*.dcx;*.ico;*.psd"},
      {"TIFF Bitmap (TIF;TIFF;FAX;G3N;G3F)", "*.tif;*.tiff;*.fax;*.g3n;*.g3f"},
      {"JPEG Bitmap (JPG;JPEG;JPE)", "*.jpg;*.jpeg;*.jpe"},
      {"CompuServe Bitmap (GIF)", "*.gif"},
      {"Portable Network Graphics (PNG)", "*.png"},
      {"PaintBrush (PCX)", "*.pcx"},
      {"Adobe Photoshop (PSD)", "*.psd"},
      {"Adobe Acrobat (PDF)", "*.pdf"},
      {"Camera RAW (CRW;CR2;NEF;RAW;PEF;RAF;X3F;BAY;ORF;SRF;MRW;DCR)",
       "*.arw;*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.cr3;*.dng;*.sr2;*.kdc;*.mef;"
       "*.3rf;*.k25;*.erf;*.can;*.cs1;*.dc2;*.dcs;*.mdc;*.mos;*.nrw;*.ptx;*.pxn;*.rdc;*.rw2;*.rw1;*.iig;*.srw"},
      {"Mervalo Formate (IEN;LYR;ALL)", "*.ien;*.lyr;*.all"},
      {"Windows Bitmap (BMP;DIB;RLE;WBMP)", "*.bmp;*.dib;*.rle;*.wbmp"},
      {"Windows Icon Cursor (ICO;CUR)", "*.ico;*.cur"},
      {"Windows Metafile (WMF;EMF)", "*.wmf;*.emf"},
      {"Targa Bitmap (TGA;TARGA;VDA;ICB;VST;PIX)", "*.tga;*.targa;*.vda;*.icb;*.vst;*.pix"},
      {"Portable Pixmap, GrayMap, BitMap (PXM;PPM;PGM;PBM)", "*.pxm;*.ppm;*.pgm;*.pbm"},
      {"JPEG2000 (JP2;JPC;J2*)", "*.jp2;*.j2k;*.jpc;*.j2c"},
      {"Multipage PCX (DCX)", "*.dcx"},
      {"DICOM Medical (DICOM;DCM;DIC;V2)", "*.dicom;*.dcm;*.dic;*.v2"},
      {"Alle Dateien (*.*)", "*.*"},
  };
  QStringList parts;
  for (const auto& r : rows) parts << QString::fromUtf8(r[0]) << QString::fromLatin1(r[1]);
  return parts.join('|');
}

// Puts a named button on the bar and returns it, so that the caller can store it in its member and
// add a tag or the checkable state. The hint stays empty when none is passed.
vcl::TAdvGlowButton* toolButton(QWidget* parent, QToolBar* bar, const char* name, const QString& caption,
                                const QString& hint = QString()) {
  auto* b = Named(new vcl::TAdvGlowButton(parent, caption), name);
  b->SetHint(hint);
  bar->addWidget(b);
  return b;
}

// Selects the first entry at once, so ItemIndex() is 0 and not -1 until the settings are read.
// This runs while the form is being built, before any handler is connected.
vcl::TComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = Named(new vcl::TComboBox(parent), name);
  c->SetItems(items);
  c->SetItemIndex(0);
  return c;
}

// The entries are the shape numbers as text, "0" up to IEShapeCount - 1, so the combo's index is
// the shape number itself. ApplyControlsToLayer depends on this when it stores ItemIndex() as
// BorderShape or LabelShape.
QStringList shapeNumbers() {
  QStringList s;
  for (int i = 0; i < IEShapeCount; ++i) s << QString::number(i);
  return s;
}
// Same order as shapeNumbers(): entry i names shape i, so here too the index can be stored in a
// layer without a lookup.
QStringList shapeNames() {
  QStringList s;
  for (int i = 0; i < IEShapeCount; ++i) s << IEShapeName(i);
  return s;
}

// Packs bold as 1, italic as 2 and underline as 4, so bold with underline gives 5. The style
// buttons toggle these same bits and ApplyControlsToLayer unpacks them, so the three places must
// agree.
int styleBits(bool b, bool i, bool u) { return (b ? 1 : 0) | (i ? 2 : 0) | (u ? 4 : 0); }

// A text size field as a number; 0 when it holds none.
int sizeOf(const vcl::TEdit* e) { return e->text().trimmed().toInt(); }

}  // namespace

// The order of the body matters: the controls must exist before buildSettings() binds them, and
// layer 0 must be filled before Init() loads the settings, because loading changes controls and
// their handlers may touch the layers. Both timers start switched off; they are enabled by
// ShadowFieldChanged and ArmGridSnap.
TCollage_Form::TCollage_Form(QWidget* owner, const TIELayerList* document)
    : TDialogForm(owner, QStringLiteral("Collage_Form"), QStringLiteral("Collage_Form")),
      Timer1(this, 200, false),
      Grid_Timer(this, 25, false) {
  setWindowTitle(QStringLiteral("Collage mit Ebenen"));
  CollageAccepted = false;
  buildControls();
  buildSettings();
  Timer1.OnTimer = [this] {
    // ShadowFieldChanged sets the count to 3 on each change, so the ticks run 3 to 2, 2 to 1, 1 to
    // 0 and the third one applies the shadow. While the user keeps turning a field the count
    // starts again and the shadow is not redrawn for each step.
    if (--ShadowCountdown > 0) return;
    Timer1.SetEnabled(false);
    ApplyShadow();
  };
  Grid_Timer.OnTimer = [this] { Grid_TimerTick(); };
  if (!document) return;  // no document: nothing is set up
  // Most methods test made_ before they use the layers. It has to be true before Init(), since
  // handlers that fire while the settings load leave early without it.
  made_ = true;
  const TIELayer& cur = document->CurrentLayer();
  // The collage starts from the document's current layer if that is a picture; with a text or
  // shape layer current, layer 0 supplies the picture instead.
  TIEBitmap bg = cur.IsImageLayer() ? cur.Bitmap() : (*document)[0].Bitmap();
  // An empty picture is replaced by a blank one of the document's size. The lower bound of 1 keeps
  // a document of size 0 from producing a bitmap without pixels.
  if (bg.IsEmpty()) bg = TIEBitmap(std::max(1, document->Width()), std::max(1, document->Height()));
  Layers().Reset(bg);
  Layers()[0].Name = QStringLiteral("Background");
  Layers()[0].Selectable = false;
  clean_ = (*document)[0].Bitmap();
  proc_.Attach(&Layers(), &selection_);
  // Undo steps are made explicitly by recordUndo(), so the automatic ones are switched off here
  // and for the view in wireCanvas(). Otherwise one command could leave two steps.
  proc_.AutoUndo = false;
  proc_.SetUndoLimit(99);
  Pages->SetActivePageIndex(pgImage);
  Init();
  // After reading: an empty size is 30, a shape that selects nothing is the first.
  if (TextSize_Edit->text().trimmed().isEmpty()) TextSize_Edit->setText(QStringLiteral("30"));
  if (LabelSize_Edit->text().trimmed().isEmpty()) LabelSize_Edit->setText(QStringLiteral("30"));
  // shapeNumber() in buildSettings() lets a stored -1 through as "nothing selected"; this turns it
  // into a valid index before the first element is added.
  for (vcl::TComboBox* c : {cmbShape, cmbTextShape, LineText_Shape, PolyLineShape})
    if (c->currentIndex() < 0) c->setCurrentIndex(0);
  Ruler_CheckBox->SetChecked(false);
  GridSpacing = RasterSize_SpinEdit->Value();
  ImageEnView1->Update();
  RedrawHelpLines();
  FitClick();
  // Down() gives the state just loaded from the settings. Loading sets the button without a click,
  // so the view has to be told here, as FitClick() above does for the fit button.
  ImageEnView1->SetCenter(Center_Button->Down());
  UpdateStatusBar();
}

// The text editor sits on the view, so it is closed while ImageEnView1 still exists. Qt destroys
// the child widgets after this body has run.
TCollage_Form::~TCollage_Form() { TLayerTextEditor::CloseOn(ImageEnView1); }

// The target is a set of callbacks, any of which may be left empty; the form tests one before
// calling it and hands Translate on to the dialogs as it is. Set it before the form is shown,
// because FormActivate already uses it.
void TCollage_Form::SetTarget(TCollageTarget target) { target_ = std::move(target); }

TIELayerList& TCollage_Form::Layers() { return ImageEnView1->LayerList(); }

// Gives the current layer if it is an element, and null without a document or when layer 0, the
// background, is current. Callers take null as "nothing to do". The pointer leads into the layer
// list, so fetch it again after layers were removed or the list was replaced.
TIELayer* TCollage_Form::element() {
  if (!made_ || Layers().LayersCurrent() < 1) return nullptr;
  return &Layers().CurrentLayer();
}

void TCollage_Form::repaint() { ImageEnView1->Update(); }

// The scope is opened before the change runs and committed after it, so a change that throws skips
// the Commit. The button's hint then shows the caption at position 0 of the undo list. Changes
// made outside this function add no step of their own here.
void TCollage_Form::recordUndo(const QString& caption, const std::function<void()>& change) {
  TIEEditScope step(proc_, caption);
  change();
  step.Commit();
  Undo_Button->SetHint(proc_.UndoCaptions(0));
}

// ---- building -----------------------------------------------------------------------------

void TCollage_Form::buildControls() {
  // Building comes first and wiring last. The wire functions connect to member pointers, so every
  // control must exist by then, and the initial values set while building reach no handler.
  auto* root = new QVBoxLayout(this);
  buildElementBar(root);
  buildViewBar(root);
  auto* body = new QHBoxLayout;
  root->addLayout(body, 1);
  buildCanvas(body);
  auto* side = new QVBoxLayout;
  body->addLayout(side);
  buildElementProperties(side);
  buildPages(side);
  // Nine panels, matching the indexes 0 to 8 that UpdateStatusBar() writes. A new panel needs both
  // places changed.
  StatusBar1 = Named(new vcl::TStatusBar(this, 9), "StatusBar1");
  root->addWidget(StatusBar1);
  buildLayerMenu();
  wireButtons();
  wireViewBar();
  wireProperties();
  wireCanvas();
}

// The tool bar of element commands: add, order, rotate, undo, delete, editors, save, open, accept.
void TCollage_Form::buildElementBar(QVBoxLayout* root) {
  auto* bar = new QToolBar(this);
  root->addWidget(bar);
  AddImage_Button = toolButton(this, bar, "AddImage_Button", QStringLiteral("Add Bild"));
  AddText_Button = toolButton(this, bar, "AddText_Button", QStringLiteral("Add Text"));
  AddShape_Button = toolButton(this, bar, "AddShape_Button", QStringLiteral("Add Form"));
  AddPolyline_Button = toolButton(this, bar, "AddPolyline_Button", QStringLiteral("Add Polylinie"));
  AddLabel_Button = toolButton(this, bar, "AddLabel_Button", QStringLiteral("Add Label"));
  ColorPanel_Button = toolButton(this, bar, "ColorPanel_Button", QStringLiteral("Farbpanel"));
  bar->addSeparator();
  Up_Button = toolButton(this, bar, "Up_Button", QStringLiteral("^"));
  Up_Button->SetTag(617);
  Down_Button = toolButton(this, bar, "Down_Button", QStringLiteral("v"));
  Down_Button->SetTag(618);
  Rotate_Button = toolButton(this, bar, "Rotate_Button", QStringLiteral("Rotieren"));
  Rotate_Button->SetTag(619);
  // Checkable, because RotateToggle() reads the pressed state to decide whether elements can be
  // rotated with the mouse.
  Rotate_Button->setCheckable(true);
  Undo_Button = toolButton(this, bar, "Undo_Button", QStringLiteral("Undo"), QStringLiteral("gelösche Ebenen zurück holen"));
  Delete_Button = toolButton(this, bar, "Delete_Button", QStringLiteral(" löschen"));
  DeleteAll_Button = toolButton(this, bar, "DeleteAll_Button", QStringLiteral("alle löschen"));
  Exchange_Button = toolButton(this, bar, "Exchange_Button", QStringLiteral("Bild austauschen"));
  TextEditor_Button = toolButton(this, bar, "TextEditor_Button", QStringLiteral("TextEditor"));
  ParameterEditor_Button = toolButton(this, bar, "ParameterEditor_Button", QStringLiteral("ParameterEditor"));
  Restore_Button = toolButton(this, bar, "Restore_Button", QStringLiteral("Restore"));
  bar->addSeparator();
  Save_Button = toolButton(this, bar, "Save_Button", QStringLiteral("Collage speichern"),
                           QStringLiteral("Colage im Mervalo Layerformat speichern"));
  Open_Button = toolButton(this, bar, "Open_Button", QStringLiteral("Collage öffnen"),
                           QStringLiteral("Collage oder Bild öffnen"));
  Accept_Button = toolButton(this, bar, "Accept_Button", QStringLiteral("Übernehmen"));
}

// The view bar: fit, centre, zoom, the grid and help lines, the frame, the rulers, the picture size.
void TCollage_Form::buildViewBar(QVBoxLayout* root) {
  auto* bar2 = new QToolBar(this);
  root->addWidget(bar2);
  Fit_Button = toolButton(this, bar2, "Fit_Button", QStringLiteral("einpassen"));
  Fit_Button->setCheckable(true);
  Center_Button = toolButton(this, bar2, "Center_Button", QStringLiteral("zentriert"));
  Center_Button->setCheckable(true);
  Center_Button->SetTag(38);
  // The position is not a percentage: layoutaids::ZoomOfSlider() converts it to the zoom. Position
  // 0 is the start value and the one a right press returns to.
  Zoom_TrackBar = Named(new vcl::TAdvTrackBar(this, -99, 100, 0), "Zoom_TrackBar");
  Zoom_TrackBar->setOrientation(Qt::Horizontal);
  bar2->addWidget(Zoom_TrackBar);
  Raster_Button = toolButton(this, bar2, "Raster_Button", QStringLiteral("Raster E/A"));
  Raster_Button->setCheckable(true);
  // This spacing does more than draw the grid: it is the step of MoveLayer and MoveAllLayers, half
  // of it is the step of SizeLayer, and AddText rounds its box to it. At 0 or 1 no snapping takes
  // place.
  RasterSize_SpinEdit = Named(new vcl::TAdvSpinEdit(this, 0, 500, 12), "RasterSize_SpinEdit");
  RasterSize_SpinEdit->SetHint(QStringLiteral("Abstand"));
  bar2->addWidget(RasterSize_SpinEdit);
  RasterColor_Selector = Named(new vcl::TColorSelector(this, 128), "RasterColor_Selector");
  bar2->addWidget(RasterColor_Selector);
  Helpline_ComboBox = combo(this, "Helpline_ComboBox", {QStringLiteral("Ohne"), QStringLiteral("Mitte"), QStringLiteral("Dreifach")});
  Helpline_ComboBox->SetHint(QStringLiteral("Hilfslinien"));
  bar2->addWidget(Helpline_ComboBox);
  Frame_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("Rahmen")), "Frame_CheckBox");
  bar2->addWidget(Frame_CheckBox);
  Ruler_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("Lineal einblenden")), "Ruler_CheckBox");
  bar2->addWidget(Ruler_CheckBox);
  bar2->addWidget(new vcl::TLabel(this, QStringLiteral("Max. Bildgroesse ")));
  MaxPicture_SpinEdit = Named(new vcl::TAdvSpinEdit(this, 100, 2500, 1000), "MaxPicture_SpinEdit");
  bar2->addWidget(MaxPicture_SpinEdit);
}

void TCollage_Form::buildCanvas(QHBoxLayout* body) {
  // The view is created before the rulers, because both rulers take it as a constructor argument.
  ImageEnView1 = Named(new TImageEnView(this), "ImageEnView1");
  ImageEnView1->setMinimumSize(400, 300);
  // The canvas with a pixel ruler along its top and its left edge.
  auto* canvas = new QGridLayout;
  canvas->setSpacing(0);
  TopRuler = Named(new collage::TCanvasRuler(ImageEnView1, Qt::Horizontal, this), "TopRuler");
  LeftRuler = Named(new collage::TCanvasRuler(ImageEnView1, Qt::Vertical, this), "LeftRuler");
  // The square where the rulers meet has their thickness on both sides, so the top ruler begins
  // exactly above the left edge of the canvas.
  RulerCorner = new QWidget(this);
  RulerCorner->setFixedSize(collage::TCanvasRuler::kThickness, collage::TCanvasRuler::kThickness);
  RulerCorner->setAutoFillBackground(true);
  RulerCorner->setPalette(QPalette(QColor(192, 192, 192)));
  canvas->addWidget(RulerCorner, 0, 0);
  canvas->addWidget(TopRuler, 0, 1);
  canvas->addWidget(LeftRuler, 1, 0);
  canvas->addWidget(ImageEnView1, 1, 1);
  body->addLayout(canvas, 1);
  // The rulers start hidden; the box "Lineal einblenden" shows them. The corner square is switched
  // along with them, or it would leave an empty strip at the top and left.
  ShowRulers(false);
}

// The properties every element has, above the pages: locks, border, fill, blending, edge and shadow.
void TCollage_Form::buildElementProperties(QVBoxLayout* side) {
  auto* common = new QGridLayout;
  side->addLayout(common);
  int row = 0;
  // Places a widget in the current grid row. The row advances only at the ++row that ends a group,
  // so the comma expressions below keep all widgets of one group on one line.
  auto add = [&](QWidget* w, int col = 0) { common->addWidget(w, row, col); };
  auto label = [&](const QString& t) { add(new vcl::TLabel(this, t)); };
  AspectRatio_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("AspectRatio")), "AspectRatio_CheckBox");
  Locked_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("Ebene feststellen")), "Locked_CheckBox");
  Crop_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("abschneiden")), "Crop_CheckBox");
  AntiAlias_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("Anti-Alias")), "AntiAlias_CheckBox");
  Mask_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("Ebene ist Maske")), "Mask_CheckBox");
  add(AspectRatio_CheckBox), add(Locked_CheckBox, 1), ++row;
  add(Crop_CheckBox), add(AntiAlias_CheckBox, 1), ++row;
  add(Mask_CheckBox), ++row;
  label(QStringLiteral("Border"));
  // A value of 0 stands for "no border": ApplyControlsToLayer then stores IEColorNone as the
  // border colour instead of a width of 0.
  Border_SpinEdit = Named(new vcl::TAdvSpinEdit(this, 0, 100, 0), "Border_SpinEdit");
  Border_SpinEdit->SetTag(1037);
  add(Border_SpinEdit, 1);
  BorderColor_Selector = Named(new vcl::TColorSelector(this, 128), "BorderColor_Selector");
  add(BorderColor_Selector, 2), ++row;
  SolidFill_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("ausfüllen")), "SolidFill_CheckBox");
  add(SolidFill_CheckBox);
  FillColor_Selector = Named(new vcl::TColorSelector(this, 255), "FillColor_Selector");
  add(FillColor_Selector, 1), ++row;
  Gradient_ComboBox = combo(this, "Gradient_ComboBox", collage::GradientNames());
  add(Gradient_ComboBox);
  GradientColor_Selector = Named(new vcl::TColorSelector(this, 0xFFFF), "GradientColor_Selector");
  add(GradientColor_Selector, 1), ++row;
  label(QStringLiteral("Operation"));
  Operation_ComboBox = combo(this, "Operation_ComboBox", collage::OperationNames());
  add(Operation_ComboBox, 1), ++row;
  label(QStringLiteral("Transparenz"));
  // Despite its caption the slider holds opacity: 255 is fully visible and 0 invisible.
  // TransparencyHint() turns it round for display, so 255 reads as 0%.
  Transparency_TrackBar = Named(new vcl::TAdvTrackBar(this, 0, 255, 255), "Transparency_TrackBar");
  Transparency_TrackBar->setOrientation(Qt::Horizontal);
  Transparency_TrackBar->SetDefaultPosition(255);
  add(Transparency_TrackBar, 1), ++row;
  label(QStringLiteral("weiche Kante"));
  EdgeFeather_SpinEdit = Named(new vcl::TAdvSpinEdit(this, 0, 255, 0), "EdgeFeather_SpinEdit");
  add(EdgeFeather_SpinEdit, 1), ++row;
  Shadow_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("mit Schatten")), "Shadow_CheckBox");
  add(Shadow_CheckBox);
  ShadowColor_Selector = Named(new vcl::TColorSelector(this, 0), "ShadowColor_Selector");
  add(ShadowColor_Selector, 1), ++row;
  label(QStringLiteral("Winkel°"));
  // The range reaches one step beyond a full turn at either end, to -361 and to 1. This lets the
  // arrows step over the end, where ShadowFieldChanged() wraps the value.
  ShadowAngle_SpinEdit = Named(new vcl::TAdvSpinEdit(this, -361, 1, 0), "ShadowAngle_SpinEdit");
  add(ShadowAngle_SpinEdit, 1), ++row;
  label(QStringLiteral("Abst"));
  ShadowDistance_SpinEdit = Named(new vcl::TAdvSpinEdit(this, 0, 500, 5), "ShadowDistance_SpinEdit");
  add(ShadowDistance_SpinEdit, 1), ++row;
  label(QStringLiteral("weiche Schattenkante"));
  Softfakt_SpinEdit = Named(new vcl::TAdvSpinEdit(this, 0, 250, 12), "Softfakt_SpinEdit");
  add(Softfakt_SpinEdit, 1), ++row;
  label(QStringLiteral("Stärke"));
  ShadowIntensity_SpinEdit = Named(new vcl::TAdvSpinEdit(this, 1, 100, 100), "ShadowIntensity_SpinEdit");
  add(ShadowIntensity_SpinEdit, 1), ++row;
}

// One page for each kind of element and one for moving them.
void TCollage_Form::buildPages(QVBoxLayout* side) {
  // A page's index is its place in this order, and the pgImage to pgMove values are passed to
  // SetActivePageIndex() as they are. Reordering the calls without the enumeration would open the
  // wrong page for an element.
  Pages = Named(new vcl::TPageControl(this), "Pages");
  side->addWidget(Pages, 1);
  buildImagePage();
  buildTextPage();
  buildShapePage();
  buildPolylinePage();
  buildLabelPage();
  buildMovePage();
}

// The layout is created on the new page widget, so that page owns it and lays out whatever is
// added.
QGridLayout* TCollage_Form::addPage(const QString& caption) { return new QGridLayout(Pages->AddPage(caption)); }

void TCollage_Form::buildImagePage() {
  QGridLayout* g = addPage(QStringLiteral("Bild Eigenschaften"));
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Bildebene: Bild austauschen, Restore")), 0, 0);
}

void TCollage_Form::buildTextPage() {
  QGridLayout* g = addPage(QStringLiteral("Text Eigenschaften"));
  TextFont_Selector = Named(new vcl::TFontSelector(this), "TextFont_Selector");
  TextSize_Edit = Named(new vcl::TEdit(this, QStringLiteral("30")), "TextSize_Edit");
  FontColor_Selector = Named(new vcl::TColorSelector(this, 0), "FontColor_Selector");
  Bold_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("B")), "Bold_Button");
  Italic_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("I")), "Italic_Button");
  Underline_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("U")), "Underline_Button");
  for (auto* b : {Bold_Button, Italic_Button, Underline_Button}) b->setCheckable(true);
  AutoSize_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("autom. Größe")), "AutoSize_CheckBox");
  WordWrap_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("Umbruch")), "WordWrap_CheckBox");
  Fit_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("Einpassen")), "Fit_CheckBox");
  OnlyEdge_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("nur  Textkante")), "OnlyEdge_CheckBox");
  TextAlign_ComboBox = combo(this, "TextAlign_ComboBox", collage::AlignmentNames());
  TextLayout_ComboBox = combo(this, "TextLayout_ComboBox", collage::LayoutNames());
  // Lists bare shape numbers, while the shape page lists names. In both the index is the shape
  // number.
  cmbTextShape = combo(this, "cmbTextShape", shapeNumbers());
  TextEdge_SpinEdit = Named(new vcl::TAdvSpinEdit(this, 0, 250, 0), "TextEdge_SpinEdit");
  TextEdgeColor_Selector = Named(new vcl::TColorSelector(this, 255), "TextEdgeColor_Selector");
  // The item index is stored unchanged as TextOutlineJoin, 0 to 2, so the order of these three
  // captions must stay in step with that field's values.
  EdgeStyle_RadioGroup = Named(new vcl::TRadioGroup(this, QStringLiteral("Kante")), "EdgeStyle_RadioGroup");
  EdgeStyle_RadioGroup->SetItems({QStringLiteral("Spitz"), QStringLiteral("Schnitt"), QStringLiteral("Rund")});
  EdgeStyle_RadioGroup->SetItemIndex(0);
  int r = 0;
  g->addWidget(TextFont_Selector, r, 0, 1, 3), ++r;
  g->addWidget(TextSize_Edit, r, 0), g->addWidget(FontColor_Selector, r, 1), ++r;
  g->addWidget(Bold_Button, r, 0), g->addWidget(Italic_Button, r, 1), g->addWidget(Underline_Button, r, 2), ++r;
  g->addWidget(AutoSize_CheckBox, r, 0), g->addWidget(WordWrap_CheckBox, r, 1), g->addWidget(Fit_CheckBox, r, 2), ++r;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Ausrichten")), r, 0), g->addWidget(TextAlign_ComboBox, r, 1), ++r;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Layout")), r, 0), g->addWidget(TextLayout_ComboBox, r, 1), ++r;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Form")), r, 0), g->addWidget(cmbTextShape, r, 1), ++r;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Textkante")), r, 0), g->addWidget(TextEdge_SpinEdit, r, 1);
  g->addWidget(TextEdgeColor_Selector, r, 2), ++r;
  g->addWidget(OnlyEdge_CheckBox, r, 0), g->addWidget(EdgeStyle_RadioGroup, r, 1, 1, 2), ++r;
}

void TCollage_Form::buildShapePage() {
  QGridLayout* g = addPage(QStringLiteral("Formen Eigenschaften"));
  cmbShape = combo(this, "cmbShape", shapeNames());
  // The polyline page has no modifier field of its own: ApplyControlsToLayer passes this one to
  // IEShapeToPolygon for polylines as well.
  Modifier_SpinEdit = Named(new vcl::TAdvSpinEdit(this, IEShapeModifierMin, IEShapeModifierMax, 8), "Modifier_SpinEdit");
  g->addWidget(cmbShape, 0, 0, 1, 2);
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Modifier")), 1, 0), g->addWidget(Modifier_SpinEdit, 1, 1);
}

void TCollage_Form::buildPolylinePage() {
  QGridLayout* g = addPage(QStringLiteral("Polyline Eigenschaften"));
  PolyLineShape = combo(this, "PolyLineShape", shapeNames());
  EditPolyline_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("Edit Polylinie")), "EditPolyline_Button");
  ReducePoints_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("Reduce Points")), "ReducePoints_Button");
  g->addWidget(PolyLineShape, 0, 0, 1, 2);
  g->addWidget(EditPolyline_Button, 1, 0), g->addWidget(ReducePoints_Button, 1, 1);
}

void TCollage_Form::buildLabelPage() {
  QGridLayout* g = addPage(QStringLiteral("Label Eigenschaften"));
  LabelFont_Selector = Named(new vcl::TFontSelector(this), "LabelFont_Selector");
  LabelSize_Edit = Named(new vcl::TEdit(this, QStringLiteral("30")), "LabelSize_Edit");
  LabelColor_Selector = Named(new vcl::TColorSelector(this, 0), "LabelColor_Selector");
  LabelBold_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("B")), "LabelBold_Button");
  LabelItalic_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("I")), "LabelItalic_Button");
  LabelUnderline_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("U")), "LabelUnderline_Button");
  for (auto* b : {LabelBold_Button, LabelItalic_Button, LabelUnderline_Button}) b->setCheckable(true);
  LabelPos_ComboBox = combo(this, "LabelPos_ComboBox", collage::LabelPositionNames());
  LineText_Shape = combo(this, "LineText_Shape", shapeNumbers());
  LabelAlign_ComboBox = combo(this, "LabelAlign_ComboBox", collage::AlignmentNames());
  Overflow_ComboBox = combo(this, "Overflow_ComboBox", collage::OverflowNames());
  StartForm_ComboBox = combo(this, "StartForm_ComboBox", collage::LineEndNames());
  EndForm_ComboBox = combo(this, "EndForm_ComboBox", collage::LineEndNames());
  QStringList units;
  // Filled by unit number, so the index of the combo can be stored as RulerUnit directly.
  for (int u = 0; u < ieruCount; ++u) units << IERulerUnitName(u);
  RulerUnit_ComboBox = combo(this, "RulerUnit_ComboBox", units);
  RulerMode_CheckBox = Named(new vcl::TCheckBox(this, QStringLiteral("RulerMode")), "RulerMode_CheckBox");
  FormSize_SpinEdit = Named(new vcl::TAdvSpinEdit(this, 1, 100, 25), "FormSize_SpinEdit");
  LineWidth_SpinEdit = Named(new vcl::TAdvSpinEdit(this, 0, 1000, 1), "LineWidth_SpinEdit");
  LineColor_Selector = Named(new vcl::TColorSelector(this, 0x8000), "LineColor_Selector");
  ShapeColor_Selector = Named(new vcl::TColorSelector(this, 0xFFFF), "ShapeColor_Selector");
  int r = 0;
  g->addWidget(LabelFont_Selector, r, 0, 1, 3), ++r;
  g->addWidget(LabelSize_Edit, r, 0), g->addWidget(LabelColor_Selector, r, 1), ++r;
  g->addWidget(LabelBold_Button, r, 0), g->addWidget(LabelItalic_Button, r, 1), g->addWidget(LabelUnderline_Button, r, 2), ++r;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Position")), r, 0), g->addWidget(LabelPos_ComboBox, r, 1), ++r;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Form")), r, 0), g->addWidget(LineText_Shape, r, 1), ++r;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Ausrichtung")), r, 0), g->addWidget(LabelAlign_ComboBox, r, 1), ++r;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Overflow")), r, 0), g->addWidget(Overflow_ComboBox, r, 1), ++r;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Start Form")), r, 0), g->addWidget(StartForm_ComboBox, r, 1), ++r;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("End Form")), r, 0), g->addWidget(EndForm_ComboBox, r, 1), ++r;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Breite")), r, 0), g->addWidget(FormSize_SpinEdit, r, 1);
  g->addWidget(ShapeColor_Selector, r, 2), ++r;
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Linienstärke")), r, 0), g->addWidget(LineWidth_SpinEdit, r, 1);
  g->addWidget(LineColor_Selector, r, 2), ++r;
  g->addWidget(RulerMode_CheckBox, r, 0), g->addWidget(RulerUnit_ComboBox, r, 1), ++r;
}

void TCollage_Form::buildMovePage() {
  QGridLayout* g = addPage(QStringLiteral("Ebenen verschieben"));
  g->addWidget(new vcl::TLabel(this, QStringLiteral("Schrittweite entspricht Rasterabstand")), 0, 0, 1, 4);
  // Creates one button of the page at the given row and column and returns it for its member; what
  // it does is connected later in wireButtons().
  auto btn = [&](const char* name, const QString& caption, int r, int c) {
    auto* b = Named(new vcl::TAdvGlowButton(this, caption), name);
    g->addWidget(b, r, c);
    return b;
  };
  MoveLeft_Button = btn("MoveLeft_Button", QStringLiteral("←"), 1, 0);
  MoveRight_Button = btn("MoveRight_Button", QStringLiteral("→"), 1, 1);
  MoveUp_Button = btn("MoveUp_Button", QStringLiteral("↑"), 1, 2);
  MoveDown_Button = btn("MoveDown_Button", QStringLiteral("↓"), 1, 3);
  MoveAllLeft_Button = btn("MoveAllLeft_Button", QStringLiteral("alle ←"), 2, 0);
  MoveAllRight_Button = btn("MoveAllRight_Button", QStringLiteral("alle →"), 2, 1);
  MoveAllUp_Button = btn("MoveAllUp_Button", QStringLiteral("alle ↑"), 2, 2);
  MoveAllDown_Button = btn("MoveAllDown_Button", QStringLiteral("alle ↓"), 2, 3);
  WidthMinus_Button = btn("WidthMinus_Button", QStringLiteral("Breite -"), 3, 0);
  WidthPlus_Button = btn("WidthPlus_Button", QStringLiteral("Breite +"), 3, 1);
  HeightMinus_Button = btn("HeightMinus_Button", QStringLiteral("Höhe -"), 3, 2);
  HeightPlus_Button = btn("HeightPlus_Button", QStringLiteral("Höhe +"), 3, 3);
}

// The canvas's context menu of the current element.
void TCollage_Form::buildLayerMenu() {
  // The menu is built once and shown by the OnLayerNotifyEx handler at the mouse position. Its
  // entries work on the current layer, not on a layer passed to them.
  LayerMenu = new QMenu(this);
  LayerMenu->addAction(QStringLiteral("Ebene duplizieren"), this, [this] { DuplicateLayer(); });
  LayerMenu->addAction(QStringLiteral("Ecken abrunden"), this, [this] { RoundLayerCorners(); });
  LayerMenu->addAction(QStringLiteral("Bild austauschen"), this, [this] { ExchangePicture(); });
  LayerMenu->addAction(QStringLiteral("alle Ebenen selektieren"), this, [this] { SelectAllLayers(); });
  LayerMenu->addAction(QStringLiteral("Ebene un/beweglich"), this, [this] { ToggleLayerLocked(); });
  QAction* del = LayerMenu->addAction(QStringLiteral("Ebene löschen"), this, [this] { DeleteLayer(); });
  vcl::SetTag(del, 95);
}

void TCollage_Form::wireButtons() {
  // Wraps the handler so that the bool sent by clicked is dropped. With the form as context object
  // Qt cuts the connection when the form is destroyed, so the captured pointer is not used after
  // that.
  auto clicked = [this](vcl::TAdvGlowButton* b, std::function<void()> f) {
    connect(b, &QToolButton::clicked, this, [f = std::move(f)] { f(); });
  };
  clicked(AddImage_Button, [this] { AddImage(); });
  clicked(AddText_Button, [this] { AddText(); });
  clicked(AddShape_Button, [this] { AddShape(); });
  clicked(AddPolyline_Button, [this] { AddPolyline(); });
  clicked(AddLabel_Button, [this] { AddLabel(); });
  clicked(ColorPanel_Button, [this] { AddColorPanel(); });
  clicked(Up_Button, [this] { LayerUp(); });
  clicked(Down_Button, [this] { LayerDown(); });
  clicked(Rotate_Button, [this] { RotateToggle(); });
  clicked(Undo_Button, [this] { UndoClick(); });
  clicked(Delete_Button, [this] { DeleteLayer(); });
  clicked(DeleteAll_Button, [this] { DeleteAll(); });
  clicked(Exchange_Button, [this] { ExchangePicture(); });
  clicked(TextEditor_Button, [this] { OpenTextEditor(); });
  clicked(ParameterEditor_Button, [this] { OpenParameterEditor(); });
  clicked(Restore_Button, [this] { RestoreAspect(); });
  clicked(Save_Button, [this] { SaveCollageClick(); });
  clicked(Open_Button, [this] { OpenCollageClick(); });
  clicked(Accept_Button, [this] { AcceptClick(); });
  // clicked arrives after a checkable button has changed its state, so FitClick(), and likewise
  // the centre and grid handlers, can read the new state with Down().
  clicked(Fit_Button, [this] { FitClick(); });
  clicked(Center_Button, [this] { ImageEnView1->SetCenter(Center_Button->Down()); });
  clicked(Raster_Button, [this] { GridChanged(); });
  clicked(EditPolyline_Button, [this] { EditPolyline(); });
  clicked(ReducePoints_Button, [this] { ReducePoints(); });
  // The arguments are directions, not pixels: -1, 0 or 1 for each axis. The methods multiply them
  // by the grid spacing at the time of the click.
  clicked(MoveLeft_Button, [this] { MoveLayer(-1, 0); });
  clicked(MoveRight_Button, [this] { MoveLayer(1, 0); });
  clicked(MoveUp_Button, [this] { MoveLayer(0, -1); });
  clicked(MoveDown_Button, [this] { MoveLayer(0, 1); });
  clicked(MoveAllLeft_Button, [this] { MoveAllLayers(-1, 0); });
  clicked(MoveAllRight_Button, [this] { MoveAllLayers(1, 0); });
  clicked(MoveAllUp_Button, [this] { MoveAllLayers(0, -1); });
  clicked(MoveAllDown_Button, [this] { MoveAllLayers(0, 1); });
  clicked(WidthMinus_Button, [this] { SizeLayer(-1, 0); });
  clicked(WidthPlus_Button, [this] { SizeLayer(1, 0); });
  clicked(HeightMinus_Button, [this] { SizeLayer(0, -1); });
  clicked(HeightPlus_Button, [this] { SizeLayer(0, 1); });
}

void TCollage_Form::wireViewBar() {
  // Goes to GridChanged() and not just RedrawHelpLines(), because a new spacing also moves the
  // elements onto the new grid. The colour and help line choices below need only the redraw.
  connect(RasterSize_SpinEdit, qOverload<int>(&QSpinBox::valueChanged), this, [this] { GridChanged(); });
  connect(RasterColor_Selector, &vcl::TColorSelector::ColorSelected, this, [this] { RedrawHelpLines(); });
  connect(Helpline_ComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { RedrawHelpLines(); });
  connect(Frame_CheckBox, &QCheckBox::toggled, this, [this] { repaint(); });
  // Stores the state in ShowRuler as well, since that member, not the check box, is bound to the
  // setting.
  connect(Ruler_CheckBox, &QCheckBox::toggled, this, [this](bool on) {
    ShowRuler = on;
    ShowRulers(on);
  });
  connect(Zoom_TrackBar, &QSlider::valueChanged, this, [this] { ZoomSliderChanged(); });
  vcl::OnRightPress(Zoom_TrackBar, [this] { Zoom_TrackBar->SetPosition(0); });
  // A right press on the fit button fits the width instead of the whole picture and scrolls to the
  // top, leaving the horizontal position as it is.
  vcl::OnRightPress(Fit_Button, [this] {
    ImageEnView1->FitWidth();
    ImageEnView1->SetViewXY(ImageEnView1->ViewX(), 0);
  });
}

// Every property control applies to the current layer.
void TCollage_Form::wireProperties() {
  // One handler serves nearly all property controls and copies the whole set to the layer, not
  // just the changed one. The controls must therefore already show the current layer's values, or
  // one click would overwrite its other properties; LoadControlsFromLayer() sees to that on
  // selection.
  auto apply = [this] { ApplyControlsToLayer(); };
  for (QCheckBox* c : {AspectRatio_CheckBox, Locked_CheckBox, Crop_CheckBox, AntiAlias_CheckBox, Mask_CheckBox,
                       SolidFill_CheckBox, AutoSize_CheckBox, WordWrap_CheckBox, Fit_CheckBox, OnlyEdge_CheckBox,
                       RulerMode_CheckBox})
    connect(c, &QCheckBox::toggled, this, apply);
  // The casts give the initializer list one element type; a braced list of different pointer types
  // would not compile in this loop.
  for (QSpinBox* s : {static_cast<QSpinBox*>(Border_SpinEdit), static_cast<QSpinBox*>(Modifier_SpinEdit),
                      static_cast<QSpinBox*>(TextEdge_SpinEdit), static_cast<QSpinBox*>(FormSize_SpinEdit),
                      static_cast<QSpinBox*>(LineWidth_SpinEdit), static_cast<QSpinBox*>(MaxPicture_SpinEdit)})
    connect(s, qOverload<int>(&QSpinBox::valueChanged), this, apply);
  for (vcl::TColorSelector* s : {BorderColor_Selector, FillColor_Selector, GradientColor_Selector, FontColor_Selector,
                                 TextEdgeColor_Selector, LabelColor_Selector, LineColor_Selector, ShapeColor_Selector})
    connect(s, &vcl::TColorSelector::ColorSelected, this, apply);
  for (QComboBox* c : {static_cast<QComboBox*>(Gradient_ComboBox), static_cast<QComboBox*>(cmbShape),
                       static_cast<QComboBox*>(PolyLineShape), static_cast<QComboBox*>(TextAlign_ComboBox),
                       static_cast<QComboBox*>(TextLayout_ComboBox), static_cast<QComboBox*>(LabelPos_ComboBox),
                       static_cast<QComboBox*>(LabelAlign_ComboBox), static_cast<QComboBox*>(Overflow_ComboBox),
                       static_cast<QComboBox*>(StartForm_ComboBox), static_cast<QComboBox*>(EndForm_ComboBox),
                       static_cast<QComboBox*>(RulerUnit_ComboBox)})
    connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, apply);
  // A frame shape other than the rectangles centres the text first.
  for (vcl::TComboBox* c : {cmbTextShape, LineText_Shape})
    connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
      // LoadingControls is raised so that the two alignment changes do not each run
      // ApplyControlsToLayer(); the single call below applies shape and alignment together. While
      // a layer is being loaded this step is skipped, so its own alignment is kept.
      if (i != iesRectangle && i != iesRoundRect && !LoadingControls) {
        const bool was = LoadingControls;
        LoadingControls = true;
        TextAlign_ComboBox->SetItemIndex(iejCenter);
        TextLayout_ComboBox->SetItemIndex(ietlCenter);
        LoadingControls = was;
      }
      ApplyControlsToLayer();
    });
  connect(TextFont_Selector, &QFontComboBox::currentFontChanged, this, apply);
  connect(LabelFont_Selector, &QFontComboBox::currentFontChanged, this, apply);
  connect(TextSize_Edit, &QLineEdit::editingFinished, this, apply);
  connect(LabelSize_Edit, &QLineEdit::editingFinished, this, apply);
  connect(EdgeStyle_RadioGroup, &vcl::TRadioGroup::Changed, this, apply);
  auto styleButton = [this](vcl::TAdvGlowButton* b, int& bits, int bit) {
    // bits is captured by reference, which holds because TextStyle and LabelStyle are members of
    // the form that owns the connection. Only the one bit changes: with 5 stored, releasing
    // underline clears 4 and leaves 1 for bold.
    connect(b, &QToolButton::toggled, this, [this, &bits, bit](bool on) {
      bits = on ? (bits | bit) : (bits & ~bit);
      ApplyControlsToLayer();
    });
  };
  styleButton(Bold_Button, TextStyle, 1), styleButton(Italic_Button, TextStyle, 2), styleButton(Underline_Button, TextStyle, 4);
  styleButton(LabelBold_Button, LabelStyle, 1), styleButton(LabelItalic_Button, LabelStyle, 2);
  styleButton(LabelUnderline_Button, LabelStyle, 4);
  // Three controls act on the layer directly, without marking the collage modified.
  connect(Operation_ComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    // Tests made_ instead of element(), so unlike the edge field below this also acts on the
    // background when that is current. The index is -1 while the combo has no selection.
    if (LoadingControls || !made_ || i < 0) return;
    Layers().CurrentLayer().Operation = IEToRenderOperation(i);
    repaint();
  });
  connect(EdgeFeather_SpinEdit, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
    if (TIELayer* l = LoadingControls ? nullptr : element()) {
      l->Effects.EdgeFeather = v;
      repaint();
    }
  });
  connect(Transparency_TrackBar, &QSlider::valueChanged, this, [this](int v) {
    // The hint is set before the loading test, so it also matches the slider when a layer's value
    // is loaded into it.
    Transparency_TrackBar->SetHint(TransparencyHint(v));
    if (LoadingControls || !made_) return;
    Layers().CurrentLayer().Transparency = v;
    repaint();
  });
  // Shadow fields apply after a countdown; colour and the box at once.
  for (QSpinBox* s : {static_cast<QSpinBox*>(ShadowAngle_SpinEdit), static_cast<QSpinBox*>(ShadowDistance_SpinEdit),
                      static_cast<QSpinBox*>(Softfakt_SpinEdit), static_cast<QSpinBox*>(ShadowIntensity_SpinEdit)})
    connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this] { ShadowFieldChanged(); });
  connect(ShadowColor_Selector, &vcl::TColorSelector::ColorSelected, this, [this] { ApplyShadow(); });
  // Uses clicked, which fires for user action but not for SetChecked(). Loading a layer into the
  // controls therefore does not set off ApplyShadow() through this box.
  connect(Shadow_CheckBox, &QCheckBox::clicked, this, [this] { ApplyShadow(); });
}

void TCollage_Form::wireCanvas() {
  TImageEnView* v = ImageEnView1;
  v->LayersGripStyle().BrushColor = 0x00FF00;
  v->LayersGripStyle().Shape = iegsCircle;
  v->LayersGripStyle().Size = 5;
  v->SetAutoUndo(false);
  // The mouse wheel and drag settings of the empty canvas are separate from
  // SetMouseInteractLayers(), which rules what the mouse does to elements and is switched by
  // RotateToggle().
  v->SetMouseInteract(miZoom | miScroll);
  // The rulers show the view's scale and scroll position, so they are repainted together with the
  // status bar whenever either changes.
  v->OnViewChange = [this] {
    UpdateStatusBar();
    TopRuler->update();
    LeftRuler->update();
  };
  v->OnLayerNotify = [this](int layer, TIELayerEvent e) {
    // Layer 0 is left out: selecting the background changes neither the page nor the controls,
    // which keep the values of the last element.
    if ((e == ielSelected || e == ielDeselected) && layer >= 1) LayerSelected(layer);
    if (e == ielMoved || e == ielResized) {
      const TIELayer& l = Layers()[layer];
      // The size is remembered for the next picture: AddImage() gives a new layer ImgWidth by
      // ImgHeight, and both are kept in the settings.
      ImgWidth = l.Width, ImgHeight = l.Height;
      CollageModified = true;
      // A drag sends many moves, and each sets the count back to 4. Snapping therefore waits until
      // about 100 ms (4 ticks of 25 ms) have passed without movement instead of pulling the
      // element away under the mouse.
      ArmGridSnap(4);
      UpdateStatusBar();
    }
  };
  v->OnLayerNotifyEx = [this](int layer, TIELayerEvent e) {
    if (e == ielNewLayer) ArmGridSnap(2);
    // With the background as sole layer there is no element the menu could act on, so it does not
    // open.
    if (e == ielRightClicked && layer >= 0 && Layers().LayersCount() > 1 && isVisible()) LayerMenu->popup(QCursor::pos());
    if (e == ielDoubleClicked && Layers()[layer].Kind() == ielkPolyline)
      ImageEnView1->SetMouseInteractLayers(mlMoveLayers | mlResizeLayers);
  };
  v->OnMouseLeave = [this] { TLayerTextEditor::CloseOn(ImageEnView1); };
  v->OnKeyDown = [this](int key, Qt::KeyboardModifiers m) { CanvasKey(key, m); };
  v->OnDrawLayerBox = [this](QPainter& p, int, const QRect& box) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 255, 0), 1, Qt::DashLine));
    // Moving the left and top edges out by one puts the dashed line just outside the element. A
    // box covering pixels 10 to 29 becomes a rectangle at 9 with width 21, and a one pixel pen
    // draws it on pixels 9 and 30.
    p.drawRect(box.adjusted(-1, -1, 0, 0));
  };
}

void TCollage_Form::buildSettings() {
  using forms::Bind;
  using forms::TKeyType;
  // A value read but never written (the table's read-only rows).
  auto shapeNumber = [](vcl::TComboBox* c) {
    forms::TBinding b;
    b.get = [c] { return c->currentIndex(); };
    // Clamps a stored number to the combo's entries: with 20 entries, 99 selects the last one, 19,
    // and -5 becomes -1, meaning no selection. The constructor replaces -1 by 0 after loading.
    b.set = [c](const QVariant& v) { c->setCurrentIndex(std::clamp(v.toInt(), -1, c->count() - 1)); };
    return b;
  };
  // Each row ties a stored key to a type, a default, an optional range and the control or member
  // it fills. Keys are stored as spelled, "RasterColort" and "GradientTyp" included, so renaming
  // one loses the user's saved value. The ranges of the spin fields repeat the limits set in the
  // build functions and must be changed together with them.
  Settings().Add({
      {"Top", TKeyType::Int, 10, {}, forms::FormTop(this)},
      {"Left", TKeyType::Int, 10, {}, forms::FormLeft(this)},
      {"Height", TKeyType::Int, 750, forms::WithinOrDefault(200, 10000), forms::FormHeight(this)},
      {"Width", TKeyType::Int, 1010, forms::WithinOrDefault(300, 10000), forms::FormWidth(this)},
      {"ImgHeight", TKeyType::Int, 240, forms::WithinOrDefault(1, 20000), Bind(ImgHeight)},
      {"ImgWidth", TKeyType::Int, 320, forms::WithinOrDefault(1, 20000), Bind(ImgWidth)},
      {"CollagePath", TKeyType::Text, platform::ProgramFolder(), {}, Bind(CollagePath)},
      {"ShowRuler", TKeyType::Bool, false, {}, Bind(ShowRuler)},
      {"Frame", TKeyType::Bool, true, {}, Bind(Frame_CheckBox)},
      {"Shadow", TKeyType::Bool, false, {}, Bind(Shadow_CheckBox)},
      {"ShadowColor", TKeyType::Color, 0, {}, Bind(ShadowColor_Selector)},
      {"ShadowAngle", TKeyType::Int, 0, forms::WithinOrDefault(-361, 1), Bind(ShadowAngle_SpinEdit)},
      {"ShadowDistance", TKeyType::Int, 5, forms::WithinOrDefault(0, 500), Bind(ShadowDistance_SpinEdit)},
      {"Softfakt", TKeyType::Int, 12, forms::WithinOrDefault(0, 250), Bind(Softfakt_SpinEdit)},
      {"ShadowIntensity", TKeyType::Int, 100, forms::WithinOrDefault(1, 100), Bind(ShadowIntensity_SpinEdit)},
      {"EdgeFeather", TKeyType::Int, 0, forms::WithinOrDefault(0, 255), Bind(EdgeFeather_SpinEdit)},
      {"AntiAlias", TKeyType::Bool, true, {}, Bind(AntiAlias_CheckBox)},
      {"AspectRatio", TKeyType::Bool, true, {}, Bind(AspectRatio_CheckBox)},
      {"Fit", TKeyType::Bool, true, {}, forms::BindDown(Fit_Button)},
      {"Center", TKeyType::Bool, false, {}, forms::BindDown(Center_Button)},
      {"Border", TKeyType::Int, 0, forms::WithinOrDefault(0, 100), Bind(Border_SpinEdit)},
      {"BorderColor", TKeyType::Color, 128, {}, Bind(BorderColor_Selector)},
      {"SolidFill", TKeyType::Bool, true, {}, Bind(SolidFill_CheckBox)},
      {"FillColor", TKeyType::Color, 255, {}, Bind(FillColor_Selector)},
      {"GradientTyp", TKeyType::Int, 0, forms::WithinOrDefault(0, 6), Bind(Gradient_ComboBox)},
      {"GradientColor", TKeyType::Color, 0xFFFF, {}, Bind(GradientColor_Selector)},
      {"Operation", TKeyType::Int, 0, forms::WithinOrDefault(0, 37), forms::ReadOnly(Bind(Operation_ComboBox))},
      {"Transparenz", TKeyType::Int, 255, forms::WithinOrDefault(0, 255), forms::ReadOnly(Bind(Transparency_TrackBar))},
      {"RasterDown", TKeyType::Bool, false, {}, forms::BindDown(Raster_Button)},
      {"RasterSize", TKeyType::Int, 8, forms::WithinOrDefault(0, 500), Bind(RasterSize_SpinEdit)},
      {"RasterColort", TKeyType::Color, 128, {}, Bind(RasterColor_Selector)},
      {"Helpline", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), Bind(Helpline_ComboBox)},
      {"Rotate", TKeyType::Bool, false, {}, forms::BindDown(Rotate_Button), forms::kWriteOnly},
      {"TextFont", TKeyType::Text, "Arial Black", {}, forms::BindFontName(TextFont_Selector)},
      {"TextSize", TKeyType::Text, "30", {}, forms::BindText(TextSize_Edit)},
      {"TextColor", TKeyType::Color, 0, {}, Bind(FontColor_Selector)},
      {"TextAutosize", TKeyType::Bool, false, {}, Bind(AutoSize_CheckBox)},
      {"WordWrap", TKeyType::Bool, false, {}, Bind(WordWrap_CheckBox)},
      {"TextLayout", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), Bind(TextLayout_ComboBox)},
      {"Text_Overflow", TKeyType::Bool, false, {}, Bind(Fit_CheckBox)},
      {"TextAlignment", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), Bind(TextAlign_ComboBox)},
      {"TextShape", TKeyType::Int, 0, {}, shapeNumber(cmbTextShape)},
      {"TextBorder", TKeyType::Int, 0, {}, forms::Constant(0)},
      {"TextBorderColor", TKeyType::Color, 255, {}, Bind(TextEdgeColor_Selector)},
      {"OnlyBorder", TKeyType::Bool, false, {}, Bind(OnlyEdge_CheckBox)},
      {"LabelFont", TKeyType::Text, "Arial Black", {}, forms::BindFontName(LabelFont_Selector)},
      {"LabelTextSize", TKeyType::Text, "30", {}, forms::BindText(LabelSize_Edit)},
      {"LabelTextColor", TKeyType::Color, 0, {}, Bind(LabelColor_Selector)},
      {"LabelTextPos", TKeyType::Int, 2, forms::WithinOrDefault(0, 6), Bind(LabelPos_ComboBox)},
      {"LabelTextShape", TKeyType::Int, 0, {}, shapeNumber(LineText_Shape)},
      {"LabelShapeWidth", TKeyType::Int, 25, forms::WithinOrDefault(1, 100), Bind(FormSize_SpinEdit)},
      {"LabelStartShape", TKeyType::Int, 1, forms::WithinOrDefault(0, 7), Bind(StartForm_ComboBox)},
      {"LabelEndShape", TKeyType::Int, 2, forms::WithinOrDefault(0, 7), Bind(EndForm_ComboBox)},
      {"LabelShapeColor", TKeyType::Color, 0xFFFF, {}, Bind(ShapeColor_Selector)},
      {"LabelAlign", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), Bind(LabelAlign_ComboBox)},
      {"LabelLineWidth", TKeyType::Int, 1, forms::WithinOrDefault(0, 1000), Bind(LineWidth_SpinEdit)},
      {"LabelLineColor", TKeyType::Color, 0x8000, {}, Bind(LineColor_Selector)},
      {"ShapeItem", TKeyType::Int, 14, {}, shapeNumber(cmbShape)},
      {"ShapeModifier", TKeyType::Int, 8, forms::WithinOrDefault(IEShapeModifierMin, IEShapeModifierMax), Bind(Modifier_SpinEdit)},
      {"PolyLineShapeItem", TKeyType::Int, 5, {}, shapeNumber(PolyLineShape)},
      {"MaxPicture", TKeyType::Int, 1000, forms::WithinOrDefault(100, 2500), Bind(MaxPicture_SpinEdit)},
  });
}

// ---- showing and closing ----------------------------------------------------------------------

void TCollage_Form::FormActivate() {
  // Runs on every activation, for instance after a message box closes, so the setup further down
  // is guarded by FirstActivation(). Translation and reloading the current layer's values are
  // repeated each time.
  if (target_.Translate) target_.Translate(this);
  if (!made_) return;
  if (Layers().LayersCount() > 1) LoadControlsFromLayer();
  if (!FirstActivation()) return;
  // Cleared before the rest runs: AutoPlace() shows message boxes and processes events, which can
  // activate the form again, and the pictures would then be placed twice.
  SetFirstActivation(false);
  HelpTopic = QStringLiteral("colage-erstellen.htm");
  if (target_.SetHelpTopic) target_.SetHelpTopic(HelpTopic);
  RedrawHelpLines();
  if (target_.NewPictureBackground) ImageEnView1->SetBackground(target_.NewPictureBackground());
  // Pictures are placed automatically only when the form was opened from the browser. Without a
  // SelectionPaths callback the list is empty, and AutoPlace() ends with its message.
  if (target_.FromBrowser && target_.FromBrowser()) AutoPlace(target_.SelectionPaths ? target_.SelectionPaths() : QStringList());
  ImageEnView1->SetMouseInteractLayers(mlMoveLayers | mlResizeLayers);
}

bool TCollage_Form::CloseQuestion() {
  // Returns true when the form may close. An unmodified collage closes without a question, unless
  // it came from the browser, in which case the question is put even if nothing was changed.
  const bool fromBrowser = target_.FromBrowser && target_.FromBrowser();
  if (!fromBrowser && !CollageModified) return true;
  // The form drops its stay-on-top state first, or it could cover the question.
  stayOnTop(false);
  const int answer = vcl::MessageDlg(
      QStringLiteral("Zur späteren Weiterbearbeitung der Collage, ist diese vorm Beenden zu speichern !!!\n"
                     "Soll die Bearbeitung ohne Speicherung abgebrochen werden ?"),
      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo);
  return answer == vcl::mrYes;
}

void TCollage_Form::reject() {
  // Esc and the close box: Cancel, after the close question.
  if (!CloseQuestion()) return;
  // QDialog::reject() goes on to the virtual done(), which asks the same question. The flag tells
  // done() that it has been answered, so the user is asked once.
  closeAnswered_ = true;
  TDialogForm::reject();
}

void TCollage_Form::done(int r) {
  // Every closing asks while the collage is unsaved, also the one of "Übernehmen".
  if (!closeAnswered_ && !CloseQuestion()) return;
  // Cleared again so that the answer counts for this closing alone; if the same form is shown
  // again, closing it asks anew.
  closeAnswered_ = false;
  TDialogForm::done(r);
}

void TCollage_Form::FormClosing() {
  TLayerTextEditor::CloseOn(ImageEnView1);
  // Makes the next showing count as a first activation, so FormActivate() does its setup again if
  // the form object is reused.
  SetFirstActivation(true);
}

void TCollage_Form::stayOnTop(bool on) {
  // Only a shown window changes its flags; re-showing a hidden one would show it.
  if (!isVisible()) {
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    return;
  }
  // Leaves early if the flag already has the wanted value, since changing it on a visible window
  // makes the window disappear for a moment.
  if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  // setWindowFlag() hides a visible window, so it has to be shown again.
  show();
}

// ---- the named routines -------------------------------------------------------------------------

void TCollage_Form::ApplyControlsToLayer() {
  // Copies all controls into the current element: first the common properties, then those of its
  // kind, and last the shadow through ApplyShadow(), which also repaints. It does nothing while
  // LoadingControls is set or the background is current, so code that changes controls for its own
  // purposes raises that flag first.
  TIELayer* Lp = LoadingControls ? nullptr : element();
  if (!Lp) return;
  TIELayer& L = *Lp;
  const int index = Layers().LayersCurrent();
  CollageModified = true;
  L.AspectRatioLocked = AspectRatio_CheckBox->Checked();
  L.Locked = Locked_CheckBox->Checked();
  L.Cropped = Crop_CheckBox->Checked();
  BorderColor_Selector->setVisible(Border_SpinEdit->Value() > 0);
  if (Border_SpinEdit->Value() > 0) {
    L.Effects.BorderColor = BorderColor_Selector->SelectedColor();
    L.Effects.BorderWidth = Border_SpinEdit->Value();
  } else {
    // "No border" is kept as the missing colour; the width keeps its old value.
    // LoadControlsFromLayer() reads it the same way and shows 0 when the colour is IEColorNone,
    // whatever the width says.
    L.Effects.BorderColor = IEColorNone;
  }
  const bool solid = SolidFill_CheckBox->Checked();
  // ItemIndex() is -1 when nothing is selected; max() turns this into the first entry. The same
  // guard recurs below wherever an index goes straight into a layer field.
  const int gradient = std::max(0, Gradient_ComboBox->ItemIndex());
  FillColor_Selector->setVisible(solid);
  Gradient_ComboBox->setEnabled(solid);
  GradientColor_Selector->setVisible(solid && gradient != gpgNone);
  L.Effects.FillGradient = gradient;
  // A layer named exactly "Normal" keeps its mask flag and its fill colours. The gradient type
  // above has been set by then and applies to it as well.
  if (L.Name != QLatin1String("Normal")) {
    if (L.IsImageLayer() && index == 1) {
      // The lowest element cannot be a mask, so the box is cleared again. Raising LoadingControls
      // keeps that change from calling this function a second time from within itself.
      const bool was = LoadingControls;
      LoadingControls = true;
      Mask_CheckBox->SetChecked(false);
      LoadingControls = was;
      L.IsMask = false;
    } else if (L.IsImageLayer()) {
      L.IsMask = Mask_CheckBox->Checked();
    }
    L.Effects.FillColor = solid ? FillColor_Selector->SelectedColor() : IEColorNone;
    // Picture layers take the fill colour but no second colour. For the others, no gradient means
    // FillColor2 is IEColorNone, which LoadControlsFromLayer() uses to decide whether the gradient
    // colour is shown.
    if (!L.IsImageLayer()) {
      if (gradient != gpgNone) {
        L.Effects.FillColor2 = GradientColor_Selector->SelectedColor();
        L.Effects.FillGradient = gradient;
      } else {
        L.Effects.FillColor2 = IEColorNone;
      }
    }
  }
  L.Effects.ShadowEnabled = Shadow_CheckBox->Checked();
  L.Effects.EdgeFeather = EdgeFeather_SpinEdit->Value();
  L.Transparency = Transparency_TrackBar->Position();
  L.Operation = IEToRenderOperation(std::max(0, Operation_ComboBox->ItemIndex()));
  L.Effects.AntiAlias = AntiAlias_CheckBox->Checked();
  TIEVectorData& v = L.Vector();
  switch (L.Kind()) {
    case ielkShape:
      v.Shape = std::max(0, cmbShape->ItemIndex());
      // The field is enabled only for shapes that make use of a modifier; its value is stored in
      // any case and is there again when such a shape is chosen.
      Modifier_SpinEdit->setEnabled(collage::ModifierEnabled(v.Shape));
      v.ShapeModifier = Modifier_SpinEdit->Value();
      break;
    case ielkLine:
      v.TextOverflow = std::max(0, Overflow_ComboBox->ItemIndex());
      v.Alignment = std::max(0, LabelAlign_ComboBox->ItemIndex());
      v.StartShape = std::max(0, StartForm_ComboBox->ItemIndex());
      v.EndShape = std::max(0, EndForm_ComboBox->ItemIndex());
      v.LineEndSize = FormSize_SpinEdit->Value();
      v.LabelPosition = std::max(0, LabelPos_ComboBox->ItemIndex());
      v.RulerMode = RulerMode_CheckBox->Checked();
      v.RulerUnit = std::max(0, RulerUnit_ComboBox->ItemIndex());
      // Unlike the fields above, no selection leaves the layer's shape as it is instead of
      // changing it to shape 0.
      if (LineText_Shape->ItemIndex() >= 0) v.LabelShape = LineText_Shape->ItemIndex();
      v.FontName = LabelFont_Selector->currentFont().family();
      // An empty or unreadable field gives 0 and the old size stays. Larger entries are capped:
      // 5000 becomes 1000.
      if (sizeOf(LabelSize_Edit) > 0) v.FontSize = std::min(sizeOf(LabelSize_Edit), 1000);
      v.FontColor = LabelColor_Selector->SelectedColor();
      v.Bold = LabelStyle & 1, v.Italic = LabelStyle & 2, v.Underline = LabelStyle & 4;
      v.LineColor = LineColor_Selector->SelectedColor();
      v.LineWidth = LineWidth_SpinEdit->Value();
      v.LineEndColor = ShapeColor_Selector->SelectedColor();
      break;
    case ielkPolyline:
      IEShapeToPolygon(L, std::max(0, PolyLineShape->ItemIndex()), Modifier_SpinEdit->Value());
      L.Tag = std::max(0, PolyLineShape->ItemIndex());
      break;
    case ielkText: {
      const int size = sizeOf(TextSize_Edit);
      const bool was = LoadingControls;
      // The boxes for fitting, automatic size and wrapping are cleared by code below when they
      // exclude one another. Without the raised flag each such change would start
      // ApplyControlsToLayer() again in the middle of this one.
      LoadingControls = true;
      // A newly typed size switches fitting off, because shrinking the text to its box would
      // override the number. With 30 in the layer, typing 48 clears the box, while leaving 30
      // keeps it ticked.
      if ((size > 0 && size != v.FontSize) || AutoSize_CheckBox->Checked()) Fit_CheckBox->SetChecked(false);
      v.TextOverflow = Fit_CheckBox->Checked() ? ieoShrink : ieoTruncate;
      v.Alignment = std::max(0, TextAlign_ComboBox->ItemIndex());
      v.TextLayout = std::max(0, TextLayout_ComboBox->ItemIndex());
      if (cmbTextShape->ItemIndex() >= 0) v.BorderShape = cmbTextShape->ItemIndex();
      v.FontName = TextFont_Selector->currentFont().family();
      if (size > 0) v.FontSize = std::min(size, 1000);
      v.FontColor = FontColor_Selector->SelectedColor();
      v.Bold = TextStyle & 1, v.Italic = TextStyle & 2, v.Underline = TextStyle & 4;
      v.AutoSize = AutoSize_CheckBox->Checked();
      // A box that grows with its text has no fixed width to wrap at, so automatic size wins over
      // wrapping. This must come before WordWrap is read in the next line.
      if (v.AutoSize) WordWrap_CheckBox->SetChecked(false);
      v.WordWrap = WordWrap_CheckBox->Checked();
      if (v.WordWrap || v.AutoSize) Fit_CheckBox->SetChecked(false);
      LoadingControls = was;
      v.TextOutlineWidth = TextEdge_SpinEdit->Value();
      v.TextOutlineColor = TextEdgeColor_Selector->SelectedColor();
      // Outline only: both fill values at 0 leave the inside of the letters transparent.
      // LoadControlsFromLayer() ticks the box again by testing this same pair.
      if (OnlyEdge_CheckBox->Checked()) {
        v.TextFillTransparency = v.TextFillTransparency2 = 0;
      } else if (gradient == gpgNone) {
        v.TextFillTransparency = 255;
      }
      v.TextOutlineJoin = std::clamp(EdgeStyle_RadioGroup->ItemIndex(), 0, 2);
      // The box is fitted last, when font, size, style and outline are all in the layer, since
      // they determine how much room the text needs.
      if (v.AutoSize) IEFitVectorLayer(L);
      break;
    }
    default:
      break;
  }
  ApplyShadow();
}

// Writes the shadow fields to the current element and repaints. Besides ApplyControlsToLayer() and
// two controls, Timer1 calls it some time after the change, so it asks for the element afresh and
// does nothing if there is none by then.
void TCollage_Form::ApplyShadow() {
  TIELayer* L = element();
  if (!L) return;
  CollageModified = true;
  L->Effects.ShadowAngle = ShadowAngle_SpinEdit->Value();
  L->Effects.ShadowDistance = ShadowDistance_SpinEdit->Value();
  L->Effects.ShadowEnabled = Shadow_CheckBox->Checked();
  L->Effects.ShadowColor = ShadowColor_Selector->SelectedColor();
  L->Effects.ShadowRadius = Softfakt_SpinEdit->Value();
  L->Effects.ShadowIntensity = ShadowIntensity_SpinEdit->Value();
  L->Tag = ShadowAngle_SpinEdit->Value();
  repaint();
}

void TCollage_Form::ShadowFieldChanged() {
  // The angle field wraps at its ends.
  const int a = ShadowAngle_SpinEdit->Value();
  if (a != collage::WrapAngle(a)) {
    // The signal is blocked while the wrapped value is written; otherwise SetValue() would enter
    // this function again.
    const QSignalBlocker block(ShadowAngle_SpinEdit);
    ShadowAngle_SpinEdit->SetValue(collage::WrapAngle(a));
  }
  // Placed after the wrapping, so the field shows a wrapped angle even while a layer is loading,
  // but no delayed change to the layer is started then.
  if (LoadingControls) return;
  ShadowCountdown = 3;
  Timer1.SetEnabled(true);
}

void TCollage_Form::LoadControlsFromLayer() {
  TIELayer* Lp = element();
  if (!Lp) return;
  const TIELayer& L = *Lp;
  // From here on the change handlers do not write back. Without this, the first control set would
  // copy all the others, still showing the previous element, into the newly selected layer.
  LoadingControls = true;
  Shadow_CheckBox->SetChecked(L.Effects.ShadowEnabled);
  if (L.Effects.ShadowEnabled) {
    const QSignalBlocker b1(ShadowAngle_SpinEdit), b2(ShadowDistance_SpinEdit);
    ShadowAngle_SpinEdit->SetValue(L.Tag);
    // The distance is not kept with the layer: the field starts at 0.
    ShadowDistance_SpinEdit->SetValue(0);
    Softfakt_SpinEdit->SetValue(int(L.Effects.ShadowRadius));
    ShadowColor_Selector->SetSelectedColor(L.Effects.ShadowColor);
    ShadowIntensity_SpinEdit->SetValue(L.Effects.ShadowIntensity);
  }
  // An operation number beyond the end of the list selects the last entry instead of none.
  Operation_ComboBox->SetItemIndex(std::min(int(L.Operation), Operation_ComboBox->count() - 1));
  Transparency_TrackBar->SetPosition(L.Transparency);
  // With no border the selector keeps its last colour, so it is at hand when the user raises the
  // width above 0 again.
  if (L.Effects.BorderColor != IEColorNone) BorderColor_Selector->SetSelectedColor(L.Effects.BorderColor);
  Border_SpinEdit->SetValue(L.Effects.BorderColor == IEColorNone ? 0 : L.Effects.BorderWidth);
  EdgeFeather_SpinEdit->SetValue(L.Effects.EdgeFeather);
  AntiAlias_CheckBox->SetChecked(L.Effects.AntiAlias);
  Locked_CheckBox->SetChecked(L.Locked);
  Crop_CheckBox->SetChecked(L.Cropped);
  AspectRatio_CheckBox->SetChecked(L.AspectRatioLocked);
  const TIEVectorData& v = L.Vector();
  if (!L.IsImageLayer()) {
    // For elements other than pictures a missing fill colour is the sign for "not filled". As with
    // the border, the selectors keep their old colours if the layer has none.
    SolidFill_CheckBox->SetChecked(L.Effects.FillColor != IEColorNone);
    GradientColor_Selector->setVisible(L.Effects.FillColor2 != IEColorNone);
    if (L.Effects.FillColor != IEColorNone) FillColor_Selector->SetSelectedColor(L.Effects.FillColor);
    if (L.Effects.FillColor2 != IEColorNone) GradientColor_Selector->SetSelectedColor(L.Effects.FillColor2);
    Gradient_ComboBox->SetItemIndex(std::clamp(L.Effects.FillGradient, 0, 6));
  }
  switch (L.Kind()) {
    case ielkLine:
      LabelFont_Selector->setCurrentFont(QFont(v.FontName));
      LabelSize_Edit->setText(QString::number(v.FontSize));
      LabelColor_Selector->SetSelectedColor(v.FontColor);
      LabelStyle = styleBits(v.Bold, v.Italic, v.Underline);
      LabelBold_Button->SetDown(v.Bold), LabelItalic_Button->SetDown(v.Italic), LabelUnderline_Button->SetDown(v.Underline);
      // Assigned again after the buttons: SetDown() can fire their toggled handlers, which change
      // LabelStyle bit by bit. The final assignment makes sure it equals the layer's style.
      LabelStyle = styleBits(v.Bold, v.Italic, v.Underline);
      LabelPos_ComboBox->SetItemIndex(v.LabelPosition);
      LineText_Shape->SetItemIndex(v.LabelShape);
      LabelAlign_ComboBox->SetItemIndex(std::clamp(v.Alignment, 0, 2));
      Overflow_ComboBox->SetItemIndex(v.TextOverflow);
      LineWidth_SpinEdit->SetValue(v.LineWidth);
      LineColor_Selector->SetSelectedColor(v.LineColor);
      ShapeColor_Selector->SetSelectedColor(v.LineEndColor);
      FormSize_SpinEdit->SetValue(v.LineEndSize);
      StartForm_ComboBox->SetItemIndex(v.StartShape);
      EndForm_ComboBox->SetItemIndex(v.EndShape);
      RulerMode_CheckBox->SetChecked(v.RulerMode);
      RulerUnit_ComboBox->SetItemIndex(v.RulerUnit);
      break;
    case ielkText:
      Fit_CheckBox->SetChecked(v.TextOverflow == ieoShrink);
      TextAlign_ComboBox->SetItemIndex(std::clamp(v.Alignment, 0, 2));
      TextLayout_ComboBox->SetItemIndex(v.TextLayout);
      cmbTextShape->SetItemIndex(v.BorderShape);
      TextFont_Selector->setCurrentFont(QFont(v.FontName));
      TextSize_Edit->setText(QString::number(v.FontSize));
      FontColor_Selector->SetSelectedColor(v.FontColor);
      Bold_Button->SetDown(v.Bold), Italic_Button->SetDown(v.Italic), Underline_Button->SetDown(v.Underline);
      // Set after the three buttons for the same reason as LabelStyle above.
      TextStyle = styleBits(v.Bold, v.Italic, v.Underline);
      AutoSize_CheckBox->SetChecked(v.AutoSize);
      WordWrap_CheckBox->SetChecked(v.WordWrap);
      TextEdge_SpinEdit->SetValue(v.TextOutlineWidth);
      TextEdgeColor_Selector->SetSelectedColor(v.TextOutlineColor);
      OnlyEdge_CheckBox->SetChecked(v.TextFillTransparency == 0 && v.TextFillTransparency2 == 0);
      EdgeStyle_RadioGroup->SetItemIndex(v.TextOutlineJoin);
      break;
    case ielkPolyline:
      PolyLineShape->SetItemIndex(std::clamp(L.Tag, 0, IEShapeCount - 1));
      break;
    case ielkShape:
      cmbShape->SetItemIndex(v.Shape);
      Modifier_SpinEdit->SetValue(v.ShapeModifier);
      Modifier_SpinEdit->setEnabled(collage::ModifierEnabled(v.Shape));
      break;
    default:
      // Reached by picture layers, the one kind for which ApplyControlsToLayer() stores the mask
      // flag.
      Mask_CheckBox->SetChecked(L.IsMask);
      break;
  }
  // Pending events are handled while LoadingControls is still true, so change signals arriving
  // late do not write to the layer. Clearing the flag first would let them through.
  QCoreApplication::processEvents();
  LoadingControls = false;
}

void TCollage_Form::UpdateStatusBar() {
  if (!made_) return;
  // Uses the current layer and not element(), so with no element selected the panels show the
  // position and name of the background.
  const TIELayer& L = Layers().CurrentLayer();
  const QLocale de(QLocale::German);
  const TIEBitmap& b = ImageEnView1->IEBitmap();
  const int bits = b.HasAlphaChannel() ? 32 : 24;
  setWindowTitle(QStringLiteral("Collage Form") + QFileInfo(currentFile_).fileName());
  StatusBar1->SetPanelText(0, (bits == 32 ? QStringLiteral("Farbe: RGBA") : QStringLiteral("Farbe: RGB")) +
                                  QString::number(bits) + QStringLiteral("-bit"));
  StatusBar1->SetPanelText(1, QString::number(L.PosX) + QStringLiteral(" - ") + QString::number(L.PosY));
  StatusBar1->SetPanelText(2, QStringLiteral("Zoom: ") + QString::number(ImageEnView1->Zoom(), 'f', 1) + '%');
  // The background is not counted as an element; with it alone the panel stays empty.
  const int n = Layers().LayersCount() - 1;
  StatusBar1->SetPanelText(3, n > 0 ? QStringLiteral("Ebenenanzahl: ") + QString::number(n) : QString());
  StatusBar1->SetPanelText(4, QStringLiteral("Name: ") + L.Name + QStringLiteral(" Nr: ") +
                                  QString::number(Layers().LayersCurrent()));
  StatusBar1->SetPanelText(5, QStringLiteral("Breite: ") + layoutaids::Grouped(b.Width(), de));
  StatusBar1->SetPanelText(6, QStringLiteral("Höhe: ") + layoutaids::Grouped(b.Height(), de));
  StatusBar1->SetPanelText(7, CollageModified ? QStringLiteral("Modifiziert") : QString());
  StatusBar1->SetPanelText(8, proc_.CanUndo() ? QStringLiteral("Undo: ") + QString::number(proc_.UndoCount()) : QString());
  Undo_Button->setEnabled(proc_.CanUndo());
}

// Starts the delayed snap: with 25 ms ticks, 1 snaps on the next tick and 4 after about 100 ms.
// Calling it again before that starts the wait anew. Without a pressed grid button or with a
// spacing of 1 or less the timer is not started.
void TCollage_Form::ArmGridSnap(int countdown) {
  SnapCountdown = countdown;
  if (GridSpacing > 1 && Raster_Button->Down()) Grid_Timer.SetEnabled(true);
}

void TCollage_Form::Grid_TimerTick() {
  // Refreshes just the position panel on each tick, so it follows an element while it is being
  // moved without rebuilding the whole status bar.
  if (TIELayer* L = element()) StatusBar1->SetPanelText(1, QString::number(L->PosX) + " - " + QString::number(L->PosY));
  // Counts 4, 3, 2, 1 and goes on at 0, so the snap comes on the tick whose number was passed to
  // ArmGridSnap().
  if (--SnapCountdown >= 1) return;
  Grid_Timer.SetEnabled(false);
  SnapCurrentLayer();
}

void TCollage_Form::SnapCurrentLayer() {
  TIELayer* L = element();
  // At a spacing of 1 every pixel is a grid point, and 0 gives no grid at all, so there is nothing
  // to snap to.
  if (!L || GridSpacing <= 1) return;
  L->PosX = layoutaids::SnapToGrid(L->PosX, GridSpacing);
  L->PosY = layoutaids::SnapToGrid(L->PosY, GridSpacing);
  repaint();
}

// Takes help lines and grid marks out of layer 0 by copying clean_ over it. It has to run before
// marks are drawn anew, or they would pile up, and before saving or merging, or they would become
// part of the picture. With an empty clean_ the layer stays as it is.
void TCollage_Form::copyCleanBackground() {
  TIEBitmap& bg = Layers()[0].Bitmap();
  if (clean_.IsEmpty()) return;
  TIEBitmap fresh = bg;
  fresh.CopyRect(clean_, clean_.Rect(), 0, 0);
  bg = fresh;
}

void TCollage_Form::RedrawHelpLines() {
  if (!made_) return;
  copyCleanBackground();
  TIEBitmap& bg = Layers()[0].Bitmap();
  // GridSpacing is refreshed here from the field, so code that changes the spacing must call this
  // function before it relies on the member, as GridChanged() does.
  GridSpacing = RasterSize_SpinEdit->Value();
  layoutaids::DrawHelpLines(bg, layoutaids::THelpLines(std::clamp(Helpline_ComboBox->ItemIndex(), 0, 2)));
  if (Raster_Button->Down()) layoutaids::DrawGridMarks(bg, GridSpacing, TColor2TRGB(RasterColor_Selector->SelectedColor()));
  // The frame is a property of each element and not painted into the background, so it needs no
  // cleaning up.
  for (int i = 1; i < Layers().LayersCount(); ++i) Layers()[i].VisibleBox = Frame_CheckBox->Checked();
  repaint();
}

void TCollage_Form::GridChanged() {
  if (!made_) return;
  RedrawHelpLines();
  if (!Raster_Button->Down() || GridSpacing <= 1) return;
  const int was = Layers().LayersCurrent();
  // SnapCurrentLayer() works on the current layer, so each element is made current in turn. The
  // user's own selection is remembered before the loop and put back after it.
  for (int i = 1; i < Layers().LayersCount(); ++i) {
    Layers().SetLayersCurrent(i);
    SnapCurrentLayer();
  }
  Layers().SetLayersCurrent(was);
}

// ---- placing and adding -------------------------------------------------------------------------

void TCollage_Form::AutoPlace(const QStringList& paths) {
  if (!made_) return;
  Fit_Button->SetDown(true);
  // FitClick() looks at the button's state, so the button is pressed first.
  FitClick();
  // Only a notice; the actual limit is the layer count tested in the loop, which also counts
  // elements that were there before.
  if (paths.size() > collage::kMaxPlacedPictures)
    vcl::MessageDlg(QStringLiteral("Es werden nur maximal 20 Ebenen erstellt !"), vcl::TMsgDlgType::mtInformation,
                    vcl::mbOK);
  const std::vector<QPoint> spots = collage::CascadePositions(Layers().Width(), Layers().Height(),
                                                              collage::kMaxPlacedPictures);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  int placed = 0;
  for (const QString& path : paths) {
    if (collage::SkippedByPlacement(path)) continue;
    // The + 1 is the background. It also protects the index into spots: each placed picture adds a
    // layer, so placed stays below kMaxPlacedPictures, the number of positions that were computed.
    if (Layers().LayersCount() >= collage::kMaxPlacedPictures + 1) break;
    TIEBitmap pic;
    TImageEnIO io(&pic);
    if (!io.LoadFromFile(path) || pic.IsEmpty()) continue;  // an unreadable picture is left out
    // Scales to the fixed placement width with the height in proportion: a 4000 x 3000 picture
    // gets three quarters of that width as height. The product is formed in 64 bits so that large
    // pictures do not overflow, and very flat ones still get one row.
    const int h = std::max(1, int(qint64(pic.Height()) * collage::kPlacementWidth / std::max(1, pic.Width())));
    pic = IEResample(pic, collage::kPlacementWidth, h, rfLanczos3);
    // Each picture is its own undo step, so they can be taken back one at a time.
    recordUndo(collage::AddPictureCaption(Layers().LayersCount()), [&] {
      const int i = Layers().LayersAdd(pic, spots[size_t(placed)].x(), spots[size_t(placed)].y());
      TIELayer& l = Layers()[i];
      l.Visible = l.Selectable = l.AspectRatioLocked = true;
      l.Name = QStringLiteral("Image ") + QString::number(i);
      l.VisibleBox = Frame_CheckBox->Checked();
    });
    ++placed;
    repaint();
    // Lets the canvas paint after each picture, so the user sees the collage grow while the
    // remaining files load.
    QCoreApplication::processEvents();
  }
  QApplication::restoreOverrideCursor();
  ApplyControlsToLayer();
  UpdateStatusBar();
  // Just the background is left, which means none of the files could be placed.
  if (Layers().LayersCount() < 2)
    vcl::MessageDlg(QStringLiteral("Videos wie MPG und AVI oder PDF Dateien werden nicht unterstützt!"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
}

// Common start of the Add functions: creates the layer, places it and returns its index, or -1
// without a document. The kind's own properties are still missing; the caller sets them and then
// runs finishAdd() or the same steps itself.
int TCollage_Form::addElement(TIELayerKind kind, const QString& name, QPoint start, QSize size, bool label) {
  if (!made_) return -1;
  // Determined before the layer is added, since the place depends on the elements already there.
  const QPoint at = collage::BelowPrevious(Layers(), start, label);
  int i;
  if (kind == ielkImage) {
    // A picture layer starts with a fully transparent bitmap of the wanted size, so it is valid
    // even if no picture is loaded into it afterwards.
    TIEBitmap empty(std::max(1, size.width()), std::max(1, size.height()));
    empty.EnsureAlphaChannel(0);
    i = Layers().LayersAdd(empty, at.x(), at.y());
  } else {
    i = Layers().LayersAdd(kind);
  }
  TIELayer& l = Layers()[i];
  l.Name = name;
  l.PosX = at.x(), l.PosY = at.y();
  l.Width = size.width(), l.Height = size.height();
  l.Selectable = true;
  l.VisibleBox = Frame_CheckBox->Checked();
  l.Effects.AntiAlias = AntiAlias_CheckBox->Checked();
  ImageEnView1->Update();
  // The start position need not lie on the grid, so the new element is snapped like a moved one.
  ArmGridSnap(2);
  return i;
}

// Clears LoadingControls first, because ApplyControlsToLayer() would otherwise return at once and
// the new element would miss the settings of the controls. That function writes to the current
// layer, so the new one must be current here.
int TCollage_Form::finishAdd(int layer, TPage page) {
  LoadingControls = false;
  ApplyControlsToLayer();
  showPage(page);
  UpdateStatusBar();
  return layer;
}

void TCollage_Form::showPage(TPage page) {
  if (Pages->ActivePageIndex() == pgMove) return;  // "Ebenen verschieben" stays
  Pages->SetActivePageIndex(page);
}

// Adds the layer first and picks the file afterwards. If the dialog is cancelled or the file
// cannot be read, the transparent layer remains and its index is returned; "Bild austauschen" can
// fill it later. With a path given, no file dialog appears.
int TCollage_Form::AddImage(const QString& file) {
  QString path = file;
  const int i = addElement(ielkImage, QStringLiteral("Image Layer"), {10, 10}, {ImgWidth, ImgHeight});
  if (i < 0) return -1;
  Layers()[i].AspectRatioLocked = true;
  Mask_CheckBox->setEnabled(true);
  if (path.isEmpty()) {
    // Stay-on-top is switched off around the dialog, so that the form does not cover it, and on
    // again afterwards.
    stayOnTop(false);
    const bool chosen = IEOpenPictureDialog(QStringLiteral("Bild laden"), path);
    stayOnTop(true);
    if (!chosen) path.clear();
  }
  if (!path.isEmpty()) {
    TIEBitmap pic;
    TImageEnIO io(&pic);
    if (io.LoadFromFile(path) && !pic.IsEmpty()) {
      const int max = MaxPicture_SpinEdit->Value();
      // Only the width is tested. With the limit at 1000, a 4000 x 3000 picture is reduced to 1000
      // x 750 if the user agrees; refusing keeps all its pixels.
      if (pic.Width() > max &&
          vcl::MessageDlg(QStringLiteral("Das Bild ist größer als %1 Pixel, soll es jetzt auf %1 Pixel verkleinert werden ?\n"
                                         "Das spart Speicher und Bearbeitungszeit ?")
                              .arg(max),
                          vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes)
        pic = IEResample(pic, max, std::max(1, int(qint64(pic.Height()) * max / pic.Width())), rfLanczos3);
      // The displayed size is independent of the bitmap's: a layer 320 wide with a 1000 x 750
      // picture becomes 240 high, and the bitmap keeps its resolution.
      TIELayer& l = Layers()[i];
      l.SetBitmap(pic, false);
      // The layer keeps its width; its height follows the picture's aspect.
      l.Height = std::max(1, int(qint64(l.Width) * pic.Height() / pic.Width()));
    } else {
      vcl::MessageDlg(io.LastError(), vcl::TMsgDlgType::mtError, vcl::mbOK);
    }
  }
  return finishAdd(i, pgImage);
}

int TCollage_Form::AddText() {
  const int g = std::max(1, RasterSize_SpinEdit->Value());  // spacing 0 counts as 1
  // The size is rounded down to whole grid steps: with a spacing of 12 the box is 33 x 12 = 396
  // wide and 6 x 12 = 72 high.
  const int i = addElement(ielkText, QStringLiteral("Text Layer "), {10, 10}, {(400 / g) * g, (80 / g) * g});
  if (i < 0) return -1;
  Layers()[i].Vector().Text = QStringLiteral("Doppelklick zum bearbeiten des Textes !");
  return finishAdd(i, pgText);
}

int TCollage_Form::AddShape() {
  const int i = addElement(ielkShape, QStringLiteral("Shape Layer "), {10, 10}, {100, 100});
  if (i < 0) return -1;
  if (cmbShape->ItemIndex() < 0) cmbShape->SetItemIndex(0);
  // Without filling and with a border of 0 the new shape would not be visible.
  SolidFill_CheckBox->SetChecked(true);
  return finishAdd(i, pgShape);
}

int TCollage_Form::AddPolyline() {
  const int i = addElement(ielkPolyline, QStringLiteral("Polyline Layer"), {10, 10}, {100, 100});
  if (i < 0) return -1;
  SolidFill_CheckBox->SetChecked(true);
  // Closed joins the last point to the first, so the outline encloses an area that can be filled.
  Layers()[i].Vector().Closed = true;
  return finishAdd(i, pgPolyline);
}

int TCollage_Form::AddLabel() {
  const int i = addElement(ielkLine, QStringLiteral("Line Layer"), {40, 40}, {180, 180}, true);
  if (i < 0) return -1;
  SolidFill_CheckBox->SetChecked(true);
  TIELayer& l = Layers()[i];
  l.AspectRatioLocked = AspectRatio_CheckBox->Checked();
  l.Vector().Text = QStringLiteral("Label");
  // The controls are applied before the line is built, because its length below depends on the
  // font size that comes from the label page. That is why finishAdd() is not used here.
  LoadingControls = false;
  ApplyControlsToLayer();
  // The line: 5 times the font size long, turned to 310 degrees.
  TIELayer& line = Layers()[i];
  // At a font size of 30 the box is 150 x 150, and the line runs through it from corner to corner.
  // The points are given as 0 and 1 and therefore keep their place when the box changes size.
  const double len = 5.0 * line.Vector().FontSize;
  line.Width = std::max(1, int(len));
  line.Height = std::max(1, int(len));
  line.Vector().Points = {QPointF(0, 1), QPointF(1, 0)};
  line.Rotate = 310;
  // Must follow the points, since the box is fitted to them.
  IEFitVectorLayer(line);
  repaint();
  showPage(pgLabel);
  UpdateStatusBar();
  return i;
}

int TCollage_Form::AddColorPanel() {
  // Tested here already, so addElement() below cannot return -1 and its index can be used without
  // a check.
  if (!made_) return -1;
  const int i = addElement(ielkText, QStringLiteral("ColorLayer"), {10, 10},
                           {std::max(1, Layers().Width() / 2), std::max(1, Layers().Height() / 4)});
  TIELayer& l = Layers()[i];
  // The panel is a text element with a blank as its text, of which just the filled rectangle
  // shows. On a 1000 x 800 collage it is 500 x 200.
  l.Vector().Text = QStringLiteral(" ");
  l.Vector().BorderShape = iesRectangle;
  l.Locked = false;
  // OpenTextEditor() looks for this mark and leaves such a layer alone, so the blank text cannot
  // be edited on the canvas.
  l.UserData = QByteArrayLiteral("readonly");
  LoadingControls = false;
  ApplyControlsToLayer();
  UpdateStatusBar();
  return i;
}

// ---- layer commands -------------------------------------------------------------------------------

void TCollage_Form::LayerUp() {
  const int i = Layers().LayersCurrent();
  if (i <= 0 || i >= Layers().LayersCount() - 1) return;  // the top layer stays on top
  // After the move the current index follows the layer to its new place. Without that the commands
  // would act on the layer that took over the old index.
  ImageEnView1->LayersMove(i, i + 1);
  Layers().SetLayersCurrent(i + 1);
  UpdateStatusBar();
}

void TCollage_Form::LayerDown() {
  const int i = Layers().LayersCurrent();
  if (i <= 1) return;  // never below layer 1
  ImageEnView1->LayersMove(i, i - 1);
  Layers().SetLayersCurrent(i - 1);
  UpdateStatusBar();
}

void TCollage_Form::DeleteLayer() {
  if (!made_) return;
  // Read before the undo step begins, so the removal in the lambda refers to the layer the user
  // had selected.
  const int i = Layers().LayersCurrent();
  // Layer 0 is the background and cannot be deleted; the user gets a message instead.
  if (i < 1) {
    stayOnTop(false);
    vcl::MessageDlg(QStringLiteral("Es sind keine Ebenen zum löschen vorhanden !"), vcl::TMsgDlgType::mtInformation,
                    vcl::mbOK);
    stayOnTop(true);
    return;
  }
  recordUndo(collage::RemoveLayerCaption(Layers().LayersCount()), [&] { ImageEnView1->LayersRemove(i); });
  UpdateStatusBar();
}

void TCollage_Form::DeleteAll() {
  if (!made_) return;
  // Deleting everything cannot be undone: the steps recorded so far refer to layers that are about
  // to go, so both lists are emptied.
  proc_.ClearAllUndo();
  proc_.ClearAllRedo();
  // Runs from the top down, so that removing a layer does not shift the index of one still to be
  // removed. It stops at 1 and keeps the background.
  for (int i = Layers().LayersCount() - 1; i >= 1; --i) Layers().LayersRemove(i);
  Layers().SetLayersCurrent(0);
  repaint();
  UpdateStatusBar();
}

void TCollage_Form::UndoClick() {
  if (!proc_.CanUndo()) return;
  proc_.UndoAndSaveRedo();
  repaint();
  // Shows the caption of the step that would come next, and nothing once the list is used up.
  Undo_Button->SetHint(proc_.CanUndo() ? proc_.UndoCaptions(0) : QString());
  UpdateStatusBar();
}

void TCollage_Form::DuplicateLayer() {
  TIELayer* L = element();
  if (!L) return;
  // A copy of its own, so the shift by 25 pixels leaves the original in place and the duplicate
  // does not hide it completely.
  TIELayer copy = *L;
  copy.PosX += 25, copy.PosY += 25;
  Layers().LayersAdd(copy);
  CollageModified = true;
  repaint();
  UpdateStatusBar();
}

void TCollage_Form::RoundLayerCorners() {
  TIELayer* L = element();
  if (!L || !L->IsImageLayer()) return;
  QString value = QString::number(CornerDiameter);
  if (!vcl::InputQuery(QStringLiteral("Durchmesser der runden Ecke in Pixeln"), QStringLiteral("Werte 2 bis 500 Pixel"),
                       value))
    return;
  bool ok = false;
  const int d = value.trimmed().toInt(&ok);
  // Input that is not a number keeps the last diameter; a number is brought into range, so 1
  // becomes 2 and 900 becomes 500. The member also serves as the suggestion next time.
  if (ok) CornerDiameter = std::clamp(d, 2, 500);
  recordUndo(QStringLiteral("Ecken abrunden ") + value + QStringLiteral("Px"), [&] {
    TIEBitmap pic = Layers().CurrentLayer().Bitmap();
    // Gives pic its own pixels before the corners are cut, so that other bitmaps sharing the data,
    // such as an earlier state, are not changed with it.
    pic.Detach();
    collage::RoundCorners(pic, CornerDiameter);
    Layers().CurrentLayer().SetBitmap(pic, false);
  });
  CollageModified = true;
  repaint();
  UpdateStatusBar();
}

void TCollage_Form::SelectAllLayers() {
  for (int i = 1; i < Layers().LayersCount(); ++i) Layers()[i].Selected = true;
  repaint();
}

void TCollage_Form::ToggleLayerLocked() {
  if (TIELayer* L = element()) {
    L->Locked = !L->Locked;
    // Changing the box fires its handler, and ApplyControlsToLayer() then stores the same lock
    // state and marks the collage as modified.
    Locked_CheckBox->SetChecked(L->Locked);
  }
}

namespace {
// Bundles what the layer dialogs work on. View and Proc are plain pointers into the form, so the
// form has to live as long as the dialog uses them.
layerdlg::TLayerDialogTarget dialogTarget(TImageEnView* view, TImageEnProc* proc, std::function<void(QWidget*)> tr) {
  layerdlg::TLayerDialogTarget t;
  t.View = view;
  t.Proc = proc;
  t.Translate = std::move(tr);
  return t;
}
}  // namespace

void TCollage_Form::ExchangePicture() {
  TIELayer* L = element();
  if (!L || !L->IsImageLayer()) {
    vcl::MessageDlg(QStringLiteral("Ebene ist keine Bildebene !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // The collage counts as modified only if the dialog reports a replaced picture, so cancelling
  // does not bring up the question on closing.
  if (layerdlg::ReplaceLayerPicture(dialogTarget(ImageEnView1, &proc_, target_.Translate))) CollageModified = true;
  UpdateStatusBar();
}

void TCollage_Form::OpenTextEditor() {
  TIELayer* L = element();
  // Text and labels are the kinds whose text can be edited on the canvas. Colour panels are text
  // layers too but carry the "readonly" mark from AddColorPanel().
  if (L && (L->Kind() == ielkText || L->Kind() == ielkLine) && L->UserData != "readonly")
    TLayerTextEditor::Open(ImageEnView1, Layers().LayersCurrent(), &proc_);
}

void TCollage_Form::OpenParameterEditor() {
  // The editor on the canvas is closed before the dialog opens, so the two do not work on the same
  // layer at once.
  TLayerTextEditor::CloseOn(ImageEnView1);
  if (!element()) return;
  layerdlg::LayerPropertiesDialog(dialogTarget(ImageEnView1, &proc_, target_.Translate));
  // The dialog changes the layer directly. The controls are read again, or the next change of any
  // one of them would write the old values of all the others back.
  LoadControlsFromLayer();
  ArmGridSnap(2);
  UpdateStatusBar();
}

void TCollage_Form::ReducePoints() {
  TIELayer* L = element();
  if (L && L->Kind() == ielkPolyline && IESimplifyPolyline(*L)) repaint();
}

void TCollage_Form::RestoreAspect() {
  TIELayer* L = element();
  // The test for an empty bitmap also protects the division by its width below.
  if (!L || !L->IsImageLayer() || L->Bitmap().IsEmpty()) return;
  // The width stays and the height is recomputed: a layer 300 wide with a 1000 x 500 picture
  // becomes 150 high.
  L->Height = std::max(1, int(qint64(L->Width) * L->Bitmap().Height() / L->Bitmap().Width()));
  repaint();
}

void TCollage_Form::EditPolyline() {
  TIELayer* L = element();
  if (!L || L->Kind() != ielkPolyline) return;
  L->Vector().Closed = true;
  // Point editing is the layer-properties dialog's polyline page.
  ImageEnView1->SetMouseInteractLayers(mlMoveLayers | mlResizeLayers);
  OpenParameterEditor();
}

void TCollage_Form::MoveLayer(int dx, int dy) {
  TIELayer* L = element();
  if (!L) return;
  // One click moves by one grid spacing: at 12, a dx of -1 means 12 pixels to the left. At 0 the
  // element stays where it is.
  const int step = RasterSize_SpinEdit->Value();
  L->PosX += dx * step, L->PosY += dy * step;
  CollageModified = true;
  repaint();
  ArmGridSnap(1);
  UpdateStatusBar();
}

void TCollage_Form::MoveAllLayers(int dx, int dy) {
  if (!made_) return;
  const int step = RasterSize_SpinEdit->Value();
  // Painting is held back during the loop, so the elements move in one go. Each LockPaint() needs
  // its UnlockPaint(), so no return may be added in between.
  ImageEnView1->LockPaint();
  for (int i = 2; i < Layers().LayersCount(); ++i) Layers()[i].PosX += dx * step, Layers()[i].PosY += dy * step;
  CollageModified = true;
  ImageEnView1->UnlockPaint();
  repaint();
  ArmGridSnap(1);
}

void TCollage_Form::SizeLayer(int dw, int dh) {
  TIELayer* L = element();
  if (!L) return;
  // Half the grid spacing in whole numbers: 12 gives 6, and 1 gives 0, which leaves the size
  // alone.
  const int step = RasterSize_SpinEdit->Value() / 2;
  L->Width = std::max(1, L->Width + dw * step);
  L->Height = std::max(1, L->Height + dh * step);
  CollageModified = true;
  repaint();
  ArmGridSnap(1);
  UpdateStatusBar();
}

// Returns true if the key was used. With no element selected the key is not handled here.
bool TCollage_Form::CanvasKey(int key, Qt::KeyboardModifiers m) {
  TIELayer* L = element();
  if (!L) return false;
  if (key == Qt::Key_Delete) {
    // L points to the layer that is removed here, so the function returns right after and does not
    // use it again.
    DeleteLayer();
    return true;
  }
  if (!layoutaids::NudgeLayer(*L, key, m)) return false;
  repaint();
  UpdateStatusBar();
  return true;
}

void TCollage_Form::RotateToggle() {
  // Moving and resizing stay possible in both states; the button adds or removes rotation alone.
  ImageEnView1->SetMouseInteractLayers(Rotate_Button->Down() ? (mlMoveLayers | mlResizeLayers | mlRotateLayers)
                                                             : (mlMoveLayers | mlResizeLayers));
}

QString TCollage_Form::TransparencyHint(int p) {
  // Turns the opacity 0 to 255 into a percentage of transparency: 255 gives 0%, 0 gives 100%, and
  // 128 gives 100 - 50.2, rounded to 50%.
  return QStringLiteral("Transparenz = ") + QString::number(qRound(100 - p / 2.55)) + '%';
}

void TCollage_Form::ZoomSliderChanged() {
  const int p = Zoom_TrackBar->Position();
  Zoom_TrackBar->SetHint(layoutaids::ZoomHint(p));
  if (Zoom_TrackBar->isVisible()) QToolTip::showText(QCursor::pos(), layoutaids::ZoomHint(p), Zoom_TrackBar);
  // Moving the slider ends fitting. Auto fit must be off before the zoom is set, or the view could
  // go back to the fitted size.
  Fit_Button->SetDown(false);
  ImageEnView1->SetAutoFit(false);
  // Remembered before the zoom changes; FitClick() returns to this vertical position when fitting
  // is switched off.
  savedViewY_ = ImageEnView1->ViewY();
  ImageEnView1->SetZoom(layoutaids::ZoomOfSlider(p));
  UpdateStatusBar();
}

void TCollage_Form::FitClick() {
  // Acts on the button's state and does not toggle it, so it also serves as a refresh after
  // loading a picture. When released, it restores the zoom of the slider and the vertical position
  // saved by ZoomSliderChanged().
  if (Fit_Button->Down()) {
    ImageEnView1->Fit();
    ImageEnView1->SetAutoFit(true);
  } else {
    ImageEnView1->SetAutoFit(false);
    ImageEnView1->SetZoom(layoutaids::ZoomOfSlider(Zoom_TrackBar->Position()));
    ImageEnView1->SetViewXY(ImageEnView1->ViewX(), int(savedViewY_));
  }
  UpdateStatusBar();
}

void TCollage_Form::LayerSelected(int layer) {
  ArmGridSnap(2);
  TIELayer* L = element();
  if (!L) return;
  // Only picture layers can serve as a mask, so the box is disabled for the other kinds.
  Mask_CheckBox->setEnabled(L->IsImageLayer());
  switch (L->Kind()) {
    case ielkImage:
      showPage(pgImage);
      Mask_CheckBox->SetChecked(Layers()[layer].IsMask);
      break;
    case ielkText: showPage(pgText); break;
    case ielkShape: showPage(pgShape); break;
    case ielkPolyline: showPage(pgPolyline); break;
    case ielkLine: showPage(pgLabel); break;
    default: break;
  }
  // Fills the controls only after the matching page is chosen. From then on a change in them
  // applies to the newly selected element.
  LoadControlsFromLayer();
  LoadingControls = false;
  UpdateStatusBar();
}

// ---- files -------------------------------------------------------------------------------------------

void TCollage_Form::SaveCollageClick() {
  stayOnTop(false);
  // Suggests the name of the collage opened last, and CollagePath supplies the folder.
  QString file = saveName_;
  int filter = 1;
  const bool chosen = vcl::PromptSaveFile(QStringLiteral("Collage speichern als"), QString::fromLatin1(kSaveFilter), file,
                                          &filter, CollagePath);
  if (chosen) SaveTo(file);
  stayOnTop(true);
}

bool TCollage_Form::SaveTo(const QString& file) {
  if (!made_ || file.isEmpty()) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Help lines and grid marks do not go into the file.
  copyCleanBackground();
  QString error;
  // The file name decides the format: a layered name keeps the elements editable, while other
  // names give a flat picture.
  const bool layered = collage::IsLayeredName(file);
  if (layered) Layers()[0].Effects.ShadowEnabled = false;
  const bool ok = collage::SaveCollage(Layers(), file, &error);
  QApplication::restoreOverrideCursor();
  repaint();
  if (!ok) {
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  // Only a layered file counts as saving the collage. After writing a flat picture it stays marked
  // as modified, since the elements could not be edited again from that file, and the question on
  // closing still comes.
  if (layered) {
    CollagePath = QFileInfo(file).absolutePath() + '/';
    CollageModified = false;
    currentFile_ = file;
  }
  if (target_.ClearFromBrowser) target_.ClearFromBrowser();
  UpdateStatusBar();
  return true;
}

void TCollage_Form::OpenCollageClick() {
  LoadingControls = false;
  stayOnTop(false);
  QString file;
  int filter = 1;
  if (vcl::PromptOpenFile(QStringLiteral("Collage öffnen"), openFilter(), file, &filter, CollagePath)) OpenFrom(file);
  stayOnTop(true);
}

bool TCollage_Form::OpenFrom(const QString& file) {
  if (!made_ || file.isEmpty()) return false;
  if (collage::IsLayeredName(file)) {
    // Read into a separate list first, so a file that cannot be opened leaves the present collage
    // as it was.
    TIELayerList read;
    QString error;
    if (!collage::OpenCollage(file, read, &error)) {
      vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
      return false;
    }
    nochild = true;
    // The editor belongs to a layer of the old list, so it must be gone before the list is
    // replaced.
    TLayerTextEditor::CloseOn(ImageEnView1);
    Layers() = std::move(read);
    proc_.Attach(&Layers(), &selection_);
    saveName_ = file;
    currentFile_ = file;
    // Taken before RedrawHelpLines() below paints into layer 0, so the kept copy has no marks from
    // this session.
    clean_ = Layers()[0].Bitmap();
    Layers()[0].Selectable = false;
    Layers()[0].Effects.ShadowEnabled = false;
    // Makes the first element current, or the background if the file has no elements.
    Layers().SetLayersCurrent(Layers().LayersCount() > 1 ? 1 : 0);
    ImageEnView1->Update();
  } else {
    TIEBitmap pic;
    TImageEnIO io(&pic);
    if (!io.LoadFromFile(file) || pic.IsEmpty()) {
      vcl::MessageDlg(io.LastError(), vcl::TMsgDlgType::mtError, vcl::mbOK);
      return false;
    }
    TIELayer& cur = Layers().CurrentLayer();
    // With the background current the picture starts a new collage. Otherwise it goes into the
    // current element alone, and the rest of the collage stays.
    if (Layers().LayersCurrent() == 0) {
      Layers().Reset(pic);
      Layers()[0].Name = QStringLiteral("Background");
      Layers()[0].Selectable = false;
      clean_ = pic;
    } else {
      // An element of any kind is turned into a picture layer here, so opening a file on a text
      // element replaces that text.
      cur.SetKind(ielkImage);
      cur.SetBitmap(pic, false);
    }
    ImageEnView1->Update();
  }
  FitClick();
  ImageEnView1->SetCenter(Center_Button->Down());
  // Draws the help lines and grid for the new background and applies the frame setting to the
  // elements just read, so it must come after the layers and clean_ are in place.
  RedrawHelpLines();
  UpdateStatusBar();
  return true;
}

void TCollage_Form::AcceptClick() {
  if (!made_) return;
  const int answer = vcl::MessageDlg(
      QStringLiteral("Zur späteren Weiterbearbeitung der Collage, ist diese vorm Beenden zu speichern !!!\n"
                     "Oder soll die Bearbeitung ohne Speicherung beendet werden ?\n"
                     "Die Ebenen werden dann fest ins Ursprungsbild eingefügt !"),
      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo);
  if (answer != vcl::mrYes) return;
  // The order counts: first the editor is closed, then the marks are wiped from the background,
  // and only then are the layers merged. Merging is final, so marks left in layer 0 would become
  // part of the picture.
  TLayerTextEditor::CloseOn(ImageEnView1);
  copyCleanBackground();
  Layers()[0].Effects.ShadowEnabled = false;
  if (Layers().LayersCount() > 1) ImageEnView1->LayersMergeAll();
  // Cleared before done(), which would otherwise find unsaved changes and ask a second time.
  CollageModified = false;
  CollageAccepted = true;
  done(vcl::mrOk);
}

void TCollage_Form::ShowRulers(bool show) {
  // RulerCorner belongs to the rulers and is switched with them. The casts give the list a single
  // pointer type.
  for (QWidget* w : {static_cast<QWidget*>(TopRuler), static_cast<QWidget*>(LeftRuler), RulerCorner})
    w->setVisible(show);
}
