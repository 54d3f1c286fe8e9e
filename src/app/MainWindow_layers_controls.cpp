// The main window's controls that follow the current layer: the text-layer
// tool bar (RefreshControls), the opacity track bar, the alpha box and the
// channel views of the palette (Refresh_Channel).
#include <QCursor>
#include <QToolTip>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "layers/Layer_option_Unit.h"
#include "tools/Selektion_Unit.h"
#include "vcl/Numbers.h"

namespace {

// Both directions of the opacity's percent text: Trunc(p / 2.55 + 0.5).
int opacityPercent(int position) { return int(vcl::Trunc(position / 2.55L + 0.5L)); }

}  // namespace

// Carries the current text layer's values into the tool bar. For other layer kinds the bar keeps
// what it shows, and the check must come before Vector() is read.
void TForm1::RefreshControls() {
  if (!Active_Child(true)) return;
  // The controls take the layer's values: none of them is applied back on the way.
  struct THold {
    // The flag is held by reference and its former value by copy, so the destructor restores it on
    // every return. A nested call finds it true and leaves it true.
    bool& flag;
    bool was;
    ~THold() { flag = was; }
  } hold{applyingTextBar_, applyingTextBar_};
  // Set only after hold has copied the old value; the other way round, the flag would stay true
  // for good.
  applyingTextBar_ = true;
  const TIELayer& l = ActiveChild->Layers().CurrentLayer();
  if (l.Kind() != ielkText) return;
  const TIEVectorData& t = l.Vector();
  const TIELayerEffects& e = l.Effects;
  // A border needs both a colour and a width above 0. Without one, the colour and width controls
  // keep their last values, ready for when it is switched on again.
  const bool border = e.BorderColor != IEColorNone && e.BorderWidth > 0;
  Border_CheckBox->SetChecked(border);
  if (border) {
    Border_ColorSelector->SetSelectedColor(e.BorderColor);
    BorderWidth_AdvSpinEdit->SetValue(e.BorderWidth);
  }
  Shadow_CheckBox->SetChecked(e.ShadowEnabled);
  if (SoftShadow) SoftShadow->setEnabled(e.ShadowEnabled);
  // Radii are rounded, angles and distances cut: a radius of 2.7 shows as 3, a distance of 2.7 as
  // 2.
  ShadowRadius_AdvSpinEdit->SetValue(int(vcl::Round(e.ShadowRadius)));
  Shadow_ColorSelector->SetSelectedColor(e.ShadowColor);
  ShadowStrong_AdvSpinEdit->SetValue(e.ShadowIntensity);
  ShadowAngle_AdvSpinEdit->SetValue(int(vcl::Trunc(e.ShadowAngle)));
  SoftshadowDistance_AdvSpinEdit->SetValue(int(vcl::Trunc(e.ShadowDistance)));
  anglex = angley = 0;
  GlowAngle_AdvSpinEdit->SetValue(int(vcl::Trunc(e.GlowAngle)));
  GlowDistance_AdvSpinEdit->SetValue(int(vcl::Trunc(e.GlowDistance)));
  Glow_AdvOfficeCheckBox->SetChecked(e.GlowEnabled);
  Glow_AdvOfficeColorSelector->SetSelectedColor(e.GlowColor);
  GlowRadius_AdvSpinEdit->SetValue(int(vcl::Round(e.GlowRadius)));
  TextLayer_Font->setCurrentFont(QFont(t.FontName));
  TextLayer_Fontsize->SetValue(t.FontSize);
  TextLayer_FontColor->SetSelectedColor(t.FontColor);
  Bold_AdvGlowButton->SetDown(t.Bold);
  Italic_AdvGlowButton->SetDown(t.Italic);
  Underline_AdvGlowButton->SetDown(t.Underline);
  LeftText_AdvGlowButton->SetDown(t.Alignment == iejLeft);
  CenterText_AdvGlowButton->SetDown(t.Alignment == iejCenter);
  RightText_AdvGlowButton->SetDown(t.Alignment == iejRight);
  cmbTextShape->SetItemIndex(t.BorderShape);
  BackColor_CheckBox->SetChecked(e.FillColor != IEColorNone);
  if (e.FillColor != IEColorNone) TextBack_Color->SetSelectedColor(e.FillColor);
  // Without a second fill colour the selector falls back to a fixed one, while the gradient box
  // keeps its last entry.
  const bool second = e.FillColor2 != IEColorNone;
  TextGradient_Color->SetSelectedColor(second ? e.FillColor2 : vcl::TColor(0xFF0000));  // blue when none
  if (second) Gradient_ComboBox->SetItemIndex(e.FillGradient);
  TxtLeft_AdvSpinEdit->SetValue(l.PosX);
  TxtTop_AdvSpinEdit->SetValue(l.PosY);
  TxtWidth_AdvSpinEdit->SetValue(l.Width);
  TxtHeight_AdvSpinEdit->SetValue(l.Height);
  // Offsets are stored as fractions and shown in hundredths: 0.25 puts the bar at 25.
  HorizOffs_AdvTrackBar->SetPosition(int(vcl::Round(t.TextOffsetX * 100.0L)));
  Vertical_AdvTrackBar->SetPosition(int(vcl::Round(t.TextOffsetY * 100.0L)));
  WordWrap_CheckBox->SetChecked(t.WordWrap);
  AutoSize_CheckBox->SetChecked(t.AutoSize);
  TextTranzp1_AdvSpinedit->SetValue(t.TextFillTransparency);
  // Unlike the first transparency, which is shown as stored, this one is scaled down: 100 shows as
  // 40. Code that writes the control back has to multiply by 2.5.
  TextTranzp2_AdvSpinedit->SetValue(int(vcl::Round(t.TextFillTransparency2 / 2.5L)));
  TextGradient_ComboBox->SetItemIndex(t.TextFillGradient);
  TranzParColor_ColorSelector->SetSelectedColor(t.TextFillColor2);
  KantenStil_AdvComboBox->SetItemIndex(t.TextOutlineJoin);
  TextBorder_AdvSpinEdit->SetValue(t.TextOutlineWidth);
  TextBorder_ColorSelector->SetSelectedColor(t.TextOutlineColor);
  // From the 0 to 255 scale to percent: 255 gives 100, and 128 gives 50.
  Txtstaerke_AdvTrackBar->SetPosition(int(vcl::Round(l.Transparency / 2.55L)));
  // There is no stored flag for this: only the outline is left when both fill values are 0.
  OnlyTextBorder_CheckBox->SetChecked(t.TextFillTransparency == 0 && t.TextFillTransparency2 == 0);
}

// Refreshes only while the palette is visible with its channel page in front, which saves the work
// when nobody could see it. The codes '?' and 'm' are ignored; all others lead to the same full
// refresh.
void TForm1::Refresh_Channel(int what) {
  TLayer_Option_Form* p = Layer_Option_Form;
  if (!p || !p->isVisible() || p->LCO_AdvPageControl->currentWidget() != p->Channel_AdvTabSheet) return;
  if (what == '?' || what == 'm') return;
  p->channelrefresh();
}

// Passes the bar's position on to whatever it governs at the moment. Outside quick mask mode it
// writes no layer's Transparency itself but moves the palette's track bar.
void TForm1::Transparent_AdvTrackBarChange() {
  if (!Active_Child(true) || !Transparent_AdvTrackBar) return;
  TMDIChild* c = ActiveChild;
  int position = Transparent_AdvTrackBar->Position();
  const QString hint = QStringLiteral("Deckung = ") + QString::number(opacityPercent(position)) + QLatin1Char('%');
  Transparent_AdvTrackBar->SetHint(hint);
  if (Transparent_AdvTrackBar->isVisible()) QToolTip::showText(QCursor::pos(), hint, Transparent_AdvTrackBar);
  if (c->SelPaste && SelectionDialog) SelectionDialog->Intensity_AdvTrackBar->SetPosition(position);
  TIELayerList& layers = c->Layers();
  TLayer_Option_Form* p = Layer_Option_Form;
  // The palette's bar follows for a layer above the background in the layer state, or whenever cr
  // or myobj is set.
  if (((layers.LayersCurrent() > 0 && layer_da) || cr || myobj) && p) p->Transparent_TrackBar->SetPosition(position);
  if (quickmaskdraw) {
    // The quick mask never hides the picture wholly.
    if (position > 200) {
      position = 200;
      // Without the blocker, setting the bar would emit valueChanged and run this method again
      // from within itself.
      const QSignalBlocker quiet(Transparent_AdvTrackBar);
      Transparent_AdvTrackBar->SetPosition(position);
    }
    layers.CurrentLayer().Transparency = position;
  }
  // Taken after the quick mask limit: a bar pulled to 255 in that mode stores 200 here, and the
  // palette's edit shows 78 %.
  object_tr = position;
  if (p) p->obj_deckung_edit->setText(QString::number(opacityPercent(position)) + QStringLiteral(" %"));
  c->ImageEnVect->Update();
}

void TForm1::Alpha_AdvOfficeCheckBoxClick(QObject* sender) {
  if (!Active_Child(true) || !Alpha_AdvOfficeCheckBox) return;
  // Called from anywhere but the box itself, the method means "switch alpha on", so the box is
  // ticked first, with its signals blocked.
  if (sender != Alpha_AdvOfficeCheckBox) {
    const QSignalBlocker quiet(Alpha_AdvOfficeCheckBox);
    Alpha_AdvOfficeCheckBox->SetChecked(true);
  }
  TIEBitmap& pic = ActiveChild->Layers().CurrentLayer().Bitmap();
  // Only ticking changes the bitmap. Unticking just redraws, and an existing alpha channel stays.
  if (Alpha_AdvOfficeCheckBox->isChecked()) pic.EnsureAlphaChannel();
  ActiveChild->ImageEnVect->Update();
}

// To be run once: a second run would connect each lambda again and double its calls. valueChanged
// also fires when code moves the bar, whereas clicked comes only from a real click.
void TForm1::buildLayerCommands() {
  if (Transparent_AdvTrackBar)
    connect(Transparent_AdvTrackBar, &QSlider::valueChanged, this,
            [this] { Guarded("Transparent_AdvTrackBarChange", [this] { Transparent_AdvTrackBarChange(); }); });
  if (Alpha_AdvOfficeCheckBox)
    connect(Alpha_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] {
      Guarded("Alpha_AdvOfficeCheckBoxClick", [this] { Alpha_AdvOfficeCheckBoxClick(Alpha_AdvOfficeCheckBox); });
    });
  // "Ebenen drehbar" comes from the settings; the pop-up and the selection menu show the same mark.
  if (Ebenendrehbar1)
    connect(Ebenendrehbar1, &QAction::toggled, this, [this](bool on) {
      // toggled also reports changes made by code. Setting an equal state emits nothing, so the
      // marks can't set each other off endlessly.
      if (Ebenedrehbar_MenuItem1) Ebenedrehbar_MenuItem1->setChecked(on);
      if (auto* a = qobject_cast<QAction*>(DocControl(QStringLiteral("Auswahldrehbar1")))) a->setChecked(on);
    });
  // The connection catches only later changes, so the state already present is copied once by
  // hand.
  if (Ebenendrehbar1 && Ebenedrehbar_MenuItem1) Ebenedrehbar_MenuItem1->setChecked(Ebenendrehbar1->isChecked());
}
