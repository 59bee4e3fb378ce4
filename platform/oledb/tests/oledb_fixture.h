// A per-test machine and user root (so that the class registry starts
// empty), an initialised COM thread and the service components.
#pragma once

#include <gtest/gtest.h>
#include <oledb/components.h>

#include <com/com.h>
#include <win32/registry.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

class OleDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vog-oledb-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv("VOG_MACHINE_ROOT", (root_ / "machine").c_str(), 1);
        setenv("VOG_USER_ROOT", (root_ / "user").c_str(), 1);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(oledb::RegisterServiceComponents(), S_OK);
    }
    void TearDown() override
    {
        SetErrorInfo(0, nullptr);
        CoUninitialize();
        win32::RegistryFlushAll();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path root_;
};
