// Screen capture on a Wayland desktop: the desktop portal's Screenshot call.
// The portal answers on a request object with the picture's address; desktop
// and all monitors are taken without asking, the active window and the
// object let the user pick in the portal's own dialog, and area and polygon
// are marked on our overlay over the portal's picture.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "views/Capture.h"

namespace capture {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Receives the portal's Response signal of one request.
class TResponse : public QObject {
  Q_OBJECT
public:
  QEventLoop loop;
  uint code = 2;  // 0 success, 1 cancelled by the user, 2 other
  QString uri;
public slots:
  void Response(uint response, const QVariantMap& results) {
    code = response;
    uri = results.value(QStringLiteral("uri")).toString();
    loop.quit();
  }
};

class TPortalBackend : public ICaptureBackend {
public:
  bool Available(QString* why) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService)) return true;
    if (why) *why = UnavailableText(true);
    return false;
  }

  TResult Capture(TKind kind) override {
    TResult r;
    if (!Available(&r.error)) return r;
    const bool interactive = kind == TKind::ActiveWindow || kind == TKind::Object;
    QImage shot;
    if (!screenshot(interactive, &shot, &r)) return r;
    if (kind == TKind::Area || kind == TKind::Polygon) {
      QRect where = shot.rect();
      if (QScreen* s = QGuiApplication::primaryScreen()) {
        where = s->virtualGeometry();
        shot.setDevicePixelRatio(qreal(shot.width()) / std::max(1, where.width()));
      }
      return MarkAndCut(shot, kind, where);
    }
    r.picture = CutRect(shot, shot.rect());
    return r;
  }

private:
  bool screenshot(bool interactive, QImage* shot, TResult* r) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("mervalo%1").arg(QRandomGenerator::global()->generate());
    // The request's path is known before the call, so the answer cannot slip past.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    TResponse response;
    bus.connect(kService, request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                &response, SLOT(Response(uint, QVariantMap)));
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                    QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), interactive);
    options.insert(QStringLiteral("modal"), true);
    m << QString() << options;
    const QDBusMessage reply = bus.call(m, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      r->error = QStringLiteral("Das Desktop-Portal hat die Bildschirmkopie abgelehnt: %1").arg(reply.errorMessage());
      return false;
    }
    // The user may take a while in the portal's own dialog.
    QTimer::singleShot(interactive ? 300000 : 30000, &response.loop, &QEventLoop::quit);
    response.loop.exec();
    bus.disconnect(kService, request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                   &response, SLOT(Response(uint, QVariantMap)));
    if (response.code == 1) {
      r->cancelled = true;
      return false;
    }
    const QString file = QUrl(response.uri).toLocalFile();
    if (response.code != 0 || file.isEmpty() || !shot->load(file)) {
      r->error = QStringLiteral("Das Desktop-Portal hat kein Bild geliefert.");
      return false;
    }
    return true;
  }
};

}  // namespace

std::shared_ptr<ICaptureBackend> MakePortalBackend() { return std::make_shared<TPortalBackend>(); }

}  // namespace capture

#include "CapturePortal.moc"
