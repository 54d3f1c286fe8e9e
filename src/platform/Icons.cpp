// Icons from the desktop's theme, the fallback theme and the program's own set.
#include "platform/Icons.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QSvgRenderer>

#include "platform/Paths.h"
#include "vcl/Controls.h"

namespace platform {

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

QString IconFolder() { return ShareFolder() + QStringLiteral("icons/"); }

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

namespace {

// Icon names are ours (lower-case words and dashes): never a path.
bool IsIconName(const QString& name) {
  if (name.isEmpty() || name.size() > 64) return false;
  for (QChar c : name)
    if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('-'))) return false;
  return true;
}

// A picture of the program's own set at px pixels; null when there is none.
// Drawn once per size: the tool bars ask again on every change of a button.
QImage OwnIcon(const QString& name, int px) {
  static QHash<QString, QImage> drawn;
  const QString key = name + QLatin1Char('@') + QString::number(px);
  if (auto it = drawn.constFind(key); it != drawn.constEnd()) return *it;
  QImage image;
  const QString file = IconFolder() + name + QStringLiteral(".svg");
  // Our pictures are a few kilobytes; anything else in their place is not one of them.
  if (QFileInfo info(file); info.isFile() && info.size() < 256 * 1024) {
    QSvgRenderer svg(file);
    if (svg.isValid()) {
      image = QImage(px, px, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter p(&image);
      svg.render(&p);
    }
  }
  drawn.insert(key, image);
  return image;
}

}  // namespace

QIcon ToolbarIcon(const QString& name, int px, bool colour) {
  if (!IsIconName(name) || px <= 0) return {};
  UseIconThemes();
  QPixmap shown;
  if (const QIcon themed = QIcon::fromTheme(name); !themed.isNull()) shown = themed.pixmap(QSize(px, px));
  if (shown.isNull()) {
    const QImage own = OwnIcon(name, px);
    if (own.isNull()) return {};
    shown = QPixmap::fromImage(own);
  }
  // A theme without this size gives the nearest smaller one: the set's size holds.
  if (shown.size() != QSize(px, px)) shown = shown.scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QIcon icon;
  // Grey icons turn to colour under the mouse, as the hot images do.
  icon.addPixmap(colour ? shown : QPixmap::fromImage(GreyOf(shown.toImage())), QIcon::Normal);
  icon.addPixmap(shown, QIcon::Active);
  return icon;
}

void SetButtonIcon(vcl::TAdvGlowButton* b, const QString& name, const TIconSet& set) {
  if (!b) return;
  b->SetImages([name, set](int) { return ToolbarIcon(name, set.px, set.colour); }, set.px);
}

}  // namespace platform
