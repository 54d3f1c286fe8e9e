// The plug-in menu: built once at start from the modules in the folder
// Plug-Ins, which are read as data (no plug-in code runs for the list); the
// same list goes to MVPlugins.mvf for the host programs. The picture travels
// to a host only through the clipboard store.
#include <QLoggingCategory>

#include "app/MainWindow.h"
#include "filterhost/HostFiles.h"
#include "filterhost/PluginList.h"
#include "vcl/Dialogs.h"

Q_LOGGING_CATEGORY(lcPlugins, "mervalo.plugins")

namespace {
constexpr int kMaxPluginName = 100;
}

void TForm1::CreatePspi_Items() {
  filterhost::SetLogSink([](const std::string& line) { qCInfo(lcPlugins).noquote() << QString::fromStdString(line); });
  PluginList = std::make_shared<filterhost::TPSPluginList>();
  const auto dir = filterhost::PathFromUtf8((progdir + QStringLiteral("Plug-Ins")).toStdString());
  const auto file = filterhost::PathFromUtf8((progdir + QStringLiteral("MVPlugins.mvf")).toStdString());
  std::string error;
  // A list file that cannot be written keeps no plug-in out of the menu;
  // the hosts write their own when they run.
  if (!filterhost::Read_Plugins(*PluginList, dir, file, &error))
    qCWarning(lcPlugins).noquote() << QString::fromStdString(error);
  QStringList lines;
  for (const std::string& line : PluginList->ListLines()) lines << QString::fromStdString(line);
  BuildPluginMenu(lines);
}

const filterhost::TPIPLManager* TForm1::PluginOf(int index) const {
  if (!PluginList || index < 0 || index >= PluginList->Count()) return nullptr;
  return &PluginList->Items(index);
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
