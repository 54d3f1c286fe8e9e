// The plug-in menu: built once at start from the list the plug-in host
// writes; the picture travels to the host only through the clipboard store.
#include <QFile>
#include <QLoggingCategory>
#include <QTextStream>

#include "app/MyTools.h"
#include "app/MainWindow.h"
#include "platform/ClipboardStore.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "vcl/Dialogs.h"

Q_LOGGING_CATEGORY(lcPlugins, "mervalo.plugins")

namespace {
constexpr int kMaxPluginName = 100;
}

void TForm1::CreatePspi_Items() {
  // Without a host program the menu keeps its fixed items; that is no error.
  const QString host = platform::FindProgram(QStringLiteral("MV_PlugHost32"));
  if (host.isEmpty()) {
    qCInfo(lcPlugins) << "no plug-in host found; plug-in menu left empty";
    return;
  }
  // Keep the user's clipboard picture while the host uses the clipboard.
  ImgView = platform::GetClipboardPicture();
  platform::ClearClipboardPicture();
  const int code = mytools::RunAndWait(host, {QStringLiteral("MVItems")}, progdir, true);
  QStringList lines;
  bool listed = false;
  if (code == 0) {
    QFile f(progdir + QStringLiteral("MVPlugins.mvf"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
      QTextStream in(&f);
      while (!in.atEnd()) lines << in.readLine();
      listed = true;
    }
  }
  if (listed) BuildPluginMenu(lines);
  else qCInfo(lcPlugins) << "plug-in host gave no list, exit code" << code;
  platform::ClearClipboardPicture();
  if (!ImgView.isNull()) platform::PutClipboardPicture(ImgView);
  ImgView = QImage();
}

void TForm1::BuildPluginMenu(const QStringList& lines) {
  if (lines.isEmpty()) {
    QMenu* cat = PS_Plugin_Menu->addMenu(QStringLiteral("Plugin Verzeichnis leer !"));
    cat->setObjectName(QStringLiteral("CategoryItem"));
    auto* f = new vcl::TMenuItem(cat, QStringLiteral("plugins could not loaded"), 0);
    f->setObjectName(QStringLiteral("FilterItem"));
    cat->addAction(f);
    connect(f, &QAction::triggered, this, [this, f] { Guarded("MenuItemClick", [this, f] { MenuItemClick(f); }); });
    return;
  }
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    const int bar = line.indexOf(QLatin1Char('|'));
    const QString category = bar < 0 ? QString() : line.left(bar);
    const QString name = (bar < 0 ? line : line.mid(bar + 1)).left(kMaxPluginName);
    QMenu* cat = nullptr;
    for (QAction* a : PS_Plugin_Menu->actions())
      if (a->menu() && a->text() == category) cat = a->menu();
    if (!cat) {
      cat = PS_Plugin_Menu->addMenu(category);
      cat->setObjectName(QStringLiteral("CategoryItem%1").arg(i));
    }
    if (name.isEmpty()) continue;
    auto* f = new vcl::TMenuItem(cat, name, i);
    f->setObjectName(QStringLiteral("FilterItem%1").arg(i));
    vcl::SetKeepsOwnText(f);  // its Tag is the plug-in's index, its caption the plug-in's name
    cat->addAction(f);
    connect(f, &QAction::triggered, this, [this, f] { Guarded("MenuItemClick", [this, f] { MenuItemClick(f); }); });
  }
}

void TForm1::MenuItemClick(QObject* sender) {
  Q_UNUSED(sender);
  // Running a plug-in needs a document.
  if (!HasDocument()) return;
  // The host that runs a plug-in on the picture is not part of this program
  // yet: the item says so and touches neither the picture nor the repeat item.
  vcl::MessageDlg(german ? QStringLiteral("Filter-Plugins können in dieser Version noch nicht ausgeführt werden.\n"
                                          "Das Bild bleibt unverändert.")
                         : QStringLiteral("Filter plug-ins cannot run in this version yet.\n"
                                          "The picture is left as it is."),
                  vcl::TMsgDlgType::mtInformation, vcl::mbOK);
}

void TForm1::Last_PluginMenuClick() { MenuItemClick(Last_PluginMenu); }

void TForm1::TN_Plugin_TimerTimer() { TN_Plugin_Timer->SetEnabled(false); }
