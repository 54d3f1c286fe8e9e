// The slippy map: Web-Mercator maths, degrees to DMS, typed coordinates, and
// tiles from a small HTTP server on 127.0.0.1 (good, broken, oversized and
// missing tiles): only good tiles are shown and cached, and a second start
// reads them from the cache without asking the server.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "MervaloTest.h"
#include "browser/SlippyMap.h"

namespace {

using slippy::TIESlippyMap;

TEST(SlippyMap, MercatorRoundTripsWithinAPixel) {
  struct Case {
    double lat, lon;
    int zoom;
  };
  for (const Case c : {Case{48.1372, 11.5756, 0}, Case{-33.8688, 151.2093, 4}, Case{64.1466, -21.9426, 10},
                       Case{0.0001, -0.0001, 18}, Case{-85.0, 179.9, 18}}) {
    const QPointF w = slippy::LatLonToWorld(c.lat, c.lon, c.zoom);
    double lat, lon;
    slippy::WorldToLatLon(w, c.zoom, lat, lon);
    const QPointF back = slippy::LatLonToWorld(lat, lon, c.zoom);
    EXPECT_LT(std::hypot(back.x() - w.x(), back.y() - w.y()), 1.0) << c.lat << " " << c.zoom;
  }
  // Known tiles: Munich at zoom 10 is tile (544, 355); the origin at zoom 1 is the corner of four tiles.
  const QPointF munich = slippy::LatLonToWorld(48.1372, 11.5756, 10);
  EXPECT_EQ(int(munich.x()) / 256, 544);
  EXPECT_EQ(int(munich.y()) / 256, 355);
  EXPECT_NEAR(slippy::LatLonToWorld(0, 0, 1).x(), 256, 1e-9);
  EXPECT_NEAR(slippy::LatLonToWorld(0, 0, 1).y(), 256, 1e-9);
}

TEST(SlippyMap, DmsAndTypedCoordinates) {
  int d, m;
  double s;
  slippy::DegreesToDms(48.5125, d, m, s);
  EXPECT_EQ(d, 48);
  EXPECT_EQ(m, 30);
  EXPECT_NEAR(s, 45.0, 1e-6);
  slippy::DegreesToDms(33.8688, d, m, s);  // a southern latitude is split as its absolute value
  EXPECT_EQ(d, 33);
  EXPECT_EQ(m, 52);
  EXPECT_NEAR(s, 7.68, 1e-6);
  struct Parse {
    const char* text;
    bool latitude, ok;
    double value;
  };
  for (const Parse p : {Parse{"48", true, true, 48}, Parse{"48.5", true, true, 48.5}, Parse{"48,5", true, true, 48.5},
                        Parse{"-21.25", false, true, -21.25}, Parse{"abc", true, false, 0}, Parse{"91", true, false, 0},
                        Parse{"181", false, false, 0}, Parse{"1.2.3", true, false, 0}, Parse{"", true, false, 0}}) {
    double v = 0;
    EXPECT_EQ(slippy::ParseCoordinate(p.text, p.latitude, v), p.ok) << p.text;
    if (p.ok) EXPECT_DOUBLE_EQ(v, p.value) << p.text;
  }
}

// A tile server on 127.0.0.1 that answers each path its own way.
class TileServer : public QTcpServer {
public:
  TileServer() {
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(Qt::red);
    QBuffer b(&good_);
    b.open(QIODevice::WriteOnly);
    tile.save(&b, "PNG");
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          const QByteArray head = s->readAll();
          const QByteArray path = head.split(' ').value(1);
          asked << QString::fromLatin1(path);
          QByteArray status = "200 OK", type = "image/png", body;
          if (path == "/1/0/0.png") body = good_;
          else if (path == "/1/1/0.png") body = "not a picture";
          else if (path == "/1/0/1.png") body = QByteArray(600 * 1024, 'x');
          else status = "404 Not Found", type = "text/plain", body = "none";
          s->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
    listen(QHostAddress::LocalHost, 0);
  }
  QString Template() const { return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(serverPort()); }
  QStringList asked;

private:
  QByteArray good_;
};

class SlippyTiles : public mvtest::MervaloTest {};

TEST_F(SlippyTiles, OnlyGoodTilesAreShownAndCached) {
  TileServer server;
  ASSERT_TRUE(server.isListening());
  const QString cache = TempPath("cache_gps/0");
  QImage view(512, 512, QImage::Format_RGB32);
  auto paint = [&view](TIESlippyMap& map) {
    view.fill(Qt::white);
    QPainter p(&view);
    map.Paint(p);
  };
  {
    TIESlippyMap map(std::make_unique<slippy::TNetworkTileSource>(server.Template()), cache);
    map.SetViewSize(QSize(512, 512));
    map.SetZoom(1);
    map.SetCentre(0, 0);
    paint(map);
    EXPECT_EQ(map.InFlight(), 2);  // at most two at a time
    ASSERT_TRUE(QTest::qWaitFor([&] {
      paint(map);
      return map.Requests() == 4 && map.InFlight() == 0;
    }, 10000));
    paint(map);
    EXPECT_EQ(view.pixelColor(10, 10), QColor(Qt::red));      // the good tile
    EXPECT_EQ(view.pixelColor(300, 10), QColor(Qt::white));   // broken body
    EXPECT_EQ(view.pixelColor(10, 300), QColor(Qt::white));   // too large
    EXPECT_EQ(view.pixelColor(300, 300), QColor(Qt::white));  // 404
  }
  QStringList cached;
  QDirIterator it(cache, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) cached << it.next().mid(cache.size());
  EXPECT_EQ(cached, QStringList{"/1/0/0.png"});

  // A second start: the cached tile without a request.
  server.asked.clear();
  TIESlippyMap again(std::make_unique<slippy::TNetworkTileSource>(server.Template()), cache);
  again.SetViewSize(QSize(512, 512));
  again.SetZoom(1);
  again.SetCentre(0, 0);
  paint(again);
  EXPECT_EQ(view.pixelColor(10, 10), QColor(Qt::red));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    paint(again);
    return again.InFlight() == 0 && again.Requests() == 3;
  }, 10000));
  EXPECT_FALSE(server.asked.contains("/1/0/0.png"));

  // A cache file that is no tile is dropped and asked for again.
  QFile bad(cache + "/1/0/0.png");
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("junk");
  bad.close();
  slippy::TTileCache c(cache);
  EXPECT_TRUE(c.Load({1, 0, 0}).isNull());
  EXPECT_FALSE(QFile::exists(cache + "/1/0/0.png"));
}

TEST_F(SlippyTiles, TheCacheKeepsItsBound) {
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(Qt::blue);
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  tile.save(&b, "PNG");
  slippy::TTileCache c(TempPath("bounded"), 20);
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(c.Store({5, i, 0}, png));
  EXPECT_LE(c.FileCount(), 20);
  int files = 0;
  QDirIterator it(TempPath("bounded"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++files;
  }
  EXPECT_EQ(files, c.FileCount());
  EXPECT_FALSE(c.Load({5, 24, 0}).isNull());  // the newest stay
}

}  // namespace
