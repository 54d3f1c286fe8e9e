// The hand-over with a real companion process (tests/support's test
// companion standing in for the plug-in host): a run from the plug-in menu
// for each way a companion can end, what the undo list, the layer, the
// status text, the store and the user's clipboard hold afterwards; and the
// neutral services the canvas tools lean on (a pending paste that blocks a
// command, the clipboard viewer's entry).
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include "PluginMenuTest.h"
#include "app/CompanionRunner.h"
#include "mytools/StringTable.h"
#include "platform/ClipboardStore.h"
#include "views/Clip_Unit.h"

namespace {

class CompanionProcess : public mvtest::PluginMenuTest {
protected:
  void SetUp() override {
    PluginMenuTest::SetUp();
    BuildMenu({"Farbe|Invert", "Farbe|Nothing", "Farbe|Cancel", "Farbe|Error"});
  }
  // The test companion as the host the menu starts.
  void InstallHost() {
    const QString host = form->PlugHostProgram();
    QFile::remove(host);
    ASSERT_TRUE(QFile::copy(QStringLiteral(MERVALO_TEST_COMPANION), host));
    QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  static QImage Kept() {
    QImage k(4, 4, QImage::Format_RGB32);
    k.fill(qRgb(1, 2, 3));
    return k;
  }
};

TEST_F(CompanionProcess, EachWayTheHostEndsFromTheMenu) {
  InstallHost();
  struct Case {
    int item;
    bool applied;
  } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}};
  QClipboard* cb = QGuiApplication::clipboard();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.item);
    ASSERT_TRUE(platform::PutStorePicture(Kept()));
    cb->setText("the user's text");
    TMDIChild* doc = Doc();
    Item(k.item)->trigger();
    EXPECT_EQ(form->StatusBar1->PanelText(0), k.applied ? "Plugin OK." : "Plugin fehlgeschlagen");
    const QString newest = doc->UndoCount() > 0 ? doc->Proc().UndoCaptions(0) : QString();
    EXPECT_EQ(newest == "PSPi_Invert", k.applied) << newest.toStdString();
    EXPECT_EQ(doc->Layers().CurrentLayer().Bitmap().Pixel(2, 2),
              k.applied ? CreateRGB(245, 235, 225) : CreateRGB(10, 20, 30));
    // The host got the token and the index as two arguments, in the program folder.
    QFile seen(ProgramDir() + "args.txt");
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    EXPECT_EQ(seen.readAll(), QByteArray("MVPspi\n") + QByteArray::number(k.item));
    // The store holds its earlier picture again; the user's clipboard is as it was.
    EXPECT_EQ(platform::GetStorePicture().pixel(1, 1), Kept().pixel(1, 1));
    EXPECT_EQ(cb->text(), "the user's text");
    doc->Changed = false;
  }
  EXPECT_TRUE(Dialogs().Texts().isEmpty());
}

TEST_F(CompanionProcess, AHostThatCannotStartIsSaidOnceAndChangesNothing) {
  platform::ClearStorePicture();
  Dialogs().AnswerAllWith(vcl::mrOk);
  for (int run = 0; run < 2; ++run) {
    TMDIChild* doc = Doc();
    Item(0)->trigger();
    EXPECT_EQ(form->StatusBar1->PanelText(0), "Plugin fehlgeschlagen");
    EXPECT_EQ(doc->UndoCount(), 0);
    EXPECT_EQ(doc->Layers().CurrentLayer().Bitmap().Pixel(2, 2), CreateRGB(10, 20, 30));
    doc->Changed = false;
  }
  EXPECT_EQ(Dialogs().Texts(), QStringList{"MV_PlugHost32 konnte nicht gestartet werden."});
  // Nothing was kept before, so nothing is left in the store.
  EXPECT_TRUE(platform::GetStorePicture().isNull());
}

TEST_F(CompanionProcess, TheRunnerAloneKeepsTheStoresPicture) {
  // Straight through the runner, with the host's exit code as the outcome.
  const std::pair<int, companion::TResult> runs[] = {{0, companion::TResult::Applied},
                                                     {1, companion::TResult::Failed},
                                                     {2, companion::TResult::Cancelled},
                                                     {3, companion::TResult::Failed}};
  QImage in(5, 3, QImage::Format_RGB32);
  in.fill(qRgb(0, 100, 200));
  for (const auto& [index, result] : runs) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(platform::PutStorePicture(Kept()));
    const companion::TOutcome out = companion::RunCompanion(
        QStringLiteral(MERVALO_TEST_COMPANION), {QStringLiteral("MVPspi"), QString::number(index)}, in, "Host");
    EXPECT_EQ(out.result, result);
    EXPECT_FALSE(out.startFailed);
    if (result == companion::TResult::Applied) {
      EXPECT_EQ(out.picture.size(), in.size());
      EXPECT_EQ(QColor(out.picture.pixel(4, 2)), QColor(255, 155, 55));
    }
    if (result == companion::TResult::Failed) EXPECT_FALSE(out.message.isEmpty());
    EXPECT_EQ(platform::GetStorePicture().pixel(1, 1), Kept().pixel(1, 1));
  }
}

TEST_F(CompanionProcess, APendingPasteAnsweredNoKeepsTheCommandFromRunning) {
  TMDIChild* c = Doc();
  c->ImageEnVect->Select(0, 0, 4, 4);
  ASSERT_TRUE(platform::PutClipboardPicture(Kept()));
  c->SelPaste = true;
  Dialogs().Answer(vcl::mrNo);
  EXPECT_FALSE(form->SelPasteOK());
  EXPECT_EQ(Dialogs().Texts().back(), "Selektion ist noch nicht eingefügt! Jetzt verwerfen ?");
  // The copy command asks the same and does not copy.
  Dialogs().Answer(vcl::mrNo);
  form->Copy_SelektionClick();
  EXPECT_TRUE(c->SelPaste);
  EXPECT_EQ(platform::GetClipboardPicture().size(), Kept().size());
  // Yes drops the paste and resets the layer grips.
  Dialogs().Answer(vcl::mrYes);
  EXPECT_TRUE(form->SelPasteOK());
  EXPECT_FALSE(c->SelPaste);
  EXPECT_EQ(c->ImageEnVect->LayersGripStyle().Size, 5);
  EXPECT_EQ(c->ImageEnVect->LayersGripStyle().BrushColor, 0x00FF00u);
  // Nothing pending: no question.
  const int asked = int(Dialogs().Requests().size());
  EXPECT_TRUE(form->SelPasteOK());
  EXPECT_EQ(int(Dialogs().Requests().size()), asked);
  c->Changed = false;
}

TEST_F(CompanionProcess, TheClipboardButtonShowsTheViewerOnlyWithAPicture) {
  form->Clip_ToolButtonClick();  // no document: nothing
  EXPECT_TRUE(Dialogs().Requests().empty());
  TMDIChild* c = Doc();
  platform::ClearClipboardPicture();
  Dialogs().Answer(vcl::mrOk);
  form->Clip_ToolButtonClick();
  EXPECT_EQ(form->hhTopic, "clipboard.htm");
  EXPECT_EQ(Dialogs().Texts().back(), mytools::LoadResText(179 + LangOffset));
  ASSERT_TRUE(platform::PutClipboardPicture(Kept()));
  bool viewer = false;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    viewer = rq.kind == vcl::TDialogRequest::Modal && qobject_cast<TClip_Form*>(rq.dialog);
    return vcl::TDialogAnswer{vcl::mrCancel, {}, {}, 1};
  });
  form->Clip_ToolButtonClick();
  EXPECT_TRUE(viewer);
  c->Changed = false;
}

TEST_F(CompanionProcess, TheMenuFromTheListLines) {
  const QString longName(120, QLatin1Char('x'));
  BuildMenu({"Blur|Soft", "Art|Oil", "Blur|Hard", "Art|", "Loose", "Art|" + longName});
  QStringList seen;
  for (QAction* a : form->PS_Plugin_Menu->actions()) {
    if (!a->menu() || a->text() == "Farbe") continue;  // the fixture's
    QStringList names;
    for (QAction* f : a->menu()->actions()) names << QStringLiteral("%1=%2").arg(f->text()).arg(vcl::TagOf(f));
    seen << a->text() + ": " + names.join(", ");
  }
  // One item per category in the list's order; the empty name is left out;
  // a line without a bar has no category; names end after 100 characters.
  EXPECT_EQ(seen, (QStringList{"Blur: Soft=0, Hard=2", "Art: Oil=1, " + QString(100, QLatin1Char('x')) + "=5",
                               ": Loose=4"}));
}

TEST_F(CompanionProcess, TheRepeatButtonsHintNeedsAPictureLayerAndNoPendingPaste) {
  auto* button = form->PSPlugin_AdvGlowButton;
  button->SetHint(QString());
  form->PSPlugin_AdvGlowButtonMouseMove();  // no document
  EXPECT_TRUE(button->Hint().isEmpty());
  TMDIChild* c = Doc();
  c->SelPaste = true;
  form->PSPlugin_AdvGlowButtonMouseMove();  // a paste waits: no hint, no question
  EXPECT_TRUE(button->Hint().isEmpty());
  EXPECT_TRUE(Dialogs().Requests().empty());
  c->SelPaste = false;
  form->PSPlugin_AdvGlowButtonMouseMove();
  EXPECT_EQ(button->Hint(), "Letztes PS_Plugin  ausfuehren !");
  c->Changed = false;
}

}  // namespace
