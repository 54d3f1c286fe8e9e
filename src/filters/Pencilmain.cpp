/*
 * Lets the user type the values of the pencil sketch, draw it on the dialog's picture and go back
 * to a kept copy. The picture lives in layer 0 of the view, which is both what is shown and what
 * Picture returns. SetPicture replaces it and empties the list of copies, and activating the
 * dialog then adds a copy, so the picture should be set before the dialog is shown. Execute takes
 * the latest copy off the list and draws on it; Undo shows the latest one still there and closes
 * the dialog.
 */
#include "filters/Pencilmain.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <climits>
#include <cmath>

#include "forms/FormSettings.h"

namespace {
constexpr int kUndoLimit = 10;

double number(const vcl::TEdit* e, double fallback) {
  bool ok = false;
  const double v = e->text().trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? v : fallback;
}
// toInt accepts no fraction: "4.5" gives the fallback and is not rounded.
int whole(const vcl::TEdit* e, int fallback) {
  bool ok = false;
  const int v = e->text().trimmed().toInt(&ok);
  return ok ? v : fallback;
}
}  // namespace

TPencil_Form::TPencil_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("Pencil_Form"), QString()) {
  setWindowTitle(QStringLiteral("Pencil Pro"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  // Adds one labelled row and returns its edit field. A step of 0 means no arrow buttons, as for
  // the whole-number fields. row is captured by reference, so each call moves on to the next grid
  // row.
  auto field = [&](const char* name, const char* label, const char* start, double step) {
    auto* e = new vcl::TEdit(this, QString::fromLatin1(start));
    e->setObjectName(QString::fromLatin1(name));
    grid->addWidget(new vcl::TLabel(this, QString::fromUtf8(label)), row, 0);
    grid->addWidget(e, row, 1);
    if (step > 0) {
      for (int dir : {1, -1}) {
        auto* b = new QToolButton(this);
        b->setText(dir > 0 ? QStringLiteral("▲") : QStringLiteral("▼"));
        // Field, step and direction are captured by value, because the click comes long after the
        // loop and the lambda's parameters are gone.
        connect(b, &QToolButton::clicked, this, [this, e, step, dir] { StepField(e, step, dir); });
        grid->addWidget(b, row, dir > 0 ? 2 : 3);
      }
    }
    ++row;
    return e;
  };
  // The start texts here and below are the same as the fallbacks in Values; keep the two in step,
  // so that an unreadable text means the start value.
  edtLevelSteps = field("edtLevelSteps", "Colors to detect:", "2", 0);
  chkLimitTextures = new vcl::TCheckBox(this, QStringLiteral("Limit Textures to:"));
  chkLimitTextures->setObjectName(QStringLiteral("chkLimitTextures"));
  grid->addWidget(chkLimitTextures, row, 0);
  edtMaxTextures = new vcl::TEdit(this, QStringLiteral("10"));
  edtMaxTextures->setObjectName(QStringLiteral("edtMaxTextures"));
  // Matches the unticked box. The toggled connection below acts only on a change, so the first
  // state has to be set by hand.
  edtMaxTextures->setEnabled(false);
  grid->addWidget(edtMaxTextures, row++, 1);
  edtEdgeBlurAmount = field("edtEdgeBlurAmount", "Edge Blur:", "4", 0);
  edtEdgeAmount = field("edtEdgeAmount", "Edge Amount:", "0.5", 0.25);
  edtLineThickness = field("edtLineThickness", "Line Thickness:", "1", 0.25);
  edtDarkeningFactor = field("edtDarkeningFactor", "Darkening Factor:", "0.1", 0.25);
  edtLineAlpha = field("edtLineAlpha", "Line Transparency:", "0.1", 0.01);
  edtLineDensity = field("edtLineDensity", "Line Density:", "0.5", 0.01);
  edtLightness = field("edtLightness", "Image Lightness:", "4", 0.25);
  chkGrayScale = new vcl::TCheckBox(this, QStringLiteral("Gray-Scale"));
  chkGrayScale->setObjectName(QStringLiteral("chkGrayScale"));
  grid->addWidget(chkGrayScale, row++, 0, 1, 2);
  chkAntialiasedLines = new vcl::TCheckBox(this, QStringLiteral("Anti-aliased Lines"));
  chkAntialiasedLines->setObjectName(QStringLiteral("chkAntialiasedLines"));
  grid->addWidget(chkAntialiasedLines, row++, 0, 1, 2);
  Zoom_AdvTrackBar = new vcl::TAdvTrackBar(this, -99, 100, 0);
  Zoom_AdvTrackBar->setObjectName(QStringLiteral("Zoom_AdvTrackBar"));
  Zoom_AdvTrackBar->setOrientation(Qt::Horizontal);
  Zoom_AdvTrackBar->SetDefaultPosition(0);  // a right click sets it back to 100 %
  grid->addWidget(Zoom_AdvTrackBar, row++, 0, 1, 4);
  ProgressBar1 = new vcl::TProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  grid->addWidget(ProgressBar1, row++, 0, 1, 4);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1->setMinimumSize(400, 300);
  ImageEnView1->SetMouseInteract(miScroll);
  // row now equals the number of rows used so far, so the view spans them all beside the controls,
  // and the buttons go into the row below.
  grid->addWidget(ImageEnView1, 0, 4, row, 1);
  auto* buttons = new QHBoxLayout;
  Execute_Button = new vcl::TButton(this, QStringLiteral("Execute"));
  Execute_Button->setObjectName(QStringLiteral("Execute_Button"));
  Fit_Button = new vcl::TButton(this, QStringLiteral("Fit/100%"));
  Fit_Button->setObjectName(QStringLiteral("Fit_Button"));
  Undo_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("Undo"));
  // The object name differs from the member's name; a search by name has to use this text.
  Undo_AdvGlowButton->setObjectName(QStringLiteral("OK_AdvGlowButton_Undo"));
  Undo_AdvGlowButton->SetHint(QStringLiteral("Zurück setzen"));
  buttons->addWidget(Execute_Button);
  buttons->addWidget(Fit_Button);
  buttons->addWidget(Undo_AdvGlowButton);
  buttons->addWidget(MakeOkButton());
  buttons->addWidget(MakeCancelButton());
  OK_AdvGlowButton->setText(QStringLiteral("OK (Übernehmen)"));
  grid->addLayout(buttons, row, 0, 1, 5);
  connect(Execute_Button, &QPushButton::clicked, this, [this] { Execute_ButtonClick(); });
  connect(Undo_AdvGlowButton, &QToolButton::clicked, this, [this] { Undo_ButtonClick(); });
  connect(Fit_Button, &QPushButton::clicked, this, [this] {
    // Works as a switch: any other zoom goes to 100 %, and from 100 % the picture is fitted to the
    // view.
    if (ImageEnView1->Zoom() != 100) ImageEnView1->SetZoom(100);
    else ImageEnView1->Fit();
  });
  connect(chkLimitTextures, &QCheckBox::toggled, edtMaxTextures, &QWidget::setEnabled);
  connect(Zoom_AdvTrackBar, &QSlider::valueChanged, this, [this] { Zoom_AdvTrackBarChange(); });
  forms::RW_FormPos(this, QStringLiteral("PencilForm"), true);
  Init();
}

void TPencil_Form::SetPicture(const TIEBitmap& picture) {
  ImageEnView1->LayerList()[0].SetBitmap(picture, true);
  ImageEnView1->Update();
  // The old copies belong to the previous picture and must not come back through Undo or Execute.
  undo_.clear();
}

void TPencil_Form::saveCopy() {
  undo_.push_back(Picture());
  // The newest copy is at the back, so the oldest goes from the front: the eleventh copy pushes
  // out the first.
  if (int(undo_.size()) > kUndoLimit) undo_.erase(undo_.begin());
}

void TPencil_Form::FormActivate() {
  TDialogForm::FormActivate();
  ProgressBar1->setValue(0);
  Zoom_AdvTrackBar->SetPosition(0);
  // Gives Execute a copy to start from. Each activation adds one more of the picture as it stands,
  // within the limit.
  saveCopy();
}

TIEPencilSketchParams TPencil_Form::Values() const {
  TIEPencilSketchParams p;
  p.GrayScale = chkGrayScale->isChecked();
  p.LevelSteps = whole(edtLevelSteps, 2);
  // The typed limit counts only while its box is ticked; otherwise the largest int stands for no
  // limit.
  p.MaxTextures = chkLimitTextures->isChecked() ? whole(edtMaxTextures, 10) : INT_MAX;
  p.EdgeBlurAmount = whole(edtEdgeBlurAmount, 4);
  p.EdgeAmount = number(edtEdgeAmount, 0.5);
  p.LineThickness = number(edtLineThickness, 1);
  p.DarkeningFactor = number(edtDarkeningFactor, 0.1);
  p.LineAlpha = number(edtLineAlpha, 0.1);
  p.LineDensity = number(edtLineDensity, 0.5);
  p.Lightness = number(edtLightness, 4);
  p.AntialiasedLines = chkAntialiasedLines->isChecked();
  return p;
}

void TPencil_Form::Execute_ButtonClick() {
  // From the latest copy, which is used up: the next Execute works on this result.
  TIEBitmap work = undo_.empty() ? Picture() : undo_.back();
  // work was built from this entry, so it can be dropped now. The test is needed because pop_back
  // on an empty vector is undefined.
  if (!undo_.empty()) undo_.pop_back();
  // The sketch is drawn on work, so the view's layer keeps its old picture until the result is set
  // below.
  IEPencilSketch(work, Values(), [this](int p) {
    ProgressBar1->setValue(p);
    ProgressBar1->setVisible(p < 100);
  });
  ImageEnView1->LayerList()[0].SetBitmap(work, true);
  ImageEnView1->Update();
}

void TPencil_Form::Undo_ButtonClick() {
  // With no copy left the picture stays as it is; the dialog closes with mrOk in both cases.
  if (!undo_.empty()) {
    ImageEnView1->LayerList()[0].SetBitmap(undo_.back(), true);
    ImageEnView1->Update();
  }
  done(vcl::mrOk);
}

void TPencil_Form::StepField(vcl::TEdit* field, double step, int dir) {
  // A text that is not a number counts as 0.5 here, whichever field it is in, and the step is
  // added to that.
  const double v = number(field, 0.5) + dir * step;
  // A step below zero is ignored and not cut to 0: from 0.1, a step of 0.25 down would give -0.15,
  // so the field keeps 0.1.
  if (v < 0) return;
  // Rounding to hundredths removes the small errors that repeated binary additions leave, and the
  // 'g' format drops trailing zeros: 0.75 plus 0.25 is shown as 1.
  field->setText(QString::number(std::round(v * 100) / 100, 'g', 10));
}

void TPencil_Form::Zoom_AdvTrackBarChange() {
  const int p = Zoom_AdvTrackBar->Position();
  // Two straight lines meet at 100 %. Below 1 each step is one percent, so -99 gives 1 %; above
  // that each step is nine, so 50 gives 550 % and 100 gives 1000 %.
  const int zoom = p < 1 ? p + 100 : 9 * p + 100;
  ImageEnView1->SetZoom(zoom);
  QString hint = QStringLiteral("Zoom = %1%").arg(zoom);
  if (p != 0) hint += QStringLiteral(", re MB = 100%");
  Zoom_AdvTrackBar->SetHint(hint);
}

void TPencil_Form::FormClosing() { forms::RW_FormPos(this, QStringLiteral("PencilForm"), false); }
