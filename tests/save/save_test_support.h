// Shared by the save tests: a fresh data folder per test, file helpers and the test vectors.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "platform/core/files.h"
#include "save/save_hooks.h"

namespace save_test {

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string bin(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

inline std::string test_file(const std::string& relative) {
    return std::string(TOSSBALL_TEST_DIR) + "/save/" + relative;
}

// The files the platform's own formatter wrote (see vectors/README.md).
inline std::string vector_bytes(const std::string& name) {
    return read_bytes(test_file("vectors/" + name));
}

inline constexpr const char* kVectorLibrary =
    "SaveProbe, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";

// Each test saves into a folder of its own, with no component plugged into the save hooks.
class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tossball-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        engine::data_folder::set(dir_);
        save::SaveHooks::clear();
    }
    void TearDown() override {
        save::SaveHooks::clear();
        engine::data_folder::set("");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string file(const std::string& name) const { return dir_ + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

    std::string dir_;
};

} // namespace save_test
