/*
 * Checks and converts the six MAC parts typed into the dialogs' separate fields, and formats
 * history values as part texts. The key built from the parts joins them exactly as typed.
 */
#include "core/rules/MacParts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace corvane {

bool AnyMacPartEmpty(const MacPartTexts& parts)
{
    return std::any_of(parts.begin(), parts.end(), [](const std::string& part) { return part.empty(); });
}

bool MacPartsAreHex(const MacPartTexts& parts)
{
    return std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
        // Only upper-case digits pass, since HexDigitValue defaults to HexLetters::Upper. "ab"
        // fails; "AB" and "A" pass.
        return !part.empty() && part.size() <= 2 &&
               std::all_of(part.begin(), part.end(), [](char c) { return HexDigitValue(c) >= 0; });
    });
}

MacBytes MacPartBytes(const MacPartTexts& parts)
{
    MacBytes bytes{};
    std::transform(parts.begin(), parts.end(), bytes.begin(), HexPairToInt);
    return bytes;
}

MacAddress MacPartAddress(const MacPartTexts& parts)
{
    const MacBytes bytes = MacPartBytes(parts);
    MacAddress mac{};
    std::transform(bytes.begin(), bytes.end(), mac.begin(), [](int b) { return static_cast<std::uint8_t>(b); });
    return mac;
}

std::string MacPartKey(const MacPartTexts& parts)
{
    // Parts are joined unpadded, so a one-digit part such as "A" gives a shorter key than MacKey,
    // which would write "0A".
    std::string key;
    for (const std::string& part : parts) {
        key += part;
    }
    return key;
}

std::string HistoryPartText(int value)
{
    char text[16];
    // %2x pads one-digit values with a space, which becomes '0'. For example, 10 becomes " a",
    // then "0a", then "0A". Values above 0xFF give more than two digits.
    std::snprintf(text, sizeof text, "%2x", static_cast<unsigned>(value));
    std::string shown(text);
    std::replace(shown.begin(), shown.end(), ' ', '0');
    std::transform(shown.begin(), shown.end(), shown.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return shown;
}

} // namespace corvane
