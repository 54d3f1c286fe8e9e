// Program start: everything between the start of the process and the first
// message of the main window, and the little that happens after it closed.
#include "app/MainWindow_start.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <map>
#include <memory>

#include "app/Childwin.h"
#include "app/Language.h"
#include "app/LayerPaletteLink.h"
#include "app/LongLivedWindows.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "layers/NewPicture_Unit.h"
#include "layers/Size_Unit.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "platform/Version.h"
#include "print/PosterPrint_Unit.h"
#include "print/PrintUnit.h"
#include "vcl/Dialogs.h"
#include "vcl/IniFiles.h"
#include "vcl/Themes.h"

Q_LOGGING_CATEGORY(lcStart, "mervalo.start")

namespace app {

namespace {

std::vector<TStartStep>& log() {
  static std::vector<TStartStep> l;
  return l;
}

std::map<QString, std::function<QWidget*()>>& factories() {
  static std::map<QString, std::function<QWidget*()>> f;
  return f;
}

QHash<QString, QWidget*>& running() {
  static QHash<QString, QWidget*> r;
  return r;
}

// A long-lived window whose class comes with another part of the program.
class TPendingWindow : public QWidget {
public:
  explicit TPendingWindow(const QString& cls) : QWidget(nullptr, Qt::Window) {
    setObjectName(cls.mid(1));
    setProperty("mervaloClass", cls);
  }
};

template <class W>
std::function<QWidget*()> make(W*& global) {
  return [&global] {
    global = new W;
    return static_cast<QWidget*>(global);
  };
}

template <class W>
void forget(W*& global) {
  global = nullptr;
}

struct TStartRow {
  const char* cls;
  std::function<QWidget*()> create;  // empty: made by the registry (or a stand-in)
  int progress;
  const char* text;
  // Runs once the row's window exists: what it is told of the main window.
  std::function<void()> wire = {};
  bool window = true;  // false: the row is a start step (wire) that makes no window
};

void pump() { QCoreApplication::processEvents(); }

// What the print window is told of the main window: the browser's selection,
// the current document's picture, h_p and q_p, the new-picture dialog's size
// fields and the tool-bar positions.
void WirePrintWindow(TForm1* form) {
  if (!Print_form) return;
  TPrintTarget& t = Print_form->Target;
  t.BrowserVisible = [] { return Thumbnail_form && Thumbnail_form->isVisible(); };
  t.Selection = [] { return Thumbnail_form ? Thumbnail_form->Memo2->Lines() : QStringList(); };
  t.CurrentPicture = [form](TIEBitmap& picture) {
    // The print command hands over the current layer's picture (or its selection).
    if (!form->PrintHandover.IsEmpty()) {
      picture = form->PrintHandover;
      return true;
    }
    if (!ActiveChild) return false;
    picture = ActiveChild->MergedPicture();
    return !picture.IsEmpty();
  };
  t.Orientation = [form](bool portrait, bool landscape) {
    form->h_p = portrait;
    form->q_p = landscape;
  };
  t.SheetPixels = [form](int width, int height) {
    if (TNew_Image_Form* dialog = form->NewImageForm()) {
      dialog->Width_AdvSpinEdit->SetValue(width);
      dialog->Height_AdvSpinEdit->SetValue(height);
    }
  };
  t.SaveToolBars = [form] { form->Save_AdvToolBars(); };
}

// The step as the user saw it: the splash's bar and text, read from the window.
TStartStep shown(const QString& cls) {
  TStartStep s{cls};
  if (AboutForm) {
    s.progress = AboutForm->ProgressBar1->Position();
    s.text = AboutForm->StaticText->text();
    s.splashVisible = AboutForm->isVisible();
  }
  return s;
}

}  // namespace

const std::vector<TStartStep>& StartLog() { return log(); }

QWidget* LongLivedWindow(const QString& className) { return running().value(className); }

void SetWindowFactory(const QString& className, std::function<QWidget*()> factory) {
  factories()[className] = std::move(factory);
}

int MervaloMain(const QStringList& args, const TStartOptions& options) {
  log().clear();
  InstallLayerPalette();
  platform::ResetPathCache();

  // 1. Single instance, with the user's consent to a second one.
  auto lock = std::make_unique<platform::SingleInstanceLock>(QStringLiteral("Mervalo"));
  if (!lock->TryAcquire()) {
    if (vcl::MessageDlg(QStringLiteral("Mervalo ist schon gestartet ! Nochmal starten ?"),
                        vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
      return 0;
  }

  // 2. to 6. Name, program folder, backup of the settings, the visual style.
  QCoreApplication::setApplicationName(platform::kApplicationTitle);
  const QString progdir = platform::ProgramFolder();
  const QString ini = platform::SettingsFile();
  const QString backup = progdir + QStringLiteral("temp/Mervalo.ini");
  if (!QFile::exists(backup)) QFile::copy(ini, backup);  // fails quietly at the very first start
  {
    vcl::TIniFile pre(ini);
    StyleName = pre.ReadString(QStringLiteral("View"), QStringLiteral("StyleName"), QStringLiteral("Glow"));
  }
  if (!vcl::TStyleManager::IsPlain(StyleName) && !vcl::TStyleManager::TrySetStyle(StyleName))
    qCInfo(lcStart) << "unknown visual style" << StyleName << "- the plain look stays";

  // 7. and 8. The launcher passes "RunOK" alone; any other start is warned about.
  const bool LauncherStart = args.size() == 1 && args.first() == QLatin1String("RunOK");
  if (!LauncherStart) {
    vcl::MessageDlg(QStringLiteral("Better start Mervalo.exe not MervaloPro.exe"), vcl::TMsgDlgType::mtInformation,
                    vcl::mbOK);
    pump();
  }

  // 9. The main window; its creation reads the settings and decides the splash.
  UpdatePending = false;
  FirstActivationDone = false;
  ShuttingDown = false;
  LoadFileName.clear();
  std::vector<std::unique_ptr<QWidget>> windows;
  auto* form = new TForm1(args);
  windows.emplace_back(form);
  running().insert(QStringLiteral("TForm1"), form);
  // Every window shown from now on takes the language and colours.
  InstallLanguageOnShow([form](QWidget* w) { form->Set_Akt_Sprache(w); });
  log().push_back(shown(QStringLiteral("TForm1")));

  // 10. and 11. Selection properties, then the About window as the splash.
  windows.emplace_back(make(SelectionDialog)());
  running().insert(QStringLiteral("TSelectionDialog"), SelectionDialog);
  log().push_back(shown(QStringLiteral("TSelectionDialog")));
  form->WireSelectionDialog();
  windows.emplace_back(make(AboutForm)());
  running().insert(QStringLiteral("TAboutForm"), AboutForm);
  AboutForm->SetVersion(platform::kVersion);
  AboutForm->SetSystemText(form->OS);
  AboutForm->Params = args;
  const bool splash = !(form->snap || form->justload || form->about_checkbox);
  if (splash) {
    AboutForm->ShowAsSplash();
    AboutForm->ProgressBar1->SetPosition(5);
  }
  log().push_back(shown(QStringLiteral("TAboutForm")));

  // 12. to 14. The long-lived windows in their order, the splash telling what comes next.
  const TStartRow rows[] = {
      {"TProperties_Form",
       [form] { return static_cast<QWidget*>(Properties_Form = new TProperties_Form(&form->Prefs)); }, -1, nullptr,
       [form] { form->WirePreferences(); }},
      {"TSnap_Form", make(Snap_Form), 10, nullptr},
      {"TLayerName_Form", {}, 15, "Fill_Form"},
      {"TFill_Form", make(Fill_Form), 20, "DektopAVI_Form", [form] { form->WireFillForm(); }},
      {"TDesktop_AVI_Form", make(Desktop_AVI_Form), 25, "Lade AVI_Form...", [form] { form->WireRecorder(); }},
      {"Tffplay", make(ffplay), -1, nullptr},
      {"TLupe_Form", make(Lupe_Form), -1, nullptr},
      {"TZoomProp_Form", make(ZoomProp_Form), 30, "Progress_Form"},
      {"TProgressForm", make(ProgressForm), 35, "LayerOption_Form"},
      {"TLayer_Option_Form", {}, 40, "LayerMove_Form"},
      {"TLayerMove_Form", {}, 50, "Text_Form"},
      {"TText_Form", make(Text_Form), 55, "Mask_Form"},
      {"TMaskForm", {}, -1, nullptr},
      {"TSetup_Form", make(Setup_Form), 60, "Thumbnail_Form",
       [form] { form->WireCaptureSetup(); }},
      {"TThumbnail_form", make(Thumbnail_form), 65, "TW_Form", [form] { form->ConnectBrowser(); }},
      {"TTW_Form", make(TW_Form), 70, "Print_Forms", [form] { form->wireLevels(*TW_Form); }},
      {"TPrint_form", make(Print_form), 75, nullptr, [form] { WirePrintWindow(form); }},
      {"TPosterPrint_Form", make(PosterPrint_Form), -1, nullptr,
       [] {
         // The browser's selected pictures for its poster button.
         if (PosterPrint_Form)
           PosterPrint_Form->BrowserSelection = [] { return Thumbnail_form ? Thumbnail_form->Memo2->Lines() : QStringList(); };
       }},
      {"TCursor_Form", make(Cursor_Form), 80, "DateTime_Form", [form] { form->WireCursorPicker(); }},
      {"TDateTime_Form", make(DateTime_Form), 85, "Resize_Form"},
      {"TResize_Form", make(Resize_Form), 95, "New_Image_Form", [form] { form->ConnectResize(); }},
      {"CreatePspi_Items", {}, -1, nullptr,
       [form] { form->Guarded("CreatePspi_Items", [form] { form->CreatePspi_Items(); }); }, false},
      {"TNew_Image_Form", [form] { return static_cast<QWidget*>(new TNew_Image_Form(&form->NewImage, Print_form)); },
       -1, "Loading complete..."},
  };
  for (const TStartRow& row : rows) {
    const QString cls = QString::fromLatin1(row.cls);
    if (row.window) {
      QWidget* w = nullptr;
      if (row.create) w = row.create();
      else if (auto it = factories().find(cls); it != factories().end() && it->second) w = it->second();
      else w = new TPendingWindow(cls);
      windows.emplace_back(w);
      running().insert(cls, w);
    }
    if (row.wire) row.wire();
    if (row.progress >= 0) AboutForm->ProgressBar1->SetPosition(row.progress);
    if (row.text) AboutForm->StaticText->setText(QString::fromLatin1(row.text));
    log().push_back(shown(cls));
    pump();
  }

  // 15. The message loop; the main window's first activation completes the start.
  form->show();
  // The splash stays in front of the frame until it closes itself.
  if (AboutForm->isVisible()) AboutForm->raise();
  int code = 0;
  if (options.RunLoop) code = options.RunLoop(*form);
  else code = QApplication::exec();
  if (form->isVisible()) form->close();

  // 16. The lock goes with the loop, unless an update was started: then it
  // stays with the process until its very end.
  if (UpdatePending) (void)lock.release();
  else lock->Release();

  InstallLanguageOnShow({});
  running().clear();
  while (!windows.empty()) windows.pop_back();
  forget(SelectionDialog), forget(AboutForm), forget(Properties_Form), forget(Snap_Form), forget(Fill_Form);
  forget(Desktop_AVI_Form), forget(ffplay), forget(Lupe_Form), forget(ZoomProp_Form), forget(ProgressForm);
  forget(Text_Form), forget(Setup_Form), forget(Thumbnail_form), forget(TW_Form), forget(Print_form);
  forget(PosterPrint_Form), forget(Cursor_Form), forget(DateTime_Form);
  return code;
}

int MervaloMain(int argc, char** argv) {
  std::unique_ptr<QApplication> owned;
  if (!QCoreApplication::instance()) owned = std::make_unique<QApplication>(argc, argv);
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return MervaloMain(args);
}

}  // namespace app
