// The browser's copy and move on real files: one overwrite-or-number
// question per run, the source never overwritten by itself, a failed copy
// keeping the old target, "Kopieren sofort" into the last target.
#include <QDir>

#include "BrowserTestSupport.h"
#include "browser/Copy_Unit.h"
#include "vcl/IniFiles.h"

namespace {

class BatchCopy : public browsertest::BrowserTest {
protected:
  void SetUp() override {
    BrowserTest::SetUp();
    target = TempPath("target");
    QDir().mkpath(target);
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) Write(n, QByteArray("new ") + n);
    Make();
    Select({"a.jpg", "b.jpg", "c.jpg"});
    LastTarget(target);
  }
  // The last target, as the window reads it when it is made.
  void LastTarget(const QString& folder) {
    vcl::TIniFile ini(ProgramDir() + "Mervalo.ini");
    ini.WriteString("CopyFrm", "CopyDir", folder);
    ASSERT_TRUE(ini.UpdateFile());
  }
  void Select(const QStringList& names) {
    QStringList lines;
    for (const QString& n : names) lines << Path(n);
    b->Memo2->SetLines(lines);
  }
  // The window shown: its button pressed, then the answers.
  void RunWindow(TCopyForm::TOperation op, std::initializer_list<int> answers) {
    Dialogs().Handle([](const vcl::TDialogRequest& rq) {
      auto* f = dynamic_cast<TCopyForm*>(rq.dialog);
      EXPECT_NE(f, nullptr);
      if (f) f->OK_AdvGlowButtonClick();
      return vcl::TDialogAnswer{f ? f->result() : vcl::mrCancel};
    });
    for (int a : answers) Dialogs().Answer(a);
    b->CopyFiles(op, true);
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void Put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QStringList Target() const { return QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
  QString target;
};

TEST_F(BatchCopy, OneQuestionNumbersOrOverwritesWhatIsThere) {
  Put(target + "/b.jpg", "old b");
  RunWindow(TCopyForm::TOperation::Copy, {vcl::mrNo});
  EXPECT_EQ(Target(), QStringList({"a.jpg", "b.jpg", "b1.jpg", "c.jpg"}));
  EXPECT_EQ(Read(target + "/b.jpg"), "old b");
  EXPECT_EQ(Read(target + "/b1.jpg"), "new b.jpg");
  EXPECT_TRUE(Dialogs().Texts().value(1).startsWith("Zieldatei " + target + "/b.jpg schon vorhanden !"));
  EXPECT_TRUE(b->Memo2->Lines().isEmpty()) << "the run empties the selection";

  // Yes: replaced, and still one question for all three taken names.
  Select({"a.jpg", "b.jpg", "c.jpg"});
  RunWindow(TCopyForm::TOperation::Copy, {vcl::mrYes});
  EXPECT_EQ(Target(), QStringList({"a.jpg", "b.jpg", "b1.jpg", "c.jpg"})) << "no temporary file is left";
  EXPECT_EQ(Read(target + "/b.jpg"), "new b.jpg");
  EXPECT_EQ(Dialogs().Pending(), 0);
}

TEST_F(BatchCopy, CopyingIntoTheSourceFolderKeepsEveryPicture) {
  // "Kopieren sofort" into the folder of the pictures: no overwrite
  // question (a file is never its own target), every copy numbered.
  LastTarget(dir);
  b->CopyFiles(TCopyForm::TOperation::Copy, false);
  EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name), QStringList({"a.jpg", "a1.jpg", "b.jpg", "b1.jpg", "c.jpg", "c1.jpg"}));
  EXPECT_EQ(Read(Path("b.jpg")), "new b.jpg");
  EXPECT_EQ(Read(Path("b1.jpg")), "new b.jpg");
}

TEST_F(BatchCopy, AFailedCopyKeepsTheOldTargetAndIsReported) {
  Put(target + "/b.jpg", "old b");
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  if (QFile f(target + "/probe"); f.open(QIODevice::WriteOnly)) GTEST_SKIP() << "running with rights that ignore permissions";
  Dialogs().Answer(vcl::mrYes);  // overwrite
  Dialogs().Answer(vcl::mrNo);   // a: go on
  Dialogs().Answer(vcl::mrNo);   // b: go on
  Dialogs().Answer(vcl::mrNo);   // c: go on
  Dialogs().Answer(vcl::mrOk);   // the report
  b->CopyFiles(TCopyForm::TOperation::Copy, false);
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(Read(target + "/b.jpg"), "old b");
  EXPECT_EQ(Target(), QStringList({"b.jpg"}));
  EXPECT_TRUE(Dialogs().Texts().last().startsWith("Nicht kopiert:"));
  EXPECT_TRUE(Dialogs().Texts().last().contains("b.jpg: "));
}

TEST_F(BatchCopy, AMoveRenamesAndNumbersTakenNames) {
  Put(target + "/a.jpg", "old a");
  RunWindow(TCopyForm::TOperation::Move, {vcl::mrNo});
  EXPECT_TRUE(Dialogs().Texts().value(1).contains("Bei nein werden die Dateien mit 1... weitergezählt !"));
  EXPECT_EQ(Target(), QStringList({"a.jpg", "a1.jpg", "b.jpg", "c.jpg"}));
  EXPECT_EQ(Read(target + "/a1.jpg"), "new a.jpg");
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
}

}  // namespace
