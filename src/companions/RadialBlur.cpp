#include "companions/RadialBlur.h"

#include <condition_variable>
#include <mutex>

namespace whirl {

namespace {

// One run of one effect to its end; the source unchanged when it cannot run.
TIEBitmap runToEnd(fx::TGfxEngine& engine, const TIEBitmap& source, const fx::TGfxValues& values) {
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  const auto end = [&] {
    std::lock_guard lk(m);
    finished = true;
    cv.notify_all();
  };
  engine.SetEvents({.progress = {}, .done = [&](uint32_t) { end(); }, .error = [&](uint32_t, const std::string&) { end(); }});
  engine.SetSource(std::make_shared<const TIEBitmap>(source));
  TIEBitmap out = source;
  if (engine.StartEffect(values) == fx::TGfxEngine::TStart::Started) {
    std::unique_lock lk(m);
    cv.wait(lk, [&] { return finished; });
    lk.unlock();
    engine.StopThreads();
    out = *engine.LockResult();
  }
  engine.SetEvents({});
  return out;
}

}  // namespace

TIEBitmap ApplyBlur(fx::TGfxEngine& engine, const TIEBitmap& source, const TBlurSettings& s) {
  if (source.IsEmpty() || source.Width() < 2 || source.Height() < 2) return source;
  fx::TGfxValues v;
  switch (s.mode) {
    case TBlurMode::Directional: {
      // The amount in whole pixels along the direction; none is no blur.
      const int amount = (std::clamp(s.strength, 0, 100) + 5) / 10;
      if (amount == 0) return source;
      v.GfxId = 16;
      v.GfxInt[0] = s.angle;
      v.GfxInt[1] = amount;
      return runToEnd(engine, source, v);
    }
    case TBlurMode::Transition: {
      // A box of 2a - 1 pixels, twice: a = 1 leaves the picture as it is.
      const int a = 1 + std::clamp(s.strength, 0, 100) / 5;
      if (a == 1) return source;
      v.GfxId = 1;
      v.GfxInt[0] = a;
      v.GfxInt[1] = 2;
      return runToEnd(engine, source, v);
    }
    case TBlurMode::Radial: {
      const int strength = std::clamp(s.strength, 0, 100);
      if (strength == 0) return source;
      v.GfxId = 3;
      v.GfxInt[0] = 2;  // high quality
      v.GfxInt[1] = strength;
      // The origin from -1 to 1, chosen so the engine's truncation lands on the centre pixel.
      const int W = source.Width(), H = source.Height();
      const int cx = std::clamp(s.centre.x(), 0, W - 1), cy = std::clamp(s.centre.y(), 0, H - 1);
      v.GfxFloat[0] = float((2.0 * cx + 1.0) / (W - 1) - 1.0);
      v.GfxFloat[1] = float((2.0 * cy + 1.0) / (H - 1) - 1.0);
      TIEBitmap out = source;
      for (int pass = 0; pass <= std::clamp(s.repeats, 0, 10); ++pass) out = runToEnd(engine, out, v);
      return out;
    }
  }
  return source;
}

}  // namespace whirl
