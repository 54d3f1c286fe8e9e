/*
 * Drives an effect preview from the picture handed in to the finished result, and paints the
 * untouched picture over part of it for comparison. Picking an effect lets the catalogue build its
 * controls and fill the runner's request; that step and each later control change end in
 * StartEffect, which restarts the run. The runner's signals and a repaint timer then bring
 * finished blocks into the view, with shown_ recording what has been copied. A null source_ is the
 * common sign that nothing may be started or copied yet, so takeSource must have run first. In the
 * view, RenderDirty plays a similar part: whatever moves or replaces the picture sets it, and the
 * next split paint renders the original again and clears it.
 */
#include "fxengine/EffectsFXDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "forms/EffectDialog.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/ViewRenderer.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

namespace fx {

namespace {

// Text numbers of the dialog's own captions (English n, German n + 10000).
enum : int {
  kTagFilterType = 4472,
  kTagParameters = 4473,
  kTagSplitView = 4474,
  kTagOpen = 4475,
  kTagFit = 4476,
  kTagTime = 4477,
  kTagApply = 545,
};

constexpr int kRepaintMs = 33;   // about 30 repaints a second while blocks arrive
constexpr int kSplitGrab = 10;   // picture columns either side of the line that grab it
constexpr int kDashRows = 4;     // the line's runs of magenta and white

// A span does not own its entries, so the table handed in must stay alive as long as it is set
// here and used by a dialog. It is read once per dialog, in the constructor.
std::span<const TGfxEffect> g_dialogTable;

}  // namespace

void SetEffectTableForDialogs(std::span<const TGfxEffect> table) { g_dialogTable = table; }

// ---- the split view ----------------------------------------------------------------

TFxSplitView::TFxSplitView(QWidget* parent) : TImageEnView(parent) {
  setObjectName(QStringLiteral("imgView"));
  SetMouseInteract(0);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // The original is rendered at the view's current zoom and scroll, so a change of either makes
  // OrigRender stale.
  OnViewChange = [this] { RenderDirty = true; };
}

void TFxSplitView::SetOriginal(std::shared_ptr<const TIEBitmap> original) {
  original_ = std::move(original);
  RenderDirty = true;
  viewport()->update();
}

void TFxSplitView::SetSplitPos(int x) {
  // Before an original is set, the view's own bitmap gives the width. The inner max keeps the
  // upper bound from falling below 0 for an empty picture, which std::clamp requires. With a width
  // of 800, x = 900 becomes 799 and x = -5 becomes 0.
  const int w = original_ ? original_->Width() : IEBitmap().Width();
  SplitX = std::clamp(x, 0, std::max(0, w - 1));
  viewport()->update();
}

int TFxSplitView::SplitScreenColumn() const { return int(std::lround(XBmp2Scr(SplitX))); }

void TFxSplitView::resizeEvent(QResizeEvent* e) {
  RenderDirty = true;
  TImageEnView::resizeEvent(e);
}

void TFxSplitView::paintOverlays(QPainter& p) {
  if (SplitOn && original_ && !original_->IsEmpty()) {
    const view::ViewGeometry& g = Geometry();
    const QRect dst = g.PictureScreenRect();  // xDst, yDst, dxDst, dyDst
    // A negative SplitX asks for the middle of what is visible, which can only be worked out here,
    // where the geometry is known. If picture columns 100 to 500 are on screen, xSrc is 100, dxSrc
    // is 400 and the line lands on column 300.
    if (SplitX < 0) {
      const int xSrc = int(std::floor(XScr2Bmp(dst.left())));
      const int dxSrc = int(std::ceil(XScr2Bmp(dst.left() + dst.width()))) - xSrc;
      SetSplitPos(dxSrc / 2 + xSrc);
    }
    const QSize client = viewport()->size();
    // Dragging the line changes neither size nor flag, so it reuses the finished rendering and
    // only copies a different part of it.
    if (RenderDirty || OrigRender.size() != client) {
      // The untouched picture at the view's zoom and scroll, point-sampled.
      if (OrigRender.size() != client) OrigRender = QImage(client, QImage::Format_RGB32);
      OrigRender.fill(Qt::black);
      view::RenderLayer L;
      L.Bitmap = original_.get();
      L.Width = original_->Width();
      L.Height = original_->Height();
      view::RenderOptions opt;
      opt.Filter = rfNone;
      view::RenderComposite(OrigRender, OrigRender.rect(), g.Mapping(1.0), {L}, opt);
      RenderDirty = false;
      ++origRenders_;
    }
    const int c = SplitScreenColumn();
    // PicLoaded is false between SetPicture and takeSource, while original_ may still be the
    // previous picture; the check keeps that one from being drawn over the new one.
    if (PicLoaded) {
      // The copied strip starts at the line or at the picture's left edge, whichever is further
      // right. With the picture at 50, 400 wide, in a client of 600 and the line at 200, it runs
      // from 200 up to but not including 450. Source and target use the same coordinates because
      // OrigRender is as large as the client.
      const int from = std::max(c, dst.left());
      const int to = dst.left() + std::min(client.width(), dst.width());  // exclusive
      if (to > from) {
        const QRect part(from, dst.top(), to - from, dst.height());
        p.drawImage(part.topLeft(), OrigRender, part);
      }
    }
    if (c > 0 && c < client.width()) {
      // The runs alternate from the top: rows 0 to 3 magenta, 4 to 7 white, 8 to 11 magenta. The
      // min cuts the last run at the bottom, so a height of 10 ends with a run of 2 rows.
      for (int y = 0; y < client.height(); y += kDashRows) {
        const bool magenta = (y / kDashRows) % 2 == 0;
        p.fillRect(c, y, 1, std::min(kDashRows, client.height() - y), magenta ? QColor(255, 0, 255) : QColor(Qt::white));
      }
    }
  }
  TImageEnView::paintOverlays(p);
}

bool TFxSplitView::overlayMousePress(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return false;
  // The distance is measured in picture columns, not screen pixels, so the grab zone widens on
  // screen as the view zooms in. With the line at 300, columns 291 to 309 grab it.
  const int col = int(std::floor(XScr2Bmp(e->position().x())));
  if (SplitOn && SplitX >= 0 && std::abs(col - SplitX) < kSplitGrab) {
    SplitDrag = true;
    return true;
  }
  // Scroll mode is switched on for this press only, and the press is reported as not taken;
  // overlayMouseRelease switches the mode off again.
  if (e->modifiers() == Qt::ShiftModifier) SetMouseInteract(miScroll);
  return false;
}

bool TFxSplitView::overlayMouseMove(QMouseEvent* e) {
  if (!SplitDrag) return false;
  const int col = int(std::floor(XScr2Bmp(e->position().x())));
  // Moves within the same picture column are swallowed without a repaint, which matters at high
  // zoom, where one column covers many pixels.
  if (col != SplitX) SetSplitPos(col);
  return true;
}

bool TFxSplitView::overlayMouseRelease(QMouseEvent* e) {
  (void)e;
  const bool dragged = SplitDrag;
  SplitDrag = false;
  // Ends the scrolling begun by Shift+press. While Space is held the mode must stay, since
  // keyReleaseEvent ends it then.
  if (!spaceScroll_ && MouseInteract() == miScroll) {
    SetMouseInteract(0);
    RenderDirty = true;
  }
  return dragged;
}

void TFxSplitView::wheelEvent(QWheelEvent* e) {
  // The wheel zooms at the pointer; Ctrl as in every view.
  const QPointF s = e->position();
  // One wheel notch is 120 units, so a delta of 240 zooms in two steps and -120 zooms out one.
  const int steps = e->angleDelta().y() / 120;
  for (int i = 0; i < std::abs(steps); ++i) {
    if (steps > 0) ZoomIn(int(s.x()), int(s.y()));
    else ZoomOut(int(s.x()), int(s.y()));
  }
  RenderDirty = true;
  e->accept();
}

void TFxSplitView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space) {
    spaceScroll_ = true;
    SetMouseInteract(miScroll);
    e->accept();
    return;
  }
  TImageEnView::keyPressEvent(e);
}

void TFxSplitView::keyReleaseEvent(QKeyEvent* e) {
  // A held key makes Qt send repeated release and press pairs. Acting on those releases would drop
  // scroll mode while Space is still down.
  if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
    spaceScroll_ = false;
    RenderDirty = true;
    SetMouseInteract(0);
    e->accept();
    return;
  }
  TImageEnView::keyReleaseEvent(e);
}

// ---- the dialog ----------------------------------------------------------------------

TEffekteFX_Form::TEffekteFX_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("EffekteFX_Form"), QStringLiteral("EffectsFX")) {
  setWindowTitle(QStringLiteral("Filter Effekte FX"));
  resize(884, 661);
  // The runner must exist before the catalogue, which keeps a reference to the runner's request.
  // The header declares the two members in the same order, so the catalogue is also destroyed
  // first.
  runner_ = std::make_unique<TGfxRunner>(this, g_dialogTable.empty() ? GfxDispatchTable() : g_dialogTable);
  catalogue_ = std::make_unique<TEffectCatalogue>(runner_->Request(), [this] { StartEffect(); });

  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  pnlView = vcl::Named(new QFrame(this), "pnlView");
  pnlView->setAutoFillBackground(true);
  pnlView->setStyleSheet(QStringLiteral("QFrame#pnlView { background: #A0A0A4; }"));
  auto* vl = new QVBoxLayout(pnlView);
  vl->setContentsMargins(0, 0, 0, 0);
  imgView = new TFxSplitView(pnlView);
  vl->addWidget(imgView);
  root->addWidget(pnlView, 1);

  pnlTools = vcl::Named(new vcl::TPanel(this), "pnlTools");
  pnlTools->setFixedWidth(149);
  root->addWidget(pnlTools);
  auto* tl = new QVBoxLayout(pnlTools);
  tl->setContentsMargins(6, 6, 6, 6);
  auto bold = [](vcl::TLabel* l) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
  };
  labFilter = bold(vcl::Named(new vcl::TLabel(pnlTools, QStringLiteral("FilterTyp")), "labFilter"));
  labFilter->SetTag(kTagFilterType);
  tl->addWidget(labFilter);
  cmbFX = vcl::Named(new vcl::TComboBox(pnlTools), "cmbFX");
  QStringList names;
  // The list is filled in effect-number order, so a list index can serve as the catalogue index
  // and as the stored FxItem.
  for (int i = 0; i < kGfxEffectCount; ++i) names << FxListText(i);
  cmbFX->SetItems(names);
  cmbFX->setMaxVisibleItems(kGfxEffectCount);
  cmbFX->setCursor(Qt::PointingHandCursor);
  vcl::SetKeepsOwnText(cmbFX);
  cmbFX->setEnabled(false);  // until a picture is there
  tl->addWidget(cmbFX);
  shpPro = vcl::Named(new vcl::TAdvShape(pnlTools, vcl::TColor(0x008000FF)), "shpPro");
  shpPro->setFrameShape(QFrame::NoFrame);
  shpPro->setFixedSize(0, 12);
  tl->addWidget(shpPro);
  lblSetting = bold(vcl::Named(new vcl::TLabel(pnlTools, QStringLiteral("Parameter")), "lblSetting"));
  lblSetting->SetTag(kTagParameters);
  tl->addWidget(lblSetting);
  pnlCtrls = vcl::Named(new QWidget(pnlTools), "pnlCtrls");
  // 137 is also what the 149 pixel tool panel leaves after its margins of 6 on either side, so the
  // full progress bar is as wide as the controls.
  pnlCtrls->setFixedWidth(kProgressWidth);
  tl->addWidget(pnlCtrls, 1);
  lblTime = bold(vcl::Named(new vcl::TLabel(pnlTools, QStringLiteral("Time:")), "lblTime"));
  lblTime->SetTag(kTagTime);
  lblTime->setWordWrap(true);
  lblTime->hide();
  tl->addWidget(lblTime);
  sbThreads = vcl::Named(new QScrollBar(Qt::Horizontal, pnlTools), "sbThreads");
  // The preview runs on every core the machine reports.
  sbThreads->setRange(1, GfxMaxThreadCount());
  sbThreads->setValue(GfxDefaultThreadCount());
  sbThreads->hide();
  tl->addWidget(sbThreads);
  lblThreads = vcl::Named(new vcl::TLabel(pnlTools, QStringLiteral("%1 threads").arg(sbThreads->value())), "lblThreads");
  vcl::SetKeepsOwnText(lblThreads);
  lblThreads->hide();
  tl->addWidget(lblThreads);
  // The scroll bar got its value before the handler below was connected, so the first thread count
  // has to be passed on by hand.
  runner_->SetThreadCount(sbThreads->value());
  connect(sbThreads, &QScrollBar::valueChanged, this, [this](int n) {
    lblThreads->SetCaption(QStringLiteral("%1 threads").arg(n));
    runner_->SetThreadCount(n);
  });
  chkSplit = vcl::Named(new vcl::TCheckBox(pnlTools, QStringLiteral("Split view")), "chkSplit");
  chkSplit->SetTag(kTagSplitView);
  chkSplit->setCursor(Qt::PointingHandCursor);
  tl->addWidget(chkSplit);
  btnOpen = vcl::Named(new vcl::TButton(pnlTools, QStringLiteral("Open...")), "btnOpen");
  btnOpen->SetTag(kTagOpen);
  btnOpen->hide();
  tl->addWidget(btnOpen);
  btnToggleFit = vcl::Named(new vcl::TButton(pnlTools, QStringLiteral("Fit/100%")), "btnToggleFit");
  btnToggleFit->SetTag(kTagFit);
  tl->addWidget(btnToggleFit);
  btnApply = MakeOkButton();
  btnApply->SetCaption(QStringLiteral("Anwenden"));
  btnApply->SetTag(kTagApply);
  btnApply->setCursor(Qt::PointingHandCursor);
  btnApply->setEnabled(false);
  tl->addWidget(btnApply);

  RepaintTimer = new vcl::TTimer(this, kRepaintMs, false);
  RepaintTimer->OnTimer = [this] { showBlocks(); };

  // Without a source the change is ignored; takeSource calls cmbFXChange itself once there is one.
  connect(cmbFX, &QComboBox::currentIndexChanged, this, [this] {
    if (source_) cmbFXChange();
  });
  connect(chkSplit, &QCheckBox::toggled, this, [this] { chkSplitClick(); });
  connect(btnToggleFit, &QPushButton::clicked, this, [this] { btnToggleFitClick(); });
  connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
  connect(runner_.get(), &TGfxRunner::Progress, this, [this](int p) { progress(p); });
  connect(runner_.get(), &TGfxRunner::Done, this, [this](qint64 ms) { finished(ms); });
  connect(runner_.get(), &TGfxRunner::Failed, this, [this](const QString& m) { failedRun(m); });

  Settings().Add({
      {"Top", forms::TKeyType::Int, 80, {}, forms::FormTop(this)},
      {"Left", forms::TKeyType::Int, 80, {}, forms::FormLeft(this)},
      {"Width", forms::TKeyType::Int, 800, forms::AtLeast(300), forms::FormWidth(this)},
      {"Height", forms::TKeyType::Int, 600, forms::AtLeast(240), forms::FormHeight(this)},
      // An index outside the list falls back to the first effect.
      {"FX_Item", forms::TKeyType::Int, 3, forms::WithinOr(0, kGfxEffectCount - 1, 0), forms::Bind(FxItem)},
  });
  Init();
}

// The workers are stopped while the timer, the runner and the source all still exist.
TEffekteFX_Form::~TEffekteFX_Form() { StopThreads(); }

void TEffekteFX_Form::SetPicture(const TIEBitmap& picture) {
  StopThreads();
  TIEBitmap copy = picture;
  // The conversion works on a local copy, so the caller's picture keeps its pixel format.
  if (!copy.IsEmpty() && copy.PixelFormat() != ie24RGB) copy.ConvertTo(ie24RGB);
  imgView->LayerList()[0].SetBitmap(copy, true);
  imgView->Update();
  imgView->PicLoaded = false;
  // From here until takeSource, StartEffect, showBlocks and the list's handler do nothing. Before
  // the first activation FormActivate takes the source; later on the next line does it at once.
  source_.reset();
  if (!FirstActivation()) takeSource();
}

void TEffekteFX_Form::FormActivate() {
  if (effect::Hooks().ApplyStyle) effect::Hooks().ApplyStyle(this, imgView);
  if (!FirstActivation()) return;  // the source is taken once: never from its own preview
  // Cleared before takeSource because a run that fails to start shows a message, and closing that
  // message can activate this window again.
  SetFirstActivation(false);
  takeSource();
}

void TEffekteFX_Form::takeSource() {
  StopThreads();
  imgView->Fit();
  const TIEBitmap& picture = imgView->IEBitmap();
  if (picture.IsEmpty()) return;
  auto src = std::make_shared<TIEBitmap>(picture);
  src->Bits();  // a buffer of its own: the view's copy may change while workers read this one
  source_ = src;
  runner_->SetSource(source_);
  // The stamps belong to the previous picture; clearing them makes the new run's blocks count as
  // not yet shown.
  shown_.fill(0);
  imgView->SetOriginal(source_);
  imgView->PicLoaded = true;
  imgView->RenderDirty = true;
  imgView->SplitX = source_->Width() / 2;
  cmbFX->setEnabled(true);
  {
    // Setting the index would start the effect through the signal, and the call below would start
    // it again. The explicit call is needed because an unchanged index sends no signal at all.
    const QSignalBlocker quiet(cmbFX);
    cmbFX->SetItemIndex(std::clamp(FxItem, 0, kGfxEffectCount - 1));
  }
  cmbFXChange();
}

void TEffekteFX_Form::cmbFXChange() {
  const int index = cmbFX->ItemIndex();
  if (index < 0) return;
  // Building the controls fires no change handler, so the run has to be started below. An unusable
  // description leaves no controls and nothing to apply.
  if (!catalogue_->ShowEffect(index, pnlCtrls)) {
    btnApply->setEnabled(false);
    return;
  }
  StartEffect();
}

void TEffekteFX_Form::StartEffect() {
  if (!source_) return;
  // The previous result stops being valid as soon as a new run is asked for, so the button stays
  // off until finished() enables it again.
  btnApply->setEnabled(false);
  failed_ = false;
  fxTime.Start();
  switch (runner_->StartEffect()) {
    case TGfxEngine::TStart::Started: break;
    case TGfxEngine::TStart::Unavailable:
      failedRun(QStringLiteral("This effect is not available."));
      return;
    case TGfxEngine::TStart::NoPicture: return;
  }
  RepaintTimer->SetEnabled(true);
}

void TEffekteFX_Form::StopThreads() {
  RepaintTimer->SetEnabled(false);
  runner_->StopThreads();
}

void TEffekteFX_Form::showBlocks() {
  if (!source_) return;
  // The view is repainted only when at least one block was copied, so idle timer ticks cost no
  // paint.
  if (runner_->Engine().CopyNewBlocks(imgView->IEBitmap(), shown_) > 0) imgView->Update();
}

void TEffekteFX_Form::progress(int percent) {
  // A report of 0 leaves the bar as it is, and 100 gives the full 137 pixels.
  if (percent != 0) shpPro->setFixedWidth(vcl::MulDiv(kProgressWidth, percent, 100));
  if (!RepaintTimer->Enabled()) RepaintTimer->SetEnabled(true);
}

void TEffekteFX_Form::finished(qint64 ms) {
  (void)ms;
  fxTime.Stop();
  RepaintTimer->SetEnabled(false);
  // Blocks that arrived after the last timer tick are still missing from the view, and with the
  // timer now off nothing else would fetch them.
  showBlocks();
  lblTime->SetCaption(QStringLiteral("Elapsed time: %1 MS").arg(fxTime.ElapsedMilliseconds()));
  shpPro->setFixedWidth(0);
  btnApply->setEnabled(true);
}

void TEffekteFX_Form::failedRun(const QString& message) {
  // Set first because ResultReady() combines this flag with the runner's state. The message box
  // comes last, so that the dialog is already in its final state while the box is open.
  failed_ = true;
  fxTime.Stop();
  RepaintTimer->SetEnabled(false);
  showBlocks();
  shpPro->setFixedWidth(0);
  btnApply->setEnabled(false);
  lblTime->SetCaption(message);
  vcl::ShowMessage(message);
}

TIEBitmap TEffekteFX_Form::Result() const {
  // The local handle lives until the return value has been copied from it.
  const auto result = runner_->LockResult();
  return *result;
}

void TEffekteFX_Form::OK_AdvGlowButtonClick() {
  // Only the finished preview of the current run goes to the document.
  if (!ResultReady()) return;
  TDialogForm::OK_AdvGlowButtonClick();
}

void TEffekteFX_Form::btnToggleFitClick() {
  if (imgView->Zoom() != 100) imgView->SetZoom(100);
  else imgView->Fit();
  imgView->RenderDirty = true;
}

void TEffekteFX_Form::chkSplitClick() {
  imgView->SplitOn = chkSplit->isChecked();
  imgView->RenderDirty = true;
  // Each toggle forgets a dragged position, and the next split paint centres the line on the
  // visible part.
  imgView->SplitX = -1;
  imgView->viewport()->update();
}

void TEffekteFX_Form::btnOpenClick() {
  QString name;
  if (!vcl::PromptOpenFile(QStringLiteral("Open..."), TImageEnIO::ReaderFilter(true), name)) return;
  StopThreads();
  TIEBitmap picture;
  TImageEnIO io(&picture);
  if (!io.LoadFromFile(name) || picture.IsEmpty()) {
    vcl::ShowMessage(QStringLiteral("The picture could not be read: %1").arg(name));
    return;
  }
  // This has to come before SetPicture, because with the activation flag cleared SetPicture runs
  // takeSource at once, and that reads FxItem.
  FxItem = 0;  // a new picture starts with the first effect of the list
  SetFirstActivation(false);
  SetPicture(picture);
}

void TEffekteFX_Form::FormClosing() {
  StopThreads();
  // FxItem is the variable bound to the FX_Item setting. An index of -1, meaning no selection,
  // leaves the earlier value in place.
  if (cmbFX->ItemIndex() >= 0) FxItem = cmbFX->ItemIndex();
}

}  // namespace fx
