// The markings dialog: its controls, the markings' painting in the view and
// in the flattened picture (one routine for both), zoom, brightness, delete.
#include "tools/LyrCustomDraw.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <iterator>

#include "imagepack/view/ViewRenderer.h"
#include "vcl/ControlMakers.h"

namespace {

// The pen style selector's items, in the order of the pen styles they give.
const char* const kPenStyleNames[] = {"Solid", "Round Dot", "Dash", "Dash Dots", "Long Dash Dot Dot"};
const Qt::PenStyle kPenStyles[] = {Qt::SolidLine, Qt::DotLine, Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine};
constexpr int kPenStyleCount = int(std::size(kPenStyles));
constexpr int kZoomDefault = 5000;  // position div 50 = 100 %
constexpr int kMaxPenWidth = 200;

// TColor keeps red in its low byte and blue in the third, so the default frame colour 255 becomes
// QColor(255, 0, 0), pure red.
QColor ToQColor(vcl::TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Background brightness 0..100 as layer opacity 0..255.
int OpacityOf(int brightness) { return (std::clamp(brightness, 0, 100) * 255 + 50) / 100; }

// The track bar's caption is a format, and the work is done on a copy so that it stays one for the
// next value. With 100, "Zoom: %d%%" turns into "Zoom: 100%%" and then "Zoom: 100%".
QString Formatted(const vcl::TAdvTrackBar* t, int value) {
  QString s = t->Caption();
  return s.replace(QLatin1String("%d"), QString::number(value)).replace(QLatin1String("%%"), QLatin1String("%"));
}

}  // namespace

// Builds the controls first, then the view with its callbacks, then the connections and the
// settings bound to the controls. Init() comes after all of them, and the calls behind it bring
// zoom, switches and layers to a matching start state.
TLyrCustomDraw_Form::TLyrCustomDraw_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("LyrCustomDraw_Form"), QStringLiteral("LyrCustomDraw")) {
  setWindowTitle(QStringLiteral("Markierungen"));
  vcl::SetTag(this, 4373);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setSizeGripEnabled(true);
  UsePreviewRule(QStringLiteral("BlackAndWhite"));  // nothing to recompute: the view paints the markings
  Reset_AdvGlowButton->hide();
  Cancel_AdvGlowButton->hide();  // Esc and the close box cancel
  // Both names point to the same button, so whatever is set through one shows on the other.
  Picture_AdvGlowButton = OK_AdvGlowButton;
  Picture_AdvGlowButton->setObjectName(QStringLiteral("Picture_AdvGlowButton"));
  Picture_AdvGlowButton->setText(QStringLiteral("Übernehmen"));
  Picture_AdvGlowButton->SetHint(QStringLiteral("OK"));
  Picture_AdvGlowButton->SetTag(799);

  QWidget* body = Body();
  auto* row = new QHBoxLayout;
  static_cast<QBoxLayout*>(body->layout())->addLayout(row, 1);
  auto* grid = new QGridLayout;
  row->addLayout(grid);
  int r = 0;
  Label1 = vcl::NewLabel(body, "Label1", "Neue Markierung im Bild aufziehen", 4342);
  grid->addWidget(Label1, r++, 0, 1, 2);
  chkElliptical = vcl::NewCheck(body, "chkElliptical", "Markierung als Ellipse", 4346, true);
  chkElliptical->SetHint(QStringLiteral("Elliptische Markierung, Vorschau nur bei 100% Ansicht sonst Rechteck"));
  grid->addWidget(chkElliptical, r++, 0, 1, 2);
  No_Zoom = vcl::NewCheck(body, "No_Zoom", "Ansicht 100%", 4351, true);
  grid->addWidget(No_Zoom, r++, 0, 1, 2);
  chkLockAR = vcl::NewCheck(body, "chkLockAR", "H/B Verhätnis fest", 4356, true);
  grid->addWidget(chkLockAR, r++, 0, 1, 2);
  // Positions are fiftieths of a percent: 50 to 10000 gives a zoom of 1 to 200 %. Wherever the
  // position is used as a zoom it has to be divided by 50.
  Zoom_AdvTrackBar = vcl::NewTrack(body, "Zoom_AdvTrackBar", 50, 10000, kZoomDefault, 4371);
  Zoom_AdvTrackBar->SetCaption(QStringLiteral("Zoom: %d%%"));
  Zoom_Label = vcl::NewLabel(body, "Zoom_Label", "Zoom: 100%");
  grid->addWidget(Zoom_Label, r++, 0, 1, 2);
  grid->addWidget(Zoom_AdvTrackBar, r++, 0, 1, 2);
  Opacity_AdvTrackBar = vcl::NewTrack(body, "Opacity_AdvTrackBar", 0, 100, 50, 4374);
  Opacity_AdvTrackBar->SetCaption(QStringLiteral("Hintergrund Helligkeit: %d%%"));
  Opacity_Label = vcl::NewLabel(body, "Opacity_Label", "Hintergrund Helligkeit: 50%");
  grid->addWidget(Opacity_Label, r++, 0, 1, 2);
  grid->addWidget(Opacity_AdvTrackBar, r++, 0, 1, 2);
  AdvColorSelector1 = vcl::NewColor(body, "AdvColorSelector1", 255, "Rahmen Farbe");
  vcl::SetTag(AdvColorSelector1, 4375);
  PenWidth_AdvSpinEdit = vcl::NewSpin(body, "PenWidth_AdvSpinEdit", 0, kMaxPenWidth, 5, "Rahmen Breite in Px");
  vcl::SetTag(PenWidth_AdvSpinEdit, 4377);
  grid->addWidget(AdvColorSelector1, r, 0);
  grid->addWidget(PenWidth_AdvSpinEdit, r++, 1);
  AdvPenStyleSelector = new vcl::TComboBox(body);
  AdvPenStyleSelector->setObjectName(QStringLiteral("AdvPenStyleSelector"));
  QStringList pens;
  for (const char* s : kPenStyleNames) pens << QString::fromLatin1(s);
  AdvPenStyleSelector->SetItems(pens);
  AdvPenStyleSelector->SetItemIndex(0);
  AdvPenStyleSelector->SetHint(QStringLiteral("Rahmen Stil"));
  AdvPenStyleSelector->SetTag(4378);
  grid->addWidget(AdvPenStyleSelector, r++, 0, 1, 2);
  Test_AdvGlowButton = vcl::NewButton(body, "Test_AdvGlowButton", "Selektierte Markierung löschen");
  Test_AdvGlowButton->SetTag(4379);
  grid->addWidget(Test_AdvGlowButton, r++, 0, 1, 2);
  grid->setRowStretch(r, 1);

  ImageEnView1 = new TImageEnView(body);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1->setMinimumSize(300, 200);
  row->addWidget(ImageEnView1, 1);
  ImageEnView1->SetAutoUndo(false);
  ImageEnView1->SetBackgroundStyle(iebsSolid);
  ImageEnView1->SetBackground(0x000000);
  TIEGripStyle& grips = ImageEnView1->LayersGripStyle();
  grips.Shape = iegsCircle;
  grips.Size = 5;
  grips.PenColor = 0x000000;
  grips.BrushColor = 0x00FF00;
  ImageEnView1->SetMouseInteractLayers(mlMoveLayers | mlResizeLayers | mlCreateImageLayers);
  ImageEnView1->SetZoomFilter(rfLanczos3);
  ImageEnView1->SetDelayZoomFilter(true);
  // Layer 0 stays with the view, which draws it at its opacity. The layers above come to
  // OnDrawLayer, because their own pixels are mere placeholders.
  ImageEnView1->OwnerDrawsLayer = [](int layer) { return layer > 0; };
  // The rectangle in picture pixels and the box on the canvas are both handed on, since they
  // differ as soon as the zoom is not 100.
  ImageEnView1->OnDrawLayer = [this](QPainter& p, int layer, const QRectF& box) {
    paintMarking(p, ImageEnView1->LayerList()[layer].Rect(), box, ImageEnView1->Zoom() == 100);
  };
  ImageEnView1->OnLayerNotifyEx = [this](int layer, TIELayerEvent e) {
    // A marking dragged into being shows layer 0, never its own pixels: 2 x 2 white.
    if (e != ielNewLayer || layer < 1) return;
    // The same placeholder as in AddMarking, so dragged and programmed markings are alike.
    TIEBitmap white(2, 2, ie24RGB);
    white.Fill(TRGB{255, 255, 255});
    ImageEnView1->LayerList()[layer].SetBitmap(white, false);
  };
  ImageEnView1->OnViewChange = [this] { ImageEnView1ViewChange(); };

  // paintMarking reads shape, colour, width and pen style from the controls each time it runs, so
  // a repaint is enough to apply a change to all markings.
  auto repaint = [this] { ImageEnView1->Update(); };
  connect(chkElliptical, &QCheckBox::toggled, this, repaint);
  connect(PenWidth_AdvSpinEdit, qOverload<int>(&QSpinBox::valueChanged), this, repaint);
  connect(AdvPenStyleSelector, qOverload<int>(&QComboBox::currentIndexChanged), this, repaint);
  connect(AdvColorSelector1, &vcl::TColorSelector::ColorSelected, this, repaint);
  connect(No_Zoom, &QCheckBox::toggled, this, [this] { No_ZoomClick(); });
  connect(chkLockAR, &QCheckBox::toggled, this, [this] { chkLockARClick(); });
  connect(Zoom_AdvTrackBar, &QSlider::valueChanged, this, [this] { Zoom_AdvTrackBarChange(); });
  connect(Opacity_AdvTrackBar, &QSlider::valueChanged, this, [this] { Opacity_AdvTrackBarChange(); });
  connect(Test_AdvGlowButton, &QToolButton::clicked, this, [this] { Test_AdvGlowButtonClick(); });

  resize(800, 600);
  SetPlaceDefaults(100, 100);
  AddPlaceRows("Top", "Left");
  Settings().Add({
      {"Height", forms::TKeyType::Int, 600, forms::Clamped(200, 10000), forms::FormHeight(this)},
      {"Width", forms::TKeyType::Int, 800, forms::Clamped(300, 10000), forms::FormWidth(this)},
      {"Elliptic", forms::TKeyType::Bool, true, {}, forms::Bind(chkElliptical)},
      {"Color", forms::TKeyType::Color, 255, {}, forms::Bind(AdvColorSelector1)},
      {"AspectRatio", forms::TKeyType::Bool, true, {}, forms::Bind(chkLockAR)},
      {"PenWidth", forms::TKeyType::Int, 5, forms::Clamped(0, kMaxPenWidth), forms::Bind(PenWidth_AdvSpinEdit)},
      {"PenStyle", forms::TKeyType::Int, 0, forms::WithinOrDefault(0, kPenStyleCount - 1), forms::Bind(AdvPenStyleSelector)},
  });
  Init();
  // The view at 100 % (which enables the ellipse switch); layer 0 alone.
  No_Zoom->SetChecked(true);
  // Called directly as well, because toggled is sent only when the tick changes, and the box may
  // have been ticked already.
  No_ZoomClick();
  chkLockARClick();
  // An empty picture leaves layer0_ null and adds no marking, so paintMarking has nothing to do
  // until FormActivate brings a picture.
  SetPicture(TIEBitmap());
}

// Only the first activation loads the picture; a later one would otherwise throw away the markings
// drawn so far. Without a current image layer the view stays empty.
void TLyrCustomDraw_Form::FormActivate() {
  const bool first = FirstActivation();
  EffectDialog::FormActivate();
  if (first)
    if (const TIELayer* l = WorkLayer(); l && l->IsImageLayer()) SetPicture(l->Bitmap());
  showLabels();  // after the language walk changed the formats
}

// Works on a converted copy, so the caller's picture keeps its format. Clearing the layers comes
// before layer 0 is filled, and the first marking comes last because it needs the picture's size
// and layer0_.
void TLyrCustomDraw_Form::SetPicture(const TIEBitmap& picture) {
  TIELayerList& list = ImageEnView1->LayerList();
  TIEBitmap copy = picture;
  if (!copy.IsEmpty() && (copy.PixelFormat() != ie24RGB || copy.HasAlphaChannel())) copy.ConvertTo(ie24RGB);
  list.LayersClear();
  list[0].SetBitmap(copy, true);
  // The slider's current brightness is applied to the new layer: 50 gives (50 * 255 + 50) / 100 =
  // 128 of 255.
  list[0].Transparency = OpacityOf(Opacity_AdvTrackBar->Position());
  // Layer 0 is the ground for the markings. Being neither selectable nor free to move, it leaves
  // the mouse to the layers above it.
  list[0].Selectable = false;
  list[0].Locked = true;
  // A second copy of the pixels at full brightness, from which paintMarking fills the markings. It
  // must be renewed whenever layer 0 gets another picture, or the markings would show the old one.
  layer0_ = copy.IsEmpty() ? QImage() : copy.ToQImage();
  ImageEnView1->Update();
  if (copy.IsEmpty()) return;
  const int w = copy.Width(), h = copy.Height();
  // For 800 x 600 the side is min(160, 120) = 120 and the marking starts at (320, 300). The lower
  // bound of 1 matters for tiny pictures: at 2 x 2, 0.4 rounds to 0.
  const int side = std::max(1, int(std::min(std::lrint(0.2 * w), std::lrint(0.2 * h))));
  AddMarking(QRect(int(std::lrint(0.4 * w)), int(std::lrint(0.5 * h)), side, side));
}

// The white 2 x 2 bitmap is never seen; what counts is the layer's rectangle, set through Width
// and Height. Sizes below 1 are raised to 1, so a marking always covers at least one pixel.
int TLyrCustomDraw_Form::AddMarking(const QRect& r) {
  TIEBitmap white(2, 2, ie24RGB);
  white.Fill(TRGB{255, 255, 255});
  const int i = ImageEnView1->LayersAdd(white, r.x(), r.y());
  TIELayer& l = ImageEnView1->LayerList()[i];
  l.Width = std::max(1, r.width());
  l.Height = std::max(1, r.height());
  ImageEnView1->Update();
  return i;
}

// Relies on layer 0 being there: three layers mean two markings.
int TLyrCustomDraw_Form::MarkingCount() const { return ImageEnView1->LayersCount() - 1; }

// Index 0 is the picture and not a marking, so it gets the same null rectangle as an index past
// the end.
QRect TLyrCustomDraw_Form::Marking(int index) const {
  if (index < 1 || index >= ImageEnView1->LayersCount()) return {};
  return ImageEnView1->LayerList()[index].Rect();
}

// Away from 100 % the switch is disabled but keeps its tick. Markings then count as rectangles and
// become ellipses again once the zoom is back at 100.
bool TLyrCustomDraw_Form::elliptic() const { return chkElliptical->isEnabled() && chkElliptical->Checked(); }

// Used by the view's OnDrawLayer and by Flattened, which keeps the result equal to the display.
// source is in picture pixels, box in canvas pixels; fullSize may be true only where the two have
// the same scale.
void TLyrCustomDraw_Form::paintMarking(QPainter& p, const QRect& source, const QRectF& box, bool fullSize) const {
  // layer0_ is null before a picture is loaded and again after "Übernehmen", when the frames are
  // already part of the picture.
  if (layer0_.isNull() || box.isEmpty()) return;
  const bool ellipse = elliptic();
  // The painter belongs to the caller, so hints, clip and composition mode changed below are put
  // back by restore().
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  if (fullSize) {
    // Layer 0 unscaled, replacing what the darkened picture shows there.
    if (ellipse) {
      QPainterPath clip;
      clip.addEllipse(box);
      p.setClipPath(clip, Qt::IntersectClip);
    }
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Only the box's corner is used; the size comes from source, one picture pixel to one canvas
    // pixel.
    p.drawImage(box.topLeft(), layer0_, source);
    // The frame is centred on the outline, so half its width lies outside the ellipse and would be
    // cut off if the clip stayed on.
    p.setClipping(false);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else {
    // No ellipse clip is needed here: away from 100 % ImageEnView1ViewChange has disabled the
    // switch, so elliptic() is false.
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(box, layer0_, QRectF(source));
  }
  // Width 0 means no frame. The width is not multiplied by the zoom.
  const int width = PenWidth_AdvSpinEdit->Value();
  if (width > 0) {
    // The clamp keeps the table access in range, also for -1 when no item is selected; that gives
    // a solid line.
    const int style = std::clamp(AdvPenStyleSelector->ItemIndex(), 0, kPenStyleCount - 1);
    // Stroked as a shape of its own, so the dashes fall alike wherever the
    // canvas ends (a pen's dashes are worked out only within the device).
    QPainterPath outline;
    if (ellipse) outline.addEllipse(box);
    else outline.addRect(box);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    // Dash lengths count in units of the stroke width, so a wider frame also gets longer dashes
    // and gaps.
    stroker.setDashPattern(kPenStyles[style]);
    p.fillPath(stroker.createStroke(outline), ToQColor(AdvColorSelector1->SelectedColor()));
  }
  p.restore();
}

// Renders at picture size, whatever the view's zoom is, and changes no layer. The shape still
// comes from elliptic(), so ellipses need the zoom at 100 first, as OK_AdvGlowButtonClick
// arranges.
TIEBitmap TLyrCustomDraw_Form::Flattened() const {
  const TIELayerList& list = ImageEnView1->LayerList();
  const TIEBitmap& picture = list[0].Bitmap();
  if (picture.IsEmpty()) return {};
  // The darkened picture as the view renders it over its black background...
  QImage out(picture.Width(), picture.Height(), QImage::Format_RGB32);
  // Black stands for the view's background, which shows through the partly opaque layer 0: at
  // opacity 128 a channel of 200 ends near 100.
  out.fill(Qt::black);
  view::RenderLayer base;
  base.Bitmap = &picture;
  base.Width = picture.Width();
  base.Height = picture.Height();
  base.Opacity = list[0].Transparency;
  view::ViewMapping identity;
  // The picture rectangle equals the output rectangle, so nothing is scaled or shifted.
  identity.PictureRect = out.rect();
  view::RenderComposite(out, out.rect(), identity, {base}, view::RenderOptions{.Filter = ImageEnView1->EffectiveFilter()});
  // ...and every marking painted as the view paints it at 100 %.
  QPainter p(&out);
  // Upwards from layer 1, so where markings overlap, the higher one covers the frame of the lower.
  for (int i = 1; i < list.LayersCount(); ++i)
    if (list[i].Visible) paintMarking(p, list[i].Rect(), QRectF(list[i].Rect()), true);
  // The painter has to let go of the image before it is converted.
  p.end();
  return TIEBitmap::FromQImage(out);
}

// The division drops the remainder, so positions 5000 to 5049 all read 100 %.
void TLyrCustomDraw_Form::showLabels() {
  Zoom_Label->SetCaption(Formatted(Zoom_AdvTrackBar, Zoom_AdvTrackBar->Position() / 50));
  Opacity_Label->SetCaption(Formatted(Opacity_AdvTrackBar, Opacity_AdvTrackBar->Position()));
}

// The labels are renewed before the syncing_ test, so they also follow when No_ZoomClick moves the
// slider. In that case the zoom is already set and the rest is skipped.
void TLyrCustomDraw_Form::Zoom_AdvTrackBarChange() {
  showLabels();
  if (syncing_) return;
  ImageEnView1->SetZoom(Zoom_AdvTrackBar->Position() / 50);
  ImageEnView1ViewChange();  // also when the zoom stayed as it was
  ImageEnView1->Update();
}

// Brings the 100 % box and the ellipse switch in line with the view's zoom. syncing_ is set
// because SetChecked sends toggled, and No_ZoomClick would otherwise set the zoom in the middle of
// a zoom change.
void TLyrCustomDraw_Form::ImageEnView1ViewChange() {
  if (syncing_) return;
  syncing_ = true;
  const bool full = ImageEnView1->Zoom() == 100;
  No_Zoom->SetChecked(full);
  chkElliptical->setEnabled(full);
  syncing_ = false;
}

// Taking the tick away does nothing, as it names no other zoom. While zoom and slider are set,
// syncing_ stops their handlers from answering each other.
void TLyrCustomDraw_Form::No_ZoomClick() {
  if (syncing_ || !No_Zoom->Checked()) return;
  syncing_ = true;
  ImageEnView1->SetZoom(100);
  Zoom_AdvTrackBar->SetPosition(kZoomDefault);
  // Set by hand, because ImageEnView1ViewChange returns early while syncing_ is on.
  chkElliptical->setEnabled(true);
  syncing_ = false;
  showLabels();
  ImageEnView1->Update();
}

// Only layer 0 changes. The markings keep full brightness, since they are filled from layer0_ and
// not from the darkened layer.
void TLyrCustomDraw_Form::Opacity_AdvTrackBarChange() {
  ImageEnView1->LayerList()[0].Transparency = OpacityOf(Opacity_AdvTrackBar->Position());
  showLabels();
  ImageEnView1->Update();
}

void TLyrCustomDraw_Form::chkLockARClick() {
  ImageEnView1->SetShiftKeyLock(chkLockAR->Checked() ? TImageEnView::iessAlt_MaintainAR : TImageEnView::iessNone);
}

void TLyrCustomDraw_Form::Test_AdvGlowButtonClick() {
  TIELayerList& list = ImageEnView1->LayerList();
  const int current = ImageEnView1->LayersCurrent();
  if (current < 1) return;
  // Downwards, because a removal moves the higher layers down by one. Going up with 1 and 2
  // selected, removing 1 would turn 2 into 1 and the loop would pass it by.
  for (int i = list.LayersCount() - 1; i >= 1; --i)
    if (i == current || list[i].Selected) ImageEnView1->LayersRemove(i);
  // The old index may now belong to another marking or to none, so a second click must not find it
  // still current.
  ImageEnView1->SetLayersCurrent(0);
}

// The order matters: 100 % first, so that ellipses count, then flattening, then replacing the
// layers that were flattened. The base class closes the step last, when layer 0 already holds the
// result.
void TLyrCustomDraw_Form::OK_AdvGlowButtonClick() {
  No_Zoom->SetChecked(true);
  No_ZoomClick();
  TIEBitmap flat = Flattened();
  if (!flat.IsEmpty()) {
    ImageEnView1->LayerList().Reset(flat);
    // With layer0_ null, paintMarking can no longer paint anything over the finished picture.
    layer0_ = QImage();
    ImageEnView1->Update();
  }
  EffectDialog::OK_AdvGlowButtonClick();
}

// The pointer leads into the view's own layer 0 and holds only as long as that layer keeps its
// bitmap. Until "Übernehmen" has run, that bitmap is the plain picture without darkening or
// frames.
const TIEBitmap* TLyrCustomDraw_Form::ResultPicture(const QString& viewName) const {
  if (viewName != ImageEnView1->objectName() || ImageEnView1->LayerList()[0].Bitmap().IsEmpty()) return nullptr;
  return &ImageEnView1->LayerList()[0].Bitmap();
}
