/*
 * Shows the current canvas's layers in a list, top layer first, and turns button, menu and slider
 * input into changes of the current layer. A row click makes its layer current on the canvas, and
 * refreshControls then copies that layer's state into the controls. A property click goes the
 * other way: takeButtonStates writes several button states into the layer at once, so the buttons
 * have to match the layer before the click. The rest of the program is reached through Hooks(),
 * and a hook that is not set is skipped. Rows carry layer indexes, because unlisted work layers
 * make row and index differ, and filling_ keeps the palette's own list changes from being taken
 * for clicks.
 */
#include "layers/Layer_option_Unit.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <vector>

#include "imagepack/TIELayer.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/ClipboardStore.h"
#include "vcl/Numbers.h"

int PaletteLayerIndex = 0;
int CurLyrSlot = 0;
// Set by the constructor and cleared by the destructor of the same palette, so it is null while no
// palette exists.
TLayer_Option_Form* Layer_Option_Form = nullptr;

namespace layerpalette {

// The comparison is exact and case-sensitive. A name in this list only keeps the layer out of the
// palette's rows; the layer stays in the canvas's layer list and still takes up an index there.
bool IsHiddenWorkLayer(const QString& name) {
  static const QStringList hidden{"TempLayer", "BrushLayer", "Quickselect", "SelLayerxxx", "LayerFromSel",
                                  "Lupe",      "RepStamp",   "RepStamp1",   "RepBrush"};
  return hidden.contains(name);
}

// Both names are also hidden work layers. The other hidden ones, such as "TempLayer", are not
// exempt, so the "all" commands do change them.
bool IsExemptFromAll(const QString& name) {
  return name == QLatin1String("BrushLayer") || name == QLatin1String("Quickselect");
}

// Only the low byte counts, and only 1 to 10 is a slot. The larger tags fall outside that range:
// 9999 is 0x270F and gives 15, 5000 is 0x1388 and gives 136, so both return 0. A new tag constant
// must keep its low byte out of 1 to 10, or its layers would pass for adjustment layers.
int SlotOfTag(int tag) {
  const int slot = tag & 0xFF;
  return slot >= kTagFirstSlot && slot <= kTagLastSlot ? slot : 0;
}

// Builds "key=value" lines, with flags written as 1 or 0. The count is appended to the name
// without a separator, so "Ebene" with 3 layers gives "IELP_Name=Ebene3". The visible box is set
// to 1 whatever the preferences say.
QStringList NewLayerDefaultLines(const QString& name, int layerCount, const TNewLayerPreferences& prefs) {
  auto bit = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  return {QStringLiteral("IELP_Name=") + name + QString::number(layerCount),
          QStringLiteral("IELP_VisibleBox=1"),
          QStringLiteral("IELP_Cropped=") + bit(prefs.Cropped),
          QStringLiteral("IELP_Locked=") + bit(prefs.Locked),
          QStringLiteral("IELP_DrawOuter=") + bit(prefs.DrawOuter),
          QStringLiteral("IELP_AspectRatioLocked=") + bit(prefs.AspectRatio),
          QStringLiteral("IELP_LabelText=MyLabelText"),
          QStringLiteral("IELP_Text=MyText")};
}

// The local static is constructed on the first call, so the hooks can be filled in during start-up
// whatever the order of initialisation. The reference lets callers assign members directly;
// members left empty have to be tested before they are called.
THooks& Hooks() {
  static THooks hooks;
  return hooks;
}

}  // namespace layerpalette

QListWidget* NewLayerListWidget(QWidget* parent);  // the list that drags our layer type

namespace {

using layerpalette::Hooks;

// Item data role that holds a row's layer index. RowOfLayer and LayerOfRow depend on it, so a row
// added without it would read as layer 0.
constexpr int kLayerRole = Qt::UserRole + 1;

// Asks the hook anew on each call, so a change of the preferences takes effect at the next use.
// Without a hook all flags are off.
layerpalette::TNewLayerPreferences preferences() {
  return Hooks().Preferences ? Hooks().Preferences() : layerpalette::TNewLayerPreferences{};
}

constexpr int kMoveResizeRotate = mlMoveLayers | mlResizeLayers | mlRotateLayers;

bool hasActionLayer() { return Hooks().HasActionLayer && Hooks().HasActionLayer(); }

// Goes by the name, not by index 0. A bottom layer with another name is therefore treated as an
// ordinary layer wherever this test decides.
bool isBackground(const TIELayer& l) { return l.Name == QLatin1String(layerpalette::kBackground); }

QString operationCaption(TIERenderOperation op) {
  QString name = QString::fromLatin1(IEBlendInfo(op).Name);
  if (name.startsWith(QLatin1String("iel"))) name = name.mid(3);
  return name;
}

// A tag of 0 means that the button gets no tag, and an empty hint is not set.
vcl::TAdvGlowButton* toggle(QWidget* parent, const char* name, int tag, const QString& caption,
                            const QString& hint) {
  auto* b = new vcl::TAdvGlowButton(parent, caption);
  b->setObjectName(QString::fromLatin1(name));
  b->setCheckable(true);
  if (tag) b->SetTag(tag);
  if (!hint.isEmpty()) b->SetHint(hint);
  return b;
}

vcl::TAdvGlowButton* plain(QWidget* parent, const char* name, int tag, const QString& caption, const QString& hint) {
  auto* b = new vcl::TAdvGlowButton(parent, caption);
  b->setObjectName(QString::fromLatin1(name));
  if (tag) b->SetTag(tag);
  b->SetHint(hint);
  return b;
}

}  // namespace

// The order matters: build() makes the widgets first, because reading the settings calls
// GK_AdvGlowButtonClick, which already uses the layer list. The preferences are put on the buttons
// last.
TLayer_Option_Form::TLayer_Option_Form(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Layer_Option_Form"));
  setWindowTitle(QStringLiteral("Ebenen, Kanal und Objekt Palette"));
  vcl::SetTag(this, 1043);
  setFont(QFont(QStringLiteral("Arial")));
  // Minimum and maximum width are equal, so only the height can change, between 600 and 900. Qt
  // also holds a restored height within these bounds.
  setMinimumSize(350, 600);
  setMaximumSize(350, 900);
  resize(350, 700);
  build();
  Layer_Option_Form = this;
  using forms::TKeyType;
  settings_.Add({
      {"Form_Top", TKeyType::Int, 60, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 600, {}, forms::FormLeft(this)},
      {"Form_Height", TKeyType::Int, 700, {}, forms::FormHeight(this)},
      // The channel page always starts in RGB.
      {"RGB", TKeyType::Bool, true, {}, forms::Constant(true), forms::kWriteOnly},
      {"CMYK", TKeyType::Bool, false, {}, forms::Constant(false), forms::kWriteOnly},
      {"Lab", TKeyType::Bool, false, {}, forms::Constant(false), forms::kWriteOnly},
      {"BigView", TKeyType::Bool, false, {},
       {[this] { return QVariant(bigView_); },
        [this](const QVariant& v) {
          // The toggle inverts: start from the opposite of the stored size.
          bigView_ = !v.toBool();
          // With a stored true, bigView_ has just become false and this call flips it to true,
          // setting icon size and spacing on the way. The palette is not visible yet, so fillList
          // only notes that the list is stale.
          GK_AdvGlowButtonClick();
        }}},
  });
  RW_Ini(true);
  takePreferences();
}

// Sets buttons only and touches no layer. LayerNotFix_AdvGlowButton is inverted: down means
// unlocked. The next refresh with a canvas replaces most of these states by those of the current
// layer.
void TLayer_Option_Form::takePreferences() {
  const layerpalette::TNewLayerPreferences p = preferences();
  LayerNotVisible_AdvGlowButton->SetDown(p.NotVisible);
  Layerdrawouter_AdvGlowButton->SetDown(p.DrawOuter);
  Layerwithframe_AdvGlowButton->SetDown(p.Frame);
  Layercropped_AdvGlowButton->SetDown(p.Cropped);
  Layerrotate_AdvGlowButton->SetDown(p.Rotate);
  LayerNotFix_AdvGlowButton->SetDown(!p.Locked);
  AllLayerVisible_AdvGlowButton->SetDown(p.VisibleAll);
}

// Sets the canvas and tells the main window in one step. Changing the layer interaction on the
// canvas directly would leave the main window's command out of step.
void TLayer_Option_Form::setInteraction(TImageEnView* c, int interaction) {
  c->SetMouseInteractLayers(TIEMouseInteractLayers(interaction));
  if (Hooks().LayerInteractionSet) Hooks().LayerInteractionSet(interaction);
}

// Writes the preferences into the layer first and lets RefreshLayerControls read them back into
// the buttons. VisibleAll sets only its button here; no other layer is made visible.
void TLayer_Option_Form::SetLayProps() {
  TImageEnView* c = canvas();
  if (!c) return;
  const layerpalette::TNewLayerPreferences p = preferences();
  TIELayer& l = c->LayerList().CurrentLayer();
  l.Locked = p.Locked;
  l.AspectRatioLocked = p.AspectRatio;
  l.Visible = !p.NotVisible;
  l.DrawOuter = p.DrawOuter;
  l.VisibleBox = p.Frame;
  l.Cropped = p.Cropped;
  AllLayerVisible_AdvGlowButton->SetDown(p.VisibleAll);
  c->Update();
  RefreshLayerControls();
}

// The name is cut to 255 characters before the layer count is appended. Without a canvas the lines
// are still prepared, with a count of 0, and the mouse and cursor settings are left out.
void TLayer_Option_Form::SetNewLayDefaults(const QString& Name) {
  TImageEnView* c = canvas();
  NewLayerDefaults = layerpalette::NewLayerDefaultLines(Name.left(255), c ? c->LayerList().LayersCount() : 0, preferences());
  if (!c) return;
  c->SetMouseInteract(0);
  c->SetViewCursor(QCursor(Qt::PointingHandCursor));
}

TLayer_Option_Form::~TLayer_Option_Form() {
  // The test keeps a palette that is destroyed late from clearing the pointer to a newer one.
  if (Layer_Option_Form == this) Layer_Option_Form = nullptr;
  lyrslots::SetAvailabilityChanged(nullptr);
}

// Creates the controls and then connects them. The list and the track bar exist before this object
// is installed as their event filter, because eventFilter dereferences the list on every event it
// receives.
void TLayer_Option_Form::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  LCO_AdvPageControl = new vcl::TPageControl(this);
  LCO_AdvPageControl->setObjectName(QStringLiteral("LCO_AdvPageControl"));
  outer->addWidget(LCO_AdvPageControl);
  auto sheet = [this](const char* name, int tag, const char* caption) {
    vcl::TTabSheet* t = LCO_AdvPageControl->AddPage(QString::fromLatin1(caption));
    t->setObjectName(QString::fromLatin1(name));
    t->SetTag(tag);
    return t;
  };
  Layer_AdvTabSheet = sheet("Layer_AdvTabSheet", 601, "Layers");
  Channel_AdvTabSheet = sheet("Channel_AdvTabSheet", 1068, "Channels");
  Object_AdvTabSheet = sheet("Object_AdvTabSheet", 1069, "Objects");

  auto* page = new QVBoxLayout(Layer_AdvTabSheet);
  page->setContentsMargins(2, 2, 2, 2);

  // Top panel: property buttons, opacity and blend mode.
  auto* top = new QWidget(Layer_AdvTabSheet);
  top->setObjectName(QStringLiteral("AdvPanel1"));
  auto* topRows = new QVBoxLayout(top);
  topRows->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QHBoxLayout;
  LyrFix_AdvGlowButton = toggle(top, "LyrFix_AdvGlowButton", 0, QString(), QString());
  LyrFix_AdvGlowButton->hide();
  ColorFix_AdvGlowButton = toggle(top, "ColorFix_AdvGlowButton", 0, QStringLiteral("C"), QString());
  ColorFix_AdvGlowButton->setEnabled(false);
  LayerNotFix_AdvGlowButton = toggle(top, "LayerNotFix_AdvGlowButton", 1010, QStringLiteral("L"),
                                     QStringLiteral("Layer locked/unlocked"));
  AllFix_AdvGlowButton = toggle(top, "AllFix_AdvGlowButton", 1011, QStringLiteral("A"),
                                QStringLiteral("all Layers Locked/unlocked"));
  LayerNotVisible_AdvGlowButton = toggle(top, "LayerNotVisible_AdvGlowButton", 1013, QString(),
                                         QStringLiteral("Layer not visible"));
  LayerNotVisible_AdvGlowButton->hide();  // holds the state only; a hidden layer is greyed in the list
  Layerdrawouter_AdvGlowButton = toggle(top, "Layerdrawouter_AdvGlowButton", 1014, QStringLiteral("O"),
                                        QStringLiteral("Layer draw outer"));
  Layerwithframe_AdvGlowButton = toggle(top, "Layerwithframe_AdvGlowButton", 1015, QStringLiteral("F"),
                                        QStringLiteral("Layer with frame"));
  Layercropped_AdvGlowButton = toggle(top, "Layercropped_AdvGlowButton", 1012, QStringLiteral("K"),
                                      QStringLiteral("Layer cropped"));
  Layerrotate_AdvGlowButton = toggle(top, "Layerrotate_AdvGlowButton", 619, QStringLiteral("R"),
                                     QStringLiteral("Layers rotate"));
  AllLayerwithframe_AdvGlowButton = toggle(top, "AllLayerwithframe_AdvGlowButton", 1016, QStringLiteral("AF"),
                                           QStringLiteral("all Layers with frame"));
  AllLayerVisible_AdvGlowButton = toggle(top, "AllLayerVisible_AdvGlowButton", 1017, QStringLiteral("AV"),
                                         QStringLiteral("all Layer visible"));
  for (auto* b : {ColorFix_AdvGlowButton, LayerNotFix_AdvGlowButton, AllFix_AdvGlowButton,
                  Layerdrawouter_AdvGlowButton, Layerwithframe_AdvGlowButton, Layercropped_AdvGlowButton,
                  Layerrotate_AdvGlowButton, AllLayerwithframe_AdvGlowButton, AllLayerVisible_AdvGlowButton})
    buttons->addWidget(b);
  buttons->addStretch();
  topRows->addLayout(buttons);

  auto* modeRow = new QHBoxLayout;
  Modus_Label = new vcl::TLabel(top, QStringLiteral("Modus"));
  Modus_Label->setObjectName(QStringLiteral("Modus_Label"));
  Operation_AdvGlowButton = plain(top, "Operation_AdvGlowButton", 611, QStringLiteral("Normal"), QString());
  Deckung_AdvLUEdit = new vcl::TAdvSpinEdit(top, 0, 100, 100);
  Deckung_AdvLUEdit->setObjectName(QStringLiteral("Deckung_AdvLUEdit"));
  Deckung_AdvLUEdit->SetTag(1038);
  Deckung_AdvLUEdit->setReadOnly(true);
  Deckung_AdvLUEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  deckung_AdvGlowButton = plain(top, "deckung_AdvGlowButton", 0, QStringLiteral("-"), QString());
  modeRow->addWidget(Modus_Label);
  modeRow->addWidget(Operation_AdvGlowButton, 1);
  Operation_AdvPopupMenu = blendmenu::Build(this, QStringLiteral("Operation_AdvPopupMenu"),
                                            [this](vcl::TMenuItem* item) { Normal1Click(item); });
  Operation_AdvGlowButton->SetDropDownMenu(Operation_AdvPopupMenu);
  modeRow->addWidget(Deckung_AdvLUEdit);
  modeRow->addWidget(deckung_AdvGlowButton);
  topRows->addLayout(modeRow);
  LayerDeckung_AdvTrackBar = new vcl::TAdvTrackBar(top, 0, 100, 100);
  LayerDeckung_AdvTrackBar->setObjectName(QStringLiteral("LayerDeckung_AdvTrackBar"));
  LayerDeckung_AdvTrackBar->setOrientation(Qt::Horizontal);
  LayerDeckung_AdvTrackBar->ResetOnRightClick = false;
  LayerDeckung_AdvTrackBar->hide();
  topRows->addWidget(LayerDeckung_AdvTrackBar);
  page->addWidget(top);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // The timer repeats, but Timer1Timer stops it at its first timeout, so the opacity bar
  // disappears once, 1.5 seconds after the last start.
  Timer1->setInterval(1500);
  Timer1->setSingleShot(false);

  // The layer list.
  IELayerMView1 = NewLayerListWidget(Layer_AdvTabSheet);
  IELayerMView1->setObjectName(QStringLiteral("IELayerMView1"));
  IELayerMView1->setSelectionMode(QAbstractItemView::SingleSelection);
  IELayerMView1->setUniformItemSizes(false);
  // Qt delivers a list's mouse events to its viewport, so a filter on the list itself would miss
  // the presses.
  IELayerMView1->viewport()->installEventFilter(this);
  page->addWidget(IELayerMView1, 1);
  LaySetListBox = new QListWidget(IELayerMView1);
  LaySetListBox->setObjectName(QStringLiteral("LaySetListBox"));
  LaySetListBox->hide();

  // Bottom panel: the layer commands.
  auto* bottom = new QWidget(Layer_AdvTabSheet);
  bottom->setObjectName(QStringLiteral("AdvPanel2"));
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(0, 0, 0, 0);
  PosX0Y0Layer_AdvGlowButton =
      plain(bottom, "PosX0Y0Layer_AdvGlowButton", 1033, QStringLiteral("0"), QStringLiteral("Layer an Pos. x=0,y=0 verschieben"));
  LayerDelete_AdvGlowButton = plain(bottom, "LayerDelete_AdvGlowButton", 615, QStringLiteral("X"), QStringLiteral("delete Layer"));
  GK_AdvGlowButton = plain(bottom, "GK_AdvGlowButton", 1021, QStringLiteral("G"), QStringLiteral("switch Size"));
  Mask_AdvGlowMenuButton = new vcl::TAdvGlowMenuButton(bottom, QStringLiteral("M"));
  Mask_AdvGlowMenuButton->setObjectName(QStringLiteral("Mask_AdvGlowMenuButton"));
  Mask_AdvGlowMenuButton->SetTag(1035);
  Mask_AdvGlowMenuButton->SetHint(QStringLiteral("add mask"));
  addLayer_MenuButton = new vcl::TAdvGlowMenuButton(bottom, QStringLiteral("+"));
  addLayer_MenuButton->setObjectName(QStringLiteral("addLayer_MenuButton"));
  addLayer_MenuButton->SetTag(649);
  addLayer_MenuButton->SetHint(QStringLiteral("add a new white Layer"));
  Layerforward_AdvGlowButton = plain(bottom, "Layerforward_AdvGlowButton", 617, QStringLiteral("^"), QStringLiteral("Layer forward"));
  LayerBack_AdvGlowButton = plain(bottom, "LayerBack_AdvGlowButton", 618, QStringLiteral("v"), QStringLiteral("Layer backward"));
  Merge_AdvGlowMenuButton = new vcl::TAdvGlowMenuButton(bottom, QStringLiteral("="));
  Merge_AdvGlowMenuButton->setObjectName(QStringLiteral("Merge_AdvGlowMenuButton"));
  Merge_AdvGlowMenuButton->SetTag(1034);
  Merge_AdvGlowMenuButton->SetHint(QStringLiteral("Ebene mit darunterliegender sichtbaren Ebene "));
  Merge_AdvGlowMenuButton->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{PosX0Y0Layer_AdvGlowButton, LayerDelete_AdvGlowButton, GK_AdvGlowButton,
                                                   Mask_AdvGlowMenuButton, addLayer_MenuButton, Layerforward_AdvGlowButton,
                                                   LayerBack_AdvGlowButton, Merge_AdvGlowMenuButton})
    row->addWidget(w);
  row->addStretch();
  page->addWidget(bottom);
  StatusBar1 = new vcl::TStatusBar(Layer_AdvTabSheet, 1);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  page->addWidget(StatusBar1);

  // refreshControls uses the menu items without a null test, so the menus have to be built before
  // the first refresh.
  buildChannelAndObjectPages();
  buildLayerMenus();
  buildMaskMenu();

  // The handlers hang on clicked and not on toggled, since Qt does not emit clicked when a
  // button's checked state is set from code. The lock and frame buttons share a handler that
  // applies the "all locked" state; the group below goes through LyrFix_AdvGlowButtonClick, which
  // also deals with rotation.
  connect(LayerNotFix_AdvGlowButton, &QToolButton::clicked, this,
          [this] { LayerNotFix_AdvGlowButtonClick(LayerNotFix_AdvGlowButton); });
  connect(Layerwithframe_AdvGlowButton, &QToolButton::clicked, this,
          [this] { LayerNotFix_AdvGlowButtonClick(Layerwithframe_AdvGlowButton); });
  for (auto* b : {LyrFix_AdvGlowButton, ColorFix_AdvGlowButton, LayerNotVisible_AdvGlowButton,
                  Layerdrawouter_AdvGlowButton, Layercropped_AdvGlowButton, Layerrotate_AdvGlowButton,
                  AllLayerwithframe_AdvGlowButton})
    connect(b, &QToolButton::clicked, this, [this, b] { LyrFix_AdvGlowButtonClick(b); });
  connect(AllFix_AdvGlowButton, &QToolButton::clicked, this, [this] { AllFix_AdvGlowButtonClick(); });
  connect(AllLayerVisible_AdvGlowButton, &QToolButton::clicked, this, [this] { AllLayerVisible_AdvGlowButtonClick(); });
  connect(Layerforward_AdvGlowButton, &QToolButton::clicked, this, [this] { Layerforward_AdvGlowButtonClick(); });
  connect(LayerBack_AdvGlowButton, &QToolButton::clicked, this, [this] { LayerBack_AdvGlowButtonClick(); });
  connect(GK_AdvGlowButton, &QToolButton::clicked, this, [this] { GK_AdvGlowButtonClick(); });
  connect(deckung_AdvGlowButton, &QToolButton::clicked, this, [this] { deckung_AdvGlowButtonDropDown(); });
  connect(LayerDeckung_AdvTrackBar, &QSlider::valueChanged, this, [this](int v) { LayerDeckung_AdvTrackBarChange(v); });
  // Pressing the bar keeps it open; releasing it lets the timer hide it.
  LayerDeckung_AdvTrackBar->installEventFilter(this);
  connect(LayerDeckung_AdvTrackBar, &vcl::TAdvTrackBar::Released, this, [this] { Timer1->start(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(IELayerMView1, &QListWidget::currentRowChanged, this, [this](int r) {
    // fillList clears the list and sets its row while filling_ is true. Without this test each
    // refill would run the selection code again, and that code refills the list. A negative row
    // means that nothing is selected.
    if (filling_ || r < 0) return;
    TImageEnView* c = canvas();
    const int layer = LayerOfRow(r);
    if (!c || layer < 0 || layer >= c->LayerList().LayersCount()) return;
    // The canvas must have its new current layer before the next call, because
    // IELayerMView1ImageSelect ignores its argument and asks the canvas.
    c->SetLayersCurrent(layer);
    IELayerMView1ImageSelect(layer);
  });
  connect(IELayerMView1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { IELayerMView1DblClick(); });
}

TImageEnView* TLayer_Option_Form::canvas() const {
  return Hooks().CurrentCanvas ? Hooks().CurrentCanvas() : nullptr;
}

// Nominal size, of which the list shows a quarter: big gives icons of 400x360 / 4 = 100x90, small
// gives 320x280 / 4 = 80x70.
QSize TLayer_Option_Form::ThumbSize() const { return bigView_ ? QSize(400, 360) : QSize(320, 280); }

// Reading happens in the constructor and writing in closeEvent. Reading also runs the setters,
// among them the one that switches the thumbnail size.
void TLayer_Option_Form::RW_Ini(bool read_ini) {
  if (read_ini) settings_.Read();
  else settings_.Write(nullptr);
}

void TLayer_Option_Form::GK_AdvGlowButtonClick() {
  bigView_ = !bigView_;
  // Thumbnails keep the list's proportions at a quarter of their nominal size,
  // so that several entries fit the palette's height.
  IELayerMView1->setIconSize(ThumbSize() / 4);
  IELayerMView1->setSpacing(bigView_ ? 4 : 2);
  // Asks for new thumbnails by default, which is needed here because the existing icons were drawn
  // for the old size.
  if (TImageEnView* c = canvas()) fillList(c->LayerList());
}

// The pending action layer is merged before the index is read, as the merge removes a layer and
// can shift the indexes. With 3 layers, layer 1 moves to 2, while layer 2 is already on top and
// the call returns without marking the document.
void TLayer_Option_Form::Layerforward_AdvGlowButtonClick() {
  if (Hooks().CommitActionLayer && hasActionLayer()) Hooks().CommitActionLayer();
  TImageEnView* c = canvas();
  if (!c) return;
  const int i = c->LayerList().LayersCurrent();
  if (i >= c->LayerList().LayersCount() - 1) return;
  c->LayersMove(i, i + 1);
  changed();
  RefreshLayerControls();
}

void TLayer_Option_Form::LayerBack_AdvGlowButtonClick() {
  if (Hooks().CommitActionLayer && hasActionLayer()) Hooks().CommitActionLayer();
  TImageEnView* c = canvas();
  if (!c) return;
  const int i = c->LayerList().LayersCurrent();
  // Only index 0 is stopped. Layer 1 moves to 0 and so passes below the background.
  if (i <= 0) return;
  c->LayersMove(i, i - 1);
  changed();
  RefreshLayerControls();
}

// Index 0 is the Layers page, because build() adds it first. Adding another page before it would
// make this open the wrong one.
void TLayer_Option_Form::DocumentSwitched() {
  LCO_AdvPageControl->SetActivePageIndex(0);
  RefreshLayerControls();
}

// Linear search over the stored indexes. With layers 0, 1 and 2 of which 1 is a hidden work layer,
// row 0 holds layer 2 and row 1 holds layer 0, so layer 1 gives -1.
int TLayer_Option_Form::RowOfLayer(int layer) const {
  for (int r = 0; r < IELayerMView1->count(); ++r)
    if (IELayerMView1->item(r)->data(kLayerRole).toInt() == layer) return r;
  return -1;
}

// QListWidget::item returns null for a row out of range, which becomes -1 here. Callers compare
// the result with 0 before using it as an index.
int TLayer_Option_Form::LayerOfRow(int row) const {
  QListWidgetItem* it = IELayerMView1->item(row);
  return it ? it->data(kLayerRole).toInt() : -1;
}

// Brings the rows in line with the layers: reuses or rebuilds them, rewrites text and colour on
// each call, and redraws pictures only on request or after a rebuild. It works only while the
// palette is visible.
void TLayer_Option_Form::fillList(TIELayerList& layers, bool thumbnails) {
  // A hidden palette catches up when it is shown: thumbnails of big pictures are not free.
  if (!isVisible()) {
    listStale_ = true;
    return;
  }
  listStale_ = false;
  // Stays true until the current row is set at the end, since both clear() and setCurrentRow()
  // emit currentRowChanged. An early return in between would leave the list deaf to clicks.
  filling_ = true;
  // The top layer first, as it lies over the others.
  std::vector<int> listed;
  for (int i = layers.LayersCount() - 1; i >= 0; --i)
    if (IELayerMView1IncludeLayer(layers[i].Name)) listed.push_back(i);
  // Rows are kept when the same layers are listed, so that a click's own row survives its refresh.
  bool same = IELayerMView1->count() == int(listed.size());
  // Compares indexes only, not the layers behind them. After two listed layers swap places the
  // indexes are still 2, 1, 0 and the rows are kept, so the caller has to ask for thumbnails to
  // get the right pictures.
  for (int r = 0; same && r < int(listed.size()); ++r) same = LayerOfRow(r) == listed[size_t(r)];
  if (!same) {
    IELayerMView1->clear();
    for (int i : listed) {
      auto* it = new QListWidgetItem;
      it->setData(kLayerRole, i);
      IELayerMView1->addItem(it);
    }
  }
  const QSize icon = IELayerMView1->iconSize();
  // Rebuilt rows have no icon yet, so they get one even when the caller asked for none.
  thumbnails = thumbnails || !same;
  for (int r = 0; r < int(listed.size()); ++r) {
    const TIELayer& l = layers[listed[size_t(r)]];
    QListWidgetItem* it = IELayerMView1->item(r);
    it->setText(QStringLiteral("%1\n%2x%3 (%4,%5)").arg(l.Name).arg(l.Width).arg(l.Height).arg(l.PosX).arg(l.PosY));
    // The text colour is the list's only sign of a hidden layer, so it is set again on each
    // refill.
    it->setForeground(palette().color(l.Visible ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    if (!thumbnails) continue;
    const QImage img = TIELayerList::DrawnBitmap(l).ToQImage();
    QPixmap pm(icon);
    pm.fill(Qt::transparent);
    // The picture is centred on a transparent pixmap of full icon size, which keeps the icons
    // equally large. A 1600x800 layer in an 80x70 icon is scaled to 80x40 and drawn at y = (70 -
    // 40) / 2 = 15. A null image leaves the icon transparent.
    if (!img.isNull()) {
      const QImage scaled = img.scaled(icon, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      QPainter p(&pm);
      p.drawImage((icon.width() - scaled.width()) / 2, (icon.height() - scaled.height()) / 2, scaled);
    }
    it->setIcon(QIcon(pm));
  }
  // When the current layer is an unlisted work layer, RowOfLayer gives -1 and the list shows no
  // selection.
  IELayerMView1->setCurrentRow(RowOfLayer(layers.LayersCurrent()));
  filling_ = false;
}

void TLayer_Option_Form::RefreshLayerControls() { refreshControls(true); }

// Copies the current layer's state from the canvas into the controls and refills the list last.
// Pass false when no pixels have changed. Without a canvas the list is emptied and most controls
// keep their last state.
void TLayer_Option_Form::refreshControls(bool thumbnails) {
  Deckung_AdvLUEdit->setEnabled(true);
  deckung_AdvGlowButton->setEnabled(true);
  TImageEnView* c = canvas();
  if (!c) {
    filling_ = true;
    IELayerMView1->clear();
    filling_ = false;
    return;
  }
  TIELayerList& layers = c->LayerList();
  const int index = layers.LayersCurrent(), count = layers.LayersCount();
  const TIELayer& l = layers.CurrentLayer();
  PaletteLayerIndex = index;
  Menuitem2Mod();
  Layerforward_AdvGlowButton->setEnabled(index < count - 1);
  LayerBack_AdvGlowButton->setEnabled(index > 0);
  LayerNotVisible_AdvGlowButton->SetDown(!l.Visible);
  LayerDelete_AdvGlowButton->setEnabled(index > 0);
  Operation_AdvGlowButton->setEnabled(!l.IsMask && index > 0);
  Merge_AdvGlowMenuButton->setEnabled(count > 1);
  Mask_AdvGlowMenuButton->setEnabled(index > 0);
  {
    // Without the blocker, SetPosition would emit valueChanged, and LayerDeckung_AdvTrackBarChange
    // would write the percentage back into the layer and mark the document as changed by a mere
    // refresh.
    const QSignalBlocker block(LayerDeckung_AdvTrackBar);
    LayerDeckung_AdvTrackBar->SetPosition(vcl::OpacityToPercent(l.Transparency));
  }
  // The blocked signal would otherwise have set this field, so it is set by hand.
  Deckung_AdvLUEdit->setValue(LayerDeckung_AdvTrackBar->Position());
  LayerNotFix_AdvGlowButton->SetDown(!l.Locked);
  if (Hooks().LockStateShown) Hooks().LockStateShown(!l.Locked);
  // A pending action layer switches layer dragging off. Otherwise move, resize and rotate are
  // switched on only if the canvas has no general mouse interaction, so the mode of an active tool
  // survives a refresh.
  if (hasActionLayer())
    setInteraction(c, 0);
  else if (!c->MouseInteract())
    setInteraction(c, kMoveResizeRotate);
  // Read back after the interaction is set, so that the button shows what now holds on the canvas.
  Layerrotate_AdvGlowButton->SetDown(c->MouseInteractLayers() & mlRotateLayers);
  // The bottom layer shows these buttons as up. The frame button is set again just below for a
  // layer that is not the background, so the order of the two steps matters.
  if (index == 0)
    for (auto* b : {Layerwithframe_AdvGlowButton, AllLayerVisible_AdvGlowButton, Layerrotate_AdvGlowButton,
                    LayerNotFix_AdvGlowButton})
      b->SetDown(false);
  if (!isBackground(l)) Layerwithframe_AdvGlowButton->SetDown(l.VisibleBox);
  if (index > 0) {
    Layerdrawouter_AdvGlowButton->SetDown(l.DrawOuter);
    Layercropped_AdvGlowButton->SetDown(l.Cropped);
  }
  if (Hooks().MaskCommandsShown) Hooks().MaskCommandsShown(l.IsMask);
  // The sources and items that need something to work on.
  LayervonClipboard_menuitem->setEnabled(platform::HasClipboardPicture());
  SelectionLayer_menuitem->setEnabled(c->Selected());
  HintergrundinEbenendern1->setEnabled(isBackground(l));
  EbeneineinfacheEbenekonvertieren1->setEnabled(!l.IsImageLayer());
  Ebeneloeschen->setEnabled(index > 0);
  fillList(layers, thumbnails);
}

// Must run after the canvas has its new current layer. lastMask_ carries the previously current
// index from one call to the next and is not reset when the document changes, hence the range test
// before it is used.
void TLayer_Option_Form::IELayerMView1ImageSelect(int index) {
  Q_UNUSED(index);
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  const int cur = layers.LayersCurrent();
  if (cur < lastMask_) lastMask_ = cur;
  // Masks show only while they are the current layer.
  if (lastMask_ >= 0 && lastMask_ < layers.LayersCount() && lastMask_ != cur && layers[lastMask_].IsMask)
    layers[lastMask_].Visible = false;
  c->Update();
  lastMask_ = cur;
  CurLyrSlot = layers.CurrentLayer().Tag & 0xFF;
  // A selection changes no pixels: the thumbnails stay (they are costly for big pictures).
  refreshControls(false);
  if (Hooks().AfterSelect) Hooks().AfterSelect();
}

// Picks the editor by name first and by tag last, so a text layer with one of the names below
// never reaches the slot lookup. Masks, the bottom layer and the two names in the first test open
// nothing.
void TLayer_Option_Form::IELayerMView1DblClick() {
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  const TIELayer& l = layers.CurrentLayer();
  if (l.IsMask || layers.LayersCurrent() == 0 || l.Name == QLatin1String("Simple Text") ||
      l.Name == QLatin1String("MZTextEbene"))
    return;
  // The effect-text layers are edited again by their dialogs: the clicked one only.
  if (l.Name == QLatin1String("FxGlowText") || l.Name == QLatin1String("FXText")) {
    if (Hooks().OpenEffectText) Hooks().OpenEffectText(l.Name);
    return;
  }
  if (l.Name == QLatin1String("FXTextLayer")) {
    if (Hooks().OpenTextLayerEditor) Hooks().OpenTextLayerEditor();
    return;
  }
  // An adjustment layer of this document reopens its settings window.
  const QString kind = lyrslots::BoundKind(l.Tag, c);
  if (!kind.isEmpty()) NewOrChange_Layer(kind, 1);
  else if (Hooks().OpenLayerSettings) Hooks().OpenLayerSettings();
}

// Returns true when the current layer is the background, and the caller must then stop before
// takeButtonStates. The clicked button has already changed its state, so the background is locked
// again and the lock button is raised, which stands for locked.
bool TLayer_Option_Form::guardBackground(TIELayerList& layers) {
  TIELayer& l = layers.CurrentLayer();
  if (!isBackground(l)) return false;
  l.Locked = true;
  LayerNotVisible_AdvGlowButton->SetDown(false);
  LayerNotFix_AdvGlowButton->SetDown(false);
  return true;
}

// Writes the whole set of states, not just the one clicked, so a button that is out of step
// changes its property too. The layer also takes NewLayerOperation, the blend mode last chosen, in
// place of its own.
void TLayer_Option_Form::takeButtonStates(TIELayerList& layers, bool lockWithAll) {
  TIELayer& l = layers.CurrentLayer();
  // The lock button is inverted. If it is down, the layer is unlocked, unless lockWithAll is true
  // and the "all locked" button is down: false || (true && true) gives locked.
  l.Locked = !LayerNotFix_AdvGlowButton->Down() || (lockWithAll && AllFix_AdvGlowButton->Down());
  l.DrawOuter = Layerdrawouter_AdvGlowButton->Down();
  l.VisibleBox = Layerwithframe_AdvGlowButton->Down();
  l.Cropped = Layercropped_AdvGlowButton->Down();
  l.Operation = NewLayerOperation;
  l.Visible = !LayerNotVisible_AdvGlowButton->Down();
  if (LayerNotVisible_AdvGlowButton->Down()) AllLayerVisible_AdvGlowButton->SetDown(false);
}

void TLayer_Option_Form::changed() {
  if (Hooks().LayersChanged) Hooks().LayersChanged();
}

void TLayer_Option_Form::LayerNotFix_AdvGlowButtonClick(QObject* Sender) {
  TImageEnView* c = canvas();
  if (!c) return;
  if (guardBackground(c->LayerList())) return;
  // "All locked" has to be raised before the states are taken. If it stayed down, unlocking a
  // single layer would still give Locked = false || true.
  if (Sender == LayerNotFix_AdvGlowButton) AllFix_AdvGlowButton->SetDown(false);
  if (Hooks().LockStateShown) Hooks().LockStateShown(LayerNotFix_AdvGlowButton->Down());
  takeButtonStates(c->LayerList(), true);
  setLayerproperties();
}

void TLayer_Option_Form::LyrFix_AdvGlowButtonClick(QObject* Sender) {
  Q_UNUSED(Sender);
  TImageEnView* c = canvas();
  if (!c) return;
  if (guardBackground(c->LayerList())) return;
  if (Layerrotate_AdvGlowButton->Down()) {
    // Rotating goes with an unlocked layer. The lock button goes down here because
    // takeButtonStates derives Locked from it further on.
    LayerNotFix_AdvGlowButton->SetDown(true);
    setInteraction(c, kMoveResizeRotate);
  } else {
    setInteraction(c, int(c->MouseInteractLayers() & ~TIEMouseInteractLayers(mlRotateLayers)));
  }
  if (Hooks().RotationShown) Hooks().RotationShown(Layerrotate_AdvGlowButton->Down());
  if (hasActionLayer()) setInteraction(c, 0);
  takeButtonStates(c->LayerList(), false);
  setLayerproperties();
}

// Items that carry no operation give a negative number and are ignored. The choice is kept in
// NewLayerOperation even without a canvas, so later property clicks can apply it.
void TLayer_Option_Form::Normal1Click(QAction* item) {
  const int op = blendmenu::OperationOf(item);
  if (op < 0) return;
  NewLayerOperation = TIERenderOperation(op);
  TImageEnView* c = canvas();
  if (!c || c->LayerList().LayersCount() == 0) return;
  c->LayerList().CurrentLayer().Operation = NewLayerOperation;
  Menuitem2Mod();
  c->Update();
  changed();
}

// Works from the layer's own operation, not from NewLayerOperation, so selecting another layer
// changes the caption but not the remembered choice.
void TLayer_Option_Form::Menuitem2Mod() {
  TImageEnView* c = canvas();
  if (!c || c->LayerList().LayersCount() == 0) return;
  const TIERenderOperation op = c->LayerList().CurrentLayer().Operation;
  // Operations no menu offers (43, 44) tick nothing, and the button keeps its caption.
  if (vcl::TMenuItem* item = blendmenu::Mark(Operation_AdvPopupMenu, op))
    Operation_AdvGlowButton->SetCaption(blendmenu::ButtonCaption(item));
}

// Second half of a property click: takes the states again, now including "all locked", then
// updates canvas, buttons and list. The aspect ratio setting comes from the preferences and not
// from the layer.
void TLayer_Option_Form::setLayerproperties(int Lay) {
  Q_UNUSED(Lay);
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  takeButtonStates(layers, true);
  TIELayer& l = layers.CurrentLayer();
  c->SetForceALTkey(preferences().AspectRatio);
  if (Hooks().RotationShown) Hooks().RotationShown(Layerrotate_AdvGlowButton->Down());
  setInteraction(c, hasActionLayer() ? 0 : kMoveResizeRotate);
  c->Update();
  const int index = layers.LayersCurrent();
  LayerDelete_AdvGlowButton->setEnabled(index > 0);
  Merge_AdvGlowMenuButton->setEnabled(layers.LayersCount() > 1);
  Operation_AdvGlowButton->setEnabled(!l.IsMask && index > 0);
  changed();
  // The kept rows get new text and colour but no new pictures, which spares the costly drawing on
  // each click.
  fillList(layers, false);
}

void TLayer_Option_Form::AllFix_AdvGlowButtonClick() {
  // The two buttons have opposite senses: "all locked" down means that the single lock button must
  // be up.
  LayerNotFix_AdvGlowButton->SetDown(!AllFix_AdvGlowButton->Down());
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  // Starts above a background at index 0, so unlocking all leaves its lock as it is. Reading
  // layers[0] needs a canvas with at least one layer.
  const int from = isBackground(layers[0]) ? 1 : 0;
  for (int i = from; i < layers.LayersCount(); ++i)
    if (!layerpalette::IsExemptFromAll(layers[i].Name)) layers[i].Locked = AllFix_AdvGlowButton->Down();
  changed();
}

// Works in one direction only. The button's own state is not read, so a second click shows the
// layers again and does not bring back the earlier visibility. The background is included.
void TLayer_Option_Form::AllLayerVisible_AdvGlowButtonClick() {
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  for (int i = 0; i < layers.LayersCount(); ++i)
    if (!layerpalette::IsExemptFromAll(layers[i].Name)) layers[i].Visible = true;
  LayerNotVisible_AdvGlowButton->SetDown(false);
  c->Update();
  changed();
  fillList(layers, false);
}

void TLayer_Option_Form::deckung_AdvGlowButtonDropDown() {
  LayerDeckung_AdvTrackBar->show();
  LayerDeckung_AdvTrackBar->setFocus();
  // A countdown left from an earlier release would otherwise hide the bar just after it was
  // reopened. Once open, the bar stays until it is pressed and released.
  Timer1->stop();
}

// Runs for each step of a drag, so the canvas follows the slider and the document is marked every
// time. Refreshes block the signal and do not come through here.
void TLayer_Option_Form::LayerDeckung_AdvTrackBarChange(int position) {
  Deckung_AdvLUEdit->setValue(position);
  TImageEnView* c = canvas();
  if (!c) return;
  c->LayerList().CurrentLayer().Transparency = vcl::PercentToOpacity(position);
  c->Update();
  changed();
}

void TLayer_Option_Form::Timer1Timer() {
  LayerDeckung_AdvTrackBar->hide();
  // Without the stop, the repeating timer would go on firing every 1.5 seconds on a hidden bar.
  Timer1->stop();
}

void TLayer_Option_Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // True only for the first showing and for the first one after a close. A palette that was merely
  // hidden is refreshed only if fillList was turned away in the meantime.
  if (!firstActivation_) {
    if (listStale_) RefreshLayerControls();
    return;
  }
  NewLayerOperation = ielNormal;
  if (TImageEnView* c = canvas()) {
    TIELayerList& layers = c->LayerList();
    c->SetForceALTkey(preferences().AspectRatio);
    // Leaving the quick mask and merging the action layer can both change the layer list. They
    // therefore come before the bottom layer is locked and before the controls are refreshed.
    if (layers.CurrentLayer().Name == QLatin1String("Quickselect") && Hooks().LeaveQuickMask) Hooks().LeaveQuickMask();
    if (Hooks().CommitActionLayer && hasActionLayer()) Hooks().CommitActionLayer();
    layers[0].Locked = true;
    LayerDelete_AdvGlowButton->setEnabled(layers.LayersCurrent() > 0);
  }
  RefreshLayerControls();
  firstActivation_ = false;
}

void TLayer_Option_Form::closeEvent(QCloseEvent* e) {
  // Makes the next showing run the first-time steps again. Hiding the palette without closing it
  // neither does this nor saves the settings.
  firstActivation_ = true;
  RW_Ini(false);
  QWidget::closeEvent(e);
}

void TLayer_Option_Form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Goes through closeEvent, so Escape saves the settings just as the window's close button
    // does.
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

// Only a handled drop or shortcut is consumed. The presses seen below are passed on, so the list
// still selects its row and the slider still moves. The event type is tested before the cast to
// QMouseEvent, which would be invalid for other events.
bool TLayer_Option_Form::eventFilter(QObject* o, QEvent* e) {
  if (layerDropEvent(o, e)) return true;
  if (o == IELayerMView1->viewport() && e->type() == QEvent::MouseButtonPress) {
    const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
    LastListPress = QPoint(p.x() + x(), p.y() + y());
  }
  if (o == LayerDeckung_AdvTrackBar && e->type() == QEvent::MouseButtonPress) Timer1->stop();
  return QWidget::eventFilter(o, e);
}
