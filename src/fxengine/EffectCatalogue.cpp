/*
 * Turns semicolon-separated effect descriptions into controls and writes the user's values back
 * into the same text. ParseFxDescription numbers the value items by request array; BuildControls
 * makes the widgets, fills the request with start values and keeps each slot in the widget's Tag.
 * PositionChange follows the Tag back to the request and starts the effect. The request is shared
 * by all effects, so ShowEffect must store the previous effect's values before it builds the next
 * controls.
 */
#include "fxengine/EffectCatalogue.h"

#include <QColorDialog>
#include <QMouseEvent>

#include "fxengine/AngleEdit.h"
#include "fxengine/SliderEdit.h"
#include "vcl/Dialogs.h"

namespace fx {
namespace {

// The built-in effects: list text, name (item 3) and control items. The
// spellings are the stored ones: descriptions written by the standalone
// effects program carry them too.
struct TBuiltIn {
  const char* listText;
  const char* name;
  const char* controls;
};

// A row's index is its effect number, so rows must keep their places. The fields of a control item
// are split by ':' and its choices by ','; F items write decimals with a comma, so "2,5" is one
// number.
const TBuiltIn kBuiltIn[kGfxEffectCount] = {
    {"Median", "Median", "B:Circular kernel,Square kernel:0;E:Radius:1:100:10:10;E:Percentil:0:100:50:50"},
    {"BoxBlur", "BoxBlur", "E:Radius:1:250:10:10;E:Iterations:1:10:3:3"},
    {"Shadow/Highlights", "ShadowHighlights",
     "C:Use value in HSV:1;S:10;E:Highlight:-100:100:0:0;E:Shadow:-100:100:0:0;S:16;E:Whites:-100:100:0:0;"
     "E:Blacks:-100:100:0:0"},
    {"ZoomBlur", "Zoom blur",
     "B:Quality = Low,Quality = Medium,Quality = High:2;E:Strength:0:100:20:20;F:Origin X:2:-1:1:0:0;"
     "F:Origin Y:2:-1:1:0:0"},
    {"Color halftone", "Color halftone", "F:Radius:1:2:30:2,5:2,5;S:10;A:Cyan:108:108;A:Magenta:162:162;A:Yellow:90:90"},
    {"Tiltshift blur", "Tiltshift blur", "E:Radius:1:100:15:15;A:Angle:45:45;F:Length:2:0:1:0,5:0,5"},
    {"Oilpaint", "Oil paint", "E:Radius:1:10:3:3;E:Levels:0:250:20:20"},
    {"Glass tiles", "Glass tiles", "A:Angle:45:45;E:Square size:2:800:50:50;E:Curvature:-20:20:0:0"},
    {"Sepia", "Sepia", "E:Strength:1:100:50:50"},
    {"Hybrid median", "Hybrid median", "E:Level:1:7:2:2"},
    {"Adjust color", "Adjust color", "E:Brightness:-100:100:0:0;E:Contrast:-100:100:0:0;E:Saturation:-100:100:0:0"},
    {"PointBlur", "Point blur", "E:Quality:1:5:3:3;E:Length:2:300:20:20;F:Origin X:2:-1:1:0:0;F:Origin Y:2:-1:1:0:0"},
    {"Sharpen", "Sharpen", "E:Strength:1:20:5:5"},
    {"Kalediscope", "Kalediscope", "E:Mirors:1:16:3:3;A:Primary:0:0;A:Secondary:0:0;E:Radius:1:100:100:100"},
    {"Gaussian blur (IIR)", "Gaussian blur (IIR)", "F:Radius:1:0,1:250:7,5:7,5;E:Iterations:1:4:2:2"},
    {"UnSharpen", "UnSharpen", "E:Radius:1:10:2:2;E:Amount:1:100:10:10"},
    {"Motion blur", "Motion blur", "A:Angle:22:22;E:Amount:1:100:10:10"},
    {"Sketch", "Sketch", "E:Level:1:255:90:90;A:Angle:28:28;E:Radius:1:20:5:5;E:Strength:0:100:50:50"},
    {"FilmStock", "FilmStock", "E:ISO:32:1600:640:640"},
    {"Selective blur", "Selective gaussian blur", "F:Radius:1:0,1:50:7,5:7,5;E:Threshold:1:100:8:8"},
    {"Tiltshift blur 2", "Tiltshift blur",
     "B:Low quality,Medium quality,High quality:0;E:Radius:1:250:15:15;A:Tilt:45:45;F:Length:2:0:1:0,5:0,5"},
    {"Diffuse", "Diffuse", "E:Max retries:1:10:3:3;E:Max distance:3:255:10:10;E:Strength:1:50:10:10"},
    {"Histogram equalize", "HistogramEqualize", "E:Strength:1:100:30:30"},
    {"Paint", "Paint", "A:Angle:30:30;E:Radius:1:20:9:9;E:Strength:1:100:50:50"},
    {"Cross blur", "Cross blur", "A:Angle:22:22;E:Amount:1:200:25:25"},
    {"Canny edge", "Canny", "F:Radius:1:0,1:15:5:5;E:LoThreshold:0:255:30:30;E:HiThreshold:0:255:60:60"},
    {"Clarity", "Clarity", "E:Amount:-100:100:0:0"},
    {"Vignette", "Vignette", "E:Amount:-100:100:0:0"},
    {"Exposure/Contrast", "Exposure/Contrast", "E:Exposure:-100:100:0:0;E:Contrast:-100:100:0:0"},
};

// The kinds: fewest fields, which request array their slot indexes (with
// its size), and the field that holds the value the write-back rewrites.
struct TKind {
  char letter;
  // Counts the letter too: "E:Radius:1:100:10:10" has six fields, and its current value is field 4
  // counted from 0.
  int fewest;
  char array;  // 'I' GfxInt, 'F' GfxFloat, 'B' GfxBool, 'C' GfxColors, 'R' GfxRadio, 0 none
  int valueField;  // 0-based; -1 none
};

// Kinds that name the same array share one run of slots. Sketch has the items E, A, E, E, which
// take GfxInt 0, 1, 2 and 3. The array letters are a separate set from the kind letters: kind C
// goes to array B, kind Z to array C.
constexpr TKind kKinds[] = {
    {'L', 2, 0, -1}, {'Z', 2, 'C', 1}, {'S', 2, 0, -1}, {'B', 3, 'I', 2}, {'C', 3, 'B', 2},
    {'R', 3, 'R', 2}, {'A', 4, 'I', 2}, {'E', 6, 'I', 4}, {'F', 7, 'F', 5},
};

const TKind* KindOf(char letter) {
  for (const TKind& k : kKinds)
    if (k.letter == letter) return &k;
  return nullptr;
}

// The sizes are asked of a default request, so the parser's limit follows the arrays when their
// sizes change.
int ArraySize(char array) {
  const TGfxValues v;
  switch (array) {
    case 'I': return int(v.GfxInt.size());
    case 'F': return int(v.GfxFloat.size());
    case 'B': return int(v.GfxBool.size());
    case 'C': return int(v.GfxColors.size());
    case 'R': return 256;  // GfxRadio is one byte
    default: return 0;
  }
}

// Readers of numeric fields: the kind's default when unreadable, noted.
struct TFieldReader {
  // Holds references to the item's fields and the description's problem list, so a reader must not
  // outlive the loop pass that made it. Field numbers are 0-based here and 1-based in the
  // messages.
  const QStringList& f;
  QStringList& problems;
  int item;
  int Int(int k, int def) {
    bool ok = false;
    const int v = f.value(k).trimmed().toInt(&ok);
    if (ok) return v;
    problems << QStringLiteral("item %1: field %2 \"%3\" is no whole number").arg(item).arg(k + 1).arg(f.value(k));
    return def;
  }
  double Real(int k, double def) {
    double v = def;
    if (ParseValue(f.value(k), v)) return v;
    problems << QStringLiteral("item %1: field %2 \"%3\" is no number").arg(item).arg(k + 1).arg(f.value(k));
    return def;
  }
};

// Parsing and storing both split with this function, which is what makes a parsed itemIndex point
// at the right item when the text is rewritten.
QStringList SplitItems(const QString& text) {
  QStringList items = text.trimmed().split(';');
  for (QString& s : items) s = s.trimmed();
  return items;
}

}  // namespace

// Only a bad head (fewer than three items, or an effect number out of range) leaves ok false. A
// faulty control item is noted and left out, or kept with default values, and the rest is still
// read. The first item is not looked at.
TFxDescription ParseFxDescription(const QString& text) {
  TFxDescription d;
  const QStringList items = SplitItems(text);
  if (items.size() < 3) {
    d.problems << QStringLiteral("a description needs \"0\", the effect number and a name");
    return d;
  }
  bool ok = false;
  d.id = items[1].toInt(&ok);
  if (!ok || d.id < 0 || d.id >= kGfxEffectCount) {
    d.problems << QStringLiteral("\"%1\" is no effect number").arg(items[1]);
    return d;
  }
  d.name = items[2];
  d.ok = true;

  // Next free slot per request array, indexed by the array's letter code; the letters are ASCII,
  // so 128 entries are enough.
  int counters[128] = {};
  for (int n = 3; n < items.size(); ++n) {
    const QStringList f = items[n].split(':');
    const QString letter = f[0].trimmed().toUpper();
    const TKind* kind = letter.size() == 1 ? KindOf(letter[0].toLatin1()) : nullptr;
    if (!kind) {
      // Counted apart from the other problems because BuildControls shows one message for each
      // unknown kind.
      ++d.unknownKinds;
      d.problems << QStringLiteral("item %1: unknown kind \"%2\"").arg(n + 1).arg(f[0]);
      continue;
    }
    if (f.size() < kind->fewest) {
      d.problems << QStringLiteral("item %1: too few fields").arg(n + 1);
      continue;
    }
    TFxItem it;
    it.kind = kind->letter;
    it.itemIndex = n;
    it.fields = f;
    if (kind->array) {
      // Items rejected above never reach this counter, so they use up no slot and the next good
      // item of that array takes the number.
      int& c = counters[int(kind->array)];
      if (c >= ArraySize(kind->array)) {
        d.problems << QStringLiteral("item %1: more controls of its kind than the request holds").arg(n + 1);
        continue;
      }
      it.slot = c++;
    }
    TFieldReader r{f, d.problems, n + 1};
    switch (kind->letter) {
      case 'L': it.caption = f[1]; break;
      case 'Z': {
        bool hexOk = false;
        // An unreadable colour is noted, but the item stays, with 0 for each pair that could not
        // be read.
        it.color = HexRGBToColor(f[1].trimmed(), &hexOk);
        if (!hexOk) d.problems << QStringLiteral("item %1: \"%2\" is no RRGGBB colour").arg(n + 1).arg(f[1]);
        break;
      }
      // The number is a gap in pixels, 10 when unreadable.
      case 'S': it.number = r.Int(1, 10); break;
      case 'B':
        // The number is the index of the chosen text, so "Low quality,Medium quality,High
        // quality:0" starts with the first one.
        it.choices = f[1].split(',');
        it.number = r.Int(2, 1);
        break;
      case 'C':
      case 'R':
        it.caption = f[1];
        // Any text other than "1" means off, and no problem is noted for it.
        it.number = f[2].trimmed() == QLatin1String("1") ? 1 : 0;
        break;
      case 'A':
        it.caption = f[1];
        // The kind has no range fields; the limits are those of the angle edit, -180 to 180.
        it.value = r.Int(2, 50);
        it.def = r.Int(3, 50);
        break;
      case 'E':
        it.caption = f[1];
        it.min = r.Int(2, 0);
        it.max = r.Int(3, 100);
        it.value = r.Int(4, 50);
        it.def = r.Int(5, 50);
        break;
      case 'F':
        it.caption = f[1];
        it.decimals = r.Int(2, 1);
        it.min = r.Real(3, 0.1);
        it.max = r.Real(4, 100);
        it.value = r.Real(5, 50);
        it.def = r.Real(6, 50);
        break;
    }
    d.items.push_back(it);
  }
  return d;
}

// Puts the table into the stored form, such as "0;8;Sepia;E:Strength:1:100:50:50". Name and
// controls go through one arg call, so a percent sign in the name could not be taken for a place
// marker.
QStringList FxBuiltInDescriptions() {
  QStringList out;
  for (int id = 0; id < kGfxEffectCount; ++id)
    out << QStringLiteral("0;%1;%2;%3").arg(id).arg(QLatin1String(kBuiltIn[id].name), QLatin1String(kBuiltIn[id].controls));
  return out;
}

QString FxListText(int id) {
  return id >= 0 && id < kGfxEffectCount ? QString::fromLatin1(kBuiltIn[id].listText) : QString();
}

// The red byte comes first in the text although it is the low byte of the colour: 0x008D6756 gives
// "56678D". Each part is padded to two digits because HexRGBToColor reads fixed pairs.
QString ColorToHexRGB(vcl::TColor c) {
  return QStringLiteral("%1%2%3")
      .arg(vcl::GetRValue(c), 2, 16, QLatin1Char('0'))
      .arg(vcl::GetGValue(c), 2, 16, QLatin1Char('0'))
      .arg(vcl::GetBValue(c), 2, 16, QLatin1Char('0'))
      .toUpper();
}

// A pair that is missing or not hexadecimal becomes 0 and the others still count: "12G0FF" gives
// red 0x12, green 0 and blue 0xFF, with ok false. Characters after the sixth are ignored, and ok
// may be null.
vcl::TColor HexRGBToColor(const QString& text, bool* ok) {
  bool all = true;
  int ch[3];
  for (int k = 0; k < 3; ++k) {
    bool pairOk = false;
    const QString pair = text.mid(2 * k, 2);
    ch[k] = pair.size() == 2 ? pair.toInt(&pairOk, 16) : 0;
    if (!pairOk) ch[k] = 0;
    all = all && pairOk;
  }
  if (ok) *ok = all;
  return vcl::RGBColor(ch[0], ch[1], ch[2]);
}

// Parses the text again to find each slot, then replaces just the value field. Ranges, defaults
// and items the parser left out keep their content, apart from blanks around items. A text with a
// bad head is returned unchanged.
QString StoreFxDescription(const QString& text, const TGfxValues& v) {
  const TFxDescription d = ParseFxDescription(text);
  if (!d.ok) return text;
  QStringList items = SplitItems(text);
  for (const TFxItem& it : d.items) {
    const TKind* kind = KindOf(it.kind);
    // Labels and gaps hold no value and stay as written.
    if (!kind || kind->valueField < 0 || it.slot < 0) continue;
    QString value;
    const size_t s = size_t(it.slot);
    switch (it.kind) {
      case 'Z': value = ColorToHexRGB(v.GfxColors[s]); break;
      case 'B':
      case 'A':
      case 'E': value = QString::number(v.GfxInt[s]); break;
      case 'C': value = v.GfxBool[s] ? QStringLiteral("1") : QStringLiteral("0"); break;
      // GfxRadio holds one slot number, so at most one radio item is written as 1.
      case 'R': value = it.slot == v.GfxRadio ? QStringLiteral("1") : QStringLiteral("0"); break;
      // A float widened to double shows digits it never held: 0.1 becomes 0.10000000149. Rounding
      // to eight digits first gives 0.1 again before the item's decimals are applied.
      case 'F': {
        // Eight significant digits, then the item's own decimals, with a comma.
        const double eight = QString::number(double(v.GfxFloat[s]), 'g', 8).toDouble();
        value = FormatValue(eight, std::clamp(it.decimals, 0, 4)).replace('.', ',');
        break;
      }
    }
    QStringList f = it.fields;
    f[kind->valueField] = value;
    // itemIndex counts from the start of the whole text, head included, so the first control item
    // is 3.
    items[it.itemIndex] = f.join(':');
  }
  return items.join(';');
}

// ---------------------------------------------------------------------------

TFxColorPanel::TFxColorPanel(QWidget* parent, vcl::TColor color) : vcl::TPanel(parent), color_(color) {
  setFrameStyle(QFrame::Box | QFrame::Plain);  // single border, not 3-D
  // Without this the widget would not paint the palette's Window colour, through which SetColor
  // shows its value.
  setAutoFillBackground(true);
  SetColor(color);
}

void TFxColorPanel::SetColor(vcl::TColor c) {
  color_ = c;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, vcl::ToQColor(c));
  setPalette(pal);
}

// A cancelled dialog leaves the colour as it was and gives false, so the caller knows not to take
// it over.
bool TFxColorPanel::ChooseColor() {
  QColorDialog dlg(vcl::ToQColor(color_), this);
  if (vcl::ShowModal(&dlg) != vcl::mrOk) return false;
  SetColor(vcl::FromQColor(dlg.selectedColor()));
  return true;
}

// Counts as a click only when the left button is let go inside the panel, so dragging off it
// cancels.
void TFxColorPanel::mouseReleaseEvent(QMouseEvent* e) {
  vcl::TPanel::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit Clicked();
}

// ---------------------------------------------------------------------------

TEffectCatalogue::TEffectCatalogue(TGfxValues& request, std::function<void()> startEffect, QObject* parent)
    : QObject(parent), FxCtrls(FxBuiltInDescriptions()), request_(request), startEffect_(std::move(startEffect)) {}

// Sets the request to the start values as it goes, reading them back from the controls where a
// control may have adjusted them. It gives false when the index or the description is unusable;
// the old controls are gone by then, so the panel stays empty.
bool TEffectCatalogue::BuildControls(QWidget* panel, int top, int left) {
  // Freed from the last to the first, at once: the panel is rebuilt now.
  const QList<QWidget*> old = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (int k = int(old.size()) - 1; k >= 0; --k) delete old[k];

  if (current_ < 0 || current_ >= FxCtrls.size()) return false;
  const TFxDescription d = ParseFxDescription(FxCtrls[current_]);
  if (!d.ok) return false;
  request_.GfxId = d.id;

  for (int n = 0; n < d.unknownKinds; ++n) vcl::ShowMessage(QStringLiteral("Control not suported"));

  constexpr int kWidth = 137;
  int y = top;
  // Connections wait until every control is ready. A signal sent while start values are being set
  // would otherwise reach PositionChange before the Tag is there and start the effect on a
  // half-filled request.
  std::vector<std::function<void()>> connectLater;
  for (const TFxItem& it : d.items) {
    // Labels have no slot; the 0 only keeps the index valid, and their branch does not use it.
    const size_t s = size_t(std::max(0, it.slot));
    QWidget* control = nullptr;
    switch (it.kind) {
      case 'L': {
        auto* c = new vcl::TLabel(panel, it.caption);
        c->adjustSize();
        control = c;
        break;
      }
      case 'Z': {
        auto* c = new TFxColorPanel(panel, it.color);
        c->resize(kWidth, 24);
        request_.GfxColors[s] = it.color;
        connectLater.push_back([this, c] { connect(c, &TFxColorPanel::Clicked, this, [this, c] { PositionChange(c); }); });
        control = c;
        break;
      }
      // Moves the next control down and skips the shared placing below, since there is no widget.
      case 'S': y += it.number; continue;
      case 'B': {
        auto* c = new vcl::TComboBox(panel);
        c->SetItems(it.choices);
        c->SetItemIndex(it.number);
        c->resize(kWidth, c->sizeHint().height());
        c->setCursor(Qt::PointingHandCursor);
        // Taken from the combo box and not from the item, so the request holds the index the
        // control really shows.
        request_.GfxInt[s] = c->ItemIndex();
        connectLater.push_back([this, c] {
          connect(c, &QComboBox::currentIndexChanged, this, [this, c] { PositionChange(c); });
        });
        control = c;
        break;
      }
      case 'C': {
        auto* c = new vcl::TCheckBox(panel, it.caption);
        c->SetChecked(it.number == 1);
        c->resize(kWidth, c->sizeHint().height());
        request_.GfxBool[s] = c->Checked();
        connectLater.push_back([this, c] { connect(c, &QCheckBox::clicked, this, [this, c] { PositionChange(c); }); });
        control = c;
        break;
      }
      case 'R': {
        auto* c = new vcl::TRadioButton(panel, it.caption);
        c->SetChecked(it.number == 1);
        c->resize(kWidth, c->sizeHint().height());
        // Unchecked buttons write nothing. When no button of an effect is checked, GfxRadio keeps
        // its earlier value.
        if (c->Checked()) request_.GfxRadio = uint8_t(it.slot);
        connectLater.push_back(
            [this, c] { connect(c, &QRadioButton::clicked, this, [this, c] { PositionChange(c); }); });
        control = c;
        break;
      }
      case 'A': {
        auto* c = new TqsAngleEdit(panel);
        c->resize(kWidth, 33);
        c->SetEditSize(32);
        c->SetCaption(it.caption);
        c->FontColor = vcl::clGray;
        // Whole degrees, because the value goes to GfxInt.
        c->SetFloatDecimals(0);
        c->SetValue(it.value);
        c->SetDefaultValue(it.def);
        c->setCursor(Qt::PointingHandCursor);
        request_.GfxInt[s] = c->IntValue();
        control = c;
        break;
      }
      case 'E':
      case 'F': {
        auto* c = new TqsSliderEdit(panel);
        c->resize(kWidth, 24);
        c->SetEditSize(it.kind == 'F' ? 48 : 32);
        c->SetCaption(it.caption);
        c->FontColor = vcl::clGray;
        // This order matters: a minimum above the start value moves the value.
        c->SetFloatDecimals(it.kind == 'F' ? it.decimals : 0);
        c->SetValueMin(it.min);
        c->SetValueMax(it.max);
        c->SetValue(it.value);
        c->SetDefaultValue(it.def);
        c->setCursor(Qt::PointingHandCursor);
        // Read back after range and value are set, so that the request gets the value the slider
        // settled on.
        if (it.kind == 'F') request_.GfxFloat[s] = float(c->Value());
        else request_.GfxInt[s] = c->IntValue();
        control = c;
        break;
      }
      default: continue;
    }
    // Slider and angle edit share this base class and its Changed signal, so one connection serves
    // both.
    if (auto* edit = qobject_cast<TqsValueEdit*>(control)) {
      edit->setFocusPolicy(Qt::StrongFocus);
      connectLater.push_back(
          [this, edit] { connect(edit, &TqsValueEdit::Changed, this, [this, edit] { PositionChange(edit); }); });
    }
    // PositionChange finds the request entry by this number alone; the sender's class tells it
    // which array is meant.
    vcl::SetTag(control, std::max(0, it.slot));
    vcl::SetKeepsOwnText(control);  // the Tag is a slot of the request, no text number
    control->move(left, y);
    control->show();
    // The next control starts 8 pixels below this one; S items add to that.
    y += control->height() + 8;
  }
  for (auto& c : connectLater) c();
  return true;
}

// The request still holds the values of effect FxLast, so they belong in that description and not
// in the one of current_. Nothing is stored before an effect has been shown or after an index out
// of range.
void TEffectCatalogue::StoreControls() {
  if (FxLast == kNoEffect || FxLast < 0 || FxLast >= FxCtrls.size()) return;
  FxCtrls[FxLast] = StoreFxDescription(FxCtrls[FxLast], request_);
}

// The order matters: BuildControls overwrites the request, so the user's values must be in FxCtrls
// before it runs. Coming back to an effect then builds its controls from the stored values.
bool TEffectCatalogue::ShowEffect(int index, QWidget* panel) {
  StoreControls();
  current_ = index;
  const bool built = BuildControls(panel, 0, 0);
  // Set even when the build failed. An index out of range is turned away by StoreControls, and a
  // description with a bad head comes back from StoreFxDescription as it was.
  FxLast = current_;
  return built;
}

// Copies the sender's value into the request array that fits its class, at the slot kept in its
// Tag.
void TEffectCatalogue::PositionChange(QObject* sender) {
  const int tag = vcl::TagOf(sender);
  // Takes any of the request's arrays, so each branch checks the Tag against the size of the array
  // it writes to.
  auto inRange = [tag](const auto& a) { return tag >= 0 && size_t(tag) < a.size(); };
  if (auto* s = qobject_cast<TqsSliderEdit*>(sender)) {
    if (s->FloatDecimals() != 0) {
      if (inRange(request_.GfxFloat)) request_.GfxFloat[size_t(tag)] = float(s->Value());
    } else if (inRange(request_.GfxInt)) {
      request_.GfxInt[size_t(tag)] = s->IntValue();
    }
  } else if (auto* a = qobject_cast<TqsAngleEdit*>(sender)) {
    if (inRange(request_.GfxInt)) request_.GfxInt[size_t(tag)] = a->IntValue();
  } else if (qobject_cast<QRadioButton*>(sender)) {
    request_.GfxRadio = uint8_t(tag);
  } else if (auto* c = qobject_cast<QCheckBox*>(sender)) {
    if (inRange(request_.GfxBool)) request_.GfxBool[size_t(tag)] = c->isChecked();
  } else if (auto* b = qobject_cast<QComboBox*>(sender)) {
    if (inRange(request_.GfxInt)) request_.GfxInt[size_t(tag)] = b->currentIndex();
  } else if (auto* p = qobject_cast<TFxColorPanel*>(sender)) {
    if (inRange(request_.GfxColors)) {
      // The request's colour is put on the panel first, so the dialog opens with the value in use.
      p->SetColor(request_.GfxColors[size_t(tag)]);
      if (p->ChooseColor()) request_.GfxColors[size_t(tag)] = p->Color();
    }
  }
  // Reached by every sender, also after a cancelled colour dialog; an empty callback is allowed.
  if (startEffect_) startEffect_();
}

}  // namespace fx
