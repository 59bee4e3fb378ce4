// Trees for the storage tests: the shapes the grid library writes, and a
// canonical text of a tree to compare one read back with the one written.
#pragma once

#include <toolkit/persistent_tree.h>

#include <string>

namespace toolkit_test {

// "Filter" with "Or-%d"/"Entry-%d", "Alert", "FieldColorFilter" and
// "FilterLink", as the grid library saves a grid's workspace under root.
void AddGridShapes(SECPTNFactory& factory, SECPersistentTreeNode* root);

// Entries in order, then children ordered by name (the registry gives them
// back in name order), one line each, indented by depth.
std::string Dump(const SECPersistentTreeNode& node);

} // namespace toolkit_test
