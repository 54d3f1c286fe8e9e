// Animated GIF: frame n is shown as a viewer shows it, frames 0..n drawn in
// turn with their disposal modes and transparency.
#include <gif_lib.h>

#include "IOTestSupport.h"

using namespace iotest;

namespace {

// 8 x 8 screen; frame 0 fills it red; frame 1 paints a 4 x 4 green square
// at (2, 2) and is disposed to background; frame 2 paints a blue 2 x 2 at
// (0, 0) with one transparent pixel.
bool writeAnimation(const QString& path) {
  int err = 0;
  GifFileType* g = EGifOpenFileName(QFile::encodeName(path).constData(), false, &err);
  if (!g) return false;
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(g, true);
  bool ok = EGifPutScreenDesc(g, 8, 8, 2, 0, map) != GIF_ERROR;
  auto frame = [&](int left, int top, int w, int h, int colour, int disposal, int transparent, int holeX) {
    GraphicsControlBlock gcb{disposal, false, 10, transparent};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = ok && EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR;
    ok = ok && EGifPutImageDesc(g, left, top, w, h, false, nullptr) != GIF_ERROR;
    std::vector<GifPixelType> line(static_cast<size_t>(w), GifPixelType(colour));
    for (int y = 0; ok && y < h; ++y) {
      std::vector<GifPixelType> l = line;
      if (y == 0 && holeX >= 0) l[size_t(holeX)] = GifPixelType(transparent);
      ok = EGifPutLine(g, l.data(), w) != GIF_ERROR;
    }
  };
  frame(0, 0, 8, 8, 0, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, -1);
  frame(2, 2, 4, 4, 1, DISPOSE_BACKGROUND, NO_TRANSPARENT_COLOR, -1);
  frame(0, 0, 2, 2, 2, DISPOSE_DO_NOT, 3, 1);
  ok = EGifCloseFile(g, &err) != GIF_ERROR && ok;
  GifFreeMapObject(map);
  return ok;
}

class IOGifFrames : public mvtest::MervaloTest {};

TEST_F(IOGifFrames, FramesAreComposedWithDisposal) {
  QDir().mkpath(TempPath(""));
  QString path = TempPath("anim.gif");
  ASSERT_TRUE(writeAnimation(path));
  const TRGB red = CreateRGB(255, 0, 0), green = CreateRGB(0, 255, 0), blue = CreateRGB(0, 0, 255);
  TImageEnIO io;
  ASSERT_TRUE(io.ParamsFromFile(path));
  EXPECT_EQ(io.Params().ImageCount, 3);

  ASSERT_TRUE(io.LoadFromFile(path, 1)) << io.LastError().toStdString();
  const TIEBitmap* b = io.IEBitmap();
  EXPECT_EQ(b->Pixel(0, 0), red);
  EXPECT_EQ(b->Pixel(3, 3), green);
  EXPECT_EQ(io.Params().GIF_DelayTime, 10);

  // Frame 1 was disposed to background: its square is cleared (transparent)
  // before frame 2 is drawn; frame 2's transparent pixel shows what was below.
  ASSERT_TRUE(io.LoadFromFile(path, 2));
  b = io.IEBitmap();
  ASSERT_TRUE(b->HasAlphaChannel());
  EXPECT_EQ(b->Pixel(0, 0), blue);
  EXPECT_EQ(b->Pixel(1, 0), red) << "transparent pixel of frame 2";
  EXPECT_EQ(b->Alpha(3, 3), 0) << "disposed square";
  EXPECT_EQ(b->Pixel(7, 7), red);
  EXPECT_EQ(b->Alpha(7, 7), 255);

  EXPECT_FALSE(io.LoadFromFile(path, 3));
  EXPECT_TRUE(io.LastError().contains("frame 4")) << io.LastError().toStdString();
}

}  // namespace
