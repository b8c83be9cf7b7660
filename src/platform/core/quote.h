// Quoting outside text (options, script lines, environment values) inside a message.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// `text` cut to `max_chars` characters (with "..." when cut), control bytes, backslashes and
// quotes escaped (\x1b, \t, \"), so whatever was typed cannot steer the terminal it is shown on.
std::string escape_text(std::string_view text, size_t max_chars = 80);
// The same in double quotes.
std::string quote_text(std::string_view text, size_t max_chars = 80);

} // namespace engine
