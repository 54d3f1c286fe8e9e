// The hand-over to the radial-blur companion program.
#include "app/WhirlClient.h"

#include <QCryptographicHash>
#include <QFile>
#include <sys/stat.h>

#include "app/Language.h"
#include "app/MyTools.h"
#include "platform/ClipboardStore.h"
#include "platform/Paths.h"

namespace whirl {

namespace {

QString folderOf() {
  QString dir = platform::ProgramFolder();
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

// What the store holds now; the companion must have written the store anew
// for its exit code 0 to count as a result (our own picture left there would
// be reported as a success otherwise). A rewrite shows as a new file (the
// store is written by rename), a new time or new content, so a result that
// happens to equal the picture sent still counts.
QByteArray storeFingerprint() {
  const QByteArray path = QFile::encodeName(platform::ClipboardStoreFile());
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return {};
  QFile f(QString::fromLocal8Bit(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray id = QByteArray::number(qulonglong(st.st_ino)) + ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) +
                  ':' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ':';
  return id + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString text(const char* german, const char* english) {
  return QString::fromUtf8(LangOffset == app::kGermanOffset ? german : english);
}

}  // namespace

QString WhirlProgram() { return folderOf() + QStringLiteral("MV_Whirl"); }

QStringList WhirlArguments(const QString& styleName) {
  // One argument for the style, whatever blanks it holds: the receiver joins
  // what follows the token with blanks, so both spellings arrive the same.
  return {QStringLiteral("MV_Whirlr"), styleName};
}

TWhirlOutcome RunWhirl(const QImage& picture, const QString& styleName, const TStarter& starter) {
  TWhirlOutcome out;
  if (picture.isNull()) {
    out.message = text("Kein Bild für den Radial-Weichzeichner.", "No picture for the radial blur.");
    return out;
  }
  const QImage userPicture = platform::GetClipboardPicture();
  if (!platform::PutClipboardPicture(picture)) {
    out.message = text("Das Bild konnte nicht übergeben werden.", "The picture could not be handed over.");
    return out;
  }
  const QByteArray before = storeFingerprint();
  const QString program = WhirlProgram();
  const int code = starter ? starter(program, WhirlArguments(styleName), folderOf())
                           : mytools::RunAndWait(program, WhirlArguments(styleName), folderOf(), true);
  if (code == 0) {
    const QByteArray after = storeFingerprint();
    if (!after.isEmpty() && after != before) {
      out.picture = platform::GetClipboardPicture();
      if (!out.picture.isNull()) out.result = TWhirlResult::Applied;
    }
    if (out.result != TWhirlResult::Applied)
      out.message = text("MV_Whirl hat kein Bild zurückgegeben.", "MV_Whirl returned no picture.");
  } else if (code == 1) {
    out.result = TWhirlResult::Cancelled;
  } else if (code < 0) {
    out.message = text("MV_Whirl konnte nicht gestartet werden.", "MV_Whirl could not be started.");
  } else {
    out.message = text("MV_Whirl endete mit Fehler %1.", "MV_Whirl ended with error %1.").arg(code);
  }
  // The user's own clipboard picture comes back, whatever happened.
  if (!userPicture.isNull())
    platform::PutClipboardPicture(userPicture);
  else
    platform::ClearClipboardPicture();
  return out;
}

}  // namespace whirl
