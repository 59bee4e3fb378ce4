#pragma once

#include <span>
#include <string>

#include <win32/types.h>

#include <vector>

struct AFX_MENUITEM;

namespace mxe::detail {

// A string of the library in both its languages.
struct LibraryString {
    UINT id;
    const char* english;
    const char* hungarian;
};

// Registers the strings; answers the first that could not be, empty when
// all were.
std::string RegisterStrings(std::span<const LibraryString> strings);

// Registers the library's strings, menu and dialogs in English and
// Hungarian; answers what could not be registered, empty when everything was.
std::string RegisterResources();
// The same for the Settings page and the confirmation's question.
std::string RegisterOptionsResources();
// The order form base's empty form.
std::string RegisterFormResources();
// The same for the main frame's strings and its menu after log-in.
std::string RegisterFrameResources();
// The framework's toolbars, their titles and the Customize sheet's strings.
std::string RegisterToolBarResources();
// The workspaces' strings and the favourites' dialog.
std::string RegisterWorkspaceResources();
// The workspace items of the File menu after log-in.
std::vector<AFX_MENUITEM> WorkspaceMenuItems(bool hungarian);
// The Navigate and Output windows' dialog, icons and menu.
std::string RegisterDockedResources();

} // namespace mxe::detail
