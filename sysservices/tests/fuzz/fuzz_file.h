// The fuzzers' input as a file of its own, for readers that take a path;
// removed when it goes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

class FuzzFile {
public:
    FuzzFile(const uint8_t* data, size_t size)
    {
        char path[] = "/tmp/halmek-fuzz-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0)
            return;
        path_ = path;
        ok_ = write(fd, data, size) == static_cast<ssize_t>(size);
        close(fd);
    }
    ~FuzzFile()
    {
        if (!path_.empty())
            unlink(path_.c_str());
    }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    bool Ok() const { return ok_; }
    const char* Path() const { return path_.c_str(); }

private:
    std::string path_;
    bool ok_ = false;
};
