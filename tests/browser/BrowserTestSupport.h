#pragma once
// The picture browser on a folder of real pictures, shown offscreen.
#include <QDir>
#include <QFile>
#include <QTest>

#include "MervaloTest.h"
#include "browser/thumbnail.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnFolderMView.h"

namespace browsertest {

class BrowserTest : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    BrowserStop = false;
    dir = TempPath("pics");
    QDir().mkpath(dir);
  }
  void TearDown() override {
    b.reset();
    Thumbnail_form = nullptr;
    MervaloTest::TearDown();
  }
  // n pictures p00.jpg, p01.jpg, ... of a few pixels each.
  void Pictures(int n, const QString& prefix = "p", const QString& ext = "jpg") {
    for (int i = 0; i < n; ++i) Picture(QString("%1%2.%3").arg(prefix).arg(i, 2, 10, QChar('0')).arg(ext));
  }
  void Picture(const QString& name, int w = 24, int h = 18) {
    TImageEnIO io;
    io.IEBitmap()->Allocate(w, h);
    io.IEBitmap()->Fill(CreateRGB(30, 120, 200));
    ASSERT_TRUE(io.SaveToFile(dir + "/" + name)) << io.LastError().toStdString();
  }
  void Write(const QString& name, const QByteArray& bytes) {
    QFile f(dir + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // The browser made as the start makes it, pointed at the folder.
  TThumbnail_form& Make() {
    b = std::make_unique<TThumbnail_form>();
    Thumbnail_form = b.get();
    b->CurrentFolder = dir;
    b->resize(1000, 700);
    return *b;
  }
  // Shown the first time: it searches its folder and loads every thumbnail.
  void ShowLoaded() {
    if (!b) Make();
    b->show();
    ASSERT_TRUE(Loaded());
  }
  bool Loaded(int ms = 20000) {
    return QTest::qWaitFor([&] { return !b->DblClick_Timer->Enabled() && !b->Searching() && !b->ThumbsLoading; }, ms);
  }
  void Search() {
    QTest::mouseClick(b->Go_AdvGlowButton, Qt::LeftButton);
    ASSERT_TRUE(Loaded());
  }
  QPoint Cell(int i) const { return b->IEFolderMView1->CellRect(i).center(); }
  void Click(int i, Qt::KeyboardModifiers m = Qt::NoModifier) {
    b->IEFolderMView1->EnsureVisible(i);
    QTest::mousePress(b->IEFolderMView1->viewport(), Qt::LeftButton, m, Cell(i));
    QTest::mouseRelease(b->IEFolderMView1->viewport(), Qt::LeftButton, m, Cell(i));
  }
  QString Path(const QString& name) const { return dir + "/" + name; }
  QString Shown(int i) const { return b->IEFolderMView1->Entry(i).FileName(); }

  QString dir;
  std::unique_ptr<TThumbnail_form> b;
};

}  // namespace browsertest
