// Brightness and contrast per byte, and the stopwatch of the effects dialog.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fxengine/BrightnessContrast.h"
#include "fxengine/StopWatch.h"
#include "imagepack/IEParallel.h"

using namespace fx;

namespace {

// One setting of both sliders with the bytes it must give. Expected values stay int and are
// compared after clamping, and the name in what shows which row of the table failed.
struct TCase {
  const char* what;
  int brightness, contrast;
  std::vector<std::pair<int, int>> in_out;  // source byte -> expected byte
};

}  // namespace

TEST(BrightnessContrast, TableOfSettings) {
  // The rows follow f = (100 + contrast) * 65536 / 100 and o = (100 + brightness) * 511 / 200 -
  // 128 - (f >> 9), with result (byte * f >> 16) + o held to 0..255. Neutral gives o = 255 - 128 -
  // 128 = -1, hence one level lower. Brightness 20 gives 306 - 256 = 50. Contrast 100 doubles the
  // byte and adds -129, so 160 becomes 191.
  const TCase cases[] = {
      {"neutral lowers one level", 0, 0, {{0, 0}, {1, 0}, {2, 1}, {128, 127}, {255, 254}}},
      {"brightness 20 raises by 50", 20, 0, {{0, 50}, {100, 150}, {205, 255}, {255, 255}}},
      {"brightness 100 is white", 100, 0, {{0, 255}, {77, 255}, {255, 255}}},
      {"contrast -100 is flat", 0, -100, {{0, 127}, {128, 127}, {255, 127}}},
      {"contrast -100 flat at brightness 10", 10, -100, {{0, 153}, {200, 153}, {255, 153}}},
      {"contrast 100 doubles about the middle", 0, 100, {{0, 0}, {64, 0}, {128, 127}, {160, 191}, {255, 255}}},
      {"brightness -100 is black", -100, 0, {{0, 0}, {128, 0}, {255, 0}}},
  };
  for (const TCase& c : cases) {
    std::vector<uint8_t> row;
    for (auto [in, out] : c.in_out) row.push_back(uint8_t(in));
    // The bytes form a single row, so stride and byte count are equal.
    AdjustBrightnessContrastInPlace(row.data(), int(row.size()), int(row.size()), 1, c.brightness, c.contrast);
    for (size_t i = 0; i < row.size(); ++i)
      EXPECT_EQ(row[i], c.in_out[i].second) << c.what << ": byte " << c.in_out[i].first;
  }
}

TEST(BrightnessContrast, StridesCountAndRows) {
  // 3 rows of 5 bytes in rows of 8: the padding bytes stay, rows stay apart.
  std::vector<uint8_t> data(3 * 8);
  // The bytes run from 10 to 33, so adding 50 never reaches the clamp and a wrong offset cannot
  // hide behind it.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(10 + i);
  std::vector<uint8_t> before = data;
  AdjustBrightnessContrastInPlace(data.data(), 8, 5, 3, 20, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x) {
      const size_t i = size_t(y * 8 + x);
      EXPECT_EQ(data[i], x < 5 ? before[i] + 50 : before[i]) << y << "," << x;
    }

  // No rows, no bytes: nothing changes.
  std::vector<uint8_t> same = before;
  AdjustBrightnessContrastInPlace(same.data(), 8, 5, 0, 20, 0);
  // A negative row count has to count as empty too and must not turn into a huge unsigned loop
  // bound.
  AdjustBrightnessContrastInPlace(same.data(), 8, 5, -3, 20, 0);
  AdjustBrightnessContrastInPlace(same.data(), 8, 0, 3, 20, 0);
  EXPECT_EQ(same, before);

  // Source and destination with strides of their own; the source stays.
  std::vector<uint8_t> src = {0, 100, 200, 9, 9, 50, 60, 70, 9, 9};
  // The destination is filled with 7 and has one row more than is written. The fourth byte of each
  // row and the whole third row must still be 7, which shows any write past the count or the last
  // row.
  std::vector<uint8_t> dst(3 * 4, 7);
  AdjustBrightnessContrast(dst.data(), 4, src.data(), 5, 3, 2, 0, 0);
  EXPECT_EQ(dst, (std::vector<uint8_t>{0, 99, 199, 7, 49, 59, 69, 7, 7, 7, 7, 7}));
  EXPECT_EQ(src[1], 100);
}

TEST(BrightnessContrast, ManyRowsOnThreadsGiveTheSameBytes) {
  const int w = 1500, h = 400;
  std::vector<uint8_t> a(size_t(w) * h);
  // The i / 7 term shifts the pattern along the picture, so neighbouring rows differ and a row
  // handled twice, left out or swapped would show.
  for (size_t i = 0; i < a.size(); ++i) a[i] = uint8_t(i * 31 + i / 7);
  std::vector<uint8_t> b = a;
  AdjustBrightnessContrastInPlace(a.data(), w, w, h, -30, 45);
  // The second run is limited to one thread as the reference. The limit outlives the call, so it
  // is set back to 0 before the results are compared.
  ie::SetMaxThreads(1);
  AdjustBrightnessContrastInPlace(b.data(), w, w, h, -30, 45);
  ie::SetMaxThreads(0);
  EXPECT_EQ(a, b);
  // One byte against the formula: f = 145 * 65536 div 100, o = 70 * 511 div 200 - 128 - (f >> 9).
  const int f = 145 * 65536 / 100, o = 70 * 511 / 200 - 128 - (f >> 9);
  // 123 * 31 + 17 = 3830, which is 246 as a byte. With f = 95027 and o = 178 - 128 - 185 = -135,
  // the expected result is 356 - 135 = 221.
  const int s = uint8_t(123 * 31 + 123 / 7);
  EXPECT_EQ(a[123], std::clamp(((s * f) >> 16) + o, 0, 255));
}

TEST(StopWatch, MeasuresBetweenStartAndStop) {
  TStopWatch w(false);
  EXPECT_FALSE(w.IsRunning());
  EXPECT_TRUE(w.IsHighResolution());
  w.Start();
  EXPECT_TRUE(w.IsRunning());
  // sleep_for waits at least the time given, so 30 ms is a firm lower bound. The upper bound is
  // wide because a busy machine may wake the thread late.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  w.Stop();
  EXPECT_FALSE(w.IsRunning());
  EXPECT_GE(w.ElapsedMilliseconds(), 30);
  EXPECT_LT(w.ElapsedMilliseconds(), 5000);
  // Both figures come from the same tick count with integer division, so they agree exactly.
  EXPECT_EQ(w.ElapsedMilliseconds(), w.ElapsedTicks() * 1000 / w.Frequency());
  // Read while running again: the last finished interval.
  const int64_t last = w.ElapsedTicks();
  w.Start();
  // Start alone leaves the stored interval as it was.
  EXPECT_EQ(w.ElapsedTicks(), last);
}

// The digits after the point are a plain count of milliseconds without leading zeros: 9005 ms is 9
// s and 5 ms and reads 09.5, not 09.005.
TEST(StopWatch, ElapsedText) {
  EXPECT_EQ(FormatElapsed(0), "0 days, 00:00:00.0");
  EXPECT_EQ(FormatElapsed(1234), "0 days, 00:00:01.234");
  EXPECT_EQ(FormatElapsed(86400000LL + 3600000LL * 5 + 60000 * 7 + 9005), "1 days, 05:07:09.5");
}
