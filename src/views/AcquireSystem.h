#pragma once
// The system's acquisition sources: SANE and camera folders.
#include <QList>
#include <QString>
#include <memory>

#include "views/Acquire.h"

namespace acquire {

// Every scanner SANE knows (and the cameras its backends offer). SANE is
// started when first needed and ended with the program (its configuration,
// SANE_CONFIG_DIR included, is read once); its calls are made one at a time.
class TSaneSource : public IAcquireSource {
public:
  QList<TSourceInfo> List(QString* error) override;
  std::unique_ptr<IAcquireDevice> Open(const TSourceInfo& source, QString* error) override;
};

// Mounted volumes with a DCIM folder: removable drives, memory cards and the
// desktop's own mounts of cameras (gvfs under $XDG_RUNTIME_DIR). A device of
// one reads the picture the user picks in its folder.
class TCameraFolders : public IAcquireSource {
public:
  QList<TSourceInfo> List(QString* error) override;
  std::unique_ptr<IAcquireDevice> Open(const TSourceInfo& source, QString* error) override;
  // The folders searched for a DCIM folder.
  static QStringList MountRoots();
};

// Both, SANE's devices first.
IAcquireSource& SystemSources();

}  // namespace acquire
