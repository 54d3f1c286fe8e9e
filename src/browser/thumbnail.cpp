// The picture browser window: its controls, dock panels and settings.
#include "browser/thumbnail.h"

#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QStorageInfo>
#include <QDockWidget>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "browser/BrowserTypes.h"
#include "imagepack/view/TImageEnFolderMView.h"
#include "platform/Paths.h"
#include "vcl/DockLayout.h"
#include "vcl/IniFiles.h"

// Builds the picture browser's window in code: a thumbnail view and a folder tree in the middle,
// with a tool bar, a search panel and a status line docked around them. The constructor first
// makes and wires the controls, then binds the settings to them, then has the stored values read
// and passed on to the view. Clicks go to handler methods of the form or to hooks in Target, which
// are tested before they are called. Tables drive the batch buttons, the pictures, the context
// menu and the settings. The object names tie these parts together, as they are lookup keys for
// the pictures and the stored panel layout.
TThumbnail_form* Thumbnail_form = nullptr;
bool BrowserStop = false;

namespace {

// The texts a thumbnail can show, in the order of the view's text kinds.
const QStringList kTextKinds = {
    "kein Text",        "Dateiname",          "Dateiname ohne Endung",    "Dateipfad",
    "Bildgröße",        "Bildgröße und Dateigröße", "Dateigröße",         "Datei Erstellungsdatum",
    "Datei ErstDat. und Zeit", "Datei ErstDat. und Größe", "Datei Änderungsdatum", "Datei AendDat. und Zeit",
    "Datei AendDat. und Größe", "Dateityp", "Dateiendung"};

// The name becomes the object name, by which ApplyToolBarIcons finds the button's picture, so it
// must match the picture table letter for letter. Until a picture is set the button shows its
// caption alone.
vcl::TAdvGlowButton* glow(QWidget* parent, const char* name, const QString& caption, const QString& hint, int tag) {
  auto* b = new vcl::TAdvGlowButton(parent, caption);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->SetTag(tag);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

vcl::TCheckBox* check(QWidget* parent, const char* name, const QString& caption, int tag) {
  auto* c = new vcl::TAdvOfficeCheckBox(parent, caption);
  c->setObjectName(QString::fromLatin1(name));
  c->SetTag(tag);
  return c;
}

// Tag 0 stands for "no text number" and is not set. The labels made without one, such as DirLabel
// and the counters of the status line, get texts that are written at run time.
vcl::TLabel* label(QWidget* parent, const char* name, const QString& caption, int tag = 0) {
  auto* l = new vcl::TLabel(parent, caption);
  l->setObjectName(QString::fromLatin1(name));
  if (tag) l->SetTag(tag);
  return l;
}

// A row of controls; the first one takes the room that is left.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool firstStretches = false) {
  // The layout has no parent yet; it belongs to the form once the caller hands it to addLayout.
  // With firstStretches the stretch factors of three widgets are 1, 0, 0, so the folder edit grows
  // while its two buttons keep their width. Without it they are all 0.
  auto* r = new QHBoxLayout;
  bool first = true;
  for (QWidget* w : widgets) {
    r->addWidget(w, first && firstStretches ? 1 : 0);
    first = false;
  }
  return r;
}

vcl::TComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = new vcl::TComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->SetItems(items);
  return c;
}

}  // namespace

// The order of the calls matters. buildSettings hands the controls to the bindings, so
// buildControls has to come first, and Init needs the bindings in place. applyReadSettings comes
// after Init because it uses what the bindings have stored in members such as searchIndexSetting_
// and styleIndex_. Clearing building_ comes last, as it allows the dock panels to save their
// layout. The window flags are set before the window is shown, since Qt hides a visible window
// when its flags change.
TThumbnail_form::TThumbnail_form(QWidget* parent) : TDialogForm(parent, QStringLiteral("Thumbnail_form"), QStringLiteral("Thumbnail")) {
  setWindowTitle(QStringLiteral("Bildbrowser"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setSizeGripEnabled(true);
  HelpTopic = QStringLiteral("thumbnails.htm");
  // The topic passed in is ignored. Target.Help is tested at the time of the call, so the hook may
  // be set after the window was made.
  OnHelp = [this](const QString&) {
    if (Target.Help) Target.Help();
  };
  Memo2 = new SelectionList(this);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  buildControls();
  buildSettings();
  // Creation: the stored folder and view settings, then the look they ask for.
  Init();
  applyReadSettings();
  building_ = false;
}

// The global pointer is cleared only if it refers to this window, so a second instance being
// destroyed does not take it away from the first.
TThumbnail_form::~TThumbnail_form() {
  if (Thumbnail_form == this) Thumbnail_form = nullptr;
}

// ---- controls ----------------------------------------------------------------------------

void TThumbnail_form::buildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The dock panels need a main window of their own inside the dialog.
  Dock_Area = new QMainWindow(this);
  // A main window is a window of its own unless told otherwise.
  Dock_Area->setWindowFlags(Qt::Widget);
  Dock_Area->setObjectName(QStringLiteral("Dock_Area"));
  outer->addWidget(Dock_Area);

  // The grid and the list of list mode share the middle; the folder tree sits right.
  IEFolderMView1 = new TImageEnFolderMView(this);
  IEFolderMView1->setObjectName(QStringLiteral("IEFolderMView1"));
  Img_ListBox = new QListWidget(this);
  Img_ListBox->setObjectName(QStringLiteral("Img_ListBox"));
  Img_ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  View_Stack = new QStackedWidget(this);
  // The order of adding fixes the page numbers: 0 is the thumbnail view, 1 the list. A stacked
  // widget shows the page that was added first until told otherwise.
  View_Stack->addWidget(IEFolderMView1);
  View_Stack->addWidget(Img_ListBox);

  Panel4 = new QWidget(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  auto* right = new QVBoxLayout(Panel4);
  right->setContentsMargins(2, 2, 2, 2);
  FolderModel = new QFileSystemModel(this);
  // Folders only, hidden ones left out; the model reads the disk on a thread of its own.
  FolderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  FolderModel->setRootPath(QStringLiteral("/"));
  IEFolderTree1 = new QTreeView(Panel4);
  IEFolderTree1->setObjectName(QStringLiteral("IEFolderTree1"));
  IEFolderTree1->setModel(FolderModel);
  // Column 0, the name, stays; with the four columns of a QFileSystemModel this hides 1, 2 and 3.
  // The columns belong to the model, so setModel has to come before this loop.
  for (int c = 1; c < FolderModel->columnCount(); ++c) IEFolderTree1->hideColumn(c);
  IEFolderTree1->header()->hide();
  // This button lies on Panel4, which ApplyToolBarIcons does not search, so it keeps its caption.
  // It also disappears together with the folder tree when "+Verz.Anz." is switched off.
  Refresh_AdvGlowButton = glow(Panel4, "Refresh_AdvGlowButton", QStringLiteral("Aktualisieren"),
                               QStringLiteral("Laufwerke und Verzeichnisse neu einlesen"), 3007);
  right->addWidget(Refresh_AdvGlowButton);
  right->addWidget(IEFolderTree1);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(View_Stack);
  split->addWidget(Panel4);
  // The middle gets the larger share of the room when the window grows, the tree the smaller one.
  split->setStretchFactor(0, 4);
  split->setStretchFactor(1, 1);
  Dock_Area->setCentralWidget(split);

  DblClick_Timer = new vcl::TTimer(this, 250, false);
  // The wiring below needs the buttons, boxes and menus made here. A connect to a member that is
  // still unset would fail, so new controls have to be created in these calls or above them.
  buildDocks();
  buildContextMenu();

  // Wiring: each control runs its handler.
  IEFolderMView1->OnSelectionChange = [this] { IEFolderMView1SelectionChanged(); };
  IEFolderMView1->OnImageSelect = [this](int i) { IEFolderMView1ImageSelect(i); };
  IEFolderMView1->OnImageDeselect = [this](int i) { IEFolderMView1ImageDeselect(i); };
  IEFolderMView1->OnImageClick = [this](int i) { IEFolderMView1Click(i); };
  IEFolderMView1->OnImageDblClick = [this](int i) { IEFolderMView1DblClick(i); };
  IEFolderMView1->OnDrawProgress = [this](int p) { IEFolderMView1Progress(p); };
  IEFolderMView1->OnAllDisplayed = [this] { IEFolderMView1AllDisplayed(); };
  IEFolderMView1->OnListingDone = [this](bool stopped) { listingDone(stopped); };
  IEFolderMView1->OnListingProgress = [this](int n) { countListed(n); };
  IEFolderMView1->OnContextMenu = [this](QPoint at) { MyPopupMenu->popup(at); };
  DblClick_Timer->OnTimer = [this] {
    // Switched off before the search starts, so that one start of the timer gives one search. A
    // timer that goes on ticking would ask for the next search while this one may still be busy.
    DblClick_Timer->SetEnabled(false);
    Search(DblClick_Timer);
  };
  // Search is given the control that started it. The two search buttons and the double-click timer
  // share the method and differ only in this argument.
  connect(Go_AdvGlowButton, &QToolButton::clicked, this, [this] { Search(Go_AdvGlowButton); });
  connect(GoAdvGlowButton, &QToolButton::clicked, this, [this] { Search(GoAdvGlowButton); });
  connect(StopAdvGlowButton, &QToolButton::clicked, this, [this] { Stop(); });
  connect(Stop_AdvGlowButton, &QToolButton::clicked, this, [this] { Stop(); });
  connect(Back_AdvGlowButton, &QToolButton::clicked, this, [this] { Back_AdvGlowButtonClick(); });
  connect(AdvGlowButton1, &QToolButton::clicked, this, [this] { Back_AdvGlowButtonClick(); });
  // Each folder button passes the edit that stands beside it, so the handler serves both the
  // search panel and the tool bar.
  connect(BildDirectory_Button, &QToolButton::clicked, this, [this] { BildDirectory_AdvEditBtnClick(BildDirectory_AdvEditBtn); });
  connect(BildDirectory_Button1, &QToolButton::clicked, this, [this] { BildDirectory_AdvEditBtnClick(BildDirectory_AdvEditBtn1); });
  connect(Refresh_AdvGlowButton, &QToolButton::clicked, this, [this] {
    // The model watches the disk; a new root makes it read drives and folders again.
    FolderModel->setRootPath(QString());
    // Qt does nothing when the root path is the one already set, so the empty root above has to
    // come in between; without it this line would read nothing again. Changing the root can lose
    // the tree's place, which is why the current folder is selected once more afterwards.
    FolderModel->setRootPath(QStringLiteral("/"));
    setTreeFolder(CurrentFolder);
  });
  // setModel gives the tree a new selection model, so this connect has to follow it; one made
  // earlier would listen to the old object. It also catches moves with the arrow keys, which the
  // clicked signal below does not report.
  connect(IEFolderTree1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { IEFolderTree1Change(); });
  connect(IEFolderTree1, &QTreeView::clicked, this, [this] { IEFolderTree1Click(); });
  connect(IEFolderTree1, &QTreeView::doubleClicked, this, [this] { IEFolderTree1DblClick(); });
  // The clicked signal comes from the user's action and not from setChecked(). Code can therefore
  // set one subfolder box to match the other without running the handlers in a circle.
  connect(With_Subdirs, &QCheckBox::clicked, this, [this] { With_SubdirsClick(); });
  connect(subdirs1, &QCheckBox::clicked, this, [this] { subdirs1Click(); });
  connect(ShowFolders_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { ShowFolders_AdvOfficeCheckBoxClick(); });
  // toggled is used here rather than clicked, so the tree's panel follows the box whether the user
  // or the program changes it.
  connect(Anz_RightAdvOfficeCheckBox, &QCheckBox::toggled, Panel4, &QWidget::setVisible);
  // The text signal covers both picking an entry and typing a pattern into the editable box. Code
  // that fills these boxes has to block it, as applyReadSettings does, or the handler runs for
  // each step.
  connect(Type_AdvComboBox, &QComboBox::currentTextChanged, this, [this] { Type_AdvComboBoxChange(Type_AdvComboBox); });
  connect(Type_AdvComboBox1, &QComboBox::currentTextChanged, this, [this] { Type_AdvComboBoxChange(Type_AdvComboBox1); });
  connect(Listview_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { Listview_AdvOfficeCheckBoxClick(); });
  connect(Img_ListBox, &QListWidget::itemSelectionChanged, this, [this] { Img_ListBoxMouseUp(); });
  connect(Selall_AdvGlowButton, &QToolButton::clicked, this, [this] { sel_all(Selall_AdvGlowButton); });
  connect(Eraseall_AdvGlowButton, &QToolButton::clicked, this, [this] { DeleteSelected(); });
  // The three boxes share one handler without telling it which of them changed.
  for (vcl::TComboBox* c : {TopTxt_AdvComboBox, Infotxt_AdvComboBox, Bottomtxt_AdvComboBox})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { TextKindChange(); });
  // valueChanged reports each accepted new size, editingFinished the end of an entry with Enter or
  // by leaving the field. The second also comes when the number has stayed the same.
  connect(TN_Size_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] { TN_Size_AdvSpinEditChange(); });
  connect(TN_Size_AdvSpinEdit, &QSpinBox::editingFinished, this, [this] { TN_Size_AdvSpinEditKeyUp(); });
  connect(Colorbox_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { SelectionFrameChange(); });
  connect(SelBorderWidth_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] { SelectionFrameChange(); });
  connect(DateiNamen_AdvOfficeCheckBox, &QCheckBox::toggled, IEFolderMView1, &TImageEnFolderMView::SetShowTexts);
  connect(TNHint_AdvOfficeCheckBox, &QCheckBox::toggled, this, [this](bool on) { IEFolderMView1->SetShowHint(on); });
  connect(Help_AdvGlowButton, &QToolButton::clicked, this, [this] { Help_AdvGlowButtonClick(); });
  wireFilterControls();
  // The first type box starts a search on Enter and on a double click.
  Type_AdvComboBox->installEventFilter(this);
  // In an editable box the line edit inside receives the keys and the mouse, so a filter on the
  // box alone would miss them. lineEdit() is null for a box that is not editable, hence the test.
  if (Type_AdvComboBox->lineEdit()) Type_AdvComboBox->lineEdit()->installEventFilter(this);
}

// Makes the three panels and nearly all controls on them. Signals of the search controls are
// connected later, in buildControls, so the values and entries set here run no handlers. The order
// of the addWidget calls is the order on the screen.
void TThumbnail_form::buildDocks() {
  // ---- top: the tool bar ----
  Top_AdvDockPanel = new QDockWidget(this);
  // This name has two uses: Qt finds the panel by it when a saved state is restored, and it names
  // the panel's section in the layout file. Renaming it makes layouts already stored useless for
  // this panel. The same holds for "TN_left" and "TN_Bottom".
  Top_AdvDockPanel->setObjectName(QStringLiteral("TN_Top"));
  Top_AdvDockPanel->setWindowTitle(QStringLiteral("Werkzeuge"));
  Top_Toolbar = new QToolBar(Top_AdvDockPanel);
  Top_Toolbar->setObjectName(QStringLiteral("Top_Toolbar"));
  Go_AdvGlowButton = glow(Top_Toolbar, "Go_AdvGlowButton", QStringLiteral("GO"), QStringLiteral("suche Bilder"), 3001);
  Stop_AdvGlowButton = glow(Top_Toolbar, "Stop_AdvGlowButton", QStringLiteral("Stop"), QStringLiteral("Aktion beenden"), 3004);
  AdvGlowButton1 = glow(Top_Toolbar, "AdvGlowButton1", QStringLiteral("<"), QStringLiteral("Ein Verzeichnis zurück"), 3005);
  BildDirectory_AdvEditBtn1 = new vcl::TEdit(Top_Toolbar);
  BildDirectory_AdvEditBtn1->setObjectName(QStringLiteral("BildDirectory_AdvEditBtn1"));
  BildDirectory_AdvEditBtn1->setMinimumWidth(220);
  BildDirectory_Button1 = glow(Top_Toolbar, "BildDirectory_Button1", QStringLiteral("..."),
                               QStringLiteral("Verzeichnis wählen, dann Klick GO zur suche"), 3006);
  subdirs1 = check(Top_Toolbar, "subdirs1", QStringLiteral("mit Unterverz."), 3009);
  Type_AdvComboBox1 = combo(Top_Toolbar, "Type_AdvComboBox1", browser::TypeItems(true));
  Type_AdvComboBox1->setEditable(true);
  Selall_AdvGlowButton = glow(Top_Toolbar, "Selall_AdvGlowButton", QStringLiteral("Alle"), QStringLiteral("Alle Bilder auswählen"), 3013);
  Selall_AdvGlowButton->setCheckable(true);
  Eraseall_AdvGlowButton = glow(Top_Toolbar, "Eraseall_AdvGlowButton", QStringLiteral("Löschen"),
                                QStringLiteral("Lösche ausgewählte Bilder"), 3014);
  Style_AdvGlowButton = glow(Top_Toolbar, "Style_AdvGlowButton", QStringLiteral("Kacheln"), QStringLiteral("Ansicht wählen"), 3015);
  // A press opens the style menu at once; the button has no action of its own beside it.
  Style_AdvGlowButton->setPopupMode(QToolButton::InstantPopup);
  Sel_AdvGlowButtonx = glow(Top_Toolbar, "Sel_AdvGlowButtonx", QStringLiteral("Sel_Style_Thin"), QStringLiteral("Selektionsstil"), 3016);
  Help_AdvGlowButton = glow(Top_Toolbar, "Help_AdvGlowButton", QStringLiteral("?"), QStringLiteral("Hilfe aufrufen"), 3024);
  // The element type has to be spelled out, because a braced list of different pointer types gives
  // the compiler no common type to deduce. The help button is left out on purpose: it is added
  // last, behind the batch buttons.
  for (QWidget* w : std::initializer_list<QWidget*>{Go_AdvGlowButton, Stop_AdvGlowButton, AdvGlowButton1,
                                                    BildDirectory_AdvEditBtn1, BildDirectory_Button1, subdirs1,
                                                    Type_AdvComboBox1, Selall_AdvGlowButton, Eraseall_AdvGlowButton,
                                                    Style_AdvGlowButton, Sel_AdvGlowButtonx})
    Top_Toolbar->addWidget(w);
  Top_Toolbar->addSeparator();
  // Must follow the creation of Sel_AdvGlowButtonx. The batch table has a row for that button and
  // takes the existing one; if the member were not set yet, a second button of the same name would
  // appear on the bar.
  buildBatchButtons(Top_Toolbar);
  Top_Toolbar->addSeparator();
  Top_Toolbar->addWidget(Help_AdvGlowButton);
  Top_AdvDockPanel->setWidget(Top_Toolbar);
  Top_AdvDockPanel->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  Dock_Area->addDockWidget(Qt::TopDockWidgetArea, Top_AdvDockPanel);

  // The style menu of the style button.
  Style_PopupMenu = new QMenu(Style_AdvGlowButton);
  Style_PopupMenu->setObjectName(QStringLiteral("Style_PopupMenu"));
  const char* styleNames[] = {"Kachel", "Banner", "Liste", "Dateinamen"};
  // The position in the list is the style number kept in styleIndex_ and the index into
  // StyleItems, so the order must agree with viewStyles in applyReadSettings. For i = 2 the item
  // is "Liste" with text number 3032 and the name Style2_MenuItem. The items are in no exclusive
  // group, so the check marks have to be set by code.
  for (int i = 0; i < 4; ++i) {
    auto* item = new vcl::TMenuItem(Style_PopupMenu, QString::fromUtf8(styleNames[i]), 3030 + i);
    item->setObjectName(QStringLiteral("Style%1_MenuItem").arg(i));
    item->setCheckable(true);
    Style_PopupMenu->addAction(item);
    StyleItems << item;
    connect(item, &QAction::triggered, this, [this, i] { Style_MenuClick(i); });
  }
  Style_AdvGlowButton->setMenu(Style_PopupMenu);

  // ---- left: the search panel ----
  Left_AdvDockPanel = new QDockWidget(this);
  Left_AdvDockPanel->setObjectName(QStringLiteral("TN_left"));
  Left_AdvDockPanel->setWindowTitle(QStringLiteral("Suche"));
  Search_Panel = new QWidget(Left_AdvDockPanel);
  Search_Panel->setObjectName(QStringLiteral("Search_Panel"));
  auto* form = new QVBoxLayout(Search_Panel);
  DirLabel = label(Search_Panel, "DirLabel", QString());
  DirLabel->setWordWrap(true);
  form->addWidget(DirLabel);
  form->addWidget(label(Search_Panel, "BildDirectory_Label", QStringLiteral("Bildverzeichnis"), 3040));
  BildDirectory_AdvEditBtn = new vcl::TEdit(Search_Panel);
  BildDirectory_AdvEditBtn->setObjectName(QStringLiteral("BildDirectory_AdvEditBtn"));
  BildDirectory_Button = glow(Search_Panel, "BildDirectory_Button", QStringLiteral("..."),
                              QStringLiteral("Verzeichnis wählen, dann Klick GO zur suche"), 3006);
  Back_AdvGlowButton = glow(Search_Panel, "Back_AdvGlowButton", QStringLiteral("<"), QStringLiteral("Ein Verzeichnis zurück"), 3005);
  form->addLayout(row({BildDirectory_AdvEditBtn, BildDirectory_Button, Back_AdvGlowButton}, true));
  With_Subdirs = check(Search_Panel, "With_Subdirs", QStringLiteral("+ Unterverzeichnisse"), 3008);
  ShowFolders_AdvOfficeCheckBox = check(Search_Panel, "ShowFolders_AdvOfficeCheckBox", QStringLiteral("Verz. anz."), 3010);
  Anz_RightAdvOfficeCheckBox = check(Search_Panel, "Anz_RightAdvOfficeCheckBox", QStringLiteral("+Verz.Anz."), 3011);
  // Set before the box is wired, so no signal goes out. It agrees with the default of the AnzRight
  // setting.
  Anz_RightAdvOfficeCheckBox->SetChecked(true);
  form->addWidget(With_Subdirs);
  form->addLayout(row({ShowFolders_AdvOfficeCheckBox, Anz_RightAdvOfficeCheckBox}));
  form->addWidget(label(Search_Panel, "Type_Label", QStringLiteral("Bildtyp"), 3029));
  Type_AdvComboBox = combo(Search_Panel, "Type_AdvComboBox", browser::TypeItems(false));
  Type_AdvComboBox->setEditable(true);
  form->addWidget(Type_AdvComboBox);
  form->addWidget(label(Search_Panel, "Search_Label", QStringLiteral("Filter"), 3027));
  Search_Edit = new vcl::TEdit(Search_Panel);
  Search_Edit->setObjectName(QStringLiteral("Search_Edit"));
  Search_Edit->setToolTip(QStringLiteral("Dieser Suchbegriff, muss im Dateinamen vorhanden sein ! z.B.: Storch,ente,Abs"));
  form->addWidget(Search_Edit);
  buildFilterControls(Search_Panel, form);
  GoAdvGlowButton = glow(Search_Panel, "GoAdvGlowButton", QStringLiteral("Check"),
                         QStringLiteral("suche Bilder in gewähltem Verzeichnis"), 3002);
  StopAdvGlowButton = glow(Search_Panel, "StopAdvGlowButton", QStringLiteral("Stop"), QStringLiteral("Aktion beenden"), 3003);
  form->addLayout(row({GoAdvGlowButton, StopAdvGlowButton}));
  Quick_AdvOfficeCheckBox = check(Search_Panel, "Quick_AdvOfficeCheckBox", QStringLiteral("schneller Scan"), 3025);
  LastCheck_CheckBox = check(Search_Panel, "LastCheck_CheckBox", QStringLiteral("letzter Check"), 3026);
  Listview_AdvOfficeCheckBox = check(Search_Panel, "Listview_AdvOfficeCheckBox", QStringLiteral("Anzeige als Liste"), 3012);
  for (QWidget* w : std::initializer_list<QWidget*>{Quick_AdvOfficeCheckBox, LastCheck_CheckBox, Listview_AdvOfficeCheckBox})
    form->addWidget(w);

  auto* texts = new QFormLayout;
  // The index chosen in these boxes is the number of the text kind. The list has 15 entries, which
  // is why the settings accept 0 to 14; the defaults 1, 7 and 4 are "Dateiname", "Datei
  // Erstellungsdatum" and "Bildgröße". Inserting an entry in the middle would change the meaning
  // of values already stored.
  TopTxt_AdvComboBox = combo(Search_Panel, "TopTxt_AdvComboBox", kTextKinds);
  Infotxt_AdvComboBox = combo(Search_Panel, "Infotxt_AdvComboBox", kTextKinds);
  Bottomtxt_AdvComboBox = combo(Search_Panel, "Bottomtxt_AdvComboBox", kTextKinds);
  texts->addRow(label(Search_Panel, "TopTxt_Label", QStringLiteral("Oberer Text"), 3017), TopTxt_AdvComboBox);
  texts->addRow(label(Search_Panel, "Infotxt_Label", QStringLiteral("Info Text"), 3018), Infotxt_AdvComboBox);
  texts->addRow(label(Search_Panel, "Bottomtxt_Label", QStringLiteral("Unterer Text"), 3019), Bottomtxt_AdvComboBox);
  TN_Size_AdvSpinEdit = new vcl::TAdvSpinEdit(Search_Panel, 150, 800, 150);
  TN_Size_AdvSpinEdit->setObjectName(QStringLiteral("TN_Size_AdvSpinEdit"));
  TN_Size_AdvSpinEdit->setToolTip(QStringLiteral("Größe der Vorschaubilder ändern, max = 1000"));
  // While a number is being typed no valueChanged goes out; it comes when Enter is pressed or the
  // field is left. The view is thus not resized for every digit.
  TN_Size_AdvSpinEdit->setKeyboardTracking(false);
  texts->addRow(label(Search_Panel, "TN_Size_Label", QStringLiteral("Bildgröße"), 3020), TN_Size_AdvSpinEdit);
  Colorbox_AdvColorSelector = new vcl::TColorSelector(Search_Panel, 0xFF0000);
  Colorbox_AdvColorSelector->setObjectName(QStringLiteral("Colorbox_AdvColorSelector"));
  texts->addRow(label(Search_Panel, "Colorbox_Label", QStringLiteral("Selektions Rahmen Farbe"), 3021), Colorbox_AdvColorSelector);
  // The same limits, 1 to 8, and the same start value stand in the SelFrameWidth setting; change
  // them together.
  SelBorderWidth_AdvSpinEdit = new vcl::TAdvSpinEdit(Search_Panel, 1, 8, 1);
  SelBorderWidth_AdvSpinEdit->setObjectName(QStringLiteral("SelBorderWidth_AdvSpinEdit"));
  texts->addRow(label(Search_Panel, "SelBorderWidth_Label", QStringLiteral("Selektions Rahmenbreite"), 3022),
                SelBorderWidth_AdvSpinEdit);
  form->addLayout(texts);
  DateiNamen_AdvOfficeCheckBox = check(Search_Panel, "DateiNamen_AdvOfficeCheckBox", QStringLiteral("Dateinamen anzeigen"), 3023);
  TNHint_AdvOfficeCheckBox = check(Search_Panel, "TNHint_AdvOfficeCheckBox", QStringLiteral("Bild Info anzeigen"), 3028);
  form->addWidget(DateiNamen_AdvOfficeCheckBox);
  form->addWidget(TNHint_AdvOfficeCheckBox);
  // The stretch takes up the spare height below, so the controls stay together at the top of a
  // tall panel.
  form->addStretch(1);
  Left_AdvDockPanel->setWidget(Search_Panel);
  Left_AdvDockPanel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  Dock_Area->addDockWidget(Qt::LeftDockWidgetArea, Left_AdvDockPanel);

  // ---- bottom: counts, messages and progress ----
  Bottom_AdvDockPanel = new QDockWidget(this);
  Bottom_AdvDockPanel->setObjectName(QStringLiteral("TN_Bottom"));
  Bottom_AdvDockPanel->setWindowTitle(QStringLiteral("Status"));
  auto* status = new QWidget(Bottom_AdvDockPanel);
  // From here to the end of the method this variable hides the helper function row(). A further
  // call of the helper has to stand above this line.
  auto* row = new QHBoxLayout(status);
  ImgCount = label(status, "ImgCount", QStringLiteral("Bildanzahl: 0"));
  Select_Label = label(status, "Select_Label", QStringLiteral("Selektiert : 0"));
  Error_label = label(status, "Error_label", QStringLiteral("Fehler : 0"));
  FileSizeGes = label(status, "FileSizeGes", QStringLiteral("Dateigrösse ges.: 0"));
  ShowPath = label(status, "ShowPath", QStringLiteral("Pfad Anzeige"));
  ProgressBar1 = new vcl::TProgressBar(status);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->SetPosition(0);
  for (QWidget* w : std::initializer_list<QWidget*>{ImgCount, Select_Label, Error_label, FileSizeGes})
    row->addWidget(w);
  // The path label takes all width that is left, which keeps the counters at the left edge and the
  // progress bar at the right one.
  row->addWidget(ShowPath, 1);
  row->addWidget(ProgressBar1);
  Bottom_AdvDockPanel->setWidget(status);
  Bottom_AdvDockPanel->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  Dock_Area->addDockWidget(Qt::BottomDockWidgetArea, Bottom_AdvDockPanel);
  // The test of building_ keeps signals that arise during the construction from overwriting the
  // stored layout with a half-built one.
  for (QDockWidget* d : {Top_AdvDockPanel, Left_AdvDockPanel, Bottom_AdvDockPanel})
    connect(d, &QDockWidget::topLevelChanged, this, [this] {
      // Docking and undocking store the layout.
      if (!building_ && Target.SaveToolbarLayout) Target.SaveToolbarLayout();
    });
}

// The batch and hand-over buttons, one row each: name, caption, hint, text
// number, what enables it and what a click runs. A tool not built yet keeps
// its button disabled. A row naming a button made elsewhere on the tool bar
// (member already set) takes that one.
void TThumbnail_form::buildBatchButtons(QToolBar* bar) {
  using E = TEnable;
  // A row without the last two fields is enabled with a list and makes a new button. The field
  // member points to the form's own pointer: if that is set, the button is reused; if it is null,
  // the new button is stored there. An empty run means a button without an action.
  struct Row {
    const char* name;
    const char* caption;
    const char* hint;
    int tag;
    std::function<void()> run;
    TEnable enable = E::WithList;
    vcl::TAdvGlowButton** member = nullptr;
  };
  // Holds a reference to the hook in Target, not a copy, and tests it at each click. Hooks may
  // therefore be assigned or replaced after the buttons are made. What is passed in must be a
  // member that lives as long as the buttons; a temporary would leave the reference dangling.
  auto target = [](const auto& hook) {
    return [&hook] {
      if (hook) hook();
    };
  };
  const Row rows[] = {
      {"WorkAll_AdvGlowButton", "Öffnen", "Alle ausgewählten Bilder öffnen", 3050, [this] { WorkAll_AdvGlowButtonClick(); }},
      // ---- the hand-overs to the other windows ----
      {"Print_AdvGlowButton", "Drucken", "Drucke alle ausgewählten Bilder", 3051, [this] { Print_AdvGlowButtonClick(); }},
      {"PosterPrint_AdvGlowButton", "Poster", "Posterdruck", 3052, target(Target.PosterPrint)},
      {"Banner_AdvGlowButton", "Banner", "Banner erstellen", 3072,
       [this] {
         if (Target.Banner) Target.Banner(Memo2->Lines());
       }},
      {"TNCollage_AdvGlowButton", "Collage", "Collage erstellen", 3073, target(Target.Collage)},
      {"AVI_AdvGlowButton", "Videobilder", "Video-Datei erzeugen", 4434, [this] { AVI_AdvGlowButtonClick(); }},
      {"Video_AdvGlowButton", "Video", "Video-Datei erzeugen", 3053,
       [this] {
         // The creator opens over a browser that stays where it is.
         setWindowState(windowState() & ~Qt::WindowMinimized);
         if (Target.ShowForm) Target.ShowForm(QStringLiteral("Avicreator_Form"));
       }},
      {"Convert_AdvGlowButton", "Konverter", "Videos konvertieren", 3054, [this] { Convert_AdvGlowButtonClick(); }},
      {"SlideShow_AdvGlowButton", "Diashow", "Bildershow mit allen ausgewählten Bildern", 3055,
       [this] {
         QStringList list = Memo2->Lines();
         // A show needs at least two pictures; with none or one the click does nothing.
         if (list.size() <= 1 || !Target.SlideShow) return;
         // Files deleted in the show: the view lists the folder again.
         if (Target.SlideShow(list)) {
           Search(Go_AdvGlowButton);
           SetImgView(this);
         }
       }},
      {"Exif_AdvGlowButton", "Exif", "Zeigen und bearbeiten von EXIFdaten", 3056, [this] { Exif_AdvGlowButtonClick(); }},
      {"Iptc_AdvGlowButton", "IPTC", "Zeigen und bearbeiten von IPTCdaten", 3057, [this] { Iptc_AdvGlowButtonClick(); }},
      {"GPS_AdvGlowButton", "GPS", "GPS Daten anzeigen, aendern oder erzeugen", 3058, [this] { GPS_AdvGlowButtonClick(); }},
      {"Plugin_AdvGlowButton", "Plugin", "Plugin auf die ausgewählten Bilder anwenden", 3074, target(Target.PluginBatch),
       E::WithListAndPlugin},
      {"PDF_AdvGlowButton", "PDF", "Speichern aller ausgewählten Bilder in PDF-Datei", 3069, [this] { PDF_AdvGlowButtonClick(); }},
      {"TIFF_AdvGlowButton", "TIFF", "speichere alle selektierten Bilder in TIFF-Datei", 3070, [this] { TIFF_AdvGlowButtonClick(); }},
      {"Sel_AdvGlowButtonx", "", "umstellen der Selektionsanzeige (dünn/dick)", 3016, [this] { Sel_AdvGlowButtonxClick(); },
       E::WithList, &Sel_AdvGlowButtonx},
      {"Dicom_ToolBarButton", "DICOM", "Dicom Bilder ohne Endung in xxx.DIC umbenennen", 4435, [this] { DicomRename(); },
       E::Always, &Dicom_ToolBarButton},
      // ---- the batch tools ----
      {"Copy_AdvGlowButton", "Kopieren", "Kopiere ausgewählte Bilder, rechte Maustaste=ohne Formularaufruf", 3059,
       [this] { CopyFiles(TCopyForm::TOperation::Copy, true); }},
      {"Move_AdvGlowButton", "Verschieben", "Verschiebe ausgewählte Bilder", 3060,
       [this] { CopyFiles(TCopyForm::TOperation::Move, true); }},
      {"Rename_AdvGlowButton", "Umbenennen", "Umbenennen ausgewählte Bilder", 3061, [this] { Rename1Click(); }},
      {"Rotate_AdvGlowButton", "Rotieren", "Drehe alle ausgewählten Bilder,\r\nJPG verlustfrei !", 3062, [this] { Rotate1Click(); }},
      {"Small_AdvGlowButton", "Verkleinern", "Speichern in anderer Grösse", 3063, [this] { Savesmall1Click(); }},
      {"Encrypt_AdvGlowButton", "Verschlüsseln", "Ausgewählte Bilder verschlüsseln", 3064, target(Target.Scramble)},
      {"Date_AdvGlowButton", "Datum", "Datum der ausgewählten Bilder ändern", 3065, [this] { SetDateClick(); }},
      {"ExifDate_AdvGlowButton", "Datum +/-", "Exif Datum der ausgewählten Bilder verschieben", 3066, [this] { ExifDateShiftClick(); }},
      {"DateRepair_AdvGlowButton", "Datum reparieren", "Exif Datum der ausgewählten Bilder reparieren", 3067, [this] { DateRepairClick(false); }},
      {"Copyright_AdvGlowButton", "Copyright", "Copyright Text in die ausgewählten Bilder", 3068, target(Target.TextStamp)},
      {"FileList_AdvGlowButton", "Liste", "Liste der ausgewählten Bilder", 3071, {}},
      {"AutoTone_AdvGlowButton", "Auto", "Automatische Tonwertkorrektur der ausgewählten Bilder", 3075, {}, E::Never},
  };
  // The table is local and gone when this method returns, so the action is copied into
  // BatchButtons and into the click handler. The names are string literals and stay valid as plain
  // pointers.
  for (const Row& r : rows) {
    vcl::TAdvGlowButton* b = r.member ? *r.member : nullptr;
    // For a reused button only the hint is replaced. The caption, number and place on the bar stay
    // as they were, so the empty caption in the row of Sel_AdvGlowButtonx is never shown.
    if (b) {
      b->setToolTip(QString::fromUtf8(r.hint));
    } else {
      b = glow(bar, r.name, QString::fromUtf8(r.caption), QString::fromUtf8(r.hint), r.tag);
      bar->addWidget(b);
      if (r.member) *r.member = b;
    }
    // Only a row marked Always that also has an action starts enabled, which is the DICOM button.
    // The others start disabled, and their rule is kept in BatchButtons beside the button for
    // later use.
    b->setEnabled(r.enable == E::Always && r.run);
    BatchButtons.push_back({r.name, b, r.run, r.enable});
    if (r.run) connect(b, &QToolButton::clicked, this, [run = r.run] { run(); });
  }
  // The right button on "Kopieren" copies at once into the last target.
  if (vcl::TAdvGlowButton* copy = BatchButton(QStringLiteral("Copy_AdvGlowButton"))) {
    // With this policy Qt sends a signal for the right button instead of opening a menu. The
    // button is found by its row name, so renaming the row would drop this shortcut without any
    // message.
    copy->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(copy, &QWidget::customContextMenuRequested, this, [this] { CopyFiles(TCopyForm::TOperation::Copy, false); });
  }
  // The right button on the date repair adds the report file.
  if (vcl::TAdvGlowButton* repair = BatchButton(QStringLiteral("DateRepair_AdvGlowButton"))) {
    repair->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(repair, &QWidget::customContextMenuRequested, this, [this, repair] {
      // The right button follows the same enabling as the left one.
      if (repair->isEnabled()) DateRepairClick(true);
    });
  }
}

namespace {

// The tool bar's pictures; the buttons that share a command with the main
// window's tool bars show the same picture.
struct TToolBarIcon {
  // Object name of the button, compared exactly. Twins on the tool bar and the search panel have
  // names of their own and so need a row each.
  const char* button;
  const char* icon;
  bool showCaption = false;  // its caption names a choice: it stays beside the picture
  // Works only together with the field other. With the defaults, -1 and null, the button has one
  // picture whatever its image index is.
  int otherIndex = -1;       // the image index that shows the other picture
  const char* other = nullptr;
};
constexpr TToolBarIcon kToolBarIcons[] = {
    {"Go_AdvGlowButton", "system-search"},
    {"Stop_AdvGlowButton", "process-stop"},
    {"AdvGlowButton1", "go-up"},
    {"BildDirectory_Button1", "folder-open"},
    // Down, "Alle" shows that every picture is selected.
    {"Selall_AdvGlowButton", "edit-select-all", false, 32, "mv-select-none"},
    {"Eraseall_AdvGlowButton", "edit-delete"},
    {"Style_AdvGlowButton", "mv-view-style", true},
    {"Sel_AdvGlowButtonx", "mv-selection-style"},
    {"Help_AdvGlowButton", "help-contents"},
    // The search panel's twins of the tool bar's buttons.
    {"BildDirectory_Button", "folder-open"},
    {"Back_AdvGlowButton", "go-up"},
    {"StopAdvGlowButton", "process-stop"},
    {"WorkAll_AdvGlowButton", "document-open"},
    {"Print_AdvGlowButton", "document-print"},
    {"PosterPrint_AdvGlowButton", "mv-print-poster"},
    {"Banner_AdvGlowButton", "mv-banner"},
    {"TNCollage_AdvGlowButton", "mv-collage"},
    {"AVI_AdvGlowButton", "mv-video-frames"},
    {"Video_AdvGlowButton", "mv-video-create"},
    {"Convert_AdvGlowButton", "video-x-generic"},
    {"SlideShow_AdvGlowButton", "mv-slideshow"},
    {"Exif_AdvGlowButton", "document-properties"},
    {"Iptc_AdvGlowButton", "mv-iptc"},
    {"GPS_AdvGlowButton", "mv-gps"},
    {"Plugin_AdvGlowButton", "mv-plugin"},
    {"PDF_AdvGlowButton", "mv-pdf"},
    {"TIFF_AdvGlowButton", "mv-tiff"},
    {"Dicom_ToolBarButton", "mv-dicom"},
    {"Copy_AdvGlowButton", "edit-copy"},
    {"Move_AdvGlowButton", "mv-file-move"},
    {"Rename_AdvGlowButton", "mv-rename"},
    {"Rotate_AdvGlowButton", "object-rotate-right"},
    {"Small_AdvGlowButton", "mv-file-reduce"},
    {"Encrypt_AdvGlowButton", "mv-encrypt"},
    {"Date_AdvGlowButton", "mv-date"},
    {"ExifDate_AdvGlowButton", "mv-date-shift"},
    {"DateRepair_AdvGlowButton", "mv-date-repair"},
    {"Copyright_AdvGlowButton", "mv-copyright"},
    {"FileList_AdvGlowButton", "mv-file-list"},
    {"AutoTone_AdvGlowButton", "mv-auto-tone"},
};

// The pointer refers to the constant table and stays valid for the whole run. Null means that the
// button has no picture and should keep its text; the search button "Check" is such a case.
const TToolBarIcon* ToolBarIcon(const QString& button) {
  for (const TToolBarIcon& i : kToolBarIcons)
    if (button == QLatin1String(i.button)) return &i;
  return nullptr;
}

}  // namespace

// Searches the tool bar and the search panel through all levels of their children and can be
// called again with another set, for instance for a new size or colour. Buttons without a row in
// the table are left untouched.
void TThumbnail_form::ApplyToolBarIcons(const platform::TIconSet& set) {
  QList<vcl::TAdvGlowButton*> buttons = Top_Toolbar->findChildren<vcl::TAdvGlowButton*>();
  buttons += Search_Panel->findChildren<vcl::TAdvGlowButton*>();
  for (auto* b : buttons) {
    const TToolBarIcon* row = ToolBarIcon(b->objectName());
    if (!row) continue;
    // The button keeps this function beyond the call, so the icon set is copied into it, while the
    // row pointer may be kept because the table is permanent. "Alle" asks with image index 32 and
    // gets "mv-select-none"; with any other index it gets "edit-select-all". The test for a null
    // name comes first, as most rows have no second picture.
    b->SetImages(
        [row, set](int index) {
          const char* name = row->other && index == row->otherIndex ? row->other : row->icon;
          return platform::ToolbarIcon(QString::fromLatin1(name), set.px, set.colour);
        },
        set.px);
    b->SetShowCaption(row->showCaption);
  }
}

// Finds a button by the name of its table row; null if there is no such row or the table has not
// been built yet. Callers have to test the result.
vcl::TAdvGlowButton* TThumbnail_form::BatchButton(const QString& name) const {
  for (const TBatchButton& b : BatchButtons)
    if (name == QLatin1String(b.name)) return b.button;
  return nullptr;
}

// The view's context menu: each item runs the tool-bar button's operation;
// items whose tool comes later are disabled rows.
void TThumbnail_form::buildContextMenu() {
  struct Item {
    const char* caption;
    int tag;
    std::function<void()> run;
  };
  const Item items[] = {
      {"Kopieren", 3041, [this] { CopyFiles(TCopyForm::TOperation::Copy, true); }},
      {"Kopieren sofort", 3042, [this] { CopyFiles(TCopyForm::TOperation::Copy, false); }},
      {"Verschieben", 3043, [this] { CopyFiles(TCopyForm::TOperation::Move, true); }},
      {"Rotieren", 3044, [this] { Rotate1Click(); }},
      {"Umbenennen", 3045, [this] { Rename1Click(); }},
      {"Datum ändern", 3046, [this] { ExifDateShiftClick(); }},
      {"Copyright", 3047,
       [this] {
         if (Target.TextStamp) Target.TextStamp();
       }},
      {"Drucken", 3048, [this] { Print_AdvGlowButtonClick(); }},
      {"Löschen", 3049, [this] { DeleteSelected(); }},
  };
  MyPopupMenu = new QMenu(this);
  MyPopupMenu->setObjectName(QStringLiteral("MyPopupMenu"));
  // Each item is enabled exactly if it has an action, and the action is copied into the handler
  // because the table ends with this method. "Kopieren sofort" passes false like the right button
  // on the copy button, which copies without the form.
  for (const Item& it : items) {
    auto* a = new vcl::TMenuItem(MyPopupMenu, QString::fromUtf8(it.caption), it.tag);
    a->setEnabled(bool(it.run));
    if (it.run) connect(a, &QAction::triggered, this, [run = it.run] { run(); });
    MyPopupMenu->addAction(a);
  }
}

// ---- settings ----------------------------------------------------------------------------

void TThumbnail_form::buildSettings() {
  using forms::TKeyType;
  const QString progdir = platform::ProgramFolder();
  // Saving takes the last normal size, so a maximized window does not store the size of the
  // screen; before the first normal resize the current height has to do. Reading changes the
  // height alone and keeps the width, so the two settings can come in any order. A height of 150
  // would become 200.
  const forms::TBinding formHeight{[this] { return QVariant(normalSize_.isValid() ? normalSize_.height() : height()); },
                                   [this](const QVariant& v) { resize(width(), std::max(200, v.toInt())); }};
  const forms::TBinding formWidth{[this] { return QVariant(normalSize_.isValid() ? normalSize_.width() : width()); },
                                  [this](const QVariant& v) { resize(std::max(300, v.toInt()), height()); }};
  // Both subfolder boxes show one setting.
  const forms::TBinding subDirs{[this] { return QVariant(With_Subdirs->Checked()); },
                                [this](const QVariant& v) {
                                  With_Subdirs->SetChecked(v.toBool());
                                  subdirs1->SetChecked(v.toBool());
                                }};
  // Saving reads the first type box directly, but reading only parks the value in a member. Text
  // and index depend on each other in an editable box, so applyReadSettings sets them together in
  // the right order.
  const forms::TBinding searchText{[this] { return QVariant(Type_AdvComboBox->currentText()); },
                                   [this](const QVariant& v) { searchTextSetting_ = v.toString(); }};
  const forms::TBinding searchIndex{[this] { return QVariant(Type_AdvComboBox->currentIndex()); },
                                    [this](const QVariant& v) { searchIndexSetting_ = v.toInt(); }};
  const forms::TBinding searchString{[this] { return QVariant(Search_Edit->text()); },
                                     [this](const QVariant& v) { Search_Edit->setText(v.toString()); }};
  // The list style does not come back: a stored "Liste" starts as "Kachel".
  const forms::TBinding styleItem{[this] { return QVariant(styleIndex_); },
                                  [this](const QVariant& v) { styleIndex_ = v.toInt() == 2 ? 0 : v.toInt(); }};
  // Each row gives the key, the type, the default, an optional limit and the binding that reads
  // and writes the value. The limits mirror the controls: 0 to 3 for the four view styles, 0 to 14
  // for the 15 text kinds. The key Style holds the caption of the selection style; the view style
  // is StylePopupMenuItem. Keys are what stored settings are found by, so renaming one loses the
  // user's value.
  Settings().Add({
      {"Form_Top", TKeyType::Int, 110, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 140, {}, forms::FormLeft(this)},
      {"Form_Height", TKeyType::Int, 700, forms::Clamped(200, 20000), formHeight},
      {"Form_Width", TKeyType::Int, 1010, forms::Clamped(300, 20000), formWidth},
      {"Style", TKeyType::Text, QStringLiteral("Sel_Style_Thin"), {}, forms::Bind(styleCaption_)},
      {"TN_Size", TKeyType::Int, 150, forms::Clamped(150, 800), forms::Bind(TN_Size_AdvSpinEdit)},
      {"TN_Hint", TKeyType::Bool, true, {}, forms::Bind(TNHint_AdvOfficeCheckBox)},
      {"ImgDir", TKeyType::Text, progdir, {}, forms::Bind(CurrentFolder)},
      {"SubDirs", TKeyType::Bool, false, {}, subDirs},
      {"Quick_Scan", TKeyType::Bool, false, {}, forms::Bind(Quick_AdvOfficeCheckBox)},
      {"UserComment", TKeyType::Text, QString(), {}, forms::Bind(UserCommentText)},
      {"SearchText", TKeyType::Text, QStringLiteral("*.*"), {}, searchText},
      {"SearchIndex", TKeyType::Int, 0, forms::WithinOrDefault(0, 30), searchIndex},
      {"AnzRight", TKeyType::Bool, true, {}, forms::Bind(Anz_RightAdvOfficeCheckBox)},
      {"SelFrameWidth", TKeyType::Int, 1, forms::Clamped(1, 8), forms::Bind(SelBorderWidth_AdvSpinEdit)},
      {"SelFrameColor", TKeyType::Color, 0xFF0000, {}, forms::Bind(Colorbox_AdvColorSelector)},
      {"LastPos", TKeyType::Int, -1, forms::AtLeast(-1), forms::Bind(LastPicIndex)},
      {"Searchstring", TKeyType::Text, QString(), {}, searchString},
      {"Ascending", TKeyType::Bool, false, {}, forms::Bind(SortAscending_AdvOfficeCheckBox)},
      {"SortType", TKeyType::Int, 4, forms::WithinOrDefault(0, 6), forms::Bind(Sort_AdvRadioGroup)},
      {"TN_Toptext", TKeyType::Int, 1, forms::WithinOrDefault(0, 14), forms::Bind(TopTxt_AdvComboBox)},
      {"TN_Infotext", TKeyType::Int, 7, forms::WithinOrDefault(0, 14), forms::Bind(Infotxt_AdvComboBox)},
      {"TN_Bottomtext", TKeyType::Int, 4, forms::WithinOrDefault(0, 14), forms::Bind(Bottomtxt_AdvComboBox)},
      {"Dateinamen", TKeyType::Bool, true, {}, forms::Bind(DateiNamen_AdvOfficeCheckBox)},
      {"StylePopupMenuItem", TKeyType::Int, 0, forms::WithinOrDefault(0, 3), styleItem},
      {"SavesmalFolder", TKeyType::Text, QString(), {}, forms::Bind(SmallCopyFolder)},
      {"CSVSaveDir", TKeyType::Text, progdir, {}, forms::Bind(CsvFolder)},
      {"DateKorr", TKeyType::Bool, false, {}, forms::Bind(CrDateKorr_AdvOfficeCheckBox)},
  });
}

// After the settings are read: the controls and the view take them.
void TThumbnail_form::applyReadSettings() {
  // [PDF] Filename lives in the PDF window's section.
  forms::TSettings pdf(QStringLiteral("PDF"));
  // These settings are a local object used for one reading. The name read stays in PdfTargetName
  // and becomes the save dialog's proposal.
  pdf.Add({{"Filename", forms::TKeyType::Text, QString(), {}, forms::Bind(PdfTargetName)}});
  pdf.Read();
  SaveDialog1.FileName = PdfTargetName;

  // Both blockers last to the end of the method, so filling the type boxes does not run
  // Type_AdvComboBoxChange.
  const QSignalBlocker b1(Type_AdvComboBox), b2(Type_AdvComboBox1);
  // The index goes first: choosing an entry writes its text into the edit field. The stored text
  // then replaces it and may be a pattern of the user's own that is not in the list. In the
  // reverse order that pattern would be lost.
  Type_AdvComboBox->setCurrentIndex(searchIndexSetting_);
  Type_AdvComboBox->setEditText(searchTextSetting_);
  Type_AdvComboBox1->setCurrentIndex(searchIndexSetting_);
  Type_AdvComboBox1->setEditText(searchTextSetting_);
  Sel_AdvGlowButtonx->setText(styleCaption_);
  // Set outright, because the box sends toggled only when its state changes. If the stored value
  // equals the one set at creation, the panel would hear nothing.
  Panel4->setVisible(Anz_RightAdvOfficeCheckBox->Checked());
  for (int i = 0; i < StyleItems.size(); ++i) StyleItems[i]->setChecked(i == styleIndex_);
  const int viewStyles[] = {msTiles, msBanner, msList, msFileNames};
  // The table follows the order of the style menu, so style 1 gives msBanner. The clamp keeps the
  // index inside the four entries even if styleIndex_ holds another number.
  IEFolderMView1->SetStyle(viewStyles[std::clamp(styleIndex_, 0, 3)]);
  IEFolderMView1->SetShowHint(TNHint_AdvOfficeCheckBox->Checked());
  IEFolderMView1->SetShowTexts(DateiNamen_AdvOfficeCheckBox->Checked());
  IEFolderMView1->SetThumbnailSize(TN_Size_AdvSpinEdit->Value());
  // Both handlers are called directly, since the controls signal only a change. Stored values
  // equal to the ones already shown would otherwise not be passed on from here.
  TextKindChange();
  SelectionFrameChange();
  IEFolderMView1->SetDisplayFilter(QString());
  TotalSizeKB = 0;
  ImgCount->setText(QStringLiteral("Bildanzahl: 0"));
  ShowPath->setText(QStringLiteral("Pfad Anzeige"));
  // A stored folder whose volume does not answer gives way to the program folder.
  if (QDir(CurrentFolder).exists()) {
    // A root is accepted without asking for its volume, because the test stops at isRoot. For
    // other folders the volume has to report ready.
    if (!isRoot(CurrentFolder) && !QStorageInfo(CurrentFolder).isReady()) CurrentFolder = platform::ProgramFolder();
    setFolderTexts(true);
  } else if (CurrentFolder.isEmpty()) {
    CurrentFolder = platform::ProgramFolder();
    setFolderTexts(false);
  }
}

// The file name is appended without a separator, so the program folder has to end with one. Saving
// and loading both take the path from here.
QString TThumbnail_form::DockLayoutFile() { return platform::ProgramFolder() + QStringLiteral("MVToolBar.ini"); }

void TThumbnail_form::SaveDockLayout() {
  // The three panels' places as one state of the dock area in [TN_Top]; each
  // panel's visibility in its own section.
  QList<std::pair<QString, vcl::TDockSection>> sections;
  // isHidden() tells whether the panel itself was closed. isVisible() would also be false for each
  // panel while the browser window is hidden, and all would then be stored as closed.
  for (QDockWidget* d : {Top_AdvDockPanel, Left_AdvDockPanel, Bottom_AdvDockPanel}) {
    vcl::TDockSection s;
    s.bars.append({d->objectName(), !d->isHidden()});
    sections.append({d->objectName(), s});
  }
  // Section 0 is the top panel because it comes first in the loop, and LoadDockLayout looks for
  // the state under that panel's name. The 1 is a version number: restoreState refuses a state
  // saved with a different one, so both places have to change together.
  sections[0].second.layout = Dock_Area->saveState(1);
  QString error;
  // A failed write is only logged; the window goes on with the layout it has.
  if (!vcl::SaveDockSections(DockLayoutFile(), sections, &error))
    qWarning("writing the browser's panel layout failed: %s", qPrintable(error));
}

// Needs the panels to exist with their names, as Qt matches the saved state by them. Without a
// stored state the arrangement made by buildDocks stays.
void TThumbnail_form::LoadDockLayout() {
  const vcl::TIniFile ini(DockLayoutFile());
  const vcl::TDockSection top = vcl::ReadDockSection(ini, Top_AdvDockPanel->objectName());
  if (!top.layout.isEmpty()) Dock_Area->restoreState(top.layout, 1);
}

// ---- window events ------------------------------------------------------------------------

void TThumbnail_form::resizeEvent(QResizeEvent* e) {
  TDialogForm::resizeEvent(e);
  // Only a normal window's size is stored.
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) normalSize_ = size();
}

void TThumbnail_form::moveEvent(QMoveEvent* e) {
  TDialogForm::moveEvent(e);
  // Follows the same rule as the size. pos() is the corner of the window including its frame.
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) normalPos_ = pos();
}

void TThumbnail_form::closeEvent(QCloseEvent* e) {
  // The close box closes at once (Esc stops a search first).
  closing_ = true;
  // closing_ is true only while the base class handles the event, so code called from there can
  // tell the close box from other ways of closing. It is reset afterwards because the window
  // object may live on and be shown again.
  TDialogForm::closeEvent(e);
  closing_ = false;
}

// Without a hook the answer is German, the language of the captions in this code.
bool TThumbnail_form::germanTexts() const { return Target.German ? Target.German() : true; }
