// The container's table of sites by their windows, and how it reports a
// control that cannot be made.
#pragma once

#include <activex/container.h>

#include <memory>
#include <string>

namespace activex {

COleControlSite* FindSite(HWND hwnd);
void AddSite(HWND hwnd, std::unique_ptr<COleControlSite> site);
// After the window's last message.
void RemoveSite(HWND hwnd);

// To the error stream and the event log, so a dialog that does not open says why.
void ReportContainerFailure(const std::string& what, HRESULT hr);

} // namespace activex
