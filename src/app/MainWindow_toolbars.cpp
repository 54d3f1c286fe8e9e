// Tool-bar layout: MVToolBar.ini in the program folder, the View-menu
// toggles, locking and the icon sets (size and colour).
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/Childwin.h"
#include "app/LongLivedWindows.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "platform/Version.h"
#include "vcl/DockLayout.h"
#include "vcl/IniFiles.h"

namespace {
// The main window's sections of the layout file, one per dock area.
constexpr const char* kSections[] = {"Top", "Left", "Right", "Bottom"};
int sectionIndex(Qt::ToolBarArea a) {
  switch (a) {
    case Qt::LeftToolBarArea: return 1;
    case Qt::RightToolBarArea: return 2;
    case Qt::BottomToolBarArea: return 3;
    default: return 0;
  }
}
constexpr int kStateVersion = 709;

// The buttons of a bar that its option menu hid, by object name.
QStringList hiddenButtons(QToolBar* bar) {
  QStringList out;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator() || a->isVisible()) continue;
    if (QWidget* w = bar->widgetForAction(a); w && !w->objectName().isEmpty()) out << w->objectName();
  }
  return out;
}
void hideButtons(QToolBar* bar, const QStringList& names) {
  for (QAction* a : bar->actions())
    if (QWidget* w = bar->widgetForAction(a); w && names.contains(w->objectName())) a->setVisible(false);
}
}  // namespace

QString TForm1::ToolbarLayoutFile() const { return progdir + QStringLiteral("MVToolBar.ini"); }

void TForm1::setDefaultToolbarLayout() {
  TextLayer_AdvToolBar->hide();
  Format_AdvToolBar->hide();
  Brush_AdvToolBar->hide();
  // Two columns of tool bars in three rows above the documents; the tools on the left.
  const QList<QToolBar*> rows[] = {{Datei_AdvToolBar, Snap_AdvToolBar},
                                   {Filter_AdvToolBar, Zoom_AdvToolBar},
                                   {Undo_AdvToolBar, Object_AdvToolBar},
                                   {Format_AdvToolBar},
                                   {Brush_AdvToolBar},
                                   {TextLayer_AdvToolBar}};
  for (QToolBar* t : findChildren<QToolBar*>()) removeToolBarBreak(t);
  bool first = true;
  for (const auto& row : rows) {
    if (!first) addToolBarBreak(Qt::TopToolBarArea);
    first = false;
    for (QToolBar* t : row) addToolBar(Qt::TopToolBarArea, t);
  }
  addToolBar(Qt::LeftToolBarArea, Werkzeug_AdvToolBar);
  addToolBar(Qt::BottomToolBarArea, Tiff_AdvToolBar);
}

// The layout file holds, per dock area, the tool bars docked there with
// their visibility and the buttons their option menus hid, and in [Top] the
// exact arrangement of all of them.
void TForm1::Load_AdvToolBars() {
  const QString file = ToolbarLayoutFile();
  if (QFileInfo::exists(file)) {
    const vcl::TIniFile ini(file);
    const vcl::TDockSection top = vcl::ReadDockSection(ini, QLatin1String(kSections[0]));
    if (top.layout.isEmpty() || !restoreState(top.layout, kStateVersion)) setDefaultToolbarLayout();
    for (const char* sec : kSections) {
      const vcl::TDockSection s = sec == kSections[0] ? top : vcl::ReadDockSection(ini, QLatin1String(sec));
      for (const auto& [name, shown] : s.bars)
        if (auto* t = findChild<QToolBar*>(name)) t->setVisible(shown);
      for (auto it = s.hiddenButtons.cbegin(); it != s.hiddenButtons.cend(); ++it)
        if (auto* t = findChild<QToolBar*>(it.key())) hideButtons(t, it.value());
    }
  } else {
    setDefaultToolbarLayout();
  }
  ToolbarLayoutLoaded = true;
  // A layout of another program version is used once more and then dropped.
  if (old_sn_ver != platform::kVersion) QFile::remove(file);
}

void TForm1::Save_AdvToolBars() {
  if (!FirstActivationDone || !SaveChanges) return;
  QList<std::pair<QString, vcl::TDockSection>> sections;
  for (const char* sec : kSections) sections.append({QLatin1String(sec), {}});
  sections[0].second.layout = saveState(kStateVersion);
  for (QToolBar* t : findChildren<QToolBar*>()) {
    if (t->parentWidget() != this && !t->isWindow()) continue;
    vcl::TDockSection& s = sections[sectionIndex(toolBarArea(t))].second;
    s.bars.append({t->objectName(), !t->isHidden()});
    if (const QStringList hidden = hiddenButtons(t); !hidden.isEmpty()) s.hiddenButtons.insert(t->objectName(), hidden);
  }
  QString error;
  if (!vcl::SaveDockSections(ToolbarLayoutFile(), sections, &error))
    qWarning("writing the tool-bar layout failed: %s", qPrintable(error));
  if (Print_form) Print_form->SaveDockLayout();
  if (Thumbnail_form) Thumbnail_form->SaveDockLayout();
}

void TForm1::ToggleToolbar(vcl::TMenuItem* toggle, QToolBar* bar) {
  toggle->setChecked(!toggle->isChecked());
  bar->setVisible(toggle->isChecked());
  MervaloLight->setChecked(false);
}

void TForm1::ToolbarToggled(QAction* toggle, QToolBar* bar) {
  bar->setVisible(toggle->isChecked());
  MervaloLight->setChecked(false);
}

// The tool bars' own events; the View-menu items are wired by their rows.
void TForm1::connectToolbarMenu() {
  // Closing the floating tool bar takes its check mark; docking and undocking store the layout.
  connect(Werkzeug_AdvToolBar, &QToolBar::visibilityChanged, this, [this](bool visible) {
    if (!visible && Werkzeug_AdvToolBar->isFloating()) WerkzeugToolbar1->setChecked(false);
  });
  for (QToolBar* t : findChildren<QToolBar*>())
    connect(t, &QToolBar::topLevelChanged, this, [this] { Guarded("Save_AdvToolBars", [this] { Save_AdvToolBars(); }); });
  // The option menu of the file and capture bars: "Add or Remove Buttons".
  for (QToolBar* t : {Datei_AdvToolBar, Snap_AdvToolBar}) {
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(t, &QWidget::customContextMenuRequested, this, [this, t](QPoint at) {
      QMenu menu(t);
      QMenu* buttons = menu.addMenu(german ? QStringLiteral("Schaltflächen hinzufügen oder entfernen")
                                           : QStringLiteral("Add or Remove Buttons"));
      for (QAction* a : ToolbarOptionActions(t)) buttons->addAction(a);
      menu.exec(t->mapToGlobal(at));
      qDeleteAll(buttons->actions());
    });
  }
}

QList<QAction*> TForm1::ToolbarOptionActions(QToolBar* bar) {
  QList<QAction*> out;
  for (QAction* shown : bar->actions()) {
    if (shown->isSeparator()) continue;
    QWidget* w = bar->widgetForAction(shown);
    QString caption = shown->text();
    if (caption.isEmpty() && w) caption = vcl::CaptionOf(w);
    if (caption.isEmpty() && w) caption = w->objectName();
    auto* a = new QAction(caption, bar);
    a->setCheckable(true);
    a->setChecked(shown->isVisible());
    connect(a, &QAction::toggled, this, [this, shown](bool on) {
      shown->setVisible(on);
      Datei_AdvToolBarOptionClick();
    });
    out << a;
  }
  return out;
}

void TForm1::ColorToolbarClick() {
  ColorToolbar->setChecked(!ColorToolbar->isChecked());
  MervaloLight->setChecked(false);
}

// The item has flipped its own mark. A picture list in front shows its strip
// tool bar (without the page-set buttons) again.
void TForm1::PictureToolbarClick() {
  MervaloLight->setChecked(false);
  if (ActiveChild && ActiveChild == MultiPageChild && Thumbnail_form && Thumbnail_form->Memo2->Lines().size() > 1) ShowTiff_AdvToolBar(false);
}

void TForm1::ShowallToolbars1Click() {
  for (QToolBar* t : {Datei_AdvToolBar, Snap_AdvToolBar, Filter_AdvToolBar, Undo_AdvToolBar, Zoom_AdvToolBar,
                      Object_AdvToolBar, Werkzeug_AdvToolBar})
    t->show();
  for (auto* a : {Snaptoolbar1, DateiToolbar, Filtertoolbar1, FormatToolbar1, UndoToolbar1, PictureToolbar1,
                  Objecttoolbar1, WerkzeugToolbar1, ColorToolbar})
    a->setChecked(true);
  MervaloLight->setChecked(false);
}

void TForm1::MervaloLightClick() {
  if (!HasDocument()) return;
  MervaloLight->setChecked(!MervaloLight->isChecked());
  const bool light = MervaloLight->isChecked();
  const std::pair<vcl::TMenuItem*, QToolBar*> bars[] = {{Filtertoolbar1, Filter_AdvToolBar},
                                                        {FormatToolbar1, Format_AdvToolBar},
                                                        {Objecttoolbar1, Object_AdvToolBar},
                                                        {Snaptoolbar1, Snap_AdvToolBar}};
  for (const auto& [item, bar] : bars) {
    item->setChecked(!light);
    bar->setVisible(!light);
  }
  if (!light) ShowallToolbars1Click();
}

void TForm1::Symbolleistenfixieren1Click(QObject* sender) {
  if (sender == Symbolleistenfixieren1) Symbolleistenfixieren1->setChecked(!Symbolleistenfixieren1->isChecked());
  const bool locked = Symbolleistenfixieren1->isChecked();
  for (QToolBar* t : {Datei_AdvToolBar, Snap_AdvToolBar, Filter_AdvToolBar, Format_AdvToolBar, Undo_AdvToolBar,
                      Zoom_AdvToolBar, Object_AdvToolBar, Werkzeug_AdvToolBar})
    t->setMovable(!locked);
}

void TForm1::Toolbars2Click() { hhTopic = QStringLiteral("ansichttoolbars.htm"); }

void TForm1::BigIcons_AdvToolBarButtonClick() {
  struct Set { int minHeight, containerW, containerH, pitch, wide, icon; };
  static const Set normal{710, 54, 390, 22, 50, 16}, big{730, 66, 430, 26, 60, 24}, veryBig{750, 74, 500, 30, 64, 32};
  const Set& s = VeryBigIcons ? veryBig : BigIcons ? big : normal;
  setMinimumHeight(std::max(s.minHeight, VeryBigIcons && BigIconSize == 2 ? 850 : 0));
  if (&s != &normal && height() < s.minHeight) resize(width(), s.minHeight);
  for (QToolBar* t : findChildren<QToolBar*>()) t->setIconSize(QSize(s.icon, s.icon));
  ApplyCommandIcons(s.icon);
  // The tool column: one row per pitch (the column's spacing is one pixel),
  // buttons with a caption at the set's wide width.
  Werkzeug_Container->setMinimumSize(s.containerW, s.containerH);
  for (auto* b : Werkzeug_Container->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    b->setFixedHeight(s.pitch - 1);
    if (b->toolButtonStyle() != Qt::ToolButtonIconOnly) b->setFixedWidth(s.wide);
  }
}
