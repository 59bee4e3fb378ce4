// The library of resource_module.cpp.
#pragma once

#include <win32/types.h>

constexpr UINT IDS_IN_BOTH = 61001;
constexpr UINT IDS_LIBRARY_ONLY = 61002;
// Another of its own, which a test translates in the program.
constexpr UINT IDS_LIBRARY_TRANSLATED = 61003;

__attribute__((visibility("default"))) HINSTANCE ResourceTestModule();
