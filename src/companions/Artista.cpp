/*
 * Picks the style name from the arguments and runs the effects dialog once, turning its outcome
 * into an exit code.
 */
#include "companions/Artista.h"

#include "companions/CompanionStart.h"
#include "fxengine/EffectsFXDialog.h"
#include "platform/ClipboardStore.h"
#include "vcl/Dialogs.h"

namespace artista {

QString StyleOf(const QStringList& args) {
  const QString named = !args.isEmpty() && args.front() == QLatin1String("MV_Artista")
                            ? companions::StyleFromArguments(args)
                            : QString();
  return named.isEmpty() ? QString::fromLatin1(companions::kDefaultStyle) : named;
}

int Run(const QImage& picture) {
  fx::TEffekteFX_Form form;
  form.Settings().SetDefault(QStringLiteral("Left"), 100);
  form.RW_Ini(true);
  form.SetPicture(TIEBitmap::FromQImage(picture));
  if (vcl::ShowModal(&form) != vcl::mrOk) return exClosed;
  const TIEBitmap result = form.Result();
  // An empty result is never written; it and a failed write both give exRefused.
  return !result.IsEmpty() && platform::PutClipboardPicture(result.ToQImage()) ? exApplied : exRefused;
}

}  // namespace artista
