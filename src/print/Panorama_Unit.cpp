// The panorama window: two pictures, their marked areas, the search on a
// worker thread and the joined result.
#include "print/Panorama_Unit.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "imagepack/IEGeometry.h"
#include "imagepack/view/OpenPictureDialog.h"
#include "imagepack/view/TImageEnView.h"
#include "print/PanoramaSearch.h"

namespace {

// Joins two loaded pictures into one. The input views hold the 24-bit work copies, la_ and ra_
// their marked areas, and two offset pairs say how to join: bx_/by_ through the match, ex_/ey_
// along the edge. JoinPictures starts the worker, which posts its result back to searchFinished on
// the window's thread; that ends the thread, sets the offset and builds result_. The arrows change
// the offsets and rebuild without a search. A joinable worker_ means a search is running, so the
// thread must be joined before the commands that test Searching() work again.
const char* const kRightLoad = " rechtes Bild laden !";
const char* const kMarkAreas = " gleiche Bereiche festlegen ! rechter Bereich muß grösser sein !";

vcl::TAdvGlowButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
  auto* b = vcl::Named(new vcl::TAdvGlowButton(parent, caption), name);
  if (!hint.isEmpty()) b->SetHint(hint);
  return b;
}

// The label of a marked area: "li : x/y, w,h", or "li: 0,0" when there is none.
QString AreaText(const char* side, const QRect& area) {
  if (area.isEmpty()) return QStringLiteral("%1: 0,0").arg(QLatin1String(side));
  return QStringLiteral("%1 : %2/%3, %4,%5")
      .arg(QLatin1String(side))
      .arg(area.x())
      .arg(area.y())
      .arg(area.width())
      .arg(area.height());
}

}  // namespace

TPanorama_Form::TPanorama_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("Panorama_Form"), QString()) {
  setWindowTitle(QStringLiteral("Panorama"));
  HelpTopic = QStringLiteral("panorama.htm");
  buildControls();
  Init();
}

// Destroying a std::thread that is still joinable ends the program, and the worker reads stop_ of
// this object, so the search is stopped and joined before the members go.
TPanorama_Form::~TPanorama_Form() { stopSearch(); }

void TPanorama_Form::SetTarget(TPanoramaTarget target) {
  target_ = std::move(target);
  if (target_.FormPos) target_.FormPos(this, true);
}

void TPanorama_Form::buildControls() {
  const QString arrowHint =
      QStringLiteral("rechtes Bild verschieben 1Pixel, mit Shift 5Pixel\nmove right Picture 1pixel, with shift 5pixel");
  linkes_bild = vcl::Named(new TImageEnView(this), "linkes_bild");
  rechtes_bild = vcl::Named(new TImageEnView(this), "rechtes_bild");
  neues_bild = vcl::Named(new TImageEnView(this), "neues_bild");
  neues_bild->SetAutoFit(true);
  Left_Label = vcl::Named(new vcl::TLabel(this, QStringLiteral("li: 0,0")), "Left_Label");
  Right_Label = vcl::Named(new vcl::TLabel(this, QStringLiteral("re: 0,0")), "Right_Label");
  Diff_Label = vcl::Named(new vcl::TLabel(this, QStringLiteral("DiffValue: ")), "Diff_Label");
  LoadLeft_Button = Button(this, "LoadLeft_Button", QStringLiteral("laden li Bild"), QStringLiteral("linkes Teilbild"));
  LoadRight_Button = Button(this, "LoadRight_Button", QStringLiteral("laden re Bild"), QStringLiteral("rechtes Teilbild"));
  Join_Button = Button(this, "Join_Button", QStringLiteral("Bilder verbinden"));
  Accept_Button = Button(this, "Accept_Button", QStringLiteral("Übernehmen"));
  RotateLeft_Button = Button(this, "RotateLeft_Button", QStringLiteral("li Bild drehen / rotate le Picture"));
  RotateRight_Button = Button(this, "RotateRight_Button", QStringLiteral("re Bild drehen / rotate ri Picture"));
  Left_Arrow = Button(this, "Left_Arrow", QStringLiteral("←"), arrowHint);
  Right_Arrow = Button(this, "Right_Arrow", QStringLiteral("→"), arrowHint);
  Up_Arrow = Button(this, "Up_Arrow", QStringLiteral("↑"), arrowHint);
  Down_Arrow = Button(this, "Down_Arrow", QStringLiteral("↓"), arrowHint);
  FitLeft_Button = Button(this, "FitLeft_Button", QStringLiteral("autofit"));
  FitRight_Button = Button(this, "FitRight_Button", QStringLiteral("autofit"));
  FitResult_Button = Button(this, "FitResult_Button", QStringLiteral("autofit"));
  Edge_CheckBox = vcl::Named(new vcl::TCheckBox(this, QStringLiteral("verbinden an Kante")), "Edge_CheckBox");
  Edge_CheckBox->SetHint(QStringLiteral(
      "Bilder mit gleicher höhe nur an Außenkante verbinden / bind picture with same height on outline"));
  ProgressBar1 = vcl::Named(new vcl::TProgressBar(this), "ProgressBar1");
  ProgressBar1->setRange(0, 100);
  StatusBar1 = vcl::Named(new vcl::TStatusBar(this, 4), "StatusBar1");
  // Join waits for fitting areas or the edge mode; Accept and the arrows wait for showResult to
  // get a picture that is not empty.
  Join_Button->setEnabled(false);
  Accept_Button->setEnabled(false);
  for (auto* b : {Left_Arrow, Right_Arrow, Up_Arrow, Down_Arrow}) b->setEnabled(false);

  auto* pictures = new QGridLayout;
  pictures->addWidget(linkes_bild, 0, 0);
  pictures->addWidget(rechtes_bild, 0, 1);
  // Side 0 is the left column, side 1 the right. Each row stands under its own picture, and the
  // label takes the width that is left over.
  for (int side = 0; side < 2; ++side) {
    auto* row = new QHBoxLayout;
    row->addWidget(side ? LoadRight_Button : LoadLeft_Button);
    row->addWidget(side ? RotateRight_Button : RotateLeft_Button);
    row->addWidget(side ? FitRight_Button : FitLeft_Button);
    row->addWidget(side ? Right_Label : Left_Label, 1);
    pictures->addLayout(row, 1, side);
  }
  auto* controls = new QHBoxLayout;
  controls->addWidget(Join_Button);
  controls->addWidget(Edge_CheckBox);
  for (auto* b : {Left_Arrow, Right_Arrow, Up_Arrow, Down_Arrow, FitResult_Button}) controls->addWidget(b);
  controls->addWidget(Diff_Label, 1);
  controls->addWidget(ProgressBar1);
  controls->addWidget(MakeHelpButton());
  controls->addWidget(Accept_Button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pictures, 1);
  layout->addLayout(controls);
  layout->addWidget(neues_bild, 1);
  layout->addWidget(StatusBar1);
  resize(1000, 760);

  wireView(linkes_bild, true);
  wireView(rechtes_bild, false);
  connect(LoadLeft_Button, &QToolButton::clicked, this, [this] { LoadLeft_ButtonClick(); });
  connect(LoadRight_Button, &QToolButton::clicked, this, [this] { LoadRight_ButtonClick(); });
  connect(Join_Button, &QToolButton::clicked, this, [this] { JoinPictures(); });
  connect(Accept_Button, &QToolButton::clicked, this, [this] { Accept_ButtonClick(); });
  connect(Edge_CheckBox, &QCheckBox::clicked, this, [this] { Edge_CheckBoxClick(); });
  // Directions as in the picture: x grows to the right, y downwards.
  const struct {
    vcl::TAdvGlowButton* button;
    int dx, dy;
  } arrows[] = {{Left_Arrow, -1, 0}, {Right_Arrow, 1, 0}, {Up_Arrow, 0, -1}, {Down_Arrow, 0, 1}};
  // dx and dy are captured by value because the table is gone by the time a button is clicked.
  for (const auto& a : arrows)
    connect(a.button, &QToolButton::clicked, this, [this, dx = a.dx, dy = a.dy] {
      ArrowClick(dx, dy, QApplication::keyboardModifiers() & Qt::ShiftModifier);
    });
  for (bool leftSide : {true, false}) {
    auto* b = leftSide ? RotateLeft_Button : RotateRight_Button;
    connect(b, &QToolButton::clicked, this, [this, leftSide] { RotateClick(leftSide, true); });
    // The right mouse button turns the other way: a left click turns counter-clockwise, a right
    // press clockwise.
    vcl::OnRightPress(b, [this, leftSide] { RotateClick(leftSide, false); });
  }
  for (auto [b, view] : {std::pair{FitLeft_Button, linkes_bild}, std::pair{FitRight_Button, rechtes_bild},
                         std::pair{FitResult_Button, neues_bild}})
    connect(b, &QToolButton::clicked, this, [view] {
      view->SetAutoFit(!view->AutoFit());
      if (!view->AutoFit()) view->SetZoom(100);
    });
}

void TPanorama_Form::wireView(TImageEnView* view, bool leftSide) {
  view->SetMouseInteract(miSelect);
  TIEGripStyle& grips = view->SelectionGripStyle();
  grips.Shape = iegsCircle;
  grips.BrushColor = 0xFFFFFF;
  grips.Size = 3;
  // SelX2 and SelY2 lie one past the selection, while QRect built from two points counts its
  // second point as inside; hence the - 1. A selection from 10 to 30 gives a width of 20.
  auto area = [view] {
    return view->Selected() ? QRect(QPoint(view->SelX1(), view->SelY1()), QPoint(view->SelX2() - 1, view->SelY2() - 1))
                            : QRect();
  };
  // A left press starts a new mark, so the old area is dropped at once and the Join button cannot
  // use it while the new one is being drawn.
  view->OnMouseDown = [this, leftSide](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
    if (b != Qt::LeftButton) return;
    (leftSide ? la_ : ra_) = QRect();
    showArea(leftSide);
  };
  view->OnSelectionChanging = [this, leftSide, area] {
    (leftSide ? la_ : ra_) = panorama::ClipArea(picture(leftSide), area());
    showArea(leftSide);
  };
  // During the drag only the area and its label follow. The finished selection goes through the
  // setters, so that the left side can propose a right area once instead of at each mouse move.
  view->OnSelectionChange = [this, leftSide, area] {
    if (leftSide)
      SetLeftArea(area());
    else
      SetRightArea(area());
  };
}

// Returns the bitmap inside the view, not a copy: writing to it changes what the view shows, and
// an Update() must follow.
TIEBitmap& TPanorama_Form::picture(bool leftSide) { return (leftSide ? linkes_bild : rechtes_bild)->IEBitmap(); }

void TPanorama_Form::showArea(bool leftSide) {
  (leftSide ? Left_Label : Right_Label)->SetCaption(AreaText(leftSide ? "li" : "re", leftSide ? la_ : ra_));
  updateJoinEnabled();
}

void TPanorama_Form::updateJoinEnabled() {
  // Both comparisons are strict: with a left and a right area of 100 pixels width the button stays
  // off, since the search would have only one column to try.
  const bool fits = !la_.isEmpty() && !ra_.isEmpty() && la_.width() < ra_.width() && la_.height() < ra_.height();
  // The edge mode needs no marks, but a running search blocks both modes.
  Join_Button->setEnabled(!Searching() && (fits || Edge_CheckBox->Checked()));
}

void TPanorama_Form::SetLeftArea(const QRect& area) {
  la_ = panorama::ClipArea(picture(true), area);
  showArea(true);
  // A right area is proposed: the left one's size and 5 pixels more, as far
  // from the right picture's left edge as the left area is from the left
  // picture's right edge.
  if (!la_.isEmpty() && !rechtes_bild->Selected() && !picture(false).IsEmpty()) {
    // Example: the left picture is 1000 wide and its area starts at 900 with width 80, so d = 1000
    // - 980 = 20 and the right area runs from column 20 to 105, 85 wide. Select takes the corner
    // one past the end.
    const int d = picture(true).Width() - (la_.x() + la_.width());
    rechtes_bild->Select(d, la_.y(), d + la_.width() + 5, la_.y() + la_.height() + 5);
    // Near the right picture's border clipping can take the 5 extra pixels away again; the Join
    // button then stays off until a larger area is marked by hand.
    ra_ = panorama::ClipArea(picture(false), QRect(d, la_.y(), la_.width() + 5, la_.height() + 5));
    showArea(false);
  }
}

void TPanorama_Form::SetRightArea(const QRect& area) {
  ra_ = panorama::ClipArea(picture(false), area);
  showArea(false);
}

// ---- loading and turning -------------------------------------------------------------------

bool TPanorama_Form::LoadPicture(bool leftSide, const QString& path) {
  // The file is read into a local picture first, so a failed load leaves the old picture, its area
  // and the remembered paths as they were.
  TIEBitmap pic;
  QString why;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = IELoadPictureFile(path, pic, &why);
  QApplication::restoreOverrideCursor();
  ProgressBar1->SetPosition(0);
  if (!ok) {
    vcl::MessageDlg(QFileInfo(path).fileName() + QStringLiteral(": ") + why, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  pic.ConvertTo(ie24RGB);  // the work copies are 24-bit; alpha plays no part
  pic.RemoveAlphaChannel();
  TImageEnView* view = leftSide ? linkes_bild : rechtes_bild;
  view->IEBitmap() = std::move(pic);
  view->Deselect();
  view->Update();
  if (target_.SetPanoramaDir) target_.SetPanoramaDir(QFileInfo(path).absolutePath() + QLatin1Char('/'));
  (leftSide ? leftFile_ : rightFile_) = path;
  // The first file loaded also becomes the path of the side still without one, so the open dialog
  // for that side starts from it.
  if ((leftSide ? rightFile_ : leftFile_).isEmpty()) (leftSide ? rightFile_ : leftFile_) = path;
  StatusBar1->SetPanelText(leftSide ? 0 : 1, QFontMetrics(font()).elidedText(path, Qt::ElideMiddle, 200));
  (leftSide ? la_ : ra_) = QRect();
  // The old mark belonged to the previous picture's coordinates; with the area empty, the label
  // returns to 0,0 and updateJoinEnabled runs again.
  showArea(leftSide);
  return true;
}

void TPanorama_Form::LoadLeft_ButtonClick() {
  loadDialog(true);
  // The overlap with the right picture lies at the left picture's right end, so the view scrolls
  // there for marking.
  linkes_bild->horizontalScrollBar()->setValue(linkes_bild->horizontalScrollBar()->maximum());
  StatusBar1->SetPanelText(3, QString::fromUtf8(kRightLoad));
}

void TPanorama_Form::LoadRight_ButtonClick() {
  loadDialog(false);
  StatusBar1->SetPanelText(3, QString::fromUtf8(kMarkAreas));
}

void TPanorama_Form::loadDialog(bool leftSide) {
  // Goes into the dialog as the proposal and comes back as the chosen file.
  QString file = leftSide ? leftFile_ : rightFile_;
  if (target_.SetOpenFileName) target_.SetOpenFileName(file);
  int filter = target_.FilterIndex ? target_.FilterIndex() : 1;
  const QString title = leftSide ? QStringLiteral("linkes Teilbild") : QStringLiteral("rechtes Teilbild");
  if (!vcl::PromptOpenFile(title, target_.OpenFilter ? target_.OpenFilter() : QString(), file, &filter,
                           target_.PanoramaDir ? target_.PanoramaDir() : QString()) ||
      file.isEmpty())
    return;
  // Reached only when a file was chosen: after a cancel the remembered filter stays.
  if (target_.SetFilterIndex) target_.SetFilterIndex(filter);
  LoadPicture(leftSide, file);
}

void TPanorama_Form::RotateClick(bool leftSide, bool counterClockwise) {
  // searchFinished applies the found offset to the pictures and areas in the window, not to the
  // worker's copies. Turning one of them during a search would make the offset meaningless.
  if (Searching() || picture(leftSide).IsEmpty()) return;
  TImageEnView* view = leftSide ? linkes_bild : rechtes_bild;
  view->IEBitmap() = IERotate(picture(leftSide), counterClockwise ? 90 : -90, false, TRGB{255, 255, 255});
  view->Deselect();
  view->Update();
  (leftSide ? la_ : ra_) = QRect();
  showArea(leftSide);
}

void TPanorama_Form::FormActivate() {
  StatusBar1->SetPanelText(3, QStringLiteral(" linkes Bild laden !"));
  Accept_Button->setEnabled(false);
  for (auto* b : {Left_Arrow, Right_Arrow, Up_Arrow, Down_Arrow}) b->setEnabled(false);
  ex_ = ey_ = 0;
  if (Edge_CheckBox->Checked()) {
    // In the edge mode the arrows change bx_ and by_ too, so the match offset is kept aside for
    // the moment the box is unticked.
    savedBx_ = bx_, savedBy_ = by_;
    Join_Button->setEnabled(true);
  }
  // The browser's first two selected pictures are the left and the right one.
  const QStringList paths = target_.SelectionPaths ? target_.SelectionPaths() : QStringList();
  // The two paths are handled separately: a first file that cannot be read does not keep the
  // second from loading.
  if (!paths.isEmpty() && LoadPicture(true, paths[0]))
    linkes_bild->verticalScrollBar()->setValue(rechtes_bild->verticalScrollBar()->value());
  if (paths.size() > 1 && LoadPicture(false, paths[1]))
    StatusBar1->SetPanelText(2, QString::fromUtf8(kMarkAreas));
}

// ---- joining -------------------------------------------------------------------------------

void TPanorama_Form::JoinPictures() {
  // Assigning to a std::thread that is still joinable ends the program, so a second start must be
  // turned away here.
  if (Searching()) return;
  const TIEBitmap &left = picture(true), &right = picture(false);
  if (Edge_CheckBox->Checked()) {
    if (left.IsEmpty() || right.IsEmpty()) return;
    ex_ = ey_ = 0;
    result_ = panorama::JoinAtEdge(left, right, 0, 0);
    showResult();
    return;
  }
  if (!panorama::AreasFit(left, la_, right, ra_)) {
    vcl::MessageBox(QStringLiteral("Markierung fehlt oder li Bereich1 > re Bereich !"),
                    QStringLiteral("Parameter ungültig"), vcl::MB_OK);
    return;
  }
  // The search runs on its own thread over shared copies of the pictures;
  // the window stays usable, and Esc stops it.
  stop_ = false;
  // Switched off directly: updateJoinEnabled asks Searching(), which is still false until the
  // thread below exists.
  Join_Button->setEnabled(false);
  ProgressBar1->SetPosition(0);
  Diff_Label->SetCaption(QStringLiteral("DiffValue: "));
  // Pictures and areas are captured by value. Of the window's state the worker reads only stop_,
  // which is atomic; anything else would need a lock.
  worker_ = std::thread([this, left = TIEBitmap(left), right = TIEBitmap(right), la = la_, ra = ra_] {
    panorama::TSearchControl control;
    control.Stop = &stop_;
    control.Progress = [this](int percent) {
      // Progress is called on the worker, and Qt widgets may be touched only on the window's
      // thread, so the new position is queued to it.
      QMetaObject::invokeMethod(this, [this, percent] { ProgressBar1->SetPosition(percent); }, Qt::QueuedConnection);
    };
    const panorama::TSearchResult r = panorama::FindBestOffset(left, la, right, ra, control);
    // Posted after a stop or a misfit as well, because searchFinished is what joins the thread and
    // lets Searching() become false.
    QMetaObject::invokeMethod(
        this, [this, r] { searchFinished(r.ok, r.bx, r.by, r.diff); }, Qt::QueuedConnection);
  });
}

void TPanorama_Form::searchFinished(bool ok, int bx, int by, double diff) {
  // Must come before updateJoinEnabled, which sees a joinable thread as a running search. The wait
  // is short, as posting this call was the worker's last step; stopSearch may have joined already,
  // hence the test.
  if (worker_.joinable()) worker_.join();
  ProgressBar1->SetPosition(0);
  updateJoinEnabled();
  if (!ok) return;  // stopped: the previous result stays
  bx_ = bx, by_ = by;
  // The label rounds, the verdict does not: 20.04 is shown as 20.0 and still gets "nicht optimal",
  // being above 20.
  QString text = QStringLiteral("DiffValue: ") + QString::number(diff, 'f', 1);
  if (panorama::NotOptimal(diff)) text += QStringLiteral(" nicht optimal !");
  Diff_Label->SetCaption(text);
  result_ = panorama::JoinAtOffset(picture(true), la_, picture(false), ra_, bx_, by_);
  showResult();
}

void TPanorama_Form::stopSearch() {
  // Joining a thread that is not joinable throws, so without a search there is nothing to do.
  if (!worker_.joinable()) return;
  // Set before the join; otherwise the window would wait for the complete search instead of about
  // one row of offsets.
  stop_ = true;
  worker_.join();
}

void TPanorama_Form::showResult() {
  // joined_ opens the arrows and Accept; an empty result closes them again.
  joined_ = !result_.IsEmpty();
  neues_bild->IEBitmap() = result_;
  neues_bild->Update();
  StatusBar1->SetPanelText(2, QStringLiteral("Image Size: %1 x %2").arg(result_.Height()).arg(result_.Width()));
  ProgressBar1->SetPosition(0);
  Accept_Button->setEnabled(joined_);
  for (auto* b : {Left_Arrow, Right_Arrow, Up_Arrow, Down_Arrow}) b->setEnabled(joined_);
}

void TPanorama_Form::rebuild() {
  if (Edge_CheckBox->Checked())
    result_ = panorama::JoinAtEdge(picture(true), picture(false), ex_, ey_);
  else
    result_ = panorama::JoinAtOffset(picture(true), la_, picture(false), ra_, bx_, by_);
  showResult();
}

void TPanorama_Form::ArrowClick(int dx, int dy, bool shift) {
  if (!joined_ || Searching()) return;
  // The offset of the match moves by 1 against the picture; the edge offset
  // with it by 1, or by 5 with Shift.
  const int step = shift ? 5 : 1;
  // The sign is reversed because bx_ is the match's place inside the right area. Going from 40 to
  // 39 starts the right picture one column earlier, so its content lies one pixel further right.
  bx_ -= dx, by_ -= dy;
  // Both pairs move in either mode, though rebuild draws with only one of them. In the edge mode
  // Shift and the right arrow take ex_ from 0 to 5, a gap of 5 columns.
  ex_ += dx * step, ey_ += dy * step;
  rebuild();
}

void TPanorama_Form::Edge_CheckBoxClick() {
  if (Edge_CheckBox->Checked()) {
    savedBx_ = bx_, savedBy_ = by_;
    ex_ = ey_ = 0;
    Join_Button->setEnabled(!Searching());
  } else {
    // Drops what the arrows did to the match offset during the edge mode. The result shown stays
    // until the next join or arrow click.
    bx_ = savedBx_, by_ = savedBy_;
    updateJoinEnabled();
  }
}

void TPanorama_Form::Accept_ButtonClick() {
  if (!joined_ || Searching()) return;
  // Held separately, so the picture handed to MakeDocument does not depend on result_, which is
  // emptied below.
  const TIEBitmap picture = result_;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  linkes_bild->IEBitmap() = TIEBitmap();
  rechtes_bild->IEBitmap() = TIEBitmap();
  linkes_bild->Update();
  rechtes_bild->Update();
  // Numbering starts with Panorama0 and goes on for as long as this window object lives.
  if (target_.MakeDocument) target_.MakeDocument(QStringLiteral("Panorama%1").arg(count_), picture);
  ++count_;
  neues_bild->IEBitmap() = TIEBitmap();
  neues_bild->Update();
  result_ = TIEBitmap();
  joined_ = false;
  la_ = ra_ = QRect();
  // With both areas empty the labels return to 0,0 and Join goes off, unless the edge box is
  // ticked.
  showArea(true);
  showArea(false);
  QApplication::restoreOverrideCursor();
  accept();
}

void TPanorama_Form::keyPressEvent(QKeyEvent* e) {
  // Esc stops a running search and keeps what was there; otherwise it closes.
  if (e->key() == Qt::Key_Escape && Searching()) {
    // Only the flag is set, without a join, so the window does not block: the worker notices it
    // between rows and searchFinished cleans up. The return keeps Esc from reaching the base class
    // and closing the window.
    stop_ = true;
    return;
  }
  TDialogForm::keyPressEvent(e);
}

void TPanorama_Form::FormClosing() {
  stopSearch();
  if (target_.FormPos) target_.FormPos(this, false);
}
