#pragma once
// Downloads from the download server and the checked update package.
//
// The server is a setting ([Update] Server), empty by default: then nothing
// is ever fetched. Only https addresses are fetched (plain http only from
// this machine's loopback address, where nobody on the way can change the
// answer). Every download has a size cap and can be cancelled.
//
// A downloaded program is never run as it arrives: the update package is
// kept only when its SHA-256 matches the checksum published with it, and the
// launcher checks it once more before it puts it in place of MervaloPro.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

// server + file, or an empty address when the server is not one we fetch from.
QUrl DownloadUrl(const QString& server, const QString& file);

struct TDownload {
  QByteArray data;
  QString error;  // empty on success
  bool ok = false;
  bool cancelled = false;
};
// Told the bytes so far and the expected total (-1: unknown); false cancels.
using TDownloadProgress = std::function<bool(qint64 received, qint64 total)>;
using TDownloadHandler = std::function<TDownload(const QUrl&, qint64 maxBytes, const TDownloadProgress&)>;

// Fetches url; a body larger than maxBytes, a redirect to another address,
// an HTTP error or a cancel gives ok false and nothing else.
TDownload Download(const QUrl& url, qint64 maxBytes, const TDownloadProgress& progress = {});
// Tests answer (and count) downloads here instead of the network (null: the network again).
void SetDownloadHandler(TDownloadHandler handler);

QString Sha256Hex(const QByteArray& data);

// The update package in the program folder's temp folder, and its checksum beside it.
QString UpdatePackageFile(const QString& progdir);
// Keeps data as the update package only when its SHA-256 is expectedSha256
// (64 hex digits); otherwise writes nothing and says why.
bool StoreCheckedPackage(const QString& progdir, const QByteArray& data, const QString& expectedSha256,
                         QString* error = nullptr);
// The launcher's part: when a package is ready and still matches its
// checksum, MervaloPro becomes MervaloPro.old and the package takes its
// place (executable). False when none is ready or the check fails; a
// package that fails the check is removed.
bool InstallCheckedPackage(const QString& progdir, QString* error = nullptr);

}  // namespace platform
