// Mask pictures over a layer against values worked out from the rule, and
// the mask dialog on the real main window: the collection of the program
// folder's Mask, OK as the undo step "Maske", Cancel, adding and deleting
// with their questions, and files in the collection that cannot be read.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include "filters/FilterCommandTest.h"
#include "filters/MaskPicture.h"
#include "filters/Mask_Unit.h"

namespace {

TIEBitmap Flat(int w, int h, TRGB c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

void SavePng(const QString& path, QColor c, int w = 12, int h = 12) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  ASSERT_TRUE(img.save(path, "PNG"));
}

}  // namespace

TEST(MaskPicture, DegreesStrengthAndTheNegatedMaskAsAlpha) {
  for (const auto& [text, degrees] : std::vector<std::pair<QString, int>>{{"abc", 90}, {"", 90}, {"45", 45}, {"270", 270}})
    EXPECT_EQ(filters::MaskDegrees(text), degrees) << text.toStdString();
  for (const auto& [strength, t] : std::vector<std::pair<int, int>>{{1, 2}, {50, 127}, {100, 255}})
    EXPECT_EQ(filters::MaskTransparency(strength), t) << strength;
  const TIEBitmap layer = Flat(20, 10, TRGB{30, 60, 90});
  // White becomes black and transparent: the layer shows; black becomes white and opaque.
  EXPECT_TRUE(filters::MaskComposite(layer, Flat(5, 5, TRGB{255, 255, 255}), {}).SameContent(layer));
  EXPECT_TRUE(filters::MaskComposite(layer, Flat(5, 5, TRGB{0, 0, 0}), {}).SameContent(Flat(20, 10, TRGB{255, 255, 255})));
  // Inverted, white stays white and opaque; at strength 1 it is nearly invisible.
  const TIEBitmap faint = filters::MaskComposite(layer, Flat(5, 5, TRGB{255, 255, 255}), {.Invert = true, .Strength = 1});
  EXPECT_EQ(faint.Pixel(3, 3).b, uint8_t((255 * 2 + 30 * 253 + 127) / 255));
  EXPECT_EQ(faint.Width(), 20);
}

namespace {
class MaskCommand : public mvtest::FilterCommandTest {
protected:
  QString Folder() {
    QDir().mkpath(TMask_Form::MaskFolder());
    return TMask_Form::MaskFolder();
  }
};
}  // namespace

TEST_F(MaskCommand, OkTakesTheCompositeCancelNothing) {
  SavePng(Folder() + "a_black.png", Qt::black);
  SavePng(Folder() + "b_white.png", Qt::white);
  TMDIChild* c = Picture(40, 30);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  Run<TMask_Form>([&] { form->MaskMouseDown(nullptr); }, vcl::mrCancel, [&](TMask_Form& d) {
    EXPECT_EQ(d.ImageEnMView1->ImageCount(), 2);
    EXPECT_TRUE(d.ImageSelect(0));
  });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));

  Run<TMask_Form>([&] { form->MaskMouseDown(nullptr); }, vcl::mrOk, [&](TMask_Form& d) {
    EXPECT_EQ(d.ImageEnMView1->SelectedImage(), 0);  // the stored choice
    ASSERT_TRUE(d.ImageSelect(0));
    EXPECT_TRUE(d.OK_AdvGlowButton->isEnabled());
  });
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(Flat(40, 30, TRGB{255, 255, 255})));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Maske");
  form->UndoClick(nullptr);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));

  // A right click on the document repeats the stored choice without a window.
  form->MergeTemplayer(nullptr, true);
  RightClickOnDocument = true;
  const int steps = c->UndoCount();
  form->MaskMouseDown(nullptr);
  RightClickOnDocument = false;
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(Flat(40, 30, TRGB{255, 255, 255})));
  EXPECT_EQ(c->UndoCount(), steps + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Maske");
}

TEST_F(MaskCommand, HostileFilesAreRefusedAddAndDeleteAsk) {
  const QString dir = Folder();
  { QFile f(dir + "empty.png"); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
  {
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    QImage(64, 64, QImage::Format_RGB32).save(&buf, "PNG");
    QFile f(dir + "cut.png");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png.left(png.size() / 2));
  }
  {
    QFile f(dir + "huge.png");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const unsigned char head[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30, 8, 2, 0, 0, 0, 0, 0, 0, 0};
    f.write(reinterpret_cast<const char*>(head), sizeof head);
  }
  SavePng(dir + "one.png", Qt::black, 1, 1);
  TMDIChild* c = Picture(30, 20);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  TMask_Form d(form.get());
  Dialogs().AnswerAllWith(vcl::mrOk);
  d.FormActivate();
  ASSERT_EQ(d.ImageEnMView1->ImageCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const bool good = d.ImageEnMView1->ImageFileName(i).endsWith("one.png");
    const size_t asked = Dialogs().Requests().size();
    EXPECT_EQ(d.ImageSelect(i), good) << i;
    EXPECT_EQ(Dialogs().Requests().size(), asked + (good ? 0 : 1)) << i;
    EXPECT_EQ(d.OK_AdvGlowButton->isEnabled(), good) << i;
  }
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  // Adding a file of a name already there asks; No keeps the old file.
  const QString other = IniFile().section('/', 0, -2) + "/one.png";
  SavePng(other, Qt::white, 3, 3);
  Dialogs().Answer(vcl::mrNo);
  EXPECT_FALSE(d.AddMask(other));
  EXPECT_EQ(QImage(dir + "one.png").width(), 1);
  Dialogs().Answer(vcl::mrYes);
  EXPECT_TRUE(d.AddMask(other));
  EXPECT_EQ(QImage(dir + "one.png").width(), 3);
  // Deleting asks too.
  Dialogs().Answer(vcl::mrNo);
  EXPECT_FALSE(d.DeleteMask());
  EXPECT_TRUE(QFile::exists(dir + "one.png"));
  Dialogs().Answer(vcl::mrYes);
  EXPECT_TRUE(d.DeleteMask());
  EXPECT_FALSE(QFile::exists(dir + "one.png"));
  EXPECT_EQ(d.ImageEnMView1->ImageCount(), 3);
  EXPECT_FALSE(d.OK_AdvGlowButton->isEnabled());
}
