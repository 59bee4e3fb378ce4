/*
 * Hosts ActiveX controls in windows and dialogs. One table, keyed by window handle, owns the
 * sites; the widget, the window procedure and the container manager look their site up there by
 * handle at each use, so a removed site is simply not found. AfxEnableControlContainer registers
 * the site window class before it installs the manager that creates controls. A dialog's controls
 * must exist before they are bound, because binding finds both ends by item id. The container mode
 * is shared by all sites, and a change is announced to those in the table.
 */
#include "sites.h"

#include <activex/font.h>

#include <mfc/wndclass.h>

#include <QPainter>
#include <QWidget>

#include <com/errorinfo.h>
#include <com/stream.h>
#include <com/data_binding.h>
#include <win32/codepage.h>
#include <win32/eventlog.h>

#include <cstdio>
#include <map>
#include <vector>

namespace activex {

namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised.
std::map<HWND, std::unique_ptr<COleControlSite>>& Sites()
{
    static std::map<HWND, std::unique_ptr<COleControlSite>> sites;
    return sites;
}

// A DC over the site widget's painter while it paints.
class CWidgetDC : public CDC {
public:
    explicit CWidgetDC(QPainter* painter) { Attach(painter); }
    // The painter belongs to paintEvent, so the DC lets go of it before the base destructor runs.
    ~CWidgetDC() override { Detach(); }
};

// The site window's widget: as large as the control's extent, and, for a
// windowless control, where the site draws it.
class SiteWidget : public QWidget {
public:
    SiteWidget(HWND hwnd, QWidget* parent) : QWidget(parent), m_hwnd(hwnd) { setFocusPolicy(Qt::StrongFocus); }
    QSize sizeHint() const override
    {
        COleControlSite* site = FindSite(m_hwnd);
        SIZE pixels = site ? site->ExtentInPixels() : SIZE{};
        // With no site in the table, or an empty extent, the hint is still at least one pixel each
        // way: 0 by 40 becomes 1 by 40.
        return QSize(std::max<LONG>(pixels.cx, 1), std::max<LONG>(pixels.cy, 1));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        COleControlSite* site = FindSite(m_hwnd);
        if (!site)
            return;
        // The painter is declared before the DC so that it is destroyed after it; the DC must
        // detach while the painter still exists.
        QPainter painter(this);
        CWidgetDC dc(&painter);
        site->Paint(dc, RECT{0, 0, width(), height()});
    }

private:
    HWND m_hwnd;
};

QWidget* CreateSiteWidget(HWND hwnd, const CREATESTRUCT&, QWidget* parent) { return new SiteWidget(hwnd, parent); }

LRESULT SiteProc(HWND hwnd, QWidget*, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = false;
    // This is the last message a window receives, so the site is destroyed here and must not be
    // used afterwards. The message stays unhandled.
    if (message == WM_NCDESTROY) {
        RemoveSite(hwnd);
        return 0;
    }
    COleControlSite* site = FindSite(hwnd);
    return site ? site->HandleMessage(message, wParam, lParam, handled) : 0;
}

bool ParseClassName(LPCSTR className, CLSID& clsid)
{
    if (!className || !*className)
        return false;
    std::u16string wide = win32::MultiByteToWide(className, CP_ACP);
    // A leading brace selects parsing as a class id string; any other name is looked up as a
    // ProgID.
    if (className[0] == '{')
        return SUCCEEDED(CLSIDFromString(wide.c_str(), &clsid));
    return SUCCEEDED(CLSIDFromProgID(wide.c_str(), &clsid));
}

class CControlContainer : public COccManager {
public:
    BOOL IsControlClass(LPCSTR className) override
    {
        CLSID clsid{};
        return ParseClassName(className, clsid);
    }

    HWND CreateDlgControl(CWnd& dialog, const AFX_DLGITEM& item) override
    {
        CLSID clsid{};
        if (!ParseClassName(item.className.c_str(), clsid)) {
            ReportContainerFailure("no control is registered as " + item.className, REGDB_E_CLASSNOTREG);
            return nullptr;
        }
        // Visibility and the tab stop are added to whatever style the template item has. The
        // item's property values are passed with a null stream, where CreateControl passes its
        // stream and no values.
        COleControlSite* site =
            COleControlSite::Create(nullptr, dialog, clsid, item.caption.c_str(), item.style | WS_VISIBLE | WS_TABSTOP,
                                    RECT{}, item.id, nullptr, item.properties);
        return site ? site->GetSafeHwnd() : nullptr;
    }

    BOOL BindDlgControls(CWnd& dialog, const AFX_DLGTEMPLATE& tmpl) override
    {
        // The first binding that fails ends the loop; those made before it stay in place.
        for (const AFX_DLGITEM& item : tmpl.items)
            for (const AFX_DLGDATABINDING& binding : item.bindings)
                if (!Bind(dialog, item.id, binding))
                    return FALSE;
        return TRUE;
    }

    BOOL CreateControl(CWnd& wnd, REFCLSID clsid, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       UINT id, IStream* persist) override
    {
        if (!parent)
            return FALSE;
        return COleControlSite::Create(&wnd, *parent, clsid, windowName, style, rect, id, persist, {}) != nullptr;
    }

    IUnknown* GetControlUnknown(HWND hwnd) override
    {
        COleControlSite* site = FindSite(hwnd);
        return site ? site->GetControlUnknown() : nullptr;
    }

    // Walks up from the message's window to the dialog, and the nearest site on the way gives the
    // final answer; sites further out are not asked.
    BOOL IsDialogMessage(CWnd& dialog, MSG* msg) override
    {
        // The control's own window is a child of its site's.
        for (HWND hwnd = msg->hwnd; hwnd && hwnd != dialog.m_hWnd; hwnd = ::GetParent(hwnd))
            if (COleControlSite* site = FindSite(hwnd))
                return site->TranslateAccelerator(msg);
        return FALSE;
    }

private:
    static BOOL Bind(CWnd& dialog, int boundId, const AFX_DLGDATABINDING& binding)
    {
        std::string which =
            "the binding of control " + std::to_string(boundId) + " to control " + std::to_string(binding.dataSourceId);
        COleControlSite* bound = FindSite(::GetDlgItem(dialog.m_hWnd, boundId));
        COleControlSite* source = FindSite(::GetDlgItem(dialog.m_hWnd, binding.dataSourceId));
        if (!bound || !source) {
            ReportContainerFailure(which + ": no such control", E_INVALIDARG);
            return FALSE;
        }
        CComPtr<IUnknown> dataSource;
        HRESULT hr =
            source->GetControlUnknown()->QueryInterface(IID_DataSource, reinterpret_cast<void**>(&dataSource.p));
        if (FAILED(hr)) {
            ReportContainerFailure(which + ": the source is no data source", hr);
            return FALSE;
        }
        CComQIPtr<IDispatch> target(bound->GetControlUnknown());
        if (!target) {
            ReportContainerFailure(which + ": the bound control has no IDispatch", E_NOINTERFACE);
            return FALSE;
        }
        VARIANT value;
        VariantInit(&value);
        V_VT(&value) = VT_UNKNOWN;
        // The VARIANT borrows the pointer without a reference of its own. It must not be cleared,
        // since dataSource releases the only reference held here.
        V_UNKNOWN(&value) = dataSource;
        // The value is an object, so it is assigned by reference (PROPERTYPUTREF) and not as a
        // plain property put.
        hr = com::InvokeDispatch(target, binding.dispid, DISPATCH_PROPERTYPUTREF, &value, 1, nullptr);
        if (FAILED(hr)) {
            ReportContainerFailure(which + ": the property " + std::to_string(binding.dispid) + " refuses it", hr);
            return FALSE;
        }
        return TRUE;
    }
};

} // namespace

// The table keeps ownership. The pointer is good only until RemoveSite runs for the handle, so
// look it up again after calls that may run a control's code.
COleControlSite* FindSite(HWND hwnd)
{
    auto found = Sites().find(hwnd);
    return found == Sites().end() ? nullptr : found->second.get();
}

void AddSite(HWND hwnd, std::unique_ptr<COleControlSite> site) { Sites()[hwnd] = std::move(site); }

void RemoveSite(HWND hwnd)
{
    // The site leaves the table before it goes, so nothing finds it half gone.
    auto found = Sites().find(hwnd);
    // An unknown handle is ignored, so removing a site twice does no harm.
    if (found == Sites().end())
        return;
    std::unique_ptr<COleControlSite> site = std::move(found->second);
    Sites().erase(found);
}

namespace {
ContainerMode g_mode = ContainerMode::run;
} // namespace

void SetContainerMode(ContainerMode mode)
{
    if (mode == g_mode)
        return;
    // Stored before the sites are told, so GetContainerMode already gives the new mode to code
    // that runs during the notification.
    g_mode = mode;
    // A site a control's answer removes is no longer in the table.
    std::vector<HWND> windows;
    // The handles are copied first because a control's answer may add or remove sites, which would
    // upset a loop over the map itself. A site added meanwhile is not told, but the new mode is
    // already in force.
    for (auto& [hwnd, site] : Sites())
        windows.push_back(hwnd);
    for (HWND hwnd : windows)
        if (COleControlSite* site = FindSite(hwnd))
            site->AmbientChanged(DISPID_AMBIENT_USERMODE);
}

ContainerMode GetContainerMode() { return g_mode; }

void ReportContainerFailure(const std::string& what, HRESULT hr)
{
    char text[768];
    // Text beyond 767 characters is cut, and the code at the end goes first. The cast makes a
    // negative HRESULT print as eight hex digits, such as 0x80070057 for E_INVALIDARG.
    std::snprintf(text, sizeof text, "control container: %s (0x%08X)", what.c_str(), static_cast<unsigned>(hr));
    std::fprintf(stderr, "%s\n", text);
    if (HANDLE log = RegisterEventSourceA(nullptr, "vog")) {
        LPCSTR strings[] = {text};
        ReportEventA(log, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
        DeregisterEventSource(log);
    }
}

} // namespace activex

void AfxEnableControlContainer()
{
    // Static because the manager is handed out by address and must outlive this call. The static
    // below it makes the class registration run once, however often this function is called.
    static activex::CControlContainer container;
    [[maybe_unused]] static const BOOL registered =
        AfxRegisterWindowClass({AFX_CONTROL_SITE_CLASS, &activex::CreateSiteWidget, &activex::SiteProc, nullptr});
    activex::RegisterStandardFont();
    AfxSetOccManager(&container);
}
