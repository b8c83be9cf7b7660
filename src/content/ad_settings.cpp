// Reading and checking the ad-network settings, shipped and local.
#include "content/ad_settings.h"

#include <nlohmann/json.hpp>

#include "content/data_entry.h"
#include "content/data_error.h"
#include "platform/core/files.h"
#include "platform/core/log.h"

namespace content {

namespace {

// Turns JSON objects of ad identifiers into AdSettings by two routes of different strictness. The
// shipped data must hold each key of the table below and throws at the first bad one; the local
// file may hold any subset, and a problem in it is logged and drops the whole file. Both routes
// use the same table and the same identifier check, so a new setting needs a field in the struct
// and a row here.
constexpr const char* kFileName = "ads.json";
constexpr size_t kMaxIdentifier = 200;
// 65536 bytes. The error text for an unreadable file spells this limit out, so change both
// together.
constexpr std::uintmax_t kMaxLocalFile = 64u << 10;

struct Key {
    const char* name;
    std::string AdSettings::*field;
};

const Key kKeys[] = {
    {"Ads_App_Id", &AdSettings::Ads_App_Id},
    {"Banner_Unit_Id", &AdSettings::Banner_Unit_Id},
    {"Interstitial_Unit_Id", &AdSettings::Interstitial_Unit_Id},
    {"Rewarded_Unit_Id", &AdSettings::Rewarded_Unit_Id},
};

} // namespace

bool is_ad_identifier(const std::string& text) {
    if (text.empty() || text.size() > kMaxIdentifier) return false;
    // Bytes above 127 fail whether char is signed (negative, so below the space) or unsigned
    // (above '~'), which keeps UTF-8 letters out.
    for (const char c : text)
        if (c <= ' ' || c > '~') return false;
    return true;
}

AdSettings parse_ad_settings(const nlohmann::json& j, const std::string& file) {
    const DataEntry root(j, file);
    AdSettings out;
    for (const Key& k : kKeys) {
        std::string value = root.text(k.name);
        if (!is_ad_identifier(value))
            root.fail_field(k.name, "must be 1 to 200 printable characters without spaces");
        out.*k.field = std::move(value);
    }
    return out;
}

AdSettings with_local_ad_settings(AdSettings defaults, const std::string& data_folder) {
    const std::string path = data_folder + "/" + kFileName;
    if (!engine::file_exists(path)) return defaults;
    // Logs the problem and hands back the untouched defaults, so each check below can leave with
    // one return.
    const auto fail = [&](const std::string& problem) {
        engine::log::error(path + ": " + problem + "; the shipped advert settings are used");
        return defaults;
    };
    const std::optional<std::string> text = engine::read_file(path, kMaxLocalFile);
    if (!text) return fail("cannot be read (or is larger than 64 KiB)");
    // The last argument turns parse exceptions off; bad text comes back as a discarded value
    // instead.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) return fail("is not valid JSON");
    if (!j.is_object()) return fail("must hold an object of settings");
    // Keys are written to a copy: if the third key is bad, the first two are dropped with it.
    AdSettings out = defaults;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Key* key = nullptr;
        for (const Key& k : kKeys)
            if (it.key() == k.name) key = &k;
        if (!key) return fail("\"" + it.key() + "\" is not an advert setting");
        if (!it->is_string() || !is_ad_identifier(it->get<std::string>()))
            return fail("\"" + it.key() + "\" must be 1 to 200 printable characters without spaces");
        out.*key->field = it->get<std::string>();
    }
    return out;
}

} // namespace content
