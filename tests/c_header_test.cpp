// Runs the checks of the C99 translation unit c_header_check.c.
#include <gtest/gtest.h>

extern "C" int LevorantCHeaderCheck(void);

TEST(CHeader, CallerInC99GetsTheSentences) { EXPECT_EQ(LevorantCHeaderCheck(), 0); }
