// The row and column a bar was docked at, kept on its dock widget so that
// later bars and a saved dock state find them.
#pragma once

namespace toolkit {

inline const char* const kDockRow = "vog_dock_row";
inline const char* const kDockCol = "vog_dock_col";

} // namespace toolkit
