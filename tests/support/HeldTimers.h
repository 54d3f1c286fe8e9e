#pragma once
// Window tests whose timers tick only when the test fires them: the fixture
// base (any fixture class) with the program's timers held from SetUp to
// TearDown.
#include "vcl/Timers.h"

namespace mvtest {

template <class Base>
class WithHeldTimers : public Base {
protected:
  void SetUp() override {
    Base::SetUp();
    vcl::testing::HoldTimers(true);
  }
  void TearDown() override {
    vcl::testing::HoldTimers(false);
    Base::TearDown();
  }
};

}  // namespace mvtest
