/*
 * Builds the frame dialog, previews the chosen frame over the picture and saves the frame as a
 * mask file. In ImageEnVect1, layer 0 holds the picture, with a margin around it when it is to be
 * fitted, and the layer above holds the frame. Control changes lead to Preview_CheckBoxMouseUp,
 * which draws a new frame from Params() and keeps its mask in mask_; changes that affect layer 0
 * go through Fit, which ends in the same routine. Width changes wait until Timer1 finds the slider
 * at rest. FormActivate has to supply both layers before the preview can draw.
 */
#include "text/Border_Unit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "mytools/Cursors.h"
#include "platform/Paths.h"
#include "vcl/ColorPick.h"
#include "vcl/ColorWheel.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"
#include "vcl/Timers.h"

using namespace borderframe;

// Set to 4 by each slider change and lowered by one per tick; the redraw waits until it reaches
// zero.
int BorderCountdown = 0;
// Compared with the slider on the next tick, so a width still in motion is not drawn.
int BorderSettledWidth = 0;

namespace {

vcl::TAdvShape* swatch(QWidget* parent, const char* name, vcl::TColor c, int tag) {
  auto* s = vcl::Named(new vcl::TAdvShape(parent, c), name);
  s->SetTag(tag);
  s->setFixedSize(22, 22);
  return s;
}
}  // namespace

TBorder_Form::TBorder_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("Border_Form"), QStringLiteral("Border")) {
  setWindowTitle(QStringLiteral("Rahmenfarben"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  HelpTopic = QStringLiteral("rahmen.htm");
  // The controls have to exist before the settings are declared, because the bindings below take
  // their pointers.
  buildControls();
  using forms::TKeyType;
  // Both functions hold a reference to the colour member itself, so a binding may not outlive the
  // form. The setter changes only the member; FormActivate later brings the swatches in line.
  auto color = [](vcl::TColor& c) {
    return forms::TBinding{[&c] { return QVariant(qlonglong(c)); }, [&c](const QVariant& v) { c = vcl::TColor(v.toLongLong()); }};
  };
  // FgrColorto and BgrColorto are bound to constants: they report 255 and 65535 and ignore what is
  // read, so these keys have no effect on the dialog.
  Settings().Add({
      {"Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Left", TKeyType::Int, 200, {}, forms::FormLeft(this)},
      {"Width", TKeyType::Int, 30, forms::Clamped(2, 500), forms::Bind(Width_AdvTrackBar)},
      {"Rectangle", TKeyType::Bool, true, {}, forms::Bind(Rectangle_RadioButton)},
      {"Ellipse", TKeyType::Bool, false, {}, forms::Bind(Ellipse_RadioButton)},
      {"Fit", TKeyType::Bool, false, {}, forms::Bind(Einpassen_AdvOfficeCheckBox)},
      {"F3d", TKeyType::Bool, false, {}, forms::Bind(f3d_AdvOfficeCheckBox)},
      {"T3d", TKeyType::Bool, false, {}, forms::Bind(T3d_AdvOfficeCheckBox)},
      {"Soft", TKeyType::Bool, false, {}, forms::Bind(Soft_AdvOfficeCheckBox)},
      {"Soft3d", TKeyType::Bool, false, {}, forms::Bind(Soft3D_AdvOfficeCheckBox)},
      {"M3d", TKeyType::Bool, false, {}, forms::Bind(m3D_AdvOfficeCheckBox)},
      {"Flat", TKeyType::Bool, false, {}, forms::Bind(Flat_AdvOfficeCheckBox)},
      {"FgrColor", TKeyType::Color, 255, {}, color(from_)},
      {"FgrColorto", TKeyType::Color, 255, {}, forms::TBinding{[] { return QVariant(qlonglong(255)); }, [](const QVariant&) {}}},
      {"BgrColor", TKeyType::Color, 65535, {}, color(to_)},
      {"BgrColorto", TKeyType::Color, 65535, {}, forms::TBinding{[] { return QVariant(qlonglong(65535)); }, [](const QVariant&) {}}},
  });
  Init();
}

void TBorder_Form::buildControls() {
  auto* main = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  main->addLayout(left);
  main->addLayout(right);

  Image1 = vcl::Named(new vcl::TColorWheel(this), "Image1");
  Image1->setToolTip(QStringLiteral("li MB= Color, re MB = zu Color"));
  Image1->SetPickCursor(mytools::cursorFor(9));  // the colour-picking pointer
  // The right button picks the to-colour, any other button the from-colour.
  connect(Image1, &vcl::TColorWheel::Picked, this,
          [this](vcl::TColor c, Qt::MouseButton button) { setcolor(button != Qt::RightButton, c); });
  connect(Image1, &vcl::TColorWheel::Hovered, this, [this](vcl::TColor c) { showChannels(c); });
  left->addWidget(Image1);
  Color_Label = vcl::NewLabel(this, "Color_Label", "von Color", 511);
  toColor_Label = vcl::NewLabel(this, "toColor_Label", "zu Color", 512);
  Label1 = vcl::NewLabel(this, "Label1", "R: ", -1);
  Label2 = vcl::NewLabel(this, "Label2", "G: ", -1);
  Label3 = vcl::NewLabel(this, "Label3", "B: ", -1);
  auto* reads = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(Color_Label), static_cast<QWidget*>(toColor_Label)}) reads->addWidget(w);
  left->addLayout(reads);
  auto* rgb = new QHBoxLayout;
  for (auto* l : {Label1, Label2, Label3}) rgb->addWidget(l);
  left->addLayout(rgb);
  White_AdvShape = swatch(this, "White_AdvShape", vcl::clWhite, 529);
  Black_AdvShape = swatch(this, "Black_AdvShape", 0, 530);
  Forground_AdvShape = swatch(this, "Forground_AdvShape", from_, 531);
  Background_AdvShape = swatch(this, "Background_AdvShape", to_, 532);
  Color_SpeedButton = vcl::NewButton(this, "Color_SpeedButton", "...", "WindowsColorDialog");
  vcl::SetTag(Color_SpeedButton, 515);
  Change_color = vcl::NewButton(this, "Change_color", "<>", "tausche Farben ");
  auto* swatches = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{White_AdvShape, Black_AdvShape, Forground_AdvShape,
                                                    Background_AdvShape, Color_SpeedButton, Change_color})
    swatches->addWidget(w);
  left->addLayout(swatches);
  // Only these two swatches react to the mouse, through eventFilter; the other two just show the
  // current from- and to-colour.
  for (auto* s : {White_AdvShape, Black_AdvShape}) s->installEventFilter(this);
  connect(Color_SpeedButton, &QToolButton::clicked, this, [this] {
    // The colour dialog starts at the from-colour and can change only that one; when PickColor
    // returns false nothing is set or redrawn.
    vcl::TColor c = from_;
    if (vcl::PickColor(this, c, vcl::TColorPickStyle::Standard)) setcolor(true, c);
  });
  connect(Change_color, &QToolButton::clicked, this, [this] { SwapColors(); });

  Rectangle_RadioButton = vcl::Named(new vcl::TRadioButton(this, QStringLiteral("Rechteck")), "Rectangle_RadioButton");
  vcl::SetTag(Rectangle_RadioButton, 75);
  Rectangle_RadioButton->setChecked(true);
  Ellipse_RadioButton = vcl::Named(new vcl::TRadioButton(this, QStringLiteral("Ellipse")), "Ellipse_RadioButton");
  vcl::SetTag(Ellipse_RadioButton, 519);
  left->addWidget(Rectangle_RadioButton);
  left->addWidget(Ellipse_RadioButton);
  // One connection is enough: radio buttons under the same parent exclude each other, so a switch
  // in either direction toggles Ellipse once. Connecting both would draw each change twice.
  connect(Ellipse_RadioButton, &QRadioButton::toggled, this, [this] { Preview_CheckBoxMouseUp(); });

  auto check = [this, left](const char* name, const char* caption, int tag, bool on = false) {
    auto* c = vcl::NewOfficeCheck(this, name, caption, on);
    vcl::SetTag(c, tag);
    left->addWidget(c);
    return c;
  };
  T3d_AdvOfficeCheckBox = check("T3d_AdvOfficeCheckBox", "3D Licht seitlich", 521);
  f3d_AdvOfficeCheckBox = check("f3d_AdvOfficeCheckBox", "3D seitlich Fläche", 526);
  m3D_AdvOfficeCheckBox = check("m3D_AdvOfficeCheckBox", "3D Fläche rundum", 527);
  Soft3D_AdvOfficeCheckBox = check("Soft3D_AdvOfficeCheckBox", "3D soft Übergang", 522);
  Flat_AdvOfficeCheckBox = check("Flat_AdvOfficeCheckBox", "3D flach transparent", 523);
  Soft_AdvOfficeCheckBox = check("Soft_AdvOfficeCheckBox", "weicher Übergang", 528);
  Einpassen_AdvOfficeCheckBox = check("Einpassen_AdvOfficeCheckBox", "Bild einpassen", 525);
  Preview_AdvOfficeCheckBox = check("Preview_AdvOfficeCheckBox", "mit Vorschau", 534, true);
  const std::pair<vcl::TAdvOfficeCheckBox*, TStyleBox> boxes[] = {
      {Soft3D_AdvOfficeCheckBox, sbGradient}, {m3D_AdvOfficeCheckBox, sbRidge}, {f3d_AdvOfficeCheckBox, sbGroove},
      {T3d_AdvOfficeCheckBox, sbSideLight},   {Flat_AdvOfficeCheckBox, sbFlat}, {Soft_AdvOfficeCheckBox, sbSoft},
      {Einpassen_AdvOfficeCheckBox, sbFit}};
  // The handler gets its own copy of the style value, because the table and the loop variables are
  // gone by the time a box is clicked.
  for (const auto& [box, which] : boxes)
    connect(box, &QCheckBox::toggled, this, [this, which = which](bool on) { styleClicked(which, on); });
  // Checking the box draws at once; unchecking it makes the preview routine return early, so the
  // last frame stays visible.
  connect(Preview_AdvOfficeCheckBox, &QCheckBox::toggled, this, [this] { Preview_CheckBoxMouseUp(); });

  Width_AdvTrackBar = vcl::NewTrack(this, "Width_AdvTrackBar", 2, 500, 20);
  Width_AdvTrackBar->SetHint(QStringLiteral("Breite des Rahmens in Pixeln,\nframe wide in pixel"));
  Width_Label = vcl::NewLabel(this, "Width_Label", "Breite 20 Px");
  left->addWidget(Width_Label);
  left->addWidget(Width_AdvTrackBar);
  Timer1 = new vcl::TTimer(this, 150, false);
  Timer1->OnTimer = [this] { Timer1Timer(); };
  // The label follows the slider immediately, but the costly redraw is left to Timer1. Each
  // further move sets the countdown back to 4, so a steady drag keeps postponing it.
  connect(Width_AdvTrackBar, &QSlider::valueChanged, this, [this](int w) {
    Width_Label->setText(QStringLiteral("Breite %1 Px").arg(w));
    BorderCountdown = 4;
    Timer1->SetEnabled(true);
  });

  ImageEnVect1 = vcl::Named(new TImageEnView(this), "ImageEnVect1");
  ImageEnVect1->setMinimumSize(480, 360);
  View = ImageEnVect1;
  ImageEnVect2 = vcl::Named(new TImageEnView(this), "ImageEnVect2");
  ImageEnVect2->setFixedSize(120, 90);
  ImageEnVect2->setToolTip(QStringLiteral("Maske"));
  vcl::SetTag(ImageEnVect2, 535);
  ImageEnVect2->SetBackgroundStyle(iebsChessboard);
  right->addWidget(ImageEnVect1, 1);
  auto* under = new QHBoxLayout;
  under->addWidget(ImageEnVect2);
  SpeedButton1 = vcl::NewButton(this, "SpeedButton1", "1:1", "Original anpassen / Original autofit");
  vcl::SetTag(SpeedButton1, 533);
  // Switches between fitting the picture to the view and showing it at 100 percent.
  connect(SpeedButton1, &QToolButton::clicked, this, [this] {
    if (ImageEnVect1->AutoFit()) {
      ImageEnVect1->SetAutoFit(false);
      ImageEnVect1->SetZoom(100);
    } else {
      ImageEnVect1->SetAutoFit(true);
    }
  });
  under->addWidget(SpeedButton1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeOkButton());
  vcl::SetTag(OK_AdvGlowButton, 545);
  buttons->addWidget(MakeCancelButton());
  Cancel_AdvGlowButton->setObjectName(QStringLiteral("AdvGlowButton3"));
  vcl::SetTag(Cancel_AdvGlowButton, 537);
  Save_AdvGlowButton = vcl::NewButton(this, "Save_AdvGlowButton", "speichern");
  vcl::SetTag(Save_AdvGlowButton, 536);
  connect(Save_AdvGlowButton, &QToolButton::clicked, this, [this] { Save_AdvGlowButtonClick(); });
  buttons->addWidget(Save_AdvGlowButton);
  buttons->addWidget(MakeHelpButton());
  vcl::SetTag(Help_AdvGlowButton, 141);
  under->addLayout(buttons);
  right->addLayout(under);
}

TBorderStyle TBorder_Form::style() const {
  TBorderStyle s;
  s.gradient = Soft3D_AdvOfficeCheckBox->isChecked();
  s.ridge = m3D_AdvOfficeCheckBox->isChecked();
  s.groove = f3d_AdvOfficeCheckBox->isChecked();
  s.sideLight = T3d_AdvOfficeCheckBox->isChecked();
  s.flat = Flat_AdvOfficeCheckBox->isChecked();
  s.soft = Soft_AdvOfficeCheckBox->isChecked();
  s.fit = Einpassen_AdvOfficeCheckBox->isChecked();
  return s;
}

// Setting a box emits toggled, which would come back through styleClicked for each one; showing_
// blocks that. The flag ends up false whatever it was before, so a caller that wants to suppress
// drawing must set it after this call.
void TBorder_Form::showStyle(const TBorderStyle& s) {
  showing_ = true;
  Soft3D_AdvOfficeCheckBox->setChecked(s.gradient);
  m3D_AdvOfficeCheckBox->setChecked(s.ridge);
  f3d_AdvOfficeCheckBox->setChecked(s.groove);
  T3d_AdvOfficeCheckBox->setChecked(s.sideLight);
  Flat_AdvOfficeCheckBox->setChecked(s.flat);
  Soft_AdvOfficeCheckBox->setChecked(s.soft);
  Einpassen_AdvOfficeCheckBox->setChecked(s.fit);
  Flat_AdvOfficeCheckBox->setEnabled(!s.fit);
  showing_ = false;
}

// The clicked box already has its new state when style() reads it. Only checking a box applies the
// exclusion rule; unchecking one leaves the others as they are.
void TBorder_Form::styleClicked(TStyleBox box, bool checked) {
  if (showing_) return;
  TBorderStyle s = style();
  // A disabled Flat box shows that fitting was on before the click. This has to be read before
  // showStyle, which sets that state anew.
  const bool fitBefore = Einpassen_AdvOfficeCheckBox->isEnabled() && !Flat_AdvOfficeCheckBox->isEnabled();
  if (checked) Check(s, box);
  showStyle(s);
  // Fitting changes the size of layer 0, so the layer must be rebuilt when it is switched directly
  // or cleared by another box. Fit redraws the frame itself, hence the else.
  if (box == sbFit || (fitBefore != s.fit) || box == sbFlat) Fit();
  else Preview_CheckBoxMouseUp();
}

TBorderParams TBorder_Form::Params() const {
  TBorderParams p;
  p.width = Width_AdvTrackBar->Position();
  p.ellipse = Ellipse_RadioButton->isChecked();
  p.style = style();
  p.from = from_;
  p.to = to_;
  return p;
}

void TBorder_Form::showChannels(vcl::TColor c) {
  Label1->setText(QStringLiteral("R: %1").arg(vcl::GetRValue(c)));
  Label2->setText(QStringLiteral("G: %1").arg(vcl::GetGValue(c)));
  Label3->setText(QStringLiteral("B: %1").arg(vcl::GetBValue(c)));
}

// Stores the colour, updates its swatch and caption, then redraws unless showing_ is set. Only the
// from-colour goes to the R, G, B labels.
void TBorder_Form::setcolor(bool left, vcl::TColor colour) {
  auto tint = [](vcl::TLabel* l, vcl::TColor c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, vcl::ToQColor(c));
    l->setPalette(pal);
  };
  if (left) {
    from_ = colour;
    Forground_AdvShape->SetColor(colour);
    showChannels(colour);
    tint(Color_Label, colour);
  } else {
    to_ = colour;
    Background_AdvShape->SetColor(colour);
    tint(toColor_Label, colour);
  }
  Preview_CheckBoxMouseUp();
}

// Both colours are copied first, since the first setcolor overwrites to_. With red and yellow, to_
// becomes red without a redraw, then from_ becomes yellow and the frame is drawn once with both
// new colours.
void TBorder_Form::SwapColors() {
  const vcl::TColor f = from_, z = to_;
  showing_ = true;
  setcolor(false, f);
  showing_ = false;
  setcolor(true, z);
}

// Needs a layer 0. Everything above it is dropped, so that exactly one frame layer remains and has
// the size of the current base.
void TBorder_Form::addFrameLayer() {
  TIELayerList& layers = ImageEnVect1->LayerList();
  while (layers.LayersCount() > 1) layers.LayersRemove(layers.LayersCount() - 1);
  const TIEBitmap& base = layers[0].Bitmap();
  layers.LayersAdd(BlankFrame(base.Width(), base.Height()), 0, 0);
  // Relies on LayersAdd leaving the new layer current; otherwise the lock would land on another
  // layer.
  layers.CurrentLayer().Locked = true;
}

// Without a picture the view stays as it is, and the preview finds no frame layer to draw into.
void TBorder_Form::FormActivate() {
  if (!Picture || Picture->IsEmpty()) return;
  dispatch::GivePicture(ImageEnVect1, *Picture);
  ImageEnVect1->SetAutoFit(true);
  addFrameLayer();
  // The boxes are set to the values they already hold; what this adjusts is whether Flat is
  // enabled, which depends on the fit box.
  showStyle(style());  // the stored boxes under the exclusion rule
  // Reading the settings fills only from_ and to_, so the swatches, captions and channel labels
  // are updated here.
  setcolor(false, to_);
  showing_ = true;
  setcolor(true, from_);
  showing_ = false;
  Fit();
  Timer1->SetEnabled(true);
}

// Layer 0 is always rebuilt from Picture, never from its own earlier content, so margins do not
// add up over repeated calls. At width 20 an 800 x 600 picture becomes 844 x 644, with 22 pixels
// of background on each side; unchecked, it returns to 800 x 600.
void TBorder_Form::Fit() {
  if (!Picture || Picture->IsEmpty() || ImageEnVect1->LayerList().LayersCount() == 0) return;
  TIELayerList& layers = ImageEnVect1->LayerList();
  while (layers.LayersCount() > 1) layers.LayersRemove(layers.LayersCount() - 1);
  layers[0].SetBitmap(Einpassen_AdvOfficeCheckBox->isChecked()
                          ? FitIntoFrame(*Picture, Width_AdvTrackBar->Position(), Background)
                          : *Picture,
                      true);
  // The old frame layer had the size of the old base, so a new one is made before the preview
  // draws.
  addFrameLayer();
  Preview_CheckBoxMouseUp();
}

void TBorder_Form::Preview_CheckBoxMouseUp() {
  // Uncheck the preview and mask_ also stays at the last frame drawn, since it is assigned only in
  // this routine.
  if (showing_ || !Preview_AdvOfficeCheckBox->isChecked()) return;
  TIELayerList& layers = ImageEnVect1->LayerList();
  // Signals that arrive before FormActivate has added the frame layer end here.
  if (layers.LayersCount() < 2) return;
  // Override cursors stack in Qt, so each path from here on has to reach restoreOverrideCursor, or
  // the wait cursor stays.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TIEBitmap& base = layers[0].Bitmap();
  // DrawFrame expects a white, transparent picture, so each redraw starts from a new one instead
  // of painting over the last frame.
  TIEBitmap frame = BlankFrame(base.Width(), base.Height());
  // A fitted picture is framed at its new edges.
  const QRect rect = Einpassen_AdvOfficeCheckBox->isChecked() ? QRect() : Selection;
  DrawFrame(frame, Params(), rect, Bottom);
  mask_ = MaskOf(frame);
  layers[layers.LayersCount() - 1].SetBitmap(frame, false);
  layers.SetLayersCurrent(layers.LayersCount() - 1);
  dispatch::GivePicture(ImageEnVect2, mask_);
  ImageEnVect2->SetAutoFit(true);
  ImageEnVect1->Update();
  ImageEnVect2->Update();
  QApplication::restoreOverrideCursor();
}

// Moving the slider from 20 to 50 sets the countdown to 4. The first tick leaves 3 and stores 50;
// the fourth reaches 0, finds 50 again, stops the timer and redraws.
void TBorder_Form::Timer1Timer() {
  if (Width_AdvTrackBar->Position() == 0) Width_AdvTrackBar->SetPosition(2);
  --BorderCountdown;
  const int w = Width_AdvTrackBar->Position();
  if (BorderCountdown <= 0 && w == BorderSettledWidth) {
    Timer1->SetEnabled(false);
    // With fitting on, the width also sets the margin of layer 0, so redrawing the frame alone
    // would leave the canvas at its old size.
    if (Einpassen_AdvOfficeCheckBox->isChecked()) Fit();
    else Preview_CheckBoxMouseUp();
  }
  // Stored after the comparison; stored earlier, the two widths would always match.
  BorderSettledWidth = w;
}

// Does nothing until a preview has filled mask_. The folder is created before the prompt, so it
// exists even if the user cancels.
void TBorder_Form::Save_AdvGlowButtonClick() {
  if (mask_.IsEmpty()) return;
  const QString folder = platform::ProgramFolder() + QStringLiteral("Frames");
  QDir().mkpath(folder);
  QString file;
  if (!vcl::PromptSaveFile(QStringLiteral("Maske speichern"), QStringLiteral("Masken|*.png"), file, nullptr, folder))
    return;
  // Only a name without a suffix is completed: "gold" becomes "gold.png", while "gold.v2" keeps
  // its ending.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".png");
  // The writer works through a pointer, so it gets a copy that lives until the method ends, and
  // mask_ stays untouched.
  TIEBitmap copy = mask_;
  TImageEnIO io;
  io.AttachedIEBitmap(&copy);
  if (!io.SaveToFile(file)) vcl::ShowMessage(io.LastError());
}

// The timer stops first so that no late tick redraws the frame. border_paint is set before the
// base handler, so whatever that handler triggers already sees the decision.
void TBorder_Form::OK_AdvGlowButtonClick() {
  Timer1->SetEnabled(false);
  border_paint = true;
  TDialogForm::OK_AdvGlowButtonClick();
}

void TBorder_Form::Cancel_AdvGlowButtonClick() {
  Timer1->SetEnabled(false);
  border_paint = false;
  TDialogForm::Cancel_AdvGlowButtonClick();
}

// Hovering shows the swatch's channels; the left button makes it the from-colour, any other the
// to-colour. The event is still passed on to the base class.
bool TBorder_Form::eventFilter(QObject* watched, QEvent* e) {
  auto* shape = qobject_cast<vcl::TAdvShape*>(watched);
  if (shape && (shape == White_AdvShape || shape == Black_AdvShape)) {
    if (e->type() == QEvent::Enter) showChannels(shape->Color());
    if (e->type() == QEvent::MouseButtonPress)
      setcolor(static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton, shape->Color());
  }
  return TDialogForm::eventFilter(watched, e);
}
