#pragma once

#include <string>

namespace mxe::detail {

// Registers the library's strings, menu and dialogs in English and
// Hungarian; answers what could not be registered, empty when everything was.
std::string RegisterResources();
// The same for the Settings page and the confirmation's question.
std::string RegisterOptionsResources();
// The order form base's empty form.
std::string RegisterFormResources();

} // namespace mxe::detail
