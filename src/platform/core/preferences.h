// The preference store: string and int values by key, saved to the data folder on every change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// One JSON file ("preferences.json" in the data folder), written atomically on every change,
// so a crash never leaves a half-written file. A missing key is distinct from 0 and from "".
// An unreadable file is kept aside as "preferences.json.corrupt", logged as an error, and the
// game starts with an empty store.
class Preferences {
public:
    static Preferences& instance();

    bool has_key(std::string_view key);
    std::optional<int> get_int(std::string_view key);
    int get_int(std::string_view key, int fallback) { return get_int(key).value_or(fallback); }
    std::optional<std::string> get_string(std::string_view key);
    std::string get_string(std::string_view key, std::string fallback) {
        return get_string(key).value_or(std::move(fallback));
    }
    // The stored string itself, without a copy (null when missing or not a string); good until
    // the next change of the store. For code that reads a value every frame.
    const std::string* find_string(std::string_view key);
    void set_int(std::string_view key, int value);
    void set_string(std::string_view key, std::string_view value);
    void delete_key(std::string_view key);
    void delete_all();

    // Drops what is in memory; the next access reads the file of the current data folder.
    void reload();
    std::string file_path() const;

private:
    void ensure_loaded();
    void save();
    // A write of what the store already holds, while its file holds the same and is still
    // there: nothing to save (the name field sets the stored name again at every start).
    bool already_saved() const { return file_holds_values_ && file_exists_now(); }
    bool file_exists_now() const;
    // Every change of values_ forgets the last find_string answer.
    void changed() { found_known_ = false; }

    nlohmann::json values_ = nlohmann::json::object();
    std::string loaded_from_;
    std::string loaded_folder_; // the data folder loaded_from_ is in
    bool loaded_ = false;
    // Reading the file back gives values_: it was just read, or the last save went through.
    bool file_holds_values_ = false;
    // The last find_string: a frame's reads ask for the same key again and again.
    bool found_known_ = false;
    std::string found_key_;
    const std::string* found_ = nullptr;
};

} // namespace engine
