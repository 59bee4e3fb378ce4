// The one client handle of a fuzz run, made from an INI text in a state tree
// of the run's own, which is removed when the run ends.
#pragma once

#include <string>
#include <vogtesting/temp_roots.h>
#include <wrel/wrel.h>

inline WRELHandle MakeFuzzClient(const char* prefix, const std::string& iniText)
{
    static const vogtesting::TempRoots roots(prefix);
    const std::string ini = roots.Write("fuzz.ini", iniText);
    WRELHandle h = nullptr;
    WRELCreate(&h, ini.c_str(), nullptr, nullptr);
    return h;
}
