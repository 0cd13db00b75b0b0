/*
 * Checks the MAC address helpers: ParseMac takes six bytes written with colons, with dashes or as
 * twelve bare digits, in either letter case, and refuses everything else. MacText and MacKey write
 * an address in forms that ParseMac reads back to the same bytes. HexDigitValue reads one
 * hexadecimal digit and takes upper-case letters only, unless asked for either case.
 */
#include "core/link/MacAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using corvane::MacAddress;

TEST(ParseMac, TheFormsTheCommandLineTakes)
{
    const MacAddress mac{0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC};
    const struct
    {
        const char* text;
        std::optional<MacAddress> parsed;
    } cases[] = {
        {"00:11:22:AA:BB:CC", mac},
        {"00-11-22-aa-bb-cc", mac},
        {"001122aABbcC", mac},
        {"ff:ff:ff:ff:ff:ff", MacAddress{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        // One separator throughout, at every third place.
        {"00:11-22:AA:BB:CC", std::nullopt},
        {"00.11.22.AA.BB.CC", std::nullopt},
        {"001:12:2A:AB:BC:C0", std::nullopt},
        // Two digits per byte, hexadecimal only.
        {"0:11:22:AA:BB:CCC", std::nullopt},
        {"00:11:22:AA:BB:CG", std::nullopt},
        {" 0:11:22:AA:BB:CC", std::nullopt},
        {"001122AABBC", std::nullopt},
        {"001122AABBCCD", std::nullopt},
        {"00112233445G", std::nullopt},
        {"", std::nullopt},
    };
    // The quotes around the input in the failure message make a leading space or an empty input
    // visible.
    for (const auto& c : cases) {
        EXPECT_EQ(corvane::ParseMac(c.text), c.parsed) << '"' << c.text << '"';
    }
}

TEST(ParseMac, TextAndKeyReadBack)
{
    const MacAddress mac{0x02, 0x5A, 0x7E, 0x0A, 0x0B, 0xFF};
    // MacText writes upper-case pairs joined by colons, and MacKey writes the twelve digits alone.
    EXPECT_EQ(corvane::MacText(mac), "02:5A:7E:0A:0B:FF");
    EXPECT_EQ(corvane::MacKey(mac), "025A7E0A0BFF");
    EXPECT_EQ(corvane::ParseMac(corvane::MacText(mac)), mac);
    EXPECT_EQ(corvane::ParseMac(corvane::MacKey(mac)), mac);
}

TEST(HexDigitValue, UpperCaseUnlessEitherIsAsked)
{
    const std::string digits = "0123456789ABCDEF";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(corvane::HexDigitValue(digits[i]), static_cast<int>(i));
        EXPECT_EQ(corvane::HexDigitValue(digits[i], corvane::HexLetters::Either), static_cast<int>(i));
    }
    for (const char c : {'a', 'f'}) {
        EXPECT_EQ(corvane::HexDigitValue(c), -1);
        // By default a lower-case letter gives -1; with Either, 'f' gives 'f' - 'a' + 10 = 15.
        EXPECT_EQ(corvane::HexDigitValue(c, corvane::HexLetters::Either), c - 'a' + 10);
    }
    // These are the characters next to each digit range in ASCII: '/' comes before '0', ':' after
    // '9', '@' before 'A' and '`' before 'a', and G and g come just past F and f.
    for (const char c : {'G', 'g', ' ', '/', ':', '@', '`', '\0'}) {
        EXPECT_EQ(corvane::HexDigitValue(c, corvane::HexLetters::Either), -1) << static_cast<int>(c);
    }
}

} // namespace
