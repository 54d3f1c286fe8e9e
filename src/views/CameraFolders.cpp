// Camera folders: mounted volumes that hold a DCIM folder, and the system's
// sources (SANE first, then camera folders).
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <unistd.h>

#include "imagepack/io/TImageEnIO.h"
#include "views/AcquireSystem.h"

namespace acquire {

namespace {

// The DCIM folder of root, in any letter case; empty when it has none.
QString dcimOf(const QString& root) {
  const QDir dir(root);
  if (!dir.exists()) return QString();
  // The match keeps the spelling found on the disk, so a folder named "dcim" gives a path that
  // also works on a case-sensitive file system. The first match wins.
  for (const QString& e : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (e.compare(QLatin1String("DCIM"), Qt::CaseInsensitive) == 0) return dir.absoluteFilePath(e);
  return QString();
}

// A camera folder reads the one picture the user picked in it.
class TCameraDevice : public IAcquireDevice {
public:
  explicit TCameraDevice(TSourceInfo info) : info_(std::move(info)) {}
  const TSourceInfo& Info() const override { return info_; }
  std::vector<TOption> Options() override { return {}; }
  bool SetOption(int, const QVariant&, int*, QString* error) override {
    if (error) *error = QStringLiteral("A camera folder has no options.");
    return false;
  }
  bool Parameters(TFrameParams*) override { return false; }
  // The id that List stored is the DCIM path itself, so it serves directly as the folder to pick
  // from.
  QString PickFolder() const override { return info_.id; }
  void SetPickedFile(const QString& path) override { picked_ = path; }
  // SetPickedFile has to come first: with no file picked, the result counts as cancelled, not as
  // an error. The cancel flag is looked at only after loading, so a cancel during the load takes
  // effect once it ends and drops the picture.
  TAcquireResult Read(const std::function<void(int)>& progress, const std::atomic<bool>& cancel) override {
    TAcquireResult r;
    if (picked_.isEmpty()) {
      r.cancelled = true;
      return r;
    }
    TIEBitmap pic;
    TImageEnIO io(&pic);
    if (!io.LoadFromFile(picked_)) {
      r.error = io.LastError();
      return r;
    }
    if (cancel.load()) {
      r.cancelled = true;
      return r;
    }
    if (progress) progress(100);
    r.picture = pic;
    return r;
  }

private:
  TSourceInfo info_;
  QString picked_;
};

class TSystemSources : public IAcquireSource {
public:
  QList<TSourceInfo> List(QString* error) override {
    QString saneError, cameraError;
    QList<TSourceInfo> all = sane_.List(&saneError);
    all += cameras_.List(&cameraError);
    // Naming runs on the joined list, so it sees scanners and camera folders together.
    SetDisplayNames(all);
    // A failing source does not hide the other's devices: the list may hold entries while error is
    // set. SANE's message takes precedence over the camera folders' one.
    if (error) *error = saneError.isEmpty() ? cameraError : saneError;
    return all;
  }
  std::unique_ptr<IAcquireDevice> Open(const TSourceInfo& source, QString* error) override {
    if (source.api == TApi::Dcim) return cameras_.Open(source, error);
    return sane_.Open(source, error);
  }

private:
  TSaneSource sane_;
  TCameraFolders cameras_;
};

}  // namespace

QStringList TCameraFolders::MountRoots() {
  QStringList roots;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
    if (v.isValid() && v.isReady() && v.rootPath() != QLatin1String("/")) roots << v.rootPath();
  // The desktop mounts cameras and phones below one FUSE folder of the user's.
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // Without the variable the usual per-user path is built, for user id 1000 /run/user/1000. If
  // there is no gvfs folder below it, the loop adds nothing.
  if (runtime.isEmpty()) runtime = QStringLiteral("/run/user/%1").arg(getuid());
  const QDir gvfs(runtime + QStringLiteral("/gvfs"));
  for (const QString& e : gvfs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) roots << gvfs.absoluteFilePath(e);
  // A mount can turn up both as a volume and below gvfs; left in twice, its camera would be listed
  // twice.
  roots.removeDuplicates();
  return roots;
}

QList<TSourceInfo> TCameraFolders::List(QString* error) {
  if (error) error->clear();
  QList<TSourceInfo> list;
  for (const QString& root : MountRoots()) {
    const QString dcim = dcimOf(root);
    if (dcim.isEmpty()) continue;
    TSourceInfo s;
    s.api = TApi::Dcim;
    s.id = dcim;
    s.model = QFileInfo(root).fileName();
    // A root ending in a slash has no file name, so the whole path stands in as the model.
    if (s.model.isEmpty()) s.model = root;
    s.type = QStringLiteral("camera folder");
    list << s;
  }
  return list;
}

std::unique_ptr<IAcquireDevice> TCameraFolders::Open(const TSourceInfo& source, QString* error) {
  // The folder may have been unmounted since List ran, so it is checked again here.
  if (!QFileInfo(source.id).isDir()) {
    if (error) *error = QStringLiteral("The camera folder %1 is not there (any more).").arg(source.id);
    return nullptr;
  }
  return std::make_unique<TCameraDevice>(source);
}

IAcquireSource& SystemSources() {
  // Built at the first call and kept until the program ends; callers get a reference and own
  // nothing.
  static TSystemSources s;
  return s;
}

}  // namespace acquire
