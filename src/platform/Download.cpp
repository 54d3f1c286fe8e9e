/*
 * Fetches a file into memory under a size cap and carries an update package from there to the
 * program's place. Download waits in a local event loop until the reply finishes, stalls, grows
 * too large or is cancelled. StoreCheckedPackage writes the package and its checksum side by side
 * under the program folder; InstallCheckedPackage later reads both back, compares them again and
 * swaps the program by renaming. The two share no state but these files, so they can run in
 * different processes.
 */
#include "platform/Download.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

#include "vcl/AtomicFile.h"

namespace platform {

namespace {
TDownloadHandler& Handler() {
  static TDownloadHandler handler;
  return handler;
}

bool LoopbackHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress a(host);
  return !a.isNull() && a.isLoopback();
}

// No byte for a minute: the server is gone.
constexpr int kStallMs = 60000;

QString ChecksumFile(const QString& package) { return package + QStringLiteral(".sha256"); }

bool IsSha256(const QString& s) {
  static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
  return hex.match(s).hasMatch();
}
}  // namespace

QUrl DownloadUrl(const QString& server, const QString& file) {
  const QString base = server.trimmed();
  if (base.isEmpty()) return {};
  QUrl url(base.endsWith(QLatin1Char('/')) ? base + file : base + QLatin1Char('/') + file);
  // A server given without a scheme, such as "host/dir", parses as a bare path with no host and is
  // refused here.
  if (!url.isValid() || url.host().isEmpty()) return {};
  if (url.scheme() == QLatin1String("https")) return url;
  if (url.scheme() == QLatin1String("http") && LoopbackHost(url.host())) return url;
  return {};
}

void SetDownloadHandler(TDownloadHandler handler) { Handler() = std::move(handler); }

TDownload Download(const QUrl& url, qint64 maxBytes, const TDownloadProgress& progress) {
  // A handler takes over the whole call, the check for a valid address included.
  if (Handler()) return Handler()(url, maxBytes, progress);
  TDownload out;
  if (!url.isValid()) {
    out.error = QStringLiteral("no valid address");
    return out;
  }
  QNetworkAccessManager net;
  QNetworkRequest request(url);
  // A redirect could lead anywhere (and to plain http): not followed.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = net.get(request);
  QEventLoop loop;
  QTimer stall;
  stall.setSingleShot(true);
  // The timer runs from the request on and each progress report starts it again, so it limits the
  // silence and not the whole download time.
  stall.start(kStallMs);
  QObject::connect(&stall, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 got, qint64 total) {
    stall.start(kStallMs);
    if (got > maxBytes || total > maxBytes) {
      // The reason is set before abort(), which ends the reply with an error of its own; the test
      // after the loop keeps that one from replacing it.
      out.error = QStringLiteral("the download is larger than expected");
      reply->abort();
    } else if (progress && !progress(got, total)) {
      out.cancelled = true;
      reply->abort();
    }
  });
  // A reply that is already finished sends no further signal, so waiting for it would last until
  // the stall timer. Other events of this thread are handled during the wait, so the caller may be
  // entered again.
  if (!reply->isFinished()) loop.exec();
  // A redirect that is not followed is no network error and is caught by its status: 302 gives
  // "the server answered 302".
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (out.error.isEmpty() && !out.cancelled) {
    if (!reply->isFinished()) out.error = QStringLiteral("the server does not answer");
    else if (reply->error() != QNetworkReply::NoError) out.error = reply->errorString();
    else if (status != 200) out.error = QStringLiteral("the server answered %1").arg(status);
    else {
      // One byte more than allowed is asked for: with a cap of 100, a read of 101 bytes shows that
      // the body is too long, without taking in the rest.
      out.data = reply->read(maxBytes + 1);
      if (out.data.size() > maxBytes) out.error = QStringLiteral("the download is larger than expected");
      else out.ok = true;
    }
  }
  if (!out.ok) out.data.clear();
  // This ends a reply that is still open after a stall; on a finished one it changes nothing.
  reply->abort();
  reply->deleteLater();
  return out;
}

QString Sha256Hex(const QByteArray& data) {
  return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// progdir must end with '/': "/opt/m/" gives /opt/m/temp/MervaloPro.upd, but "/opt/m" would give
// /opt/mtemp/MervaloPro.upd.
QString UpdatePackageFile(const QString& progdir) { return progdir + QStringLiteral("temp/MervaloPro.upd"); }

bool StoreCheckedPackage(const QString& progdir, const QByteArray& data, const QString& expectedSha256,
                         QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!IsSha256(expectedSha256)) return fail(QStringLiteral("no checksum is published with the update"));
  if (Sha256Hex(data).compare(expectedSha256, Qt::CaseInsensitive) != 0)
    return fail(QStringLiteral("the checksum of the download does not match"));
  const QString package = UpdatePackageFile(progdir);
  QDir().mkpath(QFileInfo(package).path());
  QString why;
  if (!vcl::WriteFileAtomic(package, data, &why) ||
      !vcl::WriteFileAtomic(ChecksumFile(package), expectedSha256.toLower().toLatin1(), &why)) {
    // If either write fails the package goes, so that none is left waiting without the checksum
    // written for it.
    QFile::remove(package);
    return fail(why);
  }
  return true;
}

bool InstallCheckedPackage(const QString& progdir, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString package = UpdatePackageFile(progdir);
  const QFileInfo fi(package);
  if (!fi.isFile()) return fail(QStringLiteral("no update is ready"));
  QFile sum(ChecksumFile(package));
  QFile body(package);
  // The package is a program of a few MiB; a file far larger is not ours.
  constexpr qint64 kMaxPackage = 512LL * 1024 * 1024;
  if (fi.size() > kMaxPackage || !sum.open(QIODevice::ReadOnly) || !body.open(QIODevice::ReadOnly)) {
    QFile::remove(package);
    QFile::remove(sum.fileName());
    return fail(QStringLiteral("the update cannot be read"));
  }
  // 128 bytes hold the 64 digits and a line end; a longer text fails IsSha256 below.
  const QString expected = QString::fromLatin1(sum.read(128)).trimmed();
  const QByteArray data = body.readAll();
  body.close();
  sum.close();
  if (!IsSha256(expected) || Sha256Hex(data).compare(expected, Qt::CaseInsensitive) != 0) {
    QFile::remove(package);
    QFile::remove(sum.fileName());
    return fail(QStringLiteral("the checksum of the update does not match"));
  }
  const QString program = progdir + QStringLiteral("MervaloPro"), old = program + QStringLiteral(".old");
  // QFile::rename does not overwrite, so the .old file of the last update must go before the
  // program can take that name.
  QFile::remove(old);
  const bool hadProgram = QFileInfo::exists(program);
  if (hadProgram && !QFile::rename(program, old)) return fail(QStringLiteral("MervaloPro cannot be replaced"));
  if (!QFile::rename(package, program)) {
    // The previous program gets its name back. Package and checksum stay in place here, so a later
    // call can try again.
    if (hadProgram) QFile::rename(old, program);
    return fail(QStringLiteral("MervaloPro cannot be replaced"));
  }
  QFile::remove(sum.fileName());
  // The rights are added to those the file has, and only once it stands under the program's name.
  QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
  return true;
}

}  // namespace platform
