// The library of resource_module.cpp.
#pragma once

#include <win32/types.h>

constexpr UINT IDS_IN_BOTH = 61001;
constexpr UINT IDS_LIBRARY_ONLY = 61002;

__attribute__((visibility("default"))) HINSTANCE ResourceTestModule();
