/*
 * Blends a picture with itself to brighten or darken it, and drives that blend from a dialog with
 * an optional mask. FormActivate copies the current layer into org_; from there work runs in
 * stages, SetNew to MaskStep to compose, and each control enters at the earliest stage its value
 * affects. MaskStep leaves its bytes in mask_, and compose blends org_ through them into result_
 * and shows that in the dialog's own view. The opener fetches the picture through ResultPicture
 * and then calls ResultTaken, which empties the buffers. While org_ is empty, the stages return
 * without doing anything.
 */
#include "adjust/Belichtunskorr.h"

#include <QLayout>

#include "imagepack/IEBlur.h"
#include "imagepack/IEParallel.h"
#include "imagepack/TIERenderOperation.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

// Works on a 24-bit copy, so the caller's picture keeps its format and pixels. An empty picture
// comes back empty. A mask must hold width x height bytes without row padding, because its rows
// are found at y * w.
TIEBitmap ExposureBlend(const TIEBitmap& picture, bool light, int factor, int opacity, const uint8_t* mask) {
  TIEBitmap out = picture;
  if (out.IsEmpty()) return out;
  if (out.PixelFormat() != ie24RGB) out.ConvertTo(ie24RGB);
  // The untouched source for the rows: out already holds the base picture and is overwritten row
  // by row while p is still being read.
  const TIEBitmap p = out;
  const TIERenderOperation op = light ? ielScreen : ielMul;
  // A factor outside 1..10 is pulled to the nearer end, so 0 acts as 1. Factor 1 makes no extra
  // merge and leaves the plain picture as the effect layer.
  const int w = out.Width(), copies = std::clamp(factor, 1, 10);
  ie::ParallelRows(out, out.Height(), [&](int y0, int y1) {
    // One buffer for each call of the lambda, so bands that run in parallel do not share it.
    std::vector<TRGB> effect(static_cast<size_t>(w));
    for (int y = y0; y < y1; ++y) {
      const TRGB* src = p.PPixels_ie24RGB(0, y);
      // Each further copy merged into the effect layer: it goes over it with the same operation.
      std::copy_n(src, w, effect.data());
      // At factor 3 with screening, a tone at 0.5 of white becomes 0.75 and then 0.875 in the
      // effect row. The blend below lays that over the 0.5 of the picture, giving 0.9375 at full
      // opacity.
      for (int k = 1; k < copies; ++k) IEBlendRow(op, src, nullptr, 255, nullptr, effect.data(), nullptr, w, y);
      IEBlendRow(op, effect.data(), nullptr, std::clamp(opacity, 0, 255), mask ? mask + size_t(y) * size_t(w) : nullptr,
                 out.PPixels_ie24RGB(0, y), nullptr, w, y);
    }
  });
  return out;
}

// A function-local static: one hook for all instances of the dialog, created on the first call and
// handed out by reference so that it can be assigned. It starts empty, and MaskStep tests it
// before calling.
std::function<bool(int, std::vector<uint8_t>&)>& TBelichtKorr_Form::RangeMask() {
  static std::function<bool(int, std::vector<uint8_t>&)> f;
  return f;
}

// Builds the controls first, then connects them, then binds them to their settings, since the
// connections and the bindings capture the control pointers. Signals raised before FormActivate
// has filled org_ reach handlers that return at once.
TBelichtKorr_Form::TBelichtKorr_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("BelichtKorr_Form"), QStringLiteral("Belichtungskorrektur")) {
  UsePreviewRule(QStringLiteral("BlackAndWhite"));  // no preview of the base: the work view is its own
  SetPlaceDefaults(80, 80);
  setWindowTitle(QStringLiteral("Belichtungskorrektur"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  resize(800, 600);
  QLayout* body = Body()->layout();
  auto* frame1 = new vcl::TAdvGroupBox(Body(), QStringLiteral(" Belichtungskorrektur "));
  auto* f1 = new QVBoxLayout(frame1);
  Light_RadioButton = new vcl::TRadioButton(frame1, QStringLiteral("Unterbelichtung (aufhellen)"));
  Dark_RadioButton = new vcl::TRadioButton(frame1, QStringLiteral("Überbelichtung (abdunkeln)"));
  Light_RadioButton->setObjectName(QStringLiteral("Light_RadioButton"));
  Dark_RadioButton->setObjectName(QStringLiteral("Dark_RadioButton"));
  Light_RadioButton->setChecked(true);
  f1->addWidget(Light_RadioButton);
  f1->addWidget(Dark_RadioButton);
  auto slider = [&](const char* name, int min, int max, int def, const char* caption, const char* hint) {
    auto* s = new vcl::TAdvTrackBar(frame1, min, max, def);
    s->setObjectName(QString::fromLatin1(name));
    s->setOrientation(Qt::Horizontal);
    s->SetDefaultPosition(def);
    s->SetCaption(QString::fromUtf8(caption));
    s->SetHint(QString::fromUtf8(hint));
    f1->addWidget(s);
    return s;
  };
  Fakt_AdvTrackBar = slider("Fakt_AdvTrackBar", 1, 10, 1, "Faktor: %d", "Stärkefaktor 1..10");
  Deckung_AdvTrackBar = slider("Deckung_AdvTrackBar", 0, 100, 100, "Stärke:  %d %%", "Stärke fein ");
  body->addWidget(frame1);

  auto* frame2 = new vcl::TAdvGroupBox(Body(), QStringLiteral(" Auswahlmaske "));
  auto* f2 = new QVBoxLayout(frame2);
  auto check = [&](const char* name, const char* caption, const char* hint) {
    auto* c = new vcl::TAdvOfficeCheckBox(frame2, QString::fromUtf8(caption));
    c->setObjectName(QString::fromLatin1(name));
    if (hint) c->SetHint(QString::fromUtf8(hint));
    f2->addWidget(c);
    return c;
  };
  Mask_AdvOfficeCheckBox = check("Mask_AdvOfficeCheckBox", "mit Maske", "Luminanzmaske verwenden");
  f2->addWidget(new vcl::TLabel(frame2, QStringLiteral("Maskenart")));
  SelArea_ComboBox = new vcl::TComboBox(frame2);
  SelArea_ComboBox->setObjectName(QStringLiteral("SelArea_ComboBox"));
  SelArea_ComboBox->SetItems({QStringLiteral("Luminanz"), QStringLiteral("Lichter"), QStringLiteral("Mitteltöne"),
                              QStringLiteral("Tiefen"), QStringLiteral("Rottöne"), QStringLiteral("Gelbtöne"),
                              QStringLiteral("Grüntöne"), QStringLiteral("Cyantöne"), QStringLiteral("Blautöne"),
                              QStringLiteral("Magentatöne")});
  SelArea_ComboBox->SetItemIndex(1);
  SelArea_ComboBox->SetHint(QStringLiteral("Masken Bereichsauswahl"));
  f2->addWidget(SelArea_ComboBox);
  MaskInv_AdvOfficeCheckBox = check("MaskInv_AdvOfficeCheckBox", "Maske invertieren", nullptr);
  SoftMask_AdvOfficeCheckBox = check("SoftMask_AdvOfficeCheckBox", "weicher Übergang", "Weicher Übergang an Kanten");
  auto spin = [&](const char* name, int min, int max, int def, const char* label, const char* hint) {
    f2->addWidget(new vcl::TLabel(frame2, QString::fromUtf8(label)));
    auto* e = new vcl::TAdvSpinEdit(frame2, min, max, def);
    e->setObjectName(QString::fromLatin1(name));
    e->SetHint(QString::fromUtf8(hint));
    f2->addWidget(e);
    return e;
  };
  Soft_AdvSpinEdit = spin("Soft_AdvSpinEdit", 1, 100, 3, "Breite", "Breite des weichen Übergangs");
  Korr_AdvSpinEdit = spin("Korr_AdvSpinEdit", 0, 200, 10, "Tolleranz", "Tolleranz der Maskenauswahl");
  auto button = [&](const char* name, const char* caption, const char* hint, bool checkable) {
    auto* b = new vcl::TAdvGlowButton(frame2, QString::fromUtf8(caption));
    b->setObjectName(QString::fromLatin1(name));
    b->SetHint(QString::fromUtf8(hint));
    b->setCheckable(checkable);
    f2->addWidget(b);
    return b;
  };
  AddSel_AdvGlowButton = button("AddSel_AdvGlowButton", "Sel ++", "Selektion zu Auswahl addieren", true);
  Luminanz_AdvGlowButton = button("Luminanz_AdvGlowButton", "Show Maske", "Luminanzmaske anzeigen", false);
  Ansicht_AdvGlowButton = button("Ansicht_AdvGlowButton", "100%", "Ansicht 100% setzen", true);
  body->addWidget(frame2);

  BK_ImageEnView = AddPreviewView(QStringLiteral("BK_ImageEnView"));
  BK_ImageEnView->SetAutoFit(true);
  BK_ImageEnView->OnClick = [this] { SetNew(); };
  OK_AdvGlowButton->SetCaption(QStringLiteral("OK"));

  // What rebuilds what: the effect and the mask, the mask alone, the opacity alone.
  connect(Fakt_AdvTrackBar, &QSlider::valueChanged, this, [this] { SetNew(); });
  // Switching between the two buttons toggles both, one off and one on. Reacting to the one that
  // goes on gives a single rebuild for each switch.
  for (QRadioButton* r : {static_cast<QRadioButton*>(Light_RadioButton), static_cast<QRadioButton*>(Dark_RadioButton)})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) SetNew();
    });
  // Opacity does not enter the mask, so the existing mask_ is reused and the picture is merely
  // blended again.
  connect(Deckung_AdvTrackBar, &QSlider::valueChanged, this, [this] { compose(); });
  connect(Mask_AdvOfficeCheckBox, &QCheckBox::toggled, this, [this] { MaskStep(); });
  // With the mask switched off, the kind of mask has no influence on the result, so the step is
  // skipped; the choice is read when the mask is switched on. The invert box below works the same
  // way.
  connect(SelArea_ComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
    if (Mask_AdvOfficeCheckBox->isChecked()) MaskStep();
  });
  connect(MaskInv_AdvOfficeCheckBox, &QCheckBox::toggled, this, [this] {
    if (Mask_AdvOfficeCheckBox->isChecked()) MaskStep();
  });
  connect(SoftMask_AdvOfficeCheckBox, &QCheckBox::toggled, this, [this](bool on) {
    if (on && Mask_AdvOfficeCheckBox->isChecked()) MaskStep();
    else if (!on) SetNew();
  });
  for (vcl::TAdvSpinEdit* e : {Soft_AdvSpinEdit, Korr_AdvSpinEdit})
    connect(e, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
      if (SoftMask_AdvOfficeCheckBox->isChecked()) SetNew();
    });
  // The mask is visible for as long as the button is held: pressing puts it in the view, releasing
  // brings the composition back.
  connect(Luminanz_AdvGlowButton, &QToolButton::pressed, this, [this] { showMask(true); });
  connect(Luminanz_AdvGlowButton, &QToolButton::released, this, [this] { showMask(false); });
  connect(Ansicht_AdvGlowButton, &QToolButton::clicked, this, [this] {
    BK_ImageEnView->SetAutoFit(false);
    BK_ImageEnView->SetZoom(100);
  });

  // Reads and sets one radio button for a settings row. Qt ignores setChecked(false) on the
  // checked button of an exclusive group, so a stored Light = false takes effect through the
  // following row, when Dark = true is set and unchecks Light.
  auto radio = [](QRadioButton* r) {
    return forms::TBinding{[r] { return QVariant(r->isChecked()); }, [r](const QVariant& v) { r->setChecked(v.toBool()); }};
  };
  // The limits here match those of the controls, and 0..9 covers the ten entries of the mask list.
  // The Width row keeps the current height when it resizes, so the two size rows do not undo each
  // other.
  Settings().Add({
      {QStringLiteral("Height"), forms::TKeyType::Int, 600, forms::AtLeast(100), forms::FormHeight(this)},
      {QStringLiteral("Width"), forms::TKeyType::Int, 800, forms::AtLeast(100),
       forms::TBinding{[this] { return QVariant(width()); }, [this](const QVariant& v) { resize(v.toInt(), height()); }}},
      {QStringLiteral("Light"), forms::TKeyType::Bool, true, {}, radio(Light_RadioButton)},
      {QStringLiteral("Dark"), forms::TKeyType::Bool, false, {}, radio(Dark_RadioButton)},
      {QStringLiteral("Faktor"), forms::TKeyType::Int, 1, forms::Clamped(1, 10), forms::Bind(Fakt_AdvTrackBar)},
      {QStringLiteral("Deckung"), forms::TKeyType::Int, 100, forms::Clamped(0, 100), forms::Bind(Deckung_AdvTrackBar)},
      {QStringLiteral("Mask"), forms::TKeyType::Bool, false, {}, forms::Bind(Mask_AdvOfficeCheckBox)},
      {QStringLiteral("MaskInv"), forms::TKeyType::Bool, false, {}, forms::Bind(MaskInv_AdvOfficeCheckBox)},
      {QStringLiteral("SoftMask"), forms::TKeyType::Bool, false, {}, forms::Bind(SoftMask_AdvOfficeCheckBox)},
      {QStringLiteral("Softvalue"), forms::TKeyType::Int, 3, forms::Clamped(1, 100), forms::Bind(Soft_AdvSpinEdit)},
      {QStringLiteral("Maskenart"), forms::TKeyType::Int, 1, forms::WithinOrDefault(0, 9), forms::Bind(SelArea_ComboBox)},
      {QStringLiteral("Toleranz"), forms::TKeyType::Int, 10, forms::Clamped(0, 200), forms::Bind(Korr_AdvSpinEdit)},
  });
  AddPlaceRows("Top", "Left");
  Init();
}

void TBelichtKorr_Form::FormActivate() {
  // The settings again on every activation, the layer copied anew.
  RW_Ini(true);
  // The base activation runs before the layer is fetched, so WorkLayer is asked for the layer as
  // it stands after that call.
  EffectDialog::FormActivate();
  const TIELayer* l = WorkLayer();
  // Without an image layer org_ becomes empty, and the SetNew below then builds nothing. The
  // conversion to 24 bits is needed because MaskStep reads the rows of org_ as TRGB.
  org_ = l && l->IsImageLayer() ? l->Bitmap() : TIEBitmap();
  if (!org_.IsEmpty() && org_.PixelFormat() != ie24RGB) org_.ConvertTo(ie24RGB);
  SetNew();
}

// Sets built_, without which compose refuses to run. An opacity change that arrives before the
// first complete build is therefore ignored.
void TBelichtKorr_Form::SetNew() {
  if (org_.IsEmpty()) return;
  built_ = true;
  MaskStep();
}

// Makes the mask in a fixed order: base values, softening, inversion. It then composes even when
// the mask is off, so unticking the box shows the unmasked effect straight away.
void TBelichtKorr_Form::MaskStep() {
  if (org_.IsEmpty()) return;
  // An empty vector means no mask, and the effect covers the whole picture. That differs from a
  // mask full of zeros, which lets the effect through nowhere.
  mask_.clear();
  if (Mask_AdvOfficeCheckBox->isChecked()) {
    const int item = SelArea_ComboBox->ItemIndex();
    const size_t n = size_t(org_.Width()) * size_t(org_.Height());
    bool made = false;
    // Entry 0 is luminance, computed here. No selection (-1) falls into the same branch, and
    // entries 1 to 9 go to the RangeMask hook.
    if (item <= 0) {
      // Luminance: the picture itself as the mask.
      mask_.resize(n);
      for (int y = 0; y < org_.Height(); ++y) {
        const TRGB* p = org_.PPixels_ie24RGB(0, y);
        for (int x = 0; x < org_.Width(); ++x) mask_[size_t(y) * size_t(org_.Width()) + size_t(x)] = IELuma601(p[x]);
      }
      made = true;
    } else if (RangeMask()) {
      // The size is compared after the hook has run. A vector of another length is discarded,
      // because the loops below and ExposureBlend index it by width and height.
      made = RangeMask()(item, mask_) && mask_.size() == n;
    }
    // With inversion ticked, these zeros turn into 255 further down, so a range that was not found
    // then exposes the whole picture.
    if (!made) mask_.assign(n, 0);  // no range found: an empty mask
    // The blur takes a bitmap, so the mask goes through an 8-bit one. Rows are copied one at a
    // time because mask_ is packed, while the bitmap's rows are reached through ScanLine.
    if (SoftMask_AdvOfficeCheckBox->isChecked()) {
      TIEBitmap m(org_.Width(), org_.Height(), ie8g);
      for (int y = 0; y < m.Height(); ++y) std::copy_n(mask_.data() + size_t(y) * size_t(m.Width()), m.Width(), m.ScanLine(y));
      IEBlur(m, Soft_AdvSpinEdit->Value());
      for (int y = 0; y < m.Height(); ++y) std::copy_n(m.ScanLine(y), m.Width(), mask_.data() + size_t(y) * size_t(m.Width()));
    }
    // Selected and unselected areas change places, partial values included: 0 becomes 255 and a
    // soft edge of 200 becomes 55.
    if (MaskInv_AdvOfficeCheckBox->isChecked())
      for (uint8_t& v : mask_) v = uint8_t(255 - v);
  }
  compose();
}

// Starts from org_ every time rather than from result_, so moving a slider back and forth does not
// pile up exposure.
void TBelichtKorr_Form::compose() {
  if (org_.IsEmpty() || !built_) return;
  // Converts percent to the 0..255 scale of ExposureBlend, cutting the fraction: 50 % gives 127.5
  // and so 127.
  const int opacity = int(vcl::Trunc(Deckung_AdvTrackBar->Position() * 2.55L));
  result_ = ExposureBlend(org_, Light_RadioButton->isChecked(), Fakt_AdvTrackBar->Position(), opacity,
                          mask_.empty() ? nullptr : mask_.data());
  BK_ImageEnView->LayerList()[0].SetBitmap(result_, true);
  BK_ImageEnView->Update();
}

// Changes what the view shows but leaves result_ alone, so the picture handed to the opener is
// still the composition, not the mask.
void TBelichtKorr_Form::showMask(bool on) {
  if (on && mask_.empty()) {
    vcl::MessageDlg(QStringLiteral("Keine Luminanzmaske aktiviert !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // Reached with an empty mask when the button is released after the message: the view was not
  // changed, so there is nothing to put back.
  if (mask_.empty()) return;
  if (!on) {
    compose();
    return;
  }
  TIEBitmap shown(org_.Width(), org_.Height(), ie24RGB);
  for (int y = 0; y < shown.Height(); ++y) {
    TRGB* p = shown.PPixels_ie24RGB(0, y);
    for (int x = 0; x < shown.Width(); ++x) {
      // Each mask byte becomes a grey of the same value, so white marks the full effect, black
      // none, and a softened edge appears as a ramp.
      const uint8_t v = mask_[size_t(y) * size_t(shown.Width()) + size_t(x)];
      p[x] = TRGB{v, v, v};
    }
  }
  BK_ImageEnView->LayerList()[0].SetBitmap(shown, true);
  BK_ImageEnView->Update();
}

// Returns a pointer to the member itself, not to a copy. The contents change with the next compose
// and are gone after ResultTaken, so the caller has to use them before either.
const TIEBitmap* TBelichtKorr_Form::ResultPicture(const QString& viewName) const {
  if (viewName != QLatin1String("BK_ImageEnView") || result_.IsEmpty()) return nullptr;
  return &result_;
}

// To be called after the picture has been used. Emptying org_ also disarms the controls, since
// their handlers find no picture until FormActivate fetches the layer again.
void TBelichtKorr_Form::ResultTaken(const QString& viewName) {
  if (viewName != QLatin1String("BK_ImageEnView")) return;
  // The work view is emptied: its copies go with it.
  BK_ImageEnView->LayerList()[0].SetBitmap(TIEBitmap(), true);
  result_ = TIEBitmap();
  org_ = TIEBitmap();
}
