/*
 * Checks how the bitmap shares its memory and how it converts, copies and composes pixels. Pixels
 * and alpha lie in separate buffers that copies share until one side writes or detaches, and the
 * tests watch this through buffer ids and use counts. Parallel writers need that separation done
 * before their bands start. The remaining tests follow clipping, alpha and format changes on
 * bitmaps of a few pixels, where the expected values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "imagepack/IEParallel.h"
#include "imagepack/TIEBitmap.h"

TEST(TIEBitmap, CopiesShareUntilWritten) {
  TIEBitmap a(8, 4, ie24RGB);
  a.Fill(CreateRGB(1, 2, 3));
  TIEBitmap b = a;
  EXPECT_EQ(a.PixelBufferId(), b.PixelBufferId());
  b.SetPixel(0, 0, CreateRGB(9, 9, 9));
  EXPECT_NE(a.PixelBufferId(), b.PixelBufferId());
  EXPECT_EQ(a.Pixel(0, 0), CreateRGB(1, 2, 3));
  EXPECT_EQ(b.Pixel(0, 0), CreateRGB(9, 9, 9));
  EXPECT_EQ(a.PPixels_ie24RGB(0, 0)->b, 3);  // stored blue, green, red
}

TEST(TIEBitmap, DetachIsANamedPrivateCopy) {
  TIEBitmap a(8, 4, ie24RGB);
  a.Fill(CreateRGB(1, 2, 3));
  a.EnsureAlphaChannel(40);
  TIEBitmap b = a;
  b.Detach();
  EXPECT_NE(a.PixelBufferId(), b.PixelBufferId());
  EXPECT_NE(a.AlphaBufferId(), b.AlphaBufferId());
  EXPECT_TRUE(a.SameContent(b));
  // Taken after the first Detach, so a second copy would show as a changed id.
  const void* own = b.PixelBufferId();
  b.Detach();  // already its own: nothing is copied
  EXPECT_EQ(b.PixelBufferId(), own);
}

TEST(TIEBitmap, BandsWritingASharedBufferGetItsCopyBeforeTheyStart) {
  // b shares a's pixels and alpha. Were the copy left to the first write of
  // each band, several bands would copy at once and rows would be lost.
  TIEBitmap a(48, 600, ie24RGB);
  a.Fill(CreateRGB(7, 7, 7));
  a.EnsureAlphaChannel(9);
  // Whether bands collide depends on thread timing, so the run is repeated, each round with a
  // fresh b that shares a's buffers again.
  for (int round = 0; round < 20; ++round) {
    TIEBitmap b = a;
    std::atomic<long> mostShared{0};
    ie::SetMaxThreads(8);
    ie::ParallelRows(b, b.Height(), [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        // Read before this row is written, so a band that starts on a shared buffer reports a
        // count above 1. When the exchange fails it reloads seen, and the loop ends once the
        // stored maximum is at least uses.
        const long uses = std::max(b.PixelUseCount(), b.AlphaUseCount());
        long seen = mostShared.load();
        while (uses > seen && !mostShared.compare_exchange_weak(seen, uses)) {
        }
        // Each row gets its own number in the low byte, so a lost row shows; from row 256 on the
        // values repeat, and row 300 holds 44.
        std::memset(b.ScanLine(y), y & 0xFF, size_t(b.RowLen()));
        b.AlphaScanLine(y)[0] = uint8_t(y * 3);
      }
    }, 8);
    // The limit is not tied to b, so it is set back before the checks and does not carry over into
    // other tests.
    ie::SetMaxThreads(0);
    EXPECT_EQ(mostShared.load(), 1);
    for (int y = 0; y < b.Height(); ++y) {
      ASSERT_EQ(b.Pixel(47, y), CreateRGB(y & 0xFF, y & 0xFF, y & 0xFF)) << "row " << y;
      ASSERT_EQ(b.Alpha(0, y), uint8_t(y * 3)) << "row " << y;
      ASSERT_EQ(a.Pixel(47, y), CreateRGB(7, 7, 7));
      ASSERT_EQ(a.Alpha(0, y), 9);
    }
  }
}

TEST(TIEBitmap, CopyRectClipsAndCarriesAlpha) {
  TIEBitmap src(4, 4);
  src.Fill(CreateRGB(200, 0, 0));
  src.EnsureAlphaChannel(128);
  TIEBitmap dst(3, 3);
  dst.Fill(CreateRGB(0, 0, 200));
  // Placed at (1, 1), the 4 x 4 source reaches columns and rows 1 to 4, of which the target has 1
  // and 2.
  dst.CopyRect(src, QRect(0, 0, 4, 4), 1, 1);  // only 2x2 fits
  EXPECT_EQ(dst.Pixel(0, 0), CreateRGB(0, 0, 200));
  EXPECT_EQ(dst.Pixel(2, 2), CreateRGB(200, 0, 0));
  // The target had no alpha; it gains a channel that is opaque where nothing was copied.
  EXPECT_EQ(dst.Alpha(0, 0), 255);
  EXPECT_EQ(dst.Alpha(1, 1), 128);
  // Columns and rows -2 to 0 meet the source only in pixel (0, 0).
  TIEBitmap part = src.Copy(QRect(-2, -2, 3, 3));
  EXPECT_EQ(part.Width(), 1);
  EXPECT_EQ(part.Alpha(0, 0), 128);
}

TEST(TIEBitmap, FormatConversionsAndQImage) {
  TIEBitmap a(3, 2);
  a.SetPixel(0, 0, CreateRGB(255, 255, 255));
  a.SetPixel(1, 0, CreateRGB(255, 0, 0));
  TIEBitmap g = a;
  g.ConvertTo(ie8g);
  EXPECT_EQ(g.ScanLine(0)[0], 255);
  // 0.299 x 255 = 76.2, cut to 76.
  EXPECT_EQ(g.ScanLine(0)[1], 76);  // Rec.601 luma of pure red
  TIEBitmap bw = a;
  bw.ConvertTo(ie1g);
  // Three pixels of one bit each fit into a single byte.
  EXPECT_EQ(bw.RowLen(), 1);
  EXPECT_EQ(bw.Pixel(0, 0), CreateRGB(255, 255, 255));
  EXPECT_EQ(bw.Pixel(1, 0), CreateRGB(0, 0, 0));
  a.EnsureAlphaChannel();
  a.SetAlpha(2, 1, 7);
  TIEBitmap back = TIEBitmap::FromQImage(a.ToQImage());
  EXPECT_TRUE(back.SameContent(a));
  EXPECT_TRUE(TIEBitmap(0, 5).IsEmpty());
}

TEST(TIEBitmap, StretchDrawScalesAndComposesAlpha) {
  TIEBitmap dst(4, 4);
  dst.Fill(CreateRGB(255, 255, 255));
  TIEBitmap src(1, 1);
  src.Fill(CreateRGB(255, 0, 0));
  dst.StretchDraw(src, QRect(1, 1, 2, 2));
  EXPECT_EQ(dst.Pixel(1, 1), CreateRGB(255, 0, 0));
  EXPECT_EQ(dst.Pixel(2, 2), CreateRGB(255, 0, 0));
  EXPECT_EQ(dst.Pixel(3, 3), CreateRGB(255, 255, 255));
  src.EnsureAlphaChannel(128);
  src.Fill(CreateRGB(0, 0, 255));
  dst.StretchDraw(src, QRect(-2, -2, 4, 4));  // clipped
  // The target covers columns and rows -2 to 1. Blue at 128 of 255 leaves 127 of the white in red
  // and green; over the red pixel (1, 1) it gives 127 red and 128 blue.
  EXPECT_EQ(dst.Pixel(0, 0), CreateRGB(127, 127, 255));
  EXPECT_EQ(dst.Pixel(1, 1), CreateRGB(127, 0, 128));
  EXPECT_EQ(dst.Pixel(2, 2), CreateRGB(255, 0, 0));
  // Composing uses the source's alpha for mixing and gives the target no channel of its own.
  EXPECT_FALSE(dst.HasAlphaChannel());
  dst.StretchDraw(src, QRect(0, 0, 4, 4), rfNone, false);  // copy: alpha comes along
  EXPECT_EQ(dst.Alpha(3, 3), 128);
}
