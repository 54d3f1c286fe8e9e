/*
 * Shows a small window, passes one picture path to the launcher in Progdir and closes itself,
 * whether or not that worked. A missing launcher is reported even when no path was given.
 */
#include "companions/Bridge.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include "platform/Process.h"
#include "vcl/Dialogs.h"

TBridge_Form::TBridge_Form(const QString& folder, QWidget* parent) : QWidget(parent), Progdir(folder) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("MV_Bridge"));
  setWindowFlags(Qt::Tool);
  setGeometry(200, 200, 372, 55);
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("Bilddatei ??"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  StaticText1 = new QLabel(QStringLiteral("MV_Bridge ins gleiche Verzeichnis wie Mervalo kopieren."), this);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  layout->addWidget(Label1);
  layout->addWidget(StaticText1);
}

void TBridge_Form::FormActivate(const QStringList& args) {
  const QString launcher = Progdir + QStringLiteral("Mervalo");
  const bool there = QFileInfo(launcher).isFile();
  // 1.
  if (!args.isEmpty() && args.front().compare(QLatin1String("/C"), Qt::CaseInsensitive) != 0) {
    Label1->setText(args.front());
    // The length test lets six characters through: "a.jpg" has five and is shown but not passed
    // on, "/b.jpg" is. StartDetached runs only if the launcher exists, so its error message and
    // the one below never appear together.
    if (Label1->text().size() > 5 && there &&
        !platform::StartDetached(launcher, QStringList{Label1->text()}, Progdir))
      vcl::MessageDlg(QStringLiteral("Mervalo konnte nicht gestartet werden."), vcl::TMsgDlgType::mtError, vcl::mbOK);
  }
  // 2.
  if (!there)
    vcl::MessageDlg(QStringLiteral("Mervalo.exe nicht gefunden\rBildbearbeitung nicht möglich !!!"),
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
  // 3.
  close();
}
