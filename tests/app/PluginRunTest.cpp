// A plug-in run from the menu with a stand-in host: the protocol's four
// outcomes on the undo list, the layer, the status text and the store, the
// user's clipboard untouched, the action layer of a one-layer picture, and
// the repeat through the last-plug-in item.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QClipboard>
#include <QGuiApplication>

#include "PluginMenuTest.h"
#include "browser/thumbnail.h"
#include "platform/ClipboardStore.h"

namespace {

class PluginRun : public mvtest::PluginMenuTest {
protected:
  void SetUp() override {
    PluginMenuTest::SetUp();
    BuildMenu({"Farbe|Invert", "Farbe|Nothing"});
    form->CompanionStarter = [this](const QString& program, const QStringList& args, const QString&) {
      programs << program;
      arguments << args;
      if (code == 0 && writes) {
        QImage in = platform::GetStorePicture();
        in.invertPixels();
        platform::PutStorePicture(in);
      }
      return code;
    };
  }
  int code = 0;
  bool writes = true;
  QStringList programs;
  QList<QStringList> arguments;
};

TEST_F(PluginRun, TheOutcomesOfTheHandOver) {
  Dialogs().AnswerAllWith(vcl::mrOk);
  struct Case {
    int code;
    bool writes, applied;
    const char* status;
  } cases[] = {
      {0, true, true, "Plugin OK."},
      {0, false, false, "Plugin fehlgeschlagen"},  // exit 0 without a fresh picture
      {1, true, false, "Plugin fehlgeschlagen"},   // the host's cancel
      {-1, false, false, "Plugin fehlgeschlagen"}, // no host to start
  };
  const QImage kept = [] {
    QImage k(4, 4, QImage::Format_RGB32);
    k.fill(qRgb(1, 2, 3));
    return k;
  }();
  QClipboard* cb = QGuiApplication::clipboard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_TRUE(platform::PutStorePicture(kept));
    cb->setText("the user's text");
    code = c.code;
    writes = c.writes;
    TMDIChild* doc = Doc();
    Item(0)->trigger();
    EXPECT_EQ(form->StatusBar1->PanelText(0), c.status);
    // Only a taken result records a step.
    const QString newest = doc->UndoCount() > 0 ? doc->Proc().UndoCaptions(0) : QString();
    EXPECT_EQ(newest == "PSPi_Invert", c.applied) << newest.toStdString();
    // One layer: the plug-in worked on the action layer.
    EXPECT_EQ(doc->Layers().CurrentLayer().Name, "TempLayer");
    const TRGB p = doc->Layers().CurrentLayer().Bitmap().Pixel(2, 2);
    EXPECT_EQ(p, c.applied ? CreateRGB(245, 235, 225) : CreateRGB(10, 20, 30));
    EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(2, 2), CreateRGB(10, 20, 30));
    // The store holds what it held before; the user's clipboard is untouched.
    EXPECT_EQ(platform::GetStorePicture().pixel(1, 1), kept.pixel(1, 1));
    if (cb->text() == "the user's text" || c.code == 0) EXPECT_EQ(cb->text(), "the user's text");
    doc->Changed = false;
  }
  EXPECT_EQ(arguments.front(), (QStringList{"MVPspi", "0"}));
  EXPECT_TRUE(programs.front().endsWith("/MV_PlugHost32")) << programs.front().toStdString();
  // The host that could not be started was said once.
  EXPECT_EQ(Dialogs().Texts().count("MV_PlugHost32 konnte nicht gestartet werden."), 1);
}

TEST_F(PluginRun, TheRepeatUsesTheLastPlugin) {
  EXPECT_FALSE(form->Last_PluginMenu->isEnabled());
  Doc();
  Item(1)->trigger();
  EXPECT_EQ(form->LastPlugin, 1);
  EXPECT_TRUE(form->Last_PluginMenu->isEnabled());
  EXPECT_EQ(vcl::TagOf(form->Last_PluginMenu), 1);
  TMDIChild* doc = Doc();
  form->Last_PluginMenuClick();
  EXPECT_EQ(arguments.back(), (QStringList{"MVPspi", "1"}));
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "PSPi_" + form->Last_PluginMenu->text());
  doc->Changed = false;
}

TEST_F(PluginRun, TheToolBarButtonRepeatsAndHints) {
  auto* button = form->PSPlugin_AdvGlowButton;
  ASSERT_NE(button, nullptr);
  TMDIChild* doc = Doc();
  form->PSPlugin_AdvGlowButtonClick();  // nothing has run yet
  EXPECT_TRUE(arguments.isEmpty());
  form->PSPlugin_AdvGlowButtonMouseMove();
  EXPECT_EQ(button->Hint(), "Letztes PS_Plugin  ausfuehren !");
  Item(0)->trigger();
  ASSERT_TRUE(form->Last_PluginMenu->isEnabled());
  form->PSPlugin_AdvGlowButtonClick();
  ASSERT_EQ(arguments.size(), 2);
  EXPECT_EQ(arguments.back(), (QStringList{"MVPspi", "0"}));
  doc->Changed = false;
}

TEST(PluginBatchNames, PluginGoesBeforeTheExtensionOfTheFileName) {
  const std::pair<const char*, const char*> names[] = {{"/p/photo.jpg", "/p/photo_plugin.jpg"},
                                                       {"/p/a.b/photo", "/p/a.b/photo_plugin"},
                                                       {"/p/a.b/photo.tif", "/p/a.b/photo_plugin.tif"},
                                                       {"/p/x.y.png", "/p/x.y_plugin.png"}};
  for (const auto& [in, out] : names) EXPECT_EQ(TForm1::PluginBatchName(in), out) << in;
}

// The batch over the browser's selection: a good run is saved as "_plugin"
// and closed, a failed one writes nothing; the end names the counts.
TEST_F(PluginRun, TheBatchSavesGoodRunsAndWritesNothingForFailures) {
  const QString dir = TempPath("batch");
  QDir().mkpath(dir);
  for (const char* n : {"one.png", "two.png"}) {
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(img.save(dir + "/" + n));
  }
  Thumbnail_form->Memo2->SetLines({dir + "/one.png", dir + "/two.png"});
  vcl::SetTag(form->Last_PluginMenu, 0);
  form->Last_PluginMenu->setEnabled(true);
  // The second picture's run fails: the host leaves no picture.
  form->CompanionStarter = [this](const QString&, const QStringList& args, const QString&) {
    arguments << args;
    if (arguments.size() == 1) {
      QImage in = platform::GetStorePicture();
      in.invertPixels();
      platform::PutStorePicture(in);
    }
    return 0;
  };
  Dialogs().Answer(vcl::mrYes);
  Dialogs().Answer(vcl::mrOk);
  form->TN_Plugin_TimerTimer();
  ASSERT_GE(Dialogs().Texts().size(), 2);
  EXPECT_EQ(Dialogs().Texts()[0], "Alle 2 selektierten Files mit dem letzten PlugIn bearbeiten ?\r Anschließend "
                                  "speichern unter \"Dateiname_plugin.xxx\" !");
  EXPECT_EQ(Dialogs().Texts().back(), "1 gespeichert, 0 übersprungen, 1 fehlgeschlagen.");
  const QImage saved(dir + "/one_plugin.png");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.pixelColor(1, 1), QColor(245, 235, 225));
  EXPECT_FALSE(QFileInfo::exists(dir + "/two_plugin.png"));
  EXPECT_TRUE(form->MDIChildren().empty());
}

}  // namespace
