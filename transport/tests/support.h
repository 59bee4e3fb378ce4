// What the transport's tests share: a private state tree with the
// environment pointed at it and configuration files written into it.
#pragma once

#include "persist.h"
#include <vogtesting/host.h>
#include <vogtesting/temp_roots.h>

#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <wrel/wrel.h>

namespace wreltest {

class TempDir : public vogtesting::TempRoots {
public:
    TempDir() : TempRoots("wrel") {}
    // A persistence server that the test's daemons started holds kernel
    // objects named in this tree's namespace; it is stopped while the tree
    // is still there, so that its objects go with it instead of staying in
    // /dev/shm. The server answers once it has let everything go.
    ~TempDir()
    {
        halmek::persist::ReplyHead reply{};
        int fd = -1;
        if (halmek::persist::Send({halmek::persist::Quit, 0, 0}, reply, fd) == 0)
            close(fd);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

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
