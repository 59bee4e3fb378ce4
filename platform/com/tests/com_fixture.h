// A per-test machine root (so the class registry starts empty) and an
// initialised COM thread.
#pragma once

#include <gtest/gtest.h>
#include <com/com.h>
#include <win32/registry.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class ComTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vog-com-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv("VOG_MACHINE_ROOT", (root_ / "machine").c_str(), 1);
        setenv("VOG_USER_ROOT", (root_ / "user").c_str(), 1);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override
    {
        CoUninitialize();
        win32::RegistryFlushAll();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path root_;
};
