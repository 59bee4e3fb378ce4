// A per-test machine and user root (so that the class registry starts
// empty), an initialised COM thread and the service components.
#pragma once

#include <gtest/gtest.h>
#include <vogtesting/oledb.h>
#include <vogtesting/temp_roots.h>

#include <com/com.h>
#include <oledb/components.h>
#include <win32/registry.h>

#include <optional>

class OleDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        roots_.emplace("vog-oledb");
        com_.emplace();
        ASSERT_TRUE(com_->Ok());
    }
    void TearDown() override
    {
        com_.reset();
        roots_.reset();
    }

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::OleDbScope> com_;
};
