// The main window's controls: the menus and tool bars built from their rows
// (MainWindow_commands.cpp), the panels and the status bar.
#include <QActionGroup>
#include <QBoxLayout>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "platform/Icons.h"

namespace {

using commands::TCommandRow;

template <class C>
C* named(C* c, const char* name) {
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// Builds the rows of the main window's menus or its tool bars, in table
// order; a row's parent is always built before it.
class TCommandBuilder {
public:
  explicit TCommandBuilder(TForm1& f) : f_(f) {}

  void Build(bool menus) {
    for (const TCommandRow& r : commands::MainCommandTable()) {
      const bool menuRow = r.kind == commands::kMenu || r.kind == commands::kItem || r.kind == commands::kSeparator;
      if (menuRow != menus) continue;
      QObject* o = make(r);
      if (!o) continue;
      keep(r, o);
      if (r.IsCommand() && !r.Built()) commands::HoldDisabled(o);
    }
    // Buttons hidden at start go last, so that no hole shows; the tool
    // column ends in free space.
    for (auto [c, w, wide] : hiddenInColumn_) placeInColumn(c, w, wide);
    for (QWidget* c : containers_) {
      auto* grid = static_cast<QGridLayout*>(c->layout());
      grid->setRowStretch(grid->rowCount(), 1);
    }
  }

private:
  QObject* make(const TCommandRow& r) {
    switch (r.kind) {
      case commands::kMenu: return menu(r);
      case commands::kItem: return item(r);
      case commands::kSeparator: return separator(r);
      case commands::kToolBar: return toolBar(r);
      case commands::kContainer: return container(r);
      case commands::kButton: return button(r);
      case commands::kCheckBox: return place(r, new vcl::TCheckBox(parentWidget(r), text(r.caption)));
      case commands::kTrackBar: {
        auto* t = new vcl::TAdvTrackBar(parentWidget(r), r.min, r.max, r.value);
        t->setOrientation(Qt::Horizontal);
        if (r.width > 0) t->setMaximumWidth(r.width);
        return place(r, t);
      }
      case commands::kSpinEdit: return place(r, new vcl::TAdvSpinEdit(parentWidget(r), r.min, r.max, r.value));
      case commands::kColor: return place(r, new vcl::TColorSelector(parentWidget(r), vcl::TColor(r.value)));
      case commands::kComboBox: {
        auto* c = new vcl::TComboBox(parentWidget(r));
        if (r.items) c->SetItems(text(r.items).split(QLatin1Char('|')));
        return place(r, c);
      }
      case commands::kFont: return place(r, new vcl::TFontSelector(parentWidget(r)));
      case commands::kLabel: return place(r, new vcl::TLabel(parentWidget(r), text(r.caption)));
    }
    return nullptr;
  }

  QMenu* parentMenu(const TCommandRow& r) const {
    return r.parent ? f_.findChild<QMenu*>(QString::fromLatin1(r.parent)) : nullptr;
  }
  QWidget* parentWidget(const TCommandRow& r) const {
    return r.parent ? f_.findChild<QWidget*>(QString::fromLatin1(r.parent)) : &f_;
  }

  QObject* menu(const TCommandRow& r) {
    auto* m = named(new QMenu(text(r.caption), &f_), r.name);
    vcl::SetTag(m, r.tag);
    vcl::SetTag(m->menuAction(), r.tag);
    if (r.flags & commands::cfPopup) {
      // shown by a button, not by the menu bar
    } else if (QMenu* parent = parentMenu(r)) {
      parent->addMenu(m);
    } else {
      f_.menuBar()->addMenu(m);
    }
    if (r.flags & commands::cfDisabled) {
      m->setEnabled(false);
      m->menuAction()->setEnabled(false);
    }
    if (r.handler)
      QObject::connect(m, &QMenu::aboutToShow, &f_, [f = &f_, row = &r, m] { Run(*f, *row, m); });
    return m;
  }

  QObject* item(const TCommandRow& r) {
    auto* a = named(new vcl::TMenuItem(&f_, text(r.caption), r.tag), r.name);
    a->setCheckable(r.flags & commands::cfCheckable);
    a->setChecked(r.flags & commands::cfChecked);
    a->ImageIndex = r.imageIndex;
    if (r.hint) a->SetHint(text(r.hint));
    if (r.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(r.shortcut), QKeySequence::PortableText));
    if (r.flags & commands::cfHidden) a->setVisible(false);
    if (r.flags & commands::cfDisabled) a->setEnabled(false);
    if (r.group > 0) group(r)->addAction(a);
    if (QMenu* m = parentMenu(r)) m->addAction(a);
    if (r.handler) QObject::connect(a, &QAction::triggered, &f_, [f = &f_, row = &r, a] { Run(*f, *row, a); });
    return a;
  }

  QObject* separator(const TCommandRow& r) {
    QMenu* m = parentMenu(r);
    if (!m) return nullptr;
    QAction* a = m->addSeparator();
    if (r.name) a->setObjectName(QString::fromLatin1(r.name));
    if (r.flags & commands::cfHidden) a->setVisible(false);
    return a;
  }

  QObject* toolBar(const TCommandRow& r) {
    auto* t = named(new QToolBar(text(r.caption), &f_), r.name);
    const auto area = r.area ? Qt::ToolBarArea(r.area) : Qt::TopToolBarArea;
    if (r.flags & commands::cfBreakBefore) f_.addToolBarBreak(area);
    f_.addToolBar(area, t);
    return t;
  }

  // The tool column: two columns of buttons, row by row.
  QObject* container(const TCommandRow& r) {
    auto* c = named(new QWidget(parentWidget(r)), r.name);
    auto* grid = new QGridLayout(c);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(1);
    containers_ << c;
    return place(r, c);
  }

  // A button that shows its caption takes a row of its own; the place it
  // leaves beside the button before goes to the next one.
  void placeInColumn(QWidget* c, QWidget* w, bool wide) {
    auto* grid = static_cast<QGridLayout*>(c->layout());
    TColumnFill& fill = cells_[c];
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!wide && fill.hole >= 0) {
      grid->addWidget(w, fill.hole / 2, fill.hole % 2);
      fill.hole = -1;
      return;
    }
    if (wide && fill.next % 2) fill.hole = fill.next++;
    grid->addWidget(w, fill.next / 2, fill.next % 2, 1, wide ? 2 : 1);
    fill.next += wide ? 2 : 1;
  }

  QObject* button(const TCommandRow& r) {
    auto* b = new vcl::TAdvGlowButton(parentWidget(r), text(r.caption));
    b->SetHint(text(r.hint));
    b->SetImageIndex(r.imageIndex);
    b->setCheckable(r.flags & commands::cfCheckable);
    if (r.flags & commands::cfToolButton) b->setProperty(commands::kToolButtonProperty, true);
    if (r.flags & commands::cfDropDown && r.items)
      b->SetDropDownMenu(f_.findChild<QMenu*>(QString::fromLatin1(r.items)));
    if (r.handler) QObject::connect(b, &QToolButton::clicked, &f_, [f = &f_, row = &r, b] { Run(*f, *row, b); });
    return place(r, b);
  }

  // Into its tool bar, or into the column of buttons it belongs to.
  QObject* place(const TCommandRow& r, QWidget* w) {
    w->setObjectName(QString::fromLatin1(r.name));
    if (r.tag) vcl::SetTag(w, r.tag);
    QWidget* parent = parentWidget(r);
    const bool wide = r.flags & commands::cfShowCaption;
    if (auto* t = qobject_cast<QToolBar*>(parent)) t->addWidget(w);
    else if (containers_.contains(parent) && (r.flags & commands::cfHidden)) hiddenInColumn_.push_back({parent, w, wide});
    else if (containers_.contains(parent)) placeInColumn(parent, w, wide);
    else if (parent && parent->layout()) parent->layout()->addWidget(w);
    if (r.flags & commands::cfHidden) w->hide();
    if (r.flags & commands::cfDisabled) w->setEnabled(false);
    return w;
  }

  QActionGroup* group(const TCommandRow& r) {
    const QString key = text(r.parent) + QLatin1Char('#') + QString::number(r.group);
    QActionGroup*& g = groups_[key];
    if (!g) g = new QActionGroup(&f_);
    return g;
  }

  // The rows live as long as the program, the builder only while it builds.
  static void Run(TForm1& f, const TCommandRow& r, QObject* sender) {
    f.Guarded(r.handlerName ? r.handlerName : r.name, [&f, &r, sender] { r.handler(f, sender); });
  }

  // The member that keeps the object, and the lists the window keeps by position.
  void keep(const TCommandRow& r, QObject* o) {
    std::visit(
        [&](auto member) {
          if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
            using T = std::remove_pointer_t<std::remove_reference_t<decltype(f_.*member)>>;
            f_.*member = dynamic_cast<T*>(o);
          }
        },
        r.slot);
    const QLatin1String parent(r.parent ? r.parent : "");
    if (parent == QLatin1String("datei2") && !(r.flags & commands::cfUnnumbered))
      f_.DateiItems << static_cast<QAction*>(o);
    else if (parent == QLatin1String("Form_Style"))
      f_.StyleItems << static_cast<vcl::TMenuItem*>(o);
    else if (parent == QLatin1String("Programm_Style2"))
      f_.Style2Items << static_cast<vcl::TMenuItem*>(o);
  }

  TForm1& f_;
  QHash<QString, QActionGroup*> groups_;
  QList<QWidget*> containers_;
  struct TColumnFill {
    int next = 0;   // the next free cell, two to a row
    int hole = -1;  // a cell left free beside a wide button
  };
  QHash<QWidget*, TColumnFill> cells_;
  struct TPending {
    QWidget* column;
    QWidget* button;
    bool wide;
  };
  std::vector<TPending> hiddenInColumn_;
};

}  // namespace

void TForm1::buildMenus() { TCommandBuilder(*this).Build(true); }

void TForm1::buildToolBars() { TCommandBuilder(*this).Build(false); }

// The icons of the command rows in the icon set: a button shows its picture
// (following its image index), a menu item its icon in colour. The tool
// column's pictures take the column's size.
void TForm1::ApplyCommandIcons(const platform::TIconSet& bars, const platform::TIconSet& column) {
  for (const commands::TCommandRow& r : commands::MainCommandTable()) {
    if (!r.icon || !r.name) continue;
    QObject* o = findChild<QObject*>(QString::fromLatin1(r.name));
    if (auto* b = qobject_cast<vcl::TAdvGlowButton*>(o)) {
      const platform::TIconSet set = b->parentWidget() == Werkzeug_Container ? column : bars;
      b->SetShowCaption(r.flags & commands::cfShowCaption);
      b->SetImages(
          [row = &r, set](int index) {
            return platform::ToolbarIcon(QString::fromLatin1(commands::ButtonIcon(*row, index)), set.px, set.colour);
          },
          set.px);
    } else if (auto* a = qobject_cast<QAction*>(o)) {
      a->setIcon(platform::ToolbarIcon(QString::fromLatin1(r.icon), 16, true));
    }
  }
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
  buildColourPanel(Right_AdvToolPanel);
  v->addWidget(Color_AdvToolPanel);
  buildQuickPanels(Right_AdvToolPanel);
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
  buildPageStrip();

  Memo1 = named(new vcl::TMemo(this), "Memo1");
  Memo1->hide();
  chkShowPreview = named(new vcl::TCheckBox(this), "chkShowPreview");
  chkShowPreview->hide();

  StatusBar1 = new vcl::TStatusBar(this, 5);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  // Together narrower than the smallest window: the panels never overlap.
  StatusBar1->SetPanelWidth(0, 200);
  StatusBar1->SetPanelWidth(1, 260);
  StatusBar1->SetPanelWidth(2, 150);
  StatusBar1->SetPanelWidth(3, 130);
  setStatusBar(StatusBar1);
  ProgressBar1 = new vcl::TProgressBar(StatusBar1);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setMaximumWidth(160);
  StatusBar1->addPermanentWidget(ProgressBar1);
}
