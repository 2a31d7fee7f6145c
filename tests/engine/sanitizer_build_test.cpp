// The sanitizer build halts on undefined float-to-integer conversions too, which the plain
// "undefined" group of GCC leaves out.
#include <gtest/gtest.h>

#if defined(FL_SANITIZED)
TEST(SanitizerBuild, AFloatBeyondAnIntHaltsTheProgram) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            volatile float big = 1e19f;
            volatile int64_t converted = static_cast<int64_t>(big * big);
            (void)converted;
        },
        "outside the range of representable values");
}
#endif
