// The design-time connection string: the string a design-mode instance
// connects with by itself, kept under HKEY_LOCAL_MACHINE at the key that
// string kDesignTimeKey of this module names, and never with a password.
#pragma once

#include <string>

namespace tessaron {

// The module's string table: the project name, the property page's title,
// its help texts and the key of the design-time connection string.
inline constexpr unsigned kProjectName = 100;
inline constexpr unsigned kPropPageTitle = 103;
inline constexpr unsigned kHelpFileName = 104;
inline constexpr unsigned kHelpString = 105;
inline constexpr unsigned kDesignTimeKey = 106;

// Registers the string table in both languages, once per load.
void RegisterStrings();

// False when no design-time connection string is stored (a key of the path
// is missing or the value is empty).
bool ReadDesignTimeConnection(std::u16string& connection);

// Stores text as the design-time connection string, without the password
// and the provider's other secrets. A text that is not an initialisation
// string is not stored (its secrets cannot be told apart). A write the
// registry refuses is logged; false then.
bool WriteDesignTimeConnection(const std::string& text);

} // namespace tessaron
