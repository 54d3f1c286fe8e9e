// The file menu's "Tools": "RAW-Konverter" starts the raw developer Tervane
// from the program folder and closes the editor; without it the editor says so.
#include "MainWindowTestSupport.h"

namespace {

using CompanionStart = mvtest::MainWindowTest<>;

TEST_F(CompanionStart, RawConverterStartsTervaneAndClosesTheEditor) {
  QAction* item = form->findChild<QAction*>("RAWKonverter1");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  QStringList started;
  form->StartCompanionProgram = [&](const QString& program, const QStringList& args, const QString& dir) {
    started << program << args << dir;
    return true;
  };
  Dialogs().Answer(vcl::mrOk);
  item->trigger();
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].text, "Datei Tervane.exe nicht in Mervalo Verzeichnis vorhanden !");
  EXPECT_TRUE(started.isEmpty());
  EXPECT_TRUE(form->isVisible());

  ASSERT_TRUE(WriteDummyProgram(ProgramDir() + "Tervane"));
  item->trigger();
  EXPECT_EQ(started, (QStringList{ProgramDir() + "Tervane", ProgramDir()}));
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
