// The cell-mosaic dialog: its controls, the settings [MosaikEffekt], the
// reduced preview and the full-size result on OK.
#include "filters/CellMosaic_Unit.h"

#include <QApplication>
#include <QLayout>

#include "vcl/ControlMakers.h"
#include "vcl/Numbers.h"

int CellMosaicPreviewCountdown = 0;

TMosaikeffekt_Form::TMosaikeffekt_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("Mosaikeffekt_Form"), QStringLiteral("MosaikEffekt")),
      rng_(std::random_device{}()) {
  setWindowTitle(QStringLiteral("Mosaikeffekt"));
  vcl::SetTag(this, 4484);
  resize(760, 520);
  UsePreviewRule(QStringLiteral("MosaikEffekt"));
  UseCountdown(CellMosaicPreviewCountdown);
  CopySize = effect::TCopySize::LinearAtMost1200;
  Reset_AdvGlowButton->hide();
  OK_AdvGlowButton->setText(QStringLiteral("OK"));
  Cancel_AdvGlowButton->SetTag(537);
  SetPlaceDefaults(100, 50);
  AddPlaceRows();
  QWidget* body = Body();
  Size_AdvTrackBar = AddSlider(QStringLiteral("Size_AdvTrackBar"), 6, 50, 15, -1, "Size");
  Size_AdvTrackBar->SetHint(QStringLiteral("Mosaikgroesse"));
  Random_AdvTrackBar = AddSlider(QStringLiteral("Random_AdvTrackBar"), 0, 100, 50, -1, "Random");
  Random_AdvTrackBar->SetHint(QStringLiteral("Zufallsfaktor"));
  Deckung_AdvTrackBar = AddSlider(QStringLiteral("Deckung_AdvTrackBar"), 5, 100, 100, -1, "Deckung");
  Deckung_AdvTrackBar->SetHint(QStringLiteral("Deckung Transparenz"));
  Edge_checkbox = vcl::NewCheck(body, "Edge_checkbox", "Kante um jedes Mosaik", 4488);
  Emboss_checkbox = vcl::NewCheck(body, "Emboss_checkbox", "mit Emboss Effekt", 4489);
  EdgeColor_AdvColorSelector = vcl::Named(new vcl::TColorSelector(body, vcl::clBlack), "EdgeColor_AdvColorSelector");
  EdgeColor_AdvColorSelector->setToolTip(QStringLiteral("Kantenfarbe einstellen"));
  for (QWidget* w : std::initializer_list<QWidget*>{Edge_checkbox, Emboss_checkbox, EdgeColor_AdvColorSelector})
    body->layout()->addWidget(w);
  imgView = AddPreviewView(QStringLiteral("imgView"));
  imgView->setMinimumSize(500, 360);
  for (vcl::TCheckBox* b : {Edge_checkbox, Emboss_checkbox})
    connect(b, &QAbstractButton::clicked, this, [this] { PreviewNow(); });
  connect(EdgeColor_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { PreviewNow(); });
  using forms::TKeyType;
  Settings().Add({
      {"Emboss", TKeyType::Bool, false, {}, forms::Bind(Emboss_checkbox)},
      {"Edges", TKeyType::Bool, false, {}, forms::Bind(Edge_checkbox)},
      {"Color", TKeyType::Color, 0, {}, forms::Bind(EdgeColor_AdvColorSelector)},
  });
  Init();
}

// The size comes in as an argument because the preview uses the slider's own value and OK the
// scaled one; all other values are read from the controls at the moment of the call.
filters::TCellMosaicParams TMosaikeffekt_Form::Params(int size) const {
  return {.Size = size,
          .Randomness = Random_AdvTrackBar->Position(),
          .Edges = Edge_checkbox->isChecked(),
          .Emboss = Emboss_checkbox->isChecked(),
          .Deckung = Deckung_AdvTrackBar->Position(),
          .EdgeColor = uint32_t(EdgeColor_AdvColorSelector->SelectedColor())};
}

void TMosaikeffekt_Form::ComputeOn(TIEBitmap& picture) {
  // CellMosaic leaves a picture that is not 24-bit untouched, so without this conversion the
  // effect would silently do nothing.
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  // The generator runs on from call to call without reseeding, so a repeat with the same values
  // can jitter the centres differently, and the pattern after OK need not match the preview's.
  filters::CellMosaic(picture, Params(Size_AdvTrackBar->Position()), rng_);
}

// Keeps the cells at about the same share of the picture's width as in the preview: with a layer
// 3000 wide, a preview source 1200 wide and the slider at 15, the ratio is 2.5 and 37.5 truncates
// to 37.
int TMosaikeffekt_Form::FullSize() const {
  const TIELayer* l = WorkLayer();
  const int previewWidth = PreviewSource().Width();
  // Without a layer or a preview source there is no ratio, so the slider's value stands; the check
  // also keeps a width of 0 out of the division.
  if (!l || previewWidth <= 0) return Size_AdvTrackBar->Position();
  const long double ratio = static_cast<long double>(l->Bitmap().Width()) / previewWidth;
  return std::max(2, int(vcl::Trunc(Size_AdvTrackBar->Position() * ratio)));
}

void TMosaikeffekt_Form::done(int r) {
  // Any other result code, or a work layer that is no image layer, goes straight to the base
  // class.
  if (r == vcl::mrOk && HasDocument())
    if (const TIELayer* l = WorkLayer(); l && l->IsImageLayer()) {
      if (PreviewPending()) PreviewNow();
      // A copy, so the layer's own pixels do not change here.
      TIEBitmap full = l->Bitmap();
      if (full.PixelFormat() != ie24RGB) full.ConvertTo(ie24RGB);
      {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        filters::CellMosaic(full, Params(FullSize()), rng_);
        QApplication::restoreOverrideCursor();
      }
      // The full-size picture replaces the reduced one before the base class ends the dialog, so
      // that what is taken from the view has the layer's size.
      imgView->LayerList()[0].SetBitmap(full, true);
    }
  EffectDialog::done(r);
}
