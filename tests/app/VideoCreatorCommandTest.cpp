// The video creator opened from the main window's command and from the
// picture browser's video button, filled with the browser's selection.
#include <QTest>

#include "MainWindowTestSupport.h"
#include "app/MainWindow.h"
#include "imagepack/view/TImageEnMView.h"
#include "video/AVICreator_Unit.h"

namespace {

using VideoCreatorCommand = mvtest::MainWindowTest<>;

TEST_F(VideoCreatorCommand, TheBrowsersSelectionFillsTheCreatorAndTheMenuOpensItEmpty) {
  QStringList shown;
  auto look = [&](const vcl::TDialogRequest& rq) {
    auto* c = dynamic_cast<TAVICreator_Form*>(rq.dialog);
    EXPECT_NE(c, nullptr);
    if (c)
      for (int i = 0; i < c->ImageEnMView1->ImageCount(); ++i)
        shown << c->ImageEnMView1->ImageFileName(i) + "|" + c->ImageEnMView1->ImageTopText(i);
    return vcl::TDialogAnswer{vcl::mrCancel};
  };
  form->ConnectBrowser();  // as the browser command does when it shows the browser
  browser->show();
  browser->Memo2->SetLines({"/p/a.jpg", "/p/b.jpg"});
  browser->Button_on(true);
  vcl::TAdvGlowButton* video = browser->BatchButton("Video_AdvGlowButton");
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(video->isEnabled());
  Dialogs().Handle(look);
  QTest::mouseClick(video, Qt::LeftButton);
  EXPECT_EQ(shown, QStringList({"/p/a.jpg|0", "/p/b.jpg|1"}));
  EXPECT_EQ(form->hhTopic, "video.htm");

  // From the menu, with the browser closed, the list starts empty.
  browser->hide();
  shown.clear();
  Dialogs().Handle(look);
  form->Videoerzeugen1->trigger();
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_TRUE(shown.isEmpty());
}

}  // namespace
