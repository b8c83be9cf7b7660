// A fresh folder under the system's temporary directory, removed with its content at the end.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace testsupport {

// Makes a folder with a random name when constructed and deletes it with all its content when
// destroyed, so the object must outlive whatever still uses the path.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("tossball-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // Errors go into a variable nobody reads, so a failed clean-up does not throw out of the
        // destructor.
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other still needs it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string str() const { return path_.string(); }
    std::filesystem::path path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
