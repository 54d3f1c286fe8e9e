// The main window's controls: menus, tool bars, panels and status bar.
#include <QActionGroup>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/MainWindow.h"

namespace {

vcl::TMenuItem* item(QObject* owner, QMenu* menu, const char* name, const QString& caption, int tag = 0,
                     bool checkable = false) {
  auto* a = new vcl::TMenuItem(owner, caption, tag);
  a->setObjectName(QString::fromLatin1(name));
  a->setCheckable(checkable);
  if (menu) menu->addAction(a);
  return a;
}

QMenu* submenu(QWidget* owner, QMenuBar* bar, QMenu* parent, const char* name, const QString& caption, int tag = 0) {
  auto* m = new QMenu(caption, owner);
  m->setObjectName(QString::fromLatin1(name));
  vcl::SetTag(m, tag);
  vcl::SetTag(m->menuAction(), tag);
  if (parent) parent->addMenu(m);
  else if (bar) bar->addMenu(m);
  return m;
}

QToolBar* toolbar(QMainWindow* w, Qt::ToolBarArea area, const char* name, const QString& caption) {
  auto* t = new QToolBar(caption, w);
  t->setObjectName(QString::fromLatin1(name));
  w->addToolBar(area, t);
  return t;
}

vcl::TAdvGlowButton* glow(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                          int imageIndex = -1, int tag = 0) {
  auto* b = new vcl::TAdvGlowButton(parent, caption);
  b->setObjectName(QString::fromLatin1(name));
  b->SetHint(hint);
  b->SetImageIndex(imageIndex);
  b->SetTag(tag);
  if (auto* t = qobject_cast<QToolBar*>(parent)) t->addWidget(b);
  return b;
}

template <class C>
C* named(C* c, const char* name) {
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

}  // namespace

void TForm1::buildMenus() {
  QMenuBar* bar = menuBar();
  // File menu: its items keep their positions, since the recent files are items 26 to 30.
  datei2 = submenu(this, bar, nullptr, "datei2", QStringLiteral("&Datei"), 0);
  const char* fileItems[] = {"Neu1", "Oeffnen1", "-", "Speichern1", "Speichernunter1", "-", "Drucken1",
                             "Druckvorschau1", "Posterdruck1", "-", "Scan2", "Quelle1", "-", "CaptureNow2",
                             "Bildschirmkopie1", "-", "Browser1", "Exif1", "IPTC1", "-", "Einstellungen1",
                             "UndoLimit2", "CursoralsKreuz2", "CursorKoordanzeigen2", "Exit2", "N25"};
  const QString fileCaptions[] = {"Neu", "Öffnen", "", "Speichern", "Speichern unter", "", "Drucken",
                                  "Druckvorschau", "Posterdruck", "", "Scannen", "Scanquelle wählen", "",
                                  "Kopie mit Alt_F1", "Bildschirmkopie", "", "Bildbrowser", "Exif", "IPTC", "",
                                  "Einstellungen", "Undo Limit", "Cursor aussehen", "Cursor Koord. anzeigen",
                                  "Beenden", ""};
  for (int i = 0; i < 26; ++i) {
    QAction* a;
    if (QLatin1String(fileItems[i]) == QLatin1String("-") || i == 25) {
      a = datei2->addSeparator();
      a->setObjectName(QString::fromLatin1(fileItems[i]));
    } else {
      a = item(this, datei2, fileItems[i], fileCaptions[i]);
    }
    DateiItems << a;
  }
  DateiItems[25]->setVisible(false);
  for (int i = 1; i <= 5; ++i) {
    auto* a = item(this, datei2, QStringLiteral("History%1").arg(i).toLatin1().constData(), QString());
    a->setVisible(false);
    DateiItems << a;
  }
  Scan2 = static_cast<vcl::TMenuItem*>(DateiItems[10]);
  Scan2->setEnabled(false);
  CaptureNow2 = static_cast<vcl::TMenuItem*>(DateiItems[13]);
  UndoLimit2 = static_cast<vcl::TMenuItem*>(DateiItems[21]);
  CursoralsKreuz2 = static_cast<vcl::TMenuItem*>(DateiItems[22]);
  CursorKoordanzeigen2 = static_cast<vcl::TMenuItem*>(DateiItems[23]);
  CursorKoordanzeigen2->setCheckable(true);
  Exit2 = static_cast<vcl::TMenuItem*>(DateiItems[24]);
  connect(Exit2, &QAction::triggered, this, [this] { Guarded("Exit1Click", [this] { Exit1Click(); }); });
  connect(UndoLimit2, &QAction::triggered, this, [this] { Guarded("UndeoLimit1Click", [this] { UndeoLimit1Click(); }); });
  connect(CursoralsKreuz2, &QAction::triggered, this,
          [this] { Guarded("CursoralsKreuz1Click", [this] { CursoralsKreuz1Click(); }); });
  connect(CursorKoordanzeigen2, &QAction::triggered, this,
          [this] { Guarded("CursorKoordanzeigen1Click", [this] { CursorKoordanzeigen1Click(); }); });

  Auswahl = submenu(this, bar, nullptr, "Auswahl1", QStringLiteral("&Auswahl"));
  selektionalsEbene2 = item(this, Auswahl, "selektionalsEbene2", QStringLiteral("Selektion als Ebene"));
  BildausZwischenablage1 = item(this, Auswahl, "BildausZwischenablage1", QStringLiteral("Bild aus Zwischenablage"));
  SoftShadow = item(this, Auswahl, "SoftShadow", QStringLiteral("Weicher Schatten"));
  QMenu* soft = submenu(this, nullptr, Auswahl, "WeicheKante1", QStringLiteral("Weiche Kante Faktor"));
  auto* softGroup = new QActionGroup(this);
  SoftFaktor6 = item(this, soft, "SoftFaktor6", QStringLiteral("2"), 0, true);
  SoftFaktor7 = item(this, soft, "SoftFaktor7", QStringLiteral("4"), 0, true);
  SoftFaktor8 = item(this, soft, "SoftFaktor8", QStringLiteral("8"), 0, true);
  SoftFaktor9 = item(this, soft, "SoftFaktor9", QStringLiteral("12"), 0, true);
  SoftFaktor10 = item(this, soft, "SoftFaktor10", QStringLiteral("16"), 0, true);
  for (auto* a : {SoftFaktor6, SoftFaktor7, SoftFaktor8, SoftFaktor9, SoftFaktor10}) softGroup->addAction(a);
  Ebenendrehbar1 = item(this, Auswahl, "Ebenendrehbar1", QStringLiteral("Ebenen drehbar"), 0, true);
  SetLayerFix_MenuItem = item(this, Auswahl, "SetLayerFix_MenuItem", QStringLiteral("sel. Ebene fix/unbeweglich"), 0, true);
  Objekteselektieren1 = item(this, Auswahl, "Objekteselektieren1", QStringLiteral("Objekte selektieren"), 0, true);
  Objekteselektierbar1 = item(this, Auswahl, "Objekteselektierbar1", QStringLiteral("Objekte selektierbar"), 0, true);
  QMenu* pip = submenu(this, nullptr, Auswahl, "Pipette1", QStringLiteral("Pipette"));
  auto* pipGroup = new QActionGroup(this);
  N1x11 = item(this, pip, "N1x11", QStringLiteral("1 x 1"), 0, true);
  N3x31 = item(this, pip, "N3x31", QStringLiteral("3 x 3"), 0, true);
  N5x51 = item(this, pip, "N5x51", QStringLiteral("5 x 5"), 0, true);
  for (auto* a : {N1x11, N3x31, N5x51}) pipGroup->addAction(a);

  Kontrast_AdvPopupMenu = submenu(this, bar, nullptr, "Kontrast_AdvPopupMenu", QStringLiteral("&Kurven"));
  // The layer commands fill this menu; the language commands the next one.
  Layer_Menu = submenu(this, bar, nullptr, "Layer_Menu", QStringLiteral("&Ebenen"), 90);
  Sprache2 = submenu(this, bar, nullptr, "Sprache2", QStringLiteral("Sprache"), 19);
  Deutsch2 = item(this, Sprache2, "Deutsch2", QStringLiteral("Deutsch"), 20, true);
  Englisch2 = item(this, Sprache2, "Englisch2", QStringLiteral("Englisch"), 21, true);
  eigene2 = item(this, Sprache2, "eigene2", QStringLiteral("Auswahl"), 166);
  SprachDatei_Erzeugen = item(this, Sprache2, "SprachDatei_Erzeugen", QStringLiteral("Sprachdatei erzeugen"), 194);
  connect(Deutsch2, &QAction::triggered, this, [this] { Guarded("Deutsch1Click", [this] { Deutsch1Click(); }); });
  connect(Englisch2, &QAction::triggered, this, [this] { Guarded("Englisch1Click", [this] { Englisch1Click(); }); });
  connect(eigene2, &QAction::triggered, this, [this] { Guarded("eigene1Click", [this] { eigene1Click(); }); });

  // View menu.
  Ansicht = submenu(this, bar, nullptr, "Ansicht1", QStringLiteral("&Ansicht"));
  Toolbars2 = submenu(this, nullptr, Ansicht, "Toolbars2", QStringLiteral("Symbolleisten"), 772);
  connect(Toolbars2, &QMenu::aboutToShow, this, [this] { Toolbars2Click(); });
  DateiToolbar = item(this, Toolbars2, "DateiToolbar", QStringLiteral("DateiToolbar"), 0, true);
  Snaptoolbar1 = item(this, Toolbars2, "Snaptoolbar1", QStringLiteral("SnapToolbar"), 0, true);
  Filtertoolbar1 = item(this, Toolbars2, "Filtertoolbar1", QStringLiteral("FilterToolbar"), 0, true);
  ZoomToolbar1 = item(this, Toolbars2, "ZoomToolbar1", QStringLiteral("ZoomToolbar"), 0, true);
  UndoToolbar1 = item(this, Toolbars2, "UndoToolbar1", QStringLiteral("UndoToolbar"), 0, true);
  Objecttoolbar1 = item(this, Toolbars2, "Objecttoolbar1", QStringLiteral("ObjectToolbar"), 0, true);
  FormatToolbar1 = item(this, Toolbars2, "FormatToolbar1", QStringLiteral("FormatToolbar"), 0, true);
  WerkzeugToolbar1 = item(this, Toolbars2, "WerkzeugToolbar1", QStringLiteral("WerkzeugToolbar"), 0, true);
  ColorToolbar = item(this, Toolbars2, "ColorToolbar", QStringLiteral("ColorToolbar"), 0, true);
  PictureToolbar1 = item(this, Toolbars2, "PictureToolbar1", QStringLiteral("PictureToolbar"), 0, true);
  Tifftoolbar1 = item(this, Toolbars2, "Tifftoolbar1", QStringLiteral("Thumbnailtoolbar"), 0, true);
  for (auto* a : {DateiToolbar, Snaptoolbar1, Filtertoolbar1, ZoomToolbar1, UndoToolbar1, Objecttoolbar1,
                  WerkzeugToolbar1, ColorToolbar, PictureToolbar1})
    a->setChecked(true);
  PictureToolbar1->setEnabled(false);
  Tifftoolbar1->setEnabled(false);
  Toolbars2->addSeparator();
  ShowallToolbars2 = item(this, Toolbars2, "ShowallToolbars2", QStringLiteral("Zeige alle Symbolleisten"), 773);
  Symbolleistenfixieren1 = item(this, Toolbars2, "Symbolleistenfixieren1", QStringLiteral("Symbolleisten fixieren"), 0, true);
  Customizer2 = item(this, Toolbars2, "Customizer2", QStringLiteral("Customizer"));
  Customizer2->setVisible(false);
  MervaloLight = item(this, Ansicht, "MervaloLight", QStringLiteral("Mervalo_Light"), 0, true);
  MervaloLight->setVisible(false);
  zentriert1 = item(this, Ansicht, "zentriert1", QStringLiteral("zentriert"), 0, true);

  Form_Style = submenu(this, nullptr, Ansicht, "Form_Style", QStringLiteral("Ansicht_Stil1"), 966);
  auto* styleGroup = new QActionGroup(this);
  Windows1 = item(this, Form_Style, "Windows1", QStringLiteral("Stil2 anwenden"), 0, true);
  Windows1->ImageIndex = 0;
  StyleItems << Windows1;
  const char* styles[] = {"Amakrits", "Amethyst Kamri", "Aqua Graphite", "Aqua Light Slate", "Auric", "Carbon",
                          "Charcoal Dark Slate", "Cobalt XEMedia", "Cyan Dusk", "Cyan Night",
                          "Emerald Light Slate", "Glossy", "Glow", "Golden Graphite", "Iceberg Classico",
                          "Lavender Classico", "Luna", "Obsidian", "Onyx Blue", "Ruby Graphite",
                          "Sapphire Kamri", "Slate Classico", "Smokey Quartz Kamri", "Tablet Light",
                          "TabletDark", "Turquoise Gray", "Windows10", "Windows10 Dark", "Windows10 SlateGray"};
  int idx = 1;
  for (const char* s : styles) {
    QString objName = QString::fromLatin1(s).remove(' ');
    auto* a = item(this, Form_Style, objName.toLatin1().constData(), QString::fromLatin1(s), 0, true);
    a->ImageIndex = idx++;
    StyleItems << a;
    if (QLatin1String(s) == QLatin1String("Auric")) Auric = a;
  }
  for (auto* a : StyleItems) {
    styleGroup->addAction(a);
    connect(a, &QAction::triggered, this, [this, a] { Guarded("Carbon1Click", [this, a] { Carbon1Click(a); }); });
  }

  Programm_Style2 = submenu(this, nullptr, Ansicht, "Programm_Style2", QStringLiteral("Ansicht_Stil2"), 901);
  AdvStyle_PopupMenu = new QMenu(this);
  AdvStyle_PopupMenu->setObjectName(QStringLiteral("AdvStyle_PopupMenu"));
  auto* lookGroup = new QActionGroup(this);
  const char* looks[] = {"Office2003Blue", "Office2003Silver", "Office2003Olive", "Office2003Classic",
                         "Office2007Luna", "Office2007Obsidian", "WindowsXP", "Whidbey", "Custom",
                         "Office2007Silver", "WindowsVista", "Windows7", "Terminal", "Office2010Blue",
                         "Office2010Silver", "Office2010Gray"};
  for (int i = 0; i < 16; ++i) {
    const bool custom = i == 8;
    auto* a = item(this, Programm_Style2, custom ? "Custom_MenuItem" : QStringLiteral("Look%1").arg(i).toLatin1().constData(),
                   QString::fromLatin1(looks[i]), custom ? 848 : 0, true);
    a->ImageIndex = i;
    lookGroup->addAction(a);
    Style2Items << a;
    if (custom) Custom_MenuItem = a;
    connect(a, &QAction::triggered, this, [this, a] { Guarded("Style_MenuItemClick", [this, a] { Style_MenuItemClick(a); }); });
  }
  const char* dropLooks[] = {"Office2003Blue", "Office2003Silver", "Office2003Olive", "Office2003Classic",
                             "Office2007Luna", "Office2007Obsidian", "WindowsXP", "Whidbey", "Eigener Stil",
                             "Office2007Silver", "WindowsVista", "Windows7", "Terminal", "Office2010Blue",
                             "Office2010Silver", "Office2010Black", "Windows 8", "Office2013White",
                             "Office2013LightGray", "Office2013Gray"};
  for (int i = 0; i < 20; ++i) {
    auto* a = item(this, AdvStyle_PopupMenu, i == 8 ? "Style_MenuItem" : QStringLiteral("DropLook%1").arg(i).toLatin1().constData(),
                   QString::fromUtf8(dropLooks[i]));
    a->ImageIndex = i;
    if (i == 8) Style_MenuItem = a;
    connect(a, &QAction::triggered, this, [this, a] { Guarded("Style_MenuItemClick", [this, a] { Style_MenuItemClick(a); }); });
  }
  Ansicht->addSeparator();
  Customize_Toolbarstyle = item(this, Ansicht, "Customize_Toolbarstyle", QStringLiteral("Eigenes Design von Stil2 bearbeiten"), 774);

  // Plug-in menu: its fixed items; the plug-ins follow at start.
  PS_Plugin_Menu = submenu(this, bar, nullptr, "PS_Plugin_Menu", QStringLiteral("PS_Plugins"), -1);
  PS_Plugin_Menu->setEnabled(false);
  PS_Plugin_Menu->menuAction()->setEnabled(false);
  Last_PluginMenu = item(this, PS_Plugin_Menu, "Last_PluginMenu", QStringLiteral("Letztes Plugin wiederholen"), 256);
  Last_PluginMenu->setEnabled(false);
  connect(Last_PluginMenu, &QAction::triggered, this, [this] { Guarded("Last_PluginMenuClick", [this] { Last_PluginMenuClick(); }); });
  PS_Plugin_Menu->addSeparator();
  HomepageBsp1 = item(this, PS_Plugin_Menu, "HomepageBsp1", QStringLiteral("-> mehr PlugIns / Beispiele"));

  // Help menu.
  Hilfe = submenu(this, bar, nullptr, "Hilfe1", QStringLiteral("&Hilfe"));
  auto* inhalt = item(this, Hilfe, "Hilfe_Inhalt", QStringLiteral("Inhalt"));
  connect(inhalt, &QAction::triggered, this, [this] { Guarded("Hilfe_InhaltClick", [this] { Hilfe_InhaltClick(); }); });
  About1 = item(this, Hilfe, "About1", QStringLiteral("Über Mervalo"));
  connect(About1, &QAction::triggered, this, [this] { Guarded("About1Click", [this] { About1Click(); }); });
  ProgrammLink = item(this, Hilfe, "ProgrammLink", QStringLiteral("Desktop-Verknüpfungen"), 0, true);
  LinkimStartmenue2 = item(this, Hilfe, "LinkimStartmenue2", QStringLiteral("Verknüpfung im Startmenue"));
  connect(ProgrammLink, &QAction::triggered, this, [this] { Guarded("ProgrammLinkClick", [this] { ProgrammLinkClick(); }); });
}

void TForm1::buildToolBars() {
  Datei_AdvToolBar = toolbar(this, Qt::TopToolBarArea, "Datei_AdvToolBar", QStringLiteral("DateiToolbar"));
  New_AdvGlowButton = glow(Datei_AdvToolBar, "New_AdvGlowButton", QStringLiteral("Neu"), QStringLiteral("Neues Bild"), 0);
  Open_AdvGlowButton = glow(Datei_AdvToolBar, "Open_AdvGlowButton", QStringLiteral("Öffnen"), QStringLiteral("Bild öffnen"), 1);
  Save_AdvGlowButton = glow(Datei_AdvToolBar, "Save_AdvGlowButton", QStringLiteral("Speichern"), QStringLiteral("Bild speichern"), 2);
  Print_AdvGlowButton = glow(Datei_AdvToolBar, "Print_AdvGlowButton", QStringLiteral("Drucken"), QStringLiteral("Drucken"), 41);
  Clip_AdvGlowButton = glow(Datei_AdvToolBar, "Clip_AdvGlowButton", QStringLiteral("Einfügen"),
                            QStringLiteral("Bild aus Zwischenablage"), 5);
  Twain_AdvGlowButton = glow(Datei_AdvToolBar, "Twain_AdvGlowButton", QStringLiteral("Scan"), QStringLiteral("Scannen"), 6);
  Twain_AdvGlowButton->setEnabled(false);
  TN_onOff_AdvGlowButton = glow(Datei_AdvToolBar, "TN_onOff_AdvGlowButton", QStringLiteral("Leiste"),
                                QStringLiteral("Bildleiste ein/aus"), 7);
  TN_onOff_AdvGlowButton->setCheckable(true);
  AdvStyleMenu_Button = glow(Datei_AdvToolBar, "AdvStyleMenu_Button", QStringLiteral("Stil"),
                             QStringLiteral("Toolbarstyle ändern"), 8, 315);
  AdvStyleMenu_Button->SetDropDownMenu(AdvStyle_PopupMenu);

  Snap_AdvToolBar = toolbar(this, Qt::TopToolBarArea, "Snap_AdvToolBar", QStringLiteral("SnapToolbar"));
  Capture_AdvGlowButton = glow(Snap_AdvToolBar, "Capture_AdvGlowButton", QStringLiteral("Capture"),
                               QStringLiteral("Bildschirmkopie"), 0);
  connect(Capture_AdvGlowButton, &QToolButton::clicked, this,
          [this] { Guarded("Capture_ButtonClick", [this] { Capture_ButtonClick(); }); });
  addToolBarBreak(Qt::TopToolBarArea);

  Filter_AdvToolBar = toolbar(this, Qt::TopToolBarArea, "Filter_AdvToolBar", QStringLiteral("Filter"));
  Tiefen_AdvGlowButton = glow(Filter_AdvToolBar, "Tiefen_AdvGlowButton", QStringLiteral("Tiefen"), QStringLiteral("Tiefen"));
  Mitten_AdvGlowButton = glow(Filter_AdvToolBar, "Mitten_AdvGlowButton", QStringLiteral("Mitten"), QStringLiteral("Mitten"));
  Lichter_AdvGlowButton = glow(Filter_AdvToolBar, "Lichter_AdvGlowButton", QStringLiteral("Lichter"), QStringLiteral("Lichter"));
  RawAuto_AdvGlowButton = glow(Filter_AdvToolBar, "RawAuto_AdvGlowButton", QStringLiteral("WB"), QStringLiteral("Weißabgleich"));
  RawReset_AdvGlowButton = glow(Filter_AdvToolBar, "RawReset_AdvGlowButton", QStringLiteral("Reset"), QStringLiteral("Zurücksetzen"));
  ParamMove_AdvGlowButton = glow(Filter_AdvToolBar, "ParamMove_AdvGlowButton", QStringLiteral("Maus"),
                                 QStringLiteral("Helligkeit im Bild mit Maus verändern"));
  ParamMove_AdvGlowButton->setCheckable(true);
  Size_AdvGlowButton = glow(Filter_AdvToolBar, "Size_AdvGlowButton", QStringLiteral("Größe"), QStringLiteral("Bildgröße ändern"));
  PSPlugin_AdvGlowButton = glow(Filter_AdvToolBar, "PSPlugin_AdvGlowButton", QString(), QString(), 9, 256);

  Zoom_AdvToolBar = toolbar(this, Qt::TopToolBarArea, "Zoom_AdvToolBar", QStringLiteral("Zoom"));
  Autofit_AdvGlowButton = glow(Zoom_AdvToolBar, "Autofit_AdvGlowButton", QStringLiteral("Fit"), QStringLiteral("Einpassen"));
  Autofit_AdvGlowButton->setCheckable(true);
  Zoom_AdvTrackBar = named(new vcl::TAdvTrackBar(Zoom_AdvToolBar, -99, 100, 0), "Zoom_AdvTrackBar");
  Zoom_AdvTrackBar->setOrientation(Qt::Horizontal);
  Zoom_AdvTrackBar->setMaximumWidth(140);
  Zoom_AdvToolBar->addWidget(Zoom_AdvTrackBar);
  addToolBarBreak(Qt::TopToolBarArea);

  Undo_AdvToolBar = toolbar(this, Qt::TopToolBarArea, "Undo_AdvToolBar", QStringLiteral("undo"));
  Undo_AdvGlowButton = glow(Undo_AdvToolBar, "Undo_AdvGlowButton", QStringLiteral("Undo"), QStringLiteral("verwerfen "));
  Redo_AdvGlowButton = glow(Undo_AdvToolBar, "Redo_AdvGlowButton", QStringLiteral("Redo"), QStringLiteral("rückgängig "));

  Object_AdvToolBar = toolbar(this, Qt::TopToolBarArea, "Object_AdvToolBar", QStringLiteral("Objects"));
  Transparent_AdvTrackBar = named(new vcl::TAdvTrackBar(Object_AdvToolBar, 1, 255, 255), "Transparent_AdvTrackBar");
  Transparent_AdvTrackBar->SetTag(600);
  Transparent_AdvTrackBar->setOrientation(Qt::Horizontal);
  Transparent_AdvTrackBar->setMaximumWidth(120);
  Transparent_AdvTrackBar->setEnabled(false);
  Object_AdvToolBar->addWidget(Transparent_AdvTrackBar);
  addToolBarBreak(Qt::TopToolBarArea);

  Format_AdvToolBar = toolbar(this, Qt::TopToolBarArea, "Format_AdvToolBar", QStringLiteral("Format"));
  glow(Format_AdvToolBar, "Format_AdvGlowButton", QStringLiteral("Format"), QStringLiteral("Format"));

  Brush_AdvToolBar = toolbar(this, Qt::TopToolBarArea, "Brush_AdvToolBar", QStringLiteral("BrushToolbar"));
  Ra_AdvGlowButton = glow(Brush_AdvToolBar, "Ra_AdvGlowButton", QString(), QStringLiteral("Radius"));
  Deckung_AdvGlowButton = glow(Brush_AdvToolBar, "Deckung_AdvGlowButton", QString(), QStringLiteral("Deckung"));
  Farbst_AdvGlowButton = glow(Brush_AdvToolBar, "Farbst_AdvGlowButton", QString(), QStringLiteral("Farbstärke"));
  Uebergang_AdvGlowButton = glow(Brush_AdvToolBar, "Uebergang_AdvGlowButton", QString(), QStringLiteral("Übergang"));
  Step_AdvGlowButton = glow(Brush_AdvToolBar, "Step_AdvGlowButton", QString(), QStringLiteral("Schritt"));
  Operation_AdvGlowButton = glow(Brush_AdvToolBar, "Operation_AdvGlowButton", QStringLiteral("Modus"), QStringLiteral("Mischmodus"));
  BrushStep_AdvOfficeCheckBox = named(new vcl::TCheckBox(Brush_AdvToolBar, QStringLiteral("Auto-Schritt")), "BrushStep_AdvOfficeCheckBox");
  Brush_AdvToolBar->addWidget(BrushStep_AdvOfficeCheckBox);
  Quadratbrush_AdvOfficeCheckBox = named(new vcl::TCheckBox(Brush_AdvToolBar, QStringLiteral("Quadrat")), "Quadratbrush_AdvOfficeCheckBox");
  EllipseBrush_AdvOfficeCheckBox = named(new vcl::TCheckBox(Brush_AdvToolBar, QStringLiteral("Ellipse")), "EllipseBrush_AdvOfficeCheckBox");
  Brush_AdvToolBar->addWidget(Quadratbrush_AdvOfficeCheckBox);
  Brush_AdvToolBar->addWidget(EllipseBrush_AdvOfficeCheckBox);
  Slider_AdvTrackBar = named(new vcl::TAdvTrackBar(Brush_AdvToolBar, 1, 500, 25), "Slider_AdvTrackBar");
  Slider_AdvTrackBar->setOrientation(Qt::Horizontal);
  Slider_AdvTrackBar->setMaximumWidth(140);
  Slider_AdvTrackBar->hide();
  Brush_ColorSelector = named(new vcl::TColorSelector(Brush_AdvToolBar, 255), "Brush_ColorSelector");
  Gradient_ColorSelector = named(new vcl::TColorSelector(Brush_AdvToolBar, 65535), "Gradient_ColorSelector");
  Brush_AdvToolBar->addWidget(Brush_ColorSelector);
  Brush_AdvToolBar->addWidget(Gradient_ColorSelector);

  // The text-layer tool bar: shown while a text layer is current.
  TextLayer_AdvToolBar = toolbar(this, Qt::TopToolBarArea, "TextLayer_AdvToolBar", QString());
  auto* tl = TextLayer_AdvToolBar;
  TextLayer_Font = named(new vcl::TFontSelector(tl), "TextLayer_Font");
  tl->addWidget(TextLayer_Font);
  auto spin = [tl](const char* name, int min, int max, int v) {
    auto* s = named(new vcl::TAdvSpinEdit(tl, min, max, v), name);
    tl->addWidget(s);
    return s;
  };
  auto check = [tl](const char* name, const QString& c) {
    auto* b = named(new vcl::TCheckBox(tl, c), name);
    tl->addWidget(b);
    return b;
  };
  auto color = [tl](const char* name, vcl::TColor c) {
    auto* s = named(new vcl::TColorSelector(tl, c), name);
    tl->addWidget(s);
    return s;
  };
  auto combo = [tl](const char* name) {
    auto* c = named(new vcl::TComboBox(tl), name);
    tl->addWidget(c);
    return c;
  };
  TextLayer_Fontsize = spin("TextLayer_Fontsize", 1, 2000, 25);
  TextLayer_FontColor = color("TextLayer_FontColor", 0);
  Bold_AdvGlowButton = glow(tl, "Bold_AdvGlowButton", QStringLiteral("B"), QStringLiteral("Fett"));
  Italic_AdvGlowButton = glow(tl, "Italic_AdvGlowButton", QStringLiteral("I"), QStringLiteral("Kursiv"));
  Underline_AdvGlowButton = glow(tl, "Underline_AdvGlowButton", QStringLiteral("U"), QStringLiteral("Unterstrichen"));
  LeftText_AdvGlowButton = glow(tl, "LeftText_AdvGlowButton", QStringLiteral("L"), QStringLiteral("Links"));
  CenterText_AdvGlowButton = glow(tl, "CenterText_AdvGlowButton", QStringLiteral("M"), QStringLiteral("Mitte"));
  RightText_AdvGlowButton = glow(tl, "RightText_AdvGlowButton", QStringLiteral("R"), QStringLiteral("Rechts"));
  cmbTextShape = combo("cmbTextShape");
  Border_CheckBox = check("Border_CheckBox", QStringLiteral("Rand"));
  Border_ColorSelector = color("Border_ColorSelector", 0);
  BorderWidth_AdvSpinEdit = spin("BorderWidth_AdvSpinEdit", 0, 100, 2);
  Shadow_CheckBox = check("Shadow_CheckBox", QStringLiteral("Schatten"));
  ShadowRadius_AdvSpinEdit = spin("ShadowRadius_AdvSpinEdit", 0, 100, 3);
  Shadow_ColorSelector = color("Shadow_ColorSelector", 8421504);
  ShadowStrong_AdvSpinEdit = spin("ShadowStrong_AdvSpinEdit", 0, 100, 100);
  ShadowAngle_AdvSpinEdit = spin("ShadowAngle_AdvSpinEdit", 0, 360, 45);
  SoftshadowDistance_AdvSpinEdit = spin("SoftshadowDistance_AdvSpinEdit", 0, 500, 0);
  Glow_AdvOfficeCheckBox = check("Glow_AdvOfficeCheckBox", QStringLiteral("Glühen"));
  Glow_AdvOfficeColorSelector = color("Glow_AdvOfficeColorSelector", 65535);
  GlowRadius_AdvSpinEdit = spin("GlowRadius_AdvSpinEdit", 0, 100, 3);
  GlowAngle_AdvSpinEdit = spin("GlowAngle_AdvSpinEdit", 0, 360, 45);
  GlowDistance_AdvSpinEdit = spin("GlowDistance_AdvSpinEdit", 0, 500, 0);
  BackColor_CheckBox = check("BackColor_CheckBox", QStringLiteral("Hintergrund"));
  TextBack_Color = color("TextBack_Color", 255);
  TextGradient_Color = color("TextGradient_Color", 65535);
  Gradient_ComboBox = combo("Gradient_ComboBox");
  Gradient_ComboBox->SetItems({"0", "1", "2", "3", "4"});
  TxtLeft_AdvSpinEdit = spin("TxtLeft_AdvSpinEdit", -100000, 100000, 0);
  TxtTop_AdvSpinEdit = spin("TxtTop_AdvSpinEdit", -100000, 100000, 0);
  TxtWidth_AdvSpinEdit = spin("TxtWidth_AdvSpinEdit", 0, 100000, 0);
  TxtHeight_AdvSpinEdit = spin("TxtHeight_AdvSpinEdit", 0, 100000, 0);
  HorizOffs_AdvTrackBar = named(new vcl::TAdvTrackBar(tl, -100, 100, 0), "HorizOffs_AdvTrackBar");
  Vertical_AdvTrackBar = named(new vcl::TAdvTrackBar(tl, -100, 100, 0), "Vertical_AdvTrackBar");
  Txtstaerke_AdvTrackBar = named(new vcl::TAdvTrackBar(tl, 0, 100, 0), "Txtstaerke_AdvTrackBar");
  for (auto* t : {HorizOffs_AdvTrackBar, Vertical_AdvTrackBar, Txtstaerke_AdvTrackBar}) {
    t->setOrientation(Qt::Horizontal);
    t->setMaximumWidth(80);
    tl->addWidget(t);
  }
  WordWrap_CheckBox = check("WordWrap_CheckBox", QStringLiteral("Umbruch"));
  AutoSize_CheckBox = check("AutoSize_CheckBox", QStringLiteral("Auto"));
  TextTranzp1_AdvSpinedit = spin("TextTranzp1_AdvSpinedit", 0, 100, 100);
  TextTranzp2_AdvSpinedit = spin("TextTranzp2_AdvSpinedit", 0, 100, 100);
  TextGradient_ComboBox = combo("TextGradient_ComboBox");
  TextGradient_ComboBox->SetItems({"0", "1", "2", "3"});
  TranzParColor_ColorSelector = color("TranzParColor_ColorSelector", 255);
  KantenStil_AdvComboBox = combo("KantenStil_AdvComboBox");
  TextBorder_AdvSpinEdit = spin("TextBorder_AdvSpinEdit", 0, 100, 0);
  TextBorder_ColorSelector = color("TextBorder_ColorSelector", 0);
  OnlyTextBorder_CheckBox = check("OnlyTextBorder_CheckBox", QStringLiteral("nur Rand"));

  // The tool bar of the painting and selection tools, on the left.
  Werkzeug_AdvToolBar = toolbar(this, Qt::LeftToolBarArea, "Werkzeug_AdvToolBar", QStringLiteral("Werkzeug_Toolbar"));
  Werkzeug_Container = new QWidget(Werkzeug_AdvToolBar);
  Werkzeug_Container->setObjectName(QStringLiteral("Werkzeug_Container"));
  auto* grid = new QVBoxLayout(Werkzeug_Container);
  grid->setContentsMargins(1, 1, 1, 1);
  grid->setSpacing(1);
  Move_AdvGlowButton = glow(Werkzeug_Container, "Move_AdvGlowButton", QStringLiteral("0"), QStringLiteral("Hand"), 0);
  Move_AdvGlowButton->setCheckable(true);
  connect(Move_AdvGlowButton, &QToolButton::clicked, this,
          [this] { Guarded("Move_AdvGlowButtonClick", [this] { Move_AdvGlowButtonClick(Move_AdvGlowButton); }); });
  Standard_AdvGlowButton = glow(Werkzeug_Container, "Standard_AdvGlowButton", QStringLiteral("Auswahl"),
                                QStringLiteral("Standard Auswahl"), 1);
  Standard_AdvGlowButton->setCheckable(true);
  QuickMask_AdvGlowButton = glow(Werkzeug_Container, "QuickMask_AdvGlowButton", QStringLiteral("Maske"),
                                 QStringLiteral("Maskierungsmodus"), 2);
  LyrsMove_AdvGlowButton = glow(Werkzeug_Container, "LyrsMove_AdvGlowButton", QStringLiteral("Ebene"),
                                QStringLiteral("Ebene verschieben"), 3);
  LyrsMove_AdvGlowButton->setCheckable(true);
  Glow_AdvGlowButton = glow(Werkzeug_Container, "Glow_AdvGlowButton", QStringLiteral("T"), QStringLiteral("Text"), 17, 302);
  for (auto* b : {Move_AdvGlowButton, Standard_AdvGlowButton, QuickMask_AdvGlowButton, LyrsMove_AdvGlowButton,
                  Glow_AdvGlowButton})
    grid->addWidget(b);
  grid->addStretch();
  Werkzeug_AdvToolBar->addWidget(Werkzeug_Container);

  // The page strip of picture lists and multipage documents, at the bottom.
  Tiff_AdvToolBar = toolbar(this, Qt::BottomToolBarArea, "Tiff_AdvToolBar", QString());
  glow(Tiff_AdvToolBar, "PageFirst_AdvGlowButton", QStringLiteral("|<"), QStringLiteral("Erste Seite"));
  glow(Tiff_AdvToolBar, "PageNext_AdvGlowButton", QStringLiteral(">"), QStringLiteral("Nächste Seite"));
}

void TForm1::buildPanels() {
  MdiArea = new QMdiArea(this);
  MdiArea->setObjectName(QStringLiteral("MdiArea"));
  setCentralWidget(MdiArea);

  // Right tool panel: colour swatches, histogram pages and panel options.
  auto* dock = new QDockWidget(QStringLiteral("Werkzeuge"), this);
  dock->setObjectName(QStringLiteral("Right_AdvToolPanelDock"));
  dock->setFeatures(QDockWidget::DockWidgetMovable);
  Right_AdvToolPanel = new QWidget(dock);
  Right_AdvToolPanel->setObjectName(QStringLiteral("Right_AdvToolPanel"));
  auto* v = new QVBoxLayout(Right_AdvToolPanel);
  auto* swatches = new QHBoxLayout;
  VShape = new QFrame(Right_AdvToolPanel);
  VShape->setObjectName(QStringLiteral("VShape"));
  HShape = new QFrame(Right_AdvToolPanel);
  HShape->setObjectName(QStringLiteral("HShape"));
  for (QWidget* s : {VShape, HShape}) {
    s->setFixedSize(28, 28);
    s->setAutoFillBackground(true);
    swatches->addWidget(s);
  }
  swatches->addStretch();
  v->addLayout(swatches);
  buildHistogramPages(Right_AdvToolPanel);
  v->addWidget(Hist_AdvPageControl);
  QMTransparenz_AdvTrackBar = named(new vcl::TAdvTrackBar(Right_AdvToolPanel, 0, 100, 50), "QMTransparenz_AdvTrackBar");
  QMTransparenz_AdvTrackBar->setOrientation(Qt::Horizontal);
  v->addWidget(QMTransparenz_AdvTrackBar);
  Quali_AdvComboBox = named(new vcl::TComboBox(Right_AdvToolPanel), "Quali_AdvComboBox");
  Quali_AdvComboBox->hide();
  v->addStretch();
  dock->setWidget(Right_AdvToolPanel);
  addDockWidget(Qt::RightDockWidgetArea, dock);

  // The page strip panel over the document area.
  TN_AdvPanel = new QWidget(MdiArea);
  TN_AdvPanel->setObjectName(QStringLiteral("TN_AdvPanel"));
  TN_AdvPanel->hide();

  Memo1 = named(new vcl::TMemo(this), "Memo1");
  Memo1->hide();
  chkShowPreview = named(new vcl::TCheckBox(this), "chkShowPreview");
  chkShowPreview->hide();

  StatusBar1 = new vcl::TStatusBar(this, 5);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->SetPanelWidth(0, 220);
  StatusBar1->SetPanelWidth(1, 260);
  StatusBar1->SetPanelWidth(2, 260);
  setStatusBar(StatusBar1);
  ProgressBar1 = new vcl::TProgressBar(StatusBar1);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setMaximumWidth(160);
  StatusBar1->addPermanentWidget(ProgressBar1);
}
