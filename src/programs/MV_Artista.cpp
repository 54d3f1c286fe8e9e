// MV_Artista: the effect engine's window as a program of its own, started
// with the token "MV_Artista" and a visual style; the picture comes from our
// clipboard store and goes back to the clipboard and the store.
#include <QApplication>
#include <cstdio>

#include "companions/Artista.h"
#include "platform/ClipboardStore.h"
#include "vcl/Themes.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MV_Artista"));
  const QStringList args = QApplication::arguments().mid(1);
  vcl::TStyleManager::TrySetStyle(artista::StyleOf(args));
  if (args.isEmpty() || args.front() != QLatin1String("MV_Artista")) {
    std::fputs("Only work with Mervalo :-( !\n", stderr);
    return artista::exRefused;
  }
  const QImage picture = platform::GetStorePicture();
  // Wider than one pixel, within what the picture readers take.
  if (picture.width() <= 1 || picture.width() > 30000 || picture.height() > 30000) {
    std::fputs("Kein verwendbares Bild in der Zwischenablage.\n", stderr);
    return artista::exRefused;
  }
  return artista::Run(picture);
}
