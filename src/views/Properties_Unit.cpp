/*
 * Builds the preferences window and carries values between its controls and three places: the main
 * window through the Target callbacks, the live preferences object and the settings file. The
 * constructor builds the pages, wires their controls, then fills the settings tables and reads the
 * file. Showing the window takes over the current values; user changes mostly go out at once
 * through the handlers, and closing writes the file. The handlers share the flag loading_, which
 * keeps values set while the window fills itself from being sent back as if the user had entered
 * them.
 */
#include "views/Properties_Unit.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "platform/Paths.h"
#include "vcl/Dialogs.h"
#include "vcl/IniFiles.h"

TProperties_Form* Properties_Form = nullptr;

namespace {
// Where raw conversions start: the standard of the program.
constexpr int kRawLeft = -100, kRawRight = 97;
// Screens lower than this have no room for the very big icons.
constexpr int kMinHeightForVeryBigIcons = 805;

// Hands the widget back with its own type, so that it can be made, named and stored in one
// expression. A tag of 0 means no tag, and none is set then.
template <class T>
T* named(T* w, const char* name, int tag = 0) {
  w->setObjectName(QString::fromLatin1(name));
  if (tag) vcl::SetTag(w, tag);
  return w;
}

// A page of the window with its column of controls.
std::pair<vcl::TTabSheet*, QVBoxLayout*> addPage(vcl::TPageControl* pages, const QString& caption, int tag) {
  // Making the layout with the page as its parent also installs it there, so the builders only add
  // to the returned column.
  vcl::TTabSheet* p = pages->AddPage(caption);
  if (tag) p->SetTag(tag);
  return std::pair{p, new QVBoxLayout(p)};
}

// The starting state is set here before wireControls connects anything, so building the pages
// calls none of the window's handlers.
vcl::TCheckBox* box(QWidget* parent, QVBoxLayout* l, const char* name, const char* caption, int tag, bool on) {
  auto* b = named(new vcl::TCheckBox(parent, QString::fromUtf8(caption)), name, tag);
  b->SetChecked(on);
  l->addWidget(b);
  return b;
}

// Like box, this sets its value before the handlers are connected. The item index is what gets
// stored and compared later, so the order of items is part of the meaning of a saved value.
vcl::TRadioGroup* radio(QWidget* parent, QVBoxLayout* l, const char* name, const char* caption, int tag,
                        const QStringList& items, int index) {
  auto* g = named(new vcl::TRadioGroup(parent, QString::fromUtf8(caption)), name, tag);
  g->SetItems(items);
  g->SetItemIndex(index);
  l->addWidget(g);
  return g;
}

// A slider with its read-out label above it.
vcl::TAdvTrackBar* track(QWidget* parent, QVBoxLayout* l, const char* name, int min, int max, int pos,
                         vcl::TLabel*& label) {
  // The label goes back through the reference without a text, and the caller has to supply one:
  // ShowFootprintLabels for roundness and angle, a fixed caption for the outline's transparency.
  label = new vcl::TLabel(parent);
  l->addWidget(label);
  auto* t = named(new vcl::TAdvTrackBar(parent, min, max, pos), name);
  t->setOrientation(Qt::Horizontal);
  l->addWidget(t);
  return t;
}
}  // namespace

// Without a preferences object the window edits its own, so prefs_ is never null and is used below
// without a check. An object passed in has to outlive the window, because the handlers and the
// layer table keep referring to it.
TProperties_Form::TProperties_Form(TPreferences* prefs, QWidget* parent)
    : QWidget(parent, Qt::Window), prefs_(prefs ? prefs : &own_) {
  setObjectName(QStringLiteral("Properties_Form"));
  setWindowTitle(QStringLiteral("Voreinstellungen"));
  vcl::SetTag(this, 784);
  auto* v = new QVBoxLayout(this);
  PageControl1 = new vcl::TPageControl(this);
  PageControl1->setObjectName(QStringLiteral("PageControl"));
  v->addWidget(PageControl1);
  buildGeneralPage();
  buildToolsPage();
  buildLayerPage();
  buildRawPage();
  buildTextColourPage();
  buildCapturePage();

  Picture_AdvGlowButton = named(new vcl::TAdvGlowButton(this, QStringLiteral("Übernehmen")), "Picture_AdvGlowButton", 799);
  v->addWidget(Picture_AdvGlowButton, 0, Qt::AlignRight);
  // The order matters: RW_Ini ends its reading with ShowPreferences, which walks the list filled
  // by wireControls, and it looks up keys that buildSettings has to have added.
  wireControls();
  buildSettings();
  RW_Ini(true);
}

// The values given to the controls here are starting values. FormShow replaces those of the bound
// controls when the main window has a valid value, so the undo limit of 10 stays only when none is
// delivered.
void TProperties_Form::buildGeneralPage() {
  auto [general, gv] = addPage(PageControl1, QStringLiteral("Allgemein"), 785);
  auto* undoRow = new QFormLayout;
  UndoLimit_AdvSpinEdit = named(new vcl::TAdvSpinEdit(general, 1, 99, 10), "UndoLimit_AdvSpinEdit");
  auto* undoLabel = new vcl::TLabel(general, QStringLiteral("Rückgängig Limit"));
  undoLabel->SetTag(788);
  undoRow->addRow(undoLabel, UndoLimit_AdvSpinEdit);
  gv->addLayout(undoRow);
  ProgrammLink_CheckBox = box(general, gv, "ProgrammLink_CheckBox", "Mervalo Verknüpfung auf dem Desktop", 787, true);
  VideoLink_CheckBox = box(general, gv, "VideoLink_CheckBox", "Korvane Verknüpfung auf dem Desktop", 0, true);
  BildMax_CheckBox = box(general, gv, "BildMax_CheckBox", "Bild einpassen beim öffnen", 789, false);
  CursorKoord_CheckBox = box(general, gv, "Cursorkoordinaten_CheckBox", "Cursorkoordinaten anzeigen", 790, false);
  SaveChanges_CheckBox = box(general, gv, "SaveChanges_CheckBox", "Änderungen speichern", 791, true);
  UpdateByStart_CheckBox = box(general, gv, "UpdateCheckbyStart_CheckBox", "Beim Start auf Updates prüfen !", 812, true);
  UndoLocation_CheckBox = box(general, gv, "UndoLocation_CheckBox", "Undo Location Memory", 959, true);
  Icons_RadioGroup = radio(general, gv, "Icons_RadioGroup", " Icons in Toolbars ", 0,
                           {QStringLiteral("kleine Icons"), QStringLiteral("große Icons"), QStringLiteral("sehr große Icons")}, 1);
  ColorIcons_CheckBox = box(general, gv, "ColorIcons_CheckBox", "Icons in Farbe", 0, false);
  // The index goes unchanged into RotateQuality, where 0 switches antialiasing off and anything
  // above 0 leaves it on. Putting another item first would therefore change how pictures are
  // rotated.
  RotateQuality_AdvRadioGroup =
      radio(general, gv, "RotateQuality_AdvRadioGroup", "Qualität für rotieren", 793,
            {QStringLiteral("niedrig (none but fast)"), QStringLiteral("mittel   (good but slow)"),
             QStringLiteral("hoch   (high but slowest)"), QStringLiteral("-")},
            1);
  clearRotTranz_CheckBox = box(general, gv, "clearRotTranz_CheckBox", "Transp. auss. Bereich löschen", 0, true);
  auto* ecmRow = new QFormLayout;
  ECM_AdvSpinEdit = named(new vcl::TAdvSpinEdit(general, 1, 99, 5), "ECM_AdvSpinEdit");
  ecmRow->addRow(new vcl::TLabel(general, QStringLiteral("Fehler bis zur Warnung")), ECM_AdvSpinEdit);
  gv->addLayout(ecmRow);
  // Kept for its key; a desktop without the feature it named has nothing to show.
  ShortCut_CheckBox = box(general, gv, "ShortCut_CheckBox", "ShortCut ausblenden (linux)?????", 0, false);
  ShortCut_CheckBox->hide();
  gv->addStretch();
}

void TProperties_Form::buildToolsPage() {
  auto [tools, cv] = addPage(PageControl1, QStringLiteral("Werkzeuge"), 786);
  CloneDownStart_AdvOfficeCheckBox =
      box(tools, cv, "CloneDownStart_AdvOfficeCheckBox", "Clonen immer vom Startpunkt", 947, false);
  MagicBrushStart_AdvOfficeCheckBox =
      box(tools, cv, "MagicBrushStart_AdvOfficeCheckBox", "MagicBrush vom Startpunkt", 948, false);
  // The item order follows the pointer numbers of TPreferences: above 1 is a cross-hair, and an
  // odd number shows the outline. Index 3 is both, index 2 a cross-hair alone. Both pointer groups
  // use this list.
  const QStringList tips = {QStringLiteral("Standard"), QStringLiteral("Standard mit Anzeige Durchmesser"),
                            QStringLiteral("Fadenkreuz"), QStringLiteral("Fadenkreuz mit Anzeige Durchmesser")};
  Malwerkzeug_Groupbox = radio(tools, cv, "Malwerkzeug_Groupbox", "Cursor Pinselwerkzeuge", 795, tips, 1);
  Werkzeug_Groupbox = radio(tools, cv, "Werkzeug_Groupbox", "Cursor andere Werkzeuge", 798, tips, 1);
  CursorStyle_Groupbox = radio(tools, cv, "CursorStyle_Groupbox", "Cursor Stil", 949,
                               {QStringLiteral("Kreis/Ellipse"), QStringLiteral("Quadrat")}, 0);
  Rundheit_TrackBar = track(tools, cv, "Rundheit_TrackBar", 5, 100, 100, Rundheit_Label);
  WinkelEllipse_TrackBar = track(tools, cv, "WinkelEllipse_TrackBar", -180, 180, 0, WinkelEllipse_Label);
  auto* outline = new QGroupBox(QStringLiteral(" Anzeige Durchmesser "), tools);
  vcl::SetTag(outline, 950);
  auto* ov = new QVBoxLayout(outline);
  BrushDm_ColorSelector = named(new vcl::TColorSelector(outline, 0xA4A0A0), "BrushDm_ColorSelector", 951);
  BrushDm_PenStyle_ComboBox = named(new vcl::TComboBox(outline), "BrushDm_PenStyle_ComboBox", 953);
  BrushDm_PenStyle_ComboBox->SetItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                                       QStringLiteral("DashDot"), QStringLiteral("DashDotDot")});
  BrushDm_PenStyle_ComboBox->SetItemIndex(2);
  ov->addWidget(BrushDm_ColorSelector);
  ov->addWidget(BrushDm_PenStyle_ComboBox);
  // The caption never changes, so the label needs no member; its parent, the group box, owns it.
  vcl::TLabel* transpLabel = nullptr;
  BrushDm_Transparenz_TrackBar = track(outline, ov, "BrushDm_Transparenz_TrackBar", 10, 255, 150, transpLabel);
  transpLabel->setText(QStringLiteral("Transparenz Durchmesser"));
  cv->addWidget(outline);
  Clonelabel_AdvOfficeColorSelector =
      named(new vcl::TColorSelector(tools, 0x000080), "Clonelabel_AdvOfficeColorSelector");
  Clonelabel_AdvOfficeColorSelector->SetHint(QStringLiteral("Textfarbe des original Klonepunktes"));
  cv->addWidget(Clonelabel_AdvOfficeColorSelector);
  // Reads both sliders and writes both labels, so it has to come after the two track calls that
  // make them.
  ShowFootprintLabels();
  cv->addStretch();
}

// The defaults of new layers.
void TProperties_Form::buildLayerPage() {
  auto [layers, lv] = addPage(PageControl1, QStringLiteral("Layer"), 601);
  Frame_CheckBox = box(layers, lv, "Frame_CheckBox", "mit Markierungsrahmen", 602, true);
  AllFrame_checkbox = box(layers, lv, "AllFrame_checkbox", "alle Ebenen mit Rahmen", 603, false);
  AllFrame_checkbox->setEnabled(false);
  AspectRatio_CheckBox = box(layers, lv, "AspectRatio_CheckBox", "Grössenverhältnis beibehalten", 604, true);
  DrawOuter_CheckBox = box(layers, lv, "DrawOuter_CheckBox", "Aussenbereich markieren", 605, false);
  LayerNotVisible_CheckBox = box(layers, lv, "LayerNotVisible_CheckBox", "Ebene nicht sichtbar", 606, false);
  // The user cannot change this box, but it still shows the preference, because ShowPreferences
  // fills it through its live binding. The same goes for the disabled boxes for visible layers and
  // for layer rotation below.
  LayerNotVisible_CheckBox->setEnabled(false);
  VisibleAll_CheckBox = box(layers, lv, "VisibleAll_CheckBox", "alle Ebenen sichtbar", 607, true);
  VisibleAll_CheckBox->setEnabled(false);
  LayerLocked_CheckBox = box(layers, lv, "LayerLocked_CheckBox", "Ebene fixieren", 608, false);
  AlphaChannel_CheckBox = box(layers, lv, "AlphaChannel_CheckBox", "mit Alphakanal", 609, true);
  CroppedLayer_AdvOfficeCheckBox =
      box(layers, lv, "CroppedLayer_AdvOfficeCheckBox", "Layer am Bildrand beschneiden", 782, false);
  RotateLayer_AdvOfficeCheckBox = box(layers, lv, "RotateLayer_AdvOfficeCheckBox", "Layer können gedreht werden", 0, true);
  RotateLayer_AdvOfficeCheckBox->setEnabled(false);
  lv->addStretch();
}

// The standards of automatic raw conversions.
void TProperties_Form::buildRawPage() {
  auto [raw, rv] = addPage(PageControl1, QStringLiteral("RAW.Param."), 0);
  auto* rawGroup = new QGroupBox(QStringLiteral(" Mervalo Standard Vorgaben für autom. RAW Konvertierung "), raw);
  rawGroup->setObjectName(QStringLiteral("AdvOfficeCheckGroup1"));
  auto* rg = new QVBoxLayout(rawGroup);
  RawAutoWB_CheckBox = box(rawGroup, rg, "RawAutoWB_CheckBox", "RAW autom. Weißabgleich", 0, false);
  RawCameraWB_CheckBox = box(rawGroup, rg, "RawCameraWB_CheckBox", "RAW benutze Kamera Weißabgleich", 0, true);
  RawQuickInterpol_CheckBox = box(rawGroup, rg, "RawQuickInterpol_CheckBox", "RAW benutze schnelle Interpolation", 0, true);
  RawAutoColors_CheckBox =
      box(rawGroup, rg, "RawAutoColors_CheckBox", "RAW benutze Algorithmus um Farben anzupassen", 0, false);
  RawAutoBright_CheckBox = box(rawGroup, rg, "RawAutoBright_CheckBox", "RAW benutze autom. Helligkeitsregelung", 0, true);
  rv->addWidget(rawGroup);
  // One slider holds two settings: the left handle stands for gamma and the right one for
  // brightness. GammaOf and BrightnessOf turn the positions into factors.
  BrightAdvRangeSlider = named(new vcl::TAdvRangeSlider(raw, -200, 200, kRawLeft, kRawRight), "BrightAdvRangeSlider");
  BrightAdvRangeSlider->SetCaption(
      QStringLiteral("<-         Tiefen         ->     |     <-         Lichter         ->"));
  rv->addWidget(BrightAdvRangeSlider);
  RAWOutputColor_ADVCombobox = named(new vcl::TComboBox(raw), "RAWOutputColor_ADVCombobox");
  RAWOutputColor_ADVCombobox->SetItems({QStringLiteral("RAW"), QStringLiteral("sRGB"), QStringLiteral("AdobeRGB"),
                                        QStringLiteral("WIDE"), QStringLiteral("ProPHOTO"), QStringLiteral("XYZ")});
  RAWOutputColor_ADVCombobox->SetItemIndex(1);
  rv->addWidget(RAWOutputColor_ADVCombobox);
  RawReset_Button = named(new vcl::TAdvGlowButton(raw, QStringLiteral("Reset")), "RawReset_Button");
  RawReset_Button->SetHint(QStringLiteral("Rücksetzen auf Mervalo Standardeinstellungen"));
  rv->addWidget(RawReset_Button);
  rv->addStretch();
}

// The text, field and button border colours, and how colours are picked.
void TProperties_Form::buildTextColourPage() {
  auto [text, tv] = addPage(PageControl1, QStringLiteral("Textfarbe"), 0);
  auto* colours = new QFormLayout;
  // Adds a labelled row to the form and returns its selector, so the four colours differ only in
  // name and caption.
  const auto selector = [&](const char* name, const char* label) {
    auto* s = named(new vcl::TColorSelector(text), name);
    colours->addRow(new vcl::TLabel(text, QString::fromUtf8(label)), s);
    return s;
  };
  TextColor_AdvOfficeColorSelector = selector("TextColor_AdvOfficeColorSelector", "Textfarbe");
  TextFeld_AdvOfficeColorSelector = selector("TextFeld_AdvOfficeColorSelector", "Feldfarbe");
  BorderColor_AdvOfficeColorSelector = selector("BorderColor_AdvOfficeColorSelector", "ButtonRahmenFarbe");
  BorderDownColor_AdvOfficeColorSelector = selector("BorderDownColor_AdvOfficeColorSelector", "BtnRahmenFarbeDown");
  tv->addLayout(colours);
  // The index is passed straight to SetPickStyle and saved as ColorStyle, limited to 0 to 2. A
  // further style needs a wider limit in buildSettings as well.
  ColorChema_RadioGroup = radio(text, tv, "ColorChema_RadioGroup", " Farbauswahl ", 0,
                                {QStringLiteral("Farbwürfel"), QStringLiteral("Standard"), QStringLiteral("Spectrum")}, 1);
  EditColorFromBackground_CheckBox =
      box(text, tv, "EditColorFromBackground_CheckBox", "Text und Feldfarbe vom System    ", 0, true);
  Test_AdvGlowButton = named(new vcl::TAdvGlowButton(text, QStringLiteral("BeispielButton")), "Test_AdvGlowButton");
  tv->addWidget(Test_AdvGlowButton);
  tv->addStretch();
}

// The capture options live in the capture set-up.
void TProperties_Form::buildCapturePage() {
  auto [capture, fv] = addPage(PageControl1, QStringLiteral("Fangen"), 0);
  fv->addWidget(new vcl::TLabel(capture, QStringLiteral(" Fangen ")));
  fv->addStretch();
  capture->setEnabled(false);
}

// Controls are joined in two ways: bind sends a value to the main window under a section and key,
// while live writes it into a field of the preferences. Controls with side effects get a handler
// of their own in addition or instead.
void TProperties_Form::wireControls() {
  // Controls that edit one main-window setting each.
  bind(UndoLimit_AdvSpinEdit, "Undo", "Limit");
  bind(ProgrammLink_CheckBox, "Ver", "Link");
  bind(VideoLink_CheckBox, "Ver", "VideoLink");
  bind(BildMax_CheckBox, "New", "Pic_max");
  bind(CursorKoord_CheckBox, "Cursor", "Showkoord");
  bind(SaveChanges_CheckBox, "Ver", "SaveChanges");
  bind(UpdateByStart_CheckBox, "Update", "ByStart");
  bind(UndoLocation_CheckBox, "Undo", "LocationMemory");
  bind(ColorIcons_CheckBox, "Ver", "ColorIcon");
  bind(ECM_AdvSpinEdit, "Exception", "Count");
  bind(Clonelabel_AdvOfficeColorSelector, "Draw", "CloneLabel_FontColor");
  bind(RawAutoWB_CheckBox, "RAW", "AutoWB");
  bind(RawCameraWB_CheckBox, "RAW", "CameraWB");
  bind(RawQuickInterpol_CheckBox, "RAW", "Quickinterpol");
  bind(RawAutoColors_CheckBox, "RAW", "AutoAdjustColors");
  bind(RawAutoBright_CheckBox, "RAW", "AutoBright");
  bind(RAWOutputColor_ADVCombobox, "RAW", "OutputColor");

  // Controls of the live preferences.
  using P = TPreferences;
  // Each row pairs a control with a pointer to the preferences field it edits. One loop can then
  // wire them all, and ShowPreferences uses the same pairs in the other direction.
  const std::pair<QWidget*, bool P::*> flags[] = {
      {LayerLocked_CheckBox, &P::LayerLocked},     {AspectRatio_CheckBox, &P::AspectRatio},
      {LayerNotVisible_CheckBox, &P::LayerNotVisible}, {DrawOuter_CheckBox, &P::DrawOuter},
      {Frame_CheckBox, &P::Frame},                 {CroppedLayer_AdvOfficeCheckBox, &P::Cropped},
      {RotateLayer_AdvOfficeCheckBox, &P::RotateLayer}, {VisibleAll_CheckBox, &P::VisibleAll},
      {AlphaChannel_CheckBox, &P::AlphaChannel},   {clearRotTranz_CheckBox, &P::ClearAfterRotation},
      {CloneDownStart_AdvOfficeCheckBox, &P::clonestartpoint},
      {MagicBrushStart_AdvOfficeCheckBox, &P::magicbrushstartpoint}};
  for (const auto& [control, flag] : flags) live(control, flag);
  const std::pair<QWidget*, int P::*> numbers[] = {{RotateQuality_AdvRadioGroup, &P::RotateQuality},
                                                   {Malwerkzeug_Groupbox, &P::Pinselspitze},
                                                   {Werkzeug_Groupbox, &P::Werkzeugspitze},
                                                   {CursorStyle_Groupbox, &P::CursorStyle}};
  // The null flag tells live that this control edits a number.
  for (const auto& [control, number] : numbers) live(control, nullptr, number);

  connect(UndoLimit_AdvSpinEdit, &QSpinBox::valueChanged, this, [this](int v) { undoLimitChanged(v); });
  // A click raises toggled before clicked, so bind has already passed the new value on when
  // LinksChanged is called.
  for (vcl::TCheckBox* link : {ProgrammLink_CheckBox, VideoLink_CheckBox})
    connect(link, &QCheckBox::clicked, this, [this] {
      if (!loading_ && Target.LinksChanged) Target.LinksChanged();
    });
  connect(Icons_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { iconsChanged(); });
  // This box is also bound to its key, but the binding only stores the value. The click is needed
  // as well, so that iconsChanged tells the main window to renew its icons.
  connect(ColorIcons_CheckBox, &QCheckBox::clicked, this, [this] { iconsChanged(); });
  // Uses clicked, which comes from the user and not from a change made in code. When
  // whiteBalanceClicked clears the other box, that box does not start the handler again.
  for (vcl::TCheckBox* wb : {RawAutoWB_CheckBox, RawCameraWB_CheckBox})
    connect(wb, &QCheckBox::clicked, this, [this, wb] { whiteBalanceClicked(wb); });
  connect(BrightAdvRangeSlider, &vcl::TAdvRangeSlider::Changed, this, [this] { rawSliderChanged(); });
  connect(RawReset_Button, &QToolButton::clicked, this, [this] { RawReset(); });
  connect(ColorChema_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { colourPickStyleChanged(); });
  connect(EditColorFromBackground_CheckBox, &QCheckBox::clicked, this, [this] { EditColorFromBackground_CheckBoxClick(); });
  for (vcl::TColorSelector* s : {TextColor_AdvOfficeColorSelector, TextFeld_AdvOfficeColorSelector,
                                 BorderColor_AdvOfficeColorSelector, BorderDownColor_AdvOfficeColorSelector})
    connect(s, &vcl::TColorSelector::ColorSelected, this, [this] { colourSelected(); });
  connect(Test_AdvGlowButton, &QToolButton::clicked, this, [this] {
    Test_AdvGlowButton->setText(Test_AdvGlowButton->text() == QLatin1String("BeispielButton")
                                    ? QStringLiteral("BeispielButtonDown")
                                    : QStringLiteral("BeispielButton"));
  });
  // Closing runs closeEvent, which writes the file, so the look is applied before the settings are
  // saved.
  connect(Picture_AdvGlowButton, &QToolButton::clicked, this, [this] {
    if (Target.ApplyLook) Target.ApplyLook();
    close();
  });
}

// The window's own keys and the main-window sections it keeps.
void TProperties_Form::buildSettings() {
  // A row gives key, type, default, limits and the place the value is read into and written from.
  // ColorStyle is limited to 0 to 2 because its group has three items.
  properties_.Add({
      {"Top", forms::TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Left", forms::TKeyType::Int, 400, {}, forms::FormLeft(this)},
      {"ColorStyle", forms::TKeyType::Int, 1, forms::Clamped(0, 2), forms::Bind(ColorChema_RadioGroup)},
      {"EditAreaColor", forms::TKeyType::Bool, true, {}, forms::Bind(EditColorFromBackground_CheckBox)},
  });
  // These rows are tied to the preferences fields and not to the check boxes. After a read the
  // boxes are therefore still old until ShowPreferences copies the fields into them.
  layer_.Add({
      {"Frame", forms::TKeyType::Bool, true, {}, forms::Bind(prefs_->Frame)},
      {"AspectRatio", forms::TKeyType::Bool, true, {}, forms::Bind(prefs_->AspectRatio)},
      {"DrawOuter", forms::TKeyType::Bool, false, {}, forms::Bind(prefs_->DrawOuter)},
      {"Lock", forms::TKeyType::Bool, false, {}, forms::Bind(prefs_->LayerLocked)},
      {"AlphaChannel", forms::TKeyType::Bool, true, {}, forms::Bind(prefs_->AlphaChannel)},
      {"Cropped", forms::TKeyType::Bool, false, {}, forms::Bind(prefs_->Cropped)},
  });
  ver_.Add({{"BigIcon", forms::TKeyType::Int, 1, forms::Clamped(0, 2), forms::Bind(Icons_RadioGroup)}});
  // Neither row has a place to put its value, since one slider holds both. RW_Ini reads them one
  // by one and writes them itself, so this table must stay out of its list. The limits keep the
  // left handle below zero and the right one above it.
  raw_.Add({
      {"BrightnessPos", forms::TKeyType::Int, kRawRight, forms::Clamped(10, 200), {}},
      {"GammaPos", forms::TKeyType::Int, kRawLeft, forms::Clamped(-200, -10), {}},
  });
  shortcut_.Add({{"Visible", forms::TKeyType::Bool, false, {}, forms::Bind(ShortCut_CheckBox)}});
}

// Remembers the binding for FormShow, which fetches the value, and connects the control to
// setMain, which sends it. The handler holds a copy of the binding, so it does not depend on where
// bindings_ keeps its entries as more are added.
void TProperties_Form::bind(QWidget* control, const char* section, const char* key) {
  bindings_.push_back({control, section, key});
  const TMainBinding b = bindings_.back();
  onChange(control, [this, b] { setMain(b); });
}

// Exactly one of flag and number has to be given. The flag is tested first, and with neither of
// them the handler would write through a null member pointer.
void TProperties_Form::live(QWidget* control, bool TPreferences::*flag, int TPreferences::*number) {
  live_.push_back({control, flag, number});
  const TLiveBinding b = live_.back();
  onChange(control, [this, b] {
    if (loading_) return;
    const QVariant v = forms::ControlValue(b.control);
    if (b.flag) prefs_->*b.flag = v.toBool();
    else prefs_->*b.number = v.toInt();
  });
}

// Finds the signal that fits the control's class. A control of another class is connected to
// nothing and gives no message, so a new kind needs its own branch here. Toggled is used for check
// boxes so that changes made in code are passed on too, which is why the callbacks test loading_.
void TProperties_Form::onChange(QWidget* control, const std::function<void()>& changed) {
  if (auto* c = qobject_cast<QCheckBox*>(control)) connect(c, &QCheckBox::toggled, this, changed);
  else if (auto* s = qobject_cast<QSpinBox*>(control)) connect(s, &QSpinBox::valueChanged, this, changed);
  else if (auto* g = qobject_cast<vcl::TRadioGroup*>(control)) connect(g, &vcl::TRadioGroup::Changed, this, changed);
  else if (auto* x = qobject_cast<QComboBox*>(control)) connect(x, &QComboBox::currentIndexChanged, this, changed);
  else if (auto* k = qobject_cast<vcl::TColorSelector*>(control)) connect(k, &vcl::TColorSelector::ColorSelected, this, changed);
}

// Does nothing while the window fills itself or as long as the main window has not supplied Set.
void TProperties_Form::setMain(const TMainBinding& b) {
  if (loading_ || !Target.Set) return;
  Target.Set(QString::fromLatin1(b.section), QString::fromLatin1(b.key), forms::ControlValue(b.control));
}

// Fetches the bound values with loading_ on; otherwise each value put into a control would be sent
// straight back to the main window.
void TProperties_Form::FormShow() {
  loading_ = true;
  if (Target.Get)
    for (const TMainBinding& b : bindings_) {
      const QVariant v = Target.Get(QString::fromLatin1(b.section), QString::fromLatin1(b.key));
      // An invalid value means the main window has none for this key, and the control keeps what
      // it shows.
      if (v.isValid()) forms::SetControlValue(b.control, v);
    }
  // The warning in undoLimitChanged compares with this value, so it has to be the limit just
  // loaded and not one from an earlier showing.
  lastUndoLimit_ = UndoLimit_AdvSpinEdit->value();
  // Takes the system colours afresh, as they may have changed since the last showing. Because
  // loading_ is still on, only the sample button is updated and nothing is sent.
  if (EditColorFromBackground_CheckBox->isChecked()) EditColorFromBackground_CheckBoxClick();
  loading_ = false;
  ShowPreferences();
}

// Copies the preferences into their controls. The flag returns to its former value at the end, so
// this can be called in the middle of a load as well as on its own. Without it the live handlers
// would write the controls' values back into the preferences.
void TProperties_Form::ShowPreferences() {
  const QScopedValueRollback<bool> quiet(loading_, true);
  for (const TLiveBinding& b : live_)
    forms::SetControlValue(b.control, b.flag ? QVariant(prefs_->*b.flag) : QVariant(prefs_->*b.number));
}

// Stepping from 9 to 10 shows the warning; going on to 11 or back from 11 to 10 does not, because
// the previous limit was not below 10. The previous limit is also updated during loading, when no
// message appears.
void TProperties_Form::undoLimitChanged(int value) {
  // Crossing up to 10 costs memory: said once, when it happens.
  if (!loading_ && lastUndoLimit_ < 10 && value == 10)
    vcl::MessageDlg(QStringLiteral("Achtung bei hohen Wertn wird viel Speicher benötigt !\nHight value you need many memory !"),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  lastUndoLimit_ = value;
}

void TProperties_Form::iconsChanged() {
  if (loading_) return;
  // The main window's answer comes first, then the primary screen. With neither the height is 0,
  // which counts as too low for the very big icons.
  const int height = Target.ScreenHeight ? Target.ScreenHeight()
                     : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size().height()
                                                        : 0;
  // A screen 800 high falls back to index 1, while one of exactly 805 keeps index 2.
  if (Icons_RadioGroup->ItemIndex() == 2 && height < kMinHeightForVeryBigIcons) {
    vcl::MessageDlg(QStringLiteral("Bildschirmauflösung für große Icons zu gering !"), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    // Without the blocker, setting the index would call this handler again from within itself.
    const QSignalBlocker quiet(Icons_RadioGroup);
    Icons_RadioGroup->SetItemIndex(1);
  }
  // Both values go out before IconsChanged is called, so the main window already has them when it
  // renews its icons.
  if (Target.Set) {
    Target.Set(QStringLiteral("Ver"), QStringLiteral("BigIcon"), Icons_RadioGroup->ItemIndex());
    Target.Set(QStringLiteral("Ver"), QStringLiteral("ColorIcon"), ColorIcons_CheckBox->isChecked());
  }
  if (Target.IconsChanged) Target.IconsChanged();
}

void TProperties_Form::whiteBalanceClicked(vcl::TCheckBox* clicked) {
  // Automatic and camera white balance exclude each other.
  if (!clicked->isChecked()) return;
  // Only checking a box clears the other one. Unchecking returns above, so both may be off
  // together.
  vcl::TCheckBox* other = clicked == RawAutoWB_CheckBox ? RawCameraWB_CheckBox : RawAutoWB_CheckBox;
  other->SetChecked(false);
}

// The square root makes the factor grow more slowly towards the end of the slider: a position of
// -36 gives 6 / 3 = 2, and -144 gives 12 / 3 = 4. The sign is dropped because the left handle
// works below zero.
double TProperties_Form::GammaOf(int left) { return std::sqrt(double(std::abs(left))) / 3.0; }
// A position of 100 gives 10 / 10 = 1. Negative positions count as 0, since their square root
// would not be a number.
double TProperties_Form::BrightnessOf(int right) { return std::sqrt(double(std::max(right, 0))) / 10.0; }

void TProperties_Form::rawSliderChanged() {
  // Snapping also happens during loading; only the factors and the callback wait for a change by
  // the user. A handle is set again only when snapping has moved it.
  const int left = SnapLeft(BrightAdvRangeSlider->PositionLeft());
  const int right = SnapRight(BrightAdvRangeSlider->PositionRight());
  if (left != BrightAdvRangeSlider->PositionLeft()) BrightAdvRangeSlider->SetPositionLeft(left);
  if (right != BrightAdvRangeSlider->PositionRight()) BrightAdvRangeSlider->SetPositionRight(right);
  if (loading_) return;
  gamma_ = GammaOf(left);
  brightness_ = BrightnessOf(right);
  if (Target.RawFactors) Target.RawFactors(gamma_, brightness_);
}

// The boxes and the colour space are set without a blocker, so their bindings can pass the new
// values on. Camera white balance goes on and automatic off, which keeps to the rule that at most
// one is chosen.
void TProperties_Form::RawReset() {
  const std::pair<vcl::TCheckBox*, bool> standard[] = {{RawAutoWB_CheckBox, false},
                                                       {RawCameraWB_CheckBox, true},
                                                       {RawQuickInterpol_CheckBox, true},
                                                       {RawAutoColors_CheckBox, false},
                                                       {RawAutoBright_CheckBox, true}};
  for (const auto& [b, on] : standard) b->SetChecked(on);
  RAWOutputColor_ADVCombobox->SetItemIndex(1);
  {
    // Keeps rawSliderChanged from working out factors from the handles, as the fixed ones are set
    // right after this block.
    const QSignalBlocker quiet(BrightAdvRangeSlider);
    BrightAdvRangeSlider->SetPositionLeft(kRawLeft);
    BrightAdvRangeSlider->SetPositionRight(kRawRight);
  }
  // The standard factors themselves, not the slider's rounding of them.
  gamma_ = 2.222;
  brightness_ = 1.0;
  if (Target.RawFactors) Target.RawFactors(gamma_, brightness_);
}

// When checked, the field takes the palette's base colour and the text its text colour; the border
// colours are left alone. When unchecked, the selectors keep their colours for the user to edit.
// In both cases colourSelected then updates the sample and sends the colours.
void TProperties_Form::EditColorFromBackground_CheckBoxClick() {
  if (EditColorFromBackground_CheckBox->isChecked()) {
    TextFeld_AdvOfficeColorSelector->SetSelectedColor(vcl::FromQColor(palette().color(QPalette::Base)));
    TextColor_AdvOfficeColorSelector->SetSelectedColor(vcl::FromQColor(palette().color(QPalette::Text)));
  }
  colourSelected();
}

// The text and border selectors pick through the chosen style: the colour
// cube, the standard grid or the spectrum.
void TProperties_Form::colourPickStyleChanged() {
  for (vcl::TColorSelector* s : {TextColor_AdvOfficeColorSelector, TextFeld_AdvOfficeColorSelector,
                                 BorderColor_AdvOfficeColorSelector, BorderDownColor_AdvOfficeColorSelector})
    s->SetPickStyle(ColorChema_RadioGroup->ItemIndex());
}

// The sample button is coloured before loading_ is tested, so it is right even while the window is
// being filled. After that all four colours are sent, whichever selector was changed, as plain
// integers.
void TProperties_Form::colourSelected() {
  const QString text = vcl::ToQColor(TextColor_AdvOfficeColorSelector->SelectedColor()).name();
  Test_AdvGlowButton->setStyleSheet(
      QStringLiteral("color: %1; border: 1px solid %2;")
          .arg(text, vcl::ToQColor(BorderColor_AdvOfficeColorSelector->SelectedColor()).name()));
  if (loading_ || !Target.Set) return;
  Target.Set(QStringLiteral("Text"), QStringLiteral("Text_All"), int(TextColor_AdvOfficeColorSelector->SelectedColor()));
  Target.Set(QStringLiteral("Text"), QStringLiteral("Textfeldcolor"), int(TextFeld_AdvOfficeColorSelector->SelectedColor()));
  Target.Set(QStringLiteral("Text"), QStringLiteral("Buttonbordercolor"),
             int(BorderColor_AdvOfficeColorSelector->SelectedColor()));
  Target.Set(QStringLiteral("Text"), QStringLiteral("Buttonborderdowncolor"),
             int(BorderDownColor_AdvOfficeColorSelector->SelectedColor()));
}

void TProperties_Form::RW_Ini(bool read) {
  // The raw table is left out because its two values belong to the range slider and are handled
  // separately below.
  const forms::TSettings* tables[] = {&properties_, &layer_, &ver_, &shortcut_};
  vcl::TIniFile ini(platform::SettingsFile());
  if (read) {
    for (const forms::TSettings* s : tables) s->Read(ini);
    ShowPreferences();
    // Called directly, because a stored style equal to the one already chosen may raise no signal,
    // and the selectors would then not be given their style.
    colourPickStyleChanged();
    // Holds to the end of the reading branch, so that placing the stored handles does not run
    // rawSliderChanged and replace the factors.
    const QSignalBlocker quiet(BrightAdvRangeSlider);
    // The result of Find is used without a check, so both keys have to match those added in
    // buildSettings letter for letter.
    BrightAdvRangeSlider->SetPositionLeft(raw_.ReadValue(ini, *raw_.Find(QStringLiteral("GammaPos"))).toInt());
    BrightAdvRangeSlider->SetPositionRight(raw_.ReadValue(ini, *raw_.Find(QStringLiteral("BrightnessPos"))).toInt());
    return;
  }
  for (const forms::TSettings* s : tables) s->Write(ini);
  const int left = BrightAdvRangeSlider->PositionLeft(), right = BrightAdvRangeSlider->PositionRight();
  ini.WriteInteger(QStringLiteral("RAW"), QStringLiteral("BrightnessPos"), right);
  ini.WriteInteger(QStringLiteral("RAW"), QStringLiteral("GammaPos"), left);
  // Written for the raw developer, which reads the factors themselves.
  ini.WriteString(QStringLiteral("RAW"), QStringLiteral("Brightness"), QString::number(brightness_, 'f', 1));
  // Gamma keeps three decimals and brightness one: the reset values are written as 2.222 and 1.0,
  // and a brightness of 0.985 from position 97 is also written as 1.0.
  ini.WriteString(QStringLiteral("RAW"), QStringLiteral("Gamma"), QString::number(gamma_, 'f', 3));
  QString error;
  // A failed write is reported but not returned, so a window that is closing closes all the same.
  if (!ini.UpdateFile(&error)) vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
}

void TProperties_Form::ShowFootprintLabels() {
  // Only the %1 is replaced and the last percent sign stays, so position 100 reads "Rundheit:
  // 100%".
  Rundheit_Label->setText(QStringLiteral("Rundheit: %1%").arg(Rundheit_TrackBar->Position()));
  WinkelEllipse_Label->setText(QStringLiteral("Winkel Ellipse: %1°").arg(WinkelEllipse_TrackBar->Position()));
}

// Refreshes on showing and not just once in the constructor, because the main window may have
// changed its settings in the meantime.
void TProperties_Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormShow();
}

// The file is written before the main window is told, so Closed can rely on the save having been
// tried.
void TProperties_Form::closeEvent(QCloseEvent* e) {
  RW_Ini(false);
  if (Target.Closed) Target.Closed();
  QWidget::closeEvent(e);
}

// Escape does not cancel: close() leads to closeEvent, which saves, and changes already sent stay
// in force.
void TProperties_Form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}
