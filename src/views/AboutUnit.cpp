#include "views/AboutUnit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/SystemStatus.h"

TAboutForm* AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("About Mervalo"));
  auto* v = new QVBoxLayout(this);
  AdvPageControl = new vcl::TPageControl(this);
  AdvPageControl->setObjectName(QStringLiteral("AdvPageControl"));
  vcl::TTabSheet* page = AdvPageControl->AddPage(QStringLiteral("About"));
  page->SetTag(143);
  auto* pv = new QVBoxLayout(page);
  auto label = [&](const char* name, const QString& text, int tag) {
    auto* l = new vcl::TLabel(page, text);
    l->setObjectName(QString::fromLatin1(name));
    l->SetTag(tag);
    pv->addWidget(l);
    return l;
  };
  VersionLabelFX = label("VersionLabelFX", QString(), 0);
  QFont big = VersionLabelFX->font();
  big.setPointSize(big.pointSize() + 8);
  big.setBold(true);
  VersionLabelFX->setFont(big);
  Build_Label = label("Build_Label", QString(), 0);
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize sz = screen ? screen->size() : QSize();
  BSAufl_Txt = label("BSAufl_Txt", QStringLiteral("aktuelle  Bildschirmauflösung  = %1 x %2").arg(sz.width()).arg(sz.height()), 490);
  if (sz.width() < 1024) BSAufl_Txt->setStyleSheet(QStringLiteral("color: red"));
  OptBS_Aufl_Text = label("OptBS_Aufl_Text", QStringLiteral("optimale Bildschirmauflösung >= 1024 x 768"), 491);
  BSSchr_Grad_Text = label("BSSchr_Grad_Text", QString(), 487);
  Core_Label = label("Core_Label", QString(), 0);
  CPU_Label = label("CPU_Label", QString(), 0);
  URL_Label = label("URL_Label", QString(), 0);
  MailTo_Label = label("MailTo_Label", QString(), 0);
  About_CheckBox = new vcl::TCheckBox(page, QStringLiteral("dieses Fenster beim Start nicht mehr anzeigen !"));
  About_CheckBox->setObjectName(QStringLiteral("About_CheckBox"));
  About_CheckBox->SetTag(492);
  AboutPicture_CheckBox = new vcl::TCheckBox(page, QStringLiteral("im rechten Fenster ein eigenes Bild anzeigen !"));
  AboutPicture_CheckBox->setObjectName(QStringLiteral("AboutPicture_CheckBox"));
  AboutPicture_CheckBox->SetTag(703);
  pv->addWidget(About_CheckBox);
  pv->addWidget(AboutPicture_CheckBox);
  ESC_StaticText = label("ESC_StaticText", QStringLiteral("ESC = Ende"), 493);
  Label1 = label("Label1", QStringLiteral("Freeware for everyone !"), 677);
  v->addWidget(AdvPageControl);
  StaticText = new vcl::TLabel(this);
  StaticText->setObjectName(QStringLiteral("StaticText"));
  v->addWidget(StaticText);
  ProgressBar1 = new vcl::TProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  v->addWidget(ProgressBar1);
  Timer1 = new vcl::TTimer(this, 500, false);
  Timer1->OnTimer = [this] { Timer1Timer(); };
  Timer2 = new vcl::TTimer(this, 500, true);
  Timer2->OnTimer = [this] { Timer2Timer(); };
  resize(560, 420);
}

void TAboutForm::SetVersion(const QString& version) {
  const QString bits = sizeof(void*) == 8 ? QStringLiteral(" 64bit") : QStringLiteral(" 32bit");
  VersionLabelFX->setText(QStringLiteral("Mervalo v") + version + bits);
  Build_Label->setText(QStringLiteral("Mervalo Version %1 - built %2").arg(version, QStringLiteral(__DATE__)));
}

void TAboutForm::SetSystemText(const QString& os) { os_ = os; }

void TAboutForm::FormActivate() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = screen ? int(screen->logicalDotsPerInch()) : 96;
  BSSchr_Grad_Text->setText(QStringLiteral("OS = %1 / Schriftgrösse = %2dpi%3")
                                .arg(os_)
                                .arg(dpi)
                                .arg(dpi > 100 ? QStringLiteral(" -> Anzeige <=100") : QString()));
  Core_Label->setText(QStringLiteral("CPU Name: ") + platform::CpuName());
  CPU_Label->setText(QStringLiteral("CPU: %1 cores / Memory >= %2 GB")
                         .arg(platform::CpuCount())
                         .arg(double(platform::TotalMemory()) / (1024.0 * 1024 * 1024), 0, 'f', 1));
}

void TAboutForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormActivate();
}

void TAboutForm::Timer2Timer() {
  ProgressBar1->SetPosition(std::min(100, ProgressBar1->Position() + 5));
  if (ProgressBar1->Position() >= 96) {
    Timer2->SetEnabled(false);
    Timer1->SetEnabled(true);
  }
}

void TAboutForm::ShowAsSplash() {
  // The main window is shown after it and would cover it otherwise.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  show();
  raise();
  repaint();
  QCoreApplication::processEvents();
}

void TAboutForm::Timer1Timer() {
  Timer1->SetEnabled(false);
  Timer2->SetEnabled(false);
  ProgressBar1->SetPosition(0);
  close();
  // Opened again from the help menu it is an ordinary window.
  if (windowFlags() & Qt::WindowStaysOnTopHint) setWindowFlag(Qt::WindowStaysOnTopHint, false);
}

void TAboutForm::keyPressEvent(QKeyEvent* e) {
  Timer1Timer();
  e->accept();
}
