// The C++ library's parts that some standard libraries lack, as compat.h gives them: the same
// answers whether they are the library's own (here) or compat.h's (the browser build's libc++).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/core/compat.h"

using namespace engine;

namespace {

TEST(Compat, FloatTextIsTheShortestThatReadsBackTheSame) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.1f, "0.1"}, {-2.5f, "-2.5"}, {100.0f, "100"}, {1.0f / 3.0f, "0.33333334"}, {1e-10f, "1e-10"},
    };
    for (const Case& c : cases) {
        char buffer[32] = {};
        const auto result = compat::to_chars(buffer, buffer + sizeof buffer, c.value);
        ASSERT_EQ(result.ec, std::errc());
        const std::string text(buffer, result.ptr);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.value) << text;
    }
    const float largest = std::numeric_limits<float>::max();
    char buffer[32] = {};
    const auto result = compat::to_chars(buffer, buffer + sizeof buffer, largest);
    EXPECT_EQ(std::strtof(std::string(buffer, result.ptr).c_str(), nullptr), largest);
    char small[3] = {};
    EXPECT_EQ(compat::to_chars(small, small + sizeof small, 0.125f).ec, std::errc::value_too_large);
}

TEST(Compat, BitCastKeepsTheBits) {
    EXPECT_EQ(compat::bit_cast<std::uint32_t>(1.0f), 0x3F800000u);
    EXPECT_EQ(compat::bit_cast<float>(0xC0200000u), -2.5f);
}

} // namespace
