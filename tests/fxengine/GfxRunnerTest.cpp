// The host half: signals on the host's thread, done only for the run that
// matches the request, failures with their message.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <chrono>
#include <thread>

#include "FakeEffects.h"
#include "fxengine/GfxRunner.h"

using namespace fx;
using namespace fxtest;

namespace {

// Waits (without handling events) until the engine's workers are idle: a
// done event may then be queued but is not handled yet.
void WaitIdle(TGfxRunner& r) {
  for (int i = 0; i < 2000 && r.Engine().Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(r.Engine().Running());
}

}  // namespace

TEST(GfxRunner, DoneOnlyForTheCurrentRequest) {
  GateScope gs;  // run 1 passes freely, run 2 waits until the test has looked
  Gate& gate = gs.gate;
  gate.Release(1000, 60);
  TGfxRunner runner(nullptr, FakeTable());
  QSignalSpy done(&runner, &TGfxRunner::Done);
  QSignalSpy progress(&runner, &TGfxRunner::Progress);
  runner.SetThreadCount(2);
  runner.SetSource(Picture(40, 30));
  runner.Request() = Request(0, 60);
  ASSERT_EQ(runner.StartEffect(), TGfxEngine::TStart::Started);
  WaitIdle(runner);  // run 1 is complete; its done event waits in the queue

  runner.Request().GfxInt[0] = 90;  // the user moves a control before it is handled
  ASSERT_EQ(runner.StartEffect(), TGfxEngine::TStart::Started);
  QCoreApplication::processEvents();
  EXPECT_FALSE(runner.FxThreadDone()) << "the preview of the old request was reported as finished";
  EXPECT_EQ(done.count(), 0);
  gate.Open();

  ASSERT_TRUE(done.count() > 0 || done.wait(10000));
  QCoreApplication::processEvents();
  EXPECT_EQ(done.count(), 1);
  EXPECT_TRUE(runner.FxThreadDone());
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.last().at(0).toInt(), 100);
  const auto result = runner.LockResult();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(result->Pixel(x, y), CreateRGB(90, 90, 90)) << x << "," << y;
}

TEST(GfxRunner, FailureIsSignalledWithItsMessage) {
  TGfxRunner runner(nullptr, FakeTable());
  QSignalSpy failed(&runner, &TGfxRunner::Failed);
  QSignalSpy done(&runner, &TGfxRunner::Done);
  runner.SetSource(Picture(40, 40));
  runner.Request() = Request(3, 1);
  ASSERT_EQ(runner.StartEffect(), TGfxEngine::TStart::Started);
  ASSERT_TRUE(failed.wait(10000));
  EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("kaputt"));
  WaitIdle(runner);
  QCoreApplication::processEvents();
  EXPECT_EQ(done.count(), 0);
  EXPECT_FALSE(runner.FxThreadDone());

  runner.Request() = Request(5);
  EXPECT_EQ(runner.StartEffect(), TGfxEngine::TStart::Unavailable);
  EXPECT_FALSE(runner.FxThreadDone());
}

TEST(GfxRunner, ClosingWhileRunningStopsTheWorkers) {
  GateScope gs;
  Gate& gate = gs.gate;
  {
    auto runner = std::make_unique<TGfxRunner>(nullptr, FakeTable());
    runner->SetThreadCount(4);
    runner->SetSource(Picture(60, 60));
    runner->Request() = Request(0, 8);
    ASSERT_EQ(runner->StartEffect(), TGfxEngine::TStart::Started);
    ASSERT_TRUE(gate.WaitWaiting(4));
    gate.Open();
    runner.reset();  // joins; no event may reach the deleted runner
  }
  QCoreApplication::processEvents();
}
