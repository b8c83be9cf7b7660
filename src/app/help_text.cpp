// The --help page, laid out by hand: a usage line, the option groups, the examples.
#include "app/help_text.h"

#include <algorithm>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/core/files.h"

namespace app {

namespace {

// Descriptions start after this many characters, and lines wrap at kWidth, which leaves 100 - 30 =
// 70 characters for a description.
constexpr size_t kNameColumn = 30;
constexpr size_t kWidth = 100;

constexpr const char* kUsage =
    R"(Usage: tossball [OPTIONS]                      play in a window (the mouse is your finger)
       tossball --headless [OPTIONS]           run without a window or sound, 60 frames a second
       tossball --inspect-save FILE            print a save file as JSON
)";

// The raw string needs its own delimiter: the text holds )" after mktemp -d, which would end a
// plain R"( literal there.
constexpr const char* kExamples = R"examples(Examples:
  tossball --seed 7
      play in a window; the same seed gives the same opponents' throws
  tossball --headless --autoplay --seconds 60 --data-dir "$(mktemp -d)"
      the bot plays one minute of game time, without a window, printing the log, in a new
      temporary data folder (your own saves are not touched)
  tossball --headless --data-dir "$(mktemp -d)" --script level.txt
      run a scenario script on a fresh data folder; exit code 1 when an expect fails
  tossball --replay bug.rpl --window
      watch a recorded game again (it plays in a folder of its own, never in your data folder)
)examples";

// Short names come before long ones, joined by commas, then the value's name, as in "-s, --seed
// N". A flag has type size 0 and gets no value name.
std::string names_of(const CLI::Option& o) {
    std::string names;
    for (const std::string& s : o.get_snames())
        names += (names.empty() ? "-" : ", -") + s;
    for (const std::string& l : o.get_lnames())
        names += (names.empty() ? "--" : ", --") + l;
    // The value's name only: what a CLI11 check adds after a colon ("N:INT in [0 - 1000]") is noise.
    if (o.get_type_size() != 0) names += " " + o.get_type_name().substr(0, o.get_type_name().find(':'));
    return names;
}

// Words of `text` wrapped at kWidth, every line after the first indented to the description column.
std::string wrapped(const std::string& text) {
    std::string out, line;
    const size_t room = kWidth - kNameColumn;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // The 1 is the space before the word. With 64 characters on the line, a word of 5 still
        // fits (70) and one of 6 wraps (71). A word longer than the room is never split; the empty
        // check keeps it from leaving a blank line before it.
        if (!line.empty() && line.size() + 1 + word.size() > room) {
            out += line + "\n" + std::string(kNameColumn, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return out + line;
}

std::string option_line(const CLI::Option& o) {
    std::string left = "  " + names_of(o);
    // At least two spaces part the names from the description. "  --seed N" has 10 characters and
    // gets 20 spaces; a left side of 29 or more puts the description on the next line, at the same
    // column.
    left += left.size() + 2 <= kNameColumn ? std::string(kNameColumn - left.size(), ' ')
                                           : "\n" + std::string(kNameColumn, ' ');
    std::string text = o.get_description();
    if (!o.get_default_str().empty()) text += " (default: " + o.get_default_str() + ")";
    return left + wrapped(text) + "\n";
}

} // namespace

std::string help_page(const CLI::App& cli) {
    std::string page = cli.get_description() + "\n\n" + kUsage;
    std::vector<std::string> order = {help_group::play, help_group::automation, help_group::data,
                                      help_group::diagnostics};
    const auto options = cli.get_options();
    // Groups outside the fixed four follow them in the order their first option was added, so no
    // option drops off the page for its group's name.
    for (const CLI::Option* o : options)
        if (std::find(order.begin(), order.end(), o->get_group()) == order.end())
            order.push_back(o->get_group());
    for (const std::string& group : order) {
        std::string lines;
        for (const CLI::Option* o : options)
            if (o->get_group() == group) lines += option_line(*o);
        // A group without options gets no heading.
        if (lines.empty()) continue;
        // "Options" is the group CLI11 gives an option that was not assigned one.
        page += "\n" + (group == "Options" || group.empty() ? std::string("Other options") : group) + ":\n" +
                lines;
    }
    page += std::string("\n") + kExamples;
    page += "\nThe data folder (saves, preferences, analytics and the full log, tossball.log) is now\n  " +
            engine::data_folder::resolve() + "\n";
    return page;
}

std::string version_line() {
    return std::string("tossball ") + TOSSBALL_VERSION + " (commit " + build_commit() + ")";
}

void use_help_page(CLI::App& cli) {
    // CLI11 passes the app in when help is asked for, so options added after this call are listed
    // too. The mode is ignored: every help request gets the same page.
    cli.formatter(std::make_shared<CLI::FormatterLambda>(
        [](const CLI::App* app, std::string, CLI::AppFormatMode) { return help_page(*app); }));
}

} // namespace app
