// The plug-in menu: built once at start from the modules in the folder
// Plug-Ins, which are read as data (no plug-in code runs for the list); the
// same list goes to MVPlugins.mvf for the host programs. The picture travels
// to a host only through the clipboard store.
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QToolTip>

#include "app/Childwin.h"
#include "app/CompanionRunner.h"
#include "app/MainWindow.h"
#include "app/OpenDocument.h"
#include "browser/thumbnail.h"
#include "filterhost/HostFiles.h"
#include "filterhost/PluginList.h"
#include "imagepack/TIEEditScope.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "platform/ClipboardStore.h"
#include "platform/Process.h"
#include "plughost/PlugHostCommand.h"
#include "vcl/Dialogs.h"
#include "vcl/EventHook.h"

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
  auto* item = qobject_cast<QAction*>(sender);
  // 1.
  if (!item || !Active_Child(true)) return;
  QPointer<TMDIChild> doc = ActiveChild;
  doc->Proc().AutoUndo = false;
  // 2. One layer: the plug-in works on the action layer.
  SetTemplayer(item, true, false);
  if (!doc || !Active_Child(true)) return;
  // 3. and 4.
  StatusBar1->SetPanelText(0, QStringLiteral("Lade Plugin..."));
  const int index = vcl::TagOf(item);
  // 5. to 7.
  const bool applied = PspiExecute_ButtonClick(item, index);
  LastPluginApplied = applied;
  if (!doc) return;
  // 8.
  doc->ImageEnVect->Update();
  if (doc->templayer && doc->templayernr > 0 && doc->templayernr < doc->Layers().LayersCount())
    doc->ImageEnVect->SetLayersCurrent(doc->templayernr);
  // 9.
  LastPlugin = index;
  if (Last_PluginMenu) {
    vcl::SetTag(Last_PluginMenu, index);
    Last_PluginMenu->setEnabled(true);
  }
  // 10.
  Active_Child(false);
  StatusBar1->SetPanelText(0, applied ? QStringLiteral("Plugin OK.")
                                      : german ? QStringLiteral("Plugin fehlgeschlagen") : QStringLiteral("Plugin failed"));
}

QString TForm1::PlugHostProgram() const { return companion::CompanionFolder() + QStringLiteral("MV_PlugHost32"); }

namespace {

// A Linux path as Wine's drive Z: sees it.
QString windowsPath(QString path) {
  if (path.endsWith(QLatin1Char('/'))) path.chop(1);
  return QStringLiteral("Z:") + path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString findWine(const QString& name) {
  const QString found = platform::FindProgram(name);
  if (!found.isEmpty()) return found;
  // Debian keeps wine64 out of the search path.
  const QString lib = QStringLiteral("/usr/lib/wine/") + name;
  return QFileInfo(lib).isExecutable() ? lib : QString();
}

bool sameFilter(const filterhost::TPIPLManager& a, const filterhost::TPIPLManager& b) {
  return a.PluginName() == b.PluginName() && filterhost::ListLine(a) == filterhost::ListLine(b);
}

}  // namespace

TForm1::TPlugHostCall TForm1::PlugHostCall(int index) {
  TPlugHostCall call{PlugHostProgram(), QStringLiteral("MV_PlugHost32"), {}, {QStringLiteral("MVPspi"), QString::number(index)}};
  const filterhost::TPIPLManager* filter = PluginOf(index);
  if (!filter) return call;
  const auto wine = [this](const QString& name) { return FindWine ? FindWine(name) : findWine(name); };
  const bool x64 = filter->Machine == filterhost::TMachine::x86_64;
  const QString host = QString::fromLatin1(x64 ? "MV_PlugHost64.exe" : "MV_PlugHost32.exe");
  const QString exe = companion::CompanionFolder() + host;
  const QString starter = wine(QString::fromLatin1(x64 ? "wine64" : "wine"));
  if (starter.isEmpty() && (x64 || wine(QStringLiteral("wine64")).isEmpty())) {
    call.refusal = uiText("Wine fehlt: Windows-Plugins brauchen Wine (wine64).",
                          "Wine is missing: Windows plug-ins need Wine (wine64).");
    return call;
  }
  if (!QFileInfo(exe).isFile()) {
    call.refusal = uiText("Das Programm %1 fehlt.", "The program %1 is missing.").arg(host);
    return call;
  }
  // The hosts find the store and the program folder in the environment.
  qputenv("MERVALO_STORE_WIN", windowsPath(platform::ClipboardStoreFolder()).toUtf8());
  qputenv("MERVALO_HOME_WIN", windowsPath(companion::CompanionFolder()).toUtf8());
  if (!x64) {
    // 32-bit Wine is there when the 32-bit host, given no token, ends with its refusal.
    if (Wine32Present < 0 && !starter.isEmpty()) {
      const int code = CompanionStarter ? CompanionStarter(starter, {exe}, companion::CompanionFolder())
                                        : mytools::RunAndWait(starter, {exe}, companion::CompanionFolder(), true);
      Wine32Present = code == plughost::exRefused ? 1 : 0;
    }
    if (Wine32Present != 1) {
      call.refusal = uiText("32-Bit-Plugins brauchen 32-Bit-Wine (wine32).", "32-bit plug-ins need 32-bit Wine (wine32).");
      return call;
    }
    call.program = starter;
    call.name = host;
    call.args = QStringList{exe, QStringLiteral("MVPspi"), QString::number(index)};
    return call;
  }
  // The 64-bit host counts the plug-ins in the order it finds them.
  int occurrence = 0;
  for (int i = 0; i < index; ++i)
    if (sameFilter(PluginList->Items(i), *filter)) ++occurrence;
  filterhost::TPSPluginList found;
  found.LoadFromDir(filterhost::PathFromUtf8((progdir + QStringLiteral("Plug-Ins")).toStdString()), true, false);
  int m = -1;
  for (int i = 0; i < found.Count() && m < 0; ++i)
    if (sameFilter(found.Items(i), *filter) && occurrence-- == 0) m = i;
  call.program = starter;
  call.name = host;
  call.args = QStringList{exe, QStringLiteral("MVPspi"), QString::number(m)};
  return call;
}

bool TForm1::PspiExecute_ButtonClick(QAction* item, int index) {
  QPointer<TMDIChild> doc = ActiveChild;
  if (!doc) return false;
  const TPlugHostCall call = PlugHostCall(index);
  if (!call.refusal.isEmpty()) {
    vcl::MessageDlg(call.refusal, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return false;
  }
  doc->ImageEnVect->SetViewCursor(mytools::cursorFor(-11));
  const companion::TOutcome out = companion::RunCompanion(
      call.program, call.args, doc->Layers().CurrentLayer().Bitmap().ToQImage(), call.name, CompanionStarter);
  // The wait keeps the interface alive: the document may have gone meanwhile.
  if (!doc) return false;
  doc->ImageEnVect->SetViewCursor(mytools::cursorFor(-21));
  if (out.result != companion::TResult::Applied) {
    // A host that cannot be started is said once; the host tells of its own errors.
    if (out.startFailed && !PluginStartReported) {
      PluginStartReported = true;
      vcl::MessageDlg(out.message, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    }
    return false;
  }
  // 6. One step named after the plug-in; the layer takes the result with its size.
  TIEEditScope step(doc->Proc(), (QStringLiteral("PSPi_") + item->text()).left(255));
  TIELayer& layer = doc->Layers().CurrentLayer();
  TIEBitmap result = TIEBitmap::FromQImage(out.picture);
  if (result.PixelFormat() != ie24RGB) result.ConvertTo(ie24RGB);
  layer.SetBitmap(result, true);
  step.Commit();
  doc->PictureChanged();
  return true;
}

void TForm1::buildPluginCommands() {
  if (!PSPlugin_AdvGlowButton) return;
  PSPlugin_AdvGlowButton->setMouseTracking(true);
  new vcl::TEventHook(PSPlugin_AdvGlowButton, [this](QEvent* e) {
    if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove)
      Guarded("PSPlugin_AdvGlowButtonMouseMove", [this] { PSPlugin_AdvGlowButtonMouseMove(); });
    return false;
  });
}

void TForm1::PSPlugin_AdvGlowButtonMouseMove() {
  // Asking about a pending paste is for a click, not for the pointer passing by.
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || ActiveChild->SelPaste) return;
  const QString hint = QStringLiteral("Letztes PS_Plugin  ausfuehren !");
  PSPlugin_AdvGlowButton->SetHint(hint);
  if (PSPlugin_AdvGlowButton->isVisible()) QToolTip::showText(QCursor::pos(), hint, PSPlugin_AdvGlowButton);
}

// The tool-bar button repeats the last plug-in once one has run.
void TForm1::PSPlugin_AdvGlowButtonClick() {
  if (LastPlugin >= 0 && Last_PluginMenu && Last_PluginMenu->isEnabled()) Last_PluginMenuClick();
}

void TForm1::Last_PluginMenuClick() { MenuItemClick(Last_PluginMenu); }

QString TForm1::PluginBatchName(const QString& path) {
  // Before the extension of the file name only: a folder "a.b" stays as it is.
  const QFileInfo f(path);
  const QString dir = path.left(path.size() - f.fileName().size());
  const QString name = f.fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot <= 0 ? dir + name + QStringLiteral("_plugin") : dir + name.left(dot) + QStringLiteral("_plugin") + name.mid(dot);
}

void TForm1::TN_Plugin_TimerTimer() {
  // 1.
  TN_Plugin_Timer->SetEnabled(false);
  if (!Thumbnail_form || !Last_PluginMenu) return;
  QStringList files;
  for (const QString& f : Thumbnail_form->Memo2->Lines())
    if (!f.trimmed().isEmpty()) files << f;
  if (files.isEmpty()) return;
  // 2.
  if (vcl::MessageDlg(QStringLiteral("Alle %1 selektierten Files mit dem letzten PlugIn bearbeiten ?\r"
                                     " Anschließend speichern unter \"Dateiname_plugin.xxx\" !")
                          .arg(files.size()),
                      vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) != vcl::mrYes)
    return;
  // 3.
  mytools::TBusyCursor busy;
  int saved = 0, skipped = 0, failed = 0;
  int overwrite = -1;  // asked once per batch: 1 overwrite all, 0 skip those
  for (const QString& file : files) {
    const QString target = PluginBatchName(file);
    if (QFileInfo::exists(target)) {
      if (overwrite < 0)
        overwrite = vcl::MessageDlg(german ? QStringLiteral("Es gibt schon Dateien mit \"_plugin\" im Namen. Alle überschreiben ?")
                                           : QStringLiteral("Some \"_plugin\" files exist already. Overwrite them all?"),
                                    vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes;
      if (!overwrite) {
        ++skipped;
        continue;
      }
    }
    // 3.1
    const int before = int(MDIChildren().size());
    LoadFileName = file;
    loadfile(true);
    QCoreApplication::processEvents();
    if (int(MDIChildren().size()) == before || !Active_Child(true)) {
      ++failed;
      continue;
    }
    QPointer<TMDIChild> doc = ActiveChild;
    // 3.2
    MenuItemClick(Last_PluginMenu);
    if (!doc) {
      ++failed;
      continue;
    }
    if (!LastPluginApplied) {
      ++failed;
      doc->Changed = false;  // nothing of it changed but the unchanged action layer
      doc->close();
      continue;
    }
    MergeTemplayer(true);
    // 3.3 and 3.4
    const TIEBitmap& pic = doc->Layers()[0].Bitmap();
    TIOParams& params = DocumentIOParams(doc);
    if (params.EXIF_HasEXIFData) params.UpdateEXIFThumbnail(pic, 160);
    doc->openfilename = target;
    if (writeDocumentFile(doc, pic, target)) {
      ++saved;
      doc->Changed = false;
      doc->close();
    } else {
      ++failed;  // the document stays open and changed
    }
  }
  // 4.
  Set_Progressbar1(0);
  vcl::MessageDlg(german ? QStringLiteral("%1 gespeichert, %2 übersprungen, %3 fehlgeschlagen.").arg(saved).arg(skipped).arg(failed)
                         : QStringLiteral("%1 saved, %2 skipped, %3 failed.").arg(saved).arg(skipped).arg(failed),
                  vcl::TMsgDlgType::mtInformation, vcl::mbOK);
}
