// The dispatcher's key table and its registrations, and the hand-over to the
// radial-blur companion program.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QSet>

#include "MervaloTest.h"
#include "app/DialogRegistry.h"
#include "app/Language.h"
#include "app/WhirlClient.h"
#include "platform/ClipboardStore.h"

using namespace dispatch;

namespace {

class DispatcherRegistry : public mvtest::MervaloTest {
protected:
  // The registrations and LangOffset are global state that outlives the fixture. They are put back
  // here before the base teardown, so that a factory or a language set in one test doesn't leak
  // into the next.
  void TearDown() override {
    ClearRegistrations();
    LangOffset = app::kGermanOffset;
    mvtest::MervaloTest::TearDown();
  }
};

}  // namespace

// A missing key gives a null row, so the tests that dereference FindDialogKey directly depend on
// the key being in the table.
TEST_F(DispatcherRegistry, KeysAreUniqueAndComparedWholeWithLetterCase) {
  const auto& keys = DialogKeys();
  // A new row changes this number. It also needs an entry in the coverage check of the
  // dispatcher's window test, which compares its own set of keys with this table.
  ASSERT_EQ(keys.size(), 75u);
  QSet<QString> seen;
  for (const TDialogKey& k : keys) {
    EXPECT_FALSE(seen.contains(k.key)) << k.key;
    seen.insert(k.key);
  }
  EXPECT_STREQ(keys.front().key, "MergeActionLayer");
  EXPECT_STREQ(keys.back().key, "SharpenPlus_form");
  // Near misses on purpose: wrong case, a space before or after, a cut-off key. The lookup must
  // neither trim, fold case nor accept a prefix.
  for (const char* missing : {"", "sepia", "SEPIA", "Sepia ", " Sepia", "Sepi", "blurform", "Unknown"})
    EXPECT_EQ(FindDialogKey(QString::fromUtf8(missing)), nullptr) << missing;
  ASSERT_NE(FindDialogKey("Sepia"), nullptr);
  EXPECT_STREQ(FindDialogKey("Sepia")->dialogClass, "TSepia_Form");
  // The gradient editor and the gradient map share a class but not a key.
  EXPECT_STREQ(FindDialogKey("GradientForm")->dialogClass, FindDialogKey("Verlaufsumsetzung")->dialogClass);
  EXPECT_EQ(FindDialogKey(QString(300, 'S')), nullptr);
}

TEST_F(DispatcherRegistry, RowsAreConsistent) {
  QStringList repeats, modeless;
  for (const TDialogKey& k : DialogKeys()) {
    SCOPED_TRACE(k.key);
    // A row that records an undo step, before the dialog or after OK, needs something to call it:
    // a fixed caption or the flag that takes the caption from elsewhere.
    const bool needsCaption = k.undo == TUndo::Before || k.undo == TUndo::AfterOk || k.undo == TUndo::AfterOkRule;
    if (needsCaption) EXPECT_TRUE(k.caption || (k.flags & kfTextCaption));
    // Copy back asks the dialog for its result by view name, so such a row can't do without one.
    if (k.pattern == TPattern::CopyBack) EXPECT_NE(k.view, nullptr);
    if (k.flags & kfDocPicture) EXPECT_NE(k.view, nullptr);
    // The missing class is what marks a row as having no dialog to register; Register refuses the
    // keys of such rows.
    if (k.pattern == TPattern::Nothing || k.pattern == TPattern::Companion) EXPECT_EQ(k.dialogClass, nullptr);
    else EXPECT_NE(k.dialogClass, nullptr);
    if (k.pattern == TPattern::Plain) {
      EXPECT_EQ(k.undo, TUndo::None);
      EXPECT_EQ(k.action, TAction::None);
    }
    if (k.flags & kfRepeat) repeats << k.key;
    if (k.pattern == TPattern::Modeless) modeless << k.key;
  }
  // The lists are compared in table order, so moving one of these rows breaks the test just as
  // adding a repeat flag does.
  EXPECT_EQ(repeats, QStringList({"Mask_Form", "Blurform", "SoftShadowFrame", "HochpassSharpen"}));
  EXPECT_EQ(modeless, QStringList({"Blackform"}));
}

TEST_F(DispatcherRegistry, RegistrationOnlyForKeysWithADialog) {
  auto factory = [](QWidget* owner) { return new QDialog(owner); };
  EXPECT_TRUE(Register("Sepia", factory));
  EXPECT_TRUE(IsRegistered("Sepia"));
  EXPECT_FALSE(IsRegistered("sepia"));
  EXPECT_FALSE(Register("sepia", factory));
  EXPECT_FALSE(Register("AnalogUhr", factory));   // no dialog
  EXPECT_FALSE(Register("RadialBlur", factory));  // a companion program, not a dialog
  EXPECT_FALSE(Register("", factory));
  // The second registration swaps the factory and the hooks together. The first hook is left empty
  // and only AfterOk is filled, which is the one asked for below.
  EXPECT_TRUE(Register("Sepia", factory, TBranchHooks{{}, [](TBranchContext&) {}}));  // replaces
  ASSERT_NE(HooksOf("Sepia"), nullptr);
  EXPECT_TRUE(bool(HooksOf("Sepia")->AfterOk));
  Unregister("Sepia");
  EXPECT_FALSE(IsRegistered("Sepia"));
  EXPECT_EQ(FactoryOf("Sepia"), nullptr);
}

// A selection changes the caption only where the row has a variant for it: "Gradient" becomes
// "Gradient selection", while "Tint" keeps "Tint/Entfärben". The "Schwellwert" caption follows
// LangOffset at the moment of the call.
TEST_F(DispatcherRegistry, UndoCaptionsFollowSelectionAndLanguage) {
  const TDialogKey& grad = *FindDialogKey("GradientForm");
  EXPECT_EQ(UndoCaption(grad, false), "Gradient");
  EXPECT_EQ(UndoCaption(grad, true), "Gradient selection");
  const TDialogKey& sw = *FindDialogKey("Schwellwert");
  LangOffset = 0;
  EXPECT_EQ(UndoCaption(sw, false), "Threshold value");
  LangOffset = app::kGermanOffset;
  EXPECT_EQ(UndoCaption(sw, false), "Schwellwert");
  EXPECT_EQ(UndoCaption(*FindDialogKey("ColorEQ_Form"), false), QString::fromUtf8("Korrektur FarbSättigung"));
  EXPECT_EQ(UndoCaption(*FindDialogKey("Tint"), true), QString::fromUtf8("Tint/Entfärben"));
}

// ---- the radial-blur companion ------------------------------------------------------------

namespace {

// One flat colour, so that checking a single pixel is enough to tell which picture arrived.
QImage picture(QRgb c) {
  QImage img(8, 6, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

}  // namespace

TEST_F(DispatcherRegistry, WhirlHandsThePictureOverAndTakesTheResult) {
  const QImage user = picture(qRgb(1, 2, 3));
  ASSERT_TRUE(platform::PutClipboardPicture(user));
  QString program;
  QStringList args;
  QImage received;
  // Plays the companion in process: it reads the picture from the store, leaves its own there and
  // returns the exit code. The third parameter isn't checked.
  auto starter = [&](const QString& p, const QStringList& a, const QString&) {
    program = p;
    args = a;
    received = platform::GetStorePicture();
    platform::PutStorePicture(picture(qRgb(200, 100, 50)));
    return 0;
  };
  const whirl::TWhirlOutcome out = whirl::RunWhirl(picture(qRgb(10, 20, 30)), "Lavender Classico", starter);
  EXPECT_EQ(out.result, whirl::TWhirlResult::Applied);
  EXPECT_TRUE(program.endsWith("/MV_Whirl")) << program.toStdString();
  // The second argument contains a space and must arrive as one argument.
  EXPECT_EQ(args, QStringList({"MV_Whirlr", "Lavender Classico"}));
  EXPECT_EQ(received.pixel(0, 0), qRgb(10, 20, 30));
  EXPECT_EQ(out.picture.pixel(3, 3), qRgb(200, 100, 50));
  // The store's earlier picture is back.
  EXPECT_EQ(platform::GetStorePicture().pixel(0, 0), qRgb(1, 2, 3));
}

// The result has to be recognised by the store having been written, not by comparing pixels, or an
// effect that changes nothing would count as a failure.
TEST_F(DispatcherRegistry, WhirlResultEqualToThePictureSentStillCounts) {
  auto starter = [](const QString&, const QStringList&, const QString&) {
    platform::PutStorePicture(platform::GetStorePicture());  // written anew, same picture
    return 0;
  };
  const whirl::TWhirlOutcome out = whirl::RunWhirl(picture(qRgb(10, 20, 30)), "Glow", starter);
  EXPECT_EQ(out.result, whirl::TWhirlResult::Applied);
  EXPECT_EQ(out.picture.pixel(1, 1), qRgb(10, 20, 30));
}

TEST_F(DispatcherRegistry, WhirlCancelAndFailuresAreToldApart) {
  struct Case {
    int code;
    bool writesPicture;
    whirl::TWhirlResult result;
  } cases[] = {
      {1, false, whirl::TWhirlResult::Cancelled},
      {1, true, whirl::TWhirlResult::Cancelled},  // a cancel never counts as a result
      {0, false, whirl::TWhirlResult::Failed},    // exit 0 but no picture: failure, not success
      {-1, false, whirl::TWhirlResult::Failed},   // could not be started
      {3, true, whirl::TWhirlResult::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Empties the store so that the check at the end of the loop can tell a restored empty store
    // from a leftover picture.
    platform::ClearClipboardPicture();
    auto starter = [&](const QString&, const QStringList&, const QString&) {
      if (c.writesPicture) platform::PutStorePicture(picture(qRgb(9, 9, 9)));
      return c.code;
    };
    const whirl::TWhirlOutcome out = whirl::RunWhirl(picture(qRgb(10, 20, 30)), "Glow", starter);
    EXPECT_EQ(out.result, c.result);
    EXPECT_TRUE(out.picture.isNull());
    // Only a failure carries a message; a cancel stays silent.
    EXPECT_EQ(out.message.isEmpty(), c.result != whirl::TWhirlResult::Failed);
    // The store held nothing before: nothing is left behind.
    EXPECT_TRUE(platform::GetStorePicture().isNull());
  }
}

// No starter is passed here, so a real process is run. The script exits with 1 (cancel) only for
// exactly the two expected arguments; anything else exits with 7 and misses the expected
// Cancelled.
TEST_F(DispatcherRegistry, WhirlRunsTheRealProgramOfTheProgramFolder) {
  // A stand-in companion in the program folder: it checks its arguments and
  // cancels, as the user's "Abbrechen" does.
  const QString path = ProgramDir() + "MV_Whirl";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n[ \"$1\" = MV_Whirlr ] && [ \"$2\" = \"Lavender Classico\" ] && [ $# -eq 2 ] && exit 1\nexit 7\n");
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const whirl::TWhirlOutcome out = whirl::RunWhirl(picture(qRgb(10, 20, 30)), "Lavender Classico");
  EXPECT_EQ(out.result, whirl::TWhirlResult::Cancelled) << out.message.toStdString();
  // With the program gone the next run can't start, which must come back as a failure with a
  // message.
  QFile::remove(path);
  const whirl::TWhirlOutcome missing = whirl::RunWhirl(picture(qRgb(10, 20, 30)), "Glow");
  EXPECT_EQ(missing.result, whirl::TWhirlResult::Failed);
  EXPECT_FALSE(missing.message.isEmpty());
}
