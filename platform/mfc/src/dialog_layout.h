// The automatic layout of a dialog template's controls.
#pragma once

#include <QWidget>
#include <mfc/resource.h>
#include <vector>

namespace afx {

// Lays the controls (made from tmpl.items, in order) out on container.
void LayoutDialog(QWidget* container, const AFX_DLGTEMPLATE& tmpl, const std::vector<QWidget*>& controls);

// Makes the template's controls as children of parent, in template order,
// and lays them out on container.
void CreateTemplateControls(HWND parent, QWidget* container, const AFX_DLGTEMPLATE& tmpl);

} // namespace afx
