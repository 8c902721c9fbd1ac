// A fresh, empty directory per test below QUORBIT_TEST_TMP (or /tmp).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

// Owns its directory for the object's lifetime: the constructor empties and creates it, the
// destructor deletes it with all its contents.
class TestDir {
public:
    TestDir()
    {
        const char* base = std::getenv("QUORBIT_TEST_TMP");
        // Null outside a running test, so construct a TestDir only in a test body or fixture.
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = std::string(info->test_suite_name()) + "." + info->name() + "." +
                           std::to_string(::getpid());
        // Parameterised tests have slashes in their names, which would otherwise create nested
        // directories.
        for (char& c : leaf) {
            if (c == '/') {
                c = '_';
            }
        }
        path_ = std::filesystem::path(base != nullptr ? base : "/tmp") / leaf;
        // Process ids recur, so an aborted run may have left this name behind.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& leaf) const { return (path_ / leaf).string(); }

private:
    std::filesystem::path path_;
};
