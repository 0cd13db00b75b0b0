/*
 * Checks that corvane::Utf8ToLatin1 turns UTF-8 text into one byte per character when every
 * character is at most U+00FF, and gives no value when the text is malformed or holds anything
 * beyond U+00FF. One parameterized test runs each Latin1Case and is named after its label.
 */
#include "core/link/Latin1.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Latin1Case
{
    const char* name;
    std::string utf8;
    // A missing value means the text must be refused, while an empty string is a valid result, as
    // the empty case shows.
    std::optional<std::string> latin1;
};

class Latin1Test : public testing::TestWithParam<Latin1Case>
{};

TEST_P(Latin1Test, ConvertsOrRefuses)
{
    EXPECT_EQ(corvane::Utf8ToLatin1(GetParam().utf8), GetParam().latin1);
}

// Each two-byte sequence stands for one byte: C3 A4 becomes E4, and C2 80 and C3 BF are the lowest
// and highest that map.
INSTANTIATE_TEST_SUITE_P(Texts, Latin1Test,
                         testing::Values(Latin1Case{"ascii", "abc", "abc"}, Latin1Case{"empty", "", ""},
                                         Latin1Case{"umlauts", "a\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f",
                                                    "a\xe4\xf6\xfc\xdf"},
                                         Latin1Case{"first and last of the upper half", "\xc2\x80\xc3\xbf", "\x80\xff"},
                                         // The euro sign and everything else beyond U+00FF has no byte of its own.
                                         Latin1Case{"euro", "ab\xe2\x82\xac", std::nullopt},
                                         Latin1Case{"overlong", "\xc1\xa1", std::nullopt},
                                         Latin1Case{"lone lead byte", "a\xc3", std::nullopt},
                                         Latin1Case{"lone continuation", "\xa4", std::nullopt},
                                         Latin1Case{"lead without continuation",
                                                    "\xc3"
                                                    "a",
                                                    std::nullopt}),
                         [](const testing::TestParamInfo<Latin1Case>& param) {
                             // gtest takes only letters, digits and underscores in parameter
                             // names, so "lone lead byte" becomes lone_lead_byte.
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 if (c == ' ') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
