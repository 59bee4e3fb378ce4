// The local database and delimited-text provider: an OLE DB provider over
// SQLite files, and over folders of delimited text files when the
// initialisation's extended properties say "Text". Consumers find it by
// its program identifier through the data initialisation service.
#pragma once

#include <com/guid.h>

namespace jet {

inline constexpr CLSID CLSID_JetProvider = com::MakeGuid("{8E4C2F61-3B7D-4A95-B0E2-6D1F9C3A5E47}");
inline constexpr const char* kJetProgId = "Microsoft.Jet.OLEDB.4.0";
inline constexpr const char* kJetIndependentProgId = "Microsoft.Jet.OLEDB";
inline constexpr const char* kJetDescription = "Local database and delimited text provider";

} // namespace jet
