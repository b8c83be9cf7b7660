// The five save files: one save and one load per file, plus two other ways to save.
#include "save/SaveSystem.h"

#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/save_trouble.h"
#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/save_hooks.h"
#include "save/save_ranges.h"
#include "save/save_schema.h"

namespace {

constexpr const char* kLevelsFile = "/player.dt";
constexpr const char* kShopFile = "/shop.dt";
constexpr const char* kItemsFile = "/Items.dt";
constexpr const char* kCurrencyFile = "/Currency.dt";
constexpr const char* kGdprFile = "/gdpr.dt";

std::string save_path(const char* file_name) {
    return engine::data_folder::path() + file_name;
}

bool write_record(const char* file_name, const save::SaveRecord& record) {
    const std::string path = save_path(file_name);
    if (const std::string why = save::shape_mismatch(record); !why.empty()) {
        engine::log::error("Save file " + path + " not written: " + why);
        return false;
    }
    // Written to a temporary file beside the old one, flushed and renamed over it, so a crash or
    // a full disk in the middle of a save leaves the last good save rather than half a file.
    const engine::FileResult written = engine::write_file_atomic(path, save::write_save_record(record));
    if (!written.ok) {
        engine::log::error("Save file " + path + " not written: " + written.error);
        // The player hears of it once, on screen; the log keeps every one.
        engine::save_trouble::report(written.reason);
    }
    return written.ok;
}

// A file we cannot use is somebody's progress all the same: it is copied aside as ".corrupt"
// (".corrupt-2", ... beside older copies) before anything can replace it, so a player can be
// helped to get it back.
std::string kept_aside(const std::string& path) {
    const std::optional<std::string> copy = engine::keep_aside(path, ".corrupt");
    return copy ? "a copy is kept as " + *copy : std::string("it could not be copied aside");
}

// For a file that exists: its record, or why there is none.
std::optional<save::SaveRecord> read_record(const std::string& path, std::string& why) {
    const std::optional<std::string> bytes = engine::read_file(path, save::kMaxSaveFileBytes);
    if (!bytes) {
        why = "it cannot be read or is larger than " + std::to_string(save::kMaxSaveFileBytes) + " bytes";
        return std::nullopt;
    }
    save::ReadResult read = save::read_save_record(*bytes);
    if (!read.record) why = read.error;
    return std::move(read.record);
}

// A file that cannot be decoded, or that holds another of the five records, answers "no
// record" without a default written over it. One whose values the game cannot use answers
// the nearest record it can, which is written back at once: the game and the disk then agree.
template <typename Record> std::optional<Record> load_existing(const char* file_name) {
    const std::string path = save_path(file_name);
    std::string why;
    std::optional<save::SaveRecord> raw = read_record(path, why);
    if (raw && raw->class_name != Record::class_name) {
        why = "it holds a " + raw->class_name + " record, not a " + std::string(Record::class_name);
        raw.reset();
    }
    std::optional<Record> record = raw ? Record::from_save_record(*raw) : std::nullopt;
    if (raw && !record) why = "its " + raw->class_name + " record lacks a member";
    if (!record) {
        engine::log::error("Save file " + path + " is damaged (" + why + "); " + kept_aside(path));
        return std::nullopt;
    }
    const std::vector<save::OutOfRange> fixes = save::bring_into_range(*record);
    if (fixes.empty()) return record;
    engine::log::error("Save file " + path + " holds values the game cannot use: " + save::describe(fixes) +
                       "; " + kept_aside(path));
    write_record(file_name, record->to_save_record());
    return record;
}

bool missing(const char* file_name) {
    return !engine::file_exists(save_path(file_name));
}

void show_coins(int count) {
    if (save::SaveHooks::set_coins_text) save::SaveHooks::set_coins_text(std::to_string(count));
}

} // namespace

bool SaveSystem::Save_Player_Levels() {
    return write_record(kLevelsFile, Player_Data_Levels().to_save_record());
}

bool SaveSystem::Save_Player_Levels(int lvl_id, int sub_lvl_id) {
    return write_record(kLevelsFile, Player_Data_Levels(lvl_id, sub_lvl_id).to_save_record());
}

std::optional<Player_Data_Levels> SaveSystem::Load_Player_Level() {
    if (missing(kLevelsFile)) {
        Save_Player_Levels(0, 0);
        return std::nullopt;
    }
    return load_existing<Player_Data_Levels>(kLevelsFile);
}

bool SaveSystem::Has_Player_Level() {
    return !missing(kLevelsFile);
}

bool SaveSystem::Save_Player_Shop(int c_skin, int b_skin) {
    return write_record(kShopFile, Player_Data_Shop(c_skin, b_skin).to_save_record());
}

std::optional<Player_Data_Shop> SaveSystem::Load_Player_Shop() {
    if (missing(kShopFile)) {
        Save_Player_Shop(1, 1);
        return std::nullopt;
    }
    return load_existing<Player_Data_Shop>(kShopFile);
}

bool SaveSystem::Save_Player_items_stat(save::IntGridRef Balls_list_stat,
                                        save::IntGridRef Clothes_list_stat) {
    return write_record(
        kItemsFile,
        Player_Data_Items(std::move(Balls_list_stat), std::move(Clothes_list_stat)).to_save_record());
}

bool SaveSystem::Save_Player_items_stat(int Balls_Count, int Clothes_Count) {
    return write_record(kItemsFile, Player_Data_Items(Balls_Count, Clothes_Count).to_save_record());
}

std::optional<Player_Data_Items> SaveSystem::Load_Player_items_satat() {
    if (missing(kItemsFile)) return std::nullopt;
    return load_existing<Player_Data_Items>(kItemsFile);
}

bool SaveSystem::Save_GDPR(int i, std::optional<Gdpr_Data>& data_ref) {
    Gdpr_Data data(i);
    const bool written = write_record(kGdprFile, data.to_save_record());
    // The choice holds for this session even when the disk refused it.
    data_ref = data;
    return written;
}

std::optional<Gdpr_Data> SaveSystem::Load_Gdpr_data() {
    if (missing(kGdprFile)) return std::nullopt;
    return load_existing<Gdpr_Data>(kGdprFile);
}

bool SaveSystem::Save_Currency_Count(int i) {
    show_coins(i);
    return write_record(kCurrencyFile, Player_Data_Currency(i).to_save_record());
}

std::optional<Player_Data_Currency> SaveSystem::Load_Currency_Count() {
    if (missing(kCurrencyFile)) {
        Save_Currency_Count(0);
        return std::nullopt;
    }
    std::optional<Player_Data_Currency> record = load_existing<Player_Data_Currency>(kCurrencyFile);
    if (record) show_coins(record->Currency_Count);
    return record;
}
