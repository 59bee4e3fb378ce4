// A per-test machine root (so the class registry starts empty) and an
// initialised COM thread.
#pragma once

#include <gtest/gtest.h>
#include <vogtesting/com.h>
#include <vogtesting/temp_roots.h>
#include <win32/registry.h>

#include <optional>

class ComTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        roots_.emplace("vog-com");
        com_.emplace();
        ASSERT_TRUE(com_->Ok());
    }
    void TearDown() override
    {
        com_.reset();
        roots_.reset();
    }

    std::optional<vogtesting::TempRoots> roots_;
    std::optional<vogtesting::ComScope> com_;
};
