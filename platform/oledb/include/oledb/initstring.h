// Initialisation strings: "Provider=...;Data Source=...;User ID=...".
//
// Keys are matched without regard to case and blanks around keys and
// values are dropped. A value may be quoted with " or ' (the quote doubled
// inside it), so that it can hold ';' and '='; an unquoted value runs to the
// next ';'.
#pragma once

#include <oledb/oledb_export.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace oledb {

using InitEntries = std::vector<std::pair<std::string, std::string>>;

// The key/value pairs in order; none for a malformed string (an entry
// without '=', an unterminated quote, or text after a closing quote).
OLEDB_API std::optional<InitEntries> ParseInitString(const std::string& text);
// "key=value" pairs joined by ';', values quoted where they need it.
OLEDB_API std::string FormatInitString(const InitEntries& entries);

// Whether a key holds a secret that is never stored or shown: "Password",
// "Pwd", and a provider's own keys that name a password (such as a
// database password).
OLEDB_API bool IsSecretInitKey(const std::string& key);
// The entries without their secrets, in order.
OLEDB_API InitEntries WithoutSecrets(const InitEntries& entries);

} // namespace oledb
