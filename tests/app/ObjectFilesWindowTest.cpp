// Saving and loading a document's vector objects from the "Objekte" menu:
// the question before replacing objects, none for a document without them,
// and a damaged file that leaves the objects as they were.
#include <gtest/gtest.h>

#include <QFile>

#include "ActionLayerWindowTest.h"
#include "ObjectTestSupport.h"
#include "mytools/StringTable.h"

namespace {

class ObjectFiles : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    mvtest::ProcessEvents(0);
  }
  QString File(const char* name) { return QDir(qEnvironmentVariable("MERVALO_HOME")).filePath(QString::fromLatin1(name)); }
  static TIEVObject Box(double left) { return mvtest::TestBox(left, 0x0000FF); }
};

TEST_F(ObjectFiles, SavedObjectsLoadIntoAnotherDocumentWithoutAQuestion) {
  TMDIChild* a = NewDoc(100, 60);
  a->ImageEnVect->SetObjects({Box(10), Box(40)});
  const QString file = File("two");
  Dialogs().Answer(vcl::mrOk, file);
  form->SaveObj_AdvGlowButtonClick();
  ASSERT_TRUE(QFile::exists(file + ".IEV"));
  TMDIChild* b = NewDoc(100, 60);
  Dialogs().Answer(vcl::mrOk, file + ".IEV");  // the open dialog, and nothing asked before it
  form->LoadObj_AdvGlowButtonClick();
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_EQ(Dialogs().Requests().back().kind, vcl::TDialogRequest::OpenFile);
  ASSERT_EQ(b->ImageEnVect->PictureObjectsCount(), 2);
  EXPECT_DOUBLE_EQ(b->ImageEnVect->Objects()[1].Left, 40);
  EXPECT_TRUE(form->cr);
  // Loading over objects asks first (text 184); No keeps them.
  b->ImageEnVect->SetObjects({Box(70)});
  Dialogs().Answer(vcl::mrNo);
  form->LoadObj_AdvGlowButtonClick();
  EXPECT_EQ(Dialogs().Requests().back().text, mytools::LoadResText(10184));
  ASSERT_EQ(b->ImageEnVect->PictureObjectsCount(), 1);
  EXPECT_DOUBLE_EQ(b->ImageEnVect->Objects()[0].Left, 70);
}

TEST_F(ObjectFiles, ADamagedFileSaysSoAndKeepsTheObjects) {
  const QString file = File("bad.IEV");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MVIEV\r\n\x1a\x01\x00\x00\x00VOBJ", 16);
  }
  TMDIChild* c = NewDoc(100, 60);
  c->ImageEnVect->SetObjects({Box(10)});
  Dialogs().Answer(vcl::mrYes);
  Dialogs().Answer(vcl::mrOk, file);
  Dialogs().Answer(vcl::mrOk);
  form->LoadObj_AdvGlowButtonClick();
  EXPECT_TRUE(Dialogs().Texts().back().contains("damaged"));
  ASSERT_EQ(c->ImageEnVect->PictureObjectsCount(), 1);
  EXPECT_DOUBLE_EQ(c->ImageEnVect->Objects()[0].Left, 10);
}

}  // namespace
