/*
 * Puts one caption, hint and tag interface over Qt's widgets and adds the behaviour the windows
 * expect of them. The free functions at the top work on any QObject, so code that walks a window
 * need not know each control's class. The control classes below are mostly thin wrappers that keep
 * extra state, such as an image index or a caption, and push it into the Qt base class whenever it
 * changes. Filling a list or setting a value comes from code; the signals for a user's choice are
 * sent separately.
 */
#include "vcl/Controls.h"

#include "vcl/ColorPick.h"
#include "vcl/Dialogs.h"

#include <QButtonGroup>
#include <QEvent>
#include <QColorDialog>
#include <QGridLayout>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QToolTip>
#include <QVariant>

namespace vcl {

// Tags live in a Qt property, so any object can carry one. A null object and an object without a
// tag both read as 0.
int TagOf(const QObject* o) {
  if (!o) return 0;
  QVariant v = o->property("Tag");
  return v.isValid() ? v.toInt() : 0;
}

void SetTag(QObject* o, int tag) {
  if (o) o->setProperty("Tag", tag);
}

void SetKeepsOwnText(QObject* o, bool keeps) {
  if (o) o->setProperty("KeepsOwnText", keeps);
}

bool KeepsOwnText(const QObject* o) { return o && o->property("KeepsOwnText").toBool(); }

// The order of the tests matters: a control with its own caption interface must answer first,
// before the tests for its Qt base class. A null object fails every cast and gives an empty
// string. SetCaptionOf follows the same order, so what is set is what is read back.
QString CaptionOf(const QObject* o) {
  if (auto* t = dynamic_cast<const TControlText*>(o)) return t->Caption();
  if (auto* a = qobject_cast<const QAction*>(o)) return a->text();
  if (auto* m = qobject_cast<const QMenu*>(o)) return m->title();
  if (auto* b = qobject_cast<const QAbstractButton*>(o)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(o)) return l->text();
  if (auto* g = qobject_cast<const QGroupBox*>(o)) return g->title();
  // Only a top-level widget has a title to show; an embedded one counts as having no caption.
  if (auto* w = qobject_cast<const QWidget*>(o); w && w->isWindow()) return w->windowTitle();
  return QString();
}

void SetCaptionOf(QObject* o, const QString& c) {
  if (auto* t = dynamic_cast<TControlText*>(o)) return t->SetCaption(c);
  if (auto* a = qobject_cast<QAction*>(o)) return a->setText(c);
  if (auto* m = qobject_cast<QMenu*>(o)) return m->setTitle(c);
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->setText(c);
  if (auto* l = qobject_cast<QLabel*>(o)) return l->setText(c);
  if (auto* g = qobject_cast<QGroupBox*>(o)) return g->setTitle(c);
  if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) return w->setWindowTitle(c);
}

QString HintOf(const QObject* o) {
  if (auto* t = dynamic_cast<const TControlText*>(o)) return t->Hint();
  if (auto* a = qobject_cast<const QAction*>(o)) return a->statusTip();
  if (auto* w = qobject_cast<const QWidget*>(o)) return w->toolTip();
  return QString();
}

void SetHintOf(QObject* o, const QString& h) {
  if (auto* t = dynamic_cast<TControlText*>(o)) return t->SetHint(h);
  // HintOf reads an action's hint back from the status tip, so that must be set along with the
  // tool tip.
  if (auto* a = qobject_cast<QAction*>(o)) {
    a->setStatusTip(h);
    a->setToolTip(h);
    return;
  }
  if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(h);
}

TLabel::TLabel(QWidget* parent, const QString& caption) : QLabel(caption, parent) {}
TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {}

TAdvGlowButton::TAdvGlowButton(QWidget* parent, const QString& caption) : QToolButton(parent) {
  setText(caption);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setAutoRaise(true);
}

void TAdvGlowButton::SetCaption(const QString& c) {
  setText(c);
  nameForReaders();
}

void TAdvGlowButton::SetImageIndex(int i) {
  imageIndex_ = i;
  showImage();
}

void TAdvGlowButton::SetImages(TImages images, int px) {
  images_ = std::move(images);
  setIconSize(QSize(px, px));
  showImage();
}

void TAdvGlowButton::SetShowCaption(bool show) {
  showCaption_ = show;
  showImage();
}

// Until an image source is set nothing changes here; the index and the caption flag are only
// remembered and take effect once SetImages is called. An index without a picture keeps the text
// visible, so the button doesn't end up blank.
void TAdvGlowButton::showImage() {
  if (!images_) return;
  const QIcon picture = images_(imageIndex_);
  setIcon(picture);
  setToolButtonStyle(picture.isNull() || showCaption_ ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  nameForReaders();
}

// A picture alone says nothing to a screen reader: the button is named by its
// hint's first line, or by its caption.
void TAdvGlowButton::nameForReaders() {
  // With the text visible the name is cleared, which lets Qt fall back on the button's own text.
  if (toolButtonStyle() != Qt::ToolButtonIconOnly) {
    setAccessibleName(QString());
    return;
  }
  // A hint of "Open", a line break and "Ctrl+O" gives the name "Open".
  const QString hint = toolTip().section(QRegularExpression(QStringLiteral("[\\r\\n]")), 0, 0).trimmed();
  setAccessibleName(hint.isEmpty() ? text() : hint);
}

bool TAdvGlowButton::event(QEvent* e) {
  // Qt sends this event when the tool tip changes, so the name follows the hint whichever way it
  // was set.
  if (e->type() == QEvent::ToolTipChange) nameForReaders();
  // A picture without a hint tells its caption under the mouse.
  if (e->type() == QEvent::ToolTip && toolTip().isEmpty() && toolButtonStyle() == Qt::ToolButtonIconOnly &&
      !text().isEmpty()) {
    QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
    return true;
  }
  return QToolButton::event(e);
}

void TAdvGlowButton::SetDropDownMenu(QMenu* m) {
  setMenu(m);
  // With a menu the button gets a separate arrow part and the main part still clicks; a null menu
  // goes back to Qt's default mode.
  setPopupMode(m ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

void TAdvGlowButton::SetDown(bool d) {
  // Qt ignores setChecked on a button that isn't checkable, so the first press down makes it so.
  if (d && !isCheckable()) setCheckable(true);
  setChecked(d);
}

TAdvTrackBar::TAdvTrackBar(QWidget* parent, int min, int max, int pos) : QSlider(Qt::Horizontal, parent) {
  // The range comes first, because Qt clamps a value to the range in force when it is set.
  setRange(min, max);
  setValue(pos);
  default_ = pos;
}

void TAdvTrackBar::mousePressEvent(QMouseEvent* e) {
  // The Button test looks at the button that caused this press; the other test looks at all
  // buttons held, so a left press while the right one is down also resets.
  const bool right = ResetTest == TResetTest::Button ? e->button() == Qt::RightButton
                                                      : (e->buttons() & Qt::RightButton) != 0;
  if (right && ResetOnRightClick) {
    setValue(default_);
    // Sent by hand, because mouseReleaseEvent reports only the left button. The press isn't passed
    // on to the slider, so no drag starts.
    emit Released();
    e->accept();
    return;
  }
  QSlider::mousePressEvent(e);
}

void TAdvTrackBar::mouseReleaseEvent(QMouseEvent* e) {
  QSlider::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton) emit Released();
}

TAdvSpinEdit::TAdvSpinEdit(QWidget* parent, int min, int max, int value) : QSpinBox(parent) {
  setRange(min, max);
  setValue(value);
}

TAdvFloatSpinEdit::TAdvFloatSpinEdit(QWidget* parent, double min, double max, double value, int decimals)
    : QDoubleSpinBox(parent) {
  // Must come before the range and the value, which Qt rounds to the decimals in force: with the
  // default of 2, a value of 1.2345 would become 1.23.
  setDecimals(decimals);
  setRange(min, max);
  setValue(value);
  // Numbers are shown with '.' whatever the desktop's locale, as the settings store them.
  setLocale(QLocale::c());
}

TCheckBox::TCheckBox(QWidget* parent, const QString& caption) : QCheckBox(caption, parent) {}
TRadioButton::TRadioButton(QWidget* parent, const QString& caption) : QRadioButton(caption, parent) {}

TRadioGroup::TRadioGroup(QWidget* parent, const QString& caption)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), grid_(new QGridLayout(this)) {
  group_->setExclusive(true);
  // idClicked comes from clicks, not from setChecked, so SetItemIndex doesn't send Changed.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { emit Changed(id); });
}

QStringList TRadioGroup::Items() const {
  QStringList out;
  for (auto* b : buttons_) out << b->text();
  return out;
}

// Replaces the buttons but keeps the chosen index if the new list still has it. With index 2
// chosen, a new list of two items ends up with none checked.
void TRadioGroup::SetItems(const QStringList& items) {
  int keep = ItemIndex();
  for (auto* b : buttons_) {
    group_->removeButton(b);
    delete b;
  }
  buttons_.clear();
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    // The button's id is its list index, which is why ItemIndex can return checkedId directly;
    // that is -1 when none is checked.
    group_->addButton(b, i);
    buttons_.push_back(b);
  }
  relayout();
  SetItemIndex(keep);
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int i) {
  if (i >= 0 && i < Count()) {
    buttons_[i]->setChecked(true);
  } else if (auto* b = group_->checkedButton()) {
    // An exclusive group won't let its checked button be unchecked, so the rule is lifted for a
    // moment.
    group_->setExclusive(false);
    b->setChecked(false);
    group_->setExclusive(true);
  }
}

void TRadioGroup::SetColumns(int c) {
  // relayout divides by the column count, so it is kept at 1 or more.
  columns_ = c < 1 ? 1 : c;
  relayout();
}

void TRadioGroup::relayout() {
  int n = Count();
  // Rounds up, and the items then run down each column: 5 items in 2 columns make 3 rows, with
  // items 0 to 2 in the first column and 3 and 4 in the second.
  int rows = (n + columns_ - 1) / columns_;
  for (int i = 0; i < n; ++i) grid_->addWidget(buttons_[i], rows ? i % rows : 0, rows ? i / rows : 0);
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {}

QStringList TComboBox::Items() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << itemText(i);
  return out;
}

void TComboBox::SetItems(const QStringList& items) {
  int keep = currentIndex();
  clear();
  addItems(items);
  // Needed even when nothing was chosen, since Qt selects the first item added to an empty box. An
  // old index beyond the new list becomes -1.
  setCurrentIndex(keep < count() ? keep : -1);
}

TColorSelector::TColorSelector(QWidget* parent, TColor color) : QToolButton(parent), color_(color) {
  SetSelectedColor(color);
  connect(this, &QToolButton::clicked, this, &TColorSelector::choose);
}

void TColorSelector::SetSelectedColor(TColor c) {
  color_ = c;
  QPixmap pm(16, 16);
  pm.fill(ToQColor(c));
  setIcon(QIcon(pm));
}

void TColorSelector::choose() {
  // The chooser is modal: it goes through a modal-dialog request so tests
  // can answer it like every other dialog.
  TColor c = color_;
  // Works on a copy, so a cancelled chooser changes nothing and sends no signal. The style number
  // is clamped to the enum's values 0 to 2.
  if (PickColor(this, c, TColorPickStyle(std::clamp(pickStyle_, 0, 2)))) {
    SetSelectedColor(c);
    emit ColorSelected(color_);
  }
}

TFontSelector::TFontSelector(QWidget* parent) : QFontComboBox(parent) {}

TPanel::TPanel(QWidget* parent, const QString& caption) : QFrame(parent), caption_(caption) {
  setFrameShape(QFrame::StyledPanel);
}

void TPanel::SetCaption(const QString& c) {
  caption_ = c;
  update();
}

void TPanel::paintEvent(QPaintEvent* e) {
  // The frame is painted first so that the caption lies on top of it.
  QFrame::paintEvent(e);
  if (caption_.isEmpty()) return;
  QPainter p(this);
  p.drawText(rect(), Qt::AlignCenter, caption_);
}

TGroupBox::TGroupBox(QWidget* parent, const QString& caption) : QGroupBox(caption, parent) {}
TEdit::TEdit(QWidget* parent, const QString& text) : QLineEdit(text, parent) {}
TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {}

QStringList TMemo::Lines() const {
  QString t = toPlainText();
  // Splitting an empty text would give one empty line instead of none.
  if (t.isEmpty()) return {};
  return t.split('\n');
}

void TMemo::SetLines(const QStringList& lines) { setPlainText(lines.join('\n')); }
void TMemo::Add(const QString& line) { appendPlainText(line); }

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) { setRange(0, 100); }

TTabSheet::TTabSheet(QWidget* parent, const QString& caption) : QWidget(parent), caption_(caption) {}

void TTabSheet::SetCaption(const QString& c) {
  caption_ = c;
  // The page control shows the caption on the tab.
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (auto* tw = qobject_cast<QTabWidget*>(p)) {
      int i = tw->indexOf(this);
      if (i >= 0) tw->setTabText(i, c);
      break;
    }
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {}

TTabSheet* TPageControl::AddPage(const QString& caption) {
  auto* page = new TTabSheet(this, caption);
  addTab(page, caption);
  return page;
}

// Null for an index out of range or a page that isn't a TTabSheet.
TTabSheet* TPageControl::Page(int i) const { return qobject_cast<TTabSheet*>(widget(i)); }

namespace {
class TPressFilter : public QObject {
public:
  TPressFilter(QObject* parent, std::function<bool(Qt::MouseButton)> fn) : QObject(parent), fn_(std::move(fn)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    // When fn_ returns true the press ends here and the widget doesn't see it.
    if (e->type() == QEvent::MouseButtonPress && fn_(static_cast<QMouseEvent*>(e)->button())) return true;
    return QObject::eventFilter(o, e);
  }

private:
  std::function<bool(Qt::MouseButton)> fn_;
};
}  // namespace

void OnMousePress(QWidget* w, std::function<bool(Qt::MouseButton)> fn) {
  // The widget is the filter's parent and deletes it. Of several filters on one widget, Qt runs
  // the last one installed first.
  if (w) w->installEventFilter(new TPressFilter(w, std::move(fn)));
}

void OnRightPress(QWidget* w, std::function<void()> onRight) {
  OnMousePress(w, [onRight = std::move(onRight)](Qt::MouseButton b) {
    // Other buttons go on to the widget as usual.
    if (b != Qt::RightButton) return false;
    onRight();
    return true;
  });
}

TStatusBar::TStatusBar(QWidget* parent, int panels) : QStatusBar(parent) {
  for (int i = 0; i < panels; ++i) {
    auto* l = new QLabel(this);
    // Keeps Qt from reading a text with tags in it as rich text.
    l->setTextFormat(Qt::PlainText);
    // A long text never pushes the panels over each other: the last panel
    // takes the room that is left and cuts its text there (its tool tip
    // shows it whole); the others have their widths (SetPanelWidth).
    if (i == panels - 1) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addPermanentWidget(l, i == panels - 1 ? 1 : 0);
    panels_.push_back(l);
  }
}

QString TStatusBar::PanelText(int i) const {
  return i >= 0 && i < PanelCount() ? panels_[i]->text() : QString();
}

void TStatusBar::SetPanelText(int i, const QString& text) {
  if (i < 0 || i >= PanelCount()) return;
  panels_[i]->setText(text);
  panels_[i]->setToolTip(text);
}

void TStatusBar::SetPanelWidth(int i, int width) {
  if (i >= 0 && i < PanelCount()) panels_[i]->setFixedWidth(width);
}

TMenuItem::TMenuItem(QObject* parent, const QString& caption, int tag) : QAction(caption, parent) {
  // Stored as the same property that TagOf reads.
  vcl::SetTag(this, tag);
}

TSpeedButton::TSpeedButton(QWidget* parent, const QString& caption) : QToolButton(parent) {
  setText(caption);
  setAutoRaise(true);
}

// A caption set before there is a label is kept until SetEditLabel gets one.
void TAdvEdit::SetCaption(const QString& c) {
  labelCaption_ = c;
  if (label_) label_->setText(c);
}

void TAdvEdit::SetEditLabel(QLabel* label) {
  label_ = label;
  if (label_) {
    label_->setBuddy(this);
    // A caption set earlier wins over the label's text; otherwise the label's text is taken over.
    if (labelCaption_.isEmpty()) labelCaption_ = label_->text();
    else label_->setText(labelCaption_);
  }
}

TAdvShape::TAdvShape(QWidget* parent, TColor color) : QFrame(parent), color_(color) {
  setFrameShape(QFrame::Box);
  // Without this Qt wouldn't paint the Window colour that SetColor puts in the palette.
  setAutoFillBackground(true);
  SetColor(color);
}

void TAdvShape::SetColor(TColor c) {
  color_ = c;
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(c));
  setPalette(p);
}

}  // namespace vcl
