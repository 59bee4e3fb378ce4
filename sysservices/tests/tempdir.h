// A temporary directory per test, with the machine root, the Windows
// directory and the kernel-object namespace inside it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// The environment variables are process-wide and the destructor unsets them, so two of these must
// not be alive at once. Children forked meanwhile inherit them.
class TempDir {
public:
    TempDir()
    {
        char tmpl[] = "/tmp/halmek-test-XXXXXX";
        path_ = mkdtemp(tmpl);
        std::filesystem::create_directories(path_ + "/windows");
        setenv("VOG_MACHINE_ROOT", path_.c_str(), 1);
        setenv("VOG_WINDOWS_DIR", (path_ + "/windows").c_str(), 1);
    }
    ~TempDir()
    {
        unsetenv("VOG_MACHINE_ROOT");
        unsetenv("VOG_WINDOWS_DIR");
        std::filesystem::remove_all(path_);
    }
    // A copy would delete the same directory a second time, and while the other was still using
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::string Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is destroyed at the end of this statement, so the text is on file
        // before the path is returned.
        std::ofstream(File(name), std::ios::binary) << text;
        return File(name);
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};
