// The main window's translators' tools: the language template (menu item
// "Sprachdatei erzeugen") and the component list (the hidden item
// "Components" and the small button at the bottom right, only without a
// document). Both write into the program folder.
#include <QApplication>
#include <QStatusBar>
#include <QToolButton>

#include "app/LanguageTemplate.h"
#include "app/MainWindow.h"
#include "text/CopyRight_Unit.h"
#include "vcl/AtomicFile.h"
#include "vcl/Dialogs.h"

namespace {

// The windows a tool walks: the main window first, then every window of the
// program, the ones just made for the walk among them.
QWidgetList walkedWindows(TForm1* f) { return app::ApplicationWindows(f); }

void reportWriteFailure(const QString& path, const QString& why) {
  vcl::MessageDlg(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(path, why),
                  vcl::TMsgDlgType::mtError, vcl::mbOK);
}

}  // namespace

void TForm1::buildLanguageTools() {
  // Made only for the walks; it carries the blend-operation texts.
  langtemplate::RegisterWindowClass(QStringLiteral("TCopyright_Form"),
                                    [](QWidget* owner) -> QWidget* { return new TCopyright_Form(owner); });
  auto* button = new QToolButton(this);
  button->setObjectName(QStringLiteral("Components_Button"));
  button->setFixedSize(10, 10);
  button->setAutoRaise(true);
  if (StatusBar1) StatusBar1->addPermanentWidget(button);
  connect(button, &QToolButton::clicked, this, [this] { Guarded("Components_ButtonClick", [this] { Components_ButtonClick(); }); });
}

void TForm1::Sprachdatei_erzeugenClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  QString path, why;
  bool written = false;
  {
    langtemplate::TCreatedWindows made = langtemplate::CreateMissingWindows(
        langtemplate::BothToolsClasses() + langtemplate::TemplateOnlyClasses(), walkedWindows(this), this);
    akt_sprache();
    const QStringList lines = langtemplate::TemplateLines(walkedWindows(this));
    path = progdir + QStringLiteral("Mervalo_Sprache.mvs");
    written = vcl::WriteFileAtomic(path, langtemplate::TemplateFile(lines), &why);
  }
  QApplication::restoreOverrideCursor();
  if (!written) {
    reportWriteFailure(path, why);
    return;
  }
  vcl::MessageDlg(QStringLiteral("Neue Sprachdatei unter ") + path + QStringLiteral(" erzeugt !"),
                  vcl::TMsgDlgType::mtInformation, vcl::mbOK);
}

void TForm1::ComponentsClick() {
  // The documents go first, each asking its save question; one the user keeps stops the list.
  if (Active_Child(true)) Closeall_ToolButtonClick();
  if (Active_Child(true)) return;
  QString why;
  const QString path = progdir + QStringLiteral("Form_Sprache.txt");
  bool written;
  {
    langtemplate::TCreatedWindows made = langtemplate::CreateMissingWindows(
        langtemplate::BothToolsClasses() + langtemplate::ListerOnlyClasses(), walkedWindows(this), this);
    akt_sprache();
    QWidgetList windows = walkedWindows(this);
    windows.removeFirst();  // the main window itself is not listed
    written = vcl::WriteFileAtomic(path, langtemplate::ListFile(langtemplate::ComponentLines(windows)), &why);
  }
  if (!written) reportWriteFailure(path, why);
}

void TForm1::Components_ButtonClick() {
  if (Active_Child(true)) return;
  ComponentsClick();
  if (auto* b = findChild<QWidget*>(QStringLiteral("Components_Button"))) b->hide();
}
