// The layer settings editor's layout aids: grid and snapping, help lines,
// rulers, zoom, fit and centre, the move page, arrow keys, the undo of
// deleted layers, caption and status bar.
#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "imagepack/view/LayerTextEditor.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/LayerSettings_Unit.h"
#include "layers/LayoutAids.h"

namespace layersettings {

// A ruler starts hidden and appears only through Ruler_AdvOfficeCheckBoxClick. The silver ground
// comes from the palette and the automatic fill, so paintEvent has only the marks to draw. The
// view is held by a plain pointer and is asked for zoom and coordinates on every paint.
TRuler::TRuler(QWidget* parent, TImageEnView* view, Qt::Orientation o) : QWidget(parent), view_(view), o_(o) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));  // silver
  setPalette(pal);
  hide();
}

QSize TRuler::sizeHint() const { return o_ == Qt::Horizontal ? QSize(100, 20) : QSize(20, 100); }

void TRuler::paintEvent(QPaintEvent*) {
  // Pixels of the picture, marked every step that keeps labels about 50 screen pixels apart;
  // the marks stop at the picture's edges.
  QPainter p(this);
  p.setPen(Qt::black);
  // Zoom() is a percentage, so 100 becomes a factor of 1. The floor of 0.01 keeps the factor above
  // zero for the step search below.
  const double zoom = std::max(0.01, view_->Zoom() / 100.0);
  const int extent = o_ == Qt::Horizontal ? view_->LayerList().Width() : view_->LayerList().Height();
  int step = 1;
  // Takes the first step whose screen length reaches 50. At 100% that is 50 pixels, at 25% it is
  // 200 (200 * 0.25 = 50), and at 400% it is 20, because 10 would give only 40.
  for (int s : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000})
    if (s * zoom >= 50) {
      step = s;
      break;
    } else {
      step = s;
    }
  // x() and y() count from the parent widget, so the difference turns view coordinates into ruler
  // coordinates. This holds only while ruler and view share a parent. With the view at x = 20 and
  // the ruler at 0, every mark shifts right by 20.
  const int offset = o_ == Qt::Horizontal ? view_->x() - x() : view_->y() - y();
  // Four short marks lie between two labelled ones when the step is 5 or more: step 50 marks every
  // 10 pixels. For steps 1 and 2 the integer division gives 0, and the lower bound of 1 keeps the
  // loop advancing.
  for (int v = 0; v <= extent; v += std::max(1, step / 5)) {
    const double scr = (o_ == Qt::Horizontal ? view_->XBmp2Scr(v) : view_->YBmp2Scr(v)) + offset;
    const bool major = v % step == 0;
    const int len = major ? 10 : 4;
    if (o_ == Qt::Horizontal) {
      p.drawLine(QPointF(scr, height() - len), QPointF(scr, height()));
      if (major) p.drawText(QPointF(scr + 2, 10), QString::number(v));
    } else {
      p.drawLine(QPointF(width() - len, scr), QPointF(width(), scr));
      if (major) p.drawText(QPointF(1, scr - 2), QString::number(v));
    }
  }
}

}  // namespace layersettings

// Builds the controls into the host's grid, fills the move page and hooks up the preview's
// callbacks. LayerMove_Properties and ImageEnView1 must exist before the call, and both rulers
// before the preview first reports a view change.
void TLayerSettings_Form::buildLayoutAids(QWidget* host) {
  auto* g = new QGridLayout(host);
  g->setContentsMargins(0, 0, 0, 0);
  Raster_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(host, 0, 500, 8), "Raster_AdvSpinEdit");
  Raster_AdvSpinEdit->setSingleStep(2);
  Raster_AdvSpinEdit->SetCaption(QStringLiteral("Abstand "));
  Raster_AdvSpinEdit->setToolTip(QStringLiteral("Raster Abstand in Pixeln"));
  RasterColor_AdvOfficeColorSelector = vcl::Named(new vcl::TColorSelector(host, 128), "RasterColor_AdvOfficeColorSelector");
  RasterColor_AdvOfficeColorSelector->setToolTip(QStringLiteral("Rasterfarbe"));
  Raster_AdvGlowButton = vcl::Named(new vcl::TAdvGlowButton(host, QStringLiteral("Raster E/A")), "Raster_AdvGlowButton");
  // The button's down state is the grid switch itself: drawing the marks and starting the snap
  // both ask Down(), and no separate flag is kept.
  Raster_AdvGlowButton->setCheckable(true);
  HelpLine_AdvOfficeRadioGroup = vcl::Named(new vcl::TAdvOfficeRadioGroup(host, QStringLiteral(" Hilfslinien ")),
                                       "HelpLine_AdvOfficeRadioGroup");
  HelpLine_AdvOfficeRadioGroup->SetItems({QStringLiteral("Ohne"), QStringLiteral("Mitte"), QStringLiteral("Dreifach")});
  HelpLine_AdvOfficeRadioGroup->SetColumns(3);
  // The start values are set before the signals are connected below, so building the controls does
  // not run the handlers.
  HelpLine_AdvOfficeRadioGroup->SetItemIndex(0);
  HelpLine_AdvOfficeRadioGroup->setToolTip(QStringLiteral("Hilfslinien für Flyer, diese werden nicht ins Bild übernommen !!"));
  Ruler_AdvOfficeCheckBox = vcl::Named(new vcl::TAdvOfficeCheckBox(host, QStringLiteral("Lineal einblenden")), "Ruler_AdvOfficeCheckBox");
  Zoom_AdvTrackBar = vcl::Named(new vcl::TAdvTrackBar(host, -99, 100, 0), "Zoom_AdvTrackBar");
  Zoom_AdvTrackBar->setToolTip(QStringLiteral("Zoom 0%"));
  Fit_GlowButton = vcl::Named(new vcl::TAdvGlowButton(host, QStringLiteral("einpassen")), "Fit_GlowButton");
  Fit_GlowButton->setCheckable(true);
  Center_GlowButton = vcl::Named(new vcl::TAdvGlowButton(host, QStringLiteral("zentriert")), "Center_GlowButton");
  Center_GlowButton->setCheckable(true);
  Undo_AdvGlowButton = vcl::Named(new vcl::TAdvGlowButton(host, QStringLiteral("Undo")), "Undo_AdvGlowButton");
  Undo_AdvGlowButton->setToolTip(QStringLiteral("gelösche Ebenen zurück holen"));
  // ShowLayerInfo sets this state again from hasUndo_ on each call.
  Undo_AdvGlowButton->setEnabled(false);
  g->addWidget(Raster_AdvGlowButton, 0, 0);
  g->addWidget(Raster_AdvSpinEdit, 0, 1);
  g->addWidget(RasterColor_AdvOfficeColorSelector, 0, 2);
  g->addWidget(HelpLine_AdvOfficeRadioGroup, 1, 0, 1, 3);
  g->addWidget(Ruler_AdvOfficeCheckBox, 2, 0);
  g->addWidget(Fit_GlowButton, 2, 1);
  g->addWidget(Center_GlowButton, 2, 2);
  g->addWidget(Zoom_AdvTrackBar, 3, 0, 1, 2);
  g->addWidget(Undo_AdvGlowButton, 3, 2);

  connect(HelpLine_AdvOfficeRadioGroup, &vcl::TRadioGroup::Changed, this, [this] { HelpLine_AdvOfficeRadioGroupClick(); });
  // A new grid colour takes the same path as a new help line choice, because the marks are painted
  // into the picture and have to be rebuilt from the clean background.
  connect(RasterColor_AdvOfficeColorSelector, &vcl::TColorSelector::ColorSelected, this,
          [this] { HelpLine_AdvOfficeRadioGroupClick(); });
  connect(Raster_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] { Raster_AdvSpinEditChange(); });
  connect(Raster_AdvGlowButton, &QAbstractButton::clicked, this, [this] { Raster_AdvSpinEditChange(); });
  connect(Ruler_AdvOfficeCheckBox, &QAbstractButton::clicked, this, [this] { Ruler_AdvOfficeCheckBoxClick(); });
  connect(Zoom_AdvTrackBar, &QSlider::valueChanged, this, [this] { Zoom_AdvTrackBarChange(); });
  // clicked is emitted for the user's clicks and not when code changes the button's state.
  // Zoom_AdvTrackBarChange can therefore release the button without starting the fit handler.
  connect(Fit_GlowButton, &QAbstractButton::clicked, this, [this] { Fit_GlowButtonClick(); });
  connect(Center_GlowButton, &QAbstractButton::clicked, this, [this] { Center_GlowButtonClick(); });
  connect(Undo_AdvGlowButton, &QAbstractButton::clicked, this, [this] { Undo_AdvGlowButtonClick(); });
  // The filter gives these two controls their right-click actions, which are handled in
  // eventFilter.
  Zoom_AdvTrackBar->installEventFilter(this);
  Fit_GlowButton->installEventFilter(this);

  // The move page.
  auto* m = new QGridLayout(LayerMove_Properties);
  m->addWidget(new QLabel(QStringLiteral("Schrittweite entspricht Rasterabstand")), 0, 0, 1, 6);
  m->addWidget(new QLabel(QStringLiteral("<-- alles verschieben  |  Ebene verschieben  -->")), 1, 0, 1, 6);
  struct Move {
    // Address of the form's member pointer, so the loop below can store each new button in its own
    // member.
    vcl::TAdvGlowButton** button;
    const char* name;
    const char* caption;
    int row, col;
    int kind;  // 0 all, 1 one, 2 size
    int dx, dy;
  };
  // Pictures count y downwards, so the up arrows carry dy = -1. For the size buttons dx and dy
  // mean the change of width and height.
  const Move moves[] = {
      {&YPosUp_AdvGlowButton, "YPosUp_AdvGlowButton", "↑", 2, 1, 0, 0, -1},
      {&XPosLeft_AdvGlowButton, "XPosLeft_AdvGlowButton", "←", 3, 0, 0, -1, 0},
      {&XPosRight_AdvGlowButton, "XPosRight_AdvGlowButton", "→", 3, 2, 0, 1, 0},
      {&YPosDown_AdvGlowButton, "YPosDown_AdvGlowButton", "↓", 4, 1, 0, 0, 1},
      {&YPosUpOne_AdvGlowButton, "YPosUpOne_AdvGlowButton", "↑", 2, 4, 1, 0, -1},
      {&XPosLeftOne_AdvGlowButton, "XPosLeftOne_AdvGlowButton", "←", 3, 3, 1, -1, 0},
      {&XPosRightOne_AdvGlowButton, "XPosRightOne_AdvGlowButton", "→", 3, 5, 1, 1, 0},
      {&YPosDownOne_AdvGlowButton, "YPosDownOne_AdvGlowButton", "↓", 4, 4, 1, 0, 1},
      {&DecLyrwidth_AdvGlowButton, "DecLyrwidth_AdvGlowButton", "Breite -", 5, 0, 2, -1, 0},
      {&IncLyrwidth_AdvGlowButton, "IncLyrwidth_AdvGlowButton", "Breite +", 5, 1, 2, 1, 0},
      {&IncLyrHeight_AdvGlowButton, "IncLyrHeight_AdvGlowButton", "Höhe +", 5, 2, 2, 0, 1},
      {&DecLyrHeight_AdvGlowButton, "DecLyrHeight_AdvGlowButton", "Höhe -", 5, 3, 2, 0, -1},
  };
  for (const Move& mv : moves) {
    auto* b = vcl::Named(new vcl::TAdvGlowButton(LayerMove_Properties, QString::fromUtf8(mv.caption)), mv.name);
    *mv.button = b;
    m->addWidget(b, mv.row, mv.col);
    // The values are copied for the lambda because the table is local and gone by the time a
    // button is clicked.
    const int kind = mv.kind, dx = mv.dx, dy = mv.dy;
    connect(b, &QAbstractButton::clicked, this, [this, kind, dx, dy] {
      if (kind == 0) MoveAll(dx, dy);
      else if (kind == 1) MoveOne(dx, dy);
      else SizeOne(dx, dy);
    });
  }
  // The empty row below the buttons takes the spare height and keeps them together at the top.
  m->setRowStretch(6, 1);

  // What the preview reports.
  ImageEnView1->installEventFilter(this);
  ImageEnView1->OnLayerNotify = [this](int layer, TIELayerEvent e) {
    if (layer == 0) {
      // The background cannot be edited.
      if (ImageEnView1->LayersCount() > 1 && ImageEnView1->LayersCurrent() == 0) ImageEnView1->SetLayersCurrent(1);
      return;
    }
    // Deselecting passes through here as well as selecting, so current() may be null in the steps
    // that follow. Other events leave the controls alone.
    if (e != ielSelected && e != ielDeselected) return;
    StartGridSnap();
    showKindPage();
    if (TIELayer* l = current(); l && l->IsImageLayer()) Mask_AdvOfficeCheckBox->SetChecked(l->IsMask);
    Layer2Controls();
    ShowLayerInfo();
  };
  ImageEnView1->OnLayerSelectionChange = [this] { SetMenuitemModus(); };
  // Runs on each report of a drag. Setting the countdown to 4 again each time holds the snap back
  // until the reports have stopped for four ticks, about 100 ms. Automatic text size is switched
  // off even when the layer was only moved.
  ImageEnView1->OnLayerMoveSize = [this](int, const QRectF& r) {
    imgHeight_ = int(r.height());
    imgWidth_ = int(r.width());
    TextLayerAutoSize->SetChecked(false);
    snapCountdown_ = 4;
    if (GridSpacing > 1 && Raster_AdvGlowButton->Down()) Grid_Timer->SetEnabled(true);
  };
  ImageEnView1->OnDrawLayerBox = [](QPainter& p, int, const QRect& box) {
    p.setBrush(Qt::NoBrush);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(QColor(0, 255, 0), 1, Qt::DashLine));
    // A one-pixel outline covers one pixel more than the rectangle's width and height. For a box
    // over pixels 10 to 29 it runs from 9 to 30, so it lies just outside the layer on all four
    // sides.
    p.drawRect(box.adjusted(-1, -1, 0, 0));
  };
  ImageEnView1->OnViewChange = [this] {
    ShowLayerInfo();
    // One ruler is enough to ask, because the check box shows and hides both together.
    if (!HorzRuler->isHidden()) {
      HorzRuler->update();
      VertRuler->update();
    }
  };
  ImageEnView1->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
    if (b != Qt::RightButton || ImageEnView1->LayersCount() < 2) return;
    TIELayer* l = current();
    if (l && (l->Kind() == ielkText || l->Kind() == ielkLine) && l->Vector().Text.isEmpty()) {
      l->Vector().Text = QStringLiteral("???");
      ImageEnView1->Update();
    }
  };
  ImageEnView1->OnMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
    TIELayer* l = current();
    if (b == Qt::RightButton && l && (l->Kind() == ielkText || l->Kind() == ielkLine) &&
        l->Vector().Text == QLatin1String("???"))
      TextEditor_GlowButtonClick();
  };
}

// Watches the preview, the zoom slider and the fit button. Returning true keeps the event from the
// widget; anything not handled goes on to the base class.
bool TLayerSettings_Form::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ImageEnView1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Delete) {
      // Delete is consumed even when DeleteSelectedLayer declines to remove the layer.
      DeleteSelectedLayer();
      return true;
    }
    if (ImageEnView1SpecialKey(k->key(), k->modifiers())) return true;
  }
  // Leaving the preview closes its text editor, and the event still travels on to the base class.
  if (watched == ImageEnView1 && e->type() == QEvent::FocusOut) TLayerTextEditor::CloseOn(ImageEnView1);
  if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
    if (watched == Zoom_AdvTrackBar) {
      // A changed position runs Zoom_AdvTrackBarChange through the slider's signal, so zoom, hint
      // and status bar follow from there.
      Zoom_AdvTrackBar->SetPosition(0);
      return true;
    }
    if (watched == Fit_GlowButton) {
      // Fits the width and scrolls to the top edge, keeping the horizontal position. The button's
      // down state does not change.
      ImageEnView1->FitWidth();
      ImageEnView1->SetViewXY(ImageEnView1->ViewX(), 0);
      return true;
    }
  }
  return TDialogForm::eventFilter(watched, e);
}

// ---- grid, help lines and snapping ----

void TLayerSettings_Form::StartGridSnap() {
  // Two ticks, about 50 ms, pass before a newly selected layer snaps. The timer starts only while
  // the grid is on and its spacing exceeds 1.
  snapCountdown_ = 2;
  if (GridSpacing > 1 && Raster_AdvGlowButton->Down()) Grid_Timer->SetEnabled(true);
}

void TLayerSettings_Form::redrawBackground() {
  TIELayerList& l = ImageEnView1->LayerList();
  // Grid and help lines are pixels in layer 0, so the only way to remove them is to put the kept
  // picture back. Without one, layer 0 stays as it is.
  if (!cleanBackground_.IsEmpty()) l[0].Bitmap() = cleanBackground_;
}

// Rebuilds the background in a fixed order: clean picture, help lines, then grid marks. Starting
// from the clean picture stops old lines from piling up when the spacing, colour or choice
// changes.
void TLayerSettings_Form::HelpLine_AdvOfficeRadioGroupClick() {
  TIELayerList& l = ImageEnView1->LayerList();
  redrawBackground();
  TIEBitmap& bg = l[0].Bitmap();
  if (bg.IsEmpty()) return;
  // The clamp keeps the cast within the three choices; an index of -1 counts as 0, no help lines.
  layoutaids::DrawHelpLines(bg, layoutaids::THelpLines(std::clamp(HelpLine_AdvOfficeRadioGroup->ItemIndex(), 0, 2)));
  // Marks are drawn from a spacing of 1, while snapping needs more than 1, since whole pixel
  // positions already lie on a grid of 1.
  if (GridSpacing > 0 && Raster_AdvGlowButton->Down()) {
    layoutaids::DrawGridMarks(bg, GridSpacing, TColor2TRGB(RasterColor_AdvOfficeColorSelector->SelectedColor()));
  }
  ImageEnView1->Update();
}

void TLayerSettings_Form::Raster_AdvSpinEditChange() {
  // The shared spacing must be set before the redraw, which reads it.
  GridSpacing = Raster_AdvSpinEdit->Value();
  HelpLine_AdvOfficeRadioGroupClick();
  // Lets the new grid appear before the layers jump to it. Other handlers may run here, so the
  // button and the current layer are read afterwards.
  QApplication::processEvents();
  if (!Raster_AdvGlowButton->Down() || GridSpacing <= 1) return;
  const int was = ImageEnView1->LayersCurrent();
  TIELayerList& l = ImageEnView1->LayerList();
  // Snaps every layer above the background. Grid_TimerTimer works on the current layer, so each
  // one is made current in turn, and a countdown of 1 reaches 0 inside the call and snaps at once.
  // The former selection is restored after the loop.
  for (int i = 1; i < l.LayersCount(); ++i) {
    l.SetLayersCurrent(i);
    snapCountdown_ = 1;
    Grid_TimerTimer();
  }
  l.SetLayersCurrent(was);
}

// Counts down one tick and snaps the current layer when the count falls below 1, then stops the
// timer. Set to 4, it passes 3, 2 and 1 and snaps on the fourth tick. The preview and the position
// in the status bar are refreshed on every tick.
void TLayerSettings_Form::Grid_TimerTimer() {
  --snapCountdown_;
  if (snapCountdown_ < 1 && GridSpacing > 1) {
    Grid_Timer->SetEnabled(false);
    // current() is null for layer 0, so the background is never moved.
    if (TIELayer* l = current()) {
      l->PosX = layoutaids::SnapToGrid(l->PosX, GridSpacing);
      l->PosY = layoutaids::SnapToGrid(l->PosY, GridSpacing);
    }
  }
  ImageEnView1->Update();
  const TIELayer& c = ImageEnView1->LayerList().CurrentLayer();
  StatusBar1->SetPanelText(1, QStringLiteral("%1 - %2").arg(c.PosX).arg(c.PosY));
}

// ---- zoom, fit, centre, rulers ----

void TLayerSettings_Form::Zoom_AdvTrackBarChange() {
  const int p = Zoom_AdvTrackBar->Position();
  // The automatic fit is switched off first so that the zoom chosen on the slider can stand.
  ImageEnView1->SetAutoFit(false);
  ImageEnView1->SetZoom(layoutaids::ZoomOfSlider(p));
  Zoom_AdvTrackBar->setToolTip(layoutaids::ZoomHint(p));
  // While the slider is not on screen the hint is stored but not popped up.
  if (Zoom_AdvTrackBar->isVisible()) QToolTip::showText(QCursor::pos(), Zoom_AdvTrackBar->toolTip(), Zoom_AdvTrackBar);
  Fit_GlowButton->SetDown(false);
  ShowLayerInfo();
  // Kept for restoreScroll, which brings this vertical position back when the fit button is
  // released.
  rememberedScrollY_ = ImageEnView1->ViewY();
}

void TLayerSettings_Form::Fit_GlowButtonClick() {
  // Fitting leaves the slider untouched, so it still holds the earlier zoom. Releasing the button
  // takes that zoom again along with the remembered vertical scroll.
  if (Fit_GlowButton->Down()) {
    ImageEnView1->Fit();
  } else {
    ImageEnView1->SetAutoFit(false);
    ImageEnView1->SetZoom(layoutaids::ZoomOfSlider(Zoom_AdvTrackBar->Position()));
    restoreScroll();
  }
  ShowLayerInfo();
}

void TLayerSettings_Form::restoreScroll() { ImageEnView1->SetViewXY(ImageEnView1->ViewX(), rememberedScrollY_); }

void TLayerSettings_Form::Center_GlowButtonClick() { ImageEnView1->SetCenter(Center_GlowButton->Down()); }

void TLayerSettings_Form::Ruler_AdvOfficeCheckBoxClick() {
  const bool on = Ruler_AdvOfficeCheckBox->Checked();
  HorzRuler->setVisible(on);
  VertRuler->setVisible(on);
}

// ---- the move page and arrow keys ----

void TLayerSettings_Form::MoveAll(int dx, int dy) {
  // The step is read from the spacing field. With a spacing of 12 and dx = -1, a layer at x = 40
  // goes to 28.
  const int g = Raster_AdvSpinEdit->Value();
  TIELayerList& l = ImageEnView1->LayerList();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Painting is held while the layers move, so the preview does not show them shifting one by one.
  ImageEnView1->LockPaint();
  // The edited layer (1) stays where it is.
  for (int i = 2; i < l.LayersCount(); ++i) {
    l[i].PosX += dx * g;
    l[i].PosY += dy * g;
  }
  ImageEnView1->UnlockPaint();
  QApplication::restoreOverrideCursor();
  // The snap started here applies to the current layer, not to all the layers moved above.
  movedByButton();
}

// After a move button: repaint, and the snap one tick later (whether the grid shows or not).
void TLayerSettings_Form::movedByButton() {
  ImageEnView1->Update();
  snapCountdown_ = 1;
  // A spacing of 0 or 1 starts no snap, and the layer stays where the button put it.
  if (GridSpacing > 1) Grid_Timer->SetEnabled(true);
  ShowLayerInfo();
}

void TLayerSettings_Form::MoveOne(int dx, int dy) {
  TIELayer* l = current();
  if (!l) return;
  const int g = Raster_AdvSpinEdit->Value();
  l->PosX += dx * g;
  l->PosY += dy * g;
  movedByButton();
}

void TLayerSettings_Form::SizeOne(int dw, int dh) {
  TIELayer* l = current();
  if (!l) return;
  // Whole-number half of the spacing: 12 gives 6, 9 gives 4, and 0 or 1 gives 0, which adds
  // nothing.
  const int step = Raster_AdvSpinEdit->Value() / 2;
  // A layer never shrinks below one pixel: width 4 less a step of 6 would be -2 and becomes 1.
  l->Width = std::max(1, l->Width + dw * step);
  l->Height = std::max(1, l->Height + dh * step);
  ImageEnView1->Update();
  ShowLayerInfo();
}

bool TLayerSettings_Form::ImageEnView1SpecialKey(int key, Qt::KeyboardModifiers m) {
  TIELayer* l = current();
  // False tells eventFilter that the key was not used, so it is passed on. A used key is consumed
  // there, and no snap follows the nudge.
  if (!l || !layoutaids::NudgeLayer(*l, key, m)) return false;
  ImageEnView1->Update();
  ShowLayerInfo();
  return true;
}

// ---- delete and undo ----

void TLayerSettings_Form::DeleteSelectedLayer() {
  TIELayerList& l = ImageEnView1->LayerList();
  // Only the layers added in the editor go: the background and the edited layer stay.
  if (l.LayersCurrent() < 2) return;
  // The whole list is saved before the removal. A further Delete overwrites it, so only the last
  // one can be undone.
  undoLayers_ = l;
  hasUndo_ = true;
  // The number counts the layers beyond the background and the edited one before the removal, not
  // the position of the deleted layer. With four layers it is 2.
  undoCaption_ = QStringLiteral("Entfernte Ebene ") + QString::number(l.LayersCount() - 2);
  Undo_AdvGlowButton->setToolTip(undoCaption_);
  ImageEnView1->LayersRemove(l.LayersCurrent());
  ShowLayerInfo();
}

void TLayerSettings_Form::Undo_AdvGlowButtonClick() {
  if (!hasUndo_) return;
  // Puts back the whole list as it stood at the Delete, so changes made to any layer since then
  // are dropped too.
  ImageEnView1->LayerList() = undoLayers_;
  hasUndo_ = false;
  undoLayers_ = TIELayerList();
  // The saved background carries the grid and help lines of that moment; redrawing brings it into
  // line with the present settings.
  HelpLine_AdvOfficeRadioGroupClick();
  ShowLayerInfo();
}

// ---- caption and status bar ----

void TLayerSettings_Form::ShowLayerInfo() {
  setWindowTitle(QStringLiteral("EinstEbenen Form"));
  const TIELayerList& l = ImageEnView1->LayerList();
  const TIEBitmap& bg = l[0].Bitmap();
  StatusBar1->SetPanelText(0, bg.HasAlphaChannel() ? QStringLiteral("Farbe: RGBA32-bit") : QStringLiteral("Farbe: RGB24-bit"));
  const TIELayer& c = l.CurrentLayer();
  StatusBar1->SetPanelText(1, QStringLiteral("%1 - %2").arg(c.PosX).arg(c.PosY));
  StatusBar1->SetPanelText(2, QStringLiteral("Zoom: ") + QLocale().toString(ImageEnView1->Zoom(), 'f', 1) + QStringLiteral("%"));
  // The background is not counted: three layers show as 2, and a lone background leaves the panel
  // empty.
  StatusBar1->SetPanelText(3, l.LayersCount() >= 2 ? QStringLiteral("Ebenenanzahl: %1").arg(l.LayersCount() - 1) : QString());
  StatusBar1->SetPanelText(4, QStringLiteral("Name: ") + c.Name + QStringLiteral(" Nr: ") + QString::number(l.LayersCurrent()));
  // An image layer reports the size of its picture, other kinds the size of the layer itself.
  const int w = c.IsImageLayer() ? c.Bitmap().Width() : c.Width;
  const int h = c.IsImageLayer() ? c.Bitmap().Height() : c.Height;
  StatusBar1->SetPanelText(5, QStringLiteral("Breite: ") + layoutaids::Grouped(w));
  StatusBar1->SetPanelText(6, QStringLiteral("Höhe: ") + layoutaids::Grouped(h));
  // Only the edited layer counts as modified, not layers added beside it. The rectangle is
  // compared as well, so a mere move or resize is enough.
  const bool modified = l.LayersCount() > 1 && (!l[1].SameDrawing(startLayer_) || l[1].Rect() != startLayer_.Rect());
  StatusBar1->SetPanelText(7, modified ? QStringLiteral("Modifiziert") : QString());
  StatusBar1->SetPanelText(8, hasUndo_ ? QStringLiteral("Undo: 1") : QString());
  Undo_AdvGlowButton->setEnabled(hasUndo_);
}
