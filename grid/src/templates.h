// The library's dialog templates, one table per family of dialogs; the
// library registers every one when it loads.
#pragma once

#include <mfc/resource.h>
#include <vector>

namespace matrel::detail {

std::vector<AFX_DLGTEMPLATE> AlertTemplates();
std::vector<AFX_DLGTEMPLATE> ChooserTemplates();
std::vector<AFX_DLGTEMPLATE> ColorTemplates();
std::vector<AFX_DLGTEMPLATE> DisplayTemplates();
std::vector<AFX_DLGTEMPLATE> LinkTemplates();
std::vector<AFX_DLGTEMPLATE> SortTemplates();
std::vector<AFX_DLGTEMPLATE> FilterTemplates();

// The Hungarian versions of the templates whose family carries only the
// English ones; FALSE when a version does not fit its English template.
bool HungarianTemplates(std::vector<AFX_DLGTEMPLATE>& out);

// FALSE when a template was refused.
bool RegisterDialogTemplates();

} // namespace matrel::detail
