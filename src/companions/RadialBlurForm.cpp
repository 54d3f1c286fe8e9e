/*
 * Lets the user tune one of three blurs on the store's picture with a live preview. The
 * constructor builds the controls and loads their saved values; TakePicture must follow, because
 * UpdateFX and SetCentre do nothing while Image1 is empty. Slider moves, mode clicks and mouse
 * presses in the picture lead to UpdateFX, which blurs the untouched Image1 anew, so effects do
 * not pile up. The preview in the view is also what OK stores. ExitCode carries the outcome, and
 * closing saves the settings unless the user cancelled.
 */
#include "companions/RadialBlurForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QImage>
#include <QGridLayout>

#include "platform/ClipboardStore.h"
#include "vcl/IniFiles.h"

namespace {
constexpr const char* kSection = "RadialBlur";
// A picture larger than the picture readers take is refused.
constexpr int kMaxSide = 30000;
}  // namespace

TRadialBlurForm::TRadialBlurForm(const QString& iniFile, QWidget* parent) : QWidget(parent), iniFile_(iniFile) {
  setObjectName(QStringLiteral("RadialBlurForm"));
  setWindowTitle(QStringLiteral("RadialBlur"));
  setMinimumSize(850, 600);
  auto* grid = new QGridLayout(this);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1->SetBackground(0x808080);
  grid->addWidget(ImageEnView1, 0, 0, 1, 6);
  GradientLabel1 = new vcl::TLabel(this, QStringLiteral("   Klick ins Bild für Mittelpunkt bei RadialBlur"));
  GradientLabel1->setObjectName(QStringLiteral("GradientLabel1"));
  grid->addWidget(GradientLabel1, 1, 0, 1, 6);
  // The table holds the addresses of the member pointers, as the widgets do not exist yet; the
  // loop creates each one and stores it through them.
  struct TSlider {
    vcl::TAdvTrackBar** bar;
    QLabel** label;
    const char* name;
    int min, max, pos;
    const char* hint;
  } sliders[] = {
      {&RadialBlur_AdvTrackBar, &BlurLabel, "RadialBlur_AdvTrackBar", 1, 100, 10, "Stärke der  Weichzeichnung"},
      {&Inc_AdvTrackBar, &IncLabel, "Inc_AdvTrackBar", 0, 10, 1, "Anzahl der RadialBlur Wiederholungen"},
      {&Angle_AdvTrackBar, &AngleLabel, "Angle_AdvTrackBar", 0, 360, 180, "Winkel Directional Blur"},
  };
  int column = 0;
  for (const TSlider& s : sliders) {
    *s.bar = new vcl::TAdvTrackBar(this, s.min, s.max, s.pos);
    (*s.bar)->setOrientation(Qt::Horizontal);
    (*s.bar)->setObjectName(QString::fromLatin1(s.name));
    (*s.bar)->SetHint(QString::fromUtf8(s.hint));
    *s.label = new QLabel(this);
    grid->addWidget(*s.label, 2, column);
    grid->addWidget(*s.bar, 3, column++);
    // labels() reads all three sliders and labels, so no slider may move before this loop has
    // finished. The start position is set in the constructor, ahead of the connection.
    connect(*s.bar, &QSlider::valueChanged, this, [this] {
      labels();
      UpdateFX();
    });
  }
  Angle_AdvTrackBar->setEnabled(false);
  RadialBlur_CheckBox = new vcl::TCheckBox(this, QStringLiteral("Radial Blur"));
  Directional_CheckBox = new vcl::TCheckBox(this, QStringLiteral("Directional Blur"));
  Transition_checkbox = new vcl::TCheckBox(this, QStringLiteral("Transition Blur"));
  RadialBlur_CheckBox->setObjectName(QStringLiteral("RadialBlur_CheckBox"));
  Directional_CheckBox->setObjectName(QStringLiteral("Directional_CheckBox"));
  Transition_checkbox->setObjectName(QStringLiteral("Transition_checkbox"));
  RadialBlur_CheckBox->SetChecked(true);
  for (vcl::TCheckBox* b : {RadialBlur_CheckBox, Directional_CheckBox, Transition_checkbox}) {
    // column is 3 after the loop, so the boxes land in columns 0, 1 and 2, one under each slider.
    grid->addWidget(b, 4, column - 3 + (b == RadialBlur_CheckBox ? 0 : b == Directional_CheckBox ? 1 : 2));
    // Qt sends clicked for the user's click but not for setChecked, so unchecking the other boxes
    // in ModeClicked does not call it again.
    connect(b, &QCheckBox::clicked, this, [this, b] { ModeClicked(b); });
  }
  OK_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("Anwenden"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Radial Blur anwenden"));
  AdvGlowButton1 = new vcl::TAdvGlowButton(this, QStringLiteral("Abbrechen"));
  AdvGlowButton1->SetHint(QStringLiteral("Radial Blur nicht anwenden"));
  AdvGlowButton2 = new vcl::TAdvGlowButton(this, QStringLiteral("Fit"));
  AdvGlowButton2->SetHint(QStringLiteral("Bild in Formular einpassen"));
  OK_AdvGlowButton->setObjectName(QStringLiteral("OK_AdvGlowButton"));
  AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
  AdvGlowButton2->setObjectName(QStringLiteral("AdvGlowButton2"));
  grid->addWidget(OK_AdvGlowButton, 2, 3);
  grid->addWidget(AdvGlowButton1, 3, 3);
  grid->addWidget(AdvGlowButton2, 4, 3);
  connect(OK_AdvGlowButton, &QToolButton::clicked, this, [this] { OK_AdvGlowButtonClick(); });
  connect(AdvGlowButton1, &QToolButton::clicked, this, [this] { AdvGlowButton1Click(); });
  connect(AdvGlowButton2, &QToolButton::clicked, this, [this] { AdvGlowButton2Click(); });
  ImageEnView1->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    SetCentre(QPoint(int(ImageEnView1->XScr2Bmp(x)), int(ImageEnView1->YScr2Bmp(y))), true);
  };
  // Moving only notes the centre, without the cost of a blur; the next slider or mode change then
  // works around the last position. A press recomputes at once.
  ImageEnView1->OnMouseMove = [this](Qt::KeyboardModifiers, int x, int y) {
    SetCentre(QPoint(int(ImageEnView1->XScr2Bmp(x)), int(ImageEnView1->YScr2Bmp(y))), false);
  };
  // A thumb picture of the program folder's own for the three sliders.
  const QString thumb = QFileInfo(iniFile_).absolutePath() + QStringLiteral("/cfg/slblbig.mvb");
  if (QFileInfo(thumb).isFile() && !QImage(thumb).isNull())
    for (vcl::TAdvTrackBar* b : {RadialBlur_AdvTrackBar, Inc_AdvTrackBar, Angle_AdvTrackBar})
      b->setStyleSheet(QStringLiteral("QSlider::handle:horizontal { image: url(%1); }").arg(thumb));
  // Comes after all controls exist, since it sets them. It blocks the sliders' signals, so
  // labels() has to be called by hand afterwards.
  RW_Ini(false);
  labels();
}

TRadialBlurForm::~TRadialBlurForm() = default;

void TRadialBlurForm::labels() {
  BlurLabel->setText(QStringLiteral("Blur Stärke: %1").arg(RadialBlur_AdvTrackBar->Position()));
  IncLabel->setText(QStringLiteral("Wiederholungen: %1").arg(Inc_AdvTrackBar->Position()));
  AngleLabel->setText(QStringLiteral("Winkel: %1°").arg(Angle_AdvTrackBar->Position()));
}

// Reading and writing run over the same two tables, so a key added there is both saved and
// restored. The defaults matter only for reading.
void TRadialBlurForm::RW_Ini(bool write) {
  vcl::TIniFile ini(iniFile_);
  const QString s = QString::fromLatin1(kSection);
  struct TKey {
    const char* key;
    vcl::TAdvTrackBar* bar;
    int def;
  } bars[] = {{"Blur", RadialBlur_AdvTrackBar, 10}, {"Angle", Angle_AdvTrackBar, 180}, {"Inc", Inc_AdvTrackBar, 1}};
  struct TBox {
    const char* key;
    vcl::TCheckBox* box;
    bool def;
  } boxes[] = {{"Directional", Directional_CheckBox, false},
               {"Radial", RadialBlur_CheckBox, true},
               {"Transition", Transition_checkbox, false}};
  if (write) {
    ini.WriteInteger(s, QStringLiteral("Form_Top"), y());
    ini.WriteInteger(s, QStringLiteral("Form_Left"), x());
    ini.WriteInteger(s, QStringLiteral("Form_width"), width());
    ini.WriteInteger(s, QStringLiteral("Form_height"), height());
    for (const TKey& k : bars) ini.WriteInteger(s, QString::fromLatin1(k.key), k.bar->Position());
    for (const TBox& b : boxes) ini.WriteBool(s, QString::fromLatin1(b.key), b.box->Checked());
    ini.UpdateFile();  // a failed write is ignored, as the window's settings are
    return;
  }
  // A saved size below the window's minimum is raised: a width of 700 becomes 850.
  setGeometry(ini.ReadInteger(s, QStringLiteral("Form_Left"), 200), ini.ReadInteger(s, QStringLiteral("Form_Top"), 100),
              std::max(850, ini.ReadInteger(s, QStringLiteral("Form_width"), 850)),
              std::max(600, ini.ReadInteger(s, QStringLiteral("Form_height"), 600)));
  // Otherwise every restored slider would run labels() and UpdateFX() in turn.
  const QSignalBlocker b1(RadialBlur_AdvTrackBar), b2(Angle_AdvTrackBar), b3(Inc_AdvTrackBar);
  for (const TKey& k : bars) k.bar->SetPosition(ini.ReadInteger(s, QString::fromLatin1(k.key), k.def));
  for (const TBox& b : boxes) b.box->SetChecked(ini.ReadBool(s, QString::fromLatin1(b.key), b.def));
  // The first checked mode wins; its controls are on.
  const bool directional = Directional_CheckBox->Checked(), transition = Transition_checkbox->Checked();
  GradientLabel1->setEnabled(!directional && !transition);
  Inc_AdvTrackBar->setEnabled(!directional && !transition);
  Angle_AdvTrackBar->setEnabled(directional);
}

// error must point to a string; it is written only when the result is false, and Image1 and Centre
// then keep their former values.
bool TRadialBlurForm::TakePicture(QString* error) {
  const QImage picture = platform::GetStorePicture();
  if (picture.isNull()) return *error = QStringLiteral("Kein Bild in der Zwischenablage."), false;
  if (picture.width() > kMaxSide || picture.height() > kMaxSide)
    return *error = QStringLiteral("Das Bild ist zu groß."), false;
  Image1 = TIEBitmap::FromQImage(picture);
  if (Image1.PixelFormat() != ie24RGB) Image1.ConvertTo(ie24RGB);
  // The middle by integer division: 801 by 600 pixels gives (400, 300).
  Centre = QPoint(Image1.Width() / 2, Image1.Height() / 2);
  UpdateFX();
  return true;
}

whirl::TBlurSettings TRadialBlurForm::Settings() const {
  whirl::TBlurSettings s;
  // Directional is asked first, then Transition; Radial is what remains. So clicking the checked
  // Radial box off, which leaves no box checked, still gives the radial blur.
  s.mode = Directional_CheckBox->Checked()   ? whirl::TBlurMode::Directional
           : Transition_checkbox->Checked() ? whirl::TBlurMode::Transition
                                            : whirl::TBlurMode::Radial;
  s.strength = RadialBlur_AdvTrackBar->Position();
  s.repeats = Inc_AdvTrackBar->Position();
  s.angle = Angle_AdvTrackBar->Position();
  s.centre = Centre;
  return s;
}

// ApplyBlur returns only when the engine has finished, so the calling handler waits and the view
// never gets a half-done picture. Computations counts the runs.
void TRadialBlurForm::UpdateFX() {
  if (Image1.IsEmpty()) return;
  ++Computations;
  ImageEnView1->IEBitmap() = whirl::ApplyBlur(engine_, Image1, Settings());
  ImageEnView1->Update();
}

void TRadialBlurForm::SetCentre(QPoint p, bool recompute) {
  if (Image1.IsEmpty()) return;
  // Points outside the picture move to its edge: in 800 by 600 pixels, (-5, 700) becomes (0, 599).
  Centre = QPoint(std::clamp(p.x(), 0, Image1.Width() - 1), std::clamp(p.y(), 0, Image1.Height() - 1));
  if (recompute) UpdateFX();
}

void TRadialBlurForm::ModeClicked(vcl::TCheckBox* box) {
  for (vcl::TCheckBox* b : {RadialBlur_CheckBox, Directional_CheckBox, Transition_checkbox})
    if (b != box) b->SetChecked(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Read after the other boxes were cleared, so at most the clicked mode is on. Repeats and the
  // centre hint apply to the radial blur alone, the angle to the directional one.
  const bool directional = Directional_CheckBox->Checked(), transition = Transition_checkbox->Checked();
  GradientLabel1->setEnabled(!directional && !transition);
  Inc_AdvTrackBar->setEnabled(!directional && !transition);
  Angle_AdvTrackBar->setEnabled(directional);
  if (transition) {
    // Three previews: strength 1, then half of what the slider then shows, then the value it had.
    const int kept = RadialBlur_AdvTrackBar->Position();
    // Each SetPosition would otherwise run UpdateFX through valueChanged, on top of the explicit
    // calls here.
    const QSignalBlocker quiet(RadialBlur_AdvTrackBar);
    // For the transition, ApplyBlur computes 1 + 1 / 5 = 1 from strength 1 and returns the picture
    // as it is, so the first preview is unblurred.
    RadialBlur_AdvTrackBar->SetPosition(1);
    UpdateFX();
    RadialBlur_AdvTrackBar->SetPosition(RadialBlur_AdvTrackBar->Position() / 2);
    UpdateFX();
    RadialBlur_AdvTrackBar->SetPosition(kept);
    UpdateFX();
    labels();
  } else {
    UpdateFX();
  }
  QApplication::restoreOverrideCursor();
}

void TRadialBlurForm::AdvGlowButton2Click() {
  ImageEnView1->SetAutoFit(!ImageEnView1->AutoFit());
  // Fit runs only on switching the mode on; switching it off does not call it.
  if (ImageEnView1->AutoFit()) ImageEnView1->Fit();
  ImageEnView1->Update();
}

// Stores the last preview without computing it again. The window closes even if storing failed,
// with ExitCode 2, and the settings are saved in both cases.
void TRadialBlurForm::OK_AdvGlowButtonClick() {
  // Only a result that reached the store counts.
  ExitCode = !ImageEnView1->IEBitmap().IsEmpty() && platform::PutStorePicture(ImageEnView1->IEBitmap().ToQImage()) ? 0 : 2;
  close();
}

void TRadialBlurForm::AdvGlowButton1Click() {
  platform::ClearStorePicture();
  // Has to be set before close(), which runs closeEvent and so reads it. Cancelling has by then
  // also emptied the store.
  cancelled_ = true;
  ExitCode = 1;
  close();
}

void TRadialBlurForm::closeEvent(QCloseEvent* e) {
  // Closing by the window's own button counts as not cancelled: settings are saved and ExitCode is
  // left as it was.
  if (!cancelled_) RW_Ini(true);
  QWidget::closeEvent(e);
}
