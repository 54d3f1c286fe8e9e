/*
 * Works out which tiles cover the view around a centre and gets each from memory, from disk or
 * from the tile source. Paint draws what memory and disk hold, then starts fetches for the rest.
 * An answer is checked by DecodeTile, kept in both caches or marked as missing, and announced by
 * TileArrived; its free slot then goes to the next visible tile. requestMissing looks in memory
 * only, so Paint must try the disk first.
 */
#include "browser/SlippyMap.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "vcl/AtomicFile.h"

namespace slippy {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Here the projected world is exactly square: y is 0 at +85.05° and the world size at -85.05°.
// Nearer the poles y would grow without bound.
constexpr double kMaxLatitude = 85.05112877980659;
double worldSize(int zoom) { return kTileSize * std::ldexp(1.0, zoom); }
}  // namespace

// x grows to the east and y to the south. At zoom 0, latitude 0 and longitude 0 give (128, 128),
// the middle of the single tile.
QPointF LatLonToWorld(double lat, double lon, int zoom) {
  const double size = worldSize(zoom);
  const double phi = std::clamp(lat, -kMaxLatitude, kMaxLatitude) * kPi / 180;
  const double x = (lon + 180) / 360 * size;
  const double y = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / kPi) / 2 * size;
  return {x, y};
}

// The inverse of LatLonToWorld, without limits: an x beyond the world gives a longitude beyond
// ±180, which SetCentre later clamps.
void WorldToLatLon(QPointF world, int zoom, double& lat, double& lon) {
  const double size = worldSize(zoom);
  lon = world.x() / size * 360 - 180;
  const double n = kPi * (1 - 2 * world.y() / size);
  lat = std::atan(std::sinh(n)) * 180 / kPi;
}

// 48.51 gives 48 degrees, 30 minutes (0.51 x 60 = 30.6, cut off) and about 36 seconds. The seconds
// keep their fraction.
void DegreesToDms(double value, int& degrees, int& minutes, double& seconds) {
  degrees = int(std::trunc(value));
  minutes = int(std::trunc((value - degrees) * 60));
  seconds = (value - (degrees + minutes / 60.0)) * 3600;
}

bool ParseCoordinate(const QString& text, bool latitude, double& value) {
  QString t = text.trimmed();
  // Two separators, as in "1,234.5", are refused, while "1,234" reads as 1.234.
  if (t.count(QLatin1Char('.')) + t.count(QLatin1Char(',')) > 1) return false;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  // The finite test is needed for NaN, which compares false with any limit and would pass the
  // range test. On failure value stays untouched.
  if (!ok || !std::isfinite(v) || std::fabs(v) > (latitude ? 90 : 180)) return false;
  value = v;
  return true;
}

QImage DecodeTile(const QByteArray& body) {
  QBuffer buffer;
  buffer.setData(body);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The size is checked before the pixels are decoded.
  if (reader.size() != QSize(kTileSize, kTileSize)) return {};
  QImage img = reader.read();
  // A body that breaks off after a good header can still fail here, so the result is measured
  // again.
  return img.size() == QSize(kTileSize, kTileSize) ? img : QImage();
}

// ---- network source -------------------------------------------------------------------

TNetworkTileSource::TNetworkTileSource(const QString& addressTemplate)
    : template_(addressTemplate), net_(new QNetworkAccessManager) {}

// The manager has no parent, so it is deleted here; running replies are its children and go with
// it.
TNetworkTileSource::~TNetworkTileSource() { delete net_; }

QString TNetworkTileSource::Address(const QString& t, const TTileKey& k) {
  return QString(t)
      .replace(QLatin1String("{z}"), QString::number(k.z))
      .replace(QLatin1String("{x}"), QString::number(k.x))
      .replace(QLatin1String("{y}"), QString::number(k.y));
}

void TNetworkTileSource::Fetch(const TTileKey& key, std::function<void(const QByteArray&)> done) {
  QNetworkRequest request{QUrl(Address(template_, key))};
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mervalo/7.09.00"));
  // A stalled transfer ends as an error after 20 seconds; otherwise it would keep one of the map's
  // request slots.
  request.setTransferTimeout(20000);
  QNetworkReply* reply = net_->get(request);
  // A body that grows beyond the limit is cut off at once.
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
    // abort() leads to finished with an error, so done still gets its one answer, an empty array.
    if (received > kMaxBody) reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
    // Deletion is deferred because this code runs inside a signal of the reply.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // Without a length header this is 0 and passes the test below, so the body itself is measured
    // too.
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (reply->error() != QNetworkReply::NoError || status != 200 || !type.startsWith(QLatin1String("image/")) ||
        length > kMaxBody) {
      done({});
      return;
    }
    // One byte more than allowed is read, which tells a body that is too long from one of exactly
    // kMaxBody bytes.
    const QByteArray body = reply->read(kMaxBody + 1);
    done(body.size() > kMaxBody ? QByteArray() : body);
  });
}

// ---- disk cache ---------------------------------------------------------------------------

TTileCache::TTileCache(const QString& folder, int maxFiles) : folder_(folder), maxFiles_(std::max(16, maxFiles)) {
  // Counting what earlier runs left lets the limit hold across program starts.
  QDirIterator it(folder_, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++files_;
  }
}

QString TTileCache::Path(const TTileKey& k) const {
  return QStringLiteral("%1/%2/%3/%4.png").arg(folder_).arg(k.z).arg(k.x).arg(k.y);
}

QImage TTileCache::Load(const TTileKey& key) {
  const QString path = Path(key);
  if (!QFileInfo(path).isFile()) return {};
  QByteArray data;
  QImage img;
  if (vcl::ReadRegularFile(path, TNetworkTileSource::kMaxBody, &data)) img = DecodeTile(data);
  // Reached when reading or decoding failed. The count drops only if the file really went.
  if (img.isNull() && QFile::remove(path)) --files_;
  return img;
}

bool TTileCache::Store(const TTileKey& key, const QByteArray& body) {
  const QString path = Path(key);
  // Asked before the write, since afterwards the file exists in either case; replacing a tile must
  // not raise the count.
  const bool existed = QFileInfo::exists(path);
  QDir().mkpath(QFileInfo(path).path());
  if (!vcl::WriteFileAtomic(path, body)) return false;
  if (!existed && ++files_ > maxFiles_) trim();
  return true;
}

// Age is the time of writing, as Load does not touch the file. With a limit of 20000, the store
// that makes 20001 files leaves the newest 18000 and removes 2001.
void TTileCache::trim() {
  std::vector<std::pair<QDateTime, QString>> all;
  QDirIterator it(folder_, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    all.emplace_back(it.fileInfo().lastModified(), p);
  }
  std::sort(all.begin(), all.end());
  const size_t keep = size_t(maxFiles_) * 9 / 10;
  // Written as a sum because all.size() - keep would wrap around, being unsigned, if fewer files
  // than keep were found.
  for (size_t i = 0; i + keep < all.size(); ++i) QFile::remove(all[i].second);
  files_ = int(std::min(all.size(), keep));
}

// ---- the map ------------------------------------------------------------------------------

TIESlippyMap::TIESlippyMap(std::unique_ptr<TTileSource> source, const QString& cacheFolder, QObject* parent)
    : QObject(parent), source_(std::move(source)), cache_(cacheFolder) {}

// Fetch callbacks share this flag and may outlive the map; they test it before touching any
// member.
TIESlippyMap::~TIESlippyMap() { *alive_ = false; }

void TIESlippyMap::SetZoom(int z) { zoom_ = std::clamp(z, kMinZoom, kMaxZoom); }

void TIESlippyMap::SetCentre(double lat, double lon) {
  lat_ = std::clamp(lat, -kMaxLatitude, kMaxLatitude);
  lon_ = std::clamp(lon, -180.0, 180.0);
}

// Resets the centre point to the middle of the view, so a SetCentrePoint of the caller's own has
// to come afterwards.
void TIESlippyMap::SetViewSize(QSize size) {
  view_ = size.expandedTo(QSize(1, 1));
  centrePoint_ = QPointF(view_.width() / 2.0, view_.height() / 2.0);
}

void TIESlippyMap::ViewToLatLon(QPointF p, double& lat, double& lon) const {
  WorldToLatLon(LatLonToWorld(lat_, lon_, zoom_) + (p - centrePoint_), zoom_, lat, lon);
}

QPointF TIESlippyMap::LatLonToView(double lat, double lon) const {
  return LatLonToWorld(lat, lon, zoom_) - LatLonToWorld(lat_, lon_, zoom_) + centrePoint_;
}

// A positive dx moves the centre east, a positive dy south. SetCentre stops it at the edge of the
// world; there is no wrap at 180°.
void TIESlippyMap::Pan(double dx, double dy) {
  double lat, lon;
  ViewToLatLon(centrePoint_ + QPointF(dx, dy), lat, lon);
  SetCentre(lat, lon);
}

QList<TTileKey> TIESlippyMap::visibleTiles() const {
  const QPointF origin = LatLonToWorld(lat_, lon_, zoom_) - centrePoint_;  // world point at view (0, 0)
  const int n = 1 << zoom_;
  const int x0 = int(std::floor(origin.x() / kTileSize)), y0 = int(std::floor(origin.y() / kTileSize));
  // The last pixel counts, not the one after it: from origin 0, a 512-pixel view ends at 511 and
  // needs tiles 0 and 1. floor keeps a view left of the world at -1, where a plain cast could give
  // 0 and ask for a tile out of sight.
  const int x1 = int(std::floor((origin.x() + view_.width() - 1) / kTileSize));
  const int y1 = int(std::floor((origin.y() + view_.height() - 1) / kTileSize));
  QList<TTileKey> keys;
  for (int y = std::max(0, y0); y <= std::min(n - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(n - 1, x1); ++x) keys.push_back({zoom_, x, y});
  return keys;
}

void TIESlippyMap::Paint(QPainter& painter) {
  const QPointF origin = LatLonToWorld(lat_, lon_, zoom_) - centrePoint_;
  for (const TTileKey& k : visibleTiles()) {
    QImage* tile = memory_.object(k);
    if (!tile) {
      QImage cached = cache_.Load(k);
      if (!cached.isNull()) {
        tile = new QImage(cached);
        // The cache owns the image from here on. At cost 1 of 256 the new entry itself stays, so
        // the pointer holds for the drawing below.
        memory_.insert(k, tile);
      }
    }
    if (tile) painter.drawImage(QPointF(k.x * kTileSize - origin.x(), k.y * kTileSize - origin.y()), *tile);
  }
  requestMissing();
}

void TIESlippyMap::requestMissing() {
  if (!source_) return;
  for (const TTileKey& k : visibleTiles()) {
    if (int(pending_.size()) >= kMaxInFlight) return;
    if (memory_.contains(k) || pending_.contains(k) || missing_.contains(k)) continue;
    // Marked before Fetch, so that a repaint while the answer is under way does not ask twice.
    pending_.insert(k);
    ++requests_;
    source_->Fetch(k, [this, k, alive = alive_](const QByteArray& body) {
      if (!*alive) return;
      pending_.remove(k);
      const QImage img = DecodeTile(body);
      // A tile that failed its checks shows as missing and is not asked for again this run.
      if (img.isNull()) {
        missing_.insert(k);
      } else {
        cache_.Store(k, body);
        memory_.insert(k, new QImage(img));
      }
      emit TileArrived();
      // The visible tiles are worked out afresh, so those panned out of view while waiting are
      // skipped.
      requestMissing();
    });
  }
}

}  // namespace slippy
