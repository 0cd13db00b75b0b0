/*
 * Parses typed MAC addresses and formats MACs either as colon-separated text or as the
 * twelve-digit store key. Both formats use upper-case hex digits.
 */
#include "core/link/MacAddress.h"

#include <cstdio>

namespace corvane {

int HexDigitValue(char c, HexLetters letters)
{
    // Letters are accepted only within 'A' to 'F', or 'a' to 'f' with HexLetters::Either. Every
    // other character gives -1.
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (letters == HexLetters::Either && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<MacAddress> ParseMac(std::string_view text)
{
    std::string digits;
    // The separator is taken from position 2. Positions 5, 8, 11 and 14 must match it, so
    // "00:11-22:..." fails.
    if (text.size() == 17) {
        const char separator = text[2];
        if (separator != ':' && separator != '-') {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i % 3 == 2) {
                if (text[i] != separator) {
                    return std::nullopt;
                }
            } else {
                digits += text[i];
            }
        }
    } else if (text.size() == 12) {
        // The twelve characters are not checked here; the hex loop below rejects any that are not
        // digits.
        digits = std::string(text);
    } else {
        return std::nullopt;
    }
    MacAddress mac{};
    for (std::size_t k = 0; k < mac.size(); ++k) {
        const int high = HexDigitValue(digits[2 * k], HexLetters::Either);
        const int low = HexDigitValue(digits[2 * k + 1], HexLetters::Either);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // For example, "aB" gives 10 * 16 + 11 = 171.
        mac[k] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return mac;
}

std::string MacText(const MacAddress& mac)
{
    // Each %02X of a byte is exactly two digits, so 17 characters plus the terminator fill the
    // buffer exactly.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

std::string MacKey(const MacAddress& mac)
{
    char key[13] = {};
    std::snprintf(key, sizeof key, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return key;
}

} // namespace corvane
