#pragma once
// Runs a main-window command through its menu item of that object name,
// which must exist and be enabled.
#include <gtest/gtest.h>

#include <QAction>
#include <QObject>

namespace mvtest {

inline void TriggerEnabledItem(QObject* form, const char* name) {
  auto* a = form->findChild<QAction*>(QString::fromLatin1(name));
  ASSERT_NE(a, nullptr) << name;
  ASSERT_TRUE(a->isEnabled()) << name;
  a->trigger();
}

}  // namespace mvtest
