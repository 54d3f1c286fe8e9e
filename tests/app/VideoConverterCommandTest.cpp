// The video converter opened from the main window's menu and tool button and
// from the picture browser's converter button, which takes only videos.
#include <QAction>
#include <QTest>

#include "MainWindowTestSupport.h"
#include "app/MainWindow.h"
#include "video/Converter_Unit.h"

namespace {

using VideoConverterCommand = mvtest::MainWindowTest<>;

TEST_F(VideoConverterCommand, TheBrowserHandsOverOnlyVideosAndTheMenuOpensItEmpty) {
  QStringList handedOver;
  bool opened = false;
  auto look = [&](const vcl::TDialogRequest& rq) {
    auto* c = dynamic_cast<TfrmConverter*>(rq.dialog);
    EXPECT_NE(c, nullptr);
    opened = true;
    if (c && c->Target.BrowserSelection) handedOver = c->Target.BrowserSelection();
    return vcl::TDialogAnswer{vcl::mrCancel};
  };
  form->ConnectBrowser();
  browser->show();
  browser->Button_on(true);
  vcl::TAdvGlowButton* convert = browser->BatchButton("Convert_AdvGlowButton");
  ASSERT_NE(convert, nullptr);
  ASSERT_TRUE(convert->isEnabled());
  // A picture among the videos: the message, no converter.
  for (const QStringList& lines : {QStringList{"/v/a.mp4", "/v/b.jpg", "/v/c.MKV"}, QStringList{"/v/b.jpg", "/v/a.mp4", "/v/c.MKV"},
                                   QStringList{"/v/a.mp4", "/v/c.MKV", "/v/b.jpg"}}) {
    browser->Memo2->SetLines(lines);
    Dialogs().Answer(vcl::mrOk);
    QTest::mouseClick(convert, Qt::LeftButton);
    EXPECT_EQ(Dialogs().Texts().last(), "Es können nur Videos bearbeitet werden !\rEvtl. Bilder aus der Auswahl entfernnen !");
    EXPECT_FALSE(opened);
  }
  browser->Memo2->SetLines({"/v/a.mp4", "/v/c.MKV", "/v/d.vob"});
  Dialogs().Handle(look);
  QTest::mouseClick(convert, Qt::LeftButton);
  EXPECT_TRUE(opened);
  EXPECT_EQ(handedOver, QStringList({"/v/a.mp4", "/v/c.MKV", "/v/d.vob"}));

  // From the menu and the tool button, with the browser closed, nothing is handed over.
  browser->hide();
  for (const char* name : {"Videoskonvertieren1", "Video_AdvGlowButton"}) {
    SCOPED_TRACE(name);
    opened = false;
    handedOver.clear();
    Dialogs().Handle(look);
    if (auto* item = form->findChild<QAction*>(name)) {
      ASSERT_TRUE(item->isEnabled());
      item->trigger();
    } else {
      auto* button = form->findChild<QAbstractButton*>(name);
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(button->isEnabled());
      button->click();
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(handedOver.isEmpty());
  }
  EXPECT_EQ(form->hhTopic, "video.htm");
}

}  // namespace
