/*
 * Replaces chosen hues of a layer by a new colour, for two dialogs that share one form. Picks from
 * the preview, the document or the hue slider enter hue ranges into Slots through SetSelColor, and
 * PickMode decides whether they replace, add or remove. Changes then arm Preview, which redraws
 * the mask layer and recolours the working layer. Reset_ImageEnView keeps the layer as first
 * activated, and both Preview and Reset copy it back. While creating_ is set, the guarded controls
 * start no preview.
 */
#include "adjust/ColorChange_Unit.h"

#include <QHBoxLayout>
#include <cmath>
#include <QVBoxLayout>

#include "adjust/tw_new.h"
#include "imagepack/IEColorOps.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"

// A separate countdown for each of the two dialogs, handed over in their constructors, so that
// neither counts down the other's preview.
int ColorChangePreviewCountdown = 0, SelColorAreaPreviewCountdown = 0;

using colorreplace::TEnter;
using colorreplace::TPickMode;

namespace {

constexpr vcl::TColor kEmptySwatch = 0xA4A0A0;  // clMedGray
constexpr vcl::TColor kAqua = 0xFFFF00;         // clAqua (BGR)

// Packs the colour with red in the lowest byte, the order of TColor, so aqua is 0xFFFF00. Callers
// pass 99 for full saturation and value.
vcl::TColor HSVColour(int h, int s, int v) {
  uint8_t r, g, b;
  IEIntHSVToRGB(h, s, v, r, g, b);
  return vcl::TColor(r | g << 8 | b << 16);
}

// A slider of the dialog moved into a group, under a label that follows its position.
vcl::TAdvTrackBar* labelled(QWidget* group, vcl::TAdvTrackBar* bar, const char* format, const char* hint) {
  auto* label = new vcl::TLabel(group);
  label->setObjectName(bar->objectName() + QStringLiteral("Label"));
  group->layout()->addWidget(label);
  group->layout()->addWidget(bar);
  bar->SetCaption(QString::fromUtf8(format));
  bar->SetHint(QString::fromUtf8(hint));
  // Captures both pointers by value, because the lambda lives on in the connection after this
  // function returns. The label is the connection's context, so Qt drops the connection when the
  // label is destroyed.
  auto show = [bar, label] {
    label->setText(bar->Caption().replace(QLatin1String("%d"), QString::number(bar->Position())));
  };
  // Fills the label once by hand, as Qt sends no valueChanged for the starting position.
  show();
  QObject::connect(bar, &QSlider::valueChanged, label, show);
  return bar;
}

vcl::TGroupBox* group(QWidget* body, const char* name, const char* caption) {
  auto* g = new vcl::TGroupBox(body, QString::fromUtf8(caption));
  g->setObjectName(QString::fromLatin1(name));
  // The layout belongs to the group box and has to exist before controls are added, since labelled
  // reaches it through layout().
  new QVBoxLayout(g);
  body->layout()->addWidget(g);
  return g;
}

vcl::TAdvShape* swatch(QWidget* parent, QLayout* into, const char* name, vcl::TColor c, const char* hint) {
  auto* s = new vcl::TAdvShape(parent, c);
  s->setObjectName(QString::fromLatin1(name));
  s->setMinimumSize(22, 22);
  s->SetHint(QString::fromUtf8(hint));
  into->addWidget(s);
  return s;
}

}  // namespace

// Builds the controls for both dialogs. maskShown sets which side of the display choice is the
// default, and documentPicks says whether clicks in the document are taken as picks as well.
TColorReplaceForm::TColorReplaceForm(QWidget* owner, const QString& objectName, const QString& section,
                                     const QString& caption, bool maskShown, bool documentPicks)
    : EffectDialog(owner, objectName, section), documentPicks_(documentPicks) {
  UsePreviewRule(QStringLiteral("ColorChange"));
  // Picks in Add mode accumulate: the working layer is restored only where the rule says.
  RestoreEachPreview = false;
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setMinimumSize(500, 500);
  resize(700, 500);
  AddPlaceRows();
  SetPlaceDefaults(50, 100);
  // The lower bound of 500 is the same as the window's minimum size, and each row sets its own
  // dimension while keeping the other.
  Settings().Add({
      {QStringLiteral("Form_Width"), forms::TKeyType::Int, 700, forms::WithinOrDefault(500, 10000),
       forms::TBinding{[this] { return QVariant(width()); }, [this](const QVariant& v) { resize(v.toInt(), height()); }}},
      {QStringLiteral("Form_Height"), forms::TKeyType::Int, 500, forms::WithinOrDefault(500, 10000),
       forms::TBinding{[this] { return QVariant(height()); }, [this](const QVariant& v) { resize(width(), v.toInt()); }}},
  });

  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->SetAutoFit(true);
  ImageEnView1->SetViewCursor(Qt::CrossCursor);
  ImageEnView1->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
    if (b == Qt::LeftButton) ImageEnView1MouseDown(QPoint(x, y));
  };

  auto* from = group(Body(), "GroupBox1", " zu ersetzende Farbe ");
  Hue_AdvTrackBar = labelled(from, AddSlider(QStringLiteral("Hue_AdvTrackBar"), 0, 359, 200, 0, "Color1"),
                             "Farbton: %d°", "Farbe 0..359 , selektiert eine zu\nersetzende Farbe ");
  Tolerance_AdvTrackBar = labelled(from, AddSlider(QStringLiteral("Tolerance_AdvTrackBar"), 0, 200, 10, 0, "Tolerance"),
                                   "Toleranz: %d°", "Farbtoleranz 0..200°");
  auto* swatches = new QHBoxLayout;
  SelColor_Shape = swatch(from, swatches, "SelColor_Shape", HSVColour(200, 99, 99), "Selektierte Farbe");
  // Slots are counted from 0 but named and tagged from 1: slot 0 is SelColor1_Shape with tag -1.
  // The handler keeps its own copy of i, so each swatch clears its own slot.
  for (int i = 0; i < colorreplace::kSlotCount; ++i) {
    const QByteArray name = "SelColor" + QByteArray::number(i + 1) + "_Shape";
    vcl::TAdvShape* s = swatch(from, swatches, name.constData(), kEmptySwatch, "Selektion aufheben");
    s->SetTag(-(i + 1));
    vcl::OnMousePress(s, [this, i](Qt::MouseButton b) {
      if (b != Qt::LeftButton) return false;
      SelColorShapeMouseDown(i);
      return true;
    });
    SelColorShapes[size_t(i)] = s;
  }
  static_cast<QVBoxLayout*>(from->layout())->addLayout(swatches);
  auto* pipettes = new QHBoxLayout;
  Pipette_GlowButton = vcl::NewButton(from, "Pipette_GlowButton", "", "nur eine Farbe aus Bild aufnehmen");
  PipettePlus_GlowButton = vcl::NewButton(from, "PipettePlus_GlowButton", "+", "weitere Farben aus Bild aufnehmen");
  PipetteMinus_GlowButton = vcl::NewButton(from, "PipetteMinus_GlowButton", "-", "einzelne Farben aus Aufnahmen löschen");
  for (vcl::TAdvGlowButton* b : {Pipette_GlowButton, PipettePlus_GlowButton, PipetteMinus_GlowButton}) {
    b->setCheckable(true);
    pipettes->addWidget(b);
  }
  static_cast<QVBoxLayout*>(from->layout())->addLayout(pipettes);
  connect(Pipette_GlowButton, &QToolButton::clicked, this, [this] { Pipette_GlowButtonClick(); });
  connect(PipettePlus_GlowButton, &QToolButton::clicked, this, [this] { PipettePlus_GlowButtonClick(); });
  connect(PipetteMinus_GlowButton, &QToolButton::clicked, this, [this] { PipetteMinus_GlowButtonClick(); });
  Anzeige_RadioGroup = vcl::NewRadio(from, "Anzeige_RadioGroup", " Anzeige ", {QStringLiteral("Bild"), QStringLiteral("Maske")},
                                     maskShown ? 1 : 0);
  Anzeige_RadioGroup->SetColumns(2);
  from->layout()->addWidget(Anzeige_RadioGroup);
  connect(Anzeige_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { Anzeige_RadioGroupClick(); });

  auto* to = group(Body(), "GroupBox2", " neue Farbe ");
  Hue2_AdvTrackBar = labelled(to, AddSlider(QStringLiteral("Hue2_AdvTrackBar"), 0, 359, 180, 0, "Color2"),
                              "Farbton: %d°", "neue Farbe 0..359 , selektiert Korrekturfarbe");
  Sat_AdvTrackBar = labelled(to, AddSlider(QStringLiteral("Sat_AdvTrackBar"), -99, 99, 0, 0, nullptr), "Sättigung: %d",
                             "Farbsättigung der Korrekturfarbe, re. MB=Reset");
  Val_AdvTrackBar = labelled(to, AddSlider(QStringLiteral("Val_AdvTrackBar"), -99, 99, 0, 0, nullptr), "Helligkeit: %d",
                             "Helligkeit\n der Korrekturfarbe, re. MB=Reset");
  // These three take part in choosing colours and keep their value on a right click; the
  // saturation and brightness sliders keep the reset their hints mention.
  for (vcl::TAdvTrackBar* b : {Hue_AdvTrackBar, Tolerance_AdvTrackBar, Hue2_AdvTrackBar}) b->ResetOnRightClick = false;
  auto* newColour = new QHBoxLayout;
  NewColor_Shape = swatch(to, newColour, "NewColor_Shape", kAqua, "Neue Farbe");
  static_cast<QVBoxLayout*>(to->layout())->addLayout(newColour);
  Reset_AdvGlowButton->SetHint(QStringLiteral("Alles zurücksetzen"));
  OK_AdvGlowButton->SetCaption(QStringLiteral("Anwenden"));
  OK_AdvGlowButton->SetTag(545);
  Cancel_AdvGlowButton->SetTag(537);

  // Dragging recolours the swatch but enters nothing. The entry waits for Released, so a drag from
  // 100 to 140 enters 140 alone instead of each hue on the way, which in Add mode would fill the
  // slots.
  connect(Hue_AdvTrackBar, &QSlider::valueChanged, this,
          [this](int h) { SelColor_Shape->SetColor(HSVColour(h, 99, 99)); });
  connect(Hue_AdvTrackBar, &vcl::TAdvTrackBar::Released, this, [this] {
    SetSelColor(Hue_AdvTrackBar->Position(), Tolerance_AdvTrackBar->Position());
    ArmPreview(5);
  });
  // Enters the current hue again with the new tolerance at every change, not just on release. The
  // guard keeps values set during creation from filling a slot.
  connect(Tolerance_AdvTrackBar, &QSlider::valueChanged, this, [this] {
    if (creating_) return;
    SetSelColor(Hue_AdvTrackBar->Position(), Tolerance_AdvTrackBar->Position());
    ArmPreview(5);
  });
  // These define the new colour and leave the slots alone. The swatch follows even during
  // creation, while the preview waits until creation is over.
  for (vcl::TAdvTrackBar* b : {Hue2_AdvTrackBar, Sat_AdvTrackBar, Val_AdvTrackBar})
    connect(b, &QSlider::valueChanged, this, [this] {
      showNewColour();
      if (!creating_) ArmPreview(5);
    });

  Settings().Add({
      {QStringLiteral("PicOrMask"), forms::TKeyType::Int, maskShown ? 1 : 0, forms::WithinOrDefault(0, 1),
       forms::Bind(Anzeige_RadioGroup)},
      {QStringLiteral("PipettePlus"), forms::TKeyType::Bool, false, {}, forms::BindDown(PipettePlus_GlowButton)},
  });
  Init();
  // The stored button state has to be carried over to PickMode by hand, because setting a button
  // down does not raise the clicked signal that would call setMode.
  if (PipettePlus_GlowButton->Down()) PickMode = TPickMode::Add;
  // Sets both swatches explicitly: a stored value equal to the slider's starting position raises
  // no change signal that would do it.
  SelColor_Shape->SetColor(HSVColour(Hue_AdvTrackBar->Position(), 99, 99));
  showNewColour();
}

TColorChange_Form::TColorChange_Form(QWidget* owner)
    : TColorReplaceForm(owner, QStringLiteral("ColorChange_Form"), QStringLiteral("ColorChange"),
                        QStringLiteral("Farben ersetzen"), true, true) {
  UseCountdown(ColorChangePreviewCountdown);
}

TSelColorArea_Form::TSelColorArea_Form(QWidget* owner)
    : TColorReplaceForm(owner, QStringLiteral("SelColorArea_Form"), QStringLiteral("SelColorArea"),
                        QStringLiteral("Farbbereich auswählen"), false, false) {
  UseCountdown(SelColorAreaPreviewCountdown);
}

void TColorReplaceForm::FormActivate() {
  // Done once, on the first activation with a document: later activations must not take an already
  // recoloured layer as the original.
  if (FirstActivation() && HasDocument()) {
    if (TIELayer* work = WorkLayer(); work && work->IsImageLayer()) {
      TIEBitmap& bmp = work->Bitmap();
      if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
      Reset_ImageEnView = bmp;
      ImageEnView1->SetAutoUndo(false);
      TIELayerList& layers = ImageEnView1->LayerList();
      layers.Reset(bmp);
      // Layer 0 of the preview is the picture and layer 1 the mask, which starts black at the same
      // size. The mask stays in place, and switching the display merely moves its transparency
      // between 255 and 0.
      TIEBitmap black(bmp.Width(), bmp.Height(), ie24RGB);
      black.Fill(TRGB{0, 0, 0});
      layers.LayersAdd(black);
      layers[1].Transparency = MaskShown() ? 255 : 0;
      layers.SetLayersCurrent(1);
      ImageEnView1->Update();
    }
    if (Canvas()) Canvas()->SetViewCursor(Qt::CrossCursor);
    if (tone::Hooks().ToolBarEnabled) tone::Hooks().ToolBarEnabled(false);
    // Slots are not among the settings added here, so the dialog starts with none chosen, even
    // when a stored hue is in the slider.
    emptySlots(0);
  }
  // Registered on every activation. The callback holds this, so FormClosing has to take it out
  // again before the form goes away.
  if (documentPicks_ && tone::Hooks().ColorChangePicks)
    tone::Hooks().ColorChangePicks([this](TRGB c) { PickColour(c); });
  EffectDialog::FormActivate();
  // Cleared last, so that control changes made during activation do not start a preview.
  creating_ = false;
}

// Gives back what activation took over: the document picks, the canvas cursor and the tool bar.
void TColorReplaceForm::FormClosing() {
  if (documentPicks_ && tone::Hooks().ColorChangePicks) tone::Hooks().ColorChangePicks(nullptr);
  if (Canvas()) Canvas()->SetViewCursor(Qt::ArrowCursor);
  if (tone::Hooks().ToolBarEnabled) tone::Hooks().ToolBarEnabled(true);
  EffectDialog::FormClosing();
}

bool TColorReplaceForm::MaskShown() const { return Anzeige_RadioGroup->ItemIndex() == 1; }

// ---- the slots ----

void TColorReplaceForm::showSlot(int slot) {
  const colorreplace::THueSlot& s = Slots.slot[size_t(slot)];
  vcl::TAdvShape* shape = SelColorShapes[size_t(slot)];
  // The swatch shows the hue at full saturation and value, not the exact colour that was picked;
  // the hint gives the limits of its range.
  shape->SetColor(s.Empty() ? kEmptySwatch : HSVColour(s.hue, 99, 99));
  shape->SetHint(s.Empty() ? QStringLiteral("Selektion aufheben")
                           : QStringLiteral("Farbton: %1, Toleranz: %2..%3").arg(s.hue).arg(s.low).arg(s.high));
}

void TColorReplaceForm::emptySlots(int from) {
  for (int i = from; i < colorreplace::kSlotCount; ++i) {
    Slots.slot[size_t(i)] = {};
    showSlot(i);
  }
}

// Enters a hue with its tolerance as PickMode says. When all fields are taken the user is asked
// first, and any answer but yes leaves the slots as they were. index stays -1 unless Enter sets
// it, and then no swatch is redrawn.
void TColorReplaceForm::SetSelColor(int hue0, int tol0) {
  int index = -1;
  const TEnter e = Slots.Enter(hue0, tol0, PickMode, index);
  if (e == TEnter::Full) {
    const int answer = vcl::MessageDlg(QStringLiteral("Alle 10 Farbfelder bereits verwendet !\rLetztes Feld überschreiben ?"),
                                       vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo);
    if (answer != vcl::mrYes) return;
    Slots.Overwrite(hue0, tol0);
  }
  if (index >= 0) showSlot(index);
}

// Keeps the three buttons in step with the mode. For Single it does not press the first pipette;
// Pipette_GlowButtonClick does that itself afterwards.
void TColorReplaceForm::setMode(TPickMode m) {
  PickMode = m;
  if (m != TPickMode::Single) Pipette_GlowButton->SetDown(false);
  PipettePlus_GlowButton->SetDown(m == TPickMode::Add);
  PipetteMinus_GlowButton->SetDown(m == TPickMode::Remove);
}

// ---- picks ----

void TColorReplaceForm::PickColour(TRGB colour) {
  // The common end of clicks in the preview and in the document.
  int h, s, v;
  IERGBToIntHSV(colour.r, colour.g, colour.b, h, s, v);
  if (s == 0) return;  // a grey has no hue to replace
  // A pick means adding a colour, so Remove turns into Add. This has to happen before SetSelColor,
  // which passes PickMode on.
  if (PickMode == TPickMode::Remove) setMode(TPickMode::Add);
  // Moving the slider just recolours its swatch, so the hue is entered once, by the call below.
  Hue_AdvTrackBar->SetPosition(h);
  SetSelColor(h, Tolerance_AdvTrackBar->Position());
  ArmPreview(1);
}

void TColorReplaceForm::ImageEnView1MouseDown(QPoint viewPoint) {
  const TIELayerList& layers = ImageEnView1->LayerList();
  if (layers.LayersCount() == 0) return;
  const TIEBitmap& bmp = layers[0].Bitmap();
  // Rounds down rather than toward zero: a point at -0.4 becomes -1 and is rejected below, where a
  // plain cast would make it 0 and pick the edge pixel.
  const int x = int(std::floor(ImageEnView1->XScr2Bmp(viewPoint.x())));
  const int y = int(std::floor(ImageEnView1->YScr2Bmp(viewPoint.y())));
  if (x < 0 || y < 0 || x >= bmp.Width() || y >= bmp.Height() || bmp.PixelFormat() != ie24RGB) return;
  PickColour(bmp.Pixel(x, y));
}

// ---- controls ----

void TColorReplaceForm::SelColorShapeMouseDown(int slot) {
  if (slot < 0 || slot >= colorreplace::kSlotCount || Slots.slot[size_t(slot)].Empty()) return;
  // In Remove mode the click itself is taken as the decision, so the question is left out. In the
  // other modes, anything but yes keeps the slot.
  if (PickMode != TPickMode::Remove &&
      vcl::MessageDlg(QStringLiteral("Soll die selektierte Farbe aus der Auswahl entfernnt werden ?"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
    return;
  Slots.slot[size_t(slot)] = {};
  showSlot(slot);
  // The mode has to change before PreviewNow. In Add mode Preview builds on the layer as it is,
  // and the removed hue would stay recoloured; in Remove mode it starts from the original. Further
  // swatches can then be cleared without a question.
  setMode(TPickMode::Remove);
  PreviewNow();
}

// Starts a new selection: besides changing the mode, the reset below empties the slots and puts
// the original layer back.
void TColorReplaceForm::Pipette_GlowButtonClick() {
  setMode(TPickMode::Single);
  Pipette_GlowButton->SetDown(true);
  emptySlots(1);
  Reset_AdvGlowButtonClick();
}

void TColorReplaceForm::PipettePlus_GlowButtonClick() { setMode(TPickMode::Add); }

void TColorReplaceForm::PipetteMinus_GlowButtonClick() { setMode(TPickMode::Remove); }

void TColorReplaceForm::Anzeige_RadioGroupClick() {
  TIELayerList& layers = ImageEnView1->LayerList();
  if (layers.LayersCount() > 1) layers[1].Transparency = MaskShown() ? 255 : 0;
  ImageEnView1->Update();
  // Preview draws the mask only while it is displayed, so after a switch the mask may be out of
  // date and has to be drawn anew.
  if (!creating_) PreviewNow();
}

// Shows the replacement colour relative to full saturation and value. With both sliders at 0 it is
// 99 and 99; raising the brightness to 20 asks for saturation 79 and value 119.
void TColorReplaceForm::showNewColour() {
  const int val = Val_AdvTrackBar->Position();
  NewColor_Shape->SetColor(HSVColour(Hue2_AdvTrackBar->Position(), Sat_AdvTrackBar->Position() - val + 99, val + 99));
}

void TColorReplaceForm::Reset_AdvGlowButtonClick() {
  // The previous state is put back afterwards instead of plain false, so a reset during creation
  // does not end the creation phase early.
  const bool creating = creating_;
  creating_ = true;  // the sliders' changes arm nothing
  Sat_AdvTrackBar->SetPosition(0);
  Val_AdvTrackBar->SetPosition(0);
  creating_ = creating;
  TIELayerList& layers = ImageEnView1->LayerList();
  if (layers.LayersCount() > 1) layers[1].Bitmap().Fill(TRGB{0, 0, 0});
  ImageEnView1->Update();
  // Copies the original pixels back into the existing bitmap. Hue, tolerance and the new hue keep
  // their positions.
  if (TIELayer* work = WorkLayer(); work && !Reset_ImageEnView.IsEmpty()) {
    work->Bitmap().CopyRect(Reset_ImageEnView, Reset_ImageEnView.Rect(), 0, 0);
    if (Canvas()) Canvas()->Update();
  }
  // Stops both timers, so that a preview armed earlier does not run over the restored layer.
  Timer1->SetEnabled(false);
  Timer2->SetEnabled(false);
  emptySlots(0);
}

// ---- the recompute ----

void TColorReplaceForm::Preview() {
  // Reset_ImageEnView is empty until the first activation has found an image layer; before that
  // there is no original to work from.
  TIELayer* work = WorkLayer();
  if (!work || !work->IsImageLayer() || Reset_ImageEnView.IsEmpty()) return;
  // In Add mode neither the mask nor the layer is cleared, so earlier replacements stay and new
  // ones join them. In the other modes both start afresh, which also removes the traces of a hue
  // no longer chosen.
  const bool accumulate = PickMode == TPickMode::Add;
  TIELayerList& shown = ImageEnView1->LayerList();
  if (shown.LayersCount() > 1) {
    TIEBitmap& mask = shown[1].Bitmap();
    if (!accumulate) mask.Fill(TRGB{0, 0, 0});
    if (MaskShown()) colorreplace::DrawMask(mask, shown[0].Bitmap(), Slots, Val_AdvTrackBar->Position());
  }
  TIEBitmap& bmp = work->Bitmap();
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  if (!accumulate) bmp.CopyRect(Reset_ImageEnView, Reset_ImageEnView.Rect(), 0, 0);
  // The source: the layer the action layer was copied from, at the action
  // layer's place over it; a user's own layer is its own source, as it was
  // when the dialog opened.
  const TIEBitmap* source = &Reset_ImageEnView;
  int sx = 0, sy = 0;
  TIELayerList* layers = Proc() ? Proc()->Layers() : nullptr;
  const int current = layers ? layers->LayersCurrent() : 0;
  // The test for current > 0 comes before the access to the layer below, which would otherwise be
  // index -1. If the layer below is not a 24-bit image, the saved original stays the source at
  // offset 0, 0.
  if (layers && current > 0 && work->Name == QLatin1String("TempLayer")) {
    const TIELayer& below = (*layers)[current - 1];
    if (below.IsImageLayer() && below.Bitmap().PixelFormat() == ie24RGB) {
      source = &below.Bitmap();
      // The offset is the working layer's corner counted in pixels of the layer below: with PosX
      // 120 over 100, sx is 20.
      sx = work->PosX - below.PosX;
      sy = work->PosY - below.PosY;
    }
  }
  // Source and target are passed separately, so in Add mode a repeated run can read the original
  // colours while bmp already holds replaced ones.
  colorreplace::Replace(bmp, *source, sx, sy, Slots,
                        {Hue2_AdvTrackBar->Position(), Sat_AdvTrackBar->Position(), Val_AdvTrackBar->Position()});
  ImageEnView1->Update();
}
