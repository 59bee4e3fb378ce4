// The text form of a registry value in a registry strategy's value list, and
// the entry it stands for.
#pragma once

#include <toolkit/persistent_tree.h>

namespace toolkit {

// Sets the entry that text stands for on node; false (node unchanged) for a
// text that is no value's form.
bool SetEntryFromText(SECPersistentTreeNode& node, LPCSTR name, const CString& text);

// Two lower-case hexadecimal digits per byte, and back (false for anything else).
std::string ToHex(std::string_view bytes);
bool FromHex(std::string_view hex, std::string& bytes);

} // namespace toolkit
