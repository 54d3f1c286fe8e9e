#pragma once
// Handles events until the effect window's current run is finished; false
// after 20 s.
#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "fxengine/EffectsFXDialog.h"

namespace mvtest {

inline bool WaitEffectReady(fx::TEffekteFX_Form& d) {
  for (int i = 0; i < 10000; ++i) {
    QCoreApplication::processEvents();
    if (d.ResultReady()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

}  // namespace mvtest
