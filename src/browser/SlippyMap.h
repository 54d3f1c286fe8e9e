#pragma once
// A slippy map of our own for the GPS window: Web-Mercator maths at 256-pixel
// tiles, tiles from a source (a tile server over HTTP, or a test's), a disk
// cache cache_gps/<kind>/<z>/<x>/<y>.png of bounded size, and a view state
// (centre, zoom) that paints the tiles it has and asks for the visible ones
// it lacks, at most two at a time. Nothing here blocks: tiles arrive later
// and the owner repaints.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QPainter;

namespace slippy {

constexpr int kTileSize = 256;
constexpr int kMinZoom = 0, kMaxZoom = 19;

// World pixels at zoom z (the world is 256 x 2^z pixels square); the latitude
// is held within the Mercator limit (about ±85.0511°).
QPointF LatLonToWorld(double lat, double lon, int zoom);
void WorldToLatLon(QPointF world, int zoom, double& lat, double& lon);

// The degrees, minutes and seconds of a non-negative value.
void DegreesToDms(double value, int& degrees, int& minutes, double& seconds);

// A typed coordinate: "48", "48.5" or "48,5" (one separator, never the
// system's number format), within ±90 (latitude) or ±180. False for anything else.
bool ParseCoordinate(const QString& text, bool latitude, double& value);

struct TTileKey {
  int z = 0, x = 0, y = 0;
  bool operator==(const TTileKey& o) const { return z == o.z && x == o.x && y == o.y; }
};
inline size_t qHash(const TTileKey& k, size_t seed = 0) { return ::qHash((qint64(k.z) << 48) ^ (qint64(k.x) << 24) ^ k.y, seed); }

// A checked tile: a 256 x 256 picture, else a null image.
QImage DecodeTile(const QByteArray& body);

// Where tiles come from. Fetch answers through done (later, never inside
// Fetch), with the body or an empty array when the tile is missing.
class TTileSource {
public:
  virtual ~TTileSource() = default;
  virtual void Fetch(const TTileKey& key, std::function<void(const QByteArray& body)> done) = 0;
};

// Tiles from a server's address template ("https://host/{z}/{x}/{y}.png").
// Only answers with status 200, an image content type and at most 512 KiB
// are handed on.
class TNetworkTileSource : public TTileSource {
public:
  explicit TNetworkTileSource(const QString& addressTemplate);
  ~TNetworkTileSource() override;
  void Fetch(const TTileKey& key, std::function<void(const QByteArray& body)> done) override;
  static constexpr qint64 kMaxBody = 512 * 1024;
  static QString Address(const QString& addressTemplate, const TTileKey& key);

private:
  QString template_;
  QNetworkAccessManager* net_;
};

// The disk cache of one map kind, bounded to maxFiles tiles: when a store
// goes beyond, the oldest files go until 90 % are left.
class TTileCache {
public:
  TTileCache(const QString& folder, int maxFiles = 20000);
  QString Path(const TTileKey& key) const;
  // A good cached tile; a bad file is deleted (and the tile fetched again).
  QImage Load(const TTileKey& key);
  bool Store(const TTileKey& key, const QByteArray& body);
  int FileCount() const { return files_; }

private:
  void trim();
  QString folder_;
  int maxFiles_;
  int files_ = 0;
};

class TIESlippyMap : public QObject {
  Q_OBJECT
public:
  // source may be null: no server is set, the map shows only what the cache has.
  TIESlippyMap(std::unique_ptr<TTileSource> source, const QString& cacheFolder, QObject* parent = nullptr);
  ~TIESlippyMap() override;

  int Zoom() const { return zoom_; }
  void SetZoom(int z);
  double Latitude() const { return lat_; }
  double Longitude() const { return lon_; }
  void SetCentre(double lat, double lon);
  // The view: its size and the point the centre is drawn at.
  void SetViewSize(QSize size);
  QSize ViewSize() const { return view_; }
  QPointF CentrePoint() const { return centrePoint_; }
  void SetCentrePoint(QPointF p) { centrePoint_ = p; }
  // The position under a view point, and the view point of a position.
  void ViewToLatLon(QPointF p, double& lat, double& lon) const;
  QPointF LatLonToView(double lat, double lon) const;
  // Moves the centre by view pixels.
  void Pan(double dx, double dy);

  // Draws the tiles it has and asks for the visible ones it lacks.
  void Paint(QPainter& painter);
  bool HasSource() const { return bool(source_); }
  int Requests() const { return requests_; }  // fetches started so far
  int InFlight() const { return int(pending_.size()); }
  static constexpr int kMaxInFlight = 2;

signals:
  void TileArrived();

private:
  QList<TTileKey> visibleTiles() const;
  void requestMissing();
  std::unique_ptr<TTileSource> source_;
  TTileCache cache_;
  QCache<TTileKey, QImage> memory_{256};
  QSet<TTileKey> pending_, missing_;
  int zoom_ = 10;
  double lat_ = 0, lon_ = 0;
  QSize view_{512, 512};
  QPointF centrePoint_{256, 256};
  int requests_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace slippy
