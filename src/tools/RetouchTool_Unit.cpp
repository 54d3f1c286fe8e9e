/*
 * Turns the positions of the dialog's controls into retouch parameters. The change signals of the
 * value controls end in ControlChange, which rewrites RetouchTool.Params in full, and the view's
 * mouse handlers hand the strokes to RetouchTool, which works with those parameters. The
 * constructor has to create the controls before it connects them and binds them to setting keys,
 * because both steps follow the member pointers. One table, kParams, drives creation, signals,
 * settings and enabling of the mode parameters. The small properties dialog starts from the tool's
 * controls and gives its values back through TakeInto.
 */
#include "tools/RetouchTool_Unit.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "forms/EffectDialog.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

namespace {

// Applied in the constructor and again on activation, so both places have to use this one number.
constexpr int kUndoSteps = 20;
// Text numbers of the captions (German: + 10000).
constexpr int kCaptionTag = 4649, kModeTag = 4650, kShapeTag = 4651, kWidthTag = 4652, kHeightTag = 4653,
              kLinkTag = 4654, kFeatherTag = 4655, kOpacityTag = 4656, kPosTag = 4667, kRightHintTag = 4668,
              kUndoTag = 4669, kBrushCaptionTag = 4670, kBrushWidthTag = 4671, kBrushHeightTag = 4672,
              kBrushShapeTag = 4673, kBrushOpacityTag = 4674, kOkTag = 2098, kCancelTag = 2099;
// Where the brush preview's 80 x 80 square sits in the brush panel.
constexpr int kPreviewSide = 80, kPreviewLeft = 50, kPreviewTop = 190;

// The position in this list is the mode's number: it is stored under "Mode", cast to
// TIERetouchMode and used as the row of kModeControls. An entry can therefore only move together
// with those. Index 3, for instance, is "Auto-Sharpen" and picks row 3 with the two sharpening
// bars.
const QStringList& modeItems() {
  static const QStringList items = {"Smudge",     "Blur",       "Motion Blur", "Auto-Sharpen",
                                    "Sharpen",    "Unsharpen",  "Smooth",      "Pixelize",
                                    "Brightness", "Saturation", "Wave",        "Pencil Sketch"};
  return items;
}

// The mode parameters: the track bar, its caption (Tag), range and [Retouch] key with default.
struct TParamRow {
  // A pointer to member, since the table is shared by all forms and exists before any of them; a
  // form reaches its own bar with this->*bar.
  vcl::TAdvTrackBar* TRetouchTool_Form::*bar;
  // The object name. It must begin with a three-letter prefix, because buildParameterPanel cuts
  // off three characters: "trkSmudge" gives the labels "lblSmudge" and "posSmudge".
  const char* name;
  const char* caption;
  int tag;
  // These numbers serve twice: as range and start position of the bar, and as clamp and default of
  // the stored setting. The two cannot drift apart as long as both are taken from here.
  int min, max, def;
  const char* key;
};
// The row order is the order from top to bottom in the parameter panel. It is independent of the
// mode order: saturation stands before brightness here, after it in the mode list.
const TParamRow kParams[] = {
    {&TRetouchTool_Form::trkSmudge, "trkSmudge", "Smudge Pressure:", 4657, 0, 20, 15, "Smudge"},
    {&TRetouchTool_Form::trkSmudgeBlur, "trkSmudgeBlur", "Smudge Blur:", 4658, 1, 5, 3, "SmudgeBlur"},
    {&TRetouchTool_Form::trkBlurRadius, "trkBlurRadius", "Blur Radius:", 4659, 1, 30, 5, "BlurRadius"},
    {&TRetouchTool_Form::trkAutoSharpIntensity, "trkAutoSharpIntensity", "SharpIntensity:", 4660, 1, 100, 65,
     "AutoSharpIntensity"},
    {&TRetouchTool_Form::trkAutoSharpRate, "trkAutoSharpRate", "SharpRate:", 4661, 1, 20, 5, "AutoSharpRate"},
    {&TRetouchTool_Form::trkSmoothRadius, "trkSmoothRadius", "Smooth Radius:", 4662, 1, 30, 5, "SmoothRadius"},
    {&TRetouchTool_Form::trkPixelizeBlockSize, "trkPixelizeBlockSize", "PixelBlock Size:", 4663, 1, 30, 5,
     "PixBlockSize"},
    {&TRetouchTool_Form::trkSaturationAmount, "trkSaturationAmount", "Adjust Saturation:", 4664, -100, 100, 30,
     "Saturation"},
    {&TRetouchTool_Form::trkBrightnessAdjustment, "trkBrightnessAdjustment", "Adjust Brightness:", 4665, -255, 255,
     10, "Brightness"},
};

// Per mode (the mode list's order) the parameter track bars it uses.
using TBar = vcl::TAdvTrackBar* TRetouchTool_Form::*;
// An empty row is a mode without parameters, for which ControlChange disables all the parameter
// bars. Too many rows for kIERetouchModeCount do not compile, but a missing one silently becomes
// an empty row.
const std::vector<TBar> kModeControls[kIERetouchModeCount] = {
    {&TRetouchTool_Form::trkSmudge, &TRetouchTool_Form::trkSmudgeBlur},
    {&TRetouchTool_Form::trkBlurRadius},
    {},
    {&TRetouchTool_Form::trkAutoSharpIntensity, &TRetouchTool_Form::trkAutoSharpRate},
    {},
    {},
    {&TRetouchTool_Form::trkSmoothRadius},
    {&TRetouchTool_Form::trkPixelizeBlockSize},
    {&TRetouchTool_Form::trkBrightnessAdjustment},
    {&TRetouchTool_Form::trkSaturationAmount},
    {},
    {},
};

}  // namespace

// ==== the brush preview ====

TShapePreview::TShapePreview(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

// ControlChange calls this after every change of a control, so an unchanged shape returns before
// it asks for a repaint.
void TShapePreview::SetEllipse(bool e) {
  if (e == ellipse_) return;
  ellipse_ = e;
  update();
}

// Without a pen the fill covers the widget's own rectangle, so the size of the shape is set by the
// geometry ControlChange gives the widget. Smoothing is on for the ellipse alone; the rectangle
// keeps hard edges.
void TShapePreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, ellipse_);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(128, 128, 128));
  if (ellipse_) p.drawEllipse(rect());
  else p.drawRect(rect());
}

// ==== the dialog ====

TRetouchTool_Form::TRetouchTool_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("RetouchTool_Form"), QStringLiteral("Retouch")) {
  setWindowTitle(QStringLiteral("Pinsel Effect Tools"));
  vcl::SetTag(this, kCaptionTag);
  // Set before the first showing, because changing a window flag hides a widget that is already
  // visible.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* top = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  top->addLayout(row, 1);
  auto* brushPanel = vcl::Named(new QWidget(this), "Brush_Panel");
  buildBrushPanel(brushPanel);
  row->addWidget(brushPanel);
  row->addWidget(buildParameterPanel());

  ImageEnView1 = vcl::Named(new TImageEnView(this), "ImageEnView1");
  ImageEnView1->setMinimumSize(420, 420);
  ImageEnView1->SetBackgroundStyle(iebsPhotoLike);
  ImageEnView1->SetBackground(0x808080);
  row->addWidget(ImageEnView1, 1);
  // The processing object gets the addresses of the view's layer list and selection plane, so the
  // view has to exist first. On destruction the order is right by itself: members go before the
  // QWidget base deletes its children, the view among them.
  proc_ = std::make_unique<TImageEnProc>(&ImageEnView1->LayerList(), &ImageEnView1->SelectionPlane());
  proc_->SetUndoLimit(kUndoSteps);
  // The undo button is enabled or disabled in ControlChange, so a finished stroke has to run it
  // before "Undo" becomes available.
  RetouchTool.OnStrokeDone = [this] { ControlChange(); };
  ImageEnView1->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
    // The right button leaves here, before the stroke code, so opening the properties never starts
    // a stroke.
    if (b == Qt::RightButton) return BrushShowPropertiesDialog();
    if (ImageEnView1->MouseInteract() & miRetouchTool) RetouchTool.MouseDown(*ImageEnView1, *proc_, b, x, y);
  };
  // Moves are passed on whether or not a button is held; telling a stroke from plain movement is
  // left to RetouchTool.
  ImageEnView1->OnMouseMove = [this](Qt::KeyboardModifiers, int x, int y) { RetouchTool.MouseMove(*ImageEnView1, x, y); };
  ImageEnView1->OnMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
    // The release of the right button must not reach the tool, since its press did not either.
    if (b == Qt::LeftButton) RetouchTool.MouseUp(*ImageEnView1);
  };

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeOkButton());
  OK_AdvGlowButton->SetCaption(QStringLiteral("Übernehmen"));
  vcl::SetTag(OK_AdvGlowButton, kOkTag);
  buttons->addWidget(MakeCancelButton());
  Cancel_AdvGlowButton->SetCaption(QStringLiteral("Abbrechen"));
  vcl::SetTag(Cancel_AdvGlowButton, kCancelTag);
  top->addLayout(buttons);

  // The cast holds because both listed objects are combo boxes. currentIndexChanged also fires
  // when code changes the index, so TakeInto reaches ControlChange without calling it.
  for (QObject* c : std::initializer_list<QObject*>{cmbRetouchMode, cmbBrushShape})
    connect(static_cast<QComboBox*>(c), &QComboBox::currentIndexChanged, this, [this] { ControlChange(); });
  for (const TParamRow& r : kParams)
    connect(this->*r.bar, &QSlider::valueChanged, this, [this] { ControlChange(); });
  connect(Deckung_AdvTrackBar, &QSlider::valueChanged, this, [this] { ControlChange(); });
  connect(edtFeathering, &QSpinBox::valueChanged, this, [this] { ControlChange(); });
  // The two size bars take the way through linkChange, which may move the other bar before it
  // calls ControlChange.
  connect(trkBrushWidth, &QSlider::valueChanged, this, [this] { linkChange(trkBrushWidth); });
  connect(trkBrushHeight, &QSlider::valueChanged, this, [this] { linkChange(trkBrushHeight); });
  // Switching b=h on makes the width take over the height: 50 wide and 20 high becomes 20 by 20.
  // Switching it off leaves both sizes as they are.
  connect(chkLink, &QCheckBox::toggled, this, [this](bool on) {
    if (on) trkBrushWidth->SetPosition(trkBrushHeight->Position());
  });
  connect(chkAutoFit, &QCheckBox::toggled, this, [this] { chkAutoFitClick(); });
  connect(btnUndo, &QToolButton::clicked, this, [this] { btnUndoClick(); });

  // Shortens the integer keys; the two Bool keys below are written out because this helper fixes
  // the type to Int.
  auto key = [](const char* k, int def, forms::TKeyRange range, forms::TBinding b) {
    return forms::TSettingKey{QString::fromLatin1(k), forms::TKeyType::Int, def, range, std::move(b)};
  };
  // The opacity has no key, so a new dialog starts with the 35 its bar is created with. The bounds
  // of sizes and feathering repeat those in buildBrushPanel and must be changed together with
  // them.
  Settings().Add({
      key("Top", 100, {}, forms::FormTop(this)),
      key("Left", 200, {}, forms::FormLeft(this)),
      key("Mode", 0, forms::WithinOrDefault(0, kIERetouchModeCount - 1), forms::Bind(cmbRetouchMode)),
      key("BrushShape", 0, forms::WithinOrDefault(0, 1), forms::Bind(cmbBrushShape)),
      key("BrushWidth", 35, forms::Clamped(1, 150), forms::Bind(trkBrushWidth)),
      key("BrushHeight", 35, forms::Clamped(1, 150), forms::Bind(trkBrushHeight)),
      {"PosLink", forms::TKeyType::Bool, true, {}, forms::Bind(chkLink)},
      key("Feathering", 2, forms::Clamped(0, 150), forms::Bind(edtFeathering)),
      {"AutoFit", forms::TKeyType::Bool, true, {}, forms::Bind(chkAutoFit)},
  });
  // Bind receives the pointer's present value, so buildParameterPanel must have filled the members
  // by now.
  for (const TParamRow& r : kParams) Settings().Add({key(r.key, r.def, forms::Clamped(r.min, r.max), forms::Bind(this->*r.bar))});
  Init();
  // A control set to the value it already has sends no signal, so this call is what guarantees
  // that Params, labels and preview are filled at the start.
  ControlChange();
}

// Defined here and not in the header, where TImageEnProc is only declared: unique_ptr needs the
// complete type to delete it.
TRetouchTool_Form::~TRetouchTool_Form() = default;

// Creates the brush controls at fixed coordinates without a layout. ControlChange depends on that,
// because it moves and resizes the preview itself and a layout would override it.
void TRetouchTool_Form::buildBrushPanel(QWidget* panel) {
  // Placed as designed: the brush preview's position is part of the look.
  panel->setFixedSize(240, 470);
  // With a width but no height the widget gets the height of its size hint; without a width it
  // keeps its size. The widget is returned so that a call can be chained, as for the feathering
  // tool tip.
  auto at = [](QWidget* w, int x, int y, int width = -1, int height = -1) {
    w->move(x, y);
    if (width > 0) w->resize(width, height > 0 ? height : w->sizeHint().height());
    return w;
  };
  at(vcl::NewLabel(panel, "lblMode", "Pinsel Effekt Mode:", kModeTag), 8, 4, 200);
  cmbRetouchMode = vcl::Named(new vcl::TComboBox(panel), "cmbRetouchMode");
  cmbRetouchMode->SetItems(modeItems());
  at(cmbRetouchMode, 8, 22, 200);
  at(vcl::NewLabel(panel, "lblShape", "Pinsel Form:", kShapeTag), 8, 52, 120);
  cmbBrushShape = vcl::Named(new vcl::TComboBox(panel), "cmbBrushShape");
  cmbBrushShape->SetItems({QStringLiteral("Circle"), QStringLiteral("Rectangle")});
  at(cmbBrushShape, 8, 70, 120);
  chkLink = vcl::NewCheck(panel, "chkLink", "b=h", kLinkTag, true);
  chkLink->SetHint(QStringLiteral("Pinsel h = b"));
  at(chkLink, 140, 70, 90);
  // Pairs a bar with a new label for updateLabels. The caption holds the format and stays
  // unformatted; the label is empty until the first ControlChange fills it.
  auto readout = [&](vcl::TAdvTrackBar* bar, const char* name, const char* format) {
    bar->SetCaption(QString::fromUtf8(format));
    auto* l = vcl::NewLabel(bar->parentWidget(), name, "");
    l->setMinimumWidth(110);
    readouts_.emplace_back(bar, l);
    return l;
  };
  trkBrushWidth = vcl::NewTrack(panel, "trkBrushWidth", 1, 150, 35, kWidthTag);
  trkBrushWidth->SetHint(QStringLiteral("Pinselbreite"));
  at(readout(trkBrushWidth, "lblBrushWidth", "Breite: %d"), 8, 102, 120);
  at(trkBrushWidth, 8, 120, 170);
  trkBrushHeight = vcl::NewTrack(panel, "trkBrushHeight", 1, 150, 35, kHeightTag);
  trkBrushHeight->SetHint(QStringLiteral("Pinselhöhe"));
  trkBrushHeight->setOrientation(Qt::Vertical);
  // A vertical slider has its minimum at the bottom. Inverted, it starts at the top, so pulling
  // the handle down makes the brush higher.
  trkBrushHeight->setInvertedAppearance(true);
  at(readout(trkBrushHeight, "lblBrushHeight", "Höhe: %d"), 178, 150, 60);
  at(trkBrushHeight, 190, 170, 24, 150);
  // Gets no place here; ControlChange sets its geometry from the brush size.
  Shape1 = vcl::Named(new TShapePreview(panel), "Shape1");
  at(vcl::NewLabel(panel, "lblFeathering", "Feathering:", kFeatherTag), 8, 330, 90)->setToolTip(
      QStringLiteral("weiche Kante in Px"));
  edtFeathering = vcl::NewSpin(panel, "edtFeathering", 0, 150, 2, "weiche Kante in Px");
  at(edtFeathering, 100, 326, 70);
  Deckung_AdvTrackBar = vcl::NewTrack(panel, "Deckung_AdvTrackBar", 1, 100, 35, kOpacityTag);
  Deckung_AdvTrackBar->SetHint(QStringLiteral("Pinsel Deckung in % je Klick"));
  at(readout(Deckung_AdvTrackBar, "lblDeckung", "Deckung: %d"), 8, 356, 120);
  at(Deckung_AdvTrackBar, 8, 374, 200);
  chkAutoFit = vcl::NewCheck(panel, "chkAutoFit", "Zoom to Fit", 4666, true);
  at(chkAutoFit, 8, 404, 120);
  btnUndo = vcl::NewButton(panel, "btnUndo", "Undo");
  vcl::SetTag(btnUndo, kUndoTag);
  at(btnUndo, 140, 402, 80);
  at(vcl::NewLabel(panel, "lblRightButton", "rechte Maustaste -> Einstellung", kRightHintTag), 8, 440, 228);
}

// Gives each row of kParams two grid lines: caption and read-out side by side, the bar below
// across both columns. It also fills the form's bar members, which the constructor's connections
// and settings need afterwards.
QWidget* TRetouchTool_Form::buildParameterPanel() {
  auto* panel = vcl::Named(new QWidget(this), "Parameter_Panel");
  auto* grid = new QGridLayout(panel);
  int line = 0;
  for (const TParamRow& r : kParams) {
    // The joined name lives in a temporary and its pointer is valid only until this call returns.
    grid->addWidget(vcl::NewLabel(panel, (QByteArray("lbl") + (r.name + 3)).constData(), r.caption, r.tag), line, 0);
    vcl::TAdvTrackBar* bar = vcl::NewTrack(panel, r.name, r.min, r.max, r.def, kPosTag);
    bar->SetCaption(QStringLiteral("Pos: %d"));
    this->*r.bar = bar;
    auto* value = vcl::NewLabel(panel, (QByteArray("pos") + (r.name + 3)).constData(), "");
    value->setMinimumWidth(70);
    readouts_.emplace_back(bar, value);
    grid->addWidget(value, line++, 1);
    grid->addWidget(bar, line++, 0, 1, 2);
  }
  trkAutoSharpIntensity->SetHint(QStringLiteral("Auto schärfen Intensität"));
  // Replaces the kPosTag given in the loop, so the two sharpening bars must be retagged after it.
  trkAutoSharpIntensity->SetTag(4675);
  trkAutoSharpRate->SetHint(QStringLiteral("Auto schärfen Empfindlichkeit"));
  trkAutoSharpRate->SetTag(4676);
  // The first unused line takes all spare height and keeps the parameters together at the top.
  grid->setRowStretch(line, 1);
  panel->setMinimumWidth(200);
  return panel;
}

void TRetouchTool_Form::SetPicture(const TIEBitmap& picture) {
  // Remembered before the conversion below, since Picture has to return this format and not the
  // 24-bit one painted on.
  format_ = picture.PixelFormat();
  TIEBitmap work = picture;
  if (work.PixelFormat() != ie24RGB) work.ConvertTo(ie24RGB);
  // The undo steps belong to the previous picture; kept, they could bring it back over the new
  // one.
  proc_->ClearAllUndo();
  ImageEnView1->LayerList()[0].SetBitmap(work, true);
  ImageEnView1->Update();
  // Applies the zoom choice to the new picture; ControlChange then brings the undo button in line
  // with the cleared list.
  chkAutoFitClick();
  ControlChange();
}

// Converts only if the format differs from the one SetPicture saw. Before any SetPicture that is
// ie24RGB.
TIEBitmap TRetouchTool_Form::Picture() const {
  TIEBitmap out = ImageEnView1->IEBitmap();
  if (out.PixelFormat() != format_) out.ConvertTo(format_);
  return out;
}

// A mode outside the list, such as -1, gives an empty result, not an access beyond kModeControls.
std::vector<vcl::TAdvTrackBar*> TRetouchTool_Form::ModeControls(int mode) const {
  std::vector<vcl::TAdvTrackBar*> bars;
  if (mode < 0 || mode >= kIERetouchModeCount) return bars;
  for (TBar b : kModeControls[mode]) bars.push_back(this->*b);
  return bars;
}

void TRetouchTool_Form::linkChange(vcl::TAdvTrackBar* changed) {
  // b=h: the other side follows; its own change runs the change handler again.
  if (chkLink->Checked() && !linking_) {
    // The flag stops the nested call from writing back. With b=h on and the width moved to 60,
    // SetPosition(60) on the height enters linkChange again; that call skips this block and runs
    // ControlChange, then the outer call runs it once more with both sides at 60.
    linking_ = true;
    vcl::TAdvTrackBar* other = changed == trkBrushWidth ? trkBrushHeight : trkBrushWidth;
    other->SetPosition(changed->Position());
    linking_ = false;
  }
  ControlChange();
}

// The replacement is made in a copy of the caption, because replace changes its string in place
// and the "%d" is needed again next time. "Breite: %d" at position 35 shows "Breite: 35".
void TRetouchTool_Form::updateLabels() {
  for (auto& [bar, label] : readouts_)
    label->setText(QString(bar->Caption()).replace(QStringLiteral("%d"), QString::number(bar->Position())));
}

// Derives everything from the present control values, so a caller need not say what has changed
// and may call it as often as it likes. It sets no control's value and so triggers no further
// change signals.
void TRetouchTool_Form::ControlChange() {
  // 1. The view's mouse is the retouch brush alone.
  ImageEnView1->SetMouseInteract(miRetouchTool);
  // 2. The brush.
  TIERetouchParams& p = RetouchTool.Params;
  // Without a selection the index is -1; the clamp turns that into mode 0 before the cast.
  p.RetouchMode = TIERetouchMode(std::clamp(cmbRetouchMode->ItemIndex(), 0, kIERetouchModeCount - 1));
  // Any index other than 1, also -1 for no selection, means the circle.
  p.BrushShape = cmbBrushShape->ItemIndex() == 1 ? iebsRectangle : iebsCircle;
  p.BrushHeight = trkBrushHeight->Position();
  p.BrushWidth = trkBrushWidth->Position();
  p.Feathering = edtFeathering->Value();
  // Scales percent to the 0..255 range and cuts the fraction: 35 gives 89.25 and so 89, 50 gives
  // 127.5 and so 127.
  p.Transparency = int(vcl::Trunc(Deckung_AdvTrackBar->Position() * 2.55L));
  // 3. Only the mode's own parameters can be changed.
  const std::vector<vcl::TAdvTrackBar*> used = ModeControls(p.RetouchMode);
  for (const TParamRow& r : kParams) {
    vcl::TAdvTrackBar* bar = this->*r.bar;
    bar->setEnabled(std::find(used.begin(), used.end(), bar) != used.end());
  }
  // 4. Every mode's parameters, enabled or not.
  p.SmudgePressure = trkSmudge->Position();
  p.SmudgeBlur = trkSmudgeBlur->Position();
  p.AutoSharpenIntensity = trkAutoSharpIntensity->Position();
  // The bar's whole steps 1 to 20 become 0.05 to 1.0, so the default 5 is 0.25. The divisor must
  // stay a floating-point number, or every step below 20 would become 0.
  p.AutoSharpenRate = trkAutoSharpRate->Position() / 20.0;
  p.BlurRadius = trkBlurRadius->Position();
  p.SmoothRadius = trkSmoothRadius->Position();
  p.SaturationAmount = trkSaturationAmount->Position();
  p.BrightnessAdjustment = trkBrightnessAdjustment->Position();
  p.PixelizeBlockSize = trkPixelizeBlockSize->Position();
  // 5.
  updateLabels();
  ImageEnView1->update();
  // Whatever changes the undo list has to end in ControlChange, or the button keeps its old state.
  btnUndo->setEnabled(proc_->CanUndo());
  // 6. The preview: width + 1 by height + 1, centred on the 80 x 80 square (div cuts toward zero).
  const int w = p.BrushWidth + 1, h = p.BrushHeight + 1;
  // A width of 35 gives w = 36 and the left edge (80 - 36) / 2 + 50 = 72. A width of 150 gives w =
  // 151; -71 / 2 is cut to -35, so the shape starts at 15 and reaches beyond the square on both
  // sides.
  Shape1->setGeometry((kPreviewSide - w) / 2 + kPreviewLeft, (kPreviewSide - h) / 2 + kPreviewTop, w, h);
  Shape1->SetEllipse(p.BrushShape != iebsRectangle);
}

void TRetouchTool_Form::FormActivate() {
  // Centres on the area that task bars leave free. With no screen at all the window stays where it
  // is.
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
  // The style hook is optional and is tested before the call.
  if (effect::Hooks().ApplyStyle) effect::Hooks().ApplyStyle(this, ImageEnView1);
  proc_->SetUndoLimit(kUndoSteps);
  chkAutoFitClick();
  ControlChange();
}

// Reads the box and takes no argument, so SetPicture and FormActivate can use it to apply the
// present choice again.
void TRetouchTool_Form::chkAutoFitClick() { ImageEnView1->SetZoomToFit(chkAutoFit->Checked()); }

void TRetouchTool_Form::btnUndoClick() {
  // The method is public and can be called while the button is disabled, so it checks for itself.
  if (!proc_->CanUndo()) return;
  proc_->UndoAndSaveRedo();
  ImageEnView1->Update();
  ControlChange();
}

void TRetouchTool_Form::BrushShowPropertiesDialog() {
  auto* d = new TRetouchBrush_Form(this);
  // The values are read from the dialog's controls after it has closed, so it must still exist
  // here; deleteLater comes after that. Any result other than mrOk leaves the tool's controls
  // untouched.
  if (vcl::ShowModal(d) == vcl::mrOk) d->TakeInto(this);
  d->deleteLater();
}

// ==== the brush properties ====

TRetouchBrush_Form::TRetouchBrush_Form(TRetouchTool_Form* tool)
    : TDialogForm(tool, QStringLiteral("RetouchBrush_Form"), QString()) {
  setWindowTitle(QStringLiteral("Pinsel Eigenschaften"));
  vcl::SetTag(this, kBrushCaptionTag);
  auto* grid = new QGridLayout(this);
  int line = 0;
  // Puts a label and its input on one grid line and advances the counter, so that the buttons land
  // on the line after the last field.
  auto field = [&](const char* label, const char* name, int tag, QWidget* w) {
    grid->addWidget(vcl::NewLabel(this, name, label, tag), line, 0);
    grid->addWidget(w, line++, 1);
  };
  // The start values come from the tool's controls at each opening, and the ranges must match
  // theirs so that no value is cut on the way there or back.
  Width_Edit = vcl::NewSpin(this, "Width_Edit", 1, 150, tool->trkBrushWidth->Position());
  field("Breite:", "Width_Label", kBrushWidthTag, Width_Edit);
  Height_Edit = vcl::NewSpin(this, "Height_Edit", 1, 150, tool->trkBrushHeight->Position());
  field("Höhe:", "Height_Label", kBrushHeightTag, Height_Edit);
  Shape_ComboBox = vcl::Named(new vcl::TComboBox(this), "Shape_ComboBox");
  // The list is taken from the tool so that the same index means the same shape when TakeInto
  // hands it back.
  Shape_ComboBox->SetItems(tool->cmbBrushShape->Items());
  Shape_ComboBox->SetItemIndex(tool->cmbBrushShape->ItemIndex());
  field("Form:", "Shape_Label", kBrushShapeTag, Shape_ComboBox);
  Feathering_Edit = vcl::NewSpin(this, "Feathering_Edit", 0, 150, tool->edtFeathering->Value());
  field("Feathering:", "Feathering_Label", kFeatherTag, Feathering_Edit);
  Opacity_Edit = vcl::NewSpin(this, "Opacity_Edit", 1, 100, tool->Deckung_AdvTrackBar->Position());
  field("Deckung:", "Opacity_Label", kBrushOpacityTag, Opacity_Edit);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeOkButton());
  buttons->addWidget(MakeCancelButton());
  vcl::SetTag(Cancel_AdvGlowButton, kCancelTag);
  grid->addLayout(buttons, line, 0, 1, 2);
  Init();
}

void TRetouchBrush_Form::TakeInto(TRetouchTool_Form* tool) const {
  // With b=h on the height follows the width, as the sliders do.
  tool->trkBrushHeight->SetPosition(Height_Edit->Value());
  // The width must come last. With b=h on, 50 wide and 20 high, the height first pulls both bars
  // to 20, then the width pulls both to 50. With b=h off each bar keeps its own value.
  tool->trkBrushWidth->SetPosition(Width_Edit->Value());
  tool->cmbBrushShape->SetItemIndex(Shape_ComboBox->ItemIndex());
  tool->edtFeathering->SetValue(Feathering_Edit->Value());
  tool->Deckung_AdvTrackBar->SetPosition(Opacity_Edit->Value());
}
