/*
 * One test that passes whenever the program builds, links and runs.
 */
#include <gtest/gtest.h>
TEST(Placeholder, Builds) { EXPECT_TRUE(true); }
