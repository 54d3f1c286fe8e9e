// The library a host program calls: ReadPlugin, GoPlugin, ClosePlugin over
// the real window, the real clipboard store and real test plug-ins.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include "MervaloTest.h"
#include "SyntheticModule.h"
#include "filterhost/library/FilterHostLibrary.h"
#include "platform/ClipboardStore.h"
#include "vcl/Controls.h"

using namespace filterhost;

namespace {

// The library keeps one window for its three calls, reached through FilterHostForm(). Each test
// has to close it, or the next one would start with the previous window and its plug-in list.
class FilterHostLibrary : public mvtest::MervaloTest {
protected:
  void TearDown() override {
    // The window goes first, while the program folder and dialogs of the base fixture are still
    // there.
    ClosePlugin();
    MervaloTest::TearDown();
  }
  // After ReadPlugin: a test plug-in appended to the window's list.
  int AddTestFilter(const std::string& module, const std::string& entry) {
    auto m = std::make_unique<TPIPLManager>();
    m->SetPluginName(std::string(MERVALO_TEST_PLUGINS) + "/" + module + ".so");
    m->AddStringProperty(FourCC("name"), module);
    m->AddPropertyEx(FourCC("wx86"), entry);
    // The list takes over the manager; the index returned here is the one GoPlugin expects.
    // Without a prior ReadPlugin there is no window to add to.
    FilterHostForm()->FPluginList.Add(std::move(m));
    return FilterHostForm()->FPluginList.Count() - 1;
  }
  // The pixel at (4, 2) is 160, 120, 200 and the one at (0, 0) is 0, 0, 200; the inverted values
  // further down are derived from these.
  static QImage Picture() {
    QImage img(5, 3, QImage::Format_RGB888);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) img.setPixelColor(x, y, QColor(40 * x, 60 * y, 200));
    return img;
  }
};

TEST_F(FilterHostLibrary, ReadPluginListsThePluginFolderBesideTheProgramWhateverItIsGiven) {
  const std::filesystem::path dir = (ProgramDir() + "Plug-Ins").toStdString();
  // The module has to be in the folder before ReadPlugin scans it. Its three filters are stored
  // out of order on purpose of the check, so the sorted list below cannot be mere file order.
  synthetic::ModuleWriter::Save(dir / "a.8bf", synthetic::ModuleWriter()
                                                  .Add("PIPL", 1, synthetic::FilterPipl("Blur", "Soft"))
                                                  .Add("PIPL", 2, synthetic::FilterPipl("Art", "Oil"))
                                                  .Add("PIPL", 3, synthetic::FilterPipl("Blur", "Hard"))
                                                  .Build());
  ReadPlugin("/some/other/folder");
  ASSERT_NE(FilterHostForm(), nullptr);
  QFile list(ProgramDir() + "MVPlugins.mvf");
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_EQ(list.readAll(), "Art|Oil\nBlur|Hard\nBlur|Soft\n");
  // Sorted by category and then by name, the list gives Oil index 0, Hard 1 and Soft 2.
  EXPECT_EQ(FilterHostForm()->Memo1, (QStringList{"Art|Oil", "Blur|Hard", "Blur|Soft"}));
  EXPECT_EQ(FilterHostForm()->Plugindir, ProgramDir() + "Plug-Ins");
  // The hidden menu: one item per category, the filters with their indices.
  QMenu* blur = FilterHostForm()->FilterMenu->findChild<QMenu*>("CategoryItem1");
  ASSERT_NE(blur, nullptr);
  EXPECT_EQ(blur->title(), "Blur");
  ASSERT_EQ(blur->actions().size(), 2);
  EXPECT_EQ(blur->actions()[1]->text(), "Soft");
  EXPECT_EQ(blur->actions()[1]->objectName(), "FilterItem2");
  // The tag is the position in the whole list, not in the submenu: Soft is the second entry under
  // Blur but carries 2, the index a run needs.
  EXPECT_EQ(vcl::TagOf(blur->actions()[1]), 2);
}

TEST_F(FilterHostLibrary, CallsWithoutAWindowDoNothing) {
  ClosePlugin();
  ClosePlugin();  // twice: harmless
  ASSERT_TRUE(platform::PutStorePicture(Picture()));
  // With no window the call returns without touching the store, unlike a failed run, which empties
  // it.
  GoPlugin("", 0);
  EXPECT_EQ(FilterHostForm(), nullptr);
  EXPECT_EQ(platform::GetStorePicture().convertToFormat(QImage::Format_RGB888), Picture());
}

TEST_F(FilterHostLibrary, ARunPutsTheResultInTheStoreAndAFailedOneLeavesItEmpty) {
  ReadPlugin("");
  // With the strip off the run needs no dialog, so this test installs no handler.
  FilterHostForm()->ShowProgressStrip = false;
  const int invert = AddTestFilter("Invert", "PluginMain");
  struct Case {
    const char* what;
    int index;
  };
  // The first three modules load and fail in their own way, the fourth cannot be found, and 99
  // lies beyond the few entries in the list.
  const Case failing[] = {
      {"cancelled", AddTestFilter("Cancel", "CancelMain")},
      {"error", AddTestFilter("ErrorCode", "ErrorMain")},
      {"bad request", AddTestFilter("BadRect", "OutsideMain")},
      {"no module", AddTestFilter("Nowhere", "PluginMain")},
      {"index outside the list", 99},
  };
  for (const Case& c : failing) {
    // Each failing run empties the store, so the picture is put back every time; otherwise the
    // next round would find no picture and prove nothing.
    ASSERT_TRUE(platform::PutStorePicture(Picture()));
    GoPlugin("", c.index);
    EXPECT_TRUE(platform::GetStorePicture().isNull()) << c.what;
    EXPECT_FALSE(FilterHostForm()->LastError.isEmpty()) << c.what;
  }

  ASSERT_TRUE(platform::PutStorePicture(Picture()));
  GoPlugin("", invert);
  const QImage out = platform::GetStorePicture();
  ASSERT_FALSE(out.isNull());
  EXPECT_FALSE(out.hasAlphaChannel()) << "a picture without alpha comes back without";
  // The source pixel 160, 120, 200 inverts to 95, 135, 55.
  EXPECT_EQ(out.pixelColor(4, 2), QColor(255 - 160, 255 - 120, 55));
  EXPECT_EQ(out.pixelColor(0, 0), QColor(255, 255, 55));

  // No picture at all: nothing runs and nothing comes back.
  platform::ClearStorePicture();
  GoPlugin("", invert);
  EXPECT_TRUE(platform::GetStorePicture().isNull());
}

TEST_F(FilterHostLibrary, TheShowIsAProgressStripAboveTheBottomThatEndsByItself) {
  ReadPlugin("");
  const int invert = AddTestFilter("Invert", "PluginMain");
  ASSERT_TRUE(platform::PutStorePicture(Picture()));
  QRect shown;
  int result = -1;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    EXPECT_EQ(rq.kind, vcl::TDialogRequest::Modal);
    EXPECT_EQ(rq.caption, "Plugin Progress");
    // exec below blocks, so a timer inside its event loop reads the geometry. With the dialog as
    // its context, the timer cannot fire after the dialog is gone.
    QTimer::singleShot(50, rq.dialog, [&, d = rq.dialog] { shown = d->geometry(); });
    // Nobody clicks here: exec returns only because the finished run closes the strip with
    // kDoneResult.
    result = rq.dialog->exec();
    vcl::TDialogAnswer a;
    a.result = result;
    return a;
  });
  GoPlugin("", invert);
  EXPECT_EQ(result, TFilterHostForm::kDoneResult);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(shown.height(), 16);
  // QRect::bottom() is the last row inside. On a screen 1080 rows high it is 1079, so the strip
  // covers rows 1034 to 1049.
  EXPECT_EQ(screen.bottom() - shown.bottom(), 30);
  EXPECT_EQ(platform::GetStorePicture().pixelColor(0, 0), QColor(255, 255, 55));
  // The bar is back at its start, ready for the next run.
  EXPECT_EQ(FilterHostForm()->ProgressBar1->value(), 0);
  EXPECT_TRUE(FilterHostForm()->FilterMenu->title().endsWith(" Invert"));
}

}  // namespace
