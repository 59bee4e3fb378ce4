// Writes a workbook to its file in the Office Open XML format (.xlsx), so
// that any spreadsheet program opens it.
#pragma once

#include "model.h"

#include <string>

namespace spreadsheet {

// The file is written beside its place and then put there at once, so a
// failed write leaves the previous file whole. Empty on success, else why.
std::string WriteXlsx(Workbook& workbook, const std::string& path);

} // namespace spreadsheet
