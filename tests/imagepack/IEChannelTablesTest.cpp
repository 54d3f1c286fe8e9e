// The channel tables on pictures of every row length the 64-pixel blocks can
// leave a remainder of, against the lookup of each pixel written out here.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "imagepack/IEColorOps.h"
#include "imagepack/IEParallel.h"
#include "imagepack/IEQuantize.h"

namespace {

// The same size and seed give the same picture again, since the braces fix the order of the three
// draws for each pixel. The last test relies on this to rebuild its source.
TIEBitmap Noise(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, TRGB{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
  return b;
}

TEST(IEChannelTables, EveryByteTakesItsOwnChannelsEntryAtAnyRowLength) {
  std::mt19937 rng(7);
  TIEChannelTables distinct;
  // The three tables differ so that a mixed-up channel shows: value 10 becomes 245 in green and 7
  // in blue, while red gets a random entry.
  for (int v = 0; v < 256; ++v) {
    distinct.R[size_t(v)] = uint8_t(rng());
    distinct.G[size_t(v)] = uint8_t(255 - v);
    distinct.B[size_t(v)] = uint8_t(v / 7 * 7);
  }
  TIEChannelTables bands;
  bands.R = bands.G = bands.B = IEPosterizeTable(5);
  // The widths sit on both sides of one and two 64-pixel blocks. Widths 1 and 2 never fill a
  // block, and 200 leaves 8 pixels after three.
  for (const TIEChannelTables* t : {&distinct, &bands})
    for (int w : {1, 2, 63, 64, 65, 127, 128, 129, 200}) {
      SCOPED_TRACE(w);
      const TIEBitmap before = Noise(w, 40, unsigned(w));
      TIEBitmap b = before;
      IEApplyChannelTables(b, *t);
      for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < w; ++x) {
          const TRGB s = before.Pixel(x, y), d = b.Pixel(x, y);
          ASSERT_EQ(d.r, t->R[s.r]) << x << "," << y;
          ASSERT_EQ(d.g, t->G[s.g]) << x << "," << y;
          ASSERT_EQ(d.b, t->B[s.b]) << x << "," << y;
        }
    }
}

TEST(IEChannelTables, OneThreadAndAllGiveTheSameBytesAndTheCopyStaysAsItWas) {
  TIEChannelTables t;
  t.R = t.G = t.B = IEPosterizeTable(3);
  const TIEBitmap src = Noise(301, 257, 3);
  TIEBitmap shared = src;  // shares the pixels until written
  IEApplyChannelTables(shared, t);
  ie::SetMaxThreads(1);
  TIEBitmap alone = src;
  IEApplyChannelTables(alone, t);
  ie::SetMaxThreads(0);
  EXPECT_EQ(std::memcmp(shared.Bits(), alone.Bits(), size_t(shared.ByteSize())), 0);
  // The source is built anew from its seed, because a copy of src might share its pixels and would
  // then change along with it.
  const TIEBitmap fresh = Noise(301, 257, 3);
  EXPECT_EQ(std::memcmp(src.Bits(), fresh.Bits(), size_t(src.ByteSize())), 0) << "written through the shared copy";
}

}  // namespace
