// What the transport's tests share: a private state tree with the
// environment pointed at it and configuration files written into it.
#pragma once

#include <vogtesting/host.h>
#include <vogtesting/temp_roots.h>

#include <fstream>
#include <map>
#include <string>
#include <wrel/wrel.h>

namespace wreltest {

class TempDir : public vogtesting::TempRoots {
public:
    TempDir() : TempRoots("wrel") {}

    // Writes an INI file of sections, each a list of key=value lines.
    std::string WriteIni(const std::string& name,
                         const std::map<std::string, std::map<std::string, std::string>>& sections) const
    {
        std::ofstream out(File(name));
        for (const auto& [section, keys] : sections) {
            out << "[" << section << "]\n";
            for (const auto& [key, value] : keys)
                out << key << "=" << value << "\n";
        }
        return File(name);
    }

    std::string ReadFile(const std::string& name) const { return Read(File(name)); }
};

} // namespace wreltest
