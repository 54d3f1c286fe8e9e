#pragma once
// The random numbers of engine effects. Every block has its own generator,
// seeded from the run's seed and the block's index, so a result never
// depends on which worker took which block or how many workers there are.
#include <cstdint>

namespace fx {

// splitmix64: mixes a 64-bit counter into well-spread values; small, fast and
// good enough for picture noise (not for secrets).
class TGfxRandom {
public:
  explicit TGfxRandom(uint64_t seed) : state_(seed) {}
  // The seed of block `block` of a run seeded with runSeed.
  static uint64_t BlockSeed(uint64_t runSeed, int block) {
    return TGfxRandom(runSeed ^ (0x9E3779B97F4A7C15ULL * uint64_t(block + 1))).Next();
  }
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0..n-1 for n >= 1, as the run-time Random(n); 0 for n <= 0.
  int Below(int n) { return n <= 0 ? 0 : int(((Next() >> 32) * uint64_t(n)) >> 32); }

private:
  uint64_t state_;
};

}  // namespace fx
