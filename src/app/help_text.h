// The --help page: a usage line, the options in their groups with their defaults, examples.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace app {

// The groups of --help, in the order it shows them. Give every option one of them with
// ->group(...): an option without a group is listed last, under "Other options".
namespace help_group {
inline constexpr const char* play = "Play";
inline constexpr const char* automation = "Automation";
inline constexpr const char* data = "Data";
inline constexpr const char* diagnostics = "Diagnostics";
} // namespace help_group

// The commit the binary was built from ("unknown" without git); made at build time.
const char* build_commit();
// What --version prints: "tossball VERSION (commit COMMIT)".
std::string version_line();

// Makes --help print help_page(cli).
void use_help_page(CLI::App& cli);
// One line an option: its names, its value (the option's type_name), its description and,
// when the option has a default_str, "(default ...)".
std::string help_page(const CLI::App& cli);

} // namespace app
