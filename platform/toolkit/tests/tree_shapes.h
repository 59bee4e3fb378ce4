// Trees for the storage tests: the shapes the grid library writes, and a
// canonical text of a tree to compare one read back with the one written.
#pragma once

#include <toolkit/persistent_tree.h>

#include <string>

namespace toolkit_test {

// "Filter" with "Or-%d"/"Entry-%d", "Alert", "FieldColorFilter" and
// "FilterLink", as the grid library saves a grid's workspace under root.
void AddGridShapes(SECPTNFactory& factory, SECPersistentTreeNode* root);

// The tree a writer keeps rewriting while it is killed: this many nodes of
// this many integer values, all holding the generation of the save.
constexpr int kGenerationNodes = 50;
constexpr int kGenerationValues = 100;

// Entries in order, then children ordered by name (the registry gives them
// back in name order), one line each, indented by depth.
std::string Dump(const SECPersistentTreeNode& node);

} // namespace toolkit_test
