/*
 * Edits a tool-bar look and a menu look, Toolbar and Menu, next to a live preview. Each entry of
 * rows_ ties a property, which points into one of the looks, to its control: controlChanged
 * carries a value from control to look, SetValue carries all of them back, so code that replaces a
 * look must call SetValue afterwards. The form colours take another way and are written straight
 * through the pointers in target_. Applying stores both looks in the configuration folder and then
 * tells the owner. A colour can also be picked from the screen, with a timer and an
 * application-wide event filter running until the left click.
 */
#include "views/Customizer_Unit.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The position in this list is the look's number for StyleSelector, for target_.ToolBarLook and
// for target_.BaseLook, so inserting or moving a name shifts the meaning of all three.
const QStringList& baseLookNames() {
  static const QStringList n{
      QStringLiteral("Office2003Blue"),   QStringLiteral("Office2003Silver"), QStringLiteral("Office2003Olive"),
      QStringLiteral("Office2003Classic"), QStringLiteral("Office2007Luna"),  QStringLiteral("Office2007Obsidian"),
      QStringLiteral("WindowsXP"),        QStringLiteral("Whidbey"),          QStringLiteral("eigenerStyle"),
      QStringLiteral("Office2007Silver"), QStringLiteral("WindowsVista"),     QStringLiteral("Windows7"),
      QStringLiteral("Terminal"),         QStringLiteral("Office2010Blue"),   QStringLiteral("Office2010Silver"),
      QStringLiteral("Office2010Black")};
  return n;
}
// Position of "eigenerStyle" in baseLookNames, counted from 0; the two have to change together.
constexpr int kCustomLook = 8;

const QString kStyFilter = QStringLiteral("Eigener Toolbar Stil|*.sty");

// Tool-bar properties whose key starts with "Page" get their control on the third tab instead of
// the first.
bool onThirdPage(const looks::TLookProperty& p) { return QLatin1String(p.key).startsWith(QLatin1String("Page")); }

}  // namespace

// Returns a reference to the one stored function, so a caller can put another pixel reader in its
// place. The default reader answers with an invalid QColor when there is no screen or the grab is
// empty, and AutomaticTick skips such an answer.
std::function<QColor(QPoint)>& TCustomizer_Form::PixelSource() {
  static std::function<QColor(QPoint)> source = [](QPoint at) {
    QScreen* s = QGuiApplication::screenAt(at);
    if (!s) s = QGuiApplication::primaryScreen();
    if (!s) return QColor();
    // The grab counts from the screen's own corner: the desktop point (2000, 100) on a screen that
    // begins at (1920, 0) becomes (80, 100).
    const QPoint local = at - s->geometry().topLeft();
    const QImage px = s->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    return px.isNull() ? QColor() : px.pixelColor(0, 0);
  };
  return source;
}

bool TCustomizer_Form::AutomaticAvailable() {
  // Wayland lets no program read the screen's pixels.
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

TCustomizer_Form::TCustomizer_Form(QWidget* owner, TCustomizerTarget target)
    : TDialogForm(owner, QStringLiteral("Customizer_Form"), QStringLiteral("Customizer")), target_(std::move(target)) {
  setWindowTitle(QStringLiteral("Toolbar Anpassung"));
  auto* v = new QVBoxLayout(this);

  // The preview: a tool bar with sample buttons on a dock panel, and a menu line.
  Preview_Panel = new QFrame(this);
  Preview_Panel->setObjectName(QStringLiteral("Preview_Panel"));
  auto* pv = new QVBoxLayout(Preview_Panel);
  auto* menuLine = new vcl::TLabel(Preview_Panel, QStringLiteral("  Datei   Bearbeiten   Ansicht  "));
  menuLine->setObjectName(QStringLiteral("PreviewMenu_Label"));
  pv->addWidget(menuLine);
  Preview_ToolBar = new QToolBar(Preview_Panel);
  Preview_ToolBar->setObjectName(QStringLiteral("Preview_ToolBar"));
  for (const char* caption : {"Neu", "Öffnen", "Speichern"}) {
    auto* b = new vcl::TAdvGlowButton(Preview_ToolBar, QString::fromUtf8(caption));
    b->setCheckable(true);
    Preview_ToolBar->addWidget(b);
  }
  auto* off = new vcl::TAdvGlowButton(Preview_ToolBar, QStringLiteral("Aus"));
  off->setEnabled(false);
  Preview_ToolBar->addWidget(off);
  pv->addWidget(Preview_ToolBar);
  v->addWidget(Preview_Panel);

  AdvPageControl = new vcl::TPageControl(this);
  AdvPageControl->setObjectName(QStringLiteral("AdvPageControl"));
  v->addWidget(AdvPageControl, 1);
  buildPage(QStringLiteral("ToolbarStyle"), looks::ToolbarProperties(Toolbar), false);
  buildPage(QStringLiteral("MenuStyle"), looks::MenuProperties(Menu), true);
  // Has to follow both buildPage calls: it gives the held-back rows their controls, and SetValue
  // uses every row's control without a null test.
  buildFormColoursPage();

  auto* bottom = new QHBoxLayout;
  Automatic_Label = new vcl::TLabel(this, QStringLiteral("Automatic:"));
  Automatic_Label->setObjectName(QStringLiteral("Automatic_Label"));
  if (!AutomaticAvailable()) Automatic_Label->setToolTip(QStringLiteral("Bildschirmfarben lassen sich unter Wayland nicht lesen"));
  bottom->addWidget(Automatic_Label, 1);
  StyleSelector = new vcl::TComboBox(this);
  StyleSelector->setObjectName(QStringLiteral("StyleSelector"));
  StyleSelector->SetItems(baseLookNames());
  StyleSelector->SetHint(QStringLiteral("Auswahl des Toolbarstils\nchoice ToolbarStyle"));
  // activated reports the user's choice and not an index set by code, so the SetItemIndex calls
  // elsewhere do not load a look. It also comes when the current entry is chosen again, which
  // reloads that look.
  connect(StyleSelector, qOverload<int>(&QComboBox::activated), this, [this](int i) { StyleSelectorSelect(i); });
  bottom->addWidget(StyleSelector);
  v->addLayout(bottom);

  auto* buttons = new QHBoxLayout;
  // The new button is stored through the reference into its member; click is captured by value
  // because the slot runs long after this helper's arguments are gone.
  auto button = [&](vcl::TAdvGlowButton*& b, const char* name, const QString& caption, void (TCustomizer_Form::*click)()) {
    b = new vcl::TAdvGlowButton(this, caption);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
    buttons->addWidget(b);
  };
  button(Save_Button, "Save_Button", QStringLiteral("Einstellungen speichern"), &TCustomizer_Form::SaveClick);
  button(Load_Button, "Load_Button", QStringLiteral("Einstellungen laden"), &TCustomizer_Form::LoadClick);
  button(Apply_Button, "Apply_Button", QStringLiteral("Einstellung anwenden"), &TCustomizer_Form::ApplyClick);
  Close_Button = new vcl::TAdvGlowButton(this, QStringLiteral("Beenden"));
  Close_Button->setObjectName(QStringLiteral("Close_Button"));
  connect(Close_Button, &QToolButton::clicked, this, [this] { done(CancelResult); });
  buttons->addWidget(Close_Button);
  v->addLayout(buttons);

  Automatic_Timer = new QTimer(this);
  // In milliseconds: four readings a second while a pick runs.
  Automatic_Timer->setInterval(250);
  connect(Automatic_Timer, &QTimer::timeout, this, [this] { AutomaticTick(); });

  // Stays hidden; it serves as the holder of the setting bound to it below.
  SubMenFontCol = new vcl::TColorSelector(this, 0);
  SubMenFontCol->setObjectName(QStringLiteral("SubMenFontCol"));
  SubMenFontCol->hide();
  Settings().Add({
      {"Top", forms::TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Left", forms::TKeyType::Int, 200, {}, forms::FormLeft(this)},
      {"SubMenFontCol", forms::TKeyType::Color, 0, {}, forms::Bind(SubMenFontCol)},
  });
  HelpTopic = QStringLiteral("ansichttoolbars.htm");
  resize(620, 640);
  Init();
}

// Ends a pick still in progress, or the override cursor would stay on the whole application. The
// child controls are still alive in this body, which matters because endAutomatic reads them; in
// that case it also writes through the pointers in target_, so these must still be valid.
TCustomizer_Form::~TCustomizer_Form() { endAutomatic(); }

vcl::TColorSelector* TCustomizer_Form::colourSelector(QWidget* parent, vcl::TColor c) {
  auto* s = new vcl::TColorSelector(parent, c);
  // The click is "More Colors..."; the arrow offers the screen's pixels too.
  auto* menu = new QMenu(s);
  QAction* automatic = menu->addAction(QStringLiteral("Automatic"));
  automatic->setEnabled(AutomaticAvailable());
  connect(automatic, &QAction::triggered, this, [this, s] { StartAutomatic(s); });
  // Forwards to the selector's own click, so the menu entry and the button do the same thing.
  connect(menu->addAction(QStringLiteral("More Colors...")), &QAction::triggered, s, &QToolButton::click);
  s->setMenu(menu);
  s->setPopupMode(QToolButton::MenuButtonPopup);
  return s;
}

// Makes one row for each property, with the control that fits its kind. The menu flag is kept in
// the row and later tells controlChanged which look the value belongs to.
void TCustomizer_Form::buildPage(const QString& title, std::vector<looks::TLookProperty> props, bool menu) {
  vcl::TTabSheet* page = AdvPageControl->AddPage(title);
  auto* scroll = new QScrollArea(page);
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget(scroll);
  auto* form = new QFormLayout(inner);
  scroll->setWidget(inner);
  (new QVBoxLayout(page))->addWidget(scroll);
  for (const looks::TLookProperty& p : props) {
    if (!menu && onThirdPage(p)) {
      // The row is pushed without a control, which keeps the properties in order and marks it for
      // buildFormColoursPage.
      rows_.push_back({p, nullptr, menu});  // placed by the form-colours page
      continue;
    }
    QWidget* control = nullptr;
    switch (p.kind) {
      case looks::TLookProperty::Color: {
        auto* s = colourSelector(inner, *p.color);
        // The slot keeps the row's index, not a reference, since a later push_back may move the
        // rows. With 5 rows present i is 5, and the push_back at the end of this pass creates
        // rows_[5]; each pass must therefore push exactly one row.
        connect(s, &vcl::TColorSelector::ColorSelected, this, [this, i = rows_.size()] { controlChanged(rows_[i]); });
        control = s;
        break;
      }
      case looks::TLookProperty::Choice: {
        auto* c = new vcl::TComboBox(inner);
        c->SetItems(p.choices);
        // Connected after SetItems: an index change during the filling would otherwise call
        // controlChanged for a row that has not been pushed yet.
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, i = rows_.size()] { controlChanged(rows_[i]); });
        control = c;
        break;
      }
      case looks::TLookProperty::Number: {
        auto* e = new vcl::TAdvSpinEdit(inner, p.min, p.max, *p.number);
        if (QLatin1String(p.key) == QLatin1String("ToolbarSteps")) e->SetHint(QStringLiteral("change Toolbarcolor steps"));
        if (QLatin1String(p.key) == QLatin1String("PanelSteps")) e->SetHint(QStringLiteral("change Panelcolor Steps"));
        connect(e, qOverload<int>(&QSpinBox::valueChanged), this, [this, i = rows_.size()] { controlChanged(rows_[i]); });
        control = e;
        break;
      }
      case looks::TLookProperty::Flag: {
        auto* b = new vcl::TCheckBox(inner, QString());
        connect(b, &QCheckBox::toggled, this, [this, i = rows_.size()] { controlChanged(rows_[i]); });
        control = b;
        break;
      }
      case looks::TLookProperty::FontName: {
        auto* f = new vcl::TFontSelector(inner);
        connect(f, &QFontComboBox::currentFontChanged, this, [this, i = rows_.size()] { controlChanged(rows_[i]); });
        control = f;
        break;
      }
    }
    control->setObjectName(QString::fromLatin1(p.key));
    form->addRow(QString::fromLatin1(p.key), control);
    rows_.push_back({p, control, menu});
  }
}

void TCustomizer_Form::buildFormColoursPage() {
  vcl::TTabSheet* page = AdvPageControl->AddPage(QStringLiteral("Text / Bordercolors"));
  auto* form = new QFormLayout(page);
  auto named = [](auto* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  Sample_Edit = named(new QLineEdit(QStringLiteral("Beispiel Texteingabefelder"), page), "Sample_Edit");
  // Each colour pointer in target_ may be null. Its selector then starts with the fallback given
  // here, and formColoursChanged writes nothing for it.
  Textfeldcolor = named(colourSelector(page, target_.FieldColor ? *target_.FieldColor : 0xC0C0C0), "Textfeldcolor");
  TextColor_Selector = named(colourSelector(page, target_.TextColor ? *target_.TextColor : 0), "TextColor_Selector");
  TextColor_Selector->SetHint(QStringLiteral("Textfarbe der Komponenten in Formularen"));
  Buttonbordercolor = named(colourSelector(page, target_.ButtonBorderColor ? *target_.ButtonBorderColor : 0), "Buttonbordercolor");
  Btnbordercolordown = named(colourSelector(page, target_.ButtonBorderDownColor ? *target_.ButtonBorderDownColor : 0), "Btnbordercolordown");
  Down_Button = named(new vcl::TAdvGlowButton(page, QStringLiteral("Down")), "Down_Button");
  form->addRow(QStringLiteral("EditFeldColor"), Sample_Edit);
  form->addRow(QStringLiteral("Textfeldcolor"), Textfeldcolor);
  form->addRow(QStringLiteral("Textcolor"), TextColor_Selector);
  form->addRow(QStringLiteral("Buttonbordercolor"), Buttonbordercolor);
  form->addRow(QStringLiteral("Btnbordercolordown"), Btnbordercolordown);
  form->addRow(QString(), Down_Button);
  for (vcl::TColorSelector* s : {Textfeldcolor, TextColor_Selector, Buttonbordercolor, Btnbordercolordown})
    connect(s, &vcl::TColorSelector::ColorSelected, this, [this] { formColoursChanged(); });
  // The page colours are the tool-bar look's: their rows were held back for this page.
  for (size_t i = 0; i < rows_.size(); ++i) {
    // What remains are the rows buildPage left without a control. Each of them must be a Color
    // property, because property.color is read next without a look at the kind.
    if (rows_[i].control || rows_[i].menu) continue;
    auto* s = colourSelector(page, *rows_[i].property.color);
    s->setObjectName(QString::fromLatin1(rows_[i].property.key));
    connect(s, &vcl::TColorSelector::ColorSelected, this, [this, i] { controlChanged(rows_[i]); });
    rows_[i].control = s;
    form->addRow(QString::fromLatin1(rows_[i].property.key), s);
  }
  ColorStyle_RadioGroup = named(new vcl::TRadioGroup(page, QStringLiteral(" FarbauswahlStil ")), "ColorStyle_RadioGroup");
  ColorStyle_RadioGroup->SetItems({QStringLiteral("ColorCube"), QStringLiteral("Discrete"), QStringLiteral("Spectrum")});
  ColorStyle_RadioGroup->SetItemIndex(0);
  form->addRow(ColorStyle_RadioGroup);
  SystemColors_CheckBox = named(new vcl::TCheckBox(page, QStringLiteral("Text und Feldfarbe vom System    ")), "SystemColors_CheckBox");
  // Bound to clicked and not to toggled, so the SetChecked calls in formColoursChanged and
  // useSystemColours do not come back here. Taking the tick away leaves the colours as they are.
  connect(SystemColors_CheckBox, &QCheckBox::clicked, this, [this](bool on) {
    if (on) useSystemColours();
  });
  form->addRow(SystemColors_CheckBox);
}

// Finds the control by its property key without regard to case; null for an unknown key. The first
// match counts, and the tool-bar rows were added before the menu rows, so a key found in both
// looks yields the tool-bar control.
QWidget* TCustomizer_Form::PropertyControl(const QString& key) const {
  for (const TRow& r : rows_)
    if (key.compare(QLatin1String(r.property.key), Qt::CaseInsensitive) == 0) return r.control;
  return nullptr;
}

void TCustomizer_Form::SetValue() {
  // While this is set controlChanged returns at once. Otherwise filling the controls would write
  // values back one by one, switch the selector to the own look and could raise the warning about
  // invisible menu text.
  filling_ = true;
  for (const TRow& r : rows_) {
    const looks::TLookProperty& p = r.property;
    switch (p.kind) {
      // The casts here and in controlChanged hold because the page builders create exactly this
      // control type for each kind; a new kind needs a case in all three places.
      case looks::TLookProperty::Color: static_cast<vcl::TColorSelector*>(r.control)->SetSelectedColor(*p.color); break;
      case looks::TLookProperty::Choice: static_cast<vcl::TComboBox*>(r.control)->SetItemIndex(*p.number); break;
      case looks::TLookProperty::Number: static_cast<vcl::TAdvSpinEdit*>(r.control)->SetValue(*p.number); break;
      case looks::TLookProperty::Flag: static_cast<vcl::TCheckBox*>(r.control)->SetChecked(*p.flag); break;
      case looks::TLookProperty::FontName: static_cast<vcl::TFontSelector*>(r.control)->SetCaption(*p.text); break;
    }
  }
  filling_ = false;
  refreshPreview();
}

// A control's value goes into its property.
void TCustomizer_Form::controlChanged(const TRow& r) {
  if (filling_) return;
  const looks::TLookProperty& p = r.property;
  switch (p.kind) {
    case looks::TLookProperty::Color: *p.color = static_cast<vcl::TColorSelector*>(r.control)->SelectedColor(); break;
    case looks::TLookProperty::Choice: {
      const int i = static_cast<vcl::TComboBox*>(r.control)->ItemIndex();
      if (i >= p.min && i <= p.max) *p.number = i;  // an index outside the list changes nothing
      break;
    }
    case looks::TLookProperty::Number: *p.number = static_cast<vcl::TAdvSpinEdit*>(r.control)->Value(); break;
    case looks::TLookProperty::Flag: *p.flag = static_cast<vcl::TCheckBox*>(r.control)->Checked(); break;
    case looks::TLookProperty::FontName: *p.text = static_cast<vcl::TFontSelector*>(r.control)->Caption(); break;
  }
  if (r.menu) {
    // A chosen root font colour means the chosen fonts, not the desktop's.
    if (p.color == &Menu.RootFont.Color) {
      Menu.RootFont.System = Menu.SubMenuFont.System = false;
      // Brings the changed flags to the controls. It does not lead back into this method, because
      // filling_ is set during the refill.
      SetValue();
    }
    // Warns when the font colour equals both ends of the background. Font 0 on a run from 0 to
    // 0xFFFFFF passes, since part of the text stays readable. The test follows every change on the
    // menu page, not just that of a colour.
    if (Menu.SubMenuFont.Color == Menu.SubMenuColor && Menu.SubMenuFont.Color == Menu.SubMenuColorTo)
      vcl::MessageDlg(QStringLiteral("Achtung SubMenu Fontfarbe = Hintergrundfarbe (unsichtbar)!!!"),
                      vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  } else if (p.kind == looks::TLookProperty::Color && StyleSelector) {
    // Numbers, choices, flags and fonts leave the selector where it stands.
    StyleSelector->SetItemIndex(kCustomLook);  // an own colour makes it the own look
  }
  refreshPreview();
}

// Takes all four form colours over at once, without waiting for ApplyClick; closing the dialog
// does not bring the former values back.
void TCustomizer_Form::formColoursChanged() {
  if (target_.TextColor) *target_.TextColor = TextColor_Selector->SelectedColor();
  if (target_.FieldColor) *target_.FieldColor = Textfeldcolor->SelectedColor();
  if (target_.ButtonBorderColor) *target_.ButtonBorderColor = Buttonbordercolor->SelectedColor();
  if (target_.ButtonBorderDownColor) *target_.ButtonBorderDownColor = Btnbordercolordown->SelectedColor();
  // After a colour of the user's own the system's colours no longer apply; useSystemColours sets
  // the tick again itself.
  SystemColors_CheckBox->SetChecked(false);
  refreshPreview();
}

void TCustomizer_Form::useSystemColours() {
  Textfeldcolor->SetSelectedColor(target_.SystemFieldColor);
  TextColor_Selector->SetSelectedColor(target_.SystemTextColor);
  formColoursChanged();
  // Must come after formColoursChanged, which clears the tick.
  SystemColors_CheckBox->SetChecked(true);
}

void TCustomizer_Form::refreshPreview() {
  // Each arg call belongs to its own literal, as it binds before the plus; the text from
  // ToolbarStyleSheet is joined untouched, even if it holds percent signs. The names in the
  // selectors are the object names set in the constructor, so renaming a widget there loses its
  // style here.
  Preview_Panel->setStyleSheet(
      QStringLiteral("#Preview_Panel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }\n")
          .arg(vcl::ToQColor(Toolbar.PanelColor).name(), vcl::ToQColor(Toolbar.PanelColorTo).name()) +
      looks::ToolbarStyleSheet(Toolbar) +
      QStringLiteral("#PreviewMenu_Label { background: %1; color: %2; }")
          .arg(vcl::ToQColor(Menu.MenuColor).name(), vcl::ToQColor(Menu.RootFont.Color).name()));
  Sample_Edit->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                                 .arg(vcl::ToQColor(Textfeldcolor->SelectedColor()).name(),
                                      vcl::ToQColor(TextColor_Selector->SelectedColor()).name()));
  Down_Button->setStyleSheet(QStringLiteral("border: 2px solid %1;").arg(vcl::ToQColor(Btnbordercolordown->SelectedColor()).name()));
  // The dialog's own tabs serve as the sample for the three page colours.
  AdvPageControl->setStyleSheet(QStringLiteral("QTabBar::tab { background: %1; color: %2; border: 1px solid %3; }")
                                    .arg(vcl::ToQColor(Toolbar.PageColor).name(), vcl::ToQColor(Toolbar.PageTextColor).name(),
                                         vcl::ToQColor(Toolbar.PageBorderColor).name()));
}

void TCustomizer_Form::StyleSelectorSelect(int index) {
  if (index < 0 || index >= int(baseLookNames().size())) return;
  // The own look is read from the pair of files that ApplyClick writes, so it brings back what was
  // last applied. The other entries replace Toolbar alone and leave Menu as it is.
  if (index == kCustomLook) {
    looks::LoadToolbarLook(target_.CfgFolder + QStringLiteral("Mervalotmp.sty"), Toolbar);
    looks::LoadMenuLook(target_.CfgFolder + QStringLiteral("Mervalotmp.mty"), Menu);
  } else if (target_.BaseLook) {
    Toolbar = target_.BaseLook(index);
  }
  SetValue();
  StyleSelector->SetItemIndex(index);
}

// Asks for a file and loads it into look; false when the user cancels or the file is refused. The
// dialog starts from the last name used, and a cancel leaves OpenFileName unchanged.
bool TCustomizer_Form::LoadCustom(looks::TToolbarLook& look) {
  QString file = OpenFileName;
  if (!vcl::PromptOpenFile(QStringLiteral("Eigener Toolbar Stil"), kStyFilter, file, nullptr, target_.CfgFolder)) return false;
  OpenFileName = file;
  if (!looks::LoadToolbarLook(looks::ToolbarFile(file), look)) {
    vcl::MessageDlg(QStringLiteral("Die Datei ist keine Stil-Datei: ") + file, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  return true;
}

void TCustomizer_Form::LoadClick() {
  raise();
  // LoadCustom also sets OpenFileName, from which the name of the menu file is derived next.
  if (!LoadCustom(Toolbar)) return;
  // The menu half follows when it lies beside it.
  looks::LoadMenuLook(looks::MenuFile(OpenFileName), Menu);
  SetValue();
  StyleSelector->SetItemIndex(kCustomLook);
}

void TCustomizer_Form::SaveClick() {
  raise();
  QString file = OpenFileName.isEmpty() ? target_.CfgFolder + QStringLiteral("Custom.sty") : OpenFileName;
  if (!vcl::PromptSaveFile(QStringLiteral("Eigener Toolbar Stil"), kStyFilter, file, nullptr, target_.CfgFolder)) return;
  const QString sty = looks::ToolbarFile(file), mty = looks::MenuFile(file);
  if (QFile::exists(sty) &&
      vcl::MessageDlg(QStringLiteral("Style Datei schon vorhanden !\nSoll diese jetzt überschrieben werden ?"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
    return;
  QString error;
  // If the tool-bar half fails the menu half is not tried, so error holds the message of the step
  // that failed.
  if (!looks::SaveToolbarLook(sty, Toolbar, &error) || !looks::SaveMenuLook(mty, Menu, &error)) {
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  // Remembered once both halves are written; the next save then proposes this name instead of
  // Custom.sty.
  OpenFileName = sty;
}

void TCustomizer_Form::ApplyClick() {
  // The folder has to exist before the two files can be written into it.
  QDir().mkpath(target_.CfgFolder);
  QString error;
  if (!looks::SaveToolbarLook(target_.CfgFolder + QStringLiteral("Mervalotmp.sty"), Toolbar, &error) ||
      !looks::SaveMenuLook(target_.CfgFolder + QStringLiteral("Mervalotmp.mty"), Menu, &error)) {
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  // Called after both files are complete, so the owner can read them from within the callback.
  if (target_.Applied) target_.Applied(Menu.RootFont.Name, Menu.SubMenuFont.Name);
}

void TCustomizer_Form::FormActivate() {
  // The current look is fetched on the first activation alone. Later ones, for instance on return
  // from a message box, keep the edits made so far and just refill the controls.
  if (!shownOnce_) {
    shownOnce_ = true;
    if (target_.ToolBarLook == kCustomLook) {
      // The form look first, then the applied own look over it.
      if (target_.PlainStyle) looks::LoadToolbarLook(target_.CfgFolder + QStringLiteral("MVFormStyle.bsty"), Toolbar);
      looks::LoadToolbarLook(target_.CfgFolder + QStringLiteral("Mervalotmp.sty"), Toolbar);
      looks::LoadMenuLook(target_.CfgFolder + QStringLiteral("Mervalotmp.mty"), Menu);
    } else if (target_.BaseLook && target_.ToolBarLook >= 0 && target_.ToolBarLook < int(baseLookNames().size())) {
      Toolbar = target_.BaseLook(target_.ToolBarLook);
    }
    // A number outside the list leaves the selector untouched.
    if (target_.ToolBarLook >= 0 && target_.ToolBarLook < int(baseLookNames().size()))
      StyleSelector->SetItemIndex(target_.ToolBarLook);
  }
  SetValue();
}

// ---- screen-pixel picking ----

void TCustomizer_Form::StartAutomatic(vcl::TColorSelector* target) {
  // A second start during a pick is refused: it would push another override cursor, while
  // endAutomatic takes back just one.
  if (!target || !AutomaticAvailable() || picking_) return;
  raise();
  activateWindow();
  StyleSelector->SetItemIndex(kCustomLook);
  picking_ = target;
  QApplication::setOverrideCursor(Qt::PointingHandCursor);
  // The filter swallows nothing but left presses, so wheel and keys could still change the
  // controls on the pages during the pick. The target is disabled along with them but can still be
  // set from code.
  AdvPageControl->setEnabled(false);
  // Installed on the application, so a press on any of its windows ends the pick, not just one on
  // this dialog.
  qApp->installEventFilter(this);
  Automatic_Timer->start();
}

bool TCustomizer_Form::AutomaticRunning() const { return picking_ != nullptr; }

void TCustomizer_Form::AutomaticTick() {
  if (!picking_) return;
  const QColor c = PixelSource()(QCursor::pos());
  // Without a valid reading the selector keeps the last colour.
  if (!c.isValid()) return;
  Automatic_Label->setText(QStringLiteral("Automatic: R: %1; G: %2; B: %3").arg(c.red()).arg(c.green()).arg(c.blue()));
  // Puts the colour into the selector; rebindRows carries it on into the look when the pick ends.
  picking_->SetSelectedColor(vcl::FromQColor(c));
}

bool TCustomizer_Form::eventFilter(QObject* o, QEvent* e) {
  if (picking_ && e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    // Reads once more at the click, as the last timer reading may be up to 250 ms old and from
    // another spot.
    AutomaticTick();
    endAutomatic();
    return true;  // the click picks; it presses nothing
  }
  return TDialogForm::eventFilter(o, e);
}

void TCustomizer_Form::endAutomatic() {
  // Makes the call harmless without a pick, which the destructor relies on. The steps below undo
  // those of StartAutomatic, and the cursor must be restored exactly once for each one set.
  if (!picking_) return;
  Automatic_Timer->stop();
  qApp->removeEventFilter(this);
  QApplication::restoreOverrideCursor();
  AdvPageControl->setEnabled(true);
  picking_ = nullptr;
  rebindRows();
}

// Every colour is taken from its selector again (the picked one among them).
void TCustomizer_Form::rebindRows() {
  // The picked selector may belong to a look or to the form colours, so both groups are read back
  // in full instead of finding out which one it was.
  for (const TRow& r : rows_)
    if (r.property.kind == looks::TLookProperty::Color) *r.property.color = static_cast<vcl::TColorSelector*>(r.control)->SelectedColor();
  formColoursChanged();
  SetValue();
}
