// Test programs run with a real QApplication on the offscreen platform.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QApplication>

#include "MervaloTest.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleMock(&argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Mervalo7"));
  mvtest::RefuseShellOpen();
  return RUN_ALL_TESTS();
}
