/*
 * Lends a picture to another program through the clipboard store and collects the answer from the
 * same place. One run keeps the store's content, puts the picture in, notes a fingerprint, starts
 * the program and sorts its exit code into the outcome. The outcome starts as Failed, so a branch
 * sets a result only for success or cancel. Both texts of a message stand at the call, picked by
 * LangOffset.
 */
#include "app/CompanionRunner.h"

#include <QEventLoop>
#include <QTimer>

#include "app/Language.h"
#include "mytools/MyTools.h"
#include "platform/ClipboardStore.h"
#include "platform/Paths.h"

namespace companion {

namespace {

QString text(const char* german, const char* english) {
  return QString::fromUtf8(LangOffset == app::kGermanOffset ? german : english);
}

// The pause between handing the picture over and starting the program: the
// interface keeps running meanwhile.
void pause100ms() {
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

QString CompanionFolder() {
  QString dir = platform::ProgramFolder();
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

TOutcome RunCompanion(const QString& program, const QStringList& args, const QImage& picture, const QString& name,
                      const TStarter& starter) {
  TOutcome out;
  if (picture.isNull()) {
    out.message = text("Kein Bild für %1.", "No picture for %1.").arg(name);
    return out;
  }
  const QImage kept = platform::GetStorePicture();
  if (!platform::PutStorePicture(picture)) {
    out.message = text("Das Bild konnte nicht an %1 übergeben werden.", "The picture could not be handed to %1.").arg(name);
    return out;
  }
  // Taken after the hand-over, so it stands for our own picture: a program that ends with 0 but
  // writes nothing leaves the fingerprint equal and cannot pass our input off as its result.
  const QByteArray before = platform::StoreFingerprint();
  pause100ms();
  const int code = starter ? starter(program, args, CompanionFolder())
                           : mytools::RunAndWait(program, args, CompanionFolder(), true);
  if (code == 0) {
    const QByteArray after = platform::StoreFingerprint();
    if (!after.isEmpty() && after != before) {
      // Has to be read before the earlier picture goes back at the end, which overwrites the
      // store.
      out.picture = platform::GetStorePicture();
      if (!out.picture.isNull()) out.result = TResult::Applied;
    }
    if (out.result != TResult::Applied) out.message = text("%1 hat kein Bild zurückgegeben.", "%1 returned no picture.").arg(name);
  } else if (code == 1) {
    out.result = TResult::Cancelled;
  } else if (code < 0) {
    out.startFailed = true;
    out.message = text("%1 konnte nicht gestartet werden.", "%1 could not be started.").arg(name);
  } else {
    out.message = text("%1 endete mit Fehler %2.", "%1 ended with error %2.").arg(name).arg(code);
  }
  // The store's earlier picture comes back, whatever happened.
  if (!kept.isNull()) platform::PutStorePicture(kept);
  else platform::ClearStorePicture();
  return out;
}

}  // namespace companion
