// What an advert is asked for with: text extras such as "npa" = "1" for non-personalised adverts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::sdk {

class AdRequest {
public:
    using Extras = std::vector<std::pair<std::string, std::string>>;

    // Chains like a request builder; a second value for a key replaces the first.
    AdRequest& add_extra(std::string key, std::string value) {
        for (auto& [k, v] : extras_) {
            if (k != key) continue;
            v = std::move(value);
            return *this;
        }
        extras_.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    std::optional<std::string> extra(std::string_view key) const {
        for (const auto& [k, v] : extras_)
            if (k == key) return v;
        return std::nullopt;
    }
    const Extras& extras() const { return extras_; }

private:
    Extras extras_;
};

} // namespace engine::sdk
