/*
 * Applies one of four groups of picture effects and lets the user tune them on a small live
 * preview. SetPicture stores a reduced copy and its scale, which belong together. A slider move or
 * page change restarts a one-shot timer, and its timeout runs UpdatePreview. That gathers the
 * controls into Params and sends a fresh copy of the reduced picture through ApplyPreviewEffect.
 * The same routine with the default scale of 1 serves a picture in full size.
 */
#include "filters/PreviewEffects_Unit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "imagepack/IEBlur.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEPreviewEffects.h"
#include "imagepack/IEResample.h"
#include "imagepack/IEToneTables.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/ControlMakers.h"

namespace previewfx {

// Changes bmp in place with the effect of p.page alone; the values of the other pages are ignored.
// An empty bitmap is left as it is, and other pixel formats become 24-bit first.
void ApplyPreviewEffect(TIEBitmap& bmp, const TParams& p, double scale) {
  if (bmp.IsEmpty()) return;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  switch (p.page) {
    case pgBumpMap: IEBumpMap(bmp, p.lightAngle, p.depth); break;
    case pgLens: {
      // The percentage refers to half the shorter side, so 100 just spans that side: 40 on 480 x
      // 320 gives 0.4 * 320 / 2 = 64 pixels. Being relative, the lens values need no scale.
      const double r = p.lensRadius / 100.0 * std::min(bmp.Width(), bmp.Height()) / 2;
      // Measured against the last pixel's coordinate, so 100 percent lands on the last column or
      // row and not one beyond it.
      IELens(bmp, QPointF(p.lensX / 100.0 * (bmp.Width() - 1), p.lensY / 100.0 * (bmp.Height() - 1)), r,
             p.refraction / 100.0);
      break;
    }
    // Amplitude and wavelength are lengths and shrink with the preview; the phase is not. A short
    // wavelength could fall below one pixel (2 at scale 0.25 is 0.5), so it is held at 1 or more.
    case pgWave: IEWave(bmp, p.amplitude * scale, std::max(1.0, p.wavelength * scale), p.phase); break;
    case pgOther: {
      // One table serves all three channels. With contrast 50 the value 200 becomes 72 * 150 / 100
      // + 128 = 236, and 20 becomes -34, held to 0. Contrast -100 turns every value into 128.
      if (p.contrast != 0) {
        TIEChannelTables t;
        for (int v = 0; v < 256; ++v)
          t.R[size_t(v)] = t.G[size_t(v)] = t.B[size_t(v)] =
              uint8_t(std::clamp((v - 128) * (100 + p.contrast) / 100 + 128, 0, 255));
        IEApplyChannelTables(bmp, t);
      }
      // Each step works on the result of the one before, so changing the order of contrast, hue
      // and saturation, gamma and sharpening would change the picture. Neutral values skip their
      // step.
      if (p.hue != 0 || p.saturation != 0) IEHSLvar(bmp, p.hue, p.saturation, 0);
      if (p.gamma != 100) IEApplyChannelTables(bmp, IEGammaTables(p.gamma / 100.0));
      if (p.sharpen > 0) IESharpen(bmp, p.sharpen, 1);
      break;
    }
  }
}

}  // namespace previewfx

namespace {
// The preview's copy is at most this wide or high.
constexpr int kPreviewSide = 480;
}  // namespace

TPreviewEffects_Form::TPreviewEffects_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("PreviewEffects_Form"), QStringLiteral("Effekte2")) {
  setWindowTitle(QStringLiteral("Effekte"));
  setSizeGripEnabled(true);  // resizable
  resize(820, 560);

  Preview = new TImageEnView(this);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->SetBackground(0x808080);  // medium grey
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  // bar points at the form's member pointer, so the page builder below can create the slider and
  // store it there.
  struct TSlider {
    vcl::TAdvTrackBar** bar;
    const char* name;
    const char* caption;
    int min, max, pos;
  };
  // Builds one tab: for each slider it creates the control, its form row, its setting and its link
  // to the timer. All keys share one settings list, so the name before the underscore must be
  // unique across the pages.
  auto page = [&](const char* title, std::initializer_list<TSlider> sliders) {
    auto* w = new QWidget(PageControl);
    auto* form = new QFormLayout(w);
    for (const TSlider& s : sliders) {
      *s.bar = vcl::NewTrack(w, s.name, s.min, s.max, s.pos);
      (*s.bar)->setOrientation(Qt::Horizontal);
      form->addRow(QString::fromUtf8(s.caption), *s.bar);
      // Each slider is a row of the settings by its name without "_AdvTrackBar".
      const QString key = QString::fromLatin1(s.name).section(QLatin1Char('_'), 0, 0);
      Settings().Add({key, forms::TKeyType::Int, s.pos, forms::Clamped(s.min, s.max), forms::Bind(*s.bar)});
      connect(*s.bar, &QSlider::valueChanged, this, [this] { timer_.start(); });
    }
    PageControl->addTab(w, QString::fromUtf8(title));
  };
  // The pages must be added in the order of TPage, because Params turns the tab index straight
  // into a page. The start positions equal the defaults in TParams; keep the two in step.
  page("Relief", {{&Light_AdvTrackBar, "Light_AdvTrackBar", "Lichtrichtung", 0, 360, 135},
                  {&Depth_AdvTrackBar, "Depth_AdvTrackBar", "Tiefe", -100, 100, 50}});
  page("Linse", {{&LensX_AdvTrackBar, "LensX_AdvTrackBar", "Mitte X %", 0, 100, 50},
                 {&LensY_AdvTrackBar, "LensY_AdvTrackBar", "Mitte Y %", 0, 100, 50},
                 {&LensRadius_AdvTrackBar, "LensRadius_AdvTrackBar", "Radius %", 1, 100, 40},
                 {&Refraction_AdvTrackBar, "Refraction_AdvTrackBar", "Brechung", 20, 300, 150}});
  page("Welle", {{&Amplitude_AdvTrackBar, "Amplitude_AdvTrackBar", "Amplitude", 0, 100, 5},
                 {&Wavelength_AdvTrackBar, "Wavelength_AdvTrackBar", "Wellenlänge", 2, 400, 40},
                 {&Phase_AdvTrackBar, "Phase_AdvTrackBar", "Phase", 0, 360, 0}});
  page("Andere Effekte", {{&Contrast_AdvTrackBar, "Contrast_AdvTrackBar", "Kontrast", -100, 100, 0},
                          {&Hue_AdvTrackBar, "Hue_AdvTrackBar", "Farbton", -180, 180, 0},
                          {&Saturation_AdvTrackBar, "Saturation_AdvTrackBar", "Sättigung", -100, 100, 0},
                          {&Gamma_AdvTrackBar, "Gamma_AdvTrackBar", "Gamma", 10, 300, 100},
                          {&Sharpen_AdvTrackBar, "Sharpen_AdvTrackBar", "Schärfen", 0, 100, 0}});
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { timer_.start(); });
  timer_.setSingleShot(true);
  // Every change restarts the wait, so dragging a slider leads to one computation 150 ms after the
  // last move and not to one per step.
  timer_.setInterval(150);
  connect(&timer_, &QTimer::timeout, this, [this] { UpdatePreview(); });

  auto* right = new QVBoxLayout;
  right->addWidget(PageControl);
  right->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeOkButton());
  buttons->addWidget(MakeCancelButton());
  right->addLayout(buttons);
  auto* main = new QHBoxLayout(this);
  main->addWidget(Preview, 1);
  main->addLayout(right);

  // Added once the four tabs exist, so that a stored page of 0..3 has a tab to select, and before
  // Init.
  Settings().Add({
      {"Page", forms::TKeyType::Int, 0, forms::Clamped(0, 3), forms::Bind(PageControl)},
      {"Top", forms::TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Left", forms::TKeyType::Int, 100, {}, forms::FormLeft(this)},
  });
  Init();
}

void TPreviewEffects_Form::SetPicture(const TIEBitmap& picture) {
  // The reduced copy the preview starts from each time.
  const int side = std::max(picture.Width(), picture.Height());
  // Larger pictures shrink, smaller ones are never enlarged: 1920 x 1080 gives 0.25 and a copy of
  // 480 x 270.
  scale_ = side > kPreviewSide ? double(kPreviewSide) / side : 1.0;
  // At least one pixel each way, because a long thin picture could round to nothing: 9600 x 10 at
  // 0.05 would have a height of 0.
  reduced_ = scale_ < 1 ? IEResample(picture, std::max(1, int(picture.Width() * scale_)),
                                     std::max(1, int(picture.Height() * scale_)), rfBilinear)
                        : picture;
  // Converted once here, so that ApplyPreviewEffect need not convert again for each preview. An
  // empty picture is kept empty.
  if (!reduced_.IsEmpty() && reduced_.PixelFormat() != ie24RGB) reduced_.ConvertTo(ie24RGB);
  UpdatePreview();
}

// Reads the sliders of all pages, whichever is shown. The clamp covers the index -1 that a tab
// widget without a current page returns.
previewfx::TParams TPreviewEffects_Form::Params() const {
  previewfx::TParams p;
  p.page = previewfx::TPage(std::clamp(PageControl->currentIndex(), 0, 3));
  p.lightAngle = Light_AdvTrackBar->Position();
  p.depth = Depth_AdvTrackBar->Position();
  p.lensX = LensX_AdvTrackBar->Position();
  p.lensY = LensY_AdvTrackBar->Position();
  p.lensRadius = LensRadius_AdvTrackBar->Position();
  p.refraction = Refraction_AdvTrackBar->Position();
  p.amplitude = Amplitude_AdvTrackBar->Position();
  p.wavelength = Wavelength_AdvTrackBar->Position();
  p.phase = Phase_AdvTrackBar->Position();
  p.contrast = Contrast_AdvTrackBar->Position();
  p.hue = Hue_AdvTrackBar->Position();
  p.saturation = Saturation_AdvTrackBar->Position();
  p.gamma = Gamma_AdvTrackBar->Position();
  p.sharpen = Sharpen_AdvTrackBar->Position();
  return p;
}

void TPreviewEffects_Form::UpdatePreview() {
  // Drops a pending timeout, so a direct call is not followed by a second run with the same
  // values.
  timer_.stop();
  ++Computations;
  // Always begins with a copy of the untouched reduced picture; otherwise each preview would add
  // its effect to the last one.
  TIEBitmap shown = reduced_;
  previewfx::ApplyPreviewEffect(shown, Params(), scale_);
  Preview->IEBitmap() = shown;
  Preview->Update();
}
