// The gradient editor: its controls, the stops and their markers, dragging,
// the saved-gradient list and the settings. The renders, the timers and the
// file commands are in GradientUnit_render.cpp.
#include "layers/GradientUnit.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/GradientColor_Unit.h"
#include "layers/GradientFiles.h"
#include "layers/Layer_option_Unit.h"
#include "vcl/IniFiles.h"
#include "vcl/Numbers.h"

namespace gradient {

// The single instance is created on the first call and returned by reference, so whatever is
// assigned to it takes effect for every later caller. The editor tests a hook before calling it:
// without IsSlotWindow it asks the slot table itself, and without ApplyLanguage the colour picker
// opens as it was built.
THooks& Hooks() {
  static THooks h;
  return h;
}

// ---- markers ----

TGradientMarker::TGradientMarker(QWidget* parent, int index) : QToolButton(parent), index_(index) {
  setObjectName(QStringLiteral("ControlPoint%1").arg(index));
  setFixedSize(TGradientForm::kMarkerWidth, TGradientForm::kMarkerHeight);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setFocusPolicy(Qt::StrongFocus);
}

// The colour is kept twice, in color_ for painting and in the widget's tag, from which
// ChooseStopColor presets the picker. Both have to change together, and bits above the 24 colour
// bits are dropped first.
void TGradientMarker::SetColor(vcl::TColor c) {
  color_ = c & 0xFFFFFF;
  vcl::SetTag(this, int(color_));
  update();
}

QImage TGradientMarker::Glyph() const {
  // The glyph is the button less a 4 pixel margin: a pentagon pointing down,
  // outlined in colour 1 (near black) and filled with the colour; white is
  // filled as FFFFFE, so that the fill never takes the glyph's transparent white.
  const int w = width() - 8, h = height() - 8;
  // A new QImage holds undefined pixels, so it is cleared before drawing. The area outside the
  // pentagon stays transparent and lets the button's background show through.
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  QPainterPath path;
  // The path starts at the tip, in the middle of the bottom row; the shoulders lie 10 pixels above
  // it (h - 11 against h - 1). closeSubpath draws the last slanted edge from the left shoulder
  // back to the tip.
  path.moveTo(w / 2.0, h - 1);
  path.lineTo(w - 1, h - 11);
  path.lineTo(w - 1, 0);
  path.lineTo(0, 0);
  path.lineTo(0, h - 11);
  path.closeSubpath();
  const vcl::TColor fill = color_ == vcl::clWhite ? 0xFFFFFE : color_;
  p.setPen(vcl::ToQColor(1));
  p.setBrush(vcl::ToQColor(fill));
  p.drawPath(path);
  return img;
}

// Focus shows only in the background colour. The offset of 4 matches the 8 pixels Glyph takes off
// the width and height, so the margin is equal on all sides.
void TGradientMarker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(hasFocus() ? QPalette::Highlight : QPalette::Button));
  p.drawImage(4, 4, Glyph());
}

// A press with any button takes the focus, but only the left one starts a drag. The base class
// handler is not called, so a mouse press neither sinks the button nor leads to clicked().
void TGradientMarker::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  if (e->button() != Qt::LeftButton) return;
  pressed_ = true;
  emit Pressed(index_);
}

// Qt keeps sending moves to the widget that was pressed, even when the pointer has left it. The
// position goes out in window coordinates because the marker itself moves during the drag and the
// form compares the point with the geometry of its remove button.
void TGradientMarker::mouseMoveEvent(QMouseEvent* e) {
  if (!pressed_ || !(e->buttons() & Qt::LeftButton)) return;
  emit Dragged(index_, mapTo(window(), e->position().toPoint()));
}

// pressed_ is cleared before the signal goes out, so a move that arrives while the receivers are
// still working is not reported as another drag step.
void TGradientMarker::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  emit Dropped(index_, mapTo(window(), e->position().toPoint()));
}

// Accepting the event keeps it from travelling on to the parent. There is no menu: the request
// leads straight to the colour picker, for the two end stops as well.
void TGradientMarker::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  emit ColorRequested(index_);
}

// ---- the strip ----

TGradientStrip::TGradientStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("grImage"));
  // Without tracking, Qt reports moves only while a button is held, and the position hint would
  // not follow a hovering pointer.
  setMouseTracking(true);
}

// Painting only copies the finished picture at its own size, and an empty one draws nothing.
// Whoever renders into Picture has to call update() afterwards to make the change visible.
void TGradientStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!Picture.IsEmpty()) p.drawImage(0, 0, Picture.ToQImage());
}

// x counts from the strip's left edge, so divided by the strip's width it is the position a stop
// there would have: 145 on a strip 580 pixels wide is 0.25.
void TGradientStrip::mouseMoveEvent(QMouseEvent* e) {
  const int x = int(e->position().x());
  setToolTip(QStringLiteral("Pos: %1").arg(x));
  QToolTip::showText(e->globalPosition().toPoint(), toolTip(), this);
}

}  // namespace gradient

using gradient::TGradientMarker;

namespace {

// The hint may be null and is then left unset. Caption and hint are read as UTF-8 because they
// contain umlauts. Click handlers are connected by the caller.
vcl::TAdvGlowButton* button(QWidget* parent, const char* name, const char* caption, const char* hint, QRect geo) {
  auto* b = new vcl::TAdvGlowButton(parent, QString::fromUtf8(caption));
  b->setObjectName(QString::fromLatin1(name));
  if (hint) b->SetHint(QString::fromUtf8(hint));
  b->setGeometry(geo);
  return b;
}

vcl::TLabel* label(QWidget* parent, const char* name, const QString& text, QRect geo) {
  auto* l = new vcl::TLabel(parent, text);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(geo);
  return l;
}

// "name.jpg" -> "name.grd": the gradient file a thumbnail shows.
QString gradientFileOf(const QString& jpg) {
  // completeBaseName cuts off only the last suffix, so "a.b.jpg" gives "a.b.grd" in the same
  // folder. The file need not exist; callers that depend on it test for it.
  const QFileInfo fi(jpg);
  return fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".grd");
}

// Makes a reader and a writer for one of the slider's two thumbs, so each thumb can be stored
// under its own key. Both closures keep the slider's pointer, so the slider must be built before
// the binding and outlive its use.
forms::TBinding rampThumb(vcl::TAdvRangeSlider* s, bool left) {
  return {[s, left] { return QVariant(left ? s->PositionLeft() : s->PositionRight()); },
          [s, left](const QVariant& v) {
            if (left) s->SetPositionLeft(v.toInt());
            else s->SetPositionRight(v.toInt());
          }};
}

}  // namespace

// The order of the steps matters. The control handlers use the timers, the stop loop needs the
// markers, the settings table binds to finished controls, and Init reads the stored values through
// those bindings, so it comes last.
TGradientForm::TGradientForm(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("GradientForm"), QString()) {
  setWindowTitle(QStringLiteral("Verlaufsumsetzung"));
  setWindowFlag(Qt::Tool);
  setFixedWidth(750);
  setMinimumHeight(590);
  setMaximumHeight(800);
  resize(750, 611);
  HelpTopic = QStringLiteral("farbverlauf.html");

  Timer1 = new vcl::TTimer(this, 200, false);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer3 = new vcl::TTimer(this, 200, false);
  Timer3->setObjectName(QStringLiteral("Timer3"));
  Timer1->OnTimer = [this] { Timer1Timer(); };
  Timer3->OnTimer = [this] { Timer3Timer(); };

  buildControls();

  // The stops: the ends blue and white, the others hidden until added.
  for (int i = 0; i < TFunkyGradient::MaxPoints; ++i) {
    model_.ControlPoint[size_t(i)].id = i;
    // Here the stop's own colour is written back to it; the point of the call is that the marker
    // receives it too. All nine markers exist from the start, and adding or removing a stop only
    // shows or hides one.
    SetStopColor(i, model_.ControlPoint[size_t(i)].Color);
    ControlPoint[size_t(i)]->setVisible(i < 2);
  }
  SetStopColor(0, vcl::clBlue);
  SetStopColor(1, vcl::clWhite);

  forms::TSettings* s = &gradientSettings_;
  using forms::TKeyType;
  // Each entry ties a stored key to a form value, with its default and permitted range. Style is
  // held to 0..13 because the list index is cast to TGradientStyle, and the two ramp keys share
  // the slider's range of 0..8500.
  s->Add({
      {QStringLiteral("Top"), TKeyType::Int, 100, {}, forms::FormTop(this)},
      {QStringLiteral("Left"), TKeyType::Int, 200, {}, forms::FormLeft(this)},
      {QStringLiteral("Alpha"), TKeyType::Bool, false, {}, forms::Bind(Alpha_CheckBox)},
      {QStringLiteral("Style"), TKeyType::Int, 1, forms::WithinOrDefault(0, gsStyleCount - 1),
       forms::Bind(Gradient_Style_combobox)},
      {QStringLiteral("Colors"), TKeyType::Int, 512, forms::Clamped(1, 1024), forms::Bind(Colors)},
      {QStringLiteral("Deckung"), TKeyType::Int, 255, forms::Clamped(0, 100), forms::Bind(Deckung_Gradient)},
      {QStringLiteral("Rotation"), TKeyType::Int, 0, forms::Clamped(-100, 100), forms::Bind(Rotation)},
      {QStringLiteral("BlendingL"), TKeyType::Int, 0, forms::Clamped(0, 8500), rampThumb(Tr_AdvRangeSlider, true)},
      {QStringLiteral("BlendingR"), TKeyType::Int, 8000, forms::Clamped(0, 8500),
       rampThumb(Tr_AdvRangeSlider, false)},
      {QStringLiteral("LRBlending"), TKeyType::Bool, false, {}, forms::Bind(lr_AdvOfficeCheckBox)},
      {QStringLiteral("Blending"), TKeyType::Bool, false, {}, forms::Bind(Tr_AdvOfficeCheckBox), forms::kWriteOnly},
  });
  Init();
}

// The timer callbacks capture this, so both timers are stopped before anything else is taken down.
// CurLyrSlot is shared with other windows, which is why it is reset only after the ownership test.
TGradientForm::~TGradientForm() {
  Timer1->SetEnabled(false);
  Timer3->SetEnabled(false);
  // Only the slot's own window gives the slot up.
  if (IsSlotWindow()) CurLyrSlot = 0;
  sortedColors_.clear();
}

// Called once, by the constructor. Start values are set before the signals are connected where
// possible, and the colour count and style handlers also do nothing while FirstActivation() holds,
// so filling the controls starts no render.
void TGradientForm::buildControls() {
  // This button has no click handler. It is a drop target: it appears while an inner marker is
  // dragged, and MarkerDragEnd removes the stop if the pointer is released over it.
  RemoveControlPoint = button(this, "RemoveControlPoint", "entfernen", nullptr, QRect(108, 6, 60, 24));
  RemoveControlPoint->hide();
  lblRightClick = label(this, "lblRightClick", QString(), QRect(180, 2, 410, 32));
  lblRightClick->setWordWrap(true);
  for (int i = 0; i < TFunkyGradient::MaxPoints; ++i) {
    auto* m = new TGradientMarker(this, i);
    // Every marker starts centred on the strip's left edge. GenerateStrip later moves the active
    // ones to their real positions; the rest stay hidden.
    m->move(kStripLeft - kMarkerWidth / 2, kMarkerTop);
    ControlPoint[size_t(i)] = m;
    // Pressing any marker makes its stop the active one, but only stops 2..8 can be dragged. For
    // the two ends drag_ stays idle, so they keep their positions and cannot be removed.
    connect(m, &TGradientMarker::Pressed, this, [this](int k) {
      model_.ActiveControlPoint = k;
      if (k >= 2) MarkerDragStart(k);
    });
    connect(m, &TGradientMarker::Dragged, this, [this](int k, QPoint p) {
      if (k >= 2) MarkerDragOver(k, p);
    });
    connect(m, &TGradientMarker::Dropped, this, [this](int k, QPoint p) {
      if (k >= 2) MarkerDragEnd(k, p);
    });
    connect(m, &TGradientMarker::ColorRequested, this, [this](int k) { ChooseStopColor(k); });
  }
  grImage = new gradient::TGradientStrip(this);
  grImage->setGeometry(kStripLeft, kStripTop, kStripWidth, kStripHeight);

  AddControlPoint = button(this, "AddControlPoint", "neue Farbe", "weitere Farbe einfügen, maximum = 9",
                           QRect(600, 8, 140, 24));
  connect(AddControlPoint, &QToolButton::clicked, this, [this] { AddControlPointClick(); });
  AdvGlowButton1 = button(this, "AdvGlowButton1", "Farben löschen", "alle Zwischenfarben löschen",
                          QRect(600, 36, 140, 24));
  connect(AdvGlowButton1, &QToolButton::clicked, this, [this] { AdvGlowButton1Click(); });
  Colors = new vcl::TAdvSpinEdit(this, 1, 1024, 512);
  Colors->setObjectName(QStringLiteral("Colors"));
  Colors->SetHint(QStringLiteral("Anzahl maximale Farbwerte je Farbregler"));
  Colors->setGeometry(600, 64, 140, 24);
  // A new step count redraws the strip at once and then starts Timer3. The guard keeps values that
  // are set during setup from doing either.
  connect(Colors, &QSpinBox::valueChanged, this, [this] {
    if (FirstActivation()) return;
    // As the activation's steps 7 and 9: the strip again with the new count.
    sortedColors_.resize(std::min<size_t>(sortedColors_.size(), 1));
    GenerateStrip();
    Timer3->SetEnabled(true);
  });

  label(this, "Style_Label", QStringLiteral("Verlaufsstil:"), QRect(8, 96, 80, 22));
  Gradient_Style_combobox = new vcl::TComboBox(this);
  Gradient_Style_combobox->setObjectName(QStringLiteral("Gradient_Style_combobox"));
  QStringList styles;
  // The captions are added in enum order, so an item's index is the TGradientStyle value itself,
  // both for the render and in the settings.
  for (int i = 0; i < gsStyleCount; ++i) styles << GradientStyleCaption(TGradientStyle(i));
  Gradient_Style_combobox->SetItems(styles);
  // Index 1 is gsHorizontal_R, the same start value as in TGradientSettings. It is set before the
  // signal is connected, so it does not trigger a render.
  Gradient_Style_combobox->SetItemIndex(1);
  Gradient_Style_combobox->setGeometry(90, 94, 200, 24);
  connect(Gradient_Style_combobox, &QComboBox::currentIndexChanged, this, [this] {
    if (!FirstActivation()) new_gradientimage();
  });

  Rotation_Label = label(this, "Rotation_Label", QString(), QRect(310, 88, 280, 16));
  Rotation = new vcl::TAdvTrackBar(this, -100, 100, 0);
  Rotation->setObjectName(QStringLiteral("Rotation"));
  Rotation->SetCaption(QStringLiteral("Rotation: %d°"));
  Rotation->SetHint(QStringLiteral("Gradientrotation°"));
  Rotation->setGeometry(310, 104, 280, 22);
  // A right click on the bar puts the rotation (only) back to 0.
  Rotation->ResetOnRightClick = false;
  // As an event filter the form sees the bar's mouse presses first and can swallow the right one
  // before the slider reacts to it.
  Rotation->installEventFilter(this);
  connect(Rotation, &QSlider::valueChanged, this, [this] { rotationChanged(); });

  Deckung_Label = label(this, "Deckung_Label", QString(), QRect(8, 128, 280, 16));
  Deckung_Gradient = new vcl::TAdvTrackBar(this, 0, 100, 100);
  Deckung_Gradient->setObjectName(QStringLiteral("Deckung_Gradient"));
  Deckung_Gradient->SetCaption(QStringLiteral("Deckung Verlauf %d%%"));
  Deckung_Gradient->SetHint(QStringLiteral("Deckungsstärke beim einfügen, Vorschau nur bei Bildern > 500px"));
  Deckung_Gradient->setGeometry(8, 144, 280, 22);
  Deckung_Gradient->ResetOnRightClick = false;
  Deckung_Gradient->installEventFilter(this);
  connect(Deckung_Gradient, &QSlider::valueChanged, this, [this] { opacityChanged(); });

  Alpha_CheckBox = new vcl::TCheckBox(this, QStringLiteral("nur auf Alpha Kanal anwenden"));
  Alpha_CheckBox->setObjectName(QStringLiteral("Alpha_CheckBox"));
  Alpha_CheckBox->SetHint(QStringLiteral("Verlauf auf Alpha Kanal anwenden"));
  Alpha_CheckBox->setGeometry(310, 140, 280, 24);

  Tr_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(this, QStringLiteral("mit Transparenz"));
  Tr_AdvOfficeCheckBox->setObjectName(QStringLiteral("Tr_AdvOfficeCheckBox"));
  Tr_AdvOfficeCheckBox->SetHint(QStringLiteral("Tranzparenzübergang anwenden"));
  Tr_AdvOfficeCheckBox->setGeometry(8, 178, 120, 24);
  // clicked comes from the user's action and not from setting the check state in code, so reading
  // the settings or the reset in Init does not run the handler.
  connect(Tr_AdvOfficeCheckBox, &QAbstractButton::clicked, this, [this] { Tr_AdvOfficeCheckBoxClick(); });
  lr_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(this, QStringLiteral("li/re"));
  lr_AdvOfficeCheckBox->setObjectName(QStringLiteral("lr_AdvOfficeCheckBox"));
  lr_AdvOfficeCheckBox->SetHint(QStringLiteral("Transparenz Übergangsrichtung wechseln"));
  lr_AdvOfficeCheckBox->setGeometry(130, 178, 70, 24);
  connect(lr_AdvOfficeCheckBox, &QAbstractButton::clicked, this, [this] { lr_AdvOfficeCheckBoxClick(); });
  // The thumbs stand for columns of the target picture, not for percentages. On a picture 1000
  // pixels wide, thumbs at 0 and 8000 therefore show only the first eighth of the ramp.
  Tr_AdvRangeSlider = new vcl::TAdvRangeSlider(this, 0, 8500, 0, 8000);
  Tr_AdvRangeSlider->setObjectName(QStringLiteral("Tr_AdvRangeSlider"));
  Tr_AdvRangeSlider->SetCaption(QStringLiteral("PosLeft: %d  PosRight: %d"));
  Tr_AdvRangeSlider->SetHint(QStringLiteral("Transparenzübergangsbreite festlegen"));
  Tr_AdvRangeSlider->ResetOnRightClick = false;
  Tr_AdvRangeSlider->setGeometry(210, 170, 380, 38);
  connect(Tr_AdvRangeSlider, &vcl::TAdvRangeSlider::Changed, this,
          [this](vcl::TAdvRangeSlider::TThumb t) { rampChanged(t); });

  SourceView_ = new TImageEnView(this);
  Source_ImageEnView()->setObjectName(QStringLiteral("Source_ImageEnView"));
  Source_ImageEnView()->hide();
  GradientView_ = new TImageEnView(this);
  Gradient_ImageEnView()->setObjectName(QStringLiteral("Gradient_ImageEnView"));
  Gradient_ImageEnView()->setGeometry(8, 214, 580, 350);
  Gradient_ImageEnView()->OnDblClick = [this] {
    // Fits the picture to the view's width.
    const int w = Gradient_ImageEnView()->LayerList().Width();
    // A view without a picture has width 0 and is skipped, as the division needs a positive width.
    // A picture 2000 pixels wide in a viewport of 500 gives a zoom of 25 percent.
    if (w > 0) Gradient_ImageEnView()->SetZoom(100.0 * Gradient_ImageEnView()->viewport()->width() / w);
  };
  // The processor works by pointer on the view's own layer list and selection plane, so the view
  // has to be created first.
  previewProc_.Attach(&Gradient_ImageEnView()->LayerList(), &Gradient_ImageEnView()->SelectionPlane());
  previewProc_.SetUndoLimit(1);

  ImageEnMView1 = new TImageEnMView(this);
  ImageEnMView1->setObjectName(QStringLiteral("ImageEnMView1"));
  ImageEnMView1->SetThumbSize(50, 50);
  ImageEnMView1->SetHorizontal(false);
  ImageEnMView1->setGeometry(600, 214, 140, 300);
  // Selecting only notes the index, which the right-click deletion in eventFilter uses later.
  // Loading takes a double click.
  ImageEnMView1->OnImageSelect = [this](int i) { selectedThumb_ = i; };
  ImageEnMView1->OnImageDblClick = [this](int i) { LoadThumbnailGradient(i); };
  // In a Qt scroll area the mouse events go to the viewport, so a filter on the view itself would
  // not see the right click.
  ImageEnMView1->viewport()->installEventFilter(this);
  label(this, "Label_Delete", QStringLiteral("Gradient löschen !"), QRect(600, 518, 140, 18));
  label(this, "Label_RightTwice", QStringLiteral("2x rechte Maustaste"), QRect(600, 536, 140, 18));

  Load_gr = button(this, "Load_gr", "Verlauf öffnen", "Gradient aus Datei laden ", QRect(8, 574, 130, 28));
  connect(Load_gr, &QToolButton::clicked, this, [this] { Load_grClick(); });
  Save_gr = button(this, "Save_gr", "Verlauf speichern", "Gradient für Wiederverwendung speichern",
                   QRect(144, 574, 130, 28));
  connect(Save_gr, &QToolButton::clicked, this, [this] { Save_grClick(); });
  Save_Bmp = button(this, "Save_Bmp", "Speichern als Bmp", "Verlauf Extra als Bitmap speichern",
                    QRect(280, 574, 130, 28));
  connect(Save_Bmp, &QToolButton::clicked, this, [this] { Save_BmpClick(); });
  Beenden = button(this, "Beenden", "Anwenden", "Gradient anwenden", QRect(600, 574, 140, 28));
  connect(Beenden, &QToolButton::clicked, this, [this] { BeendenClick(); });
}

// The settings are read first because everything after them depends on the controls: the labels
// and the remembered rotation take the bars' positions, and the strip uses the colour count.
void TGradientForm::Init() {
  RW_IniGradient(true);
  // "mit Transparenz" always starts unchecked; the ramp starts from the stored thumbs.
  Tr_AdvOfficeCheckBox->SetChecked(false);
  Rotation_Label->setText(QStringLiteral("Rotation: %1°").arg(Rotation->Position()));
  Deckung_Label->setText(QStringLiteral("Deckung Verlauf %1%").arg(Deckung_Gradient->Position()));
  rememberedRotation_ = Rotation->Position();
  GenerateStrip();
  FillThumbnails();
}

// Reading moves stored values into the bound controls and always reports success. Writing can
// fail; the user then gets a message here and the caller gets false.
bool TGradientForm::RW_IniGradient(bool read) {
  forms::TSettings& s = gradientSettings_;
  vcl::TIniFile ini(forms::FormPosFile());
  if (read) {
    s.Read(ini);
    return true;
  }
  // The values are first handed to the ini object; they count as saved only when UpdateFile
  // returns true.
  s.Write(ini);
  QString error;
  if (ini.UpdateFile(&error)) return true;
  vcl::MessageDlg(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden:\n%1").arg(error),
                  vcl::TMsgDlgType::mtError, vcl::mbOK);
  return false;
}

// The timers stop before the settings are written because a failed write opens a message box,
// whose event loop would otherwise still let them fire.
void TGradientForm::FormClosing() {
  Timer1->SetEnabled(false);
  Timer3->SetEnabled(false);
  RW_IniGradient(false);
}

// The window title decides the mode, so changing it changes the behaviour. "Verlaufsumsetzung"
// alone satisfies both tests, a title with something after that word only MapMode, and any other
// title neither.
bool TGradientForm::MapMode() const { return windowTitle().startsWith(QLatin1String("Verlaufsumsetzung")); }
bool TGradientForm::FixedMapMode() const { return windowTitle() == QLatin1String("Verlaufsumsetzung"); }
// Tells whether this form is the window registered for the current slot. An installed hook decides
// alone; otherwise the slot table is asked under both gradient names.
bool TGradientForm::IsSlotWindow() const {
  if (gradient::Hooks().IsSlotWindow) return gradient::Hooks().IsSlotWindow(this);
  // The palette keeps one window per slot for both gradient kinds.
  const int slot = CurLyrSlot;
  // Slots count from 1, and 0, which the destructor writes, means that no slot is current. The
  // table is therefore asked only for numbers in range.
  if (slot < 1 || slot > kLyrSlotCount) return false;
  auto* self = static_cast<const TLyrSettingWindow*>(this);
  return lyrslots::Window(QStringLiteral("Verlauf"), slot) == self ||
         lyrslots::Window(QStringLiteral("Verlaufsumsetzung"), slot) == self;
}

// ---- stops ----

void TGradientForm::SetStopColor(int index, vcl::TColor c) {
  // An index outside the nine stops is ignored.
  if (index < 0 || index >= TFunkyGradient::MaxPoints) return;
  // Stop and marker are set together and both keep 24 bits, so the comparison in GenerateStrip
  // finds them equal and does not recolour the marker.
  model_.ControlPoint[size_t(index)].Color = c & 0xFFFFFF;
  ControlPoint[size_t(index)]->SetColor(c);
}

// The reverse of the calculation in MarkerDragOver. With a strip 580 pixels wide and Alpha 0.5 the
// marker's centre comes to 290 pixels right of the strip's left edge; half the marker's width is
// taken off to get its left side.
void TGradientForm::PlaceMarker(int index) {
  const TControlPoint& p = model_.ControlPoint[size_t(index)];
  TGradientMarker* m = ControlPoint[size_t(index)];
  m->move(int(vcl::Trunc((long double)grImage->width() * p.Alpha)) + grImage->x() - m->width() / 2, kMarkerTop);
  // Where markers overlap, the one placed last lies on top. GenerateStrip places them in index
  // order, so that is the one with the higher index.
  m->raise();
}

// Brings everything that shows the stops in line with the model: marker colours, visibility and
// positions, the strip picture, the sorted colours and the add button. It has to follow any change
// that adds, removes, loads or recolours stops.
void TGradientForm::GenerateStrip() {
  for (int i = 0; i < TFunkyGradient::MaxPoints; ++i) {
    // A marker's colour is the stop's: the files and the model set stops directly.
    if (ControlPoint[size_t(i)]->Color() != model_.ControlPoint[size_t(i)].Color)
      ControlPoint[size_t(i)]->SetColor(model_.ControlPoint[size_t(i)].Color);
    ControlPoint[size_t(i)]->setVisible(model_.ControlPoint[size_t(i)].Active);
    if (model_.ControlPoint[size_t(i)].Active) PlaceMarker(i);
  }
  sortedColors_ = GenerateGradient(model_, Colors->Value(), grImage->Picture, grImage->width(), grImage->height());
  grImage->update();
  // N counts the two ends as well, so the button goes off at nine active stops, when
  // AddControlPoint would return -1.
  AddControlPoint->setEnabled(model_.N < TFunkyGradient::MaxPoints);
}

// With only the ends at 0 and 1 the new stop goes to 0.5 and takes the colour of strip pixel 290.
// The next one goes to 0.25, since the first of equally wide gaps wins. A full model returns -1
// and nothing is redrawn.
void TGradientForm::AddControlPointClick() {
  if (model_.AddControlPoint(Colors->Value()) < 0) return;
  GenerateStrip();
}

// The ends keep their colours and positions. If an inner stop was the active one, the model falls
// back to stop 0.
void TGradientForm::AdvGlowButton1Click() {
  model_.ClearInnerPoints();
  GenerateStrip();
  Timer3->SetEnabled(true);
}

// Runs the picker modally, preset from the marker's tag. Only OK changes the stop, while FormClose
// and the start of Timer3 happen after a cancel too.
void TGradientForm::ChooseStopColor(int index) {
  TGradientColor_Form picker(this);
  picker.HSVBox1->SetColor(vcl::TColor(vcl::TagOf(ControlPoint[size_t(index)])));
  if (gradient::Hooks().ApplyLanguage) gradient::Hooks().ApplyLanguage(&picker);
  const int r = vcl::ShowModal(&picker);
  // The result is already stored in r, and the picker lives on the stack until the method ends, so
  // its colour can still be read after FormClose.
  picker.FormClose();
  if (r == vcl::mrOk) {
    SetStopColor(index, picker.Shape1->Color());
    GenerateStrip();
  }
  Timer3->SetEnabled(true);
}

// ---- dragging ----

void TGradientForm::MarkerDragStart(int index) {
  drag_ = TDragState::Start;
  // The button is 60 pixels wide, so it starts 10 pixels left of the marker's left side. Only its
  // x changes; later moves centre it on the pointer.
  RemoveControlPoint->move(ControlPoint[size_t(index)]->x() - RemoveControlPoint->width() / 6,
                           RemoveControlPoint->y());
  RemoveControlPoint->show();
  RemoveControlPoint->raise();
  update();
}

// Moves the marker, the remove button and the stop along with the pointer and redraws the strip
// live. Timer3 is left to the end of the drag.
void TGradientForm::MarkerDragOver(int index, QPoint p) {
  if (drag_ == TDragState::Idle) return;
  if (drag_ == TDragState::Start) {
    // The first event after the start only leaves the start state.
    drag_ = TDragState::Moving;
    return;
  }
  TGradientMarker* m = ControlPoint[size_t(index)];
  // The cursor shows whether a release now would remove the stop. It is set before the range test,
  // so it stays right when the pointer is beyond the permitted stretch, and it uses the button's
  // place from before this move.
  m->setCursor(RemoveControlPoint->geometry().contains(p) ? Qt::WhatsThisCursor : Qt::SplitHCursor);
  const int X = p.x();
  // Beyond the limits the marker stays at its last valid place; the position is not pulled to the
  // edge.
  if (X < kDragMinX || X > kDragMaxX) return;
  m->move(X - m->width() / 2, m->y());
  RemoveControlPoint->move(X - RemoveControlPoint->width() / 2, RemoveControlPoint->y());
  TControlPoint& cp = model_.ControlPoint[size_t(index)];
  // Adding back half the marker's width restores X exactly, as the same integer half was
  // subtracted in the move. A pointer 435 pixels into a strip of 580 gives 0.75.
  cp.Alpha = double(m->x() + m->width() / 2 - grImage->x()) / grImage->width();
  // Only the picture and colour list are rebuilt. The stops are sorted anew each time, so a marker
  // can be dragged past its neighbours.
  sortedColors_ = GenerateGradient(model_, Colors->Value(), grImage->Picture, grImage->width(), grImage->height());
  grImage->update();
}

void TGradientForm::MarkerDragEnd(int index, QPoint p) {
  // The point of release decides, not the cursor shown last. GenerateStrip then hides the marker
  // of the removed stop.
  if (drag_ != TDragState::Idle && RemoveControlPoint->isVisible() && RemoveControlPoint->geometry().contains(p)) {
    model_.RemoveControlPoint(index);
    GenerateStrip();
  }
  // From here on the steps apply to every release, whether the stop was moved, removed or left
  // alone, so cursor, button and state are back to rest before the next drag.
  ControlPoint[size_t(index)]->unsetCursor();
  RemoveControlPoint->hide();
  drag_ = TDragState::Idle;
  Timer3->SetEnabled(true);
}

void TGradientForm::resizeEvent(QResizeEvent* e) {
  TDialogForm::resizeEvent(e);
  // The preview and the list take the height the window is given.
  const int extra = height() - 611;
  // The layout is designed for a height of 611. At 650 the surplus is 39, so the preview becomes
  // 389 high and the bottom buttons move from 574 to 613.
  Gradient_ImageEnView()->resize(580, std::max(100, 350 + extra));
  for (auto* w : std::initializer_list<QWidget*>{Load_gr, Save_gr, Save_Bmp, Beenden}) w->move(w->x(), 574 + extra);
}

// Handles right presses on the two bars and on the thumbnail list. Returning true swallows the
// event; everything else goes on to the base class.
bool TGradientForm::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
    if (o == Rotation || o == Deckung_Gradient) {
      // Either bar: the rotation goes back to 0, the opacity stays.
      Rotation->SetPosition(0);
      return true;
    }
    // The thumbnail meant is the one selected last, not the one under the pointer; -1 stands for
    // no selection.
    if (o == ImageEnMView1->viewport() && selectedThumb_ >= 0) {
      const QString grd = gradientFileOf(ImageEnMView1->ImageFileName(selectedThumb_));
      // The question comes only while the gradient file still exists. The press is swallowed
      // whatever the answer.
      if (QFileInfo::exists(grd) &&
          vcl::MessageDlg(QStringLiteral("Ausgewählten Gradient jetzt entfernnen ?"), vcl::TMsgDlgType::mtConfirmation,
                          vcl::mbYesNo) == vcl::mrYes)
        DeleteThumbnailGradient(selectedThumb_);
      return true;
    }
  }
  return TDialogForm::eventFilter(o, e);
}

// ---- the saved gradients ----

void TGradientForm::FillThumbnails() {
  ImageEnMView1->Clear();
  QDir dir(layers::GradientsFolder());
  QStringList names;
  for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
    // Only pictures that still have their gradient file beside them.
    if (!QFileInfo::exists(gradientFileOf(fi.absoluteFilePath()))) continue;
    names << fi.absoluteFilePath();
  }
  for (const QString& n : names) {
    const int i = ImageEnMView1->AppendImage();
    // The thumbnail keeps the picture's full path, from which loading and deleting later work out
    // the gradient file.
    ImageEnMView1->SetImageFileName(i, n);
  }
  ImageEnMView1->DeselectNone();
  // The list was rebuilt, so an index noted before could now point to a different gradient.
  selectedThumb_ = -1;
}

void TGradientForm::LoadThumbnailGradient(int index) {
  if (index < 0 || index >= ImageEnMView1->ImageCount()) return;
  const QString path = gradientFileOf(ImageEnMView1->ImageFileName(index));
  if (!QFileInfo::exists(path)) return;
  // Starting from the current controls means that a setting the reader leaves untouched keeps its
  // present value.
  TGradientSettings s = currentSettings();
  const layers::TGradientReadResult r = layers::ReadGradientFile(path, model_, s);
  // The settings go into the controls before the strip is drawn, because GenerateStrip takes the
  // colour count from there. The stops were read straight into model_, and GenerateStrip passes
  // them on to the markers.
  applySettings(s);
  GenerateStrip();
  reportRead(r);
}

void TGradientForm::DeleteThumbnailGradient(int index) {
  // The picture stays; without its gradient file the next list leaves it out.
  QFile::remove(gradientFileOf(ImageEnMView1->ImageFileName(index)));
  // The file name is taken from the entry above, so the entry may go only now. Selection and index
  // are cleared afterwards, and another right click does nothing until a thumbnail is selected
  // again.
  ImageEnMView1->DeleteImage(index);
  ImageEnMView1->DeselectNone();
  selectedThumb_ = -1;
}
