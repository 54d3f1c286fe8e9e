#pragma once
#include <functional>
// Controls in the manner of the component library and its control packs:
// each carries a Tag (the number that binds it to its text in the string
// table) and caption and hint slots, so the language walk can re-caption any
// window. The controls are thin layers over Qt widgets; their names follow the
// classes the windows were designed with.
#include <QAction>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <vector>

#include "vcl/Graphics.h"

class QButtonGroup;
class QGridLayout;

namespace vcl {

// Runs fn on every mouse press on w, before w's own handling; fn returns
// true when the press is used up. Lives as long as w.
void OnMousePress(QWidget* w, std::function<bool(Qt::MouseButton)> fn);

// Tag of any object (widgets, actions, menus): a dynamic property, 0 when unset.
int TagOf(const QObject* o);
void SetTag(QObject* o, int tag);
// o with its object name set, for building windows in one expression.
template <class C>
C* Named(C* o, const char* name) {
  o->setObjectName(QString::fromLatin1(name));
  return o;
}
// A control whose Tag is no text number (a document's item in the window
// menu numbers the document): the language walk leaves its texts alone.
void SetKeepsOwnText(QObject* o, bool keeps = true);
bool KeepsOwnText(const QObject* o);
// Runs onRight when the right mouse button is pressed on w; that press goes
// no further (the button's click stays the left button's).
void OnRightPress(QWidget* w, std::function<void()> onRight);

// Caption and hint slots of a control. Every control of this file implements
// them; the language walk binds texts through this interface.
class TControlText {
public:
  virtual ~TControlText() = default;
  virtual QString Caption() const = 0;
  virtual void SetCaption(const QString& c) = 0;
  virtual QString Hint() const = 0;
  virtual void SetHint(const QString& h) = 0;
};

// The caption/hint slots of an object, also for plain Qt widgets (label text,
// button text, window title, group title, tool tip). Null when it has none.
QString CaptionOf(const QObject* o);
void SetCaptionOf(QObject* o, const QString& c);
QString HintOf(const QObject* o);
void SetHintOf(QObject* o, const QString& h);

// Hint as the tool tip, and the Tag accessors: the same for every widget control.
#define MV_CONTROL_HINT_AND_TAG                                                \
  QString Hint() const override { return toolTip(); }                          \
  void SetHint(const QString& h) override { setToolTip(h); }                   \
  int Tag() const { return TagOf(this); }                                      \
  void SetTag(int t) { vcl::SetTag(this, t); }

#define MV_CONTROL_TEXT_VIA(getter, setter)                                    \
  QString Caption() const override { return getter(); }                        \
  void SetCaption(const QString& c) override { setter(c); }                    \
  MV_CONTROL_HINT_AND_TAG

class TLabel : public QLabel, public TControlText {
  Q_OBJECT
public:
  explicit TLabel(QWidget* parent = nullptr, const QString& caption = QString());
  MV_CONTROL_TEXT_VIA(text, setText)
};

class TButton : public QPushButton, public TControlText {
  Q_OBJECT
public:
  explicit TButton(QWidget* parent = nullptr, const QString& caption = QString());
  MV_CONTROL_TEXT_VIA(text, setText)
};

// Glow button: caption, hint, an image index into its window's image list,
// an optional drop-down menu, and a "down" (checked) state.
//
// A button given an image list shows the picture of its image index alone,
// and its hint (or, without one, its caption) as tool tip and accessible
// name; one that shows its caption too (a value the user reads) keeps it
// beside the picture. Without a picture the caption shows.
class TAdvGlowButton : public QToolButton, public TControlText {
  Q_OBJECT
public:
  explicit TAdvGlowButton(QWidget* parent = nullptr, const QString& caption = QString());
  QString Caption() const override { return text(); }
  void SetCaption(const QString& c) override;
  MV_CONTROL_HINT_AND_TAG
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int i);
  // The picture of an image index (null: none) and the pictures' size.
  using TImages = std::function<QIcon(int imageIndex)>;
  void SetImages(TImages images, int px);
  void SetShowCaption(bool show);
  bool ShowsCaption() const { return toolButtonStyle() != Qt::ToolButtonIconOnly; }
  void SetDropDownMenu(QMenu* m);
  bool Down() const { return isChecked(); }
  void SetDown(bool d);

protected:
  bool event(QEvent* e) override;

private:
  void showImage();
  void nameForReaders();
  int imageIndex_ = -1;
  TImages images_;
  bool showCaption_ = false;
};

// Track bar: Min, Max, Position; Changed fires on every change, the right
// mouse button resets the bar to its default position (the dialogs'
// convention). The reset is tested in one of two forms: the button pressed is
// the right one (Button), or the right button is down during a press, also
// one of the left button (ShiftState).
class TAdvTrackBar : public QSlider, public TControlText {
  Q_OBJECT
public:
  explicit TAdvTrackBar(QWidget* parent = nullptr, int min = 0, int max = 100, int pos = 0);
  QString Caption() const override { return caption_; }
  void SetCaption(const QString& c) override { caption_ = c; }
  MV_CONTROL_HINT_AND_TAG
  int Position() const { return value(); }
  void SetPosition(int p) { setValue(p); }
  int DefaultPosition() const { return default_; }
  void SetDefaultPosition(int p) { default_ = p; }
  bool ResetOnRightClick = true;
  enum class TResetTest { Button, ShiftState };
  TResetTest ResetTest = TResetTest::Button;

signals:
  void Released();

protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  QString caption_;
  int default_ = 0;
};

class TAdvSpinEdit : public QSpinBox, public TControlText {
  Q_OBJECT
public:
  explicit TAdvSpinEdit(QWidget* parent = nullptr, int min = 0, int max = 100, int value = 0);
  QString Caption() const override { return prefix(); }
  void SetCaption(const QString& c) override { setPrefix(c); }
  MV_CONTROL_HINT_AND_TAG
  int Value() const { return value(); }
  void SetValue(int v) { setValue(v); }
};

class TAdvFloatSpinEdit : public QDoubleSpinBox, public TControlText {
  Q_OBJECT
public:
  explicit TAdvFloatSpinEdit(QWidget* parent = nullptr, double min = 0, double max = 100, double value = 0,
                             int decimals = 2);
  QString Caption() const override { return prefix(); }
  void SetCaption(const QString& c) override { setPrefix(c); }
  MV_CONTROL_HINT_AND_TAG
};

class TCheckBox : public QCheckBox, public TControlText {
  Q_OBJECT
public:
  explicit TCheckBox(QWidget* parent = nullptr, const QString& caption = QString());
  MV_CONTROL_TEXT_VIA(text, setText)
  bool Checked() const { return isChecked(); }
  void SetChecked(bool c) { setChecked(c); }
};

class TRadioButton : public QRadioButton, public TControlText {
  Q_OBJECT
public:
  explicit TRadioButton(QWidget* parent = nullptr, const QString& caption = QString());
  MV_CONTROL_TEXT_VIA(text, setText)
  bool Checked() const { return isChecked(); }
  void SetChecked(bool c) { setChecked(c); }
};

// A titled group of radio buttons with Items and ItemIndex (-1: none).
class TRadioGroup : public QGroupBox, public TControlText {
  Q_OBJECT
public:
  explicit TRadioGroup(QWidget* parent = nullptr, const QString& caption = QString());
  MV_CONTROL_TEXT_VIA(title, setTitle)
  QStringList Items() const;
  void SetItems(const QStringList& items);
  int Count() const { return static_cast<int>(buttons_.size()); }
  int ItemIndex() const;
  void SetItemIndex(int i);
  void SetColumns(int c);
  QRadioButton* Button(int i) const { return i >= 0 && i < Count() ? buttons_[i] : nullptr; }

signals:
  void Changed(int index);

private:
  void relayout();
  std::vector<QRadioButton*> buttons_;
  QButtonGroup* group_;
  QGridLayout* grid_;
  int columns_ = 1;
};

class TComboBox : public QComboBox, public TControlText {
  Q_OBJECT
public:
  explicit TComboBox(QWidget* parent = nullptr);
  QString Caption() const override { return currentText(); }
  void SetCaption(const QString& c) override { setCurrentText(c); }
  MV_CONTROL_HINT_AND_TAG
  QStringList Items() const;
  void SetItems(const QStringList& items);
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int i) { setCurrentIndex(i); }
};

// A button that shows a colour and lets the user choose another.
class TColorSelector : public QToolButton, public TControlText {
  Q_OBJECT
public:
  explicit TColorSelector(QWidget* parent = nullptr, TColor color = clBlack);
  MV_CONTROL_TEXT_VIA(text, setText)
  TColor SelectedColor() const { return color_; }
  void SetSelectedColor(TColor c);
  // How a click lets the user pick (vcl/ColorPick.h): 0 the colour cube,
  // 1 the standard grid, 2 the hue spectrum.
  void SetPickStyle(int style) { pickStyle_ = style; }
  int PickStyle() const { return pickStyle_; }

signals:
  void ColorSelected(vcl::TColor c);

private:
  void choose();
  TColor color_;
  int pickStyle_ = 0;
};

class TFontSelector : public QFontComboBox, public TControlText {
  Q_OBJECT
public:
  explicit TFontSelector(QWidget* parent = nullptr);
  QString Caption() const override { return currentFont().family(); }
  void SetCaption(const QString& c) override { setCurrentFont(QFont(c)); }
  MV_CONTROL_HINT_AND_TAG
};

// Panel: a frame with an optional caption shown in its middle.
class TPanel : public QFrame, public TControlText {
  Q_OBJECT
public:
  explicit TPanel(QWidget* parent = nullptr, const QString& caption = QString());
  QString Caption() const override { return caption_; }
  void SetCaption(const QString& c) override;
  MV_CONTROL_HINT_AND_TAG

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  QString caption_;
};

class TGroupBox : public QGroupBox, public TControlText {
  Q_OBJECT
public:
  explicit TGroupBox(QWidget* parent = nullptr, const QString& caption = QString());
  MV_CONTROL_TEXT_VIA(title, setTitle)
};

class TEdit : public QLineEdit, public TControlText {
  Q_OBJECT
public:
  explicit TEdit(QWidget* parent = nullptr, const QString& text = QString());
  MV_CONTROL_TEXT_VIA(text, setText)
};

class TMemo : public QPlainTextEdit, public TControlText {
  Q_OBJECT
public:
  explicit TMemo(QWidget* parent = nullptr);
  QString Caption() const override { return toPlainText(); }
  void SetCaption(const QString& c) override { setPlainText(c); }
  MV_CONTROL_HINT_AND_TAG
  QStringList Lines() const;
  void SetLines(const QStringList& lines);
  void Add(const QString& line);
};

class TProgressBar : public QProgressBar {
  Q_OBJECT
public:
  explicit TProgressBar(QWidget* parent = nullptr);
  int Position() const { return value(); }
  void SetPosition(int p) { setValue(p); }
};

class TTabSheet : public QWidget, public TControlText {
  Q_OBJECT
public:
  explicit TTabSheet(QWidget* parent = nullptr, const QString& caption = QString());
  QString Caption() const override { return caption_; }
  void SetCaption(const QString& c) override;
  MV_CONTROL_HINT_AND_TAG

private:
  QString caption_;
};

class TPageControl : public QTabWidget, public TControlText {
  Q_OBJECT
public:
  explicit TPageControl(QWidget* parent = nullptr);
  QString Caption() const override { return QString(); }
  void SetCaption(const QString&) override {}
  MV_CONTROL_HINT_AND_TAG
  TTabSheet* AddPage(const QString& caption);
  TTabSheet* Page(int i) const;
  int PageCount() const { return count(); }
  int ActivePageIndex() const { return currentIndex(); }
  void SetActivePageIndex(int i) { setCurrentIndex(i); }
};

// Status bar with numbered panels (Panels[i].Text).
class TStatusBar : public QStatusBar {
  Q_OBJECT
public:
  explicit TStatusBar(QWidget* parent = nullptr, int panels = 1);
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  QString PanelText(int i) const;
  void SetPanelText(int i, const QString& text);
  void SetPanelWidth(int i, int width);  // a fixed width; a longer text is cut

private:
  std::vector<QLabel*> panels_;
};

// Menu item / action: caption (text with '&' shortcut marks) and hint (status tip).
class TMenuItem : public QAction, public TControlText {
  Q_OBJECT
public:
  explicit TMenuItem(QObject* parent = nullptr, const QString& caption = QString(), int tag = 0);
  QString Caption() const override { return text(); }
  void SetCaption(const QString& c) override { setText(c); }
  QString Hint() const override { return statusTip(); }
  void SetHint(const QString& h) override {
    setStatusTip(h);
    setToolTip(h);
  }
  int Tag() const { return TagOf(this); }
  void SetTag(int t) { vcl::SetTag(this, t); }
  int ImageIndex = -1;
};

// Kinds that the language walk binds or colours differently from the control
// they derive from (which texts they take, whether an empty text clears them).
// Each is that control under the name the windows were designed with.
class TAdvOfficeCheckBox : public TCheckBox {
  Q_OBJECT
public:
  using TCheckBox::TCheckBox;
};

class TAdvGroupBox : public TGroupBox {
  Q_OBJECT
public:
  using TGroupBox::TGroupBox;
};

// Radio group whose choices are re-captioned with the hint slot of its text.
class TAdvOfficeRadioGroup : public TRadioGroup {
  Q_OBJECT
public:
  using TRadioGroup::TRadioGroup;
};

class TAdvGlowMenuButton : public TAdvGlowButton {
  Q_OBJECT
public:
  using TAdvGlowButton::TAdvGlowButton;
};

class TAdvToolPanel : public TPanel {
  Q_OBJECT
public:
  using TPanel::TPanel;
};

class TStaticText : public TLabel {
  Q_OBJECT
public:
  using TLabel::TLabel;
};

// Flat button with caption and hint.
class TSpeedButton : public QToolButton, public TControlText {
  Q_OBJECT
public:
  explicit TSpeedButton(QWidget* parent = nullptr, const QString& caption = QString());
  MV_CONTROL_TEXT_VIA(text, setText)
};

// Edit field with an attached label: its caption slot is the label's text.
class TAdvEdit : public TEdit {
  Q_OBJECT
public:
  using TEdit::TEdit;
  QString Caption() const override { return labelCaption_; }
  void SetCaption(const QString& c) override;
  QLabel* EditLabel() const { return label_; }
  void SetEditLabel(QLabel* label);

private:
  QString labelCaption_;
  QLabel* label_ = nullptr;
};

// Colour swatch: shows a colour, carries a hint, has no caption.
class TAdvShape : public QFrame, public TControlText {
  Q_OBJECT
public:
  explicit TAdvShape(QWidget* parent = nullptr, TColor color = clWhite);
  QString Caption() const override { return QString(); }
  void SetCaption(const QString&) override {}
  QString Hint() const override { return toolTip(); }
  void SetHint(const QString& h) override { setToolTip(h); }
  int Tag() const { return TagOf(this); }
  void SetTag(int t) { vcl::SetTag(this, t); }
  TColor Color() const { return color_; }
  void SetColor(TColor c);

private:
  TColor color_;
};

}  // namespace vcl
