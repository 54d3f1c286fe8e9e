// Reading the command rows: which commands exist, the rows' document rules,
// holding the controls of commands not built yet disabled, and the icons.
#include "app/CommandTable.h"

#include <QAction>
#include <QEvent>
#include <QWidget>
#include <cstring>

namespace commands {

bool TCommandRow::Built() const {
  if (!IsCommand()) return true;
  return handler || (flags & (cfOption | cfDropDown));
}

std::vector<docstate::TDocControl> CommandDocControls() {
  // What may only take a built command away: hiding and disabling.
  constexpr uint32_t kTakesAway = docstate::dcDisable | docstate::dcHideOnClose | docstate::dcHideUnlaid |
                                  docstate::dcDisableOnOpen | docstate::dcExifDisable;
  std::vector<docstate::TDocControl> out;
  for (const TCommandRow& r : MainCommandTable()) {
    const uint32_t rules = r.Built() ? r.rules : r.rules & kTakesAway;
    if (r.name && rules) out.push_back({r.name, rules});
  }
  return out;
}

namespace {

constexpr const char* kHeld = "mvHeldDisabled";

// Turns a widget's enabling straight back.
class TDisabledHold : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::EnabledChange)
      if (auto* w = qobject_cast<QWidget*>(o); w && w->isEnabled()) w->setEnabled(false);
    return false;
  }
};

}  // namespace

void HoldDisabled(QObject* o) {
  if (!o || HeldDisabled(o)) return;
  o->setProperty(kHeld, true);
  if (auto* a = qobject_cast<QAction*>(o)) {
    a->setEnabled(false);
    QObject::connect(a, &QAction::enabledChanged, a, [a](bool on) {
      if (on) a->setEnabled(false);
    });
  } else if (auto* w = qobject_cast<QWidget*>(o)) {
    w->setEnabled(false);
    w->installEventFilter(new TDisabledHold(w));
  }
}

bool HeldDisabled(const QObject* o) { return o && o->property(kHeld).toBool(); }

}  // namespace commands

// ---- icons -----------------------------------------------------------------

namespace commands {

namespace {

// The pictures of the buttons whose image index follows a choice, by the
// index the choosing code gives them.
struct TImageVariant {
  const char* button;
  int imageIndex;
  const char* icon;
};
constexpr TImageVariant kImageVariants[] = {
    {"Select_AdvGlowButton", 2, "mv-select-rectangle"},
    {"Select_AdvGlowButton", 3, "mv-select-ellipse"},
    {"Select_AdvGlowButton", 56, "mv-select-square"},
    {"Select_AdvGlowButton", 57, "mv-select-circle"},
    {"Select_AdvGlowButton", 45, "mv-select-rounded"},
    {"Lasso_AdvGlowButton", 5, "mv-lasso"},
    {"Lasso_AdvGlowButton", 4, "mv-lasso-polygon"},
    {"Pen_AdvGlowButton", 7, "mv-pen"},
    {"Pen_AdvGlowButton", 64, "mv-pen-line"},
    {"Pen_AdvGlowButton", 65, "mv-pen-shapes"},
    {"Brush_AdvGlowButton", 8, "mv-brush"},
    {"Brush_AdvGlowButton", 76, "mv-brush-gradient"},
    {"Brush_AdvGlowButton", 62, "mv-brush-layer"},
    {"Brush_AdvGlowButton", 63, "mv-brush-magic"},
    {"Brush_AdvGlowButton", 72, "mv-brush-history"},
    {"Clone_AdvGlowButton", 9, "mv-clone"},
    {"Clone_AdvGlowButton", 61, "mv-repair"},
    {"Clone_AdvGlowButton", 60, "mv-clone-tool"},
    {"Clone_AdvGlowButton", 74, "mv-copy-tool"},
    {"Clone_AdvGlowButton", 69, "mv-clone-layer"},
    // The text kinds: glowing, curved and several lines have pictures of their own.
    {"Glow_AdvGlowButton", 59, "mv-text-glow"},
    {"Glow_AdvGlowButton", 43, "mv-text-glow"},
    {"Glow_AdvGlowButton", 70, "mv-text-curved"},
    {"Glow_AdvGlowButton", 77, "mv-text-multiline"},
    {"Print_AdvGlowButton", 120, "mv-print-poster"},
    {"Print_AdvGlowButton", 119, "mv-print-simple"},
    {"SelObj_AdvGlowMenuButton", 0, "mv-object-arrow"},
    {"SelObj_AdvGlowMenuButton", 1, "mv-object-rectangle"},
    {"SelObj_AdvGlowMenuButton", 2, "mv-object-ellipse"},
    {"SelObj_AdvGlowMenuButton", 3, "mv-object-line"},
    {"SelObj_AdvGlowMenuButton", 4, "mv-object-polyline"},
};

}  // namespace

const char* ButtonIcon(const TCommandRow& r, int imageIndex) {
  if (!r.icon || !r.name) return nullptr;
  for (const TImageVariant& v : kImageVariants)
    if (v.imageIndex == imageIndex && std::strcmp(v.button, r.name) == 0) return v.icon;
  return r.icon;
}

}  // namespace commands
