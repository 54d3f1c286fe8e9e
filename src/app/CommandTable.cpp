// Reading the command rows: which commands exist, the rows' document rules,
// holding the controls of commands not built yet disabled, and the icons.
#include "app/CommandTable.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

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

void UseIconThemes() {
  static bool done = false;
  if (done) return;
  done = true;
  // The desktop's platform integration names the theme and its folders; a
  // session without one (offscreen, a bare X server) looks in the XDG folders.
  QStringList paths = QIcon::themeSearchPaths();
  QStringList wanted;
  const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
  wanted << dataHome + QStringLiteral("/icons") << QDir::homePath() + QStringLiteral("/.icons");
  const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
  for (const QString& d : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) wanted << d + QStringLiteral("/icons");
  for (const QString& p : wanted)
    if (!paths.contains(p)) paths << p;
  QIcon::setThemeSearchPaths(paths);
  QIcon::setFallbackThemeName(QString::fromLatin1(kFallbackIconTheme));
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
}

QImage GreyOf(const QImage& colour) {
  QImage grey = colour.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const int g = qGray(line[x]);
      line[x] = qRgba(g, g, g, qAlpha(line[x]));
    }
  }
  return grey;
}

QIcon ToolbarIcon(const char* name, int px, bool colour) {
  if (!name || !*name) return {};
  UseIconThemes();
  const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
  if (themed.isNull()) return {};
  QPixmap shown = themed.pixmap(QSize(px, px));
  if (shown.isNull()) return {};
  // A theme without this size gives the nearest smaller one: the set's size holds.
  if (shown.size() != QSize(px, px))
    shown = shown.scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QIcon icon;
  // Grey icons turn to colour under the mouse, as the hot images do.
  icon.addPixmap(colour ? shown : QPixmap::fromImage(GreyOf(shown.toImage())), QIcon::Normal);
  icon.addPixmap(shown, QIcon::Active);
  return icon;
}

}  // namespace commands
