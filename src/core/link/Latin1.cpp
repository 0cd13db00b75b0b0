/*
 * Converts UTF-8 text to one byte per character. ASCII bytes pass unchanged, and the two-byte
 * sequences for U+0080 to U+00FF fold into one byte. Any other sequence fails the whole text.
 */
#include "core/link/Latin1.h"

namespace corvane {

std::optional<std::string> Utf8ToLatin1(std::string_view utf8)
{
    std::string latin1;
    latin1.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            latin1 += static_cast<char>(lead);
            continue;
        }
        // U+0080 to U+00FF are the two-byte sequences C2 80 to C3 BF.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= utf8.size()) {
            return std::nullopt;
        }
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // The lead's low two bits become the top two bits. For example, C3 A9 gives 0xC0 | 0x29 =
        // 0xE9.
        latin1 += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
        ++i;
    }
    return latin1;
}

} // namespace corvane
