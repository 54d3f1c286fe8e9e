/*
 * Holds the table of blend operations and turns it into a pop-up menu with two sub-menus. Build
 * stores the operation number on each item as a dynamic property, and OperationOf reads it back;
 * FindItem and Mark rely on that number and descend into the sub-menus by recursion. Ticks are not
 * exclusive by themselves, so whoever handles a click has to call Mark afterwards.
 */
#include "layers/BlendModeMenu.h"

#include <QMenu>

#include "vcl/Controls.h"

TIERenderOperation NewLayerOperation = ielNormal;

namespace blendmenu {

using P = TPlace;
// The order here is the menu order, and the short variant takes the first 19 rows, ending with
// "Color1". A row inserted above that one shifts the cut, so ShortItemCount has to move with it,
// as ItemCount has to follow the row total. The 20 Top rows come first, then 8 Math and 15 Special
// rows.
const std::array<TBlendItem, ItemCount> Items = {{
    {P::Top, "Normal1", ielNormal, "Normal", true},
    {P::Top, "MIN1", ielMIN, "Min", false},
    {P::Top, "Mul1", ielMul, "Mul", false},
    {P::Top, "ColorBurn1", ielColorBurn, "ColorBurn/Farbig nachbelichten", false},
    {P::Top, "SoftBurn1", ielSoftBurn, "SoftBurn", false},
    {P::Top, "InverseVolorBurn1", ielInverseColorBurn, "InverseColorBurn", true},
    {P::Top, "MAX1", ielMAX, "Max", false},
    {P::Top, "Screen1", ielScreen, "Screen/neg.Mul.", false},
    {P::Top, "ColorEdge1", ielColorEdge, "ColorDodge/Farbig abwedeln", false},
    {P::Top, "SofrDodge1", ielSoftDodge, "SoftDodge", false},
    {P::Top, "InverseColorDodge1", ielInverseColorDodge, "InverseColorDodge", true},
    {P::Top, "Average1", ielAverage, "Average", false},
    {P::Top, "Exclusion1", ielExclusion, "Exclusion/Ausschluss", false},
    {P::Top, "Overlay1", ielOverlay, "Overlay/ineinader kop.", false},
    {P::Top, "Hardlight1", ielHardLight, "HardLight/hartes Licht", false},
    {P::Top, "Softlight1", ielSoftLight, "SoftLight/weiches Licht", true},
    {P::Top, "Hue1", ielHue, "Hue/Farbton", false},
    {P::Top, "Saruration1", ielSaturation, "Saturation/Sätigung", false},
    {P::Top, "Color1", ielColor, "Color/Farbe", false},
    {P::Top, "Luminanz1", ielLuminosity, "Luminosity/Luminanz", true},
    {P::Math, "Add1", ielAdd, "Add", false},
    {P::Math, "Sub1", ielSub, "Sub", false},
    {P::Math, "Div1", ielDiv, "Div", false},
    {P::Math, "Or1", ielOR, "Or", false},
    {P::Math, "And1", ielAND, "And", false},
    {P::Math, "XOR1", ielXOR, "Xor", false},
    {P::Math, "Subtractive1", ielSubtractive, "Subtractive", false},
    {P::Math, "Negation1", ielNegation, "Negation", false},
    {P::Special, "Reflect1", ielReflect, "Reflect", false},
    {P::Special, "Glow1", ielGlow, "Glow", false},
    {P::Special, "Interpolation1", ielInterpolation, "Interpolation", false},
    {P::Special, "Xfader1", ielXFader, "XFader", false},
    {P::Special, "Freeze1", ielFreeze, "Freeze", false},
    {P::Special, "Eat1", ielEat, "Eat", false},
    {P::Special, "Stamp1", ielStamp, "Stamp", false},
    {P::Special, "Red1", ielRed, "Red", false},
    {P::Special, "Green1", ielGreen, "Green", false},
    {P::Special, "Blue1", ielBlue, "Blue", false},
    {P::Special, "StereoBW1", ielStereoBW, "StereoBW", false},
    {P::Special, "StereoColor1", ielStereoColor, "StereoColor", false},
    {P::Special, "StereoColDubois1", ielStereoColorDubois, "StereoColDubois", false},
    {P::Special, "StereoEven1", ielStereoEven, "StereoEven", false},
    {P::Special, "StereoOdd1", ielStereoOdd, "StereoOdd", false},
}};

namespace {

// Marks what is not an operation item: separators and sub-menu headers.
constexpr const char* kOperationProperty = "blendOperation";

// The header is checkable so that Mark can show which sub-menu holds the ticked operation. It gets
// no operation property, so OperationOf returns -1 for it.
QMenu* subMenu(QMenu* parent, const char* name, const QString& title) {
  auto* sub = new QMenu(title, parent);
  sub->setObjectName(QString::fromLatin1(name));
  vcl::SetTag(sub, -1);
  QAction* header = parent->addMenu(sub);
  header->setObjectName(QString::fromLatin1(name));
  header->setCheckable(true);
  vcl::SetTag(header, -1);
  return sub;
}

void separator(QMenu* m) { vcl::SetTag(m->addSeparator(), -1); }

}  // namespace

QMenu* Build(QWidget* owner, const QString& objectName, std::function<void(vcl::TMenuItem*)> onClick,
             bool shortVariant) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(objectName);
  QMenu* math = nullptr;
  QMenu* special = nullptr;
  const int count = shortVariant ? ShortItemCount : ItemCount;
  for (int i = 0; i < count; ++i) {
    const TBlendItem& it = Items[size_t(i)];
    QMenu* target = menu;
    // A sub-menu is made when its first row turns up, which puts its header at that point of the
    // top level. The short variant never reaches such a row and so gets no empty sub-menus.
    if (it.place == P::Math) {
      if (!math) math = subMenu(menu, "LogMod1", QStringLiteral("math. Modi"));
      target = math;
    } else if (it.place == P::Special) {
      if (!special) {
        separator(menu);
        special = subMenu(menu, "spezMod1", QStringLiteral("spez. Modi"));
      }
      target = special;
    }
    // Tag, icon and property all derive from the operation and not from the row index, so rows can
    // be reordered without changing them. Operation 42, for example, gets Tag 746.
    auto* item = new vcl::TMenuItem(target, QString::fromUtf8(it.caption), TagBase + it.operation);
    item->setObjectName(QString::fromLatin1(it.name));
    item->ImageIndex = it.operation;
    item->setProperty(kOperationProperty, int(it.operation));
    item->setCheckable(true);
    item->setChecked(it.operation == ielNormal);
    target->addAction(item);
    // A click toggles a checkable item before this runs, so choosing the ticked item again unticks
    // it until Mark is called. setChecked does not emit triggered, so Mark cannot call back into
    // onClick.
    if (onClick) QObject::connect(item, &QAction::triggered, item, [item, onClick] { onClick(item); });
    // The short variant ends with "Color/Farbe": no separator after its last item.
    if (it.place == P::Top && it.separatorAfter && i + 1 < count) separator(menu);
  }
  return menu;
}

// The failure value is -1 because 0 is itself an operation.
int OperationOf(const QAction* item) {
  if (!item) return -1;
  const QVariant v = item->property(kOperationProperty);
  return v.isValid() ? v.toInt() : -1;
}

vcl::TMenuItem* FindItem(QMenu* menu, int operation) {
  if (!menu) return nullptr;
  for (QAction* a : menu->actions()) {
    if (QMenu* sub = a->menu()) {
      // The depth-first search goes on with the next action when a sub-menu has no match. The test
      // for operation >= 0 below keeps a search for -1 from matching a separator, whose own value
      // is -1.
      if (vcl::TMenuItem* found = FindItem(sub, operation)) return found;
    } else if (OperationOf(a) == operation && operation >= 0) {
      return qobject_cast<vcl::TMenuItem*>(a);
    }
  }
  return nullptr;
}

// The loop does not stop at a match, because the items after it still have to be unticked,
// including those in other sub-menus. For an operation in "math. Modi", the inner call ticks the
// item and returns it, and the outer call then ticks the header.
vcl::TMenuItem* Mark(QMenu* menu, int operation) {
  if (!menu) return nullptr;
  vcl::TMenuItem* marked = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    a->setChecked(false);
    if (QMenu* sub = a->menu()) {
      if (vcl::TMenuItem* inner = Mark(sub, operation)) {
        a->setChecked(true);
        marked = inner;
      }
    } else if (OperationOf(a) >= 0 && OperationOf(a) == operation) {
      a->setChecked(true);
      marked = qobject_cast<vcl::TMenuItem*>(a);
    }
  }
  return marked;
}

QString ButtonCaption(const QAction* item) {
  if (!item) return QString();
  QString t = item->text();
  // A doubled ampersand stands for a literal one, so it is parked as a control character while the
  // single marks are removed. "&Dodge && Burn" becomes "Dodge & Burn".
  t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  t.remove(QLatin1Char('&'));
  t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return t;
}

}  // namespace blendmenu
