/*
 * Runs two dialogs that fill a layer, one with a plain colour and one with a tiled pattern
 * picture. Both find their layer through targetOf, which prefers the canvas handed over by
 * BeginRun to the application's current document. The colour dialog writes straight into that
 * layer at each change. The pattern dialog takes the layer's bitmap into base_ once and rebuilds
 * its own preview from it at each tiling. Its picture list has to be filled before FormActivate
 * applies the stored index, so the constructor fills it.
 */
#include "layers/VollTonFarbe_Unit.h"

#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "forms/EffectDialog.h"
#include "imagepack/view/OpenPictureDialog.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/BlendModeMenu.h"
#include "layers/Layer_option_Unit.h"
#include "layers/PatternTiling.h"
#include "platform/Paths.h"
#include "vcl/Numbers.h"

namespace {

// Where a window works: the slot's document when the palette runs it, else
// the current document.
struct TTarget {
  TImageEnView* canvas = nullptr;
  TIELayer* layer = nullptr;
};

// Canvas and layer are set together, so a caller that finds the layer non-null may use the canvas
// too. Both stay null when there is no slot canvas and no usable current document.
TTarget targetOf(TImageEnView* slotCanvas) {
  TTarget t;
  if (slotCanvas) {
    t.canvas = slotCanvas;
    t.layer = &slotCanvas->LayerList().CurrentLayer();
    return t;
  }
  const effect::TDocument d = effect::Hooks().CurrentDocument ? effect::Hooks().CurrentDocument() : effect::TDocument();
  if (!d.Canvas || !d.Proc || !d.Proc->Layers() || d.Life.expired()) return t;
  t.canvas = d.Canvas;
  t.layer = &d.Proc->Layers()->CurrentLayer();
  return t;
}

// The palette window may not exist; then there is nothing to refresh.
void refreshPalette() {
  if (Layer_Option_Form) Layer_Option_Form->RefreshLayerControls();
}

QHBoxLayout* okCancelRow(vcl::TAdvGlowButton* ok, vcl::TAdvGlowButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  cancel->SetTag(537);
  return row;
}

}  // namespace

// ---- solid colour ----

TVollTonFarbeForm::TVollTonFarbeForm(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("VollTonFarbeForm"), QStringLiteral("VollTonFarbe")) {
  setWindowTitle(QStringLiteral("Vollton Farbe"));
  auto* v = new QVBoxLayout(this);
  Label1 = new vcl::TLabel(this, QStringLiteral("Vollton Farbe"));
  Label1->setObjectName(QStringLiteral("Label1"));
  v->addWidget(Label1);
  ColorSelector = new vcl::TColorSelector(this, 33023);
  ColorSelector->setObjectName(QStringLiteral("ColorSelector"));
  v->addWidget(ColorSelector);
  Deckung_AdvTrackBar = new vcl::TAdvTrackBar(this, 1, 100, 100);
  Deckung_AdvTrackBar->setObjectName(QStringLiteral("Deckung_AdvTrackBar"));
  Deckung_AdvTrackBar->SetCaption(QStringLiteral("Deckung:  %d%%"));
  Deckung_AdvTrackBar->SetHint(QStringLiteral("Stärke des Farbauftrages"));
  v->addWidget(Deckung_AdvTrackBar);
  v->addLayout(okCancelRow(MakeOkButton(), MakeCancelButton()));
  connect(ColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { FillLayer(); });
  connect(Deckung_AdvTrackBar, &QSlider::valueChanged, this, [this] { Deckung_AdvTrackBarChange(); });
  using forms::TKeyType;
  // The clamp on Deckung matches the slider's own range of 1 to 100, so a stored 0 is read as 1.
  Settings().Add({
      {QStringLiteral("Top"), TKeyType::Int, 120, {}, forms::FormTop(this)},
      {QStringLiteral("Left"), TKeyType::Int, 300, {}, forms::FormLeft(this)},
      {QStringLiteral("Deckung"), TKeyType::Int, 100, forms::Clamped(1, 100), forms::Bind(Deckung_AdvTrackBar)},
      {QStringLiteral("Color"), TKeyType::Color, 50, {}, forms::Bind(ColorSelector)},
  });
  Init();
}

void TVollTonFarbeForm::FormActivate() {
  // From here until FormClosing the slider acts on the layer. The fill follows at once, so the
  // layer shows the chosen colour before the user touches anything.
  active_ = true;
  FillLayer();
}

void TVollTonFarbeForm::FillLayer() {
  const TTarget d = targetOf(canvas_);
  TIELayer* layer = d.layer;
  // This return has to stand before LockPaint: past it each path reaches UnlockPaint, so the
  // canvas is not left locked.
  if (!layer || !layer->IsImageLayer()) return;
  d.canvas->LockPaint();
  layer->Transparency = vcl::PercentToOpacity(Deckung_AdvTrackBar->Position());
  // The whole bitmap, wherever the layer is placed, and opaque: a new fill
  // layer starts transparent.
  TIEBitmap& bmp = layer->Bitmap();
  // The conversion comes before the fill, so that the colour is written to a 24-bit bitmap.
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  bmp.Fill(ColorSelector->SelectedColor());
  if (bmp.HasAlphaChannel()) bmp.FillAlpha(255);
  d.canvas->UnlockPaint();
  d.canvas->Update();
  refreshPalette();
}

void TVollTonFarbeForm::Deckung_AdvTrackBarChange() {
  // The slider's signal is connected from the constructor on, so its value can change while the
  // window is not running; the document must not follow it then.
  if (!active_) return;
  const TTarget d = targetOf(canvas_);
  if (d.layer) {
    // Only the opacity changes; the pixels keep the colour from FillLayer, so no new fill is
    // needed.
    d.layer->Transparency = vcl::PercentToOpacity(Deckung_AdvTrackBar->Position());
    d.canvas->Update();
  }
}

void TVollTonFarbeForm::FormClosing() { active_ = false; }

// ---- pattern ----

TMusterForm::TMusterForm(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("MusterForm"), QStringLiteral("Muster")) {
  setWindowTitle(QStringLiteral("Muster Ebene"));
  resize(720, 520);
  auto* grid = new QGridLayout(this);
  ImageEnMView1 = new TImageEnMView(this);
  ImageEnMView1->setObjectName(QStringLiteral("ImageEnMView1"));
  ImageEnMView1->SetThumbSize(110, 110);
  ImageEnMView1->SetHorizontal(false);
  ImageEnMView1->setFixedWidth(150);
  ImageEnMView1->OnImageSelect = [this](int i) { Tile(i); };
  ImageEnMView1->OnImageDblClick = [this](int) {
    // A double click accepts like the OK button, but only while that button is enabled; Tile
    // disables it when the picture cannot be loaded.
    if (OK_AdvGlowButton->isEnabled()) OK_AdvGlowButtonClick();
  };
  grid->addWidget(ImageEnMView1, 0, 0, 3, 1);
  ImageEnView1_ = new TImageEnView(this);
  ImageEnView1()->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1()->SetAutoUndo(false);
  grid->addWidget(ImageEnView1(), 0, 1, 1, 3);
  ImgView = new TImageEnView(this);
  ImgView->setObjectName(QStringLiteral("ImgView"));
  ImgView->hide();
  LayerDeckung_AdvTrackBar = new vcl::TAdvTrackBar(this, 1, 100, 100);
  LayerDeckung_AdvTrackBar->setObjectName(QStringLiteral("LayerDeckung_AdvTrackBar"));
  LayerDeckung_AdvTrackBar->SetCaption(QStringLiteral("Deckung: %d%%"));
  grid->addWidget(LayerDeckung_AdvTrackBar, 1, 1, 1, 3);
  Label1 = new vcl::TLabel(this, QStringLiteral("Füllmethode"));
  Label1->setObjectName(QStringLiteral("Label1"));
  grid->addWidget(Label1, 2, 1);
  Operation_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("Normal"));
  Operation_AdvGlowButton->setObjectName(QStringLiteral("Operation_AdvGlowButton"));
  Operation_AdvGlowButton->SetTag(611);
  Operation_AdvPopupMenu = blendmenu::Build(this, QStringLiteral("Operation_AdvPopupMenu"), [this](vcl::TMenuItem* item) {
    OperationChosen(blendmenu::OperationOf(item), item->text());
  });
  Operation_AdvGlowButton->SetDropDownMenu(Operation_AdvPopupMenu);
  Operation_AdvGlowButton->setPopupMode(QToolButton::InstantPopup);
  grid->addWidget(Operation_AdvGlowButton, 2, 2);
  grid->addLayout(okCancelRow(MakeOkButton(), MakeCancelButton()), 3, 0, 1, 4);
  connect(LayerDeckung_AdvTrackBar, &QSlider::valueChanged, this, [this] { LayerDeckung_AdvTrackBarChange(); });

  using forms::TKeyType;
  // Idx saves the pattern chosen last. While none is chosen, chosen_ is -1 and the number read
  // earlier is written back, so closing the window without a choice keeps the stored one. Reading
  // only fills storedIdx_; FormActivate turns it into a selection once the list is there.
  Settings().Add({
      {QStringLiteral("Top"), TKeyType::Int, 150, {}, forms::FormTop(this)},
      {QStringLiteral("Left"), TKeyType::Int, 200, {}, forms::FormLeft(this)},
      {QStringLiteral("Deckung"), TKeyType::Int, 100, forms::Clamped(1, 100), forms::Bind(LayerDeckung_AdvTrackBar)},
      {QStringLiteral("Idx"), TKeyType::Int, 0, {}, forms::TBinding{[this] { return QVariant(chosen_ >= 0 ? chosen_ : storedIdx_); },
                                                                   [this](const QVariant& v) { storedIdx_ = v.toInt(); }}},
  });
  Init();
  // The menu marks the blend mode of the layer being covered.
  if (TIELayer* layer = targetOf(nullptr).layer) {
    if (vcl::TMenuItem* item = blendmenu::Mark(Operation_AdvPopupMenu, layer->Operation))
      Operation_AdvGlowButton->SetCaption(item->text());
  }
  FillList();
}

// The position in this list is the index that Tile, chosen_ and the stored Idx share. It depends
// on the name order: with a.jpg and c.jpg, 1 means c.jpg, but once b.jpg is added it means b.jpg.
void TMusterForm::FillList() {
  ImageEnMView1->Clear();
  const QDir dir(platform::ProgramFolder() + QStringLiteral("Muster"));
  QStringList filters;
  for (const char* e : {"*.jpg", "*.jpeg", "*.png", "*.bmp", "*.gif", "*.tif", "*.tiff", "*.webp", "*.psd", "*.jp2"})
    filters << QString::fromLatin1(e);
  for (const QFileInfo& fi : dir.entryInfoList(filters, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase)) {
    const int i = ImageEnMView1->AppendImage();
    ImageEnMView1->SetImageFileName(i, fi.absoluteFilePath());
    ImageEnMView1->SetImageBottomText(i, fi.fileName());
  }
  ImageEnMView1->EnsureVisible(0);
  ImageEnMView1->DeselectNone();
}

void TMusterForm::FormActivate() {
  // The base is taken once; a later activation must keep the preview the user has built.
  if (!FirstActivation()) return;
  SetFirstActivation(false);
  if (effect::Hooks().ApplyStyle) effect::Hooks().ApplyStyle(this, ImageEnView1());
  if (TIELayer* layer = targetOf(canvas_).layer) base_ = layer->Bitmap();
  if (base_.PixelFormat() != ie24RGB && !base_.IsEmpty()) base_.ConvertTo(ie24RGB);
  // Without a base bitmap a 1 by 1 picture stands in, so the preview still has a layer 0. Tile
  // checks base_ itself and does nothing in that case.
  ImageEnView1()->LayerList().Reset(base_.IsEmpty() ? TIEBitmap(1, 1) : base_);
  ImageEnView1()->Fit();
  // A stored index outside the list (or an empty folder) chooses nothing.
  const bool valid = storedIdx_ >= 0 && storedIdx_ < ImageEnMView1->ImageCount();
  OK_AdvGlowButton->setEnabled(valid);
  if (valid) ImageEnMView1->SetSelectedImage(storedIdx_);  // tiles through the selection
}

void TMusterForm::Tile(int k) {
  if (k < 0 || k >= ImageEnMView1->ImageCount() || base_.IsEmpty()) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  TIELayerList& layers = ImageEnView1()->LayerList();
  // Going back to the base alone first makes a new pattern replace the last one instead of lying
  // on top of it.
  layers.Reset(base_);
  filename = ImageEnMView1->ImageFileName(k);
  chosen_ = k;
  TIEBitmap pattern;
  QString why;
  const bool loaded = IELoadPictureFile(filename, pattern, &why);
  // Restored before the result is looked at, so both ways out pass here and the error box is not
  // shown under the wait cursor.
  QGuiApplication::restoreOverrideCursor();
  if (!loaded) {
    // The preview now holds only the base, and its current layer would be returned as the result,
    // so OK is barred until a pattern loads.
    OK_AdvGlowButton->setEnabled(false);
    vcl::MessageDlg(why, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  ImgView->LayerList().Reset(pattern);
  TIELayer result(TilePattern(base_, pattern, vcl::PercentToOpacity(LayerDeckung_AdvTrackBar->Position())));
  // Opacity and blend mode are both set before the layer is added, so the preview starts with the
  // values the controls hold.
  result.Operation = NewLayerOperation;
  layers.LayersAdd(result);
  OK_AdvGlowButton->setEnabled(true);
  ImageEnView1()->Update();
}

void TMusterForm::OperationChosen(int operation, const QString& caption) {
  // A negative number stands for a menu entry without a blend mode; mode and caption then stay as
  // they are.
  if (operation < 0) return;
  NewLayerOperation = TIERenderOperation(operation);
  Operation_AdvGlowButton->SetCaption(caption);
  // Builds the result anew with the chosen mode. Before the first tiling chosen_ is -1, Tile
  // returns at once and the mode waits for the next pattern.
  Tile(chosen_);
}

void TMusterForm::LayerDeckung_AdvTrackBarChange() {
  TIELayerList& layers = ImageEnView1()->LayerList();
  // Before any tiling the value is only kept for the next one.
  if (layers.LayersCurrent() == 0) return;
  // Layer 0 is the base, so this is the pattern layer added by Tile; its opacity can be changed in
  // place without tiling again.
  layers.CurrentLayer().Transparency = vcl::PercentToOpacity(LayerDeckung_AdvTrackBar->Position());
  ImageEnView1()->Update();
}
