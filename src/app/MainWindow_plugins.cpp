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
    cat->addAction(f);
    connect(f, &QAction::triggered, this, [this, f] { Guarded("MenuItemClick", [this, f] { MenuItemClick(f); }); });
  }
}

void TForm1::MenuItemClick(QObject* sender) {
  // Running a plug-in needs a document; the run itself comes with the documents.
  if (!HasDocument()) return;
  LastPlugin = vcl::TagOf(sender);
  Last_PluginMenu->SetTag(LastPlugin);
  Last_PluginMenu->setEnabled(true);
  StatusBar1->SetPanelText(0, QStringLiteral("Plugin OK."));
}

void TForm1::Last_PluginMenuClick() { MenuItemClick(Last_PluginMenu); }

void TForm1::TN_Plugin_TimerTimer() { TN_Plugin_Timer->SetEnabled(false); }
