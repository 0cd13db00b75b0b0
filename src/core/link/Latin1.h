#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// IDs and passwords travel and are stored one byte a character (Latin-1). The UTF-8 text typed on
// the command line as those bytes; nothing when it is not UTF-8 or holds a character beyond U+00FF.
std::optional<std::string> Utf8ToLatin1(std::string_view utf8);

} // namespace corvane
