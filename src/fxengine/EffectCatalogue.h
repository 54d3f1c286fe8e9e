#pragma once
// The effect catalogue: every engine effect is described by one text that
// lists the controls setting its parameters (captions, ranges, start values,
// defaults). The host dialog builds the chosen effect's controls from its
// description, writes each control's value into the request at the slot its
// kind and order give, restarts the engine on every change, and writes the
// values back into the description when the user switches effects, so that
// coming back shows the values last used while the dialog lives.
//
// Grammar: items separated by ";" (each trimmed): "0", the effect number,
// the effect's name, then control items. A control item is fields separated
// by ":" (blanks inside fields kept); its first field, in upper case, is the
// kind letter. Decimal numbers take "," (as stored) or "."; nothing depends
// on the desktop's locale. Descriptions may come from files of the
// standalone effects program, so the parser treats them as untrusted: a
// description whose header is wrong gives no controls, an item with too few
// fields or a slot beyond the request's arrays is skipped, and an unreadable
// number takes its kind's default; each is listed in `problems`.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "fxengine/GfxEffect.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"

namespace fx {

// One control item of a description, as parsed.
struct TFxItem {
  char kind = 0;       // upper-case kind letter: L Z S B C R A E F
  int itemIndex = 0;   // position among the description's items (0 = "0")
  QStringList fields;  // the item's fields as written
  int slot = -1;       // index into the request array of its kind; -1 for none
  QString caption;     // L, C, R, A, E, F
  QStringList choices; // B
  int number = 0;      // S: pixels; B: item index; C, R: checked (0/1)
  int decimals = 0;    // F
  double min = 0, max = 0, value = 0, def = 0;  // A (value, def), E, F
  vcl::TColor color = 0;                        // Z
};

struct TFxDescription {
  bool ok = false;  // the header is sound; false: no controls
  int id = 0;       // the effect number (item 2)
  QString name;     // item 3, shown nowhere
  std::vector<TFxItem> items;  // the buildable control items, in order
  int unknownKinds = 0;        // items of a kind not in the table
  QStringList problems;        // what was refused or defaulted, for a log
};

TFxDescription ParseFxDescription(const QString& text);

// The built-in descriptions, in effect-number order, and the texts of the
// dialog's effect list (the same order).
QStringList FxBuiltInDescriptions();
QString FxListText(int id);

// "RRGGBB", red first, upper-case hex digits; and back (unreadable pairs
// give 0 and `ok` false).
QString ColorToHexRGB(vcl::TColor c);
vcl::TColor HexRGBToColor(const QString& text, bool* ok = nullptr);

// The description with its value fields rewritten from the request (only
// those: minimum, maximum, default and everything else stay as written).
// Decimal values are written with the item's decimals and a comma.
QString StoreFxDescription(const QString& text, const TGfxValues& request);

// A colour item: a swatch that opens the colour chooser when clicked.
class TFxColorPanel : public vcl::TPanel {
  Q_OBJECT
public:
  explicit TFxColorPanel(QWidget* parent, vcl::TColor color);
  vcl::TColor Color() const { return color_; }
  void SetColor(vcl::TColor c);
  // Opens the colour chooser on the panel's colour (through the dialog
  // seam); true when the user confirmed a colour, which the panel then shows.
  bool ChooseColor();

signals:
  void Clicked();

protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  vcl::TColor color_;
};

// The catalogue of the effects dialog: the descriptions while the dialog
// lives, the controls of the effect shown, and the one change handler.
class TEffectCatalogue : public QObject {
  Q_OBJECT
public:
  static constexpr int kNoEffect = 512;  // FxLast before any effect was shown

  // startEffect restarts the engine on the request (after every change).
  TEffectCatalogue(TGfxValues& request, std::function<void()> startEffect, QObject* parent = nullptr);

  QStringList FxCtrls;  // the descriptions, rewritten as the user switches
  int FxLast = kNoEffect;
  int Current() const { return current_; }
  void SetCurrent(int index) { current_ = index; }

  // Frees the panel's controls and builds those of FxCtrls[Current()] from
  // (left, top) down, writing each control's value into the request. Change
  // handlers are attached after the values are set, so building fires no
  // change. False (and no controls) when the description is unusable.
  bool BuildControls(QWidget* panel, int top = 0, int left = 0);
  // Rewrites FxCtrls[FxLast] from the request (nothing before the first build).
  void StoreControls();
  // A change of the effect list: store, switch, build, remember.
  bool ShowEffect(int index, QWidget* panel);
  // The change handler of every built control.
  void PositionChange(QObject* sender);

private:
  TGfxValues& request_;
  std::function<void()> startEffect_;
  int current_ = 0;
};

}  // namespace fx
