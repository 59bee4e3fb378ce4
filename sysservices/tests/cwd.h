// Runs a test inside a directory, for the files that live "./" by name.
#pragma once

#include <climits>
#include <string>
#include <unistd.h>

class InDirectory {
public:
    explicit InDirectory(const std::string& dir)
    {
        char buffer[PATH_MAX];
        if (getcwd(buffer, sizeof buffer))
            previous_ = buffer;
        if (chdir(dir.c_str()) != 0)
            previous_.clear();
    }
    ~InDirectory()
    {
        if (!previous_.empty() && chdir(previous_.c_str()) != 0)
            previous_.clear();
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::string previous_;
};
