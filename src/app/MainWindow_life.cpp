// The main window's life: creation, first show and activation, closing,
// geometry, keys and the application-wide input watch.
#include <QDateEdit>
#include <QMdiSubWindow>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMimeData>
#include <QPrinterInfo>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QToolTip>
#include <QActionGroup>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/LongLivedWindows.h"
#include "app/MainWindow.h"
#include "app/MainWindow_settings.h"
#include "app/MainWindow_start.h"
#include "app/OpenPicture.h"
#include "layers/CalculationDialogs.h"
#include "layers/Layer_option_Unit.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "platform/ClipboardStore.h"
#include "platform/Paths.h"
#include "platform/SystemStatus.h"
#include "platform/Version.h"
#include "text/GlyphCache.h"
#include "vcl/AtomicFile.h"
#include "vcl/Dialogs.h"
#include "vcl/Themes.h"

Q_LOGGING_CATEGORY(lcMain, "mervalo.main")

QString LoadFileName;
QString IniPath;
QString StyleName = QStringLiteral("Glow");
int UndoLimit = 10;
bool UpdatePending = false;
bool FirstActivationDone = false;
bool ShuttingDown = false;
bool DocControlsEnabled = false;
int ScreenWidth = 0;
bool LeftShiftDown = false;
bool LeftClickSeen = false;
bool RightClickOnDocument = false;
int DoubleClickTicks = 0;
bool ActionSelActive = false;
bool resize_selektion = false;
bool ColorIcons = false, BigIcons = true, VeryBigIcons = false;
int ToolBarLook = 8, SavedToolBarLook = 8;
QString ToolBarLookName;
TForm1* Form1 = nullptr;

namespace {
// The sub-folders every program folder has, in the order they are made.
const char* const kSubFolders[] = {"Plug-Ins", "Filter", "Selektion", "Frames", "Mask", "Curves", "Gradients",
                                   "temp", "temp/zip", "LabCurves", "FontCache3D", "cfg", "Muster", "cache_gps"};
}  // namespace

TForm1::TForm1(const QStringList& args, QWidget* parent) : QMainWindow(parent), Args(args) {
  setObjectName(QStringLiteral("Form1"));
  Form1 = this;
  setMinimumSize(910, 720);
  resize(1264, 729);
  buildMenus();
  buildToolBars();
  buildPanels();
  connectToolbarMenu();
  buildOpenCommands();
  buildZoomCommands();
  buildBlendMenus();
  buildToolEngine();
  buildAdjustCommands();
  buildFilterCommands();
  buildGradientCommands();
  buildTextLayerCommands();
  buildTextApplies();
  buildLanguageTools();
  buildFilterApplies();
  buildTextLayerBar();
  buildToneCommands();
  buildScanCommands();
  buildCaptureCommands();
  buildRecorderCommands();
  buildPluginCommands();
  buildTestChartCommands();
  buildPanoramaCommands();
  buildVideoCreatorCommands();
  buildLayerCommands();
  buildMetadataCommands();
  calc::RegisterDialogs(*this);
  UpdateUndoRedoMenu();
  ResizeTimer = new vcl::TTimer(this, 200, false);
  ResizeTimer->OnTimer = [this] { Guarded("ResizeTimerTimer", [this] { ResizeTimerTimer(); }); };
  DblClick_Timer = new vcl::TTimer(this, 75, false);
  DblClick_Timer->OnTimer = [this] { Guarded("DblClick_TimerTimer", [this] { DblClick_TimerTimer(); }); };
  Ram_Timer = new vcl::TTimer(this, 3000, false);
  Ram_Timer->OnTimer = [this] { Guarded("Ram_TimerTimer", [this] { Ram_TimerTimer(); }); };
  TN_Plugin_Timer = new vcl::TTimer(this, 1000, false);
  vcl::SetTag(TN_Plugin_Timer, -1);
  TN_Plugin_Timer->OnTimer = [this] { Guarded("TN_Plugin_TimerTimer", [this] { TN_Plugin_TimerTimer(); }); };
  qApp->installEventFilter(this);
  Guarded("FormCreate", [this] { FormCreate(); });
}

TForm1::~TForm1() {
  // Documents go first, while the frame they report their deactivation to is
  // still whole; left to the base class they would be torn down after this
  // window's members, half destroyed themselves.
  if (MdiArea) {
    const QList<QMdiSubWindow*> docs = MdiArea->subWindowList();
    for (QMdiSubWindow* w : docs) delete w;
  }
  qApp->removeEventFilter(this);
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::Guarded(const char* handler, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    qCCritical(lcMain) << handler << "failed:" << e.what();
    vcl::MessageDlg(QStringLiteral("Fehler in %1: %2").arg(QString::fromLatin1(handler), QString::fromUtf8(e.what())),
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
  } catch (...) {
    qCCritical(lcMain) << handler << "failed with an unknown error";
    vcl::MessageDlg(QStringLiteral("Fehler in %1").arg(QString::fromLatin1(handler)), vcl::TMsgDlgType::mtError,
                    vcl::mbOK);
  }
}

QString TForm1::ProgramVersion() { return platform::kVersion; }

void TForm1::FormCreate() {
  setCursor(Qt::WaitCursor);
  if (QScreen* s = QGuiApplication::primaryScreen()) ScreenWidth = s->size().width();
  if (ScreenWidth > 1400) {
    QFont f = QToolTip::font();
    f.setPointSize(10);
    QToolTip::setFont(f);
  }
  progdir = platform::ProgramFolder();
  IniPath = platform::SettingsFile();
  FMTSettings = TFormatSettings{};

  // The program folder's sub-folders; one that exists or cannot be made is passed over.
  QDir root(progdir);
  for (const char* sub : kSubFolders) {
    root.mkpath(QString::fromLatin1(sub));
    // Curves, gradients, frames and masks that ship with the program join the user's own.
    platform::InstallShippedFiles(QString::fromLatin1(sub));
  }
  // The help pages too, so a program folder carried elsewhere keeps them.
  platform::InstallShippedFiles(QStringLiteral("help"));
  SmoothFontManager3D = std::make_shared<TSmoothFontManager3D>();
  SmoothFontManager3D->SetDiskCacheDirectory(progdir + QStringLiteral("FontCache3D"));

  // The contrast presets: one item per stored curve file after the eight built in.
  QuickPresetCount = 8;
  for (const QString& c :
       QDir(progdir + QStringLiteral("LabCurves")).entryList({QStringLiteral("*.crv")}, QDir::Files, QDir::Name))
    AddCurvePreset(QFileInfo(c).completeBaseName());

  justload = Args.size() >= 2;
  full_screen = snap = clipsave = factive = zoomen = o_l = tw = kor_gamma = false;
  img_save = s_a = tif_kompress = continue_brush = true;
  new_gamma = 1.0;
  gamma = 2.222;
  brightness = 0.97;
  // Administrator rights are never needed on this platform.
  StatusBar1->SetPanelText(1, StatusBar1->PanelText(0) + QStringLiteral(", RasA"));
  QStringList shapes;
  for (int i = 0; i <= 118; ++i) shapes << QString::number(i);
  cmbTextShape->SetItems(shapes);
  cmbTextShape->SetItemIndex(0);

  RW_Ini(true);
  // Saves that were killed left their temporary files behind; their process is gone.
  vcl::RemoveStaleTemporaries(app::KnownWriteFolders(*this));
  betaversion = platform::kVersion.size() >= 8 && platform::kVersion.at(7) == QChar(0xDF);
  if (!QFileInfo::exists(IniPath)) {
    StyleName = QStringLiteral("Auric");
    if (Auric) Auric->setChecked(true);
  }
  Programm_Style2->setEnabled(vcl::TStyleManager::IsPlain(StyleName));
  Programm_Style2->menuAction()->setEnabled(vcl::TStyleManager::IsPlain(StyleName));
  // The version check needs a download server; none is configured by default,
  // and then it is passed over without a word.
  if (UpdateCheckbyStart && !DownloadServer.isEmpty() && platform::IsOnline()) FetchVersionFile();

  OS = platform::OsName() + (sizeof(void*) == 8 ? QStringLiteral(" 64bit") : QStringLiteral(" 32bit"));
  Bar_AdvOfficeCheckBox->SetChecked(IniCurrent("Histogram", "Line").toBool());
  if (Prefs.CursorStyle != 0) Quadratbrush_AdvOfficeCheckBox->SetChecked(true);
  else EllipseBrush_AdvOfficeCheckBox->SetChecked(Rundheit < 100);
  setWindowTitle(QStringLiteral("Mervalo v%1%2").arg(platform::kVersion, sizeof(void*) == 8 ? " 64bit" : " 32bit"));
  ProgrammLinkClick();
  if (avi_file.isEmpty()) avi_file = progdir + QStringLiteral("Mervalo.avi");
  if (!vcl::TStyleManager::IsPlain(StyleName)) ToolBarLook = 8888;
  Style_MenuItemClick(this);

  for (auto* a : {SoftFaktor6, SoftFaktor7, SoftFaktor8, SoftFaktor9, SoftFaktor10}) a->setChecked(false);
  switch (SoftFactor) {
    case 2: SoftFaktor6->setChecked(true); break;
    case 4: SoftFaktor7->setChecked(true); break;
    case 8: SoftFaktor8->setChecked(true); break;
    case 12: SoftFaktor9->setChecked(true); break;
    default: SoftFaktor10->setChecked(true); break;
  }
  UpdateCursor(crcursor);

  // Recent files: a caption whose file is gone stays visible but disabled.
  ShowRecentFiles();
  RegisterHotKey();
  ShowHotKeyChoice();
  if (!Args.isEmpty() && Args.first().toUpper() == QLatin1String("/C")) snap = true;

  freistellen = imgrubber = pendraw = filldraw = clone = layerbrushdraw = brushdraw = magicbrushdraw = spraydraw =
      graydraw = sharpdraw = softdraw = gradbrushdraw = protocolbrushdraw = dodgingdraw = false;
  QPalette hp = HShape->palette();
  hp.setColor(QPalette::Window, vcl::ToQColor(vcl::TColor(back_color)));
  HShape->setPalette(hp);
  QPalette vp = VShape->palette();
  vp.setColor(QPalette::Window, vcl::ToQColor(vcl::TColor(Pen_color)));
  VShape->setPalette(vp);
  Deckung_AdvGlowButton->setText(QString::number(Deckung));
  Farbst_AdvGlowButton->setText(QString::number(Farbst));
  Uebergang_AdvGlowButton->setText(QString::number(ueberg_brush));
  Ra_AdvGlowButton->setText(QString::number(ra_brush));
  Step_AdvGlowButton->setText(QString::number(STEP));
  BrushStep_AdvOfficeCheckBoxClick();
  ButtonDisabled();
  Ueberg();
  Durchmesser_Array();

  // Printer size for the status bar. A desktop without a printer is common
  // here, so its absence is a status text rather than a box at every start.
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  const bool germanUi = german;
  if (!printer.isNull()) {
    const QSizeF mm = printer.defaultPageSize().size(QPageSize::Millimeter);
    StatusBar1->SetPanelText(1, (germanUi ? QStringLiteral("Druckgröße ") : QStringLiteral("Print size ")) +
                                    QStringLiteral("%1x%2mm").arg(int(mm.width())).arg(int(mm.height())));
  } else {
    StatusBar1->SetPanelText(1, germanUi ? QStringLiteral("Kein Standarddrucker") : QStringLiteral("No default printer"));
    qCInfo(lcMain) << "no default printer";
  }

  hhTopic = QStringLiteral("mervalo.html");
  LastPlugin = -1;  // no plug-in has run yet
  TextLayer_AdvToolBar->hide();
  Brush_AdvToolBar->hide();
  ButtonDisabled();

  // Undo depth: with little memory left every document keeps only three steps.
  // memtotal is the available virtual memory: MemAvailable plus SwapFree.
  mytools::GetMemoryStatusText(memfree, memtotal, mempage);
  bool known = false;
  const int available = memtotal.toInt(&known);
  if (known && platform::AvailableMemory() != 0 && available < 500) UndoLimit = 3;
}

bool TForm1::FetchVersionFile() {
  // The version file is a few lines of text; only its first five are kept.
  const platform::TDownload d = platform::Download(platform::DownloadUrl(DownloadServer, QStringLiteral("mervalo.txt")), 64 * 1024);
  const bool ok = d.ok && vcl::WriteFileAtomic(progdir + QStringLiteral("mervalo.txt"), views::FirstLinesOf(d.data));
  if (!ok && !DownloadServer.isEmpty()) qCInfo(lcMain) << "version file not fetched:" << d.error;
  return ok;
}

void TForm1::FormShow() {
  if (!vcl::TStyleManager::IsPlain(StyleName)) Carbon1Click(this);
  Datei_AdvToolBar->setEnabled(true);
  if (IniDamaged) {
    vcl::MessageDlg(QStringLiteral("Fehler in INI-Datei, dadurch können einzelne Funktionen evtl. nicht korrekt "
                                   "ausgeführt werden.\nBei Problemen, die Datei \"Mervalo.ini\" löschen und "
                                   "anschließend Mervalo neu starten !\nAchtung!!! Es werden alle Einstellungen auf "
                                   "die Werte der Neuinstallation zurück gesetzt."),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  }
}

void TForm1::FormActivate() {
  if (!FirstActivationDone) {
    unsetCursor();
    FirstActivationDone = true;
    Datei_AdvToolBar->setEnabled(false);
    Snap_AdvToolBar->setEnabled(false);
    Load_AdvToolBars();
    if (!Snaptoolbar1->isChecked()) Snap_AdvToolBar->hide();
    if (Snap_Form) Snap_Form->snap_Timer1->SetInterval(SlideshowTime);
    Standard_AdvGlowButton->SetDown(true);
    BigIcons_AdvToolBarButtonClick();
    if (Properties_Form) {
      Properties_Form->ShowPreferences();
      Properties_Form->CursorKoord_CheckBox->SetChecked(CursorKoordanzeigen2->isChecked());
      Properties_Form->SaveChanges_CheckBox->SetChecked(SaveChanges);
      Properties_Form->UpdateByStart_CheckBox->SetChecked(UpdateCheckbyStart);
    }
    if (SelectionDialog)
      SelectionDialog->SelAnimated_AdvOfficeCheckBox->SetChecked(IniCurrent("Selektion", "Animate").toBool());
    if (imagedir.isEmpty()) imagedir = platform::DefaultPictureFolder();
    Transparent_AdvTrackBar->SetPosition(object_tr);
    if (save_dir.isEmpty()) save_dir = progdir;
    if (Thumbnail_form) {
      const QDateTime ab = QDateTime::fromString(tn_ab_date, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
      const QDateTime bis = QDateTime::fromString(tn_bis_date, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
      if (ab.isValid()) Thumbnail_form->Ab_Date->setDate(ab.date());
      if (bis.isValid()) Thumbnail_form->Bis_Date->setDate(bis.date());
    }

    // The hand-over store: used once, then emptied. A picture named on the
    // command line takes the same road.
    mytools::RW_Param(true, RunOK, ImgName);
    if (ImgName.isEmpty() && Args.size() >= 2 && Args.at(1).toUpper() != QLatin1String("/C")) ImgName = Args.at(1);
    if (!ImgName.isEmpty()) {
      LoadFileName = ImgName;
      ImgName.clear();
      mytools::RW_Param(false, RunOK, ImgName);
      Tiff_AdvToolBar->hide();
      justload = true;
      hhTopic = QStringLiteral("öffnen.html");
      if (Thumbnail_form) Thumbnail_form->Memo2->SetLines({LoadFileName});
      load_dir = QFileInfo(LoadFileName).absolutePath() + QLatin1Char('/');
      ButtonEnabled();
      loadfile(true);
    } else {
      ButtonDisabled();
    }
    ImgName.clear();
    akt_sprache();
    Ram_TimerTimer();  // once; the tick itself runs while a document is open
    TN_AdvPanel->setFixedWidth(std::max(0, width() - 110));
    const bool clip = platform::HasClipboardPicture();
    Clip_AdvGlowButton->setEnabled(clip);
    selektionalsEbene2->setEnabled(clip);
    BildausZwischenablage1->setEnabled(clip);
    hhTopic = QStringLiteral("mervalo.html");
    Standard_AdvGlowButton->SetDown(true);
    NewIni = false;
    if (!vcl::TStyleManager::IsPlain(StyleName)) Carbon1Click(this);
  }
  if (snap && Setup_Form) Setup_Form->StartTimer(true);
  Datei_AdvToolBar->setEnabled(true);
  Snap_AdvToolBar->setEnabled(true);
}

bool TForm1::FormCloseQuery() {
  if (!CloseDocumentsForShutdown()) return false;
  // The layout is stored at close only after an option menu of a tool bar was used.
  if (FirstActivationDone && ToolbarOptionUsed) Save_AdvToolBars();
  return true;
}

void TForm1::FormClose() {
  if (!FirstActivationDone) return;
  ShuttingDown = true;
  // Slots reach the disk only when evicted while the program runs.
  if (SmoothFontManager3D) SmoothFontManager3D->SetUseDiskCache(false);
  for (QToolBar* t : {Datei_AdvToolBar, Snap_AdvToolBar, Filter_AdvToolBar, Zoom_AdvToolBar}) t->setEnabled(false);
  Ram_Timer->SetEnabled(false);
  try {
    if (platform::HasClipboardPicture() && !UpdatePending) {
      const int id = 172 + (german ? 10000 : 0);
      QString text = mytools::LoadResText(id);
      if (text.isEmpty()) text = german ? QStringLiteral("Bilder aus der Zwischenablage entfernen ?")
                                        : QStringLiteral("Remove picture from the clipboard ?");
      if (vcl::MessageDlg(text, vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes)
        platform::ClearClipboardPicture();
    }
  } catch (const std::exception& e) {
    qCWarning(lcMain) << "clipboard at close:" << e.what();
  }
  rememberNormalBounds();
  RW_Ini(false);
  // The pictures unpacked from the last archive go with the program.
  opening::EmptyZipFolder(progdir + QStringLiteral("temp/zip/"));
  if (!(Thumbnail_form && Thumbnail_form->StopFlag)) ProgrammLinkClick();
}

void TForm1::closeEvent(QCloseEvent* e) {
  if (closing_) {
    e->accept();
    return;
  }
  // A scan still transferring ends first (Esc); its device is in use.
  if (Scanning) {
    e->ignore();
    return;
  }
  bool ok = true;
  Guarded("FormCloseQuery", [&] { ok = FormCloseQuery(); });
  if (!ok) {
    e->ignore();
    return;
  }
  closing_ = true;
  Guarded("FormClose", [this] { FormClose(); });
  e->accept();
}

void TForm1::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!shownOnce_) {
    shownOnce_ = true;
    Guarded("FormShow", [this] { FormShow(); });
    // The frame is added by the desktop once the window is mapped.
    QTimer::singleShot(0, this, [this] { keepFrameOnScreen(); });
    // Without a window manager the frame may never be activated; the start
    // must still complete once the message loop runs.
    QTimer::singleShot(0, this, [this] {
      if (!FirstActivationDone && isVisible()) Guarded("FormActivate", [this] { FormActivate(); });
    });
  }
}

void TForm1::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && shownOnce_)
    Guarded("FormActivate", [this] { FormActivate(); });
  if (e->type() == QEvent::WindowStateChange) FormConstrainedResize();
}

void TForm1::rememberNormalBounds() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  // Top and left are the frame's, as the window is placed (PlaceNormal).
  const QRect g(pos(), size());
  NormalBounds = g;
  IniStore.insert(app::IniStoreKey("Main", "Form_Top"), g.top());
  IniStore.insert(app::IniStoreKey("Main", "Form_Left"), g.left());
  IniStore.insert(app::IniStoreKey("Main", "Form_Height"), g.height());
  IniStore.insert(app::IniStoreKey("Main", "Form_Width"), g.width());
}

void TForm1::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  FormResize();
  FormConstrainedResize();
}

void TForm1::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  // A move alone (a desktop pushing the window into its corner) is checked
  // like a change of size.
  FormConstrainedResize();
}

void TForm1::FormResize() {
  if (TN_AdvPanel && MdiArea) TN_AdvPanel->move(0, std::max(0, MdiArea->height() - 96));
}

void TForm1::FormConstrainedResize() {
  FormResize();
  const Qt::WindowStates s = windowState();
  WinState = (s & Qt::WindowMaximized) ? 0 : (s & Qt::WindowMinimized) ? 1 : 2;
  if (WinState == 2 && isVisible()) {
    rememberNormalBounds();
    ResizeTimer->SetEnabled(true);
  }
}

void TForm1::ResizeTimerTimer() {
  ResizeTimer->SetEnabled(false);
  if (WinState != 2) return;
  // A window pushed to the corner by the desktop (its frame at or beyond the
  // screen's top left) goes back to the place the settings gave it, unless
  // that place is the corner itself.
  if (y() <= 0 && x() <= 0 && !(StoredBounds.top() <= 0 && StoredBounds.left() <= 0)) PlaceNormal(StoredBounds);
}

void TForm1::PlaceNormal(const QRect& bounds) {
  // The stored top and left are the frame's: the title bar starts there and
  // so stays on the screen; the size is the window's inside.
  move(bounds.topLeft());
  resize(bounds.size());
}

void TForm1::keepFrameOnScreen() {
  // Once shown, the desktop's frame is known: a frame that reaches beyond the
  // work area (a title bar above it, a bottom edge below it) comes back in.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect area = s->availableGeometry();
  const QRect frame = frameGeometry();
  const QSize margins = frame.size() - size();
  QSize inside = size();
  if (frame.height() > area.height()) inside.setHeight(std::max(minimumHeight(), area.height() - margins.height()));
  if (frame.width() > area.width()) inside.setWidth(std::max(minimumWidth(), area.width() - margins.width()));
  if (inside != size()) resize(inside);
  const QSize outer = inside + margins;
  // A frame that fits is kept wholly inside; one larger than the area (its
  // smallest size is) only keeps its top left, and with it the title bar, in
  // the area, and is not pushed into the corner.
  auto keep = [](int at, int lowest, int highest) { return highest < lowest ? std::max(at, lowest) : std::clamp(at, lowest, highest); };
  const QPoint at(keep(frame.x(), area.left(), area.right() + 1 - outer.width()),
                  keep(frame.y(), area.top(), area.bottom() + 1 - outer.height()));
  if (at != frame.topLeft()) move(at);
}

void TForm1::DblClick_TimerTimer() {
  ++DoubleClickTicks;
  if (DoubleClickTicks > 2) {
    DblClick_Timer->SetEnabled(false);
    DoubleClickTicks = 0;
  }
}

void TForm1::FormKeyDown(int key, Qt::KeyboardModifiers mods) {
  lastKey = key;
  if (key == Qt::Key_Escape) Move_AdvGlowButtonClick(this);
  else if (key == Qt::Key_F1) Hilfe_InhaltClick();
  if (mods & Qt::ShiftModifier) selection_move = false;
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  // Key preview and the input watch of the whole editor. One event travels
  // through several receivers while it propagates; it is looked at once.
  static const QEvent* lastSeen = nullptr;
  static QPointer<QWidget> lastReceiver;
  const QEvent::Type t = e->type();
  auto* w = qobject_cast<QWidget*>(watched);
  if ((t == QEvent::KeyPress || t == QEvent::MouseButtonPress) && w && w->window() == this) {
    // A propagating event reaches the parents of its first receiver next.
    const bool propagated = e == lastSeen && lastReceiver && w->isAncestorOf(lastReceiver);
    lastSeen = e;
    lastReceiver = w;
    if (!propagated) {
      if (t == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        LeftShiftDown = k->modifiers() & Qt::ShiftModifier;
        Guarded("FormKeyDown", [&] { FormKeyDown(k->key(), k->modifiers()); });
      } else {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) {
          LeftClickSeen = true;
          RightClickOnDocument = false;
          // A running desktop recording draws the click at once.
          if (Desktop_AVI_Form) Desktop_AVI_Form->HookClick();
        } else if (m->button() == Qt::RightButton && RightPressArmsRepeat(w)) {
          RightClickOnDocument = true;
        }
      }
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

bool TForm1::RightPressArmsRepeat(const QWidget* pressed) const {
  // Only the canvas of a document counts, and only while nothing is selected
  // there: a right click on a selection is the selection's own business.
  for (const QWidget* w = pressed; w; w = w->parentWidget()) {
    auto* doc = qobject_cast<const TMDIChild*>(w);
    if (!doc) continue;
    const TImageEnVect* canvas = doc->ImageEnVect;
    const bool onCanvas = canvas && (pressed == canvas || canvas->isAncestorOf(pressed));
    return onCanvas && !doc->Closing() && !canvas->Selected();
  }
  return false;
}

void TForm1::Exit1Click() { close(); }

void TForm1::UndeoLimit1Click() {
  hhTopic = QStringLiteral("standardeinstellungen.htm");
  if (Properties_Form) {
    Properties_Form->PageControl1->SetActivePageIndex(0);
    Properties_Form->show();
  }
  Active_Child(false);
}

void TForm1::CursoralsKreuz1Click() {
  hhTopic = QStringLiteral("standardeinstellungen.htm");
  if (Properties_Form) {
    Properties_Form->PageControl1->SetActivePageIndex(1);
    Properties_Form->show();
  }
  Active_Child(false);
}

void TForm1::CursorKoordanzeigen1Click() { hhTopic = QStringLiteral("zeige-koordinaten.htm"); }

void TForm1::ApplyClick() {
  if (MdiArea) MdiArea->update();
}

app::TLanguageEnv TForm1::LanguageEnv() {
  langState_.german = german;
  langState_.english = english;
  langState_.sprache = sprache;
  app::TLanguageEnv env;
  env.Form1 = this;
  env.State = &langState_;
  env.Deutsch2 = Deutsch2;
  env.Englisch2 = Englisch2;
  env.eigene2 = eigene2;
  env.StyleName = StyleName;
  env.ProgDir = progdir;
  env.MainOperationMenu = [this] { return Operation_AdvPopupMenu; };
  // The palette's blend-mode menu, and the layer-name dialog's that mirrors its captions.
  env.PaletteOperationMenu = []() -> QMenu* {
    return Layer_Option_Form ? Layer_Option_Form->Operation_AdvPopupMenu : nullptr;
  };
  env.LayerNameOperationMenu = []() -> QMenu* {
    QWidget* dialog = app::LongLivedWindow(QStringLiteral("TLayerName_Form"));
    return dialog ? dialog->findChild<QMenu*>(QStringLiteral("Operation_AdvPopupMenu")) : nullptr;
  };
  const app::TToolBarLookColours look = currentLookColours();
  env.DockColor = look.dock;
  env.ToolBarGlow = {true, look.face, look.hot, look.down};
  return env;
}

void TForm1::syncLanguageBack() {
  german = langState_.german;
  english = langState_.english;
  sprache = langState_.sprache;
}

void TForm1::withLanguage(const std::function<void(const app::TLanguageEnv&)>& call) {
  call(LanguageEnv());
  syncLanguageBack();
}

void TForm1::Set_Akt_Sprache(QWidget* Frm) {
  withLanguage([Frm](const app::TLanguageEnv& e) { app::SetAktSprache(Frm, e); });
}
void TForm1::akt_sprache() { withLanguage(app::AktSprache); }
void TForm1::Deutsch1Click() { withLanguage(app::Deutsch1Click); }
void TForm1::Englisch1Click() { withLanguage(app::Englisch1Click); }
void TForm1::eigene1Click() { withLanguage([](const app::TLanguageEnv& e) { app::eigene1Click(e); }); }
