// MV_Whirl: the radial-blur program the editor's radial-blur command starts
// with the token "MV_Whirlr" and its visual style; the picture comes and
// goes through our clipboard store.
#include <QApplication>
#include <cstdio>

#include "companions/CompanionStart.h"
#include "companions/RadialBlurForm.h"
#include "platform/Paths.h"
#include "vcl/Themes.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MV_Whirl"));
  const QStringList args = QApplication::arguments().mid(1);
  // Not started by the editor: said, and nothing is touched.
  if (args.isEmpty() || args.front() != QLatin1String("MV_Whirlr")) {
    std::fputs("Only run with Mervalo !\n", stderr);
    return 2;
  }
  const QString style = companions::StyleFromArguments(args);
  if (!style.isEmpty()) vcl::TStyleManager::TrySetStyle(style);
  QString folder = platform::ProgramFolder();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  TRadialBlurForm form(folder + QStringLiteral("Mervalo.ini"));
  QString error;
  if (!form.TakePicture(&error)) {
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return 2;
  }
  form.show();
  QApplication::exec();
  return form.ExitCode;
}
