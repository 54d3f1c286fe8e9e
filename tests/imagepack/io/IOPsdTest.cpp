// Layered PSD: layers with position, opacity, visibility, blend mode, name
// and transparency are written and read back; damaged layer data is refused
// without harm.
#include "IOTestSupport.h"

using namespace iotest;

namespace {

// Builds three layers that differ in every stored property, saves them beside a flat picture and
// compares what comes back. sampleLayers is called again for the expected values, so it must give
// the same result each time. The damage test cuts or alters copies of the same file, with a fixed
// seed so that a failure can be repeated.
std::vector<TIEPSDLayer> sampleLayers() {
  TIEPSDLayer back;
  back.Name = "Hintergrund";
  back.Bitmap = MakePicture(40, 30);
  TIEPSDLayer top;
  top.Name = "Simple Text";
  top.PosX = 5;
  top.PosY = 7;
  top.Opacity = 128;
  top.Visible = false;
  // PSD blend mode keys are four bytes long; the trailing space belongs to the key.
  top.BlendMode = "mul ";
  top.Bitmap = MakePicture(12, 9, ie24RGB, true);
  TIEPSDLayer empty;  // a layer without pixels
  empty.Name = "leer";
  return {back, top, empty};
}

// ASSERT needs a void function and ends only this helper, not the test that calls it.
void saveLayered(const QString& path) {
  TImageEnIO io;
  *io.IEBitmap() = MakePicture(40, 30);
  io.Params().PSD_Layers = sampleLayers();
  ASSERT_TRUE(io.SaveToFile(path)) << io.LastError().toStdString();
}

class IOPsd : public mvtest::MervaloTest {};

TEST_F(IOPsd, LayersRoundTrip) {
  QString path = TempPath("layers.psd");
  saveLayered(path);
  TImageEnIO in;
  ASSERT_TRUE(in.LoadFromFile(path)) << in.LastError().toStdString();
  EXPECT_EQ(in.Params().PSD_LayerCount, 3);
  EXPECT_TRUE(in.Params().PSD_Layers.empty()) << "layers are read only on request";
  EXPECT_TRUE(in.IEBitmap()->SameContent(MakePicture(40, 30)));

  // The request has to be set before the load it is meant for.
  in.Params().PSD_ReadLayers = true;
  ASSERT_TRUE(in.LoadFromFile(path));
  const auto& got = in.Params().PSD_Layers;
  const auto want = sampleLayers();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].Name, want[i].Name);
    EXPECT_EQ(got[i].PosX, want[i].PosX);
    EXPECT_EQ(got[i].PosY, want[i].PosY);
    EXPECT_EQ(got[i].Opacity, want[i].Opacity);
    EXPECT_EQ(got[i].Visible, want[i].Visible);
    // A layer with no blend mode set is expected back as "norm", here the first and the third.
    EXPECT_EQ(got[i].BlendMode, want[i].BlendMode.isEmpty() ? QByteArray("norm") : want[i].BlendMode);
    EXPECT_TRUE(got[i].Bitmap.SameContent(want[i].Bitmap));
  }
}

class IOReaderPsdLayers : public mvtest::MervaloTest {};

TEST_F(IOReaderPsdLayers, DamagedLayerDataGivesAPictureOrAnError) {
  QString path = TempPath("layers.psd");
  saveLayered(path);
  const QByteArray good = ReadAll(path);
  uint32_t seed = 17;
  for (int k = 0; k < 150; ++k) {
    QByteArray bad = good;
    seed = seed * 1103515245u + 12345u;
    if (k < 30) {
      // Cuts run from 0 bytes (k = 0) to 29/30 of the file, never the whole.
      bad = good.left(int(good.size()) * k / 30);
    } else {
      // Mostly into the header and layer records (the first ~300 bytes).
      int at = int((seed >> 8) % uint32_t(k % 3 ? std::min<int>(int(good.size()), 300) : int(good.size())));
      // Every fifth round writes FF; the others flip one bit, which always changes the byte.
      bad[at] = char(k % 5 == 0 ? 0xFF : bad[at] ^ char(1 << (seed % 8)));
    }
    ASSERT_TRUE(WriteAll(TempPath("bad.psd"), bad));
    TImageEnIO io;
    io.Params().PSD_ReadLayers = true;
    if (io.LoadFromFile(TempPath("bad.psd"))) {
      EXPECT_FALSE(io.IEBitmap()->IsEmpty());
      // Widening to long long keeps the product from overflowing int before it is compared.
      for (const TIEPSDLayer& l : io.Params().PSD_Layers)
        EXPECT_LE((long long)l.Bitmap.Width() * l.Bitmap.Height(), TImageEnIO::MaxPixels);
    } else {
      EXPECT_FALSE(io.LastError().isEmpty());
    }
  }
}

}  // namespace
