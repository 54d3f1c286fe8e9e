// Convolution against sums worked out in the test (identity, edges, corners
// with the edge repeated, the 3 x 3 and 5 x 5 paths of every preset), kernel
// files (the 26-line long form back and forth, the ten-line short form,
// hostile files), and the dialog on the real main window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "filters/ConvolveKernel.h"
#include "filters/Convolve_Unit.h"
#include "filters/FilterCommandTest.h"
#include "imagepack/IEConvolve.h"

using mvtest::Texture;

namespace {

std::vector<double> Inner(const filters::TConvolvePreset& p) { return std::vector<double>(p.k, p.k + 9); }

std::vector<double> Embedded(const filters::TConvolvePreset& p) {
  std::vector<double> k(25, 0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) k[size_t(r + 1) * 5 + size_t(c + 1)] = p.k[r * 3 + c];
  return k;
}

QString WriteLines(const QString& path, const QByteArray& data) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
  return path;
}

}  // namespace

TEST(Convolve, SumsWithTheEdgeRepeated) {
  const TIEBitmap pic = Texture(9, 7);
  TIEBitmap same = pic;
  ASSERT_TRUE(IEConvolve(same, Inner(filters::kConvolvePresets[0]), 3, 1));
  EXPECT_TRUE(same.SameContent(pic));
  // "Edge" on a flat picture: 0; on a one-pixel light line: 255 beside it.
  TIEBitmap flat(6, 6);
  flat.Fill(TRGB{90, 90, 90});
  IEConvolve(flat, Inner(filters::kConvolvePresets[2]), 3, 1);
  EXPECT_EQ(flat.Pixel(3, 3), (TRGB{0, 0, 0}));
  TIEBitmap line(7, 7);
  line.Fill(TRGB{0, 0, 0});
  for (int y = 0; y < 7; ++y) line.SetPixel(3, y, TRGB{200, 200, 200});
  IEConvolve(line, Inner(filters::kConvolvePresets[2]), 3, 1);
  EXPECT_EQ(line.Pixel(2, 3).r, 255);
  EXPECT_EQ(line.Pixel(3, 3).r, 0);
  // A corner of Blur1: rows and columns -1 repeat row and column 0.
  TIEBitmap c(2, 2);
  c.SetPixel(0, 0, TRGB{10, 10, 10});
  c.SetPixel(1, 0, TRGB{20, 20, 20});
  c.SetPixel(0, 1, TRGB{30, 30, 30});
  c.SetPixel(1, 1, TRGB{41, 41, 41});
  IEConvolve(c, Inner(filters::kConvolvePresets[1]), 3, 1.0 / 9);
  EXPECT_EQ(c.Pixel(0, 0).g, uint8_t(std::lround((4 * 10 + 2 * 20 + 2 * 30 + 41) / 9.0)));
  // Alpha untouched; wrong kernels refused.
  TIEBitmap a = pic;
  a.EnsureAlphaChannel(33);
  IEConvolve(a, Inner(filters::kConvolvePresets[5]), 3, 1);
  EXPECT_EQ(a.AlphaScanLine(2)[2], 33);
  EXPECT_FALSE(IEConvolve(a, {1, 2, 3}, 3, 1));
  EXPECT_FALSE(IEConvolve(a, std::vector<double>(16, 1), 4, 1));
}

// Whole weights small enough for 16-bit sums, large ones, and fractions:
// every pixel against the sum worked out here, on a picture wider than the
// row chunk the sums run in.
TEST(Convolve, WholeLargeAndFractionalWeightsMatchTheSum) {
  const TIEBitmap pic = Texture(1100, 5);
  const std::vector<std::pair<std::vector<double>, double>> kernels = {
      {{1, 2, 1, 2, 4, 2, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 1.0 / 17},
      {{0, 0, 0, 0, 0, 0, -9999, 0, 0, 0, 0, 0, 9999, 0, 0, 0, 0, 0, 120, 0, 0, 0, 0, 0, 0}, 1.0 / 97},
      {{0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.5}, 1.0}};
  for (const auto& [k, factor] : kernels) {
    TIEBitmap out = pic;
    ASSERT_TRUE(IEConvolve(out, k, 5, factor));
    for (int y = 0; y < pic.Height(); ++y)
      for (int x = 0; x < pic.Width(); ++x) {
        double r = 0, g = 0, b = 0;
        for (int i = 0; i < 25; ++i) {
          const TRGB p = pic.Pixel(std::clamp(x + i % 5 - 2, 0, pic.Width() - 1), std::clamp(y + i / 5 - 2, 0, pic.Height() - 1));
          r += k[size_t(i)] * p.r, g += k[size_t(i)] * p.g, b += k[size_t(i)] * p.b;
        }
        auto byte = [factor](double s) { return uint8_t(std::clamp(std::round(s * factor), 0.0, 255.0)); };
        ASSERT_EQ(out.Pixel(x, y), (TRGB{byte(b), byte(g), byte(r)})) << x << "," << y << " factor " << factor;
      }
  }
}

TEST(Convolve, EveryPresetGivesTheSameBytesOnBothPaths) {
  const TIEBitmap pic = Texture(23, 17);
  for (size_t i = 0; i < filters::kConvolvePresets.size(); ++i) {
    const auto& p = filters::kConvolvePresets[i];
    TIEBitmap small = pic, big = pic;
    IEConvolve(small, Inner(p), 3, 1.0 / p.divisor);
    IEConvolve(big, Embedded(p), 5, 1.0 / p.divisor);
    EXPECT_TRUE(small.SameContent(big)) << p.name;
  }
}

TEST(KernelFiles, LongFormBackAndForthShortFormAndNames) {
  const QString dir = QDir::tempPath() + "/mv_cnv_" + QString::number(qApp ? 1 : 0);
  QDir().mkpath(dir);
  filters::TKernelCells cells = filters::PresetCells(13);
  cells[0][4] = "-7";
  cells[4][0] = "12";
  const QByteArray text = filters::KernelFileText(cells, 2.5);
  EXPECT_EQ(text.count("\r\n"), 26);
  EXPECT_TRUE(text.endsWith("2.5\r\n"));
  EXPECT_TRUE(text.startsWith("0\r\n0\r\n0\r\n0\r\n-7\r\n"));  // column 0 first
  const filters::TKernelFile back = filters::ReadKernelFile(WriteLines(dir + "/long.cnv", text));
  ASSERT_TRUE(back.error.isEmpty()) << back.error.toStdString();
  EXPECT_EQ(back.cells, cells);
  EXPECT_EQ(back.divisor, 2.5);
  // Ten lines: the inner cells row by row, then an integer divisor.
  const filters::TKernelFile shortForm =
      filters::ReadKernelFile(WriteLines(dir + "/short.cnv", "1\n2\n3\n4\n5\n6\n7\n8\n9\n45\n"));
  ASSERT_TRUE(shortForm.error.isEmpty());
  EXPECT_EQ(shortForm.cells[1][1], "1");
  EXPECT_EQ(shortForm.cells[3][1], "3");
  EXPECT_EQ(shortForm.cells[1][2], "4");
  EXPECT_EQ(shortForm.cells[3][3], "9");
  EXPECT_EQ(shortForm.cells[0][0], "0");
  EXPECT_EQ(shortForm.divisor, 45);
  // Forty lines: the long form, lines after the 26th left alone.
  QByteArray forty = text;
  for (int i = 0; i < 14; ++i) forty += "x\r\n";
  EXPECT_TRUE(filters::ReadKernelFile(WriteLines(dir + "/forty.cnv", forty)).error.isEmpty());
  for (const auto& [in, out] : std::vector<std::pair<QString, QString>>{{"/p/k", "/p/k.cnv"},
                                                                        {"/p/k.txt", "/p/k.cnv"},
                                                                        {"/p/a.b/k", "/p/a.b/k.cnv"},
                                                                        {"/p/k.old.txt", "/p/k.cnv"},
                                                                        {"/p/K.CNV", "/p/K.CNV"}})
    EXPECT_EQ(filters::KernelFileName(in), out) << in.toStdString();
  QDir(dir).removeRecursively();
}

TEST(KernelFiles, HostileFilesAreRefusedWithFileAndLine) {
  const QString dir = QDir::tempPath() + "/mv_cnv_hostile";
  QDir().mkpath(dir);
  QByteArray big(1024 * 1024, '1');
  QByteArray binary(300, '\0');
  for (int i = 0; i < 300; ++i) binary[i] = char(i * 37);
  QByteArray bigNumber = filters::KernelFileText(filters::IdentityCells(), 1);
  bigNumber.replace(0, 1, "1e999");
  QByteArray dash = "1\n-\n3\n4\n5\n6\n7\n8\n9\n1\n";
  QByteArray divisor = filters::KernelFileText(filters::IdentityCells(), 20000);
  for (const auto& [name, data, says] : std::vector<std::tuple<QString, QByteArray, QString>>{
           {"empty.cnv", {}, "0 Zeilen"},
           {"big.cnv", big, "64 KB"},
           {"binary.cnv", binary, "Zeilen"},
           {"inf.cnv", bigNumber, "Zeile 1"},
           {"dash.cnv", dash, "Zeile 2"},
           {"cut.cnv", "1\n2\n3\n", "3 Zeilen"},
           {"divisor.cnv", divisor, "Zeile 26"}}) {
    const filters::TKernelFile f = filters::ReadKernelFile(WriteLines(dir + "/" + name, data));
    EXPECT_TRUE(f.error.contains(name)) << f.error.toStdString();
    EXPECT_TRUE(f.error.contains(says)) << name.toStdString() << ": " << f.error.toStdString();
  }
  EXPECT_FALSE(filters::ReadKernelFile(dir + "/missing.cnv").error.isEmpty());
  EXPECT_FALSE(filters::ReadKernelFile(dir).error.isEmpty());
  QDir(dir).removeRecursively();
}

namespace {
class ConvolveCommand : public mvtest::FilterCommandTest {};
}  // namespace

TEST_F(ConvolveCommand, PresetOffsetCellsFilesAndOk) {
  QAction* item = form->findChild<QAction*>("ConvolveFilter2");
  ASSERT_NE(item, nullptr);
  TMDIChild* c = Picture(30, 20);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount();
  const QString dir = IniFile().section('/', 0, -2);
  Run<TConvolve_Form>([&] { item->trigger(); }, vcl::mrOk, [&](TConvolve_Form& d) {
    Dialogs().AnswerAllWith(vcl::mrOk);
    EXPECT_TRUE(d.ImageEnView1->IEBitmap().SameContent(before));  // the identity at activation
    // Offsets of +-255: all white, all black.
    d.Versatz_edit->setValue(255);
    ASSERT_TRUE(d.Apply());
    EXPECT_EQ(d.ImageEnView1->IEBitmap().Pixel(4, 4), (TRGB{255, 255, 255}));
    d.Versatz_edit->setValue(-255);
    ASSERT_TRUE(d.Apply());
    EXPECT_EQ(d.ImageEnView1->IEBitmap().Pixel(4, 4), (TRGB{0, 0, 0}));
    // A cell "-" stops Apply with a message; the grid keeps it.
    d.Versatz_edit->setValue(0);
    d.StringGrid1->item(1, 1)->setText("-");
    const size_t asked = Dialogs().Requests().size();
    EXPECT_FALSE(d.Apply());
    EXPECT_EQ(Dialogs().Requests().size(), asked + 1);
    EXPECT_EQ(d.StringGrid1->item(1, 1)->text(), "-");
    // The automatic divisor of a zero-sum kernel is 1; of Blur1's cells 9.
    d.PresetChosen(21);
    EXPECT_EQ(d.KernelKind, 10);
    d.StringGrid1->item(0, 0)->setText("0");
    EXPECT_DOUBLE_EQ(d.Divisor_Edit->value(), 1);
    // Save, then load back into a changed grid; a declined overwrite keeps the file.
    d.PresetChosen(8);
    EXPECT_EQ(d.KernelKind, 8);
    ASSERT_TRUE(d.SaveKernel(dir + "/low"));
    EXPECT_EQ(QFile(dir + "/low.cnv").size() > 0, true);
    const auto saved = d.Cells();
    d.PresetChosen(2);
    Dialogs().Answer(vcl::mrNo);
    EXPECT_FALSE(d.SaveKernel(dir + "/low.cnv"));
    ASSERT_TRUE(d.LoadKernel(dir + "/low.cnv"));
    EXPECT_EQ(d.Cells(), saved);
    EXPECT_DOUBLE_EQ(d.Divisor_Edit->value(), 16);
    // A hostile file leaves the grid.
    WriteLines(dir + "/bad.cnv", "1\n2\n");
    EXPECT_FALSE(d.LoadKernel(dir + "/bad.cnv"));
    EXPECT_EQ(d.Cells(), saved);
    d.PresetChosen(2);  // Edge
  });
  TIEBitmap want = before;
  IEConvolve(want, Inner(filters::kConvolvePresets[2]), 3, 1);
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Convolve");
  form->UndoClick(nullptr);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  EXPECT_EQ(c->UndoCount(), undo);
}
