// The brush bar: which of its controls a tool can use, the one floating
// slider that its five value buttons open, the write-back of every slider
// change into the active tool's own fields, the automatic step and the dab
// preview beside the slider.
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/IEBlur.h"
#include "imagepack/view/TImageEnView.h"
#include "text/Fill_Unit.h"
#include "vcl/EventHook.h"
#include "vcl/Numbers.h"

namespace {

// The captions are also storage: CaptionValue reads them back as the current radius, transition
// and step, so a missing button is skipped here and a present one must get a plain number.
void setCaption(vcl::TAdvGlowButton* b, int v) {
  if (b) b->SetCaption(QString::number(v));
}

void enable(QWidget* w, bool on) {
  if (w) w->setEnabled(on);
}

}  // namespace

// The preview's blur for a transition: none for a hard rim, a fixed half
// pixel for the thin rims, then growing with the rim.
double BrushPreviewBlur(int transition) {
  // Transition 12 gives 12 / 12.0 + 0.3 = 1.3 and 150 gives 12.8. At 5 the result is about 0.72,
  // so the curve carries on just above the fixed 0.5 of transitions 1 to 4.
  if (transition >= 5) return transition / 12.0 + 0.3;
  if (transition >= 1) return 0.5;
  return 0;
}

// The step box, the five value buttons and the eraser button are wired here but not created, so
// they must exist before this runs.
void TForm1::buildBrushPanel() {
  // The slider lies on the main window and floats at the pointer.
  Slider_AdvTrackBar = new vcl::TAdvTrackBar(this, 1, 100, 100);
  Slider_AdvTrackBar->setObjectName(QStringLiteral("Slider_AdvTrackBar"));
  Slider_AdvTrackBar->setOrientation(Qt::Horizontal);
  Slider_AdvTrackBar->setFixedWidth(150);
  Slider_AdvTrackBar->ResetOnRightClick = false;
  Slider_AdvTrackBar->SetCaption(QStringLiteral("Pos: %d"));
  Slider_AdvTrackBar->hide();
  // valueChanged also fires when code moves the slider. Code that only wants to show a value has
  // to block the slider's signals, or the handler writes it into the active tool.
  connect(Slider_AdvTrackBar, &QSlider::valueChanged, this,
          [this] { Guarded("Slider_AdvTrackBarChange", [this] { Slider_AdvTrackBarChange(); }); });
  connect(Slider_AdvTrackBar, &QSlider::sliderPressed, this,
          [this] { Guarded("Slider_AdvTrackBarMouseDown", [this] { Slider_AdvTrackBarMouseDown(); }); });
  connect(Slider_AdvTrackBar, &vcl::TAdvTrackBar::Released, this,
          [this] { Guarded("Slider_AdvTrackBarMouseUp", [this] { Slider_AdvTrackBarMouseUp(); }); });
  // Qt sends move events without a pressed button only when tracking is on; the hook below needs
  // them to notice a pointer that merely hovers.
  Slider_AdvTrackBar->setMouseTracking(true);
  new vcl::TEventHook(Slider_AdvTrackBar, [this](QEvent* e) {
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) Slider_AdvTrackBarMouseMove();
    return false;
  });

  Slider_Panel = new QWidget(this);
  Slider_Panel->setObjectName(QStringLiteral("Slider_Panel"));
  Slider_Panel->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(Slider_Panel);
  column->setContentsMargins(2, 2, 2, 2);
  Brush_ImageEnView = new TImageEnView(Slider_Panel);
  Brush_ImageEnView->setObjectName(QStringLiteral("Brush_ImageEnView"));
  Brush_ImageEnView->setFixedSize(47, 47);
  column->addWidget(Brush_ImageEnView);
  ContinueBrush_AdvOfficeCheckBox = new vcl::TCheckBox(Slider_Panel, QStringLiteral("cont. Brush"));
  ContinueBrush_AdvOfficeCheckBox->setObjectName(QStringLiteral("ContinueBrush_AdvOfficeCheckBox"));
  vcl::SetTag(ContinueBrush_AdvOfficeCheckBox, 5029);
  ContinueBrush_AdvOfficeCheckBox->SetHint(
      QStringLiteral("kontinuierlicher Farbauftrag, sonst nur ein Farbauftrag je Klick"));
  // Set before the connection below, so this first tick does not run the handler and
  // continue_brush keeps the value it has.
  ContinueBrush_AdvOfficeCheckBox->SetChecked(true);
  column->addWidget(ContinueBrush_AdvOfficeCheckBox);
  connect(ContinueBrush_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] {
    Guarded("ContinueBrush_AdvOfficeCheckBoxClick", [this] { ContinueBrush_AdvOfficeCheckBoxClick(); });
  });
  new vcl::TEventHook(Slider_Panel, [this](QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) Slider_PanelDblClick();
    return false;
  });
  Slider_Panel->hide();

  // Created switched off. Releasing the slider starts it, and pressing the slider, moving over it
  // or opening it again stops it, so the slider closes only after being left alone.
  Slider_Timer = new vcl::TTimer(this, 2000, false);
  Slider_Timer->setObjectName(QStringLiteral("Slider_Timer"));
  Slider_Timer->OnTimer = [this] { Guarded("Slider_TimerTimer", [this] { Slider_TimerTimer(); }); };
  brushObj_Timer = new vcl::TTimer(this, 100, false);
  brushObj_Timer->setObjectName(QStringLiteral("brushObj_Timer"));
  brushObj_Timer->OnTimer = [this] { Guarded("brushObj_TimerTimer", [this] { brushObj_TimerTimer(); }); };

  connect(BrushStep_AdvOfficeCheckBox, &QCheckBox::clicked, this,
          [this] { Guarded("BrushStep_AdvOfficeCheckBoxClick", [this] { BrushStep_AdvOfficeCheckBoxClick(); }); });
  // The value buttons keep their hints out of the way while the slider is open,
  // and a pointer leaving the button that opened it hands the drag to the slider.
  for (vcl::TAdvGlowButton* b :
       {Ra_AdvGlowButton, Deckung_AdvGlowButton, Farbst_AdvGlowButton, Uebergang_AdvGlowButton, Step_AdvGlowButton}) {
    new vcl::TEventHook(b, [this, b](QEvent* e) {
      // Returning true swallows the tooltip event; all other events go on to the button.
      if (e->type() == QEvent::ToolTip && !ValueHintsShown) return true;
      // Only the button that opened the slider matters here; leaving one of the other four must
      // not move the focus.
      if (e->type() == QEvent::Leave && b == SliderTarget) Ra_AdvGlowButtonMouseLeave();
      return false;
    });
  }
  // The eraser starts on the press of either button; the right one also clears the background.
  new vcl::TEventHook(Erase_AdvGlowButton, [this](QEvent* e) {
    // A left press passes through to the button's normal handling. A right press is consumed
    // below, so the button itself does not react to it as well.
    if (e->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(e)->button() != Qt::RightButton)
      return false;
    Guarded("Erase_AdvGlowButtonMouseDown", [this] { Erase_AdvGlowButtonMouseDown(Qt::RightButton); });
    return true;
  });
}

// Sets a flag only; the event hooks on the value buttons read it whenever a tooltip is due.
void TForm1::showValueHints(bool on) { ValueHintsShown = on; }

void TForm1::applyStepBox() {
  if (!BrushStep_AdvOfficeCheckBox || !BrushStep_AdvOfficeCheckBox->Checked()) return;
  // A fifth of the radius, cut off and not rounded: radius 20 gives 4, radius 14 gives 2.8 and so
  // 2, a radius below 5 gives 0.
  const int step = int(vcl::Trunc(CaptionValue(Ra_AdvGlowButton) * 0.2L));
  setCaption(Step_AdvGlowButton, step);
  if (DaubMode) Daub_Step = step;
  else STEP = step;
}

void TForm1::BrushStep_AdvOfficeCheckBoxClick() {
  // Unticking calculates nothing: the last automatic step stays in force until it is changed by
  // hand.
  if (!BrushStep_AdvOfficeCheckBox->Checked()) return;
  applyStepBox();
  Ueberg();
}

void TForm1::ContinueBrush_AdvOfficeCheckBoxClick() { continue_brush = ContinueBrush_AdvOfficeCheckBox->Checked(); }

// Captions and enabled states are derived from the mode flags such as copyreg, brushdraw and warp,
// so those must be set before the call. Later steps overrule earlier ones, which makes their order
// matter.
void TForm1::setsliderbutton(bool vis, bool brush_Btn, bool operation, bool Grad) {
  // 1.
  Slider_AdvTrackBar->hide();
  Slider_Panel->hide();
  // A guarded pointer of its own: the view that was locked is the one unlocked at the end, even if
  // another document becomes active meanwhile, and a closed document turns into null.
  QPointer<TMDIChild> doc = Active_Child(true) ? ActiveChild.data() : nullptr;
  if (doc) doc->ImageEnVect->LockPaint();
  // 2.
  Brush_AdvToolBar->setVisible(vis);
  if (vis) {
    // 3. The captions show the tool's own values.
    if (copyreg) {
      // With copyreg on, the radius button carries the wand's tolerance, and the transition and
      // opacity captions keep what they showed.
      setCaption(Ra_AdvGlowButton, Magic_toleranz);
    } else {
      if (brushdraw) {
        setCaption(Ra_AdvGlowButton, ra_brush);
        setCaption(Uebergang_AdvGlowButton, ueberg_brush);
        setCaption(Deckung_AdvGlowButton, brush_tr);
      }
      if (dodgingdraw) {
        setCaption(Ra_AdvGlowButton, ra_dodging);
        setCaption(Uebergang_AdvGlowButton, ueberg_dodging);
        setCaption(Deckung_AdvGlowButton, dodging_tr);
      }
    }
    // Has to follow the captions above, because the step is calculated from the radius caption and
    // not from a field.
    applyStepBox();
    if (Ebenendrehbar1 && Ebenendrehbar1->isChecked()) {
      Ebenendrehbar1->setChecked(false);
      Set_MouseInteractLayers(doc ? int(doc->ImageEnVect->MouseInteractLayers()) : 0);
    }
    if (Deckung_Label)
      Deckung_Label->setText(magicbrushdraw ? (german ? QStringLiteral("Farbbereich") : QStringLiteral("Color range"))
                                            : (german ? QStringLiteral("Deckung") : QStringLiteral("Transparency")));
    enable(Operation_AdvGlowButton, false);
    // Nothing further down turns this button on again, so a caller that wants it usable must
    // enable it after this call.
    enable(Farbst_AdvGlowButton, false);
    enable(Brush_ColorSelector, true);
    if (warp) {
      // The code after this block sets most of these again from brush_Btn, operation and Grad.
      // They stay off for warp only if the caller passes false for those three.
      for (QWidget* w : std::initializer_list<QWidget*>{
               Brush_ColorSelector, Farbst_AdvGlowButton, Step_AdvGlowButton, BrushStep_AdvOfficeCheckBox,
               Operation_AdvGlowButton, Uebergang_AdvGlowButton, Deckung_AdvGlowButton,
               EllipseBrush_AdvOfficeCheckBox, Quadratbrush_AdvOfficeCheckBox, Gradient_ColorSelector})
        enable(w, false);
      setCaption(Ra_AdvGlowButton, ra_warp);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Uebergang_AdvGlowButton, Deckung_AdvGlowButton,
                                                      EllipseBrush_AdvOfficeCheckBox, Quadratbrush_AdvOfficeCheckBox})
      enable(w, brush_Btn);
    if (brush_Btn) {
      // Only ever switched on here: with brush_Btn false these two keep the state they had, unlike
      // the four controls above.
      enable(Ra_AdvGlowButton, true);
      enable(Step_AdvGlowButton, true);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Gradient_ColorSelector, PaintMode_AdvGlowButton, FillMode_AdvGlowButton})
      enable(w, Grad);
    if (operation) enable(Operation_AdvGlowButton, true);
  } else if (!IniCurrent(QStringLiteral("Text"), QStringLiteral("TxtLyr")).toBool()) {
    // 4.
    Brush_AdvToolBar->hide();
    SetTxtLyrToolbar(doc ? doc->CurrentLayerIndex() : 0);
  }
  // 5.
  if (doc) doc->ImageEnVect->UnlockPaint();
  // isHidden reports the bar's own hide state, so the result is right even while the main window
  // itself is not on screen; isVisible would then say false.
  BrushBarShown = !Brush_AdvToolBar->isHidden();
}

// Shared by all five value buttons. The sender becomes SliderTarget, and that alone decides which
// value later slider changes go to.
void TForm1::Ra_AdvGlowButtonDropDown(QObject* Sender) {
  auto* target = qobject_cast<vcl::TAdvGlowButton*>(Sender);
  if (!target) return;
  // 1.
  SliderOpening = true;
  SliderTarget = target;
  // 2. Range and position, set without a change: opening writes nothing back.
  {
    // setRange pulls the old position into the new limits. Without the block, a slider left at 120
    // and opened for opacity would report 100, and that would be stored as the tool's new opacity.
    const QSignalBlocker quiet(Slider_AdvTrackBar);
    // The lower limit 5 for warp matches the one applied when ra_warp is stored. Only the
    // transition, and the step of the pen, may go down to 0.
    if (target == Ra_AdvGlowButton) Slider_AdvTrackBar->setRange(warp ? 5 : 1, 150);
    else if (target == Uebergang_AdvGlowButton) Slider_AdvTrackBar->setRange(0, 150);
    else if (target == Step_AdvGlowButton) Slider_AdvTrackBar->setRange(pendraw ? 0 : 1, 100);
    else Slider_AdvTrackBar->setRange(1, 100);
    Slider_AdvTrackBar->SetPosition(CaptionValue(target, Slider_AdvTrackBar->minimum()));
  }
  // A step set by hand ends the automatic step.
  if (target == Step_AdvGlowButton && BrushStep_AdvOfficeCheckBox) BrushStep_AdvOfficeCheckBox->SetChecked(false);
  // 3. At the pointer, left of it by the button's width.
  const QPoint at = mapFromGlobal(QCursor::pos()) - QPoint(target->width() + 8, 35);
  // The inner max keeps the upper limit from dropping below 0, which std::clamp does not allow. In
  // a window 1000 wide, the slider of 150 starts at 850 at most; in a window narrower than the
  // slider it starts at 0.
  const QPoint clamped(std::clamp(at.x(), 0, std::max(0, width() - Slider_AdvTrackBar->width())),
                       std::clamp(at.y(), 0, std::max(0, height() - 20)));
  Slider_AdvTrackBar->move(clamped);
  Slider_AdvTrackBar->show();
  Slider_AdvTrackBar->raise();
  // 4.
  if (brushdraw || spraydraw || SpongeMode || imgrubber || dodgingdraw) {
    Slider_Panel->adjustSize();
    Slider_Panel->move(clamped + QPoint(0, Slider_AdvTrackBar->height() + 2));
    Slider_Panel->show();
    Slider_Panel->raise();
    // Redraws the preview, which may still show the tool or values of an earlier opening.
    Slider_PanelDblClick();
  }
  // 5.
  Slider_AdvTrackBar->setFocus();
  // A countdown still running from the last release would otherwise close the slider just opened.
  Slider_Timer->SetEnabled(false);
  showValueHints(false);
}

void TForm1::Ra_AdvGlowButtonMouseLeave() {
  // 6.
  if (!SliderOpening) return;
  // Happens once per opening, since the flag is cleared right after; later passes over the button
  // leave the focus alone.
  Slider_AdvTrackBar->setFocus();
  SliderOpening = false;
}

// Writes the position to the caption of SliderTarget and to the fields of every mode that is on.
// The fall-off table is not rebuilt here but once on release, in Slider_AdvTrackBarMouseUp. With
// no target, none of the value branches runs.
void TForm1::Slider_AdvTrackBarChange() {
  int P = Slider_AdvTrackBar->Position();
  TMDIChild* doc = Active_Child(true) ? ActiveChild.data() : nullptr;
  // A pending floating paste: the slider is the pasted layer's opacity.
  if (doc && doc->SelPaste && Slider_AdvTrackBar->isVisible()) {
    TIELayerList& layers = doc->Layers();
    const int paste = layers.LayersIndexOf(QStringLiteral("LayerFromSel"));
    // Index 0 is the base picture and is left alone. The radius range reaches 150, hence the limit
    // to 100 before the percentage is converted.
    if (paste > 0) layers[paste].Transparency = vcl::PercentToOpacity(std::clamp(P, 0, 100));
    doc->PictureChanged();
  }
  const bool brushGroup = brushdraw || magicbrushdraw || quickmaskdraw || clone || spraydraw || graydraw ||
                          sharpdraw || softdraw || DaubMode || dodgingdraw || layerbrushdraw || CloneBrushMode ||
                          protocolbrushdraw || gradbrushdraw;
  if (SliderTarget == Ra_AdvGlowButton) {
    P = std::clamp(P, 1, 150);
    setCaption(Ra_AdvGlowButton, P);
    ra_tmp = P;
    // The transition may not exceed the radius: with transition 30, dragging the radius from 40 to
    // 20 takes the transition down to 20 as well.
    if (P < CaptionValue(Uebergang_AdvGlowButton)) {
      setCaption(Uebergang_AdvGlowButton, P);
      if (dodgingdraw) ueberg_dodging = P;
      if (brushdraw) ueberg_brush = P;
      applyStepBox();
    }
    if (dodgingdraw) ra_dodging = P;
    if (brushdraw) ra_brush = P;
    if (warp) ra_warp = std::max(5, P);
    if (SpongeMode) ra_sponge = P;
    if (imgrubber) ra_rub = P;
    if (pendraw) ra_pen = P;
    if (brushGroup) {
      // Dodging keeps a radius of its own; the rest of the group shares ra_brush, and spray
      // records the value in ra_spray in addition.
      if (dodgingdraw) ra_dodging = P;
      else ra_brush = P;
      if (spraydraw) ra_spray = P;
    }
    // The smudge tool paints with a radius of its own.
    if (DaubMode) ra_daub = P;
    if (SpongeMode || imgrubber || brushGroup) RestartOutlineCountdown();
    // The radius button doubles as the tolerance of the wand, and the same number feeds the fill
    // and transparent colour modes below.
    if (copyreg) Magic_toleranz = P;
    if (filldraw) {
      fill_dif = P;
      if (Fill_Form && Fill_Form->RedEdit1) Fill_Form->RedEdit1->setValue(P);
    }
    if (transparent_color) transp_dif = P;
    applyStepBox();
  } else if (SliderTarget == Deckung_AdvGlowButton) {
    if (P < 1) P = 10;
    P = std::min(P, 100);
    Slider_PanelDblClick();
    setCaption(Deckung_AdvGlowButton, P);
    // Ueberg and the preview read Deckung; the fields below remember it per tool, and
    // setsliderbutton shows brush_tr or dodging_tr again when the tool changes.
    Deckung = P;
    const bool brushOpacity = brushdraw || magicbrushdraw || quickmaskdraw || graydraw || sharpdraw || softdraw ||
                              DaubMode || layerbrushdraw || CloneBrushMode || protocolbrushdraw;
    if (brushOpacity && !dodgingdraw) brush_tr = P;
    if (spraydraw) spray_tr = P;
    if (dodgingdraw) dodging_tr = P;
    if (clone) clone_tr = P;
    if (imgrubber) rub_tr = P;
    if (SpongeMode) sponge_tr = P;
    if (DaubMode) daub_tr = P;
  } else if (SliderTarget == Uebergang_AdvGlowButton) {
    const int radius = CaptionValue(Ra_AdvGlowButton);
    if (P > radius) {
      // With radius 30, a drag to 45 snaps the slider back to 30. Signals are blocked so that this
      // correction does not call the handler again from within itself.
      P = std::max(0, radius);
      const QSignalBlocker quiet(Slider_AdvTrackBar);
      Slider_AdvTrackBar->SetPosition(P);
    }
    P = std::clamp(P, 0, 150);
    setCaption(Uebergang_AdvGlowButton, P);
    if (spraydraw) ueberg_spray = P;
    else if (dodgingdraw) ueberg_dodging = P;
    else ueberg_brush = P;
    // Rubber, sponge and smudge store their own copy on top of ueberg_brush, which the preview
    // reads for every tool but dodging.
    if (imgrubber) ueberg_rub = P;
    if (SpongeMode) ueberg_sponge = P;
    if (DaubMode) ueberg_daub = P;
    if (quickmaskdraw) {
      quick_uebergang = ueberg_brush;
      setCaption(Uebergang_AdvGlowButton, quick_uebergang);
    }
    // Must come after the fields are stored, because the preview takes the transition from them
    // and not from the slider.
    Slider_PanelDblClick();
  } else if (SliderTarget == Farbst_AdvGlowButton) {
    if (P < 1) P = 10;
    P = std::min(P, 100);
    Farbst = P;
    setCaption(Farbst_AdvGlowButton, P);
    // Outside gradbrushdraw one number serves both: 40 here also makes Deckung 40.
    if (!gradbrushdraw) Deckung = P;
  } else if (SliderTarget == Step_AdvGlowButton) {
    P = std::clamp(P, 0, 100);
    setCaption(Step_AdvGlowButton, P);
    if (DaubMode) Daub_Step = P;
    else STEP = P;
  }
}

void TForm1::Slider_AdvTrackBarMouseDown() { Slider_Timer->SetEnabled(false); }

void TForm1::Slider_AdvTrackBarMouseMove() {
  if (!Slider_AdvTrackBar->isVisible()) return;
  Slider_Timer->SetEnabled(false);
}

void TForm1::Slider_AdvTrackBarMouseUp() {
  // Started before the early return, so the slider also closes by itself after setting the opacity
  // of a pending paste.
  Slider_Timer->SetEnabled(true);
  if (Active_Child(true) && ActiveChild->SelPaste) return;
  Slider_PanelDblClick();
  showValueHints(true);
  Ueberg();
  if (layerbrushdraw || CloneBrushMode) CreateLayerBrush();
  if (gradbrushdraw) GradBrushControlsChange();
}

void TForm1::Slider_TimerTimer() {
  // Makes the timer fire once per release; the next release starts it again.
  Slider_Timer->SetEnabled(false);
  Slider_AdvTrackBar->hide();
  Slider_Panel->hide();
  // Without a target, a later change of the slider's position can no longer write into a tool.
  SliderTarget = nullptr;
  showValueHints(true);
}

void TForm1::Slider_PanelDblClick() {
  // 1.
  const int t = dodgingdraw ? ueberg_dodging : ueberg_brush;
  // Both corners are inclusive: a soft brush gets 38 by 38 pixels, a hard one 42 by 42. The
  // smaller box leaves room for the blurred rim within the 47 pixels.
  const QRect box = t > 0 ? QRect(QPoint(4, 4), QPoint(41, 41)) : QRect(QPoint(2, 2), QPoint(43, 43));
  // 2.
  QColor back = Qt::white;
  QColor fill = VShape ? VShape->palette().color(QPalette::Window) : QColor(Qt::black);
  if (SpongeMode) fill = QColor(0x80, 0x80, 0x80);
  if (dodgingdraw) back = QColor(0xC0, 0xC0, 0xC0);
  if (imgrubber) {
    back = QColor(0x80, 0x80, 0x80);
    fill = Qt::white;
  }
  QImage pic(47, 47, QImage::Format_RGB32);
  pic.fill(back);
  // 3. The shape at the tool's opacity, hard-edged: the blur makes the rim.
  {
    // The enclosing block destroys the painter, which ends the painting, before the image is
    // converted and blurred.
    QPainter p(&pic);
    p.setOpacity(vcl::PercentToOpacity(std::clamp(Deckung, 0, 100)) / 255.0);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The square is tested first and would win if both boxes were ticked; their click handlers
    // untick each other.
    if (Quadratbrush_AdvOfficeCheckBox && Quadratbrush_AdvOfficeCheckBox->Checked()) {
      p.drawRect(box.adjusted(1, 1, -1, -1));
    } else if (EllipseBrush_AdvOfficeCheckBox && EllipseBrush_AdvOfficeCheckBox->Checked()) {
      // Roundness 75 gives 20 - 15 = 5, so 5 pixels go from the left and right and a box 38 wide
      // becomes 28. The height stays, and 100 leaves a circle.
      const int e = RundheitEllipse < 100 ? 20 - RundheitEllipse / 5 : 0;
      p.drawEllipse(box.adjusted(e, 0, -e, 0));
    } else {
      p.drawEllipse(box);
    }
  }
  // 4.
  TIEBitmap preview = TIEBitmap::FromQImage(pic.convertToFormat(QImage::Format_RGB888));
  PreviewBlurRadius = BrushPreviewBlur(t);
  // A hard rim has radius 0 and skips the blur, so its edge stays as painted.
  if (PreviewBlurRadius > 0) IEBlur(preview, PreviewBlurRadius);
  Brush_ImageEnView->IEBitmap() = preview;
  Brush_ImageEnView->Update();
}
