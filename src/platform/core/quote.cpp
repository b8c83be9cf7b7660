// Quoting outside text inside a message: bounded, control bytes escaped.
#include "platform/core/quote.h"

#include <cstdio>

namespace engine {

std::string escape_text(std::string_view text, size_t max_chars) {
    std::string out;
    size_t chars = 0;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        // Characters, not bytes: a UTF-8 sequence is counted once and never cut in two.
        if ((u & 0xC0) != 0x80 && chars++ == max_chars) break;
        if (c == '\t') {
            out += "\\t";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    if (i < text.size()) out += "...";
    return out;
}

std::string quote_text(std::string_view text, size_t max_chars) {
    return "\"" + escape_text(text, max_chars) + "\"";
}

} // namespace engine
