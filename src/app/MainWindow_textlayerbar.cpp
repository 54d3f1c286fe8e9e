// The text-layer tool bar: shown while a text layer is current, every change
// applied at once to that layer (TextEbeneSetParams), its values kept in
// [Text] as the defaults of the next simple text layer.
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/IEShapes.h"
#include "imagepack/IEVectorRender.h"
#include "vcl/Numbers.h"

namespace {

// The gradient kinds of the fill and letter lists; the index is the kind.
const QStringList& gradientItems() {
  // The position in this list is the number stored in FillGradient and TextFillGradient. A new
  // kind belongs at the end, since moving an item would change what already stored numbers mean.
  // Index 0 has to stay "None": the code below takes every index above 0 as a gradient.
  static const QStringList items = {
      QStringLiteral("None"),        QStringLiteral("Horizontal"), QStringLiteral("Vertical"),
      QStringLiteral("Horz Center"), QStringLiteral("Vert Center"), QStringLiteral("Diagonal"),
      QStringLiteral("Diagonal 2"),  QStringLiteral("DiagCenter "), QStringLiteral("DiagCenter2"),
      QStringLiteral("Links"),       QStringLiteral("Rechts"),     QStringLiteral("Oben"),
      QStringLiteral("Unten     "),  QStringLiteral("ObenLinks"),  QStringLiteral("ObenRechts"),
      QStringLiteral("UntenLinks"),  QStringLiteral("UntenRechts")};
  return items;
}

// Colours here hold red in the lowest byte, then green, then blue: 0x090955 becomes red 85, green
// 9, blue 9. Bits above the lowest 24 are dropped.
QColor toQ(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// A list item's picture of a gradient from one colour to the other.
QIcon gradientIcon(int kind, uint32_t from, uint32_t to) {
  QImage img(32, 14, QImage::Format_RGB32);
  QPainter p(&img);
  if (kind == 0) {
    p.fillRect(img.rect(), toQ(from));
  } else {
    // The picture is only a hint. The kinds 2, 4, 11 and 12 run from top to bottom, while the
    // rest, the diagonal ones included, are drawn from left to right.
    const bool vertical = kind == 2 || kind == 4 || kind == 11 || kind == 12;
    QLinearGradient g(0, 0, vertical ? 0 : 32, vertical ? 14 : 0);
    g.setColorAt(0, toQ(from));
    g.setColorAt(1, toQ(to));
    p.fillRect(img.rect(), g);
  }
  p.setPen(Qt::black);
  // drawRect() with a one-pixel pen covers one pixel more than the rectangle's width and height.
  // On the 32 x 14 image the rectangle is therefore 31 x 13, or the right and bottom lines would
  // fall outside.
  p.drawRect(img.rect().adjusted(0, 0, -1, -1));
  return QIcon(QPixmap::fromImage(img));
}

// These readers let the code below run with controls that are not there: a missing one reads as
// unchecked, 0, black, index -1 or not pressed. Index -1 also means that nothing is selected, so
// callers raise it to 0 or test for it.
bool checked(const vcl::TCheckBox* b) { return b && b->isChecked(); }
int value(const vcl::TAdvSpinEdit* s) { return s ? s->Value() : 0; }
uint32_t colour(const vcl::TColorSelector* c) { return c ? uint32_t(c->SelectedColor()) : 0; }
int index(const vcl::TComboBox* c) { return c ? c->ItemIndex() : -1; }
bool down(const vcl::TAdvGlowButton* b) { return b && b->Down(); }

}  // namespace

// Null stands for two cases, no open document and a current layer of another kind; callers do
// nothing to the layer in both. A result that is not null also means that ActiveChild is set.
TIELayer* TForm1::currentTextLayer() {
  if (!Active_Child(true)) return nullptr;
  TIELayer& l = ActiveChild->Layers().CurrentLayer();
  return l.Kind() == ielkText ? &l : nullptr;
}

// Each run writes the whole bar to the layer, whichever control changed. Sender matters only in
// step 1, so null is allowed and means "just apply". The box edits must already hold the layer's
// own box, because step 7 writes them back into it.
void TForm1::TextEbeneSetParams(QObject* Sender) {
  // Values the steps below correct (a width of 0 becoming 1) come back here once: those runs are left out.
  if (applyingTextBar_) return;
  // Cleared only at the end of the method. A return added in between would have to clear it too,
  // or later changes on the bar would be ignored.
  applyingTextBar_ = true;
  TIELayer* layer = currentTextLayer();
  if (layer) {
    TIELayer& l = *layer;
    TIEVectorData& t = l.Vector();
    TIELayerEffects& fx = l.Effects;
    // 1. A background colour or gradient asks for the background.
    if (Sender == TextBack_Color || Sender == TextGradient_Color || (Sender == Gradient_ComboBox && index(Gradient_ComboBox) > 0))
      BackColor_CheckBox->SetChecked(true);
    // 2. Frame colour, soft shadow, inner glow.
    fx.BorderColor = colour(Border_ColorSelector);
    fx.ShadowRadius = value(ShadowRadius_AdvSpinEdit);
    fx.ShadowColor = colour(Shadow_ColorSelector);
    fx.ShadowIntensity = value(ShadowStrong_AdvSpinEdit);
    fx.ShadowEnabled = checked(Shadow_CheckBox);
    fx.ShadowDistance = value(SoftshadowDistance_AdvSpinEdit);
    fx.ShadowAngle = value(ShadowAngle_AdvSpinEdit);
    fx.GlowEnabled = checked(Glow_AdvOfficeCheckBox);
    fx.GlowColor = colour(Glow_AdvOfficeColorSelector);
    fx.GlowRadius = value(GlowRadius_AdvSpinEdit);
    fx.GlowDistance = value(GlowDistance_AdvSpinEdit);
    fx.GlowAngle = value(GlowAngle_AdvSpinEdit);
    // 3. Font.
    if (TextLayer_Font) t.FontName = TextLayer_Font->currentText();
    t.FontSize = value(TextLayer_Fontsize);
    t.FontColor = colour(TextLayer_FontColor);
    t.Bold = down(Bold_AdvGlowButton);
    t.Italic = down(Italic_AdvGlowButton);
    t.Underline = down(Underline_AdvGlowButton);
    // 4. Letters: transparency in percent to 0..255 (integer division), gradient, outline.
    t.TextFillTransparency = value(TextTranzp1_AdvSpinedit) * 255 / 100;
    // For both values 50 gives 12750 / 100 = 127 and 100 gives 255.
    t.TextFillTransparency2 = value(TextTranzp2_AdvSpinedit) * 255 / 100;
    t.TextFillGradient = std::max(0, index(TextGradient_ComboBox));
    t.TextFillColor2 = colour(TranzParColor_ColorSelector);
    static constexpr int kJoins[] = {ieljMiter, ieljBevel, ieljRound};
    // Index -1, with nothing selected or no list, is clamped to 0 and gives the miter join;
    // anything above 2 gives the round one.
    t.TextOutlineJoin = kJoins[std::clamp(index(KantenStil_AdvComboBox), 0, 2)];
    // Has to come after the two percent values are written, because it overrides them. The edits
    // keep their percentages, so the run after unticking the box brings the fill back.
    if (checked(OnlyTextBorder_CheckBox)) {
      // Hollow letters: only the outline shows, at least one pixel wide.
      t.TextFillTransparency = t.TextFillTransparency2 = 0;
      if (value(TextBorder_AdvSpinEdit) == 0) TextBorder_AdvSpinEdit->SetValue(1);
    }
    // Read only now, so that a width just raised from 0 to 1 reaches the layer in this same run;
    // the run its signal asks for is left out.
    t.TextOutlineWidth = value(TextBorder_AdvSpinEdit);
    t.TextOutlineColor = colour(TextBorder_ColorSelector);
    // 5. Border shape and frame.
    if (index(cmbTextShape) >= 0) t.BorderShape = index(cmbTextShape);
    // The frame has no on/off value of its own in the layer: width 0 means no frame. The edit
    // keeps its width while the box is unticked, and ticking it again restores that width.
    if (checked(Border_CheckBox)) {
      if (value(BorderWidth_AdvSpinEdit) == 0) BorderWidth_AdvSpinEdit->SetValue(1);
      fx.BorderWidth = value(BorderWidth_AdvSpinEdit);
    } else {
      fx.BorderWidth = 0;
    }
    // 6. Background.
    fx.FillColor2 = index(Gradient_ComboBox) < 1 ? IEColorNone : colour(TextGradient_Color);
    // Step 1 may have ticked this box a moment ago, so it is read here and not at the start.
    // Unticked, it clears both colours, also the second one set just above.
    if (checked(BackColor_CheckBox)) fx.FillColor = colour(TextBack_Color);
    else fx.FillColor = fx.FillColor2 = IEColorNone;
    fx.FillGradient = std::max(0, index(Gradient_ComboBox));
    // 7. Layout, box, alignment, wrapping, opacity.
    t.TextOverflow = ieoShrink;
    t.TextLayout = ietlTop;
    l.PosX = value(TxtLeft_AdvSpinEdit);
    l.PosY = value(TxtTop_AdvSpinEdit);
    // A width or height of 0 in the edits leaves the layer's own size as it is.
    if (value(TxtWidth_AdvSpinEdit) > 0) l.Width = value(TxtWidth_AdvSpinEdit);
    if (value(TxtHeight_AdvSpinEdit) > 0) l.Height = value(TxtHeight_AdvSpinEdit);
    // The sliders count in hundredths: position 25 becomes an offset of 0.25.
    if (HorizOffs_AdvTrackBar) t.TextOffsetX = HorizOffs_AdvTrackBar->Position() / 100.0;
    if (Vertical_AdvTrackBar) t.TextOffsetY = Vertical_AdvTrackBar->Position() / 100.0;
    // Left wins over right, and centre is the result when neither is pressed, even if the centre
    // button is not down.
    t.Alignment = down(LeftText_AdvGlowButton) ? iejLeft : down(RightText_AdvGlowButton) ? iejRight : iejCenter;
    // AutoSize wins if both boxes are ticked. Their click handlers untick the other one, but this
    // run does not rely on that.
    t.WordWrap = checked(WordWrap_CheckBox) && !checked(AutoSize_CheckBox);
    t.AutoSize = checked(AutoSize_CheckBox);
    // 40 percent gives 102 and 100 gives 255. Without the slider the layer gets the full 255.
    l.Transparency = int(vcl::Round((Txtstaerke_AdvTrackBar ? Txtstaerke_AdvTrackBar->Position() : 100) * 2.55L));
    fx.EdgeFeather = 0;
    fx.AntiAlias = checked(Antialias_LayerCheckBox);
    // Comes after font, outline, wrapping and box are written, so that the fit works on the new
    // values and not on those of the previous run.
    if (t.AutoSize) IEFitVectorLayer(l);
    Ebenendrehbar1Click();
  }
  // 8.
  refreshGradientLists();
  // Reached without a text layer as well; then only the list pictures and the view are refreshed.
  if (ActiveChild) ActiveChild->ImageEnVect->Update();
  applyingTextBar_ = false;
}

// Redraws the item pictures of the three lists from the colours now set. It runs at the end of
// each apply and once while the bar is built, when there may be no document yet; l is then null.
void TForm1::refreshGradientLists() {
  const uint32_t silver = 0xC0C0C0, grey = 0x808080;
  const TIELayer* l = ActiveChild ? &ActiveChild->Layers().CurrentLayer() : nullptr;
  if (Gradient_ComboBox)
    for (int i = 0; i < Gradient_ComboBox->count(); ++i) Gradient_ComboBoxDrawItem(i);
  if (TextGradient_ComboBox) {
    // Tests the selector itself, because colour() would give black for a missing one and both ends
    // of the gradient would look alike.
    const uint32_t from = TranzParColor_ColorSelector ? colour(TranzParColor_ColorSelector) : silver;
    const uint32_t to = TextLayer_FontColor ? colour(TextLayer_FontColor) : grey;
    for (int i = 0; i < TextGradient_ComboBox->count(); ++i)
      TextGradient_ComboBox->setItemIcon(i, gradientIcon(i, from, to));
  }
  if (cmbTextShape) {
    // The shapes in the shape layer's fill colour, else in $090955.
    const uint32_t fill = l && l->Kind() == ielkShape && l->Effects.FillColor != IEColorNone ? l->Effects.FillColor
                                                                                             : 0x090955;
    for (int i = 0; i < cmbTextShape->count(); ++i) cmbTextShape->setItemIcon(i, QIcon(QPixmap::fromImage(IEShapeIcon(i, 16, fill))));
  }
}

// The common handler of most controls on the bar, not only of the bold button. It first corrects
// settings that would contradict each other, then applies the whole bar. A SetValue here can bring
// the edit's own signal back into this method; the value is no longer 0 by then, so it does not go
// on calling itself.
void TForm1::Bold_AdvGlowButtonClick(QObject* Sender) {
  if (!Active_Child(true)) return;
  // Must stand before the next test. Ticking hollow letters at outline width 0 raises the width to
  // 1; otherwise the next line would untick the box at once. When the width itself is set to 0, it
  // is the box that gives way.
  if (value(TextBorder_AdvSpinEdit) == 0 && Sender == OnlyTextBorder_CheckBox) TextBorder_AdvSpinEdit->SetValue(1);
  if (value(TextBorder_AdvSpinEdit) == 0 && OnlyTextBorder_CheckBox) OnlyTextBorder_CheckBox->SetChecked(false);
  // With both values at 0 the letters have no fill and a chosen gradient would not show, so both
  // go to 100 percent. One value above 0 is enough to leave them alone.
  if (value(TextTranzp1_AdvSpinedit) == 0 && value(TextTranzp2_AdvSpinedit) == 0 && index(TextGradient_ComboBox) > 0) {
    TextTranzp1_AdvSpinedit->SetValue(100);
    TextTranzp2_AdvSpinedit->SetValue(100);
  }
  TextEbeneSetParams(Sender);
}

// Makes the three checkable buttons act as one choice: every button except the clicked one is
// released.
void TForm1::LeftText_AdvGlowButtonClick(QObject* Sender) {
  vcl::TAdvGlowButton* const buttons[] = {LeftText_AdvGlowButton, CenterText_AdvGlowButton, RightText_AdvGlowButton};
  for (vcl::TAdvGlowButton* b : buttons)
    if (b && b != Sender) b->SetDown(false);
  // Clicking a pressed button releases it. If "right" was down and is clicked again, none would be
  // left, so centre takes over.
  if (!down(LeftText_AdvGlowButton) && !down(RightText_AdvGlowButton) && CenterText_AdvGlowButton)
    CenterText_AdvGlowButton->SetDown(true);
  TextEbeneSetParams(Sender);
}

// AutoSize and word wrap exclude each other, and the box just ticked wins. Unticking one does not
// tick the other.
void TForm1::AutoSize_CheckBoxClick() {
  if (Active_Child(true) && checked(AutoSize_CheckBox) && WordWrap_CheckBox) WordWrap_CheckBox->SetChecked(false);
  TextEbeneSetParams(AutoSize_CheckBox);
}

void TForm1::WordWrap_CheckBoxClick() {
  if (Active_Child(true) && checked(WordWrap_CheckBox) && AutoSize_CheckBox) AutoSize_CheckBox->SetChecked(false);
  TextEbeneSetParams(WordWrap_CheckBox);
}

// Serves the shadow and the glow angle alike. Values from -360 to 0 stay as they are; only the
// first step past either end is turned round.
void TForm1::ShadowAngle_AdvSpinEditChange(vcl::TAdvSpinEdit* edit) {
  if (!edit) return;
  // The angle runs round: 1 goes on to -359, -361 back to 0.
  {
    // Without the blocker the corrected value would send valueChanged and start this method again.
    // The block ends before the apply, so the change is applied once, with the corrected angle.
    const QSignalBlocker quiet(edit);
    if (edit->Value() == 1) edit->SetValue(-359);
    else if (edit->Value() == -361) edit->SetValue(0);
  }
  Bold_AdvGlowButtonClick(edit);
}

// The short way for the opacity slider: it writes this one value instead of applying the whole
// bar. The formula must stay the same as in step 7 of TextEbeneSetParams, or the next change
// elsewhere on the bar would shift the opacity.
void TForm1::Txtstaerke_AdvTrackBarChange() {
  if (!Txtstaerke_AdvTrackBar) return;
  const int position = Txtstaerke_AdvTrackBar->Position();
  Txtstaerke_AdvTrackBar->SetHint(QStringLiteral("Textstärke ") + QString::number(position) + QLatin1Char('%'));
  if (TIELayer* l = currentTextLayer()) {
    l->Transparency = int(vcl::Round(position * 2.55L));
    ActiveChild->ImageEnVect->Update();
  }
}

void TForm1::textBoxToEdits(const TIELayer& l) {
  const std::pair<vcl::TAdvSpinEdit*, int> box[] = {
      {TxtLeft_AdvSpinEdit, l.PosX}, {TxtTop_AdvSpinEdit, l.PosY}, {TxtWidth_AdvSpinEdit, l.Width}, {TxtHeight_AdvSpinEdit, l.Height}};
  for (const auto& [spin, v] : box)
    if (spin) {
      // Each SetValue would otherwise start an apply with the box half copied: after the new left
      // edge, the old top, width and height would be written into the layer.
      const QSignalBlocker quiet(spin);
      spin->SetValue(v);
    }
}

void TForm1::SetTxtLyrToolbar(int lyr) {
  if (!TextLayer_AdvToolBar) return;
  // The index is checked against the count before the layer is read, so -1 or an index past the
  // end simply hides the bar.
  const bool text = Active_Child(true) && lyr >= 0 && lyr < ActiveChild->Layers().LayersCount() &&
                    ActiveChild->Layers()[lyr].Kind() == ielkText;
  // The box edits show the layer's box, so the next change keeps it where it is.
  if (text) textBoxToEdits(ActiveChild->Layers()[lyr]);
  TextLayer_AdvToolBar->setVisible(text);
  TextLayer_AdvToolBar->setEnabled(text);
}

// Meant to run once, since a second call would connect every control twice. Lists and start values
// are set before the signals are connected, so filling them applies nothing.
void TForm1::buildTextLayerBar() {
  for (vcl::TComboBox* c : {Gradient_ComboBox, TextGradient_ComboBox})
    if (c) {
      const QSignalBlocker quiet(c);
      // SetItems replaces the list, so the selection is remembered and set again; with nothing
      // selected it becomes 0, "None".
      const int keep = std::max(0, c->ItemIndex());
      c->SetItems(gradientItems());
      c->SetItemIndex(keep);
    }
  if (cmbTextShape && cmbTextShape->count() == 0) {
    QStringList shapes;
    for (int i = 0; i < IEShapeCount; ++i) shapes << IEShapeName(i);
    const QSignalBlocker quiet(cmbTextShape);
    cmbTextShape->SetItems(shapes);
    cmbTextShape->SetItemIndex(iesRoundRect);
  }
  // Only a checkable button changes its state on a click, and the handlers read that state through
  // Down().
  for (vcl::TAdvGlowButton* b : {Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton,
                                 LeftText_AdvGlowButton, CenterText_AdvGlowButton, RightText_AdvGlowButton})
    if (b) b->setCheckable(true);
  if (CenterText_AdvGlowButton) CenterText_AdvGlowButton->SetDown(true);
  refreshGradientLists();
  // Captured by value in the connections below, because they outlive this method.
  auto shared = [this](QObject* s) { Guarded("Bold_AdvGlowButtonClick", [this, s] { Bold_AdvGlowButtonClick(s); }); };
  for (vcl::TAdvGlowButton* b : {Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton})
    if (b) connect(b, &QToolButton::clicked, this, [shared, b] { shared(b); });
  for (vcl::TAdvGlowButton* b : {LeftText_AdvGlowButton, CenterText_AdvGlowButton, RightText_AdvGlowButton})
    if (b)
      connect(b, &QToolButton::clicked, this,
              [this, b] { Guarded("LeftText_AdvGlowButtonClick", [this, b] { LeftText_AdvGlowButtonClick(b); }); });
  // Qt's clicked signal comes from the user and not from setChecked(), so boxes that the handlers
  // tick or untick themselves do not start another run.
  for (vcl::TCheckBox* c : {BackColor_CheckBox, Border_CheckBox, Shadow_CheckBox, Glow_AdvOfficeCheckBox,
                            OnlyTextBorder_CheckBox, Antialias_LayerCheckBox})
    if (c) connect(c, &QCheckBox::clicked, this, [shared, c] { shared(c); });
  if (AutoSize_CheckBox)
    connect(AutoSize_CheckBox, &QCheckBox::clicked, this, [this] { Guarded("AutoSize_CheckBoxClick", [this] { AutoSize_CheckBoxClick(); }); });
  if (WordWrap_CheckBox)
    connect(WordWrap_CheckBox, &QCheckBox::clicked, this, [this] { Guarded("WordWrap_CheckBoxClick", [this] { WordWrap_CheckBoxClick(); }); });
  // valueChanged also reports values set by code. That is why the methods above block signals or
  // use applyingTextBar_ when they write to these edits.
  for (vcl::TAdvSpinEdit* s : {TextLayer_Fontsize, BorderWidth_AdvSpinEdit, ShadowStrong_AdvSpinEdit, ShadowRadius_AdvSpinEdit,
                               SoftshadowDistance_AdvSpinEdit, GlowRadius_AdvSpinEdit, GlowDistance_AdvSpinEdit,
                               TextBorder_AdvSpinEdit, TextTranzp1_AdvSpinedit, TextTranzp2_AdvSpinedit,
                               TxtLeft_AdvSpinEdit, TxtTop_AdvSpinEdit, TxtWidth_AdvSpinEdit, TxtHeight_AdvSpinEdit})
    if (s) connect(s, &QSpinBox::valueChanged, this, [shared, s] { shared(s); });
  for (vcl::TAdvSpinEdit* s : {ShadowAngle_AdvSpinEdit, GlowAngle_AdvSpinEdit})
    if (s)
      connect(s, &QSpinBox::valueChanged, this,
              [this, s] { Guarded("ShadowAngle_AdvSpinEditDownClick", [this, s] { ShadowAngle_AdvSpinEditChange(s); }); });
  for (vcl::TColorSelector* c : {TextLayer_FontColor, TextBack_Color, TextGradient_Color, Border_ColorSelector,
                                 Shadow_ColorSelector, Glow_AdvOfficeColorSelector, TextBorder_ColorSelector,
                                 TranzParColor_ColorSelector})
    if (c) connect(c, &vcl::TColorSelector::ColorSelected, this, [shared, c] { shared(c); });
  // activated reports only a choice by the user, so setting the index in code applies nothing.
  for (vcl::TComboBox* c : {Gradient_ComboBox, TextGradient_ComboBox, cmbTextShape, KantenStil_AdvComboBox})
    if (c) connect(c, &QComboBox::activated, this, [shared, c] { shared(c); });
  // Only the user's choice: the list also reports a font when it first fills itself.
  if (TextLayer_Font) connect(TextLayer_Font, &QComboBox::activated, this, [shared, this] { shared(TextLayer_Font); });
  // The offsets re-apply; a right click sets them back to 0.
  for (vcl::TAdvTrackBar* t : {HorizOffs_AdvTrackBar, Vertical_AdvTrackBar})
    if (t) {
      t->ResetOnRightClick = true;
      t->SetDefaultPosition(0);
      connect(t, &QSlider::valueChanged, this, [shared, t] { shared(t); });
    }
  if (Txtstaerke_AdvTrackBar)
    connect(Txtstaerke_AdvTrackBar, &QSlider::valueChanged, this,
            [this] { Guarded("Txtstaerke_AdvTrackBarChange", [this] { Txtstaerke_AdvTrackBarChange(); }); });
}
