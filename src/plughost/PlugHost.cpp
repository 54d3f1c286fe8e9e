/*
 * Runs image filter plug-ins in a helper program, in a 32-bit and a 64-bit form. RunHost parses
 * the arguments and passes control to runHost32 or runHost64, which build their window, load the
 * plug-in list, then list, run or show, and return the process's exit code. The 32-bit side works
 * through the library calls ReadPlugin, GoPlugin and ClosePlugin and the form they share; the
 * 64-bit side owns its Host object. Both number plug-ins by their place in the loaded list, so
 * loading must come before any index is used, and both ask CheckListed before a plug-in runs.
 */
#include "plughost/PlugHost.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QDir>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include "filterhost/HostFiles.h"
#include "filterhost/library/FilterHostLibrary.h"
#include "platform/ClipboardStore.h"
#include "platform/Paths.h"
#include "vcl/AtomicFile.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"

Q_LOGGING_CATEGORY(lcPlugHost, "mervalo.plughost")

namespace plughost {

filterhost::TMachine OwnMachine(THost host) {
  return host == THost::Host32 ? filterhost::TMachine::i386 : filterhost::TMachine::x86_64;
}

void Say(const QString& text) {
  qCInfo(lcPlugHost).noquote() << text;
}

QString PluginFolder() {
  QString dir = platform::ProgramFolder();
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir + QStringLiteral("Plug-Ins");
}

// Returns -1 when the entry may run, otherwise the exit code to end with. Callers test only the
// sign, so exit codes must stay at zero or above. With three entries the indexes 0 to 2 pass and 3
// is refused; the range is checked first because Items(index) is read right after.
int CheckListed(THost host, const filterhost::TPSPluginList& list, int index) {
  if (index < 0 || index >= list.Count()) {
    Say(QString::fromUtf8(kInvalidIndexText) + QStringLiteral(": %1").arg(index));
    return exFailed;
  }
  const filterhost::TMachine machine = list.Items(index).Machine;
  if (machine != OwnMachine(host)) {
    Say(QStringLiteral("Plugin %1 ist für %2, dieser Host für %3")
            .arg(QString::fromStdString(list.Items(index).PluginName()),
                 QString::fromLatin1(filterhost::MachineName(machine)),
                 QString::fromLatin1(filterhost::MachineName(OwnMachine(host)))));
    return exOtherMachine;
  }
  return -1;
}

int ExitCodeOf(filterhost::TFilterHostForm::TRunResult result) {
  using R = filterhost::TFilterHostForm::TRunResult;
  switch (result) {
    case R::Done: return exDone;
    case R::Cancelled: return exCancelled;
    // Any result that is neither done nor cancelled counts as a failure, including one added to
    // the enum later.
    default: return exFailed;
  }
}

namespace {

// A refusal window shows for half a second, then the program ends.
template <class TWindow>
int refuse(TWindow& window) {
  window.ShowRefusal();
  Say(QString::fromUtf8(kRefusedText));
  // A tool window's close does not end the program by itself.
  window.Timer1->OnTimer = [&window] {
    window.close();
    QApplication::exit(exRefused);
  };
  window.Timer1->SetEnabled(true);
  // The loop runs inside this function, while the caller's window still lives, so the reference
  // held by the timer stays good. The exit code is exRefused whatever ends the loop.
  QApplication::exec();
  return exRefused;
}

int runHost32(const TCommand& cmd) {
  TMainFormDll form;
  if (cmd.mode == TMode::Refused) return refuse(form);
  if (cmd.mode == TMode::Test) {
    form.InitPluginsClick();
    // The picture has to be in place before MenuItemClick(-1), which runs nothing and only
    // redraws.
    form.Picture = platform::GetStorePicture();
    form.MenuItemClick(-1);  // shows the picture
    form.move(TMainFormDll::kTestLeft, form.y());
    // Without this, closing the tool window would leave exec() below running.
    form.QuitOnClose = true;
    form.show();
    return QApplication::exec();
  }
  // List and run modes: the window stays off-screen and is never shown.
  if (cmd.mode == TMode::List) {
    ReadPlugin(PluginFolder().toUtf8().constData());
    // The flag is read while the library is still open; ClosePlugin then follows whether or not
    // the list was written.
    const bool written = filterhost::FilterHostForm() && filterhost::FilterHostForm()->ListWritten;
    ClosePlugin();
    if (!written) Say(QStringLiteral("MVPlugins.mvf konnte nicht geschrieben werden"));
    return written ? exDone : exFailed;
  }
  if (cmd.badIndex) {
    Say(QString::fromUtf8(kInvalidIndexText));
    return exFailed;
  }
  // Run mode loads the plug-ins but skips the menu and memo, since nobody sees this window.
  form.InitPluginsClick(true);
  filterhost::TFilterHostForm* lib = filterhost::FilterHostForm();
  // Without a library the code is exFailed, so the branch below, which uses lib, is entered only
  // when lib exists and the index has passed the check.
  int code = lib ? CheckListed(THost::Host32, lib->FPluginList, cmd.index) : exFailed;
  if (code < 0) {
    GoPlugin(PluginFolder().toUtf8().constData(), cmd.index);
    code = ExitCodeOf(lib->LastResult);
    if (code != exDone) Say(QStringLiteral("Plugin %1: %2").arg(cmd.index).arg(lib->LastError));
  }
  ClosePlugin();
  return code;
}

int runHost64(const TCommand& cmd) {
  TPspi_Form form;
  if (cmd.mode == TMode::Refused) return refuse(form);
  // The list is loaded for every mode from here on: listing saves it, and running or testing picks
  // a row from it.
  form.GetItems();
  if (cmd.mode == TMode::List) {
    if (!form.SaveItems()) {
      Say(QStringLiteral("PspiItems.mvf konnte nicht geschrieben werden"));
      return exFailed;
    }
    // A written list ends with its own code here, not with exDone as in the 32-bit host.
    return kHost64ListExit;
  }
  if (cmd.badIndex) {
    Say(QString::fromUtf8(kInvalidIndexText));
    return exFailed;
  }
  // An index outside the list selects nothing; CheckListed below reports it. The row must be set
  // before btnExecuteClick, which takes its plug-in from the current row and not from cmd.
  if (cmd.index >= 0 && cmd.index < form.lbxPlugIns->count()) form.lbxPlugIns->setCurrentRow(cmd.index);
  if (cmd.mode == TMode::Run) {
    const int code = CheckListed(THost::Host64, form.Host.FPluginList, cmd.index);
    return code >= 0 ? code : form.btnExecuteClick();
  }
  // The test token shows the window, runs the chosen entry at once and
  // closes half a second later.
  form.show();
  // A test without an index runs nothing and counts as done.
  int code = exDone;
  if (cmd.index >= 0) {
    code = CheckListed(THost::Host64, form.Host.FPluginList, cmd.index);
    if (code < 0) code = form.btnExecuteClick();
  }
  form.Timer1->OnTimer = [&form] {
    form.close();
    QApplication::quit();
  };
  // Started only after the plug-in has returned, so the half second counts from the end of the run
  // and not from the window's opening.
  form.Timer1->SetEnabled(true);
  QApplication::exec();
  return code;
}

}  // namespace

int RunHost(THost host, const QStringList& args) {
  std::vector<std::string> utf8;
  for (const QString& a : args) utf8.push_back(a.toStdString());
  const TCommand cmd = ParseCommandLine(utf8);
  return host == THost::Host32 ? runHost32(cmd) : runHost64(cmd);
}

}  // namespace plughost

using namespace plughost;

// ---- MV_PlugHost32's window ---------------------------------------------------------------

TMainFormDll::TMainFormDll(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MainFormDll"));
  setWindowTitle(QStringLiteral("MV_PspiMainForm"));
  setWindowFlags(Qt::Tool);
  resize(508, 156);
  move(kHiddenLeft, 200);
  auto* layout = new QVBoxLayout(this);
  MainMenu1 = new QMenuBar(this);
  PluginMenu = MainMenu1->addMenu(QStringLiteral("Plugins"));
  PluginMenu->setObjectName(QStringLiteral("PluginMenu"));
  layout->setMenuBar(MainMenu1);
  Message = new QLabel(this);
  Message->hide();
  layout->addWidget(Message);
  InitPlugins = new QPushButton(QStringLiteral("Plugins mit DLL anzeigen"), this);
  InitPlugins->setObjectName(QStringLiteral("InitPlugins"));
  connect(InitPlugins, &QPushButton::clicked, this, [this] { InitPluginsClick(); });
  layout->addWidget(InitPlugins);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  layout->addWidget(Memo1);
  ImageEnView1 = new QLabel(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  layout->addWidget(ImageEnView1);
  Timer1 = new vcl::TTimer(this, 500, false);
}

// closeEvent and runHost32 close the library as well, so ClosePlugin has to bear being called more
// than once.
TMainFormDll::~TMainFormDll() { ClosePlugin(); }

void TMainFormDll::closeEvent(QCloseEvent* e) {
  ClosePlugin();
  QWidget::closeEvent(e);
  if (QuitOnClose) QApplication::quit();
}

void TMainFormDll::ShowRefusal() {
  Message->setText(QString::fromUtf8(kRefusedText));
  Message->show();
  InitPlugins->hide();
  Memo1->hide();
  ImageEnView1->hide();
  MainMenu1->hide();
  setFixedHeight(60);
  move(kTestLeft, 200);
  show();
}

// Loads the plug-ins, then rebuilds the menu and memo from the list file. In run mode the result
// says whether the library is there; otherwise, with a library, it says whether the list file
// could be read.
bool TMainFormDll::InitPluginsClick(bool runMode) {
  ReadPlugin(PluginFolder().toUtf8().constData());
  PluginMenu->clear();
  filterhost::TFilterHostForm* lib = filterhost::FilterHostForm();
  if (!lib || runMode) return lib != nullptr;
  // The menu and the memo come from the list file the library wrote.
  QByteArray text;
  QString error;
  // The file is read only up to a limit of 16 << 20 = 16777216 bytes.
  const bool read = vcl::ReadRegularFile(platform::ProgramFolder() + QStringLiteral("/MVPlugins.mvf"), 16 << 20, &text,
                                         &error);
  QStringList lines;
  if (read)
    for (const QString& l : QString::fromUtf8(text).split(QLatin1Char('\n')))
      if (!l.isEmpty()) lines << l;
  Memo1->setPlainText(lines.join(QLatin1Char('\n')));
  // The placeholder entries are not connected to anything, so choosing one does nothing.
  if (lines.isEmpty()) {
    QMenu* cat = PluginMenu->addMenu(QStringLiteral("Plugin Verzeichnis leer !"));
    cat->setObjectName(QStringLiteral("CategoryItem"));
    QAction* f = cat->addAction(QStringLiteral("plugins could not be loaded"));
    f->setObjectName(QStringLiteral("FilterItem"));
    return read;
  }
  QMenu* previous = nullptr;
  for (int i = 0; i < lines.size(); ++i) {
    // "Blur|Soft" gives the category "Blur" and the name "Soft". A line without a bar is all name,
    // under an empty category. Names are cut to 100 characters.
    const int bar = lines[i].indexOf(QLatin1Char('|'));
    const QString category = bar < 0 ? QString() : lines[i].left(bar);
    const QString name = (bar < 0 ? lines[i] : lines[i].mid(bar + 1)).left(100);
    // The last menu used is tried first, then all the others, so entries of one category share a
    // menu even when they are scattered through the file.
    QMenu* cat = previous && previous->title() == category ? previous : nullptr;
    for (QAction* a : PluginMenu->actions())
      if (!cat && a->menu() && a->text() == category) cat = a->menu();
    if (!cat) {
      cat = PluginMenu->addMenu(category);
      cat->setObjectName(QStringLiteral("CategoryItem%1").arg(i));
    }
    previous = cat;
    // The entry gets no menu item, but its line still counts, so the numbers of later entries do
    // not shift.
    if (name.isEmpty()) continue;
    auto* item = new vcl::TMenuItem(cat, name, i);
    item->setObjectName(QStringLiteral("FilterItem%1").arg(i));
    cat->addAction(item);
    // The line number doubles as the index into the library's list, so the file must hold one
    // non-empty line for each plug-in, in list order.
    connect(item, &QAction::triggered, this, [this, i] { MenuItemClick(i); });
  }
  return read;
}

// Runs the plug-in on the window's picture by way of the clipboard store: the picture is put in,
// GoPlugin works on it, and the result is taken back only when the run is done. After a cancel or
// a failure the old picture stays and LastError is shown. A negative index, a missing picture or a
// failed check goes straight to the redraw.
void TMainFormDll::MenuItemClick(int index) {
  filterhost::TFilterHostForm* lib = filterhost::FilterHostForm();
  if (index >= 0 && lib && !Picture.isNull() && CheckListed(THost::Host32, lib->FPluginList, index) < 0) {
    platform::PutStorePicture(Picture);
    GoPlugin(PluginFolder().toUtf8().constData(), index);
    if (lib->LastResult == filterhost::TFilterHostForm::TRunResult::Done) Picture = platform::GetStorePicture();
    else vcl::MessageDlg(lib->LastError, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  }
  showPicture();
}

void TMainFormDll::showPicture() {
  // Only a scaled copy is shown, fitted into 200 by 120: a picture of 1000 by 500 appears as 200
  // by 100. Picture keeps its full size for the next plug-in.
  ImageEnView1->setPixmap(Picture.isNull() ? QPixmap() : QPixmap::fromImage(Picture.scaled(
                                                             200, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// ---- MV_PlugHost64's window ---------------------------------------------------------------

TPspi_Form::TPspi_Form(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Pspi_Form"));
  setWindowTitle(QStringLiteral("Progress"));
  setWindowFlags(Qt::Tool);
  setGeometry(100, 50, 494, 271);
  auto* layout = new QVBoxLayout(this);
  progressBar = new QProgressBar(this);
  progressBar->setObjectName(QStringLiteral("progressBar"));
  progressBar->setRange(0, 100);
  progressBar->setFixedHeight(15);
  layout->addWidget(progressBar);
  Message = new QLabel(this);
  Message->hide();
  layout->addWidget(Message);
  lbxPlugIns = new QListWidget(this);
  lbxPlugIns->setObjectName(QStringLiteral("lbxPlugIns"));
  layout->addWidget(lbxPlugIns);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  layout->addWidget(Memo1);
  btnExecute = new QPushButton(QStringLiteral("Execute"), this);
  btnExecute->setObjectName(QStringLiteral("btnExecute"));
  layout->addWidget(btnExecute);
  connect(btnExecute, &QPushButton::clicked, this, [this] { btnExecuteClick(); });
  connect(lbxPlugIns, &QListWidget::itemDoubleClicked, this, [this] { btnExecuteClick(); });
  Timer1 = new vcl::TTimer(this, 500, false);
  // The form has its own progress bar, fed by the callback below.
  Host.ShowProgressStrip = false;
  Host.PSFilterHost.OnProgress = [this](int32_t done, int32_t total) {
    // The product is taken in 64 bits: 30000000 * 100 is already past the 32-bit limit of
    // 2147483647. 50 of 200 gives 25; a total of 0 gives 0 instead of a division by zero.
    progressBar->setValue(total > 0 ? int(std::clamp<int64_t>(int64_t(done) * 100 / total, 0, 100)) : 0);
  };
}

void TPspi_Form::ShowRefusal() {
  Message->setText(QString::fromUtf8(kRefusedText));
  Message->show();
  for (QWidget* w : std::initializer_list<QWidget*>{lbxPlugIns, Memo1, btnExecute}) w->hide();
  setFixedHeight(44);
  show();
}

// Fills the list box, the memo and the plug-in list together. Row i must stay entry i of
// Host.FPluginList, because btnExecuteClick uses the row number as the index; sorting or filtering
// the box alone would run the wrong plug-in.
void TPspi_Form::GetItems() {
  lbxPlugIns->clear();
  Memo1->clear();
  Host.FPluginList.Clear();
  Host.FPluginList.LoadFromDir(filterhost::PathFromUtf8(PluginFolder().toStdString()), true, false);
  QStringList lines;
  for (int i = 0; i < Host.FPluginList.Count(); ++i) {
    const filterhost::TPIPLManager& f = Host.FPluginList.Items(i);
    const QString line = QString::fromStdString(filterhost::ListLine(f));
    const int bar = line.indexOf(QLatin1Char('|'));
    const QString path = QString::fromStdString(f.PluginName());
    QString category = line.left(bar), name = line.mid(bar + 1);
    // A plug-in without a name is called by its path.
    if (name.isEmpty()) name = path;
    auto* item = new QListWidgetItem(path + QStringLiteral("/~/") + name + QStringLiteral(" (") + category +
                                     QLatin1Char(')'));
    // Shown from the name on.
    item->setData(Qt::DisplayRole, name + QStringLiteral(" (") + category + QLatin1Char(')'));
    // The display text set above replaces the one given to the constructor, so the path remains
    // only here: "/p/soft.8bf/~/Soft (Blur)" under UserRole, "Soft (Blur)" on screen.
    item->setData(Qt::UserRole, path + QStringLiteral("/~/") + name + QStringLiteral(" (") + category + QLatin1Char(')'));
    lbxPlugIns->addItem(item);
    // Collected for the memo, whose text is what SaveItems writes, so a path standing in for a
    // missing name reaches the file too.
    lines << category + QLatin1Char('|') + name;
  }
  Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

// Writes the memo as GetItems left it, so GetItems must have run. The file goes into the process's
// current directory, not the program folder, so whoever starts the host decides where it lands. An
// empty list gives an empty file, without a lone newline.
bool TPspi_Form::SaveItems() const {
  QString text = Memo1->toPlainText();
  if (!text.isEmpty()) text += QLatin1Char('\n');
  return vcl::WriteFileAtomic(QDir::current().filePath(QStringLiteral("PspiItems.mvf")), text.toUtf8());
}

// Serves the button, a double click and runHost64 alike; the clicks drop the returned exit code,
// while runHost64 ends the process with it.
int TPspi_Form::btnExecuteClick() {
  const int row = lbxPlugIns->currentRow();
  if (row < 0) {
    Say(QStringLiteral("Fehler beim laden des Plugins  !"));
    return exFailed;
  }
  const int checked = CheckListed(THost::Host64, Host.FPluginList, row);
  if (checked >= 0) return checked;
  // Nothing else of the program takes input while the plug-in runs.
  setEnabled(false);
  // RunFromClipboard takes no index, so the choice has to be stored in Host first; the outcome is
  // read back from LastResult and LastError.
  Host.FilterPlugin = row;
  Host.RunFromClipboard();
  setEnabled(true);
  // Clears what the progress callback left, so the bar does not stay part filled after a cancelled
  // run.
  progressBar->setValue(0);
  const int code = ExitCodeOf(Host.LastResult);
  if (code != exDone) Say(QStringLiteral("Error encountered executing plug-in: %1").arg(Host.LastError));
  return code;
}
