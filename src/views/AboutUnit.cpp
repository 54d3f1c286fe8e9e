/*
 * Builds the About page in code and runs it both as an ordinary window and as the start-up splash.
 * The setters take in facts beforehand; showEvent then calls FormActivate, which writes the system
 * texts and loads the own picture, so SetSystemText, SetOwnPicture and Params have to come before
 * the window is shown. Timer2 fills the progress bar and then switches on Timer1, whose handler
 * closes the window; a key press takes the same way out. That handler stops both timers, so a
 * window opened again afterwards stays open unless Params start Timer1 anew.
 */
#include "views/AboutUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/SystemStatus.h"
#include "vcl/Dialogs.h"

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
  // Each call appends its label to the page's layout at once, so the order of the calls is the
  // order on screen.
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
  Rights_Label = label("Rights_Label", QStringLiteral(" - Keine Adminrechte ! "), 0);
  Rights_Label->hide();
  URL_Label = label("URL_Label", QString(), 0);
  MailTo_Label = label("MailTo_Label", QString(), 0);
  // Rich text turns the anchors written by SetLinks into links, and the mouse flag makes them
  // clickable; without both, linkActivated below would not be emitted.
  for (vcl::TLabel* l : {URL_Label, MailTo_Label}) {
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  }
  connect(URL_Label, &QLabel::linkActivated, this, [](const QString& url) { platform::ShellOpen(url); });
  connect(MailTo_Label, &QLabel::linkActivated, this, [this] {
    if (onMail_) onMail_();
  });
  About_CheckBox = new vcl::TCheckBox(page, QStringLiteral("dieses Fenster beim Start nicht mehr anzeigen !"));
  About_CheckBox->setObjectName(QStringLiteral("About_CheckBox"));
  About_CheckBox->SetTag(492);
  AboutPicture_CheckBox = new vcl::TCheckBox(page, QStringLiteral("im rechten Fenster ein eigenes Bild anzeigen !"));
  AboutPicture_CheckBox->setObjectName(QStringLiteral("AboutPicture_CheckBox"));
  AboutPicture_CheckBox->SetTag(703);
  pv->addWidget(About_CheckBox);
  pv->addWidget(AboutPicture_CheckBox);
  // QCheckBox emits clicked for the user's click but not for setChecked, so setting the box from
  // code does not bring up the file dialog.
  connect(AboutPicture_CheckBox, &QCheckBox::clicked, this, [this](bool on) { choosePicture(on); });
  Info_AdvPicture = new QLabel(page);
  Info_AdvPicture->setObjectName(QStringLiteral("Info_AdvPicture"));
  Info_AdvPicture->setFixedSize(200, 150);
  Info_AdvPicture->setAlignment(Qt::AlignCenter);
  pv->addWidget(Info_AdvPicture);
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
  // Timer1 starts switched off and waits for Timer2Timer or FormActivate; Timer2 runs from
  // construction on, even before the window is shown.
  Timer1 = new vcl::TTimer(this, 500, false);
  Timer1->OnTimer = [this] { Timer1Timer(); };
  Timer2 = new vcl::TTimer(this, 500, true);
  Timer2->OnTimer = [this] { Timer2Timer(); };
  resize(560, 420);
}

void TAboutForm::SetVersion(const QString& version) {
  const QString bits = sizeof(void*) == 8 ? QStringLiteral(" 64bit") : QStringLiteral(" 32bit");
  VersionLabelFX->setText(QStringLiteral("Mervalo v") + version + bits);
  // The two-argument arg fills both places in one pass, so a "%" within the version text is not
  // taken for a place to fill.
  Build_Label->setText(QStringLiteral("Mervalo Version %1 - built %2")
                           .arg(version, BuildStamp(platform::ProgramFolder() + QStringLiteral("MervaloPro"))));
}

QString TAboutForm::BuildStamp(const QString& file) {
  QFileInfo fi(file);
  if (!fi.exists()) fi = QFileInfo(QCoreApplication::applicationFilePath());
  return fi.lastModified().date().toString(QStringLiteral("yyMMdd"));
}

// The mail link's target is the fixed word "mail", because its click handler ignores the target
// and runs onMail_. Both texts are HTML-escaped since the labels show rich text; an "&" in the
// address would otherwise start an entity.
void TAboutForm::SetLinks(const QString& url, const QString& mail, std::function<void()> onMail) {
  onMail_ = std::move(onMail);
  URL_Label->setText(url.isEmpty() ? QString() : QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
  MailTo_Label->setText(mail.isEmpty() ? QString() : QStringLiteral("<a href=\"mail\">%1</a>").arg(mail.toHtmlEscaped()));
}

// Only remembers the file in the "file" property and drops the old pixmap; FormActivate loads a
// picture when the pixmap is null, so the new one appears at the next show. The box stays unticked
// when there is no file name, whatever shown says.
void TAboutForm::SetOwnPicture(bool shown, const QString& file, std::function<void(bool, const QString&)> onChange) {
  onPicture_ = std::move(onChange);
  AboutPicture_CheckBox->SetChecked(shown && !file.isEmpty());
  Info_AdvPicture->setProperty("file", file);
  Info_AdvPicture->clear();
}

// Handles a click on the picture box. A cancelled dialog or a file that QImage cannot read unticks
// the box and goes on as if it had been switched off: the stored file name becomes empty, the
// pixmap is cleared and onPicture_ hears false with an empty name. Unticking the box does the
// same.
void TAboutForm::choosePicture(bool on) {
  QString file;
  if (on) {
    const bool running = Timer2->Enabled();
    // The dialog handles events while it is open, so a running Timer2 would fill the bar and start
    // the closing of the window beneath it. The earlier state is put back, as the timer may
    // already have been off.
    Timer2->SetEnabled(false);
    const bool chosen = vcl::PromptOpenFile(QString(), QStringLiteral("Bilddateien (jpg, bmp)|*.jpg;*.bmp"), file);
    Timer2->SetEnabled(running);
    if (!chosen || QImage(file).isNull()) {
      AboutPicture_CheckBox->SetChecked(false);
      on = false;
      file.clear();
    }
  }
  Info_AdvPicture->setProperty("file", file);
  // Scaled to fit the 200 x 150 label with its proportions kept: a picture of 4000 x 2000 becomes
  // 200 x 100.
  Info_AdvPicture->setPixmap(on ? QPixmap::fromImage(QImage(file).scaled(Info_AdvPicture->size(), Qt::KeepAspectRatio,
                                                                          Qt::SmoothTransformation))
                                : QPixmap());
  if (onPicture_) onPicture_(on, file);
}

void TAboutForm::SetSystemText(const QString& os) { os_ = os; }

void TAboutForm::FormActivate() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen 96 dpi is assumed, which stays below the limit of 100 that adds the
  // display hint.
  const int dpi = screen ? int(screen->logicalDotsPerInch()) : 96;
  BSSchr_Grad_Text->setText(QStringLiteral("OS = %1 / Schriftgrösse = %2dpi%3")
                                .arg(os_)
                                .arg(dpi)
                                .arg(dpi > 100 ? QStringLiteral(" -> Anzeige <=100") : QString()));
  Core_Label->setText(QStringLiteral("CPU Name: ") + platform::CpuName());
  const double mhz = platform::CpuSpeedMHz();
  // A speed of 0 or less counts as unknown and shows "?"; 3400 MHz shows as "3.40 GHz". The memory
  // is divided from bytes into units of 1024^3.
  CPU_Label->setText(QStringLiteral("CPU Speed: %1 / Memory >= %2 GB")
                         .arg(mhz > 0 ? QString::number(mhz / 1000.0, 'f', 2) + QStringLiteral(" GHz") : QStringLiteral("?"))
                         .arg(double(platform::TotalMemory()) / (1024.0 * 1024 * 1024), 0, 'f', 1));
  // The own picture, loaded with the progress paused.
  const QString own = Info_AdvPicture->property("file").toString();
  // This runs at every show, so the file is read only while the box is ticked, a name is stored
  // and no pixmap is there yet.
  if (AboutPicture_CheckBox->isChecked() && !own.isEmpty() && Info_AdvPicture->pixmap().isNull()) {
    const bool running = Timer2->Enabled();
    Timer2->SetEnabled(false);
    const QImage img(own);
    if (!img.isNull())
      Info_AdvPicture->setPixmap(
          QPixmap::fromImage(img.scaled(Info_AdvPicture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Timer2->SetEnabled(running);
  }
  // A copy of the settings beside the program speeds the splash up.
  const bool besideProgram = QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/Mervalo.ini"));
  if (besideProgram) Timer2->SetInterval(QFileInfo::exists(platform::SettingsFile()) ? 500 : 800);
  // Params[1] is the second parameter. Timer1 then closes the window after half a second, long
  // before Timer2 could fill the bar.
  if (Params.size() >= 2 && Params[1].compare(QLatin1String("/C"), Qt::CaseInsensitive) != 0) {
    Timer1->SetInterval(500);
    Timer1->SetEnabled(true);
  }
}

void TAboutForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormActivate();
}

// Adds 5 per tick and stops at 100. From 0 the steps are 5, 10, ... 95, 100, so the limit of 96 is
// first met at 100, after 20 ticks or 10 seconds at 500 ms. A position set from outside in between
// shortens this. Timer1 then leaves the full bar visible for one more interval.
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
  // The flag has to be set before this, because changing window flags hides a visible widget.
  // repaint and processEvents then draw the window without waiting for the program's event loop.
  show();
  raise();
  repaint();
  QCoreApplication::processEvents();
}

// The one way out for the timers and the keyboard. Both timers stop first, so that a tick still
// due cannot close the window after it is opened again, and the bar goes back to 0 for the next
// show. The flag is changed only after close, since changing it hides the window anyway.
void TAboutForm::Timer1Timer() {
  Timer1->SetEnabled(false);
  Timer2->SetEnabled(false);
  ProgressBar1->SetPosition(0);
  close();
  // Opened again from the help menu it is an ordinary window.
  if (windowFlags() & Qt::WindowStaysOnTopHint) setWindowFlag(Qt::WindowStaysOnTopHint, false);
}

// Closes on whichever key arrives here, not just on Esc.
void TAboutForm::keyPressEvent(QKeyEvent* e) {
  Timer1Timer();
  e->accept();
}
