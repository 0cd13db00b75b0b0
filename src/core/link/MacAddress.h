#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// A MAC address as six bytes in transmission order.
using MacAddress = std::array<std::uint8_t, 6>;

// Which letters a hexadecimal digit may be written with.
enum class HexLetters
{
    Upper,  // A to F only, as the MAC fields and the stores write them
    Either, // a to f as well, as the operator may type them on the command line
};
// The value of the hexadecimal digit `c`, or -1.
int HexDigitValue(char c, HexLetters letters = HexLetters::Upper);

// A MAC typed as text: six pairs of hexadecimal digits (either case), separated all by ':' or all
// by '-' ("00:11:22:AA:BB:CC", "00-11-22-aa-bb-cc"), or twelve digits without separators
// ("001122AABBCC"). Nothing for any other text.
std::optional<MacAddress> ParseMac(std::string_view text);
// "00:11:22:AA:BB:CC".
std::string MacText(const MacAddress& mac);
// The key of a MAC in the password store and the DHCP client table: twelve upper-case hexadecimal
// digits ("0001A2B3C4D5").
std::string MacKey(const MacAddress& mac);

} // namespace corvane
