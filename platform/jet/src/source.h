// What a session of the data source works on: an open database, or a folder
// of delimited text files.
#pragma once

#include "connection.h"

#include <string>

namespace jet {

struct SourceState {
    ConnectionPtr connection; // database mode
    std::string folder; // text mode: the folder that holds the files
    bool Text() const { return !connection; }
};

} // namespace jet
