// The engine's protocol: the grid, claiming, run numbers and restarts, stale
// blocks, progress and done, stopping and failing, and results that do not
// depend on the number of workers.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "FakeEffects.h"

using namespace fx;
using namespace fxtest;

namespace {

// Every byte of the result equals v.
bool AllEqual(const TIEBitmap& b, int v) {
  // Compares bytes, not pixels, so it only suits results whose three channels hold the same value.
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* p = b.ScanLine(y);
    for (int i = 0; i < b.RowLen(); ++i)
      if (p[i] != v) return false;
  }
  return true;
}

}  // namespace

TEST(GfxEngine, GridCoversEveryPixelOnceAndSkipsEmptyBlocks) {
  // The grid is 5 by 5. Columns are w / 5 wide and rows h / 5 high, and the last of each also
  // takes the remainder. For 4x4 that division gives 0, so one block holds the whole picture and
  // 24 are empty; from 5x5 upwards each block has at least one pixel.
  struct Case { int w, h, empty; } cases[] = {{1, 1, 24}, {4, 4, 24}, {5, 5, 0}, {7, 7, 0}, {9, 6, 0}, {101, 37, 0}};
  for (const Case& c : cases) {
    const auto grid = GfxBlockGrid(c.w, c.h);
    std::vector<int> cover(size_t(c.w * c.h), 0);
    int empty = 0;
    for (const TGfxRect& r : grid) {
      if (r.Empty()) {
        ++empty;
        continue;
      }
      // The right and bottom edges are inclusive, hence <=. A block one pixel wide has left equal
      // to right, as in the 7x7 checks below.
      for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) ++cover[size_t(y * c.w + x)];
    }
    EXPECT_EQ(empty, c.empty) << c.w << "x" << c.h;
    EXPECT_TRUE(std::all_of(cover.begin(), cover.end(), [](int n) { return n == 1; })) << c.w << "x" << c.h;
  }
  const auto g7 = GfxBlockGrid(7, 7);
  EXPECT_EQ(g7[0], (TGfxRect{0, 0, 0, 0}));
  EXPECT_EQ(g7[4], (TGfxRect{4, 0, 6, 0}));    // last column: 3 pixels
  EXPECT_EQ(g7[20], (TGfxRect{0, 4, 0, 6}));   // last row: 3 pixels
  EXPECT_EQ(g7[24], (TGfxRect{4, 4, 6, 6}));
  EXPECT_EQ(GfxBlockGrid(9, 6)[7], (TGfxRect{2, 1, 2, 1}));
}

TEST(GfxEngine, EveryPixelIsWrittenOncePerRun) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{4, 4}, std::pair{7, 7}, std::pair{101, 37}}) {
    // The counters are atomic because several workers count at once. They are declared before the
    // rig, so they are destroyed after the engine that may still be using them.
    std::vector<std::atomic<int>> writes(size_t(w * h));
    g_writes = &writes;
    Rig rig(8, Picture(w, h));
    ASSERT_TRUE(rig.Run(Request(2)));
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(writes[size_t(i)].load(), 1) << w << "x" << h << " pixel " << i;
    const auto result = rig.engine.LockResult();
    // The expected green comes from picture coordinates modulo 256, so a routine counting from its
    // block's corner would fail. At (100, 36) it is 700 + 468 = 1168, which wraps to 144.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(result->PPixels_ie24RGB(x, y)->g, uint8_t(x * 7 + y * 13));
    g_writes = nullptr;
  }
}

TEST(GfxEngine, StripsCoverEveryPixelOnceAndReportProgressToDone) {
  // An effect with a reach on blocks of 64 rows and more goes out in strips:
  // every pixel still written once, progress rising to 100, one done.
  for (auto [w, h] : {std::pair{30, 320}, std::pair{23, 1283}, std::pair{7, 2000}}) {
    std::vector<std::atomic<int>> writes(size_t(w * h));
    g_writes = &writes;
    Rig rig(5, Picture(w, h));
    ASSERT_TRUE(rig.Run(Request(6)));
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(writes[size_t(i)].load(), 1) << w << "x" << h << " pixel " << i;
    const auto log = rig.rec.Log();
    // Handing out whole blocks would log 25 progress entries and one done, 26 in all. Only a finer
    // split gives more.
    ASSERT_GT(log.size(), 26u) << "claimed in whole blocks";
    int last = 0;
    // The last entry is left out because it must be the done event, checked after the loop. Equal
    // percentages in a row are allowed, since strips can be finer than one percent.
    for (size_t k = 0; k + 1 < log.size(); ++k) {
      EXPECT_EQ(log[k].kind, 'p');
      EXPECT_GE(log[k].percent, last);
      last = log[k].percent;
    }
    EXPECT_EQ(last, 100);
    EXPECT_EQ(log.back().kind, 'd');
    EXPECT_EQ(rig.rec.Count('d'), 1);
    g_writes = nullptr;
  }
}

TEST(GfxEngine, ProgressCountsClaimsUpTo100ThenDone) {
  // A single worker makes the log exact: 25 claims in order give 4, 8, up to 100, and done follows
  // as entry 26.
  Rig rig(1, Picture(20, 20));
  TGfxEngine& engine = rig.engine;
  ASSERT_TRUE(rig.Run(Request(0, 9)));
  const auto log = rig.rec.Log();
  ASSERT_EQ(log.size(), 26u);
  for (int k = 0; k < 25; ++k) {
    EXPECT_EQ(log[size_t(k)].kind, 'p');
    EXPECT_EQ(log[size_t(k)].percent, 4 * (k + 1));  // MulDiv(next block, 100, 25)
  }
  EXPECT_EQ(log.back().kind, 'd');
  EXPECT_EQ(log.back().run, engine.RunNo());
  EXPECT_TRUE(AllEqual(*engine.LockResult(), 9));

  // With several workers the last claim still reports 100 and done comes last.
  Recorder rec8;
  engine.SetEvents(rec8.Events());
  engine.SetThreadCount(8);
  ASSERT_EQ(engine.StartEffect(Request(0, 10)), TGfxEngine::TStart::Started);
  ASSERT_TRUE(rec8.WaitFor('d'));
  // The workers must have finished before the log is judged, and rec8 is destroyed before the rig,
  // so no event may reach it later.
  engine.StopThreads();
  const auto log8 = rec8.Log();
  // Guards the size() - 2 index below, which would wrap around on a shorter log.
  ASSERT_GE(log8.size(), 2u);
  EXPECT_EQ(log8.back().kind, 'd');
  EXPECT_EQ(log8[log8.size() - 2].percent, 100);
  EXPECT_EQ(rec8.Count('d'), 1);
}

TEST(GfxEngine, ParameterChangeMidRunDropsOldBlocksWithoutNewThreads) {
  GateScope gs;
  Rig rig(4, Picture(50, 50));
  Recorder& rec = rig.rec;
  TGfxEngine& engine = rig.engine;
  ASSERT_EQ(engine.StartEffect(Request(0, 10)), TGfxEngine::TStart::Started);
  ASSERT_TRUE(gs.gate.WaitWaiting(4));
  gs.gate.Release(2, 10);  // two blocks of value 10 reach the picture
  ASSERT_TRUE(rec.WaitFor('p', 2));
  ASSERT_TRUE(gs.gate.WaitWaiting(4));  // four more of value 10 in flight
  // All four workers are held at the gate here, so no block can land between this copy and the
  // restart.
  TIEBitmap snapshot = *engine.LockResult();
  snapshot.Detach();

  ASSERT_EQ(engine.StartEffect(Request(0, 200)), TGfxEngine::TStart::Started);
  // The restart is picked up by the workers already running, so the count stays at the four of the
  // first start.
  EXPECT_EQ(engine.ThreadsStarted(), 4);
  // Only value 10 is released, so blocks of the new run stay held and cannot alter the picture
  // before it is compared.
  gs.gate.Release(4, 10);  // the four old blocks finish: each must be dropped
  // Ten entries are 2 finished blocks, 4 old ones in flight and 4 of the new run. With four
  // workers, the last four can only enter once each worker has returned from its old block, so by
  // then the old results have been dealt with.
  ASSERT_TRUE(gs.gate.WaitEntered(10));
  const auto entered = gs.gate.Entered();
  ASSERT_EQ(entered.size(), 10u);
  // The new run, from block 0 again: blocks 0..3 in whatever order the workers got there.
  const auto grid = GfxBlockGrid(50, 50);
  for (size_t k = 6; k < 10; ++k) {
    EXPECT_EQ(entered[k].value, 200);
    EXPECT_NE(std::find(grid.begin(), grid.begin() + 4, entered[k].rect), grid.begin() + 4) << k;
  }
  EXPECT_TRUE(engine.LockResult()->SameContent(snapshot)) << "a block of the old request was shown";

  gs.gate.Open();
  ASSERT_TRUE(rec.WaitFor('d'));
  engine.StopThreads();
  EXPECT_TRUE(AllEqual(*engine.LockResult(), 200));
  EXPECT_EQ(engine.ThreadsStarted(), 4);
  // The abandoned run must not report done; only the run that replaced it does.
  EXPECT_EQ(rec.Count('d'), 1);
  EXPECT_EQ(rec.Log().back().run, engine.RunNo());
}

TEST(GfxEngine, EffectSwitchDropsBlocksOfTheOldEffect) {
  GateScope gs;
  Rig rig(3, Picture(30, 30));
  Recorder& rec = rig.rec;
  TGfxEngine& engine = rig.engine;
  ASSERT_EQ(engine.StartEffect(Request(0, 40)), TGfxEngine::TStart::Started);
  ASSERT_TRUE(gs.gate.WaitWaiting(3));
  const TIEBitmap before = *engine.LockResult();
  // The value stays 40, so the effect id alone must be enough to make the blocks in flight stale.
  ASSERT_EQ(engine.StartEffect(Request(1, 40)), TGfxEngine::TStart::Started);  // FillB writes 41
  gs.gate.Release(3, 40);
  // Three old entries plus three new ones: each worker has left its old block before the picture
  // is compared.
  ASSERT_TRUE(gs.gate.WaitEntered(6));
  EXPECT_TRUE(engine.LockResult()->SameContent(before));
  gs.gate.Open();
  ASSERT_TRUE(rec.WaitFor('d'));
  engine.StopThreads();
  EXPECT_TRUE(AllEqual(*engine.LockResult(), 41));
}

TEST(GfxEngine, ChangeAfterTheLastClaimIsStillComputed) {
  GateScope gs;
  Rig rig(2, Picture(25, 25));
  Recorder& rec = rig.rec;
  TGfxEngine& engine = rig.engine;
  ASSERT_EQ(engine.StartEffect(Request(0, 1)), TGfxEngine::TStart::Started);
  gs.gate.Release(23, 1);
  ASSERT_TRUE(gs.gate.WaitEntered(25));  // blocks 23 and 24 held: every block of run 1 claimed
  // No block is left to claim, so the workers would normally end after the two they hold. The new
  // request has to send them back to block 0, or the picture would keep the value 1.
  ASSERT_EQ(engine.StartEffect(Request(0, 2)), TGfxEngine::TStart::Started);
  gs.gate.Open();
  ASSERT_TRUE(rec.WaitFor('d'));
  engine.StopThreads();
  EXPECT_TRUE(AllEqual(*engine.LockResult(), 2));
  EXPECT_EQ(rec.Count('d'), 1);
  EXPECT_EQ(rec.Log().back().run, engine.RunNo());
}

TEST(GfxEngine, StopThreadsWaitsForBlocksInFlightAndReportsNoDone) {
  Recorder rec;
  TGfxEngine engine(FakeTable());
  engine.SetEvents(rec.Events());
  engine.StopThreads();  // nothing running: returns at once
  EXPECT_FALSE(engine.Running());
  engine.SetSource(Picture(30, 30));
  {
    GateScope gs;
    engine.SetThreadCount(2);
    ASSERT_EQ(engine.StartEffect(Request(0, 5)), TGfxEngine::TStart::Started);
    ASSERT_TRUE(gs.gate.WaitWaiting(2));
    EXPECT_TRUE(engine.Running());
    // StopThreads blocks while the gate holds both workers, so it runs on another thread and
    // leaves this one free to release them.
    auto stopped = std::async(std::launch::async, [&] { engine.StopThreads(); });
    // A timeout is the expected outcome: the stop must still be waiting after 50 ms because two
    // blocks are unfinished.
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    gs.gate.Release(2, 5);
    stopped.get();
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(gs.gate.Entered().size(), 2u);  // no block claimed after the stop
  }
  // A stopped run is incomplete, so it must not be announced as done.
  EXPECT_EQ(rec.Count('d'), 0);
  engine.StopThreads();  // idle again: at once
}

TEST(GfxEngine, ThrowingRoutineEndsTheRunWithItsMessage) {
  Rig rig(4, Picture(40, 40));
  Recorder& rec = rig.rec;
  TGfxEngine& engine = rig.engine;
  ASSERT_TRUE(rig.Run(Request(3, 7), 'e'));
  // Several workers may be inside the routine when it throws, yet the failure is reported once and
  // takes the place of done.
  EXPECT_EQ(rec.Count('e'), 1);
  EXPECT_EQ(rec.Count('d'), 0);
  for (const auto& e : rec.Log()) {
    if (e.kind == 'e') { EXPECT_EQ(e.message, "kaputt"); }
  }
  EXPECT_FALSE(engine.Running());
  // The next run works normally.
  ASSERT_TRUE(rig.Run(Request(0, 3)));
  EXPECT_TRUE(AllEqual(*engine.LockResult(), 3));
}

TEST(GfxEngine, SameBytesForEveryThreadCountAndBlockByBlock) {
  const auto src = Picture(101, 37, 9);
  TIEBitmap first;
  // The count of 1 has to come first, because its result is the reference for the others.
  for (int threads : {1, 2, 4, 8}) {
    Rig rig(threads, src);
    rig.engine.SetSeed(1234);
    ASSERT_TRUE(rig.Run(Request(4, 3)));
    const TIEBitmap got = *rig.engine.LockResult();
    if (threads == 1) {
      first = got;
      // Without this check, an effect that merely copied the picture would pass every comparison
      // below.
      EXPECT_FALSE(first.SameContent(*src));
    } else {
      EXPECT_TRUE(got.SameContent(first)) << threads << " threads";
    }
  }
  // Each block as a one-block run gives the same bytes as the engine.
  const auto grid = GfxBlockGrid(101, 37);
  for (int b = 0; b < kGfxBlockCount; ++b) {
    // The seed and the block number are passed along so that the block computed alone has the same
    // inputs as in the engine's run. Blocks here are 20x7, and 21x9 in the last corner.
    const TIEBitmap one = GfxRunOnRect(FakeTable()[4], *src, grid[size_t(b)], Request(4, 3), 1234, b);
    EXPECT_TRUE(one.SameContent(first.Copy(QRect(grid[size_t(b)].left, grid[size_t(b)].top, grid[size_t(b)].Width(),
                                                 grid[size_t(b)].Height()))))
        << "block " << b;
  }
}

TEST(GfxEngine, UnavailableEffectsComputeNothingAndSourceStaysUntouched) {
  TGfxEngine engine(FakeTable());
  EXPECT_EQ(engine.StartEffect(Request(0, 1)), TGfxEngine::TStart::NoPicture);
  const auto src = Picture(12, 12);
  const TIEBitmap original = *src;
  engine.SetSource(src);
  EXPECT_EQ(engine.StartEffect(Request(5)), TGfxEngine::TStart::Unavailable);  // a row without routine
  // Ids outside the table must be refused, not used as an index.
  EXPECT_EQ(engine.StartEffect(Request(29)), TGfxEngine::TStart::Unavailable);
  EXPECT_EQ(engine.StartEffect(Request(-1)), TGfxEngine::TStart::Unavailable);
  // The refused requests must return before any worker is created.
  EXPECT_EQ(engine.ThreadsStarted(), 0);
  EXPECT_FALSE(engine.Running());

  // The rows of the real table without a routine yet are reported the same way.
  TGfxEngine real;
  real.SetSource(src);
  for (const TGfxEffect& e : GfxDispatchTable()) {
    if (!e.routine) { EXPECT_EQ(real.StartEffect(Request(e.id)), TGfxEngine::TStart::Unavailable) << e.routineName; }
  }

  // A run writes only the result: the source keeps its bytes.
  Recorder rec;
  engine.SetEvents(rec.Events());
  ASSERT_EQ(engine.StartEffect(Request(0, 77)), TGfxEngine::TStart::Started);
  ASSERT_TRUE(rec.WaitFor('d'));
  engine.StopThreads();
  EXPECT_TRUE(src->SameContent(original));
  EXPECT_TRUE(AllEqual(*engine.LockResult(), 77));
}

TEST(GfxEngine, ThreadCountAndSourceFormat) {
  TGfxEngine engine(FakeTable());
  // hardware_concurrency may return 0 when the number is unknown, so the expected default is at
  // least 1.
  EXPECT_EQ(engine.ThreadCount(), std::max(1, int(std::thread::hardware_concurrency())));  // every core
  // Counts out of range are clamped at both ends, not rejected.
  engine.SetThreadCount(0);
  EXPECT_EQ(engine.ThreadCount(), 1);
  engine.SetThreadCount(GfxMaxThreadCount() + 1);
  EXPECT_EQ(engine.ThreadCount(), GfxMaxThreadCount());

  // An 8-bit source is converted to 24-bit when it is set. No effect is started here, so the
  // result must already show the source's pixels before a first run.
  auto grey = std::make_shared<TIEBitmap>(6, 6, ie8g);
  grey->Fill(CreateRGB(90, 90, 90));
  engine.SetSource(grey);
  EXPECT_EQ(engine.Source()->PixelFormat(), ie24RGB);
  EXPECT_EQ(engine.LockResult()->PixelFormat(), ie24RGB);
  EXPECT_EQ(engine.LockResult()->Pixel(3, 3), CreateRGB(90, 90, 90));
}
