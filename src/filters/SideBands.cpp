// The colour-border and side-band dialogs: their controls, the settings
// [TrBorder] and [HandyEffect], the whole-copy previews.
#include "filters/SideBands.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>

#include "filters/FilterDialogs.h"
#include "filters/FilterShell.h"
#include "imagepack/IEEffects.h"
#include "vcl/Dialogs.h"

int TransparentBorderCountdown = 0;
int HandyEffectCountdown = 0;

namespace {

// A spin edit with its caption in the next row of the grid.
vcl::TAdvSpinEdit* spinRow(QWidget* body, QGridLayout* grid, int& row, const char* name, const char* caption, int tag,
                           int min, int max, int value, const char* hint) {
  auto* e = new vcl::TAdvSpinEdit(body, min, max, value);
  e->setObjectName(QString::fromLatin1(name));
  e->SetHint(QString::fromUtf8(hint));
  grid->addWidget(vcl::NewLabel(body, "", caption, tag), row, 0);
  // The row advances only here, so the caption and its edit share a row and the caller's next
  // control lands below them.
  grid->addWidget(e, row++, 1);
  return e;
}

}  // namespace

// ---- colour border ----

TTransparentBorder_Form::TTransparentBorder_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("TransparentBorder_Form"), QStringLiteral("TrBorder")) {
  setWindowTitle(QStringLiteral("TransparentBorder_Form"));
  vcl::SetTag(this, 4285);
  resize(844, 561);
  UsePreviewRule(QStringLiteral("TrBorder"));
  UseCountdown(TransparentBorderCountdown);
  Reset_AdvGlowButton->hide();
  OK_AdvGlowButton->setText(QStringLiteral("OK"));
  Cancel_AdvGlowButton->SetTag(537);
  QWidget* body = Body();
  const auto [main, left] = filters::SplitBody(body);
  int row = 0;
  Borderwidth_AdvSpinEdit = spinRow(body, left, row, "Borderwidth_AdvSpinEdit", "Breite", 4286, 1, 200, 2,
                                    "Farbkanten Breite in Px");
  Border_ColorSelector = new vcl::TColorSelector(body, vcl::clLime);
  Border_ColorSelector->setObjectName(QStringLiteral("Border_ColorSelector"));
  Border_ColorSelector->setToolTip(QStringLiteral("Kantenfarbe"));
  left->addWidget(Border_ColorSelector, row++, 0, 1, 2);
  SoftTr_AdvSpinEdit = spinRow(body, left, row, "SoftTr_AdvSpinEdit", "Weichheit", 4287, 0, 250, 0,
                               "Weichheit der  Farbkante in Px, 0 = harte Kante");
  Tr_CheckBox = vcl::NewCheck(body, "Tr_CheckBox", "add Transp.", -1, false);
  Tr_CheckBox->SetHint(QStringLiteral("Bei nicht vorhandener Transparenz an den Rändern, Transparenz neu erzeugen"));
  left->addWidget(Tr_CheckBox, row++, 0, 1, 2);
  Stop_AdvGlowButton = new vcl::TAdvGlowButton(body, QStringLiteral("Stop"));
  Stop_AdvGlowButton->setObjectName(QStringLiteral("Stop_AdvGlowButton"));
  left->addWidget(Stop_AdvGlowButton, row++, 0, 1, 2);
  // The row after the last control takes the spare height, which keeps the controls together at
  // the top.
  left->setRowStretch(row, 1);
  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->setMinimumSize(500, 400);
  main->addWidget(ImageEnView1, 1);
  // A spin edit reports every step on the way to the wanted value, so it waits five ticks. A
  // picked colour or a clicked box is a finished choice and waits one.
  connect(Borderwidth_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] { changed(5); });
  connect(SoftTr_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] { changed(5); });
  connect(Border_ColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { changed(1); });
  connect(Tr_CheckBox, &QAbstractButton::clicked, this, [this] { changed(1); });
  // Only raises the flag. The callback in ComputeOn hands it to the running computation the next
  // time it is called.
  connect(Stop_AdvGlowButton, &QAbstractButton::clicked, this, [this] { StopRequested = true; });
  // Cancel can be clicked while the border grows, because the callback processes events. Raising
  // the flag here keeps a growth from running on for a dialog that is being left.
  connect(Cancel_AdvGlowButton, &QAbstractButton::clicked, this, [this] { StopRequested = true; });
  SetPlaceDefaults(80, 40);
  AddPlaceRows();
  using forms::TKeyType;
  // "Width" and "Height" are the size of the window; the border's own width is "BWidth", with the
  // same limits as its spin edit. The "add Transp." box has no row here, so it is not among these
  // settings.
  Settings().Add({
      {"Height", TKeyType::Int, 600, forms::Clamped(200, 3000), forms::FormHeight(this)},
      {"Width", TKeyType::Int, 860, forms::Clamped(300, 4000), forms::FormWidth(this)},
      {"BWidth", TKeyType::Int, 2, forms::Clamped(1, 200), forms::Bind(Borderwidth_AdvSpinEdit)},
      {"Color", TKeyType::Color, int(vcl::clRed), {}, forms::Bind(Border_ColorSelector)},
      {"SoftTr", TKeyType::Int, 2, forms::Clamped(0, 250), forms::Bind(SoftTr_AdvSpinEdit)},
  });
  Init();
}

// With no growth running the raised flag has no effect, since ComputeOn clears it before it
// starts.
void TTransparentBorder_Form::changed(int ticks) {
  StopRequested = true;  // a growth still running gives up; the countdown computes anew
  ArmPreview(ticks);
}

// Filled by position: width, colour, softness, then whether to add transparency. The order has to
// follow the fields of TTransparencyBorder.
filters::TTransparencyBorder TTransparentBorder_Form::Values() const {
  return {Borderwidth_AdvSpinEdit->value(), uint32_t(Border_ColorSelector->SelectedColor()), SoftTr_AdvSpinEdit->value(),
          Tr_CheckBox->isChecked()};
}

// Grows the border in the given picture while the dialog stays responsive. The callback processes
// events, user input included, so handlers of this dialog can run in the middle of the
// computation; StopRequested is how they reach it.
void TTransparentBorder_Form::ComputeOn(TIEBitmap& picture) {
  // The change that armed this preview has itself raised the flag through changed(). Left
  // standing, it would be reported at the first callback and end the new growth at once.
  StopRequested = false;
  // Clicks are handled while the border grows, so OK is locked until the picture is complete.
  OK_AdvGlowButton->setEnabled(false);
  const bool grown = filters::TransparencyBorder(picture, Values(), [this] {
    // Stop stays clickable while the border grows.
    QCoreApplication::processEvents();
    return StopRequested;
  });
  OK_AdvGlowButton->setEnabled(true);
  if (!grown)
    vcl::ShowMessage(QStringLiteral("Keine Transparenz vorhanden, \"add Transp.\" selektieren !"));
}

// ---- side bands ----

TIEBitmap HandyEffectPicture(const TIEBitmap& picture, const THandyValues& v) {
  // An empty picture, or a shell with no RenderFitted function set, gives back an unchanged copy.
  if (picture.IsEmpty() || !filters::Shell().RenderFitted) return picture;
  TIEBitmap plain = picture;
  // The overlay below is a 24-bit bitmap, so other formats are converted first. This happens on
  // the copy; the caller's picture keeps its format.
  if (plain.PixelFormat() != ie24RGB) plain.ConvertTo(ie24RGB);
  // The sharp picture with a transparent rim of one pixel, its edge feathered.
  TIEBitmap overlay(plain.Width() + 2, plain.Height() + 2, ie24RGB);
  // The rim is white with alpha 0. A picture of 100 x 80 gives an overlay of 102 x 82, and the
  // copy to (1, 1) leaves one pixel free on each side.
  overlay.Fill(CreateRGB(255, 255, 255));
  overlay.EnsureAlphaChannel(0);
  // The alpha plane is added to a second copy, so that plain goes to the renderer below without
  // this change.
  TIEBitmap opaque = plain;
  opaque.EnsureAlphaChannel(255);
  overlay.CopyRect(opaque, opaque.Rect(), 1, 1);
  // At 0 the step from picture to rim stays hard.
  if (v.feather > 0) IEFeatherEdges(overlay, v.feather);
  // Taken from the overlay, so the sizes below include the rim.
  const int w = overlay.Width(), h = overlay.Height();
  // The percentage is the total growth of one side, not that of each band: 25 gives the factor
  // 1.25.
  const long double grow = v.percent / 100.0L + 1;
  filters::TFitValues fit;
  // Only one direction grows, and fractions are cut off. For the 102 x 82 overlay at 25 %, side
  // bands give 127 x 82 (from 127.5), and bands above and below give 102 x 102 (from 102.5).
  fit.width = v.sides ? int(w * grow) : w;
  fit.height = v.sides ? h : int(h * grow);
  fit.blur = v.blur;
  // Dividing by 101 keeps the opacity below 1 even at the top of the bar: 100 gives about 0.99 and
  // 75 about 0.74.
  fit.opacity = v.transparency / 101.0;
  fit.fill = v.back;
  TIEBitmap out;
  filters::Shell().RenderFitted(out, v.sides ? plain : overlay, &overlay, fit);
  return out;
}

THandyEffect_Form::THandyEffect_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("HandyEffect_Form"), QStringLiteral("HandyEffect")) {
  setWindowTitle(QStringLiteral("HandyEffekt"));
  vcl::SetTag(this, 4288);
  resize(800, 541);
  UsePreviewRule(QStringLiteral("HandyEffect"));
  UseCountdown(HandyEffectCountdown);
  filters::UseApplyButtons(*this);
  QWidget* body = Body();
  const auto [main, left] = filters::SplitBody(body);
  int row = 0;
  Out_RadioGroup = new vcl::TRadioGroup(body, QStringLiteral(" Unscharfe Seiten  "));
  Out_RadioGroup->setObjectName(QStringLiteral("Out_RadioGroup"));
  Out_RadioGroup->SetTag(4289);
  // The order counts: Values() takes index 1 as left and right, and the index is also what the key
  // "Pos" stores. Swapping the entries would turn the meaning of stored settings around.
  Out_RadioGroup->SetItems({QStringLiteral("oben/unten"), QStringLiteral("links/rechts")});
  Out_RadioGroup->SetItemIndex(0);
  left->addWidget(Out_RadioGroup, row++, 0, 1, 2);
  Breite_AdvSpinEdit = spinRow(body, left, row, "Breite_AdvSpinEdit", "Breite %", 4290, 1, 100, 25,
                               "Breite der unscharfen Seiten");
  BlurRa_SpinEdit = spinRow(body, left, row, "BlurRa_SpinEdit", "Unschärfe", 4291, 1, 250, 5, "Stärke der Unschärfe");
  Transparenz_AdvTrackBar = vcl::NewTrack(body, "Transparenz_AdvTrackBar", 1, 100, 100, 4292);
  Transparenz_AdvTrackBar->SetHint(QStringLiteral("Bild Transparenz für Ränder"));
  // The label takes the row above its bar, and both span the two columns.
  left->addWidget(trackLabels_.Add(body, Transparenz_AdvTrackBar, "Farbtransparenz: %d%%"), row++, 0, 1, 2);
  left->addWidget(Transparenz_AdvTrackBar, row++, 0, 1, 2);
  FeatherAlpha_AdvSpinEdit = spinRow(body, left, row, "FeatherAlpha_AdvSpinEdit", "Übergang", 4293, 0, 250, 5,
                                     "Stärke weicher Übergang zum Originalbild");
  // The row is not advanced yet, because the colour selector goes beside this label.
  left->addWidget(vcl::NewLabel(body, "Label2", "Hintergrundfarbe", 584), row, 0);
  BackColor_AdvColorSelector = new vcl::TColorSelector(body, vcl::clWhite);
  BackColor_AdvColorSelector->setObjectName(QStringLiteral("BackColor_AdvColorSelector"));
  BackColor_AdvColorSelector->setToolTip(QStringLiteral("Hintergrundfarbe"));
  left->addWidget(BackColor_AdvColorSelector, row++, 1);
  left->setRowStretch(row, 1);
  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->setMinimumSize(500, 400);
  main->addWidget(ImageEnView1, 1);
  // Unlike the border dialog there is no flag to raise: HandyEffectPicture takes no stop callback,
  // so a change only arms the next preview.
  for (QSpinBox* e : {static_cast<QSpinBox*>(Breite_AdvSpinEdit), static_cast<QSpinBox*>(BlurRa_SpinEdit),
                      static_cast<QSpinBox*>(FeatherAlpha_AdvSpinEdit)})
    connect(e, &QSpinBox::valueChanged, this, [this] { ArmPreview(); });
  connect(Transparenz_AdvTrackBar, &QSlider::valueChanged, this, [this] { ArmPreview(); });
  connect(Out_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { ArmPreview(); });
  connect(BackColor_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { ArmPreview(); });
  SetPlaceDefaults(50, 100);
  AddPlaceRows();
  using forms::TKeyType;
  // Here "Width" is the width of the blurred bands in percent, while the window's size is kept
  // under "Form_Width" and "Form_Height". In the border dialog's settings "Width" is the window,
  // so rows cannot be copied from one to the other unchanged.
  Settings().Add({
      {"Form_Width", TKeyType::Int, 850, forms::Clamped(300, 4000), forms::FormWidth(this)},
      {"Form_Height", TKeyType::Int, 600, forms::Clamped(200, 3000), forms::FormHeight(this)},
      {"Blur", TKeyType::Int, 8, forms::Clamped(1, 250), forms::Bind(BlurRa_SpinEdit)},
      {"Pos", TKeyType::Int, 1, forms::Clamped(0, 1), forms::Bind(Out_RadioGroup)},
      {"BackColor", TKeyType::Color, 0xFFFFFF, {}, forms::Bind(BackColor_AdvColorSelector)},
      {"Width", TKeyType::Int, 25, forms::Clamped(1, 100), forms::Bind(Breite_AdvSpinEdit)},
      {"Transparenz", TKeyType::Int, 75, forms::Clamped(1, 100), forms::Bind(Transparenz_AdvTrackBar)},
      {"FeatherAlpha", TKeyType::Int, 0, forms::Clamped(0, 250), forms::Bind(FeatherAlpha_AdvSpinEdit)},
  });
  Init();
  // Comes after Init so that the label starts from the position the bar has by then.
  trackLabels_.Show();
}

// Filled by position in the order of THandyValues. Any index other than 1, so also no selection,
// counts as bands above and below.
THandyValues THandyEffect_Form::Values() const {
  return {Out_RadioGroup->ItemIndex() == 1, Breite_AdvSpinEdit->value(),       BlurRa_SpinEdit->value(),
          Transparenz_AdvTrackBar->Position(), FeatherAlpha_AdvSpinEdit->value(),
          uint32_t(BackColor_AdvColorSelector->SelectedColor())};
}

// The result usually has another size than the picture passed in, so the bitmap is replaced as a
// whole. It is complete before the assignment, which is why the same picture can be source and
// target.
void THandyEffect_Form::ComputeOn(TIEBitmap& picture) { picture = HandyEffectPicture(picture, Values()); }
