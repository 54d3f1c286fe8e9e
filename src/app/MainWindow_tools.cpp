// The neutral tool and the small tool-state helpers that every tool and
// command shares; the pending-paste test and the selection commands' state;
// help and desktop shortcuts.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include "app/Childwin.h"
#include "app/LongLivedWindows.h"
#include "app/MyTools.h"
#include "app/StringTable.h"
#include "app/MainWindow.h"
#include "platform/Help.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/SystemStatus.h"
#include "vcl/Dialogs.h"

Q_LOGGING_CATEGORY(lcTools, "mervalo.tools")

void TForm1::Move_AdvGlowButtonClick(QObject* sender) {
  undoaktiv = false;
  // Everything else works on the current document.
  if (!HasDocument()) return;
  if (sender == Move_AdvGlowButton) {
    hhTopic = QStringLiteral("hand.htm");
    SetBackWerkzeug();
    Standard_AdvGlowButton->SetDown(true);
    Slider_AdvTrackBar->hide();
    if (!SelPasteOK()) return;
    copy_ok(false);
    ActionSelActive = false;
  }
  copyreg = false;
  resize_selektion = false;
  CloneBrushMode = SpongeMode = RedEyeMode = DaubMode = CursorStampMode = CloneFromLayerMode = RedEyeGreenMode = false;
  freistellen = imgrubber = pendraw = filldraw = clone = layerbrushdraw = brushdraw = magicbrushdraw = spraydraw =
      graydraw = sharpdraw = softdraw = gradbrushdraw = protocolbrushdraw = dodgingdraw = false;
  zoomen = o_l = false;
  newwork = true;
  Zoom_AdvTrackBar->setEnabled(true);
  Autofit_AdvGlowButton->SetDown(true);
  Transparent_AdvTrackBar->setEnabled(false);
  Active_Child(false);
}

void TForm1::Select_All(TImageEnVect* Img) {
  if (!Img) return;
  const TIELayer& layer = Img->LayerList().CurrentLayer();
  const QRect picture(0, 0, Img->LayerList().Width(), Img->LayerList().Height());
  const QRect box = QRect(layer.PosX, layer.PosY, layer.Bitmap().Width(), layer.Bitmap().Height()).intersected(picture);
  if (box.isEmpty()) return;
  Img->Select(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
  if (Auswahlausblenden && Auswahlausblenden->isChecked()) Img->HideSelection();
}

bool TForm1::SelPasteOK() {
  // Only a document with a pasted selection still waiting asks.
  if (!Active_Child(true) || !ActiveChild->SelPaste) return true;
  if (vcl::MessageDlg(QStringLiteral("Selektion ist noch nicht eingefügt! Jetzt verwerfen ?"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
    return false;
  ActiveChild->DropPendingPaste();
  ActiveChild->SelPaste = false;
  return true;
}

void TForm1::copy_ok(bool ok) {
  const bool hasSelection = Active_Child(true) && ActiveChild->ImageEnVect->Selected();
  if (ok && copyreg) {
    selektionalsEbene2->setEnabled(hasSelection);
    ActionSelActive = hasSelection;
  } else if (!ok) {
    selektionalsEbene2->setEnabled(false);
    copyreg = false;
  }
}

void TForm1::SetBackWerkzeug() {
  for (QWidget* w : QApplication::topLevelWidgets())
    for (auto* b : w->findChildren<vcl::TAdvGlowButton*>()) b->SetDown(false);
}

void TForm1::UpdateCursor(int index) {
  // The stamp picture: the cursor on a background of $FAFAFA, which the stamp
  // treats as transparent. The cursor pictures come with the canvas tools.
  CursorBitmap = QImage(32, 32, QImage::Format_RGB888);
  CursorBitmap.fill(QColor(0xFA, 0xFA, 0xFA));
  CursorHotSpot = QPoint(0, 0);
  Q_UNUSED(index);
}

void TForm1::Set_MouseInteractLayers(int mouseIntLyr) { Q_UNUSED(mouseIntLyr); }

void TForm1::Set_MouseInteractVT(int mouseIntVt) {
  Objekteselektieren1->setChecked(mouseIntVt != 0);
  Objekteselektierbar1->setChecked(mouseIntVt != 0);
}

void TForm1::BrushStep_AdvOfficeCheckBoxClick() {
  // A ticked box steps the active tool by a fifth of its radius; the stored step stays.
  const int step = BrushStep_AdvOfficeCheckBox->Checked() ? std::max(1, ra_brush / 5) : STEP;
  Step_AdvGlowButton->setText(QString::number(step));
}

void TForm1::Change_Color_ImageClick() {
  QPalette v = VShape->palette(), h = HShape->palette();
  const QColor fg = v.color(QPalette::Window);
  v.setColor(QPalette::Window, h.color(QPalette::Window));
  h.setColor(QPalette::Window, fg);
  VShape->setPalette(v);
  HShape->setPalette(h);
  HSVBox1Change(this);
}

void TForm1::HSVBox1Change(QObject* sender) {
  back_color = int(vcl::FromQColor(HShape->palette().color(QPalette::Window)));
  Q_UNUSED(sender);
}

void TForm1::Ueberg() {}

void TForm1::Durchmesser_Array() {}

void TForm1::Loaded() {
  // Capture mode: the window hides and waits for the capture command.
  hide();
  factive = true;
}

void TForm1::Capture_ButtonClick() {
  // The set-up's timer calls back here once it has hidden itself; it is started only once.
  const bool wasArmed = factive;
  Loaded();
  if (!wasArmed && Setup_Form) Setup_Form->Timer1->SetEnabled(true);
}

void TForm1::Capture_Click() {
  if (!factive || isVisible()) return;
  qCInfo(lcTools) << "screen capture requested";
}

void TForm1::OpenHelpPage(const QString& topic) {
  if (!platform::OpenHelp(topic))
    StatusBar1->SetPanelText(0, german ? QStringLiteral("Die Hilfeseite konnte nicht geöffnet werden.")
                                       : QStringLiteral("The help page could not be opened."));
}

// The page of the current context, or the contents when it has none.
void TForm1::Hilfe_InhaltClick() { OpenHelpPage(hhTopic); }

// The pages ship with the program: nothing is downloaded, the contents open.
void TForm1::Hilfe_InternetClick() { OpenHelpPage(QString()); }

void TForm1::ProgrammLinkClick() {
  // Desktop menu entries for the launcher and the video program; a program
  // that is not installed gets none (its entry would lead nowhere).
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  if (dir.isEmpty()) return;
  const QString launcher = platform::FindProgram(QStringLiteral("Mervalo"));
  const QString video = platform::FindProgram(QStringLiteral("Korvane"));
  const bool wanted = ProgrammLink->isChecked();
  mytools::CreateShellLink(launcher, dir + QStringLiteral("/Mervalo.lnk"), QStringLiteral("Mervalo"),
                           wanted && !launcher.isEmpty());
  mytools::CreateShellLink(video, dir + QStringLiteral("/Korvane.lnk"), QStringLiteral("Korvane"),
                           wanted && VideoLink && !video.isEmpty());
}

void TForm1::About1Click() {
  if (!AboutForm) return;
  hhTopic = QStringLiteral("mervalo.html");
  AboutForm->SetVersion(ProgramVersion());
  AboutForm->SetSystemText(OS);
  AboutForm->About_CheckBox->SetChecked(about_checkbox);
  AboutForm->show();
  AboutForm->raise();
  // Once per run: a small screen and little memory are worth a word.
  if (warnung) return;
  const int offset = german ? app::kGermanOffset : 0;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen && screen->size().width() < 1024)
    vcl::MessageDlg(app::LoadResText(488 + offset), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  const double gb = double(platform::TotalMemory()) / (1024.0 * 1024 * 1024);
  if (gb > 0 && gb <= 9)
    vcl::MessageDlg(QString::number(gb, 'f', 1) + app::LoadResText(489 + offset), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  warnung = true;
}
