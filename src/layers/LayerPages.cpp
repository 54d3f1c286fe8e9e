/*
 * Builds the pages on which a layer's fields are edited and carries values between the layer and
 * the controls. A row is a pair of functions, one showing a field in its control and one writing
 * it back, with a mark that says whether it was edited. Load fills the controls and clears the
 * marks, an edit marks its row and emits Changed, and Store writes the marked rows only. The
 * concrete pages are mostly lists of such rows; some extend Load to adjust controls that depend on
 * the layer or on each other.
 */
#include "layers/LayerPages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSignalBlocker>
#include <cmath>

#include "imagepack/IEShapes.h"
#include "imagepack/IEVectorRender.h"
#include "layers/BlendModeMenu.h"
#include "vcl/Numbers.h"

namespace layerdlg {

// The position in the list is the stored number, because listRow writes the combo's index into the
// field: "Kreis" is stored as 2. Reordering the names or inserting one in the middle would change
// the meaning of existing layers.
QStringList EndShapeNames() {
  return {QStringLiteral("ohne"), QStringLiteral("Pfeil"), QStringLiteral("Kreis"), QStringLiteral("Diamand"),
          QStringLiteral("Pfeil leer"), QStringLiteral("Pfeil zurück"), QStringLiteral("Linie"),
          QStringLiteral("Punkt")};
}

// The index is stored as LabelPosition and is also compared with ielpStart and ielpEnd in
// TLinePage, so the order has to follow those constants.
QStringList LabelPositionNames() {
  return {QStringLiteral("ohne Text"), QStringLiteral("am Anfang"), QStringLiteral("am Ende"),
          QStringLiteral("Oberhalb"), QStringLiteral("Unterhalb"), QStringLiteral("auto Oberhalb"),
          QStringLiteral("auto Unterhalb")};
}

// Stored by index like the other lists: Left is 0, Right 1 and Center 2, which is not the order
// from left to right.
QStringList AlignmentNames() { return {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")}; }

// The index goes into FillGradient. The doubled backslash is a single one on the screen.
QStringList GradientNames() {
  return {QStringLiteral("None"), QStringLiteral("Horizontal"), QStringLiteral("Vertical"),
          QStringLiteral("Horz Center"), QStringLiteral("Vert Center"), QStringLiteral("Diagonal  \\"),
          QStringLiteral("Diagonal  /")};
}

vcl::TAdvGlowButton* ToggleButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = vcl::Named(new vcl::TAdvGlowButton(parent, caption), name);
  b->setCheckable(true);
  return b;
}

namespace {

// Returns the control it was given, so a new control can be named and assigned in one expression.
// Tag 0 means that no tag is set; the rows use it for controls whose label carries the tag
// instead.
template <class W>
W* named(W* w, const QString& name, int tag) {
  w->setObjectName(name);
  if (tag) w->SetTag(tag);
  return w;
}

// The 119 shapes with their pictures, in number order.
void fillShapes(vcl::TComboBox* box) {
  box->setIconSize(QSize(20, 20));
  // Item s is shape s, so a combo's index serves as the shape number without a table.
  for (int s = 0; s < IEShapeCount; ++s)
    box->addItem(QIcon(QPixmap::fromImage(IEShapeIcon(s, 20, 0x0909D5))), IEShapeName(s));
}

}  // namespace

// ---- the rows ----

TLayerPage::TLayerPage(QWidget* parent) : QWidget(parent) {}

// The layout is made at the first call and then reused, so controls appear on the page in the
// order in which the rows are added.
QFormLayout* TLayerPage::form() {
  if (!form_) {
    form_ = new QFormLayout(this);
    form_->setContentsMargins(6, 6, 6, 6);
  }
  return form_;
}

// The returned number stays valid for the signal handlers while further rows are added; a
// reference would not, because push_back may move the rows to new memory.
int TLayerPage::addRow(std::function<void(const TIELayer&)> load, std::function<void(TIELayer&)> store) {
  rows_.push_back(Row{std::move(load), std::move(store), false});
  return int(rows_.size()) - 1;
}

// Controls signal changes made by Load just as they signal the user's. Those are dropped here;
// otherwise showing a layer would mark its rows and emit Changed. The mark is set before the
// signal, so a listener that calls Store at once finds the row marked.
void TLayerPage::touch(int row) {
  if (loading_) return;
  rows_[size_t(row)].touched = true;
  emit Changed();
}

// Store leaves the marks standing, so this stays true from the first edit until the next Load.
bool TLayerPage::Touched() const {
  for (const Row& r : rows_)
    if (r.touched) return true;
  return false;
}

// loading_ covers the whole loop and not just one row, because setting one control can make a
// handler change another one.
void TLayerPage::Load(const TIELayer& layer) {
  loading_ = true;
  for (Row& r : rows_) {
    r.load(layer);
    r.touched = false;
  }
  loading_ = false;
}

// Unmarked rows are skipped because a control may not be able to hold the layer's value. A line
// width of 1500 shows as 1000 in an edit that ends there, and the layer keeps 1500 unless the user
// changes that edit. Marked rows are written again by every Store until the next Load.
void TLayerPage::Store(TIELayer& layer) const {
  for (const Row& r : rows_)
    if (r.touched) r.store(layer);
}

vcl::TLabel* TLayerPage::label(const QString& name, int tag, const QString& caption) {
  return named(new vcl::TLabel(this, caption), name, tag);
}

// Fields are reached through the layer, so one accessor serves both ways.
#define FIELD_OF(l, field) field(const_cast<TIELayer&>(l))

// The accessor returns a reference to the field, so load reads through it and store assigns
// through it. The load side receives a const layer and casts that away in FIELD_OF, hence an
// accessor must only return the field and change nothing. The tag goes to the label, which holds
// the caption.
vcl::TAdvSpinEdit* TLayerPage::intRow(const QString& name, int tag, const QString& caption, int min, int max,
                                      std::function<int&(TIELayer&)> field) {
  auto* spin = named(new vcl::TAdvSpinEdit(this, min, max, min), name, 0);
  form()->addRow(label(name + QStringLiteral("_Label"), tag, caption), spin);
  const int row = addRow([spin, field](const TIELayer& l) { spin->setValue(FIELD_OF(l, field)); },
                         [spin, field](TIELayer& l) { field(l) = spin->value(); });
  // Connected last because the handler needs the row number; the edit's starting value therefore
  // marks nothing.
  connect(spin, &QSpinBox::valueChanged, this, [this, row] { touch(row); });
  return spin;
}

// Works like intRow for a double. The spin box rounds to its number of decimals, so the value
// shown can differ slightly from the layer's; the exact value survives as long as the row is not
// edited.
vcl::TAdvFloatSpinEdit* TLayerPage::realRow(const QString& name, int tag, const QString& caption, double min,
                                            double max, std::function<double&(TIELayer&)> field) {
  auto* spin = named(new vcl::TAdvFloatSpinEdit(this, min, max, min, 2), name, 0);
  form()->addRow(label(name + QStringLiteral("_Label"), tag, caption), spin);
  const int row = addRow([spin, field](const TIELayer& l) { spin->setValue(FIELD_OF(l, field)); },
                         [spin, field](TIELayer& l) { field(l) = spin->value(); });
  connect(spin, &QDoubleSpinBox::valueChanged, this, [this, row] { touch(row); });
  return spin;
}

// The box carries its own caption, so there is no separate label and the tag goes to the box
// itself.
vcl::TCheckBox* TLayerPage::boolRow(const QString& name, int tag, const QString& caption,
                                    std::function<bool&(TIELayer&)> field) {
  auto* box = named(new vcl::TCheckBox(this, caption), name, tag);
  form()->addRow(box);
  const int row = addRow([box, field](const TIELayer& l) { box->setChecked(FIELD_OF(l, field)); },
                         [box, field](TIELayer& l) { field(l) = box->isChecked(); });
  connect(box, &QCheckBox::toggled, this, [this, row] { touch(row); });
  return box;
}

// Stores the index of the chosen item. A number outside the list shows the nearest end: 9 in a
// list of seven items shows item 6, and the layer keeps 9 until another item is chosen. The list
// must have items by the time of the first Load, since the clamp needs an upper bound of at least
// 0.
vcl::TComboBox* TLayerPage::listRow(const QString& name, int tag, const QString& caption, const QStringList& items,
                                    std::function<int&(TIELayer&)> field) {
  auto* box = named(new vcl::TComboBox(this), name, 0);
  box->SetItems(items);
  form()->addRow(label(name + QStringLiteral("_Label"), tag, caption), box);
  const int row = addRow(
      [box, field](const TIELayer& l) { box->setCurrentIndex(std::clamp(FIELD_OF(l, field), 0, box->count() - 1)); },
      [box, field](TIELayer& l) { field(l) = box->currentIndex(); });
  connect(box, &QComboBox::currentIndexChanged, this, [this, row] { touch(row); });
  return box;
}

vcl::TComboBox* TLayerPage::shapeRow(const QString& name, int tag, const QString& caption,
                                     std::function<int&(TIELayer&)> field) {
  vcl::TComboBox* box = listRow(name, tag, caption, {}, field);
  // listRow has already connected the box, and the first item added to an empty combo moves its
  // index from -1 to 0. Unblocked, that would mark the row before any layer is loaded.
  const QSignalBlocker quiet(box);
  fillShapes(box);
  return box;
}

vcl::TColorSelector* TLayerPage::colorRow(const QString& name, int tag, const QString& caption,
                                          std::function<uint32_t&(TIELayer&)> field) {
  auto* sel = named(new vcl::TColorSelector(this), name, 0);
  form()->addRow(label(name + QStringLiteral("_Label"), tag, caption), sel);
  // Only the low 24 bits reach the selector. Whatever the layer has in the top byte stays there as
  // long as the row is not edited.
  const int row = addRow([sel, field](const TIELayer& l) { sel->SetSelectedColor(FIELD_OF(l, field) & 0xFFFFFF); },
                         [sel, field](TIELayer& l) { field(l) = sel->SelectedColor(); });
  connect(sel, &vcl::TColorSelector::ColorSelected, this, [this, row] { touch(row); });
  return sel;
}

// One row with two controls: the box says whether there is a colour at all, the selector says
// which. An unticked box is stored as IEColorNone. The selector keeps its colour meanwhile, so
// ticking the box again brings that colour back; before any colour was loaded or picked it is red.
vcl::TCheckBox* TLayerPage::optionalColorRow(const QString& name, int tag, const QString& caption,
                                             std::function<uint32_t&(TIELayer&)> field,
                                             vcl::TColorSelector** selector) {
  auto* box = named(new vcl::TCheckBox(this, caption), name + QStringLiteral("_CheckBox"), tag);
  auto* sel = named(new vcl::TColorSelector(this, vcl::clRed), name + QStringLiteral("_Selector"), 0);
  form()->addRow(box, sel);
  const int row = addRow(
      [box, sel, field](const TIELayer& l) {
        const uint32_t c = FIELD_OF(l, field);
        box->setChecked(c != IEColorNone);
        if (c != IEColorNone) sel->SetSelectedColor(c & 0xFFFFFF);
        // Needed besides the toggled handler, which runs only when the state really changes. A new
        // box is unticked, so loading a layer without a colour gives no signal and the selector
        // would stay enabled.
        sel->setEnabled(c != IEColorNone);
      },
      [box, sel, field](TIELayer& l) { field(l) = box->isChecked() ? sel->SelectedColor() : IEColorNone; });
  connect(box, &QCheckBox::toggled, this, [this, row, sel](bool on) {
    sel->setEnabled(on);
    touch(row);
  });
  connect(sel, &vcl::TColorSelector::ColorSelected, this, [this, row, box] {
    // If the box was off, this already marks the row through the toggled handler. If it was on, it
    // signals nothing, and the touch that follows is what reports the new colour.
    box->setChecked(true);
    touch(row);
  });
  *selector = sel;
  return box;
}

// Only the family name is exchanged; size and style are separate fields with rows of their own. A
// family name that the selector cannot show is kept in the layer until the user picks another
// font.
vcl::TFontSelector* TLayerPage::fontRow(const QString& name, int tag, const QString& caption,
                                        std::function<QString&(TIELayer&)> field) {
  auto* sel = named(new vcl::TFontSelector(this), name, 0);
  form()->addRow(label(name + QStringLiteral("_Label"), tag, caption), sel);
  const int row = addRow([sel, field](const TIELayer& l) { sel->setCurrentFont(QFont(FIELD_OF(l, field))); },
                         [sel, field](TIELayer& l) { field(l) = sel->currentFont().family(); });
  connect(sel, &QFontComboBox::currentFontChanged, this, [this, row] { touch(row); });
  return sel;
}

vcl::TEdit* TLayerPage::textRow(const QString& name, int tag, const QString& caption,
                                std::function<QString&(TIELayer&)> field) {
  auto* edit = named(new vcl::TEdit(this), name, 0);
  form()->addRow(label(name + QStringLiteral("_Label"), tag, caption), edit);
  const int row = addRow([edit, field](const TIELayer& l) { edit->setText(FIELD_OF(l, field)); },
                         [edit, field](TIELayer& l) { field(l) = edit->text(); });
  // textEdited comes from the user's typing only. Unlike in the other rows, a setText from code
  // does not mark this one, so such a text would not be stored.
  connect(edit, &QLineEdit::textEdited, this, [this, row] { touch(row); });
  return edit;
}

#undef FIELD_OF

// ---- general ----

TGeneralPage::TGeneralPage(QWidget* parent) : TLayerPage(parent) {
  setObjectName(QStringLiteral("General_Page"));
  Name_Edit = textRow(QStringLiteral("Name_Edit"), 2101, QStringLiteral("Name"), [](TIELayer& l) -> QString& { return l.Name; });
  PosX_SpinEdit = intRow(QStringLiteral("PosX_SpinEdit"), 2102, QStringLiteral("Position x"), -100000, 100000,
                         [](TIELayer& l) -> int& { return l.PosX; });
  PosY_SpinEdit = intRow(QStringLiteral("PosY_SpinEdit"), 2103, QStringLiteral("Position y"), -100000, 100000,
                         [](TIELayer& l) -> int& { return l.PosY; });
  // The range starts at 1 because a width or height of 0 or less means that the layer has no size
  // of its own; the edit cannot bring that state back once its row has been changed.
  Width_SpinEdit = intRow(QStringLiteral("Width_SpinEdit"), 2104, QStringLiteral("Breite"), 1, IEMaxDrawingSide,
                          [](TIELayer& l) -> int& { return l.Width; });
  Height_SpinEdit = intRow(QStringLiteral("Height_SpinEdit"), 2105, QStringLiteral("Höhe"), 1, IEMaxDrawingSide,
                           [](TIELayer& l) -> int& { return l.Height; });
  // Opacity in percent through the shared rule (50 % is 127, 127 shows 50);
  // written back only when changed, so an untouched 128 stays 128.
  Opacity_SpinEdit = named(new vcl::TAdvSpinEdit(this, 0, 100, 100), QStringLiteral("Opacity_SpinEdit"), 0);
  Opacity_SpinEdit->setSuffix(QStringLiteral(" %"));
  form()->addRow(label(QStringLiteral("Opacity_Label"), 2106, QStringLiteral("Deckkraft")), Opacity_SpinEdit);
  const int opacityRow =
      addRow([this](const TIELayer& l) { Opacity_SpinEdit->setValue(vcl::OpacityToPercent(l.Transparency)); },
             [this](TIELayer& l) { l.Transparency = vcl::PercentToOpacity(Opacity_SpinEdit->value()); });
  connect(Opacity_SpinEdit, &QSpinBox::valueChanged, this, [this, opacityRow] { touch(opacityRow); });
  Operation_Button = named(new vcl::TAdvGlowButton(this, QStringLiteral("Normal")), QStringLiteral("Operation_Button"), 0);
  // The menu handler reaches operationRow_ through this when an entry is chosen, so the menu can
  // be built before the row is added.
  Operation_Menu = blendmenu::Build(this, QStringLiteral("Operation_PopupMenu"),
                                    [this](vcl::TMenuItem* item) { SetOperation(blendmenu::OperationOf(item)); });
  Operation_Button->SetDropDownMenu(Operation_Menu);
  form()->addRow(label(QStringLiteral("Operation_Label"), 2107, QStringLiteral("Füllmethode")), Operation_Button);
  // The button shows only a caption, so the chosen number is kept in operation_, and the row loads
  // and stores that member instead of a control.
  operationRow_ = addRow(
      [this](const TIELayer& l) {
        operation_ = l.Operation;
        showOperation();
      },
      [this](TIELayer& l) { l.Operation = IEToRenderOperation(operation_); });
  Locked_CheckBox = boolRow(QStringLiteral("Locked_CheckBox"), 2108, QStringLiteral("Ebene feststellen"),
                            [](TIELayer& l) -> bool& { return l.Locked; });
  Visible_CheckBox = boolRow(QStringLiteral("Visible_CheckBox"), 2109, QStringLiteral("sichtbar"),
                             [](TIELayer& l) -> bool& { return l.Visible; });
  Frame_CheckBox = boolRow(QStringLiteral("Frame_CheckBox"), 2110, QStringLiteral("mit Rahmen"),
                           [](TIELayer& l) -> bool& { return l.VisibleBox; });
  Cropped_CheckBox = boolRow(QStringLiteral("Cropped_CheckBox"), 2111, QStringLiteral("an Kante beschneiden"),
                             [](TIELayer& l) -> bool& { return l.Cropped; });
}

void TGeneralPage::Load(const TIELayer& layer) {
  TLayerPage::Load(layer);
  // A layer without its own size shows the size it is drawn at.
  const QSignalBlocker a(Width_SpinEdit), b(Height_SpinEdit);
  // The base Load has already reset loading_, so only the blocked signals keep these two calls
  // from marking the rows. Otherwise a layer of width 0 with a bitmap 800 wide would show 800 and
  // the next Store would write it as a fixed width. The lower bound of 1 covers an empty bitmap.
  if (layer.Width <= 0) Width_SpinEdit->setValue(std::max(1, layer.Bitmap().Width()));
  if (layer.Height <= 0) Height_SpinEdit->setValue(std::max(1, layer.Bitmap().Height()));
}

// Follows a layer whose place or size was changed elsewhere without a full Load, which would clear
// the marks of all other rows. Nothing is marked or reported here. A geometry row already marked
// stays so, and the next Store writes the value now shown.
void TGeneralPage::LoadGeometry(const TIELayer& layer) {
  const QSignalBlocker a(PosX_SpinEdit), b(PosY_SpinEdit), c(Width_SpinEdit), d(Height_SpinEdit);
  PosX_SpinEdit->setValue(layer.PosX);
  PosY_SpinEdit->setValue(layer.PosY);
  Width_SpinEdit->setValue(std::max(1, layer.Width));
  Height_SpinEdit->setValue(std::max(1, layer.Height));
}

void TGeneralPage::SetOperation(int op) {
  // A negative number is dropped, leaving the mode, the button and the mark as they are.
  if (op < 0) return;
  operation_ = op;
  showOperation();
  // Last, because touch emits Changed and a listener may call Store right away, which reads
  // operation_.
  touch(operationRow_);
}

// The button shows the ticked item's caption; operations no menu offers show their number.
void TGeneralPage::showOperation() {
  const vcl::TMenuItem* item = blendmenu::Mark(Operation_Menu, operation_);
  Operation_Button->setText(item ? blendmenu::ButtonCaption(item) : QString::number(operation_));
}

// ---- shape ----

TShapePage::TShapePage(QWidget* parent) : TLayerPage(parent) {
  setObjectName(QStringLiteral("Shape_Page"));
  Shape_ComboBox = shapeRow(QStringLiteral("Shape_ComboBox"), 2121, QStringLiteral("Form"),
                            [](TIELayer& l) -> int& { return l.Vector().Shape; });
  Modifier_SpinEdit = intRow(QStringLiteral("Modifier_SpinEdit"), 2122, QStringLiteral("Modifier"), IEShapeModifierMin,
                             IEShapeModifierMax, [](TIELayer& l) -> int& { return l.Vector().ShapeModifier; });
  connect(Shape_ComboBox, &QComboBox::currentIndexChanged, this, [this] { enableModifier(); });
}

void TShapePage::Load(const TIELayer& layer) {
  TLayerPage::Load(layer);
  // Called here as well because the combo does not signal when the new layer has the shape already
  // shown, as with shape 0 on a fresh page.
  enableModifier();
}

// The combo's index is the shape number. Disabling the edit does not change the layer's
// ShapeModifier.
void TShapePage::enableModifier() { Modifier_SpinEdit->setEnabled(IEShapeUsesModifier(Shape_ComboBox->currentIndex())); }

// ---- line ----

TLinePage::TLinePage(QWidget* parent) : TLayerPage(parent) {
  setObjectName(QStringLiteral("Line_Page"));
  // Turns a pointer to a member of the vector data into the accessor that the row functions
  // expect. The auto& return type lets the same helper serve numbers, colours, texts and flags.
  auto v = [](auto member) { return [member](TIELayer& l) -> auto& { return l.Vector().*member; }; };
  LineWidth_SpinEdit = intRow(QStringLiteral("LineWidth_SpinEdit"), 2131, QStringLiteral("Linienbreite"), 0, 1000,
                              v(&TIEVectorData::LineWidth));
  LineColor_Selector = colorRow(QStringLiteral("LineColor_Selector"), 2132, QStringLiteral("Linienfarbe"),
                                v(&TIEVectorData::LineColor));
  StartShape_ComboBox = listRow(QStringLiteral("StartShape_ComboBox"), 2133, QStringLiteral("Anfang"), EndShapeNames(),
                                v(&TIEVectorData::StartShape));
  EndShape_ComboBox = listRow(QStringLiteral("EndShape_ComboBox"), 2134, QStringLiteral("Ende"), EndShapeNames(),
                              v(&TIEVectorData::EndShape));
  EndSize_SpinEdit = intRow(QStringLiteral("EndSize_SpinEdit"), 2135, QStringLiteral("Größe der Enden"), 1, 100,
                            v(&TIEVectorData::LineEndSize));
  EndColor_Selector = colorRow(QStringLiteral("EndColor_Selector"), 2136, QStringLiteral("Farbe der Enden"),
                               v(&TIEVectorData::LineEndColor));
  // The label uses the same Text field that the text page edits for a text layer.
  Label_Edit = textRow(QStringLiteral("Label_Edit"), 2137, QStringLiteral("Beschriftung"), v(&TIEVectorData::Text));
  LabelPos_ComboBox = listRow(QStringLiteral("LabelPos_ComboBox"), 2138, QStringLiteral("Textposition"),
                              LabelPositionNames(), v(&TIEVectorData::LabelPosition));
  LabelShape_ComboBox = shapeRow(QStringLiteral("LabelShape_ComboBox"), 2139, QStringLiteral("Textrahmen"),
                                 v(&TIEVectorData::LabelShape));
  Font_Selector = fontRow(QStringLiteral("Font_Selector"), 2140, QStringLiteral("Schrift"), v(&TIEVectorData::FontName));
  FontSize_SpinEdit = intRow(QStringLiteral("FontSize_SpinEdit"), 2141, QStringLiteral("Schriftgröße"), 1, 1000,
                             v(&TIEVectorData::FontSize));
  TextColor_Selector = colorRow(QStringLiteral("TextColor_Selector"), 2142, QStringLiteral("Textfarbe"),
                                v(&TIEVectorData::FontColor));
  Bold_CheckBox = boolRow(QStringLiteral("Bold_CheckBox"), 2143, QStringLiteral("fett"), v(&TIEVectorData::Bold));
  Italic_CheckBox = boolRow(QStringLiteral("Italic_CheckBox"), 2144, QStringLiteral("kursiv"), v(&TIEVectorData::Italic));
  Underline_CheckBox = boolRow(QStringLiteral("Underline_CheckBox"), 2145, QStringLiteral("unterstrichen"),
                               v(&TIEVectorData::Underline));
  Alignment_ComboBox = listRow(QStringLiteral("Alignment_ComboBox"), 2146, QStringLiteral("Ausrichtung"),
                               AlignmentNames(), v(&TIEVectorData::Alignment));
  RulerMode_CheckBox = boolRow(QStringLiteral("RulerMode_CheckBox"), 2147, QStringLiteral("Messlinie"),
                               v(&TIEVectorData::RulerMode));
  QStringList units;
  // The names are added in unit order, so the index chosen is the unit number that goes into
  // RulerUnit.
  for (int u = 0; u < ieruCount; ++u) units << IERulerUnitName(u);
  RulerUnit_ComboBox = listRow(QStringLiteral("RulerUnit_ComboBox"), 2148, QStringLiteral("Maßeinheit"), units,
                               v(&TIEVectorData::RulerUnit));
  connect(LabelPos_ComboBox, &QComboBox::currentIndexChanged, this, [this] { enableLabelShape(); });
}

void TLinePage::Load(const TIELayer& layer) {
  TLayerPage::Load(layer);
  // As with the shape page, the combo is silent when its index does not change, so the dependent
  // control is set after each Load.
  enableLabelShape();
}

// The label's border shape belongs to labels at the start or the end.
void TLinePage::enableLabelShape() {
  const int p = LabelPos_ComboBox->currentIndex();
  // Only the control is disabled; LabelShape stays in the layer and applies again when the label
  // goes back to the start or the end.
  LabelShape_ComboBox->setEnabled(p == ielpStart || p == ielpEnd);
}

// ---- text ----

TTextPage::TTextPage(QWidget* parent) : TLayerPage(parent) {
  setObjectName(QStringLiteral("Text_Page"));
  auto v = [](auto member) { return [member](TIELayer& l) -> auto& { return l.Vector().*member; }; };
  Text_Edit = textRow(QStringLiteral("Text_Edit"), 2151, QStringLiteral("Text"), v(&TIEVectorData::Text));
  Font_Selector = fontRow(QStringLiteral("Font_Selector"), 2152, QStringLiteral("Schrift"), v(&TIEVectorData::FontName));
  FontSize_SpinEdit = intRow(QStringLiteral("FontSize_SpinEdit"), 2153, QStringLiteral("Schriftgröße"), 1, 1000,
                             v(&TIEVectorData::FontSize));
  FontColor_Selector = colorRow(QStringLiteral("FontColor_Selector"), 2154, QStringLiteral("Textfarbe"),
                                v(&TIEVectorData::FontColor));
  Bold_CheckBox = boolRow(QStringLiteral("Bold_CheckBox"), 2155, QStringLiteral("fett"), v(&TIEVectorData::Bold));
  Italic_CheckBox = boolRow(QStringLiteral("Italic_CheckBox"), 2156, QStringLiteral("kursiv"), v(&TIEVectorData::Italic));
  Underline_CheckBox = boolRow(QStringLiteral("Underline_CheckBox"), 2157, QStringLiteral("unterstrichen"),
                               v(&TIEVectorData::Underline));
  Alignment_ComboBox = listRow(QStringLiteral("Alignment_ComboBox"), 2158, QStringLiteral("Ausrichtung"),
                               AlignmentNames(), v(&TIEVectorData::Alignment));
  // The stored numbers follow this order, with Center as 2 after Bottom. The same rule holds for
  // the overflow and outline join lists further down.
  Layout_ComboBox = listRow(QStringLiteral("Layout_ComboBox"), 2159, QStringLiteral("Lage"),
                            {QStringLiteral("Top"), QStringLiteral("Bottom"), QStringLiteral("Center")},
                            v(&TIEVectorData::TextLayout));
  Overflow_ComboBox = listRow(QStringLiteral("Overflow_ComboBox"), 2160, QStringLiteral("Überlauf"),
                              {QStringLiteral("Truncate"), QStringLiteral("Shrink"), QStringLiteral("Hide")},
                              v(&TIEVectorData::TextOverflow));
  WordWrap_CheckBox = boolRow(QStringLiteral("WordWrap_CheckBox"), 2161, QStringLiteral("Umbruch"),
                              v(&TIEVectorData::WordWrap));
  AutoSize_CheckBox = boolRow(QStringLiteral("AutoSize_CheckBox"), 2162, QStringLiteral("autom. Größe"),
                              v(&TIEVectorData::AutoSize));
  BorderShape_ComboBox = shapeRow(QStringLiteral("BorderShape_ComboBox"), 2163, QStringLiteral("Randform"),
                                  v(&TIEVectorData::BorderShape));
  OutlineWidth_SpinEdit = intRow(QStringLiteral("OutlineWidth_SpinEdit"), 2164, QStringLiteral("Textkante"), 0, 250,
                                 v(&TIEVectorData::TextOutlineWidth));
  OutlineColor_Selector = colorRow(QStringLiteral("OutlineColor_Selector"), 2165, QStringLiteral("Farbe der Textkante"),
                                   v(&TIEVectorData::TextOutlineColor));
  OutlineJoin_ComboBox = listRow(QStringLiteral("OutlineJoin_ComboBox"), 2166, QStringLiteral("Kantenstil"),
                                 {QStringLiteral("Miter"), QStringLiteral("Bevel"), QStringLiteral("Round")},
                                 v(&TIEVectorData::TextOutlineJoin));
  // Automatic size fits the layer to the text: wrapping has nothing to wrap at.
  connect(AutoSize_CheckBox, &QCheckBox::toggled, this, [this](bool on) {
    // Clearing the box marks the wrap row too, so both flags reach the layer. The row's own
    // handler was connected first, so Changed goes out for the size flag and then again for the
    // wrap flag. During Load nothing is cleared, and a layer that holds both flags is shown as it
    // is.
    if (on && !loading()) WordWrap_CheckBox->setChecked(false);
  });
}

void TTextPage::Load(const TIELayer& layer) {
  TLayerPage::Load(layer);
  // Rich text is shown but takes no typing here. The row therefore stays unmarked, and Store does
  // not replace the layer's text with the content of this plain one-line edit.
  Text_Edit->setEnabled(!layer.Vector().IsRichText);
}

// ---- polyline ----

TPolylinePage::TPolylinePage(QWidget* parent) : TLayerPage(parent) {
  setObjectName(QStringLiteral("Polyline_Page"));
  auto v = [](auto member) { return [member](TIELayer& l) -> auto& { return l.Vector().*member; }; };
  Closed_CheckBox = boolRow(QStringLiteral("Closed_CheckBox"), 2171, QStringLiteral("geschlossen"),
                            v(&TIEVectorData::Closed));
  LineWidth_SpinEdit = intRow(QStringLiteral("LineWidth_SpinEdit"), 2172, QStringLiteral("Linienbreite"), 0, 1000,
                              v(&TIEVectorData::LineWidth));
  LineColor_Selector = colorRow(QStringLiteral("LineColor_Selector"), 2173, QStringLiteral("Linienfarbe"),
                                v(&TIEVectorData::LineColor));
  // The shape list is an order to reshape: the points follow the shape chosen.
  Polygon_ComboBox = named(new vcl::TComboBox(this), QStringLiteral("Polygon_ComboBox"), 0);
  // Filled before the handler below is connected, so no signals need blocking as they do in
  // shapeRow.
  fillShapes(Polygon_ComboBox);
  form()->addRow(label(QStringLiteral("Polygon_Label"), 2174, QStringLiteral("Form als Polygon")), Polygon_ComboBox);
  // Reshaping and simplifying are orders, carried out once by the next Store.
  auto reshape = std::make_shared<bool>(false);
  // The row's mark alone is not enough, because it lasts until the next Load and every Store in
  // between would reshape again, discarding changes made to the points since. The shared flag is
  // cleared by the first Store that carries the order out. Being shared, it is the same flag for
  // all three lambdas and can change although Store is const.
  const int polygonRow = addRow(
      [this, reshape](const TIELayer& l) {
        // Setting the index can run the handler below, which raises the flag even during Load;
        // touch ignores the call, but the flag would remain. That is why it is lowered after this
        // line and not before it.
        Polygon_ComboBox->setCurrentIndex(std::clamp(l.Vector().Shape, 0, IEShapeCount - 1));
        *reshape = false;
      },
      [this, reshape](TIELayer& l) {
        if (*reshape) IEShapeToPolygon(l, Polygon_ComboBox->currentIndex(), l.Vector().ShapeModifier);
        *reshape = false;
      });
  // Choosing the entry already shown gives no signal and so no reshaping. The flag is raised
  // before touch because Changed may lead straight to a Store.
  connect(Polygon_ComboBox, &QComboBox::currentIndexChanged, this, [this, reshape, polygonRow] {
    *reshape = true;
    touch(polygonRow);
  });
  Simplify_Button = named(new vcl::TAdvGlowButton(this, QStringLiteral("Punkte verringern")),
                          QStringLiteral("Simplify_Button"), 2175);
  form()->addRow(Simplify_Button);
  // Each click halves the points once more.
  auto clicks = std::make_shared<int>(0);
  // This row is added after the polygon row, and Store runs the rows in that order. If both orders
  // are pending, the new polygon is made first and then simplified.
  const int simplifyRow = addRow([clicks](const TIELayer&) { *clicks = 0; },
                                 [clicks](TIELayer& l) {
                                   // Counts the shared number down to 0. Two clicks before a Store
                                   // simplify twice, and a later Store with the row still marked
                                   // does nothing more.
                                   for (; *clicks > 0; --*clicks) IESimplifyPolyline(l);
                                 });
  connect(Simplify_Button, &QToolButton::clicked, this, [this, clicks, simplifyRow] {
    // Counted before touch, since a Store called from Changed would otherwise find no click to
    // carry out.
    ++*clicks;
    touch(simplifyRow);
  });
}

// ---- image ----

TImagePage::TImagePage(QWidget* parent) : TLayerPage(parent) {
  setObjectName(QStringLiteral("Image_Page"));
  Replace_Button = named(new vcl::TAdvGlowButton(this, QStringLiteral("Bild wechseln")), QStringLiteral("Replace_Button"), 2181);
  Size_Label = named(new vcl::TLabel(this), QStringLiteral("Size_Label"), 0);
  vcl::SetKeepsOwnText(Size_Label);
  form()->addRow(Replace_Button);
  form()->addRow(Size_Label);
  // The page adds no rows, so its Store writes nothing and Touched stays false. The click is only
  // passed on as a signal; exchanging the picture is up to the receiver, and the size label
  // changes with the next Load.
  connect(Replace_Button, &QToolButton::clicked, this, &TImagePage::ReplacePicture);
}

void TImagePage::Load(const TIELayer& layer) {
  TLayerPage::Load(layer);
  // These are the pixels of the bitmap, which can differ from the width and height at which the
  // layer is drawn.
  Size_Label->setText(QStringLiteral("%1 x %2").arg(layer.Bitmap().Width()).arg(layer.Bitmap().Height()));
}

// ---- effects ----

TEffectsPage::TEffectsPage(QWidget* parent) : TLayerPage(parent) {
  setObjectName(QStringLiteral("Effects_Page"));
  // The same helper as on the line page, but for members of the layer's Effects instead of its
  // vector data.
  auto fx = [](auto member) { return [member](TIELayer& l) -> auto& { return l.Effects.*member; }; };
  using E = TIELayerEffects;
  // The switch is a field of its own. Turning the shadow off leaves radius, angle, distance and
  // colour in the layer, so turning it on again restores the same shadow; the glow works the same
  // way.
  Shadow_CheckBox = boolRow(QStringLiteral("Shadow_CheckBox"), 2191, QStringLiteral("Schatten"), fx(&E::ShadowEnabled));
  ShadowRadius_SpinEdit = realRow(QStringLiteral("ShadowRadius_SpinEdit"), 2192, QStringLiteral("Radius"), 0, 250,
                                  fx(&E::ShadowRadius));
  // Both directions of a full turn are allowed, and the angle is stored as entered: -90 is not
  // turned into 270.
  ShadowAngle_SpinEdit = realRow(QStringLiteral("ShadowAngle_SpinEdit"), 2193, QStringLiteral("Winkel°"), -360, 360,
                                 fx(&E::ShadowAngle));
  ShadowDistance_SpinEdit = realRow(QStringLiteral("ShadowDistance_SpinEdit"), 2194, QStringLiteral("Abstand"), 0, 500,
                                    fx(&E::ShadowDistance));
  ShadowIntensity_SpinEdit = intRow(QStringLiteral("ShadowIntensity_SpinEdit"), 2195, QStringLiteral("Stärke %"), 0, 100,
                                    fx(&E::ShadowIntensity));
  ShadowColor_Selector = colorRow(QStringLiteral("ShadowColor_Selector"), 2196, QStringLiteral("Schattenfarbe"),
                                  fx(&E::ShadowColor));
  Glow_CheckBox = boolRow(QStringLiteral("Glow_CheckBox"), 2197, QStringLiteral("Glanz"), fx(&E::GlowEnabled));
  GlowRadius_SpinEdit = realRow(QStringLiteral("GlowRadius_SpinEdit"), 2198, QStringLiteral("Glanzradius"), 0, 250,
                                fx(&E::GlowRadius));
  GlowAngle_SpinEdit = realRow(QStringLiteral("GlowAngle_SpinEdit"), 2199, QStringLiteral("Glanzwinkel°"), -360, 360,
                               fx(&E::GlowAngle));
  GlowDistance_SpinEdit = realRow(QStringLiteral("GlowDistance_SpinEdit"), 2200, QStringLiteral("Glanzabstand"), 0, 500,
                                  fx(&E::GlowDistance));
  GlowColor_Selector = colorRow(QStringLiteral("GlowColor_Selector"), 2201, QStringLiteral("Glanzfarbe"), fx(&E::GlowColor));
  Feather_SpinEdit = intRow(QStringLiteral("Feather_SpinEdit"), 2202, QStringLiteral("weiche Kante"), 0, 255,
                            fx(&E::EdgeFeather));
  // The name is only a stem: the controls become "Border_CheckBox" and "Border_Selector". The box
  // is returned and the selector comes back through the last argument. Border width is a separate
  // row, so removing the colour does not reset it.
  Border_CheckBox = optionalColorRow(QStringLiteral("Border"), 2203, QStringLiteral("Rahmenfarbe"), fx(&E::BorderColor),
                                     &BorderColor_Selector);
  BorderWidth_SpinEdit = intRow(QStringLiteral("BorderWidth_SpinEdit"), 2204, QStringLiteral("Rahmen"), 0, 1000,
                                fx(&E::BorderWidth));
  Fill_CheckBox = optionalColorRow(QStringLiteral("Fill"), 2205, QStringLiteral("Füllfarbe"), fx(&E::FillColor),
                                   &FillColor_Selector);
  Fill2_CheckBox = optionalColorRow(QStringLiteral("Fill2"), 2206, QStringLiteral("Verlaufsfarbe 2"), fx(&E::FillColor2),
                                    &FillColor2_Selector);
  // Chosen independently of the two fill colours: picking a gradient neither ticks their boxes nor
  // sets a colour.
  Gradient_ComboBox = listRow(QStringLiteral("Gradient_ComboBox"), 2207, QStringLiteral("Farbverlauf"), GradientNames(),
                              fx(&E::FillGradient));
  AntiAlias_CheckBox = boolRow(QStringLiteral("AntiAlias_CheckBox"), 2208, QStringLiteral("Anti-Alias"), fx(&E::AntiAlias));
}

}  // namespace layerdlg
