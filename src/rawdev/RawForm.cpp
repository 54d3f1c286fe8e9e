// The raw developer's window: building, menus, settings, styles, the strip
// and the file commands.
#include "rawdev/RawForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "imagepack/TImageEnProc.h"
#include "imagepack/view/THistogramBox.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/DesktopEntry.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Version.h"
#include "rawdev/RawStrip.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/IniFiles.h"
#include "vcl/RangeSlider.h"

namespace rawdev {

namespace {

// The looks of the style index: tool panels, status bar, menus. The menus
// have no classic Office 2003 look and take the Office 2010 silver one.
constexpr TRawStyle kStyles[] = {
    {"Office2003Blue", "Office2003Blue", "Office2003Blue"},
    {"Office2003Silver", "Office2003Silver", "Office2003Silver"},
    {"Office2003Olive", "Office2003Olive", "Office2003Olive"},
    {"Office2003Classic", "Office2003Classic", "Office2010Silver"},
    {"Office2007Luna", "Office2007Luna", "Office2007Luna"},
    {"Office2007Obsidian", "Office2007Obsidian", "Office2007Obsidian"},
    {"Office2007Silver", "Office2007Silver", "Office2007Silver"},
    {"Office2010Black", "Office2010Black", "Office2010Black"},
    {"Whidbey", "Whidbey", "Whidbey"},
    {"Windows7", "Windows7", "Windows7"},
    {"Windows8", "Windows8", "Windows8"},
};

// Our colours for each look: face and secondary colour (0xRRGGBB), dark text.
struct TLookColours {
  const char* name;
  unsigned face, secondary;
  bool darkFace;
};
// Needs a row for every name used in the three columns of kStyles; look() reports no missing one.
// The flag turns the text light on the two dark faces, Office2007Obsidian and Office2010Black.
constexpr TLookColours kLooks[] = {
    {"Office2003Blue", 0xC4DAFA, 0xE3EFFF, false},   {"Office2003Silver", 0xD7D7E5, 0xF0F0F5, false},
    {"Office2003Olive", 0xD9DDBA, 0xF2F4E4, false},  {"Office2003Classic", 0xD4D0C8, 0xEDEBE6, false},
    {"Office2007Luna", 0xBFDBFF, 0xE4EFFD, false},   {"Office2007Obsidian", 0x535353, 0x767676, true},
    {"Office2007Silver", 0xD0D4DD, 0xEEF0F4, false}, {"Office2010Black", 0x3B3B3B, 0x5C5C5C, true},
    {"Office2010Silver", 0xE9EDF1, 0xF7F8FA, false}, {"Whidbey", 0xEBE8D6, 0xF6F5EC, false},
    {"Windows7", 0xDCE6F4, 0xF0F4FA, false},         {"Windows8", 0xF0F0F0, 0xFFFFFF, false},
};

// Finds a look by exact name. An unknown name falls back to the last row, so that row has to stay
// a usable light look; the returned reference points into the constant table and stays valid.
const TLookColours& look(const QString& name) {
  for (const auto& l : kLooks)
    if (name == QLatin1String(l.name)) return l;
  return kLooks[std::size(kLooks) - 1];
}

// Pads to six hex digits, since a style sheet would not read a shorter colour as meant: 0x00ABCD
// becomes #00abcd.
QString rgb(unsigned c) { return QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0')); }

QString sheetOf(const char* selector, const QString& name) {
  const TLookColours& l = look(name);
  return QStringLiteral("%1 { background-color: %2; color: %3; }")
      .arg(QLatin1String(selector), rgb(l.face), l.darkFace ? QStringLiteral("#f0f0f0") : QStringLiteral("#101010"));
}

vcl::TCheckBox* checkBox(QWidget* parent, const QString& caption, bool checked) {
  auto* c = new vcl::TCheckBox(parent, caption);
  c->setChecked(checked);
  return c;
}

}  // namespace

// Gives nullptr for an index outside the table, which may come from the settings file; callers
// must test it.
const TRawStyle* RawStyle(int index) {
  return index >= 0 && index < int(std::size(kStyles)) ? &kStyles[index] : nullptr;
}

// Builds the window in an order the later parts rely on: the settings table binds to controls, so
// panels and menus come first, and reading needs the table. The timers' and the strip's handlers
// are set before the settings are read, because values put into the controls can already fire the
// handlers connected in buildPanels.
TRAW_Form::TRAW_Form(QWidget* parent)
    : QMainWindow(parent), ClickTimer(this, 500), ReloadTimer(this, 250), Raw_Timer(this, 200) {
  progdir = platform::ProgramFolder();
  setObjectName(QStringLiteral("RAW_Form"));
  setWindowTitle(QStringLiteral("Mervalo Tervane ") + platform::kVersion + QStringLiteral(" - 64bit"));
  StartProgram = [](const QString& program, const QStringList& args, const QString& dir) {
    return platform::StartDetached(program, args, dir);
  };
  Develop = [this](const QString& path, bool turn, const std::function<bool()>& cancel) {
    return developBlocking(path, turn, cancel);
  };

  // The main view over the strip.
  auto* split = new QSplitter(Qt::Vertical, this);
  ImageEnView1 = new TImageEnView(split);
  ImageEnView1->SetAutoFit(true);
  ImageEnView1->SetAutoUndo(false);
  ImageEnView1->SetZoomFilter(rfFastLinear);
  // Works on the layers of ImageEnView1 and gets no Qt parent, so the destructor deletes it by
  // hand.
  Proc = new TImageEnProc(&ImageEnView1->LayerList());
  auto* stripBox = new QWidget(split);
  auto* stripLayout = new QVBoxLayout(stripBox);
  stripLayout->setContentsMargins(2, 2, 2, 2);
  SelectAll_CheckBox = new vcl::TCheckBox(stripBox, QStringLiteral("Select all"));
  SelectAll_CheckBox->SetHint(QStringLiteral("Alle Bilder zum konvertieren markieren"));
  ImageEnMView1 = new TRawStrip(stripBox);
  ImageEnMView1->setMinimumHeight(ImageEnMView1->ThumbHeight() + 60);
  stripLayout->addWidget(SelectAll_CheckBox);
  stripLayout->addWidget(ImageEnMView1, 1);
  split->setStretchFactor(0, 4);
  split->setStretchFactor(1, 1);
  setCentralWidget(split);

  StatusBar1 = new vcl::TStatusBar(this, 2);
  StatusBar1->SetPanelWidth(0, 220);
  StatusBar1->SetPanelWidth(1, 220);
  Progress = new vcl::TProgressBar(StatusBar1);
  Progress->setRange(0, 100);
  Progress->setValue(0);
  StatusBar1->addPermanentWidget(Progress);
  setStatusBar(StatusBar1);

  buildPanels();
  buildMenus();
  buildSettings();

  connect(SelectAll_CheckBox, &QCheckBox::toggled, this, [this](bool on) { ImageEnMView1->SetAllChecked(on); });
  ImageEnMView1->OnImageSelect = [this](int i) { stripSelect(i); };
  ImageEnMView1->OnImageDblClick = [this](int i) { stripDoubleClick(i); };
  ClickTimer.OnTimer = [this] { clickTimerFired(); };
  ReloadTimer.OnTimer = [this] { DevelopRaw(); };
  Raw_Timer.OnTimer = [this] { RunQuick(); };
  HistogramBox->installEventFilter(this);
  connect(&Developer, &TRawDeveloper::Developed, this, &TRAW_Form::developed);

  // Creation: settings, style, the panels' layout, reset and develop, the strip.
  ReadSettings();
  // false keeps the strip from being filled here: FillStrip runs once at the end, and its first
  // filling also restores the last chosen thumbnail.
  ApplyStyle(StyleIndex, false);
  {
    vcl::TIniFile layout(LayoutFile());
    const QByteArray state = QByteArray::fromBase64(layout.ReadString(QStringLiteral("Layout"), QStringLiteral("State"), QString()).toLatin1());
    // The state is missing on a first start, and a decoded state of 1 MiB or more is ignored.
    // restoreState matches docks by object name, so it has to follow buildPanels.
    if (!state.isEmpty() && state.size() < (1 << 20)) restoreState(state);
  }
  // Nothing to work on yet; EnablePanels lifts this when a file is opened.
  RawOptions_Panel->setEnabled(false);
  Quick_Panel->setEnabled(false);
  Reset_BitBtnClick();
  FillStrip(RawExtensionsOpen());
}

// Waits up to a minute for cancelled workers while the form is still whole, because Wait lets
// events through to its handlers. Proc goes before the child widgets, which Qt deletes afterwards,
// since it works on the view's layer list.
TRAW_Form::~TRAW_Form() {
  Developer.Cancel();
  Developer.Wait(60000);
  delete Proc;
}

// ---- building -------------------------------------------------------------------------------

void TRAW_Form::buildPanels() {
  RawOptions_Panel = new QDockWidget(QStringLiteral("RAW Optionen"), this);
  // The object name is the key under which saveState and restoreState find this dock; renaming it
  // loses the stored position.
  RawOptions_Panel->setObjectName(QStringLiteral("RawOptions_Panel"));
  auto* page = new QWidget(RawOptions_Panel);
  auto* v = new QVBoxLayout(page);

  auto* zoomRow = new QHBoxLayout;
  ZoomIn_Button = new vcl::TAdvGlowButton(page, QStringLiteral("+"));
  ZoomIn_Button->SetHint(QStringLiteral("Enlarge the image"));
  ZoomOut_Button = new vcl::TAdvGlowButton(page, QStringLiteral("-"));
  ZoomOut_Button->SetHint(QStringLiteral("Display the image smaller"));
  FullSize_Button = new vcl::TAdvGlowButton(page, QStringLiteral("1:1"));
  FullSize_Button->SetHint(QStringLiteral("Display the image at full size (100% zoom)"));
  Rotate_AdvGlowButton = new vcl::TAdvGlowButton(page, QStringLiteral("Rotate"));
  Rotate_AdvGlowButton->SetHint(QStringLiteral("Linke Maustaste: 90° nach links, rechte Maustaste: 90° nach rechts"));
  for (auto* b : {ZoomIn_Button, ZoomOut_Button, FullSize_Button, Rotate_AdvGlowButton}) zoomRow->addWidget(b);
  v->addLayout(zoomRow);
  connect(ZoomIn_Button, &QToolButton::clicked, this, [this] {
    ImageEnView1->ZoomIn(ImageEnView1->width() / 2, ImageEnView1->height() / 2);
  });
  connect(ZoomOut_Button, &QToolButton::clicked, this, [this] {
    ImageEnView1->ZoomOut(ImageEnView1->width() / 2, ImageEnView1->height() / 2);
  });
  connect(FullSize_Button, &QToolButton::clicked, this, [this] { ImageEnView1->SetZoom(100); });
  // The right button turns the other way: the button reports presses of both.
  Rotate_AdvGlowButton->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Rotate_AdvGlowButton, &QToolButton::clicked, this, [this] { RotateClick(true); });
  connect(Rotate_AdvGlowButton, &QWidget::customContextMenuRequested, this, [this] { RotateClick(false); });

  chkUseAutoWB = checkBox(page, QStringLiteral("autom. Weiss Balance"), true);
  chkUseCameraWB = checkBox(page, QStringLiteral("benutze Kamera WB"), false);
  chkQuickInterpolate = checkBox(page, QStringLiteral("schnelle Interpolation"), true);
  chkFourColorRGB = checkBox(page, QStringLiteral("RGBG als 4 Farben"), false);
  chkAutoAdjustColors = checkBox(page, QStringLiteral("autom. Farbeinstellung"), false);
  chkAutoBright = checkBox(page, QStringLiteral("autom. Helligkeit"), true);
  auto* grid = new QGridLayout;
  grid->addWidget(chkUseAutoWB, 0, 0);
  grid->addWidget(chkUseCameraWB, 0, 1);
  grid->addWidget(chkQuickInterpolate, 1, 0);
  grid->addWidget(chkFourColorRGB, 1, 1);
  grid->addWidget(chkAutoAdjustColors, 2, 0);
  grid->addWidget(chkAutoBright, 2, 1);
  v->addLayout(grid);
  // The two white balances exclude each other.
  connect(chkUseAutoWB, &QCheckBox::toggled, this, [this](bool on) {
    // Unchecking the other box fires its handler with on = false, which goes no further than
    // RestartReload, so the two cannot call each other endlessly. Both may be off together.
    if (on) chkUseCameraWB->setChecked(false);
    RestartReload();
  });
  connect(chkUseCameraWB, &QCheckBox::toggled, this, [this](bool on) {
    if (on) chkUseAutoWB->setChecked(false);
    RestartReload();
  });
  for (auto* c : {chkQuickInterpolate, chkFourColorRGB, chkAutoAdjustColors, chkAutoBright})
    connect(c, &QCheckBox::toggled, this, [this] { RestartReload(); });

  RGB_AdvComboBox = new vcl::TComboBox(page);
  RGB_AdvComboBox->SetHint(QStringLiteral("Ausgabe Farbraum wählen"));
  // The order follows TRawOptions::outputColor, from 0 for the camera's space to 5 for XYZ; the
  // start index 1 is sRGB, the default there.
  RGB_AdvComboBox->addItems({QStringLiteral("RAW (Kamera abhängig)"), QStringLiteral("sRGB D65 (Standard)"),
                             QStringLiteral("Adobe RGB"), QStringLiteral("Wide Gamut RGB"),
                             QStringLiteral("Kodak ProFoto RGB"), QStringLiteral("XYZ")});
  RGB_AdvComboBox->setCurrentIndex(1);
  v->addWidget(RGB_AdvComboBox);
  connect(RGB_AdvComboBox, &QComboBox::currentIndexChanged, this, [this] { RestartReload(); });

  // One slider with two values: the left thumb is gamma, the right one brightness. By GammaOfThumb
  // and BrightOfThumb the start positions -100 and 95 mean sqrt(100) / 3, about 3.33, and sqrt(95)
  // / 10, about 0.975. Moving calls BrightSliderChange; the development waits for the release.
  BrightAdvRangeSlider = new vcl::TAdvRangeSlider(page, -200, 200, -100, 95);
  BrightAdvRangeSlider->SetDefaults(-100, 95);
  BrightAdvRangeSlider->SetHint(QStringLiteral("Anpassen des Schwarzwertes und des Helligkeitwertes"));
  v->addWidget(BrightAdvRangeSlider);
  connect(BrightAdvRangeSlider, &vcl::TAdvRangeSlider::Changed, this, [this] { BrightSliderChange(); });
  connect(BrightAdvRangeSlider, &vcl::TAdvRangeSlider::Released, this, [this] { DevelopRaw(); });

  Noise_AdvTrackBar = new vcl::TAdvTrackBar(page, 100, 1000, 100);
  Noise_AdvTrackBar->setOrientation(Qt::Horizontal);
  Noise_AdvTrackBar->SetDefaultPosition(100);
  Noise_AdvTrackBar->SetHint(QStringLiteral("Rauschen unterdrücken 100=ohne 1000=maximal"));
  v->addWidget(Noise_AdvTrackBar);
  // Develops on release alone, so a drag costs one development and not one per position. At 100 no
  // noise option is written.
  connect(Noise_AdvTrackBar, &vcl::TAdvTrackBar::Released, this, [this] { DevelopRaw(); });

  // Builds one aberration row and hands the new bar and label back through the reference
  // parameters. The handlers capture only this and the copied pointer b, because page and the
  // layout are locals that are gone when a handler runs.
  auto aberration = [&](vcl::TAdvTrackBar*& bar, vcl::TLabel*& label, const QString& hint) {
    auto* row = new QHBoxLayout;
    bar = new vcl::TAdvTrackBar(page, -15, 15, 0);
    bar->setOrientation(Qt::Horizontal);
    bar->SetDefaultPosition(0);
    bar->SetHint(hint);
    label = new vcl::TLabel(page, QStringLiteral("0"));
    label->setMinimumWidth(44);
    row->addWidget(bar, 1);
    row->addWidget(label);
    v->addLayout(row);
    vcl::TAdvTrackBar* b = bar;
    connect(bar, &QSlider::valueChanged, this, [this] { AberrationChange(); });
    // A release develops unless the slider stands at 0; the right-click
    // reset to 0 develops too.
    connect(bar, &vcl::TAdvTrackBar::Released, this, [this, b] {
      if (b->Position() != 0 || (QGuiApplication::mouseButtons() & Qt::RightButton)) DevelopRaw();
    });
  };
  aberration(LabA_AdvTrackBar, LabA_Label, QStringLiteral("Rot/Gruen chromatische Aberration beseitigen"));
  aberration(LabB_AdvTrackBar, LabB_Label, QStringLiteral("Blau/Gelb chromatische Aberration beseitigen"));

  auto* resetRow = new QHBoxLayout;
  AutoReset_CheckBox = checkBox(page, QStringLiteral("Auto Reset"), true);
  AutoReset_CheckBox->SetHint(QStringLiteral("Auto Reset"));
  Reset_BitBtn = new vcl::TAdvGlowButton(page, QStringLiteral("Reset"));
  resetRow->addWidget(AutoReset_CheckBox);
  resetRow->addWidget(Reset_BitBtn);
  v->addLayout(resetRow);
  connect(Reset_BitBtn, &QToolButton::clicked, this, [this] { Reset_BitBtnClick(); });

  HistogramBox = new THistogramBox(page);
  HistogramBox->setFixedSize(256, 162);
  HistogramBox->SetAttachedImageEnProc(Proc);
  HistogramBox->setToolTip(QStringLiteral("linke Maustaste = Schwarzwert, rechte Maustaste Weisswert festlegen "));
  HistogramBox->SetGridLines({{64, 1, 160, 0x505050}, {128, 1, 160, 0x505050}, {192, 1, 160, 0x505050}});
  v->addWidget(HistogramBox);
  auto* histRow = new QHBoxLayout;
  Hist_Red = checkBox(page, QStringLiteral("Rot"), true);
  Hist_Green = checkBox(page, QStringLiteral("Gruen"), true);
  Hist_Blue = checkBox(page, QStringLiteral("Blau"), true);
  Hist_Gray = checkBox(page, QStringLiteral("Grau"), true);
  Hist_Lines = checkBox(page, QStringLiteral("Linen"), true);
  for (auto* c : {Hist_Red, Hist_Green, Hist_Blue, Hist_Gray, Hist_Lines}) {
    histRow->addWidget(c);
    connect(c, &QCheckBox::toggled, this, [this] { UpdateHistogram(); });
  }
  v->addLayout(histRow);

  // Save options (size, quality, format, target folder of batch saving).
  auto* save = new QGridLayout;
  NewWidth_Edit = new vcl::TAdvSpinEdit(page, -1, 65535, 2048);
  NewWidth_Edit->SetHint(QStringLiteral("Neue Breite, -1 Breite wird an Höhe angepasst"));
  NewHeight_Edit = new vcl::TAdvSpinEdit(page, -1, 65535, -1);
  NewHeight_Edit->SetHint(QStringLiteral("Neue Höhe, -1 Höhe wird an Breite angepasst"));
  OrgSize_CheckBox = checkBox(page, QStringLiteral("Original Größe"), true);
  JPG_AdvTrackBar = new vcl::TAdvTrackBar(page, 10, 100, 85);
  JPG_AdvTrackBar->setOrientation(Qt::Horizontal);
  JPG_AdvTrackBar->ResetOnRightClick = false;
  JPG_AdvTrackBar->SetHint(QStringLiteral("JPG Qualität"));
  Format_ComboBox = new vcl::TComboBox(page);
  Format_ComboBox->SetHint(QStringLiteral("Neues Bildformat"));
  // The position in this list is what the settings store, limited there to 0..5, and position 0 is
  // the one that enables the quality slider; reordering SaveFormats() changes the meaning of
  // stored values.
  Format_ComboBox->addItems(SaveFormats());
  SaveDir_Edit = new vcl::TEdit(page);
  SaveDir_Edit->SetHint(QStringLiteral("Alle selektierten Bilder werden in das gewählte Verzeichnis gespeichert"));
  SaveDir_Button = new vcl::TAdvGlowButton(page, QStringLiteral("..."));
  SaveDir_Button->SetHint(SaveDir_Edit->Hint());
  save->addWidget(new vcl::TLabel(page, QStringLiteral("Breite")), 0, 0);
  save->addWidget(NewWidth_Edit, 0, 1);
  save->addWidget(new vcl::TLabel(page, QStringLiteral("Höhe")), 0, 2);
  save->addWidget(NewHeight_Edit, 0, 3);
  save->addWidget(OrgSize_CheckBox, 1, 0, 1, 2);
  save->addWidget(new vcl::TLabel(page, QStringLiteral("JPEG Qualität")), 1, 2);
  save->addWidget(JPG_AdvTrackBar, 1, 3);
  save->addWidget(new vcl::TLabel(page, QStringLiteral("Format")), 2, 0);
  save->addWidget(Format_ComboBox, 2, 1);
  save->addWidget(SaveDir_Edit, 3, 0, 1, 3);
  save->addWidget(SaveDir_Button, 3, 3);
  v->addLayout(save);
  connect(OrgSize_CheckBox, &QCheckBox::toggled, this, [this](bool on) {
    NewWidth_Edit->setEnabled(!on);
    NewHeight_Edit->setEnabled(!on);
    // Shows the real width only when a picture has been developed; otherwise the last number
    // stays. setValue also runs sizeChanged when the number changes.
    if (on && PictureDeveloped && DevelopedWidth > 0) NewWidth_Edit->setValue(DevelopedWidth);
  });
  connect(Format_ComboBox, &QComboBox::currentIndexChanged, this, [this](int i) { JPG_AdvTrackBar->setEnabled(i == 0); });
  // At most one side is given: the other follows by aspect ratio.
  connect(NewWidth_Edit, &QSpinBox::valueChanged, this, [this] { sizeChanged(true); });
  connect(NewHeight_Edit, &QSpinBox::valueChanged, this, [this] { sizeChanged(false); });
  // Correcting waits until typing ends: on each keystroke it would act on half-typed numbers, such
  // as the 2 of 2048.
  for (auto* e : {NewWidth_Edit, NewHeight_Edit})
    connect(e, &QSpinBox::editingFinished, this, [e] { e->setValue(HeldSize(e->value())); });
  connect(SaveDir_Button, &QToolButton::clicked, this, [this] {
    QString folder = SaveDir_Edit->text();
    if (vcl::PromptFolder(QStringLiteral("Zielverzeichnis"), folder) && !folder.isEmpty()) SaveDir_Edit->setText(folder);
  });
  v->addStretch(1);
  RawOptions_Panel->setWidget(page);
  addDockWidget(Qt::RightDockWidgetArea, RawOptions_Panel);

  Quick_Panel = new QDockWidget(QStringLiteral("Ziel SchnellKorrektur"), this);
  Quick_Panel->setObjectName(QStringLiteral("Quick_Panel"));
  auto* quick = new QWidget(Quick_Panel);
  buildQuickPanel(quick);
  Quick_Panel->setWidget(quick);
  addDockWidget(Qt::RightDockWidgetArea, Quick_Panel);
  // Puts both docks on one tab stack with the second on top, which is why raise then brings the
  // raw options back to the front.
  tabifyDockWidget(RawOptions_Panel, Quick_Panel);
  RawOptions_Panel->raise();
}

void TRAW_Form::buildMenus() {
  Datei_Menu = menuBar()->addMenu(QStringLiteral("&Datei"));
  // Makes one entry and connects it to a member command. A null slot gives a disabled entry;
  // Exit_Item uses that and is then enabled and connected by itself, because QWidget::close
  // returns bool and does not fit the slot type.
  auto item = [this](const QString& caption, void (TRAW_Form::*slot)()) {
    auto* a = new vcl::TMenuItem(Datei_Menu, caption);
    Datei_Menu->addAction(a);
    if (slot) connect(a, &QAction::triggered, this, slot);
    else a->setEnabled(false);  // not built yet
    return a;
  };
  OpenRaw_Item = item(QStringLiteral("RAW Datei öffnen"), &TRAW_Form::OpenRawClick);
  OpenLast_Item = item(QStringLiteral("Letztes Bild öffnen"), &TRAW_Form::OpenLastClick);
  Datei_Menu->addSeparator();
  SaveAs_Item = item(QStringLiteral("Bild speichern unter"), &TRAW_Form::SaveAsClick);
  SaveAll_Item = item(QStringLiteral("alle selektierten Bilder speichern"), &TRAW_Form::SaveAllClick);
  Datei_Menu->addSeparator();
  Close_Item = item(QStringLiteral("Bild schließen"), &TRAW_Form::CloseImageClick);
  ExitToMervalo_Item = item(QStringLiteral("Beenden und Mervalo starten"), &TRAW_Form::ExitAndStartMervaloClick);
  Shortcut_Item = item(QStringLiteral("Verknüpfung auf Desktop"), &TRAW_Form::ShortcutClick);
  Shortcut_Item->setCheckable(true);
  Datei_Menu->addSeparator();
  Exit_Item = item(QStringLiteral("Tervane Beenden"), nullptr);
  Exit_Item->setEnabled(true);
  connect(Exit_Item, &QAction::triggered, this, &QWidget::close);

  Style_Menu = menuBar()->addMenu(QStringLiteral("Style"));
  // Menu position and style index are the same number, which ApplyStyle uses to set the tick, so
  // no separator or other entry may go between these.
  for (int i = 0; i < 10; ++i) {
    auto* a = new vcl::TMenuItem(Style_Menu, QString::fromLatin1(kStyles[i].panels), i);
    a->setCheckable(true);
    Style_Menu->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { StyleClick(i); });
  }
}

// One table serves reading and writing: each row names the ini key, its type, its default, a limit
// and the binding to a member or control. Renaming a key drops the value users have stored. The
// bindings refer to controls, so all of them must exist before this runs.
void TRAW_Form::buildSettings() {
  using forms::TKeyType;
  // Two keys share one slider, so each gets its own getter and setter for one thumb; left is
  // captured by value because the bindings outlive this function.
  auto thumb = [this](bool left) {
    return forms::TBinding{[this, left] {
                             return QVariant(left ? BrightAdvRangeSlider->PositionLeft()
                                                  : BrightAdvRangeSlider->PositionRight());
                           },
                           [this, left](const QVariant& v) {
                             if (left) BrightAdvRangeSlider->SetPositionLeft(v.toInt());
                             else BrightAdvRangeSlider->SetPositionRight(v.toInt());
                           }};
  };
  // The limits for Brightness and Gamma match SnapBrightThumb and SnapGammaThumb, 10 and -10 being
  // the innermost positions; gamma is stored as the negative thumb position, not as the factor.
  // Style has no limit, as RawStyle turns down an index outside its table. Filename is what lets
  // the last picture be opened again after a restart.
  settings_.Add({
      {"Form_Top", TKeyType::Int, 15, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 15, {}, forms::FormLeft(this)},
      {"Form_Width", TKeyType::Int, 1000, forms::AtLeast(1000), forms::FormWidth(this)},
      {"Form_Height", TKeyType::Int, 750, forms::AtLeast(700), forms::FormHeight(this)},
      {"CreateShortCut", TKeyType::Bool, true, {}, forms::Bind(CreateShortCut)},
      {"Filename", TKeyType::Text, QString(), {}, forms::Bind(fFilename)},
      {"AutoAdjustColors", TKeyType::Bool, false, {}, forms::Bind(chkAutoAdjustColors)},
      {"UseAutoWB", TKeyType::Bool, true, {}, forms::Bind(chkUseAutoWB)},
      {"UseCameraWB", TKeyType::Bool, false, {}, forms::Bind(chkUseCameraWB)},
      {"QuickInterpolate", TKeyType::Bool, true, {}, forms::Bind(chkQuickInterpolate)},
      {"FourColorRGB", TKeyType::Bool, false, {}, forms::Bind(chkFourColorRGB)},
      {"AutoBright", TKeyType::Bool, true, {}, forms::Bind(chkAutoBright)},
      {"Brightness", TKeyType::Int, 95, forms::Clamped(10, 200), thumb(false)},
      {"Gamma", TKeyType::Int, -100, forms::Clamped(-200, -10), thumb(true)},
      {"Noise", TKeyType::Int, 100, forms::Clamped(100, 1000), forms::Bind(Noise_AdvTrackBar)},
      {"NewWidth", TKeyType::Int, 2048, forms::Clamped(-1, 65535), forms::Bind(NewWidth_Edit)},
      {"NewHeight", TKeyType::Int, -1, forms::Clamped(-1, 65535), forms::Bind(NewHeight_Edit)},
      {"OrgSize", TKeyType::Bool, true, {}, forms::Bind(OrgSize_CheckBox)},
      {"JPG_Quali", TKeyType::Int, 85, forms::Clamped(10, 100), forms::Bind(JPG_AdvTrackBar)},
      {"Format", TKeyType::Int, 0, forms::WithinOrDefault(0, 5), forms::Bind(Format_ComboBox)},
      {"SaveDir", TKeyType::Text, progdir, {},
       forms::TBinding{[this] { return QVariant(SaveDir_Edit->text()); },
                       [this](const QVariant& v) { SaveDir_Edit->setText(v.toString()); }}},
      {"Style", TKeyType::Int, 7, {}, forms::Bind(StyleIndex)},
      {"AutoReset", TKeyType::Bool, true, {}, forms::Bind(AutoReset_CheckBox)},
      {"Idx", TKeyType::Int, 0, forms::AtLeast(0), forms::Bind(Idx)},
  });
}

// ---- settings -------------------------------------------------------------------------------

void TRAW_Form::ReadSettings() {
  vcl::TIniFile ini(IniFile());
  settings_.Read(ini);
  // The handlers of these two run after reading, whatever changed.
  NewWidth_Edit->setEnabled(!OrgSize_CheckBox->isChecked());
  NewHeight_Edit->setEnabled(!OrgSize_CheckBox->isChecked());
  JPG_AdvTrackBar->setEnabled(Format_ComboBox->currentIndex() == 0);
  // setChecked does not emit triggered, so ShortcutClick stays quiet and no desktop entry is
  // touched at start.
  Shortcut_Item->setChecked(CreateShortCut);
}

bool TRAW_Form::WriteSettings() {
  vcl::TIniFile ini(IniFile());
  settings_.Write(ini);
  QString err;
  const bool ok = ini.UpdateFile(&err);
  vcl::TIniFile layout(LayoutFile());
  layout.WriteString(QStringLiteral("Layout"), QStringLiteral("State"), QString::fromLatin1(saveState().toBase64()));
  // UpdateFile comes first in the test: the other way round, a failed settings file would
  // short-circuit it and the layout would not be written.
  return layout.UpdateFile() && ok;
}

// ---- window events --------------------------------------------------------------------------

void TRAW_Form::closeEvent(QCloseEvent* e) {
  if (batchRunning_) {
    // The batch stops first; the window stays until it has.
    batchStop_ = true;
    // ignore keeps the window open; returning here also keeps the settings from being saved for a
    // close that does not happen.
    e->ignore();
    return;
  }
  // Cancelling raises the generation, so a development still running cannot report into the
  // closing window.
  Developer.Cancel();
  WriteSettings();
  UpdateShortcut();
  closing_ = true;
  e->accept();
}

void TRAW_Form::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!closing_) ImageEnMView1->setFocus();
}

void TRAW_Form::keyPressEvent(QKeyEvent* e) {
  // Escape is used up here and not passed on; close() still goes through closeEvent, so the
  // settings are written.
  if (e->key() == Qt::Key_Escape) {
    // Esc stops a batch; otherwise it closes the window.
    if (batchRunning_) batchStop_ = true;
    else close();
    return;
  }
  QMainWindow::keyPressEvent(e);
}

bool TRAW_Form::event(QEvent* e) {
  // Comes with every activation, not just the first, so FormActivate must stay cheap and
  // repeatable.
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QMainWindow::event(e);
}

void TRAW_Form::FormActivate() {
  BrightFactor = 0.97;
  // What an interrupted self-update may have left behind.
  const QString old = progdir + QStringLiteral("Tervane.old");
  if (QFileInfo(old).isFile()) QFile::remove(old);
}

// ---- styles ---------------------------------------------------------------------------------

void TRAW_Form::StyleClick(int index) {
  StyleIndex = index;
  ApplyStyle(index, true);
}

// Looks up the three look names and turns them into style sheets and a palette colour. An index
// outside the table changes nothing, not even the ticks. Index 3, for example, gives the panels
// and the status bar Office2003Classic and the menus Office2010Silver. fromMenu tells a user's
// choice, which also refills the strip, from the call at creation.
void TRAW_Form::ApplyStyle(int index, bool fromMenu) {
  const TRawStyle* s = RawStyle(index);
  if (!s) return;
  PanelStyle = QString::fromLatin1(s->panels);
  StatusStyle = QString::fromLatin1(s->status);
  MenuStyle = QString::fromLatin1(s->menus);
  const QString panels = sheetOf("QDockWidget > QWidget", PanelStyle);
  RawOptions_Panel->setStyleSheet(panels);
  Quick_Panel->setStyleSheet(panels);
  StatusBar1->setStyleSheet(sheetOf("QStatusBar", StatusStyle));
  menuBar()->setStyleSheet(sheetOf("QMenuBar", MenuStyle) + sheetOf("QMenu", MenuStyle));
  // The strip takes the panels' secondary colour.
  QPalette pal = ImageEnMView1->palette();
  pal.setColor(QPalette::Base, QColor::fromRgb(look(PanelStyle).secondary));
  ImageEnMView1->setPalette(pal);
  const auto items = Style_Menu->actions();
  // The items form no action group, so the single tick is kept by hand. setChecked emits no
  // triggered signal and cannot start StyleClick again.
  for (int i = 0; i < items.size(); ++i) items[i]->setChecked(i == index);
  if (fromMenu) FillStrip(RawExtensionsOpen());
}

// ---- the strip ------------------------------------------------------------------------------

void TRAW_Form::FillStrip(const QStringList& extensions) {
  const QString folder = fFilename.isEmpty() ? QString() : QFileInfo(fFilename).absolutePath();
  ImageEnMView1->SetFiles(RawFilesOfFolder(folder, extensions));
  // Returns before firstFill_ is cleared, so an empty strip at start does not use up the one
  // restoring of the thumbnail.
  if (ImageEnMView1->ImageCount() == 0) return;
  // Once after start: a strip of more than 5 thumbnails goes back to the last chosen one.
  if (firstFill_) {
    firstFill_ = false;
    // Idx comes from the settings and the folder may have changed since, hence the upper bound.
    // With 8 thumbnails and Idx 3 the fourth is selected; Idx 0 or a strip of 5 leaves the
    // selection alone.
    if (ImageEnMView1->ImageCount() > 5 && Idx > 0 && Idx < ImageEnMView1->ImageCount()) {
      // Blocks stripSelect, which would otherwise take this as a click, replace fFilename and
      // start the click timer.
      selecting_ = true;
      ImageEnMView1->SetSelectedImage(Idx);
      selecting_ = false;
    }
  }
}

// A single click counts only as the possible start of a double click. The old name is parked in
// fftmp and the timer puts it back: with a.cr2 current, a click on b.cr2 makes b.cr2 current until
// the timer fires, unless stripDoubleClick stops it first.
void TRAW_Form::stripSelect(int index) {
  if (selecting_) return;
  fftmp = fFilename;
  fFilename = ImageEnMView1->File(index);
  Idx = index;
  ClickTimer.SetEnabled(true);
}

// Ends the wait when no double click came: the parked name becomes current again. The timer is
// switched off first, so that it acts once per click.
void TRAW_Form::clickTimerFired() {
  ClickTimer.SetEnabled(false);
  fFilename = fftmp;
  ImageEnMView1->DeselectNone();
}

void TRAW_Form::stripDoubleClick(int index) {
  // Stopped so that no later tick puts the parked name back over the one chosen here.
  ClickTimer.SetEnabled(false);
  fFilename = ImageEnMView1->File(index);
  Idx = index;
  DevelopRaw();
  if (AutoReset_CheckBox->isChecked()) Reset_BitBtnClick();
  ImageEnView1->update();
}

// Shows the docks as well as enabling them, so one that the user had closed comes back with the
// next opened file.
void TRAW_Form::EnablePanels() {
  RawOptions_Panel->setEnabled(true);
  Quick_Panel->setEnabled(true);
  RawOptions_Panel->show();
  Quick_Panel->show();
}

// ---- file commands --------------------------------------------------------------------------

void TRAW_Form::tellError(const QString& text) { vcl::MessageDlg(text, vcl::TMsgDlgType::mtError, vcl::mbOK); }

void TRAW_Form::OpenRawClick() {
  QString file;
  QString filter = QStringLiteral("Camera RAW|");
  for (const QString& e : RawExtensionsOpen()) filter += QStringLiteral("*.") + e + QLatin1Char(';');
  // Drops the last semicolon, so the filter reads "Camera RAW|*.crw;...;*.srw|Alle Dateien|*".
  filter.chop(1);
  filter += QStringLiteral("|Alle Dateien|*");
  const QString dir = fFilename.isEmpty() ? platform::DefaultPictureFolder() : QFileInfo(fFilename).absolutePath();
  if (!vcl::PromptOpenFile(QStringLiteral("RAW Datei öffnen"), filter, file, nullptr, dir) || file.isEmpty()) return;
  fFilename = file;
  if (OrgSize_CheckBox->isChecked() && !ImageEnView1->IEBitmap().IsEmpty())
    NewWidth_Edit->setValue(ImageEnView1->IEBitmap().Width());
  DevelopRaw();
  FillStrip(RawExtensionsOpen());
  if (!fFilename.isEmpty()) EnablePanels();
}

void TRAW_Form::OpenLastClick() {
  const QString forward = QStringLiteral("Jetzt Weiterleitung zur RAW Dateiauswahl !");
  if (fFilename.isEmpty()) {
    vcl::MessageDlg(QStringLiteral("Mit Tervane wurde bisher kein Bild geöffnet !\n") + forward,
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    OpenRawClick();
    return;
  }
  if (!QFileInfo::exists(fFilename)) {
    vcl::MessageDlg(QStringLiteral("Tervane kann die Datei ") + fFilename + QStringLiteral(" nicht finden !") +
                        QLatin1Char('\n') + forward,
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    // Cleared before the file dialog opens, which then starts in the default picture folder and
    // not in a folder that may be gone.
    fFilename.clear();
    OpenRawClick();
    return;
  }
  ResetQuickSliders();
  resetFactors(2.222);
  DevelopRaw();
  // Takes the shorter extension list, so files such as iiq or rwl appear after the open command
  // but not here.
  FillStrip(RawExtensionsLast());
  EnablePanels();
}

void TRAW_Form::CloseImageClick() {
  if (vcl::MessageDlg(QStringLiteral("Soll das aktive Bild jetzt ohne speichern geschlossen werden ?"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
    return;
  // Leaves fFilename and the strip alone, so the same file can be opened again with the
  // last-picture command.
  ImageEnView1->IEBitmap() = TIEBitmap();
  ImageEnView1->Update();
  // Without this the original-size box would go on copying the closed picture's width.
  PictureDeveloped = false;
  UpdateHistogram();
}

void TRAW_Form::ExitAndStartMervaloClick() {
  QString launcher;
  for (const QString& dir : {progdir, QCoreApplication::applicationDirPath() + QLatin1Char('/')}) {
    // The program folder is tried before the executable's own folder, and the first executable
    // regular file wins. The name is appended as it is, so progdir has to end with a slash.
    const QFileInfo fi(dir + QStringLiteral("Mervalo"));
    if (fi.isFile() && fi.isExecutable()) {
      launcher = fi.absoluteFilePath();
      break;
    }
  }
  if (launcher.isEmpty()) {
    vcl::MessageDlg(QStringLiteral("Datei Mervalo.exe nicht vorhanden !"), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return;
  }
  // A failed start is not reported: Tervane closes either way.
  if (StartProgram) StartProgram(launcher, {}, progdir);
  close();
}

void TRAW_Form::ShortcutClick() {
  // Qt has already flipped the check mark when triggered arrives, so this reads the new state.
  CreateShortCut = Shortcut_Item->isChecked();
  UpdateShortcut();
}

// Runs on every accepted close as well as from the menu, so the desktop entry is brought in line
// with the setting each time.
void TRAW_Form::UpdateShortcut() { shortcutFile(CreateShortCut); }

void TRAW_Form::shortcutFile(bool create) {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  // Qt gives an empty path when it can determine no such folder; without the test the entry's path
  // would point into the root directory.
  if (dir.isEmpty()) return;
  // The entry keeps the name the program has always given it.
  platform::CreateDesktopEntry(QCoreApplication::applicationFilePath(), dir + QStringLiteral("/Tervene.lnk"),
                               QStringLiteral("Tervane Version ") + platform::kVersion, create);
}

}  // namespace rawdev
