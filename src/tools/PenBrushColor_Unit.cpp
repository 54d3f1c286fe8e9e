/*
 * A dialog that picks a colour, a pen style and a brush style and writes them through the pointers
 * in target_ when OK is pressed. chosen_ holds the colour picked so far; the picture, the two
 * fields, the colour dialog and the spin boxes reach it through choose(), a typed channel value
 * sets it directly. Hovering changes the R, G and B labels but not chosen_. Picture is both what
 * Image1 shows and what clicks read their colour from, so drawing into it is followed by redraw().
 */
#include "tools/PenBrushColor_Unit.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "tools/PenBrushColorPicture.h"
#include "vcl/EventHook.h"

namespace {

// The first opening of a run paints the whole picture in this colour first.
constexpr uint32_t kFirstBackground = 0x808040;
// Shared by all instances of the dialog and cleared by the first FormActivate, so it lasts for the
// run of the program.
bool firstOpening = true;

// Colours are kept as 0x00BBGGRR, while QRgb has red on top. 0x808040 is therefore red 64, green
// 128, blue 128.
QRgb toRgb(uint32_t c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
uint32_t fromRgb(QRgb c) { return uint32_t(qRed(c)) | (uint32_t(qGreen(c)) << 8) | (uint32_t(qBlue(c)) << 16); }

// The position in each list is the number read from and written to the target's style fields, so
// the order must stay as it is. Both lists have eight items, which is where the clamp to 0..7 in
// FormActivate comes from.
const char* const kPenStyles[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "InsideFrame", "UserStyle"};
const char* const kBrushStyles[] = {"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross",
                                    "DiagCross"};

}  // namespace

// Only copies the target and builds the controls; the target's values are read in FormActivate.
// The objects it points to have to live until OK has been handled.
TPenBrushColor_Form::TPenBrushColor_Form(QWidget* owner, TPenBrushTarget target)
    : TDialogForm(owner, QStringLiteral("PenBrushColor_Form"), QString()), target_(target) {
  setWindowTitle(QStringLiteral("Stift Füllfarbe"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  HelpTopic = QStringLiteral("PenBrush.htm");
  auto* grid = new QGridLayout(this);
  Picture = QImage(147, 146, QImage::Format_RGB32);
  Picture.fill(toRgb(kFirstBackground));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  // The label has exactly the picture's size, so a mouse position can be used as a pixel position
  // without conversion.
  Image1->setFixedSize(Picture.size());
  // Without tracking, Qt reports moves only while a button is held, and the readout would not
  // follow the pointer.
  Image1->setMouseTracking(true);
  grid->addWidget(Image1, 0, 0, 4, 1);
  auto field = [&](QWidget*& w, const char* name, const char* hint, uint32_t c) {
    auto* f = new QFrame(this);
    f->setObjectName(QString::fromLatin1(name));
    f->setFixedSize(20, 20);
    f->setAutoFillBackground(true);
    f->setToolTip(QString::fromLatin1(hint));
    QPalette p = f->palette();
    p.setColor(QPalette::Window, QColor(toRgb(c)));
    f->setPalette(p);
    f->setMouseTracking(true);
    w = f;
    return f;
  };
  auto* fields = new QHBoxLayout;
  fields->addWidget(field(White, "White", "white Color", 0xFFFFFF));
  fields->addWidget(field(Black, "Black", "black Color", 0x000000));
  fields->addStretch();
  grid->addLayout(fields, 0, 1);
  auto* windows = new QGroupBox(QStringLiteral(" WindowsColor"), this);
  auto* wl = new QGridLayout(windows);
  Color_SpeedButton = new vcl::TSpeedButton(windows, QStringLiteral("..."));
  Color_SpeedButton->setObjectName(QStringLiteral("Color_SpeedButton"));
  Color_SpeedButton->SetHint(QStringLiteral("Windows ColorDialog"));
  Color_Label = new vcl::TLabel(windows, QStringLiteral("BrushColor"));
  Color_Label->setObjectName(QStringLiteral("Color_Label"));
  QFont bold = Color_Label->font();
  bold.setBold(true);
  bold.setItalic(true);
  Color_Label->setFont(bold);
  wl->addWidget(Color_SpeedButton, 0, 0);
  wl->addWidget(Color_Label, 0, 1);
  vcl::TLabel** labels[] = {&Label1, &Label2, &Label3};
  vcl::TAdvSpinEdit** edits[] = {&Red_Edit, &Green_Edit, &Blue_Edit};
  const char* const labelNames[] = {"Label1", "Label2", "Label3"};
  const char* const editNames[] = {"Red_Edit", "Green_Edit", "Blue_Edit"};
  const char* const prefixes[] = {"R: ", "G: ", "B: "};
  // The index runs red, green, blue, and LabelClick receives the same number as its channel, so
  // the arrays above must keep that order.
  for (int i = 0; i < 3; ++i) {
    *labels[i] = new vcl::TLabel(windows, QString::fromLatin1(prefixes[i]));
    (*labels[i])->setObjectName(QString::fromLatin1(labelNames[i]));
    (*labels[i])->setCursor(Qt::PointingHandCursor);
    *edits[i] = new vcl::TAdvSpinEdit(windows, 0, 255, 100);
    (*edits[i])->setObjectName(QString::fromLatin1(editNames[i]));
    wl->addWidget(*labels[i], i + 1, 0);
    wl->addWidget(*edits[i], i + 1, 1);
    connect(*edits[i], &QSpinBox::valueChanged, this, [this] { EditsChange(); });
    new vcl::TEventHook(*labels[i], [this, i](QEvent* e) {
      if (e->type() != QEvent::MouseButtonPress) return false;
      LabelClick(i);
      return true;
    });
  }
  grid->addWidget(windows, 1, 1);
  AdvPenStyleSelector1 = new vcl::TComboBox(this);
  AdvPenStyleSelector1->setObjectName(QStringLiteral("AdvPenStyleSelector1"));
  AdvPenStyleSelector1->SetHint(QStringLiteral("Stiftstyle nur bei Stiftweite=1"));
  AdvBrushStyleSelector1 = new vcl::TComboBox(this);
  AdvBrushStyleSelector1->setObjectName(QStringLiteral("AdvBrushStyleSelector1"));
  AdvBrushStyleSelector1->SetHint(QStringLiteral("Füllstyle"));
  QStringList pens, brushes;
  for (const char* s : kPenStyles) pens << QString::fromLatin1(s);
  for (const char* s : kBrushStyles) brushes << QString::fromLatin1(s);
  AdvPenStyleSelector1->SetItems(pens);
  AdvBrushStyleSelector1->SetItems(brushes);
  grid->addWidget(AdvPenStyleSelector1, 2, 1);
  grid->addWidget(AdvBrushStyleSelector1, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeOkButton());
  buttons->addWidget(MakeCancelButton());
  Cancel_AdvGlowButton->SetCaption(QStringLiteral("Abbrechen"));
  buttons->addWidget(MakeHelpButton());
  Help_AdvGlowButton->setObjectName(QStringLiteral("AdvGlowButton1"));
  grid->addLayout(buttons, 4, 0, 1, 2);
  connect(Color_SpeedButton, &QToolButton::clicked, this, [this] { Color_SpeedButtonClick(); });
  new vcl::TEventHook(Image1, [this](QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) Image1MouseDown(static_cast<QMouseEvent*>(e)->position().toPoint());
    else if (e->type() == QEvent::MouseMove) Image1MouseMove(static_cast<QMouseEvent*>(e)->position().toPoint());
    return false;
  });
  // Each field passes its colour to the readout while the pointer is over it, and a press calls
  // its click handler, which makes it the choice.
  for (auto [w, colour, click] : {std::tuple{White, 0xFFFFFFu, &TPenBrushColor_Form::WhiteClick},
                                  std::tuple{Black, 0x000000u, &TPenBrushColor_Form::BlackClick}})
    new vcl::TEventHook(w, [this, colour, click](QEvent* e) {
      if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) showReadout(colour);
      if (e->type() == QEvent::MouseButtonPress) (this->*click)();
      return false;
    });
  // The call with true here has its counterpart with false in the OK and Cancel handlers.
  forms::RW_FormPos(this, QStringLiteral("PenBrushColorForm"), true);
  Init();
}

// The label holds a pixmap made from Picture, so changes to the image stay invisible until this
// has run.
void TPenBrushColor_Form::redraw() { Image1->setPixmap(QPixmap::fromImage(Picture)); }

// Carries the target's values into the controls. A null pointer in the target means that value is
// not asked for, and its selector is left alone.
void TPenBrushColor_Form::FormActivate() {
  // 2. The selectors show the fields; showing them is no choice.
  if (target_.pen_Style) AdvPenStyleSelector1->SetItemIndex(std::clamp(*target_.pen_Style, 0, 7));
  if (target_.penbrush_style) AdvBrushStyleSelector1->SetItemIndex(std::clamp(*target_.penbrush_style, 0, 7));
  // 3. The first opening of the run starts from the plain picture with its outline.
  const tools::TPickerGeometry g = tools::TPickerGeometry::For(Picture.width(), Picture.height());
  if (firstOpening) {
    Picture.fill(toRgb(kFirstBackground));
    // A one pixel white line along all four edges. The ring starts further in, so drawing it later
    // does not touch the line.
    for (int x = 0; x < Picture.width(); ++x) Picture.setPixel(x, 0, qRgb(255, 255, 255)), Picture.setPixel(x, Picture.height() - 1, qRgb(255, 255, 255));
    for (int y = 0; y < Picture.height(); ++y) Picture.setPixel(0, y, qRgb(255, 255, 255)), Picture.setPixel(Picture.width() - 1, y, qRgb(255, 255, 255));
    firstOpening = false;
  }
  // 4. 5.
  tools::DrawPickerRing(Picture, g);
  // Without a colour in the target the choice starts at white.
  const uint32_t c = target_.PenBrush_color ? uint32_t(*target_.PenBrush_color) : 0xFFFFFF;
  tools::DrawPickerSquare(Picture, g, c);
  redraw();
  // 6.
  choose(c, true);
  // Showing the colour that came in does not count as picking a new one.
  new_color = false;
}

// Changes the labels and nothing else, so it can show colours merely hovered over. LabelClick cuts
// the number out from the fourth character on, so the prefix must stay three characters long.
void TPenBrushColor_Form::showReadout(uint32_t c) {
  Label1->setText(QStringLiteral("R: %1").arg(c & 0xFF));
  Label2->setText(QStringLiteral("G: %1").arg((c >> 8) & 0xFF));
  Label3->setText(QStringLiteral("B: %1").arg((c >> 16) & 0xFF));
}

// The common path for a new colour: store, show, and on request copy into the spin boxes.
// EditsChange passes false because the boxes already hold the values; writing them back there
// would be a needless round.
void TPenBrushColor_Form::choose(uint32_t c, bool edits) {
  // Keeps the three colour bytes and drops whatever the caller had above them.
  chosen_ = c & 0xFFFFFF;
  showReadout(chosen_);
  QPalette p = Color_Label->palette();
  p.setColor(QPalette::WindowText, QColor(toRgb(chosen_)));
  Color_Label->setPalette(p);
  if (!edits) return;
  // Red, then green, then blue: the last change leaves the full colour.
  settingEdits_ = true;
  Red_Edit->setValue(int(chosen_ & 0xFF));
  Green_Edit->setValue(int((chosen_ >> 8) & 0xFF));
  settingEdits_ = false;
  Blue_Edit->setValue(int((chosen_ >> 16) & 0xFF));
}

// A click on the ring picks a hue and rebuilds the square from it; a click in the square picks a
// shade and leaves the square as it is. Elsewhere nothing changes, and new_color is not set.
void TPenBrushColor_Form::Image1MouseDown(QPoint p) {
  const tools::TPickerGeometry g = tools::TPickerGeometry::For(Picture.width(), Picture.height());
  // Also keeps Picture.pixel() from being asked for a point outside the image.
  if (!Picture.rect().contains(p)) return;
  if (g.InRing(p)) {
    const uint32_t c = fromRgb(Picture.pixel(p));
    tools::DrawPickerSquare(Picture, g, c);
    redraw();
    choose(c, true);
  } else if (g.InSquare(p)) {
    choose(fromRgb(Picture.pixel(p)), true);
  } else {
    return;
  }
  new_color = true;
}

// Only the readout follows the pointer. On the ring the colour is computed by the same functions
// that drew it; in the square it is read from the picture, which depends on the last hue.
void TPenBrushColor_Form::Image1MouseMove(QPoint p) {
  const tools::TPickerGeometry g = tools::TPickerGeometry::For(Picture.width(), Picture.height());
  if (!Picture.rect().contains(p)) return;
  if (g.InRing(p)) showReadout(tools::PickerHueColor(tools::PickerHue(g, p)));
  else if (g.InSquare(p)) showReadout(fromRgb(Picture.pixel(p)));
}

void TPenBrushColor_Form::WhiteClick() {
  choose(0xFFFFFF, true);
  new_color = true;
}

void TPenBrushColor_Form::BlackClick() {
  choose(0x000000, true);
  new_color = true;
}

// The system dialog opens on the present choice, and its colour is taken over only when it ends
// with OK. fromRgb drops the alpha part.
void TPenBrushColor_Form::Color_SpeedButtonClick() {
  QColorDialog dlg(QColor(toRgb(chosen_)), this);
  dlg.setObjectName(QStringLiteral("ColorDialog1"));
  if (vcl::ShowModal(&dlg) == vcl::mrOk) choose(fromRgb(dlg.currentColor().rgb()), true);
  new_color = true;
}

// Puts the colour together from all three boxes, so the change of one box is enough to get the
// full value.
void TPenBrushColor_Form::EditsChange() {
  if (settingEdits_) return;
  choose(uint32_t(Red_Edit->value()) | (uint32_t(Green_Edit->value()) << 8) | (uint32_t(Blue_Edit->value()) << 16),
         false);
}

// Asks for one channel's value, starting from the number in its label. Cancelling the prompt or
// typing something that is no whole number leaves label and colour unchanged.
void TPenBrushColor_Form::LabelClick(int channel) {
  static const char* const prompts[] = {"Redvalue: ", "Greenvalue: ", "Bluevalue: "};
  static const char* const prefixes[] = {"R: ", "G: ", "B: "};
  vcl::TLabel* labels[] = {Label1, Label2, Label3};
  // Skips the prefix and takes up to three digits: "R: 128" gives "128".
  QString value = labels[channel]->text().mid(3, 3);
  if (!vcl::InputQuery(QStringLiteral("Colorinput"), QString::fromLatin1(prompts[channel]), value)) return;
  bool ok = false;
  const int typed = value.trimmed().toInt(&ok);
  if (!ok) {
    vcl::MessageDlg(QStringLiteral("'%1' ist keine gültige ganze Zahl. / '%1' is not a valid integer.").arg(value),
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  labels[channel]->setText(QString::fromLatin1(prefixes[channel]) + QString::number(typed));
  // Each channel keeps its low byte.
  uint32_t c = 0;
  // The channels not typed come from their labels. With 300 typed for red, green 10 and blue 0,
  // red keeps 300 - 256 = 44 and the colour is 0x000A2C.
  for (int i = 0; i < 3; ++i) c |= uint32_t(labels[i]->text().mid(3, 3).trimmed().toInt() & 0xFF) << (8 * i);
  chosen_ = c;
  QPalette p = Color_Label->palette();
  p.setColor(QPalette::WindowText, QColor(toRgb(chosen_)));
  Color_Label->setPalette(p);
}

// Results leave the dialog only here, each through its pointer if there is one. They are written
// before the base class handles OK, so the caller finds them in place.
void TPenBrushColor_Form::OK_AdvGlowButtonClick() {
  if (target_.PenBrush_color) *target_.PenBrush_color = int(chosen_);
  if (target_.penbrush_style) *target_.penbrush_style = AdvBrushStyleSelector1->ItemIndex();
  if (target_.pen_Style) *target_.pen_Style = AdvPenStyleSelector1->ItemIndex();
  forms::RW_FormPos(this, QStringLiteral("PenBrushColorForm"), false);
  TDialogForm::OK_AdvGlowButtonClick();
}

void TPenBrushColor_Form::Cancel_AdvGlowButtonClick() {
  // Puts the chosen colour back into the labels, which may still show one that was only hovered
  // over. The target is not written.
  showReadout(chosen_);
  forms::RW_FormPos(this, QStringLiteral("PenBrushColorForm"), false);
  TDialogForm::Cancel_AdvGlowButtonClick();
}
