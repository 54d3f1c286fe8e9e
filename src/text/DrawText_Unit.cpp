/*
 * Lets the user set up a caption on two pages, one per caption kind, and shows the result in the
 * preview as soon as a control changes. Font, Standard and Extended read the controls into plain
 * value structs, which the Draw methods hand to the caption routines together with source_. That
 * picture is fetched once at the first activation and never drawn on, so each drawing replaces the
 * previous caption instead of adding to it. Until shown_ is set there, the drawing handlers do
 * nothing, which lets the constructor build and load the controls quietly.
 */
#include "text/DrawText_Unit.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>

#include "imagepack/IEShapes.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/TIELayer.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/ControlMakers.h"

using namespace caption;

namespace {

// The list index goes unchanged into PositionCode, so the order is fixed: entry 2 is the centre
// because index 2 becomes -902. The vertical list follows the same order from top to bottom.
const char* const kHorizontal[] = {"Links", "Nah Links", "Horz. Mitte", "Nah Rechts", "Rechts"};
const char* const kVertical[] = {"Oben", "Nah Oben", "Vert. Mitte", "Nah Unten", "Unten"};
// The fill gradients in TIEGradientDir order.
const char* const kGradients[gpgCount] = {"Ohne",         "Horizontal",     "Vertical",  "Horz Center", "Vert Center",
                                          "Diagonal ",    "Diagonal 2",     "Diag. Center ", "Diag. Center 2",
                                          "Left",         "Right",          "Top",       "Bottom",      "Top Left",
                                          "Top Right",    "Bottom Left",    "Bottom Right"};
constexpr vcl::TColor kShapeIconColour = 3488229;

// Fills the list and selects the start entry before a handler is connected, so this selection
// starts no drawing.
vcl::TComboBox* list(QWidget* parent, const char* name, const char* const* items, int n, int index) {
  auto* c = vcl::Named(new vcl::TComboBox(parent), name);
  for (int i = 0; i < n; ++i) c->addItem(QString::fromUtf8(items[i]));
  c->SetItemIndex(index);
  return c;
}

// Kind 0 has no gradient and is painted in the from colour alone, as the captions do with a
// gradient of 0.
QIcon gradientIcon(int kind, vcl::TColor from, vcl::TColor to) {
  QImage img(40, 14, QImage::Format_RGB32);
  QPainter p(&img);
  const QRectF r(img.rect());
  p.fillRect(r, kind > 0 ? IEGradientBrush(r, kind, vcl::ToQColor(from), vcl::ToQColor(to)) : QBrush(vcl::ToQColor(from)));
  // The painter must let go of the image before it is turned into a pixmap.
  p.end();
  return QIcon(QPixmap::fromImage(img));
}

}  // namespace

// The order matters: addSettings binds the widgets that buildControls creates, and the icons are
// painted after Init so that they show the colours the controls hold by then. Handlers set off
// meanwhile find shown_ false and draw nothing.
TDrawText_Form::TDrawText_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("DrawText_Form"), QStringLiteral("DrawText")) {
  setWindowTitle(QStringLiteral("Text/Erweitert  einfügen"));
  UsePreviewRule(QStringLiteral("FXText"));  // no countdown: every change draws at once
  Reset_AdvGlowButton->hide();
  OK_AdvGlowButton->SetCaption(QStringLiteral("Übernehmen"));
  buildControls();
  addSettings();
  Init();
  RefreshGradientIcons();
}

// Creates the common controls, the two pages and the preview, and connects the signals at the end,
// when the widgets the handlers read exist. The start values given here match the ranges of the
// settings rows in addSettings, which bind to the same widgets.
void TDrawText_Form::buildControls() {
  auto* top = new QWidget(Body());
  Body()->layout()->addWidget(top);
  auto* g = new QGridLayout(top);
  edtText_AdvEdit = vcl::Named(new vcl::TAdvEdit(top, QStringLiteral("Copyright by Mervalo")), "edtText_AdvEdit");
  edtText_AdvEdit->SetHint(QStringLiteral("Eingabefeld für eigenen Text"));
  TextLayer_Font = vcl::Named(new vcl::TFontSelector(top), "TextLayer_Font");
  TextLayer_Font->SetHint(QStringLiteral("Auswahl der Schriftart"));
  TextLayer_Font->setCurrentFont(QFont(QStringLiteral("Arial Black")));
  edtTextSize_Spinedit = vcl::NewSpin(top, "edtTextSize_Spinedit", 2, 250, 25, "Textgröße");
  Bold_AdvGlowButton = vcl::NewButton(top, "Bold_AdvGlowButton", "B");
  Italic_AdvGlowButton = vcl::NewButton(top, "Italic_AdvGlowButton", "I");
  Underline_AdvGlowButton = vcl::NewButton(top, "Underline_AdvGlowButton", "U");
  for (auto* b : {Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton}) b->setCheckable(true);
  TextColor_Selector = vcl::NewColor(top, "TextColor_Selector", 0, "Textfarbe");
  chkAntiAlias = vcl::NewCheck(top, "chkAntiAlias", "Antialias Text", 0, true);
  chkAutoFit = vcl::NewCheck(top, "chkAutoFit", "Zoom to Fit", 0, true);
  chkAutoFit->SetHint(QStringLiteral("Bild in Form einpassen"));
  g->addWidget(vcl::NewLabel(top, "", "Texteingabe:"), 0, 0);
  g->addWidget(edtText_AdvEdit, 0, 1, 1, 3);
  g->addWidget(TextLayer_Font, 0, 4);
  g->addWidget(edtTextSize_Spinedit, 0, 5);
  // The second grid row takes these controls from left to right, one column each.
  int c = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton,
                                                    TextColor_Selector, chkAntiAlias, chkAutoFit})
    g->addWidget(w, 1, c++);

  PageControl1 = vcl::Named(new QTabWidget(Body()), "PageControl1");
  Body()->layout()->addWidget(PageControl1);
  // ---- "Standard (DrawText)" ----
  auto* std1 = new QWidget(PageControl1);
  auto* s = new QGridLayout(std1);
  chkAddFrame = vcl::NewCheck(std1, "chkAddFrame", "erzeuge Rahmen um das Bild", 0, true);
  edtFrameWidth = vcl::NewSpin(std1, "edtFrameWidth", 1, 500, 8);
  btnFrameColor = vcl::NewColor(std1, "btnFrameColor", 255);
  Margin_Edit = vcl::NewSpin(std1, "Margin_Edit", 1, 2000, 72);
  BtnMarginColor = vcl::NewColor(std1, "BtnMarginColor", 0xFFFFFF);
  chkTextInMargin = vcl::NewCheck(std1, "chkTextInMargin", "Text oben/unten", 0, true);
  TxtPosHorizontal = list(std1, "TxtPosHorizontal", kHorizontal, 5, 2);
  Shadow_CheckBox = vcl::NewCheck(std1, "Shadow_CheckBox", "erzeuge farbigen Schatten/Schein am Bildrand");
  Shadow_Edit = vcl::NewSpin(std1, "Shadow_Edit", 1, 500, 8);
  BtnShadowColor = vcl::NewColor(std1, "BtnShadowColor", 8421504);
  btnAddText = vcl::NewButton(std1, "btnAddText", "Set Standard Text");
  // A row without a label still puts its control into column 1, so that check boxes and the button
  // line up with the labelled fields.
  const std::pair<const char*, QWidget*> stdRows[] = {
      {nullptr, chkAddFrame},        {"Rahmen Breite:", edtFrameWidth}, {"Rahmen Farbe:", btnFrameColor},
      {"Rand Breite:", Margin_Edit}, {"Rand Farbe:", BtnMarginColor},   {nullptr, chkTextInMargin},
      {"Text Position:", TxtPosHorizontal}, {nullptr, Shadow_CheckBox}, {"Schatten Breite:", Shadow_Edit},
      {"Schatten Farbe:", BtnShadowColor},  {nullptr, btnAddText}};
  int r = 0;
  for (const auto& [label, w] : stdRows) {
    if (label) s->addWidget(vcl::NewLabel(std1, "", label), r, 0);
    s->addWidget(w, r++, 1);
  }
  PageControl1->addTab(std1, QStringLiteral("Standard (DrawText)"));
  // ---- "Erweitert ( DrawTextEx)" ----
  auto* ext = new QWidget(PageControl1);
  auto* e = new QGridLayout(ext);
  cmbHorzPosition = list(ext, "cmbHorzPosition", kHorizontal, 5, 2);
  cmbVertPosition = list(ext, "cmbVertPosition", kVertical, 5, 1);
  edtTxtFrameWidth = vcl::NewSpin(ext, "edtTxtFrameWidth", 0, 100, 0);
  btnTextFrameColor = vcl::NewColor(ext, "btnTextFrameColor", 255);
  edtTextFillTransparency = vcl::NewSpin(ext, "edtTextFillTransparency", 0, 255, 255);
  edtTextFillTransparency2 = vcl::NewSpin(ext, "edtTextFillTransparency2", 0, 255, 255);
  // The arrows move the opacity by 50 out of 255; values in between can still be typed.
  for (auto* sp : {edtTextFillTransparency, edtTextFillTransparency2}) sp->setSingleStep(50);
  btnTextFillColor2 = vcl::NewColor(ext, "btnTextFillColor2", 255);
  // The index chosen here is passed on as the gradient kind without translation, so the entries
  // must stay in the order of the kinds. Index 0 means a plain fill.
  cmbGradient = list(ext, "cmbGradient", kGradients, gpgCount, 0);
  chkShape = vcl::NewCheck(ext, "chkShape", "Setze Hintergrund Form zum Text");
  cmbShape = vcl::Named(new vcl::TComboBox(ext), "cmbShape");
  // The list index is the shape kind itself, 0 to 118. The settings row TextShapeTyp accepts the
  // same range, so the two limits have to change together.
  for (int i = 0; i < 119; ++i)
    cmbShape->addItem(QIcon(QPixmap::fromImage(IEShapeIcon(i, 16, kShapeIconColour))), QString::number(i));
  cmbShape->SetItemIndex(4);
  edtShapeBorderWidth = vcl::NewSpin(ext, "edtShapeBorderWidth", 1, 100, 1);
  btnShapeBorderColor = vcl::NewColor(ext, "btnShapeBorderColor", 0);
  btnShapeColor = vcl::NewColor(ext, "btnShapeColor", 65535);
  btnShapeFillColor2 = vcl::NewColor(ext, "btnShapeFillColor2", 255);
  cmbShapeGradient = list(ext, "cmbShapeGradient", kGradients, gpgCount, 0);
  btnAddTextEx = vcl::NewButton(ext, "btnAddTextEx", "Set erw. Text");
  const std::pair<const char*, QWidget*> extRows[] = {
      {"Horizontal:", cmbHorzPosition},        {"Vertikal:", cmbVertPosition},
      {"Text Rahmen Breite:", edtTxtFrameWidth}, {"Text Rahmen Farbe:", btnTextFrameColor},
      {"Fill Transparenz:", edtTextFillTransparency}, {"Fill Transparenz 2:", edtTextFillTransparency2},
      {"Fill Farbe 2:", btnTextFillColor2},     {"Fill Gradient:", cmbGradient},
      {nullptr, chkShape},                      {"Form:", cmbShape},
      {"Rand Breite:", edtShapeBorderWidth},    {"Rand Farbe:", btnShapeBorderColor},
      {"Fill Farbe:", btnShapeColor},           {"Fill Farbe 2:", btnShapeFillColor2},
      {"Fill Gradient:", cmbShapeGradient},     {nullptr, btnAddTextEx}};
  // The 16 rows are folded into two blocks of eight. Row 9, the shape list, lands in grid row 1
  // with its label in column 2 and the control in column 3.
  r = 0;
  for (const auto& [label, w] : extRows) {
    if (label) e->addWidget(vcl::NewLabel(ext, "", label), r % 8, (r / 8) * 2);
    e->addWidget(w, r % 8, (r / 8) * 2 + 1);
    ++r;
  }
  PageControl1->addTab(ext, QStringLiteral("Erweitert ( DrawTextEx)"));

  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->setMinimumSize(480, 300);
  View = ImageEnView1;

  // Each page's controls draw that page's caption; the common ones the active page's.
  auto standard = [this] { if (shown_) DrawStandard(); };
  // shown_ is tested when the signal arrives, not when it is connected. Values loaded into the
  // controls before the first activation therefore cause no drawing, at a time when source_ has
  // not been fetched yet.
  auto extended = [this] { if (shown_) DrawExtended(); };
  auto active = [this] { if (shown_) DrawCaption(); };
  for (auto* b : {chkAddFrame, chkTextInMargin, Shadow_CheckBox}) connect(b, &QCheckBox::toggled, this, standard);
  for (auto* sp : {edtFrameWidth, Margin_Edit, Shadow_Edit}) connect(sp, qOverload<int>(&QSpinBox::valueChanged), this, standard);
  for (auto* cs : {btnFrameColor, BtnMarginColor, BtnShadowColor}) connect(cs, &vcl::TColorSelector::ColorSelected, this, standard);
  // activated is sent for a choice by the user, not when the program sets the index, unlike the
  // toggled and valueChanged signals used around it.
  connect(TxtPosHorizontal, qOverload<int>(&QComboBox::activated), this, standard);
  connect(btnAddText, &QToolButton::clicked, this, standard);
  for (auto* cb : {cmbHorzPosition, cmbVertPosition, cmbGradient, cmbShape, cmbShapeGradient})
    connect(cb, qOverload<int>(&QComboBox::activated), this, extended);
  for (auto* sp : {edtTxtFrameWidth, edtTextFillTransparency, edtTextFillTransparency2, edtShapeBorderWidth})
    connect(sp, qOverload<int>(&QSpinBox::valueChanged), this, extended);
  for (auto* cs : {btnTextFrameColor, btnTextFillColor2, btnShapeBorderColor, btnShapeColor, btnShapeFillColor2})
    connect(cs, &vcl::TColorSelector::ColorSelected, this, [this, extended] {
      // The icons are repainted before the drawing so that both lists already show the new
      // colours, even when there is no picture to draw on.
      RefreshGradientIcons();
      extended();
    });
  connect(chkShape, &QCheckBox::toggled, this, extended);
  connect(btnAddTextEx, &QToolButton::clicked, this, extended);
  // From here on the controls belong to both pages, so the handler asks the tab widget which
  // caption to draw.
  connect(edtText_AdvEdit, &QLineEdit::textChanged, this, active);
  connect(TextLayer_Font, &QFontComboBox::currentFontChanged, this, active);
  connect(edtTextSize_Spinedit, qOverload<int>(&QSpinBox::valueChanged), this, active);
  for (auto* b : {Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton})
    connect(b, &QToolButton::toggled, this, active);
  // The text colour is the first colour of the text gradient, so its icons have to follow it as
  // well.
  connect(TextColor_Selector, &vcl::TColorSelector::ColorSelected, this, [this, active] {
    RefreshGradientIcons();
    active();
  });
  connect(chkAntiAlias, &QCheckBox::toggled, this, active);
  // Changes the zoom and leaves the drawn caption alone; no redraw is needed.
  connect(chkAutoFit, &QCheckBox::toggled, this, [this] { fit(); });
  // Changing the page swaps the caption kind in the preview. Both kinds start from source_, so
  // nothing of the other page's caption remains.
  connect(PageControl1, &QTabWidget::currentChanged, this, active);
}

// Ties each stored key to the control that shows it, with a default and, for numbers, a range
// rule. The key names are the storage format: renaming one makes the value stored under the old
// name unreachable. A new control needs a row here as well as its creation and connection in
// buildControls. chkAutoFit has no row, so the checked state it gets in buildControls is its start
// value.
void TDrawText_Form::addSettings() {
  using forms::TKeyType;
  SetPlaceDefaults(20, 20);
  AddPlaceRows("Top", "Left");
  // The ranges repeat those of the spin edits and lists, for example 2 to 250 for the text size
  // and 0 to 4 for the positions. A list that grows needs its upper limit raised here, or its new
  // entries are clamped away. The gradient rows follow gpgCount by themselves.
  Settings().Add({
      {"Width", TKeyType::Int, 900, forms::Clamped(300, 6000), forms::FormWidth(this)},
      {"Height", TKeyType::Int, 718, forms::Clamped(200, 4000), forms::FormHeight(this)},
      {"ActivePage", TKeyType::Int, 0, forms::Clamped(0, 1), forms::Bind(PageControl1)},
      {"Text", TKeyType::Text, QStringLiteral("Copyright by Mervalo"), {}, forms::BindText(edtText_AdvEdit)},
      {"Antialias", TKeyType::Bool, true, {}, forms::Bind(chkAntiAlias)},
      {"TextSize", TKeyType::Int, 30, forms::Clamped(2, 250), forms::Bind(edtTextSize_Spinedit)},
      {"Bold", TKeyType::Bool, false, {}, forms::BindDown(Bold_AdvGlowButton)},
      {"Italic", TKeyType::Bool, false, {}, forms::BindDown(Italic_AdvGlowButton)},
      {"Underline", TKeyType::Bool, false, {}, forms::BindDown(Underline_AdvGlowButton)},
      {"TextFont", TKeyType::Text, QStringLiteral("Arial Black"), {}, forms::BindFontName(TextLayer_Font)},
      {"TextColor", TKeyType::Color, 0, {}, forms::Bind(TextColor_Selector)},
      {"TxtHorizPos", TKeyType::Int, 2, forms::Clamped(0, 4), forms::Bind(TxtPosHorizontal)},
      {"Framewidth", TKeyType::Int, 8, forms::Clamped(1, 500), forms::Bind(edtFrameWidth)},
      {"FrameColor", TKeyType::Color, 255, {}, forms::Bind(btnFrameColor)},
      {"Marginwidth", TKeyType::Int, 72, forms::Clamped(1, 2000), forms::Bind(Margin_Edit)},
      {"MarginColor", TKeyType::Color, 16777215, {}, forms::Bind(BtnMarginColor)},
      {"TextInMargin", TKeyType::Bool, true, {}, forms::Bind(chkTextInMargin)},
      {"AddFrame", TKeyType::Bool, true, {}, forms::Bind(chkAddFrame)},
      {"HorizPos", TKeyType::Int, 2, forms::Clamped(0, 4), forms::Bind(cmbHorzPosition)},
      {"VertPos", TKeyType::Int, 1, forms::Clamped(0, 4), forms::Bind(cmbVertPosition)},
      {"TextFrameWidth", TKeyType::Int, 0, forms::Clamped(0, 100), forms::Bind(edtTxtFrameWidth)},
      {"TextFrameColor", TKeyType::Color, 255, {}, forms::Bind(btnTextFrameColor)},
      {"TextFillTransparency", TKeyType::Int, 255, forms::Clamped(0, 255), forms::Bind(edtTextFillTransparency)},
      {"TextGradient", TKeyType::Int, 0, forms::Clamped(0, gpgCount - 1), forms::Bind(cmbGradient)},
      {"TextFillColor2", TKeyType::Color, 255, {}, forms::Bind(btnTextFillColor2)},
      {"TextFillTransparency2", TKeyType::Int, 255, forms::Clamped(0, 255), forms::Bind(edtTextFillTransparency2)},
      {"TextShape", TKeyType::Bool, false, {}, forms::Bind(chkShape)},
      // A missing or broken shape choice becomes 4.
      {"TextShapeTyp", TKeyType::Int, 4, forms::WithinOrDefault(0, 118), forms::Bind(cmbShape)},
      {"TextShapeBorderWidth", TKeyType::Int, 1, forms::Clamped(1, 100), forms::Bind(edtShapeBorderWidth)},
      {"TextShapeBorderColor", TKeyType::Color, 0, {}, forms::Bind(btnShapeBorderColor)},
      {"TextShapeColor", TKeyType::Color, 65535, {}, forms::Bind(btnShapeColor)},
      {"ShapeGradient", TKeyType::Int, 0, forms::Clamped(0, gpgCount - 1), forms::Bind(cmbShapeGradient)},
      {"TextShapeFillColor2", TKeyType::Color, 255, {}, forms::Bind(btnShapeFillColor2)},
      {"Shadowwidth", TKeyType::Int, 10, forms::Clamped(1, 500), forms::Bind(Shadow_Edit)},
      {"ShadowColor", TKeyType::Color, 8421504, {}, forms::Bind(BtnShadowColor)},
      {"ShadowGlow", TKeyType::Bool, true, {}, forms::Bind(Shadow_CheckBox)},
  });
}

// Entry k of both lists gets a picture of gradient kind k. The text list runs from the text colour
// to the second fill colour, the shape list from the shape colour to its second one. The two
// opacities are not shown in the icons. Call it after a change to one of these four colours.
void TDrawText_Form::RefreshGradientIcons() {
  for (int k = 0; k < gpgCount; ++k) {
    cmbGradient->setItemIcon(k, gradientIcon(k, TextColor_Selector->SelectedColor(), btnTextFillColor2->SelectedColor()));
    cmbShapeGradient->setItemIcon(k, gradientIcon(k, btnShapeColor->SelectedColor(), btnShapeFillColor2->SelectedColor()));
  }
}

// Takes a snapshot of the common controls, which both caption kinds use. The structs hold no
// pointers to widgets, so the caption routines stay independent of the dialog.
caption::TCaptionFont TDrawText_Form::Font() const {
  TCaptionFont f;
  f.Text = edtText_AdvEdit->text();
  // Only the family name is taken from the font list; size and styles come from their own
  // controls.
  f.FontName = TextLayer_Font->currentFont().family();
  f.Size = edtTextSize_Spinedit->Value();
  f.Bold = Bold_AdvGlowButton->Down();
  f.Italic = Italic_AdvGlowButton->Down();
  f.Underline = Underline_AdvGlowButton->Down();
  f.Color = TextColor_Selector->SelectedColor();
  f.AntiAlias = chkAntiAlias->Checked();
  return f;
}

// Reads the first page. The result is complete even when the frame or the glow is switched off:
// StandardCaption decides what to use, and it needs FrameWidth in either case for the offset of
// the text.
caption::TStandardCaption TDrawText_Form::Standard() const {
  TStandardCaption c;
  c.AddFrame = chkAddFrame->Checked();
  c.FrameWidth = edtFrameWidth->Value();
  c.FrameColor = btnFrameColor->SelectedColor();
  c.MarginWidth = Margin_Edit->Value();
  c.MarginColor = BtnMarginColor->SelectedColor();
  // Checked puts the text at the bottom, unchecked at the top, whatever the frame setting is.
  c.TextAtBottom = chkTextInMargin->Checked();
  c.HorizPos = TxtPosHorizontal->ItemIndex();
  c.Glow = Shadow_CheckBox->Checked();
  c.GlowWidth = Shadow_Edit->Value();
  c.GlowColor = BtnShadowColor->SelectedColor();
  return c;
}

// Reads the second page. List indexes are passed on raw: the positions are translated by
// PositionCode, where an index of -1 counts as the edge, and a gradient of -1 or 0 gives a plain
// fill.
caption::TExtendedCaption TDrawText_Form::Extended() const {
  TExtendedCaption c;
  c.HorizPos = cmbHorzPosition->ItemIndex();
  c.VertPos = cmbVertPosition->ItemIndex();
  c.OutlineWidth = edtTxtFrameWidth->Value();
  c.OutlineColor = btnTextFrameColor->SelectedColor();
  c.FillAlpha = edtTextFillTransparency->Value();
  c.FillAlpha2 = edtTextFillTransparency2->Value();
  c.FillColor2 = btnTextFillColor2->SelectedColor();
  c.Gradient = cmbGradient->ItemIndex();
  c.Shape = chkShape->Checked();
  c.ShapeKind = cmbShape->ItemIndex();
  c.ShapeBorderWidth = edtShapeBorderWidth->Value();
  c.ShapeBorderColor = btnShapeBorderColor->SelectedColor();
  c.ShapeColor = btnShapeColor->SelectedColor();
  c.ShapeFillColor2 = btnShapeFillColor2->SelectedColor();
  c.ShapeGradient = cmbShapeGradient->ItemIndex();
  return c;
}

// Does its work at the first activation and returns at once on later ones. A second run would
// fetch layer 0 again, which by then holds a captioned picture, and the next caption would be
// written over the old one.
void TDrawText_Form::FormActivate() {
  if (!FirstActivation()) return;
  SetFirstActivation(false);
  if (effect::Hooks().ApplyStyle) effect::Hooks().ApplyStyle(this, ImageEnView1);
  TIELayerList& layers = ImageEnView1->LayerList();
  // Has to happen before the first drawing, because that replaces the layers of the view. Without
  // a layer source_ stays as it is, and the Draw methods return while it is empty.
  if (layers.LayersCount() > 0) source_ = layers[0].Bitmap();
  btnAddText->setEnabled(!source_.IsEmpty());
  // Opens the way for the handlers; the first caption is then drawn directly, since no control has
  // changed.
  shown_ = true;
  DrawCaption();
}

// Page index 1 is the extended caption; another index, also -1 for no page, gives the standard
// one.
void TDrawText_Form::DrawCaption() {
  if (PageControl1->currentIndex() == 1) DrawExtended();
  else DrawStandard();
}

void TDrawText_Form::DrawStandard() {
  if (source_.IsEmpty()) return;
  const TIEBitmap result = StandardCaption(source_, Font(), Standard());
  // The caption routine returns an empty bitmap when margin and frame would make the picture too
  // large. The last valid preview then stays visible until a smaller value is set.
  if (result.IsEmpty()) return;
  // The result becomes the whole content of the view. It may be larger than the picture before,
  // such as 960 x 760 from 800 x 600 with the default frame and margin, so the zoom is set again
  // afterwards.
  ImageEnView1->LayerList().Reset(result);
  fit();
}

// Needs no test of the result for a refused size, because the extended caption never grows the
// picture.
void TDrawText_Form::DrawExtended() {
  if (source_.IsEmpty()) return;
  ImageEnView1->LayerList().Reset(ExtendedCaption(source_, Font(), Extended()));
  fit();
}

// Shared by the check box and both drawings, so a newly set picture follows the same zoom choice
// as the one it replaces.
void TDrawText_Form::fit() { ImageEnView1->SetZoomToFit(chkAutoFit->Checked()); }
