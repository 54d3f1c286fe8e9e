/*
 * Runs dialog prompts, control properties, styles and timers without a user. Where a prompt is
 * scripted, the answer or handler is set on Dialogs() before the blocking call, which takes it and
 * returns its result; texts and buttons can then be read back from the recorded requests. The last
 * test removes the responder and steers a real file dialog from inside its own event loop.
 */
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <memory>

#include "MervaloTest.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/Themes.h"
#include "vcl/Timers.h"

class DialogsTest : public mvtest::MervaloTest {};

TEST_F(DialogsTest, ScriptedAnswersAndRecordedTexts) {
  // Answers are used up in the order queued, one per prompt: mrNo goes to MessageDlg, the typed
  // text to InputQuery, IDYES to MessageBox.
  Dialogs().Answer(vcl::mrNo);
  Dialogs().Answer(vcl::mrOk, "typed");
  Dialogs().Answer(vcl::IDYES);
  EXPECT_EQ(vcl::MessageDlg("Speichern?", vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNoCancel), vcl::mrNo);
  QString v = "preset";
  EXPECT_TRUE(vcl::InputQuery("Name", "Neuer Name:", v));
  EXPECT_EQ(v, "typed");
  EXPECT_EQ(vcl::MessageBox("Weiter?", "Mervalo", vcl::MB_YESNO | vcl::MB_ICONQUESTION), vcl::IDYES);
  ASSERT_EQ(Dialogs().Requests().size(), 3u);
  EXPECT_EQ(Dialogs().Texts(), (QStringList{"Speichern?", "Neuer Name:", "Weiter?"}));
  // The MB_ flags arrive translated: MB_YESNO as mbYesNo and MB_ICONQUESTION as mtConfirmation, so
  // a responder sees one vocabulary for both message functions.
  EXPECT_EQ(Dialogs().Requests()[2].buttons, vcl::mbYesNo);
  EXPECT_EQ(Dialogs().Requests()[2].type, vcl::TMsgDlgType::mtConfirmation);
}

TEST_F(DialogsTest, ModalDialogsGoThroughTheSeam) {
  QDialog dlg;
  dlg.setWindowTitle("Sepia");
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    EXPECT_EQ(rq.kind, vcl::TDialogRequest::Modal);
    EXPECT_EQ(rq.dialog, &dlg);
    return vcl::TDialogAnswer{vcl::mrOk, {}, {}, 1};
  });
  EXPECT_EQ(vcl::ShowModal(&dlg), vcl::mrOk);
  QString file;
  // An answer queued now decides the next prompt, although a handler was installed above.
  Dialogs().Answer(vcl::mrCancel);
  EXPECT_FALSE(vcl::PromptSaveFile("Speichern", "JPEG|*.jpg|PNG|*.png", file));
}

TEST_F(DialogsTest, FilterStringsBecomeQtFilters) {
  EXPECT_EQ(vcl::FilterToQt("JPEG|*.jpg;*.jpeg|Alle|*.*"), "JPEG (*.jpg *.jpeg);;Alle (*.*)");
}

TEST_F(DialogsTest, ControlsCarryTagCaptionAndHint) {
  QWidget w;
  auto* b = new vcl::TAdvGlowButton(&w, "OK");
  b->SetTag(20);
  vcl::SetHintOf(b, "Bestätigen");
  EXPECT_EQ(vcl::TagOf(b), 20);
  EXPECT_EQ(vcl::CaptionOf(b), "OK");
  EXPECT_EQ(b->toolTip(), "Bestätigen");
  auto* rg = new vcl::TRadioGroup(&w, "Modus");
  rg->SetItems({"a", "b", "c"});
  rg->SetItemIndex(2);
  EXPECT_EQ(rg->ItemIndex(), 2);
  rg->SetItemIndex(-1);
  EXPECT_EQ(rg->ItemIndex(), -1);
  vcl::TMenuItem item(&w, "&Datei", 5);
  vcl::SetCaptionOf(&item, "&File");
  EXPECT_EQ(item.text(), "&File");
  EXPECT_EQ(vcl::TagOf(&item), 5);
  auto* tb = new vcl::TAdvTrackBar(&w, 0, 100, 30);
  tb->SetPosition(80);
  EXPECT_EQ(tb->Position(), 80);
}

TEST_F(DialogsTest, StylesByNameAndTimerTicks) {
  // The name matches whatever its case, and the active name is reported in its own spelling. An
  // unknown name changes nothing.
  EXPECT_TRUE(vcl::TStyleManager::TrySetStyle("auric"));
  EXPECT_EQ(vcl::TStyleManager::ActiveStyleName(), "Auric");
  EXPECT_FALSE(vcl::TStyleManager::TrySetStyle("No Such Style"));
  EXPECT_EQ(vcl::TStyleManager::ActiveStyleName(), "Auric");
  EXPECT_TRUE(vcl::TStyleManager::TrySetStyle("Windows"));

  vcl::TTimer t(nullptr, 10, false);
  int n = 0;
  t.OnTimer = [&] { ++n; };
  // The timer is created disabled, so these direct calls alone bring n to 2.
  t.Fire();
  t.Fire();
  EXPECT_EQ(n, 2);
  t.SetEnabled(true);
  // Sixty milliseconds leave room for several 10 ms ticks; the exact number depends on scheduling,
  // so only growth is checked.
  mvtest::ProcessEvents(60);
  EXPECT_GT(n, 2);
}

// The real file dialog (no responder): the caller's pane sits inside the
// dialog while it shows, hears of the typed name, and is the caller's again
// afterwards.
TEST_F(DialogsTest, TheRealSaveDialogShowsThePaneAndGivesItBack) {
  vcl::SetDialogResponder(nullptr);
  auto pane = std::make_unique<QLabel>("options");
  QStringList told;
  vcl::TFileDialogPane hook;
  hook.widget = pane.get();
  hook.selectionChanged = [&](int, const QString& file) { told << file; };
  bool inside = false;
  // Queued before the prompt, because PromptSaveFile blocks; the callback runs in the dialog's
  // event loop and must reject it to let the call return.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    inside = dlg->isAncestorOf(pane.get()) && pane->isVisible();
    if (auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit")) edit->setText("typed.png");
    dlg->reject();
  });
  QString name = "first.jpg";
  int filter = 1;
  EXPECT_FALSE(vcl::PromptSaveFile("Save", "JPEG|*.jpg|PNG|*.png", name, &filter, TempPath(""), hook));
  EXPECT_TRUE(inside);
  // The unique_ptr owns the pane. Left as a child, it would also be deleted with the dialog.
  EXPECT_EQ(pane->parent(), nullptr);
  EXPECT_TRUE(told.contains("typed.png")) << told.join(',').toStdString();
  // A rejected dialog leaves the caller's name alone, even though another was typed.
  EXPECT_EQ(name, "first.jpg");
}
