/*
 * Registers the dialog templates family by family, then the Hungarian versions, and stops at the
 * first failure.
 */
#include "templates.h"

namespace matrel::detail {

bool RegisterDialogTemplates()
{
    for (auto family : {&AlertTemplates, &ChooserTemplates, &ColorTemplates, &DisplayTemplates, &LinkTemplates,
                        &SortTemplates, &FilterTemplates})
        for (AFX_DLGTEMPLATE& tmpl : family())
            if (!AfxRegisterDialogTemplate(std::move(tmpl)))
                return false;
    // The Hungarian set is built whole before any of it is registered; templates registered before
    // a failure are not withdrawn here.
    std::vector<AFX_DLGTEMPLATE> hungarian;
    if (!HungarianTemplates(hungarian))
        return false;
    for (AFX_DLGTEMPLATE& tmpl : hungarian)
        if (!AfxRegisterDialogTemplate(std::move(tmpl)))
            return false;
    return true;
}

} // namespace matrel::detail
