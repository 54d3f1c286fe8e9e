/*
 * Numbers without a text give an empty string and count as absent.
 */
#include <gtest/gtest.h>

#include "app/StringTable.h"

TEST(StringTable, UnknownNumbersGiveEmptyText) {
  EXPECT_EQ(app::LoadResText(-5), "");
  EXPECT_FALSE(app::HasResText(999999999));
}
