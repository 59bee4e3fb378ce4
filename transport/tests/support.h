// What the transport's tests share: a private directory with the
// configuration file, the environment pointed at it, and a client handle
// configured for a host on loopback.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <wrel/wrel.h>

namespace wreltest {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "wrel-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        setenv("VOG_MACHINE_ROOT", (path_ / "machine").c_str(), 1);
        setenv("VOG_USER_ROOT", (path_ / "user").c_str(), 1);
        setenv("VOG_WINDOWS_DIR", (path_ / "windows").c_str(), 1);
        setenv("WRELEVENTLOG", (path_ / "wrel.eventlog").c_str(), 1);
        unsetenv("WRELCONFIG");
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    // Writes an INI file of sections, each a list of key=value lines.
    std::string WriteIni(const std::string& name, const std::map<std::string, std::map<std::string, std::string>>& sections) const
    {
        std::ofstream out(File(name));
        for (const auto& [section, keys] : sections) {
            out << "[" << section << "]\n";
            for (const auto& [key, value] : keys)
                out << key << "=" << value << "\n";
        }
        return File(name);
    }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(File(name));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

// Client keys for a host on loopback: short time-outs so that the tests
// that wait for one stay quick.
inline std::map<std::string, std::string> LoopbackClient(int port, const std::string& hosts = "127.0.0.1")
{
    return {{"Service", std::to_string(port)}, {"PossibleHosts", hosts}, {"ConnectTime", "1"},
            {"PacketTimeout", "2"}, {"ReceiveTimeout", "1"}, {"CharacterTimeout", "1"}};
}

} // namespace wreltest
