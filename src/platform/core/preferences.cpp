// The preference store and its JSON file.
#include "platform/core/preferences.h"

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/save_trouble.h"

namespace engine {

// Keeps the preferences as one JSON object in memory and mirrors it to a file. Reads and writes of
// values begin with ensure_loaded, which fills values_ when nothing is loaded yet or the data
// folder has moved. A write then alters values_, calls changed() so that find_string forgets its
// pointer, and calls save(), which writes the whole object to loaded_from_. While
// file_holds_values_ is true and the file is there, a write that alters nothing skips the disk.
Preferences& Preferences::instance() {
    static Preferences prefs;
    return prefs;
}

std::string Preferences::file_path() const {
    return data_folder::path() + "/preferences.json";
}

// Clearing loaded_ gets the next access past both early returns of ensure_loaded, even when the
// folder is the same. A value whose save failed lives only in memory and is lost here.
void Preferences::reload() {
    loaded_ = false;
    values_ = nlohmann::json::object();
    changed();
}

void Preferences::ensure_loaded() {
    // Reads ask only where the data folder is (no file system call); the folder is made when
    // the file is first read from a new place, and again before every write.
    if (loaded_ && data_folder::resolves_to(loaded_folder_)) return;
    loaded_folder_ = data_folder::path();
    const std::string path = loaded_folder_ + "/preferences.json";
    // The folder was looked up again but led to the same file, so the values in memory stay, along
    // with any that could not be saved.
    if (loaded_ && loaded_from_ == path) return;
    loaded_ = true;
    loaded_from_ = path;
    values_ = nlohmann::json::object();
    // Cleared before the file is looked at: if it is missing or unreadable, the store stays empty
    // and the flag false, so even deleting an absent key writes a file.
    file_holds_values_ = false;
    changed();
    if (!file_exists(path)) return;
    auto text = read_file(path, 1u << 20);
    nlohmann::json parsed;
    if (text) parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!text || parsed.is_discarded() || !parsed.is_object()) {
        const std::optional<std::string> copy = keep_aside(path, ".corrupt");
        log::error("the preference file " + path + " cannot be read; " +
                   (copy ? "it was kept as " + *copy : std::string("no copy of it could be made")) +
                   " and the game starts with empty preferences");
        return;
    }
    // Keep only the values the store can hold, so one odd entry does not spoil the rest.
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
        if (it->is_number_integer() || it->is_string()) values_[it.key()] = *it;
    file_holds_values_ = true; // read back, it gives the same again
}

bool Preferences::file_exists_now() const {
    return file_exists(loaded_from_);
}

void Preferences::save() {
    (void)data_folder::path(); // makes the folder again if it went away
    const FileResult r = write_file_atomic(loaded_from_, values_.dump(2) + "\n");
    // After a failed write the new value stays in memory, and the false flag makes setting the
    // same value again retry the save.
    file_holds_values_ = r.ok;
    if (!r.ok) {
        log::error("preferences were not saved: " + r.error);
        save_trouble::report(r.reason);
    }
}

bool Preferences::has_key(std::string_view key) {
    ensure_loaded();
    return values_.contains(key);
}

std::optional<int> Preferences::get_int(std::string_view key) {
    ensure_loaded();
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int>();
}

std::optional<std::string> Preferences::get_string(std::string_view key) {
    ensure_loaded();
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

const std::string* Preferences::find_string(std::string_view key) {
    ensure_loaded();
    // ensure_loaded has to run before this test: loading another file replaces values_ and clears
    // found_known_, without which found_ would point into the old object. A null answer is
    // remembered too.
    if (found_known_ && found_key_ == key) return found_;
    auto it = values_.find(key);
    found_ = it == values_.end() || !it->is_string() ? nullptr : it->get_ptr<const std::string*>();
    found_key_.assign(key);
    found_known_ = true;
    return found_;
}

void Preferences::set_int(std::string_view key, int value) {
    ensure_loaded();
    if (const auto it = values_.find(key);
        it != values_.end() && it->is_number_integer() && it->get<int>() == value && already_saved())
        return;
    values_[std::string(key)] = value;
    changed();
    save();
}

void Preferences::set_string(std::string_view key, std::string_view value) {
    ensure_loaded();
    if (const auto it = values_.find(key); it != values_.end() && it->is_string() &&
                                           it->get_ref<const std::string&>() == value && already_saved())
        return;
    values_[std::string(key)] = std::string(value);
    changed();
    save();
}

void Preferences::delete_key(std::string_view key) {
    ensure_loaded();
    if (!values_.contains(key) && already_saved()) return;
    values_.erase(std::string(key));
    changed();
    save();
}

void Preferences::delete_all() {
    ensure_loaded();
    if (values_.empty() && already_saved()) return;
    values_ = nlohmann::json::object();
    changed();
    save();
}

} // namespace engine
