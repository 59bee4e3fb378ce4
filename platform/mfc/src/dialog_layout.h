// The automatic layout of a dialog template's controls.
#pragma once

#include <QWidget>
#include <functional>
#include <mfc/wnd.h>
#include <mfc/resource.h>
#include <vector>

namespace afx {

// Lays the controls (made from tmpl.items, in order) out on container.
void LayoutDialog(QWidget* container, const AFX_DLGTEMPLATE& tmpl, const std::vector<QWidget*>& controls);

// A control made after the template's controls (in OnInitDialog) takes the
// next row of the container's template layout; false for a container
// without one.
bool PlaceInTemplateLayout(QWidget* container, QWidget* widget);

// A control of the template that the program moves or sizes leaves the
// template layout, which keeps the room it took, so that no later layout
// moves it back; the others keep the sizes they had then, whatever is
// filled in, hidden or shown later, and only follow the dialog's own size.
void HoldTemplatePlace(QWidget* widget);

// A dialog window made from a template, which can stand where showing would
// put it.
class SettlingDialog {
public:
    virtual void PlaceAsShown() = 0;

protected:
    ~SettlingDialog() = default;
};

// The dialog takes the size, layout and place it shows with as soon as the
// program measures, moves or sizes it or one of its controls before it
// shows (in WM_INITDIALOG, say), so that what the program measures then
// stays true once shown.
void AwaitMeasuring(QWidget* dialog);

// Called before the window of the widget is measured, moved or sized.
void SettleBeforeMeasuring(QWidget* widget);

// Makes the template's controls as children of parent, in template order,
// and lays them out on container; an ActiveX-style control (mfc/occ.h) is
// made by the control container, which then makes the template's data
// bindings. False when a control or a binding cannot be made.
bool CreateTemplateControls(HWND parent, QWidget* container, const AFX_DLGTEMPLATE& tmpl);

// The widget of a dialog-like window: a QDialog whose Escape and close box
// send IDCANCEL, or a plain widget for a child (WS_CHILD).
QWidget* CreateModalWidget(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent);

// Runs the made window modally (or lets the scripted services answer),
// then destroys it; answers the modal result.
INT_PTR RunModalWindow(CWnd& window, const BOOL& ended, const std::function<void(int)>& end);

} // namespace afx
