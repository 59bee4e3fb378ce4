// The process's data source and session: opening them in each way, the
// log-in, log-out and forced log-out commands, the two ways every grid view
// gets its rowset, and the data source's place in a workspace.
#include <mxe/app.h>
#include <tessaron/tessaron.h>
#include <mxe/asyncdatasource.h>
#include <mxe/mainframe.h>

#include <matrel/oledbcheck.h>
#include <mfc/shell.h>
#include <oledb/components.h>
#include <oledb/helpers.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/workspace_manager.h>
#include <win32/error.h>

#include <string_view>
#include <vector>

namespace {

// The rowset property every table and procedure is opened with: bookmarks,
// optional, so that a provider without them still opens the table.
struct BookmarksProperty {
    // The set keeps a pointer to the property inside the same object, which is why copying is
    // deleted: a copy's set would still point into the original. An instance has to stay alive
    // until the call that is given &set has returned.
    BookmarksProperty()
    {
        property.dwPropertyID = DBPROP_BOOKMARKS;
        property.dwOptions = DBPROPOPTIONS_OPTIONAL;
        V_VT(&property.vValue) = VT_BOOL;
        // A VARIANT's true is VARIANT_TRUE, which is -1, and not the C++ true or the Win32 TRUE,
        // which are 1.
        V_BOOL(&property.vValue) = VARIANT_TRUE;
        set.rgProperties = &property;
        set.cProperties = 1;
        set.guidPropertySet = DBPROPSET_ROWSET;
    }
    ~BookmarksProperty() { VariantClear(&property.vValue); }
    BookmarksProperty(const BookmarksProperty&) = delete;
    BookmarksProperty& operator=(const BookmarksProperty&) = delete;

    DBPROP property{};
    DBPROPSET set{};
};

// Shows what went wrong, unless the user cancelled a log-in, which says
// nothing; the exception is gone afterwards.
void ReportUnlessCancelled(CException* e, UINT type = MB_ICONEXCLAMATION)
{
    // A CUserException stands for a cancel here and is dropped in silence; other exceptions are
    // shown with the icon the caller chose.
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
        e->ReportError(type);
    e->Delete();
}

} // namespace

// --- CAsyncDataSource --------------------------------------------------------

CAsyncDataSource::CAsyncDataSource(const CAsyncDataSource& other) : ATL::CDataSource(other), CAsynchNotify()
{
    m_spSource = other.m_spSource;
    m_dwCookie = other.m_dwCookie;
}

CAsyncDataSource& CAsyncDataSource::operator=(const CAsyncDataSource& other)
{
    if (this != &other) {
        m_spInit = other.m_spInit;
        m_spSource = other.m_spSource;
        m_dwCookie = other.m_dwCookie;
    }
    return *this;
}

// The sink's own destructor ends the advice; the holder's releases the source.
CAsyncDataSource::~CAsyncDataSource() = default;

// Lets the user pick the provider and its properties in the Data Link dialog, then initializes the
// data source that results. The current m_spInit is replaced only once the dialog has delivered
// one, so a cancelled or failed prompt leaves it as it was.
HRESULT CAsyncDataSource::Open(HWND parent, DBPROMPTOPTIONS promptOptions)
{
    CComPtr<IDBPromptInitialize> prompt;
    HRESULT hr = prompt.CoCreateInstance(CLSID_DataLinks, nullptr, CLSCTX_INPROC_SERVER);
    if (FAILED(hr))
        return hr;
    CComPtr<IDBProperties> properties;
    hr = prompt->PromptDataSource(nullptr, parent, promptOptions, 0, nullptr, nullptr, IID_IDBProperties,
                                  reinterpret_cast<IUnknown**>(&properties));
    // S_FALSE is how the dialog reports a cancel, yet it counts as a success code and comes
    // without a data source. Turning it into a failure stops the callers from going on to use the
    // empty pointer.
    if (hr == S_FALSE)
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    if (FAILED(hr))
        return hr;
    m_spInit.Release();
    hr = properties.QueryInterface(&m_spInit);
    if (FAILED(hr))
        return hr;
    return Initialize();
}

// Reads the initialization string out of a data link file and opens it as
// OpenFromInitializationString does. The string is allocated by the callee with the COM task
// allocator, so it is freed here whether or not the open succeeded.
HRESULT CAsyncDataSource::OpenFromFileName(LPCOLESTR path)
{
    CComPtr<IDataInitialize> init;
    HRESULT hr = init.CoCreateInstance(CLSID_MSDAINITIALIZE, nullptr, CLSCTX_INPROC_SERVER);
    if (FAILED(hr))
        return hr;
    LPOLESTR text = nullptr;
    hr = init->LoadStringFromStorage(path, &text);
    if (FAILED(hr))
        return hr;
    hr = OpenFromInitializationString(text);
    CoTaskMemFree(text);
    return hr;
}

HRESULT CAsyncDataSource::OpenFromInitializationString(LPCOLESTR initString)
{
    CComPtr<IDataInitialize> init;
    HRESULT hr = init.CoCreateInstance(CLSID_MSDAINITIALIZE, nullptr, CLSCTX_INPROC_SERVER);
    if (FAILED(hr))
        return hr;
    // GetDataSource takes its last argument as in and out: a pointer that is already set would be
    // taken as the data source to reuse. Releasing it first makes sure that a new object is
    // created from the string. After a failure m_spInit is therefore empty.
    m_spInit.Release();
    hr = init->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, initString, IID_IDBInitialize,
                             reinterpret_cast<IUnknown**>(&m_spInit));
    if (FAILED(hr))
        return hr;
    return Initialize();
}

HRESULT CAsyncDataSource::OpenFromProgId(const char* progId)
{
    CLSID clsid{};
    // A string_view cannot be built from a null pointer, so a null progId is replaced by an empty
    // string before the conversion.
    CComBSTR wide(std::string_view(progId ? progId : ""));
    HRESULT hr = CLSIDFromProgID(wide.m_str ? wide.m_str : u"", &clsid);
    if (FAILED(hr))
        return hr;
    m_spInit.Release();
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDBInitialize, reinterpret_cast<void**>(&m_spInit));
    if (FAILED(hr))
        return hr;
    return Initialize();
}

// The last step of each way to open: m_spInit must already hold the new, uninitialized data
// source. This object is registered as its notification sink before the source is initialized, so
// that progress during a slow log-in reaches OnProgress.
HRESULT CAsyncDataSource::Initialize()
{
    DWORD cookie = 0;
    // The advice is optional. A source that refuses it is still initialized, only without progress
    // messages, and m_spSource and m_dwCookie then go on describing the earlier advice.
    if (SUCCEEDED(AtlAdvise(m_spInit, static_cast<IDBAsynchNotify*>(this), IID_IDBAsynchNotify, &cookie))) {
        // By now m_spInit is the new source, so the earlier one is reachable only through
        // m_spSource. Its advice is ended with the old cookie before both members are overwritten;
        // a cookie means something only to the source that issued it.
        if (m_spSource)
            AtlUnadvise(m_spSource, IID_IDBAsynchNotify, m_dwCookie);
        m_spSource = m_spInit.p;
        m_dwCookie = cookie;
    }
    return m_spInit->Initialize();
}

// Ends the advice while m_spSource still holds the source that issued the cookie, then drops both
// references. It can be called again or on an object that was never opened, since each step
// accepts an empty pointer.
void CAsyncDataSource::Close()
{
    if (m_spSource)
        AtlUnadvise(m_spSource, IID_IDBAsynchNotify, m_dwCookie);
    m_spSource.Release();
    m_dwCookie = 0;
    m_spInit.Release();
}

// Copies the provider's status text to the results page. Without a text or a main frame nothing is
// written, and the answer is S_OK in either case, so that a missing window does not disturb the
// operation.
HRESULT CAsyncDataSource::OnProgress(HCHAPTER, DBASYNCHOP, DBCOUNTITEM, DBCOUNTITEM, DBASYNCHPHASE,
                                     LPOLESTR pwszStatusText)
{
    if (pwszStatusText)
        if (CMXEMainFrame* frame = GetMainFrame())
            frame->AddResultsString(oledb::AnsiFromOle(pwszStatusText).c_str());
    return S_OK;
}

// --- Log-in and log-out -------------------------------------------------------

void CMXEApp::DoDatasourceOpen(const char* initString)
{
    HRESULT hr;
    if (initString) {
        CComBSTR wide{std::string_view(initString)};
        hr = m_dataSource.OpenFromInitializationString(wide.m_str ? wide.m_str : u"");
    } else {
        hr = m_dataSource.Open(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, DBPROMPTOPTIONS_WIZARDSHEET);
    }
    OLEDB_Check(hr);
}

// Needs a data source that is already initialized. It replaces the session that OpenTable and
// OpenProcedure work through, and hands the same data source to m_spTessaron, so that both use one
// connection.
void CMXEApp::ConnectSession()
{
    m_session.Close();
    CComQIPtr<IDBCreateSession> create(m_dataSource.m_spInit);
    // The query leaves create empty when there is no data source or when it cannot create
    // sessions; both are reported as E_NOINTERFACE instead of calling through a null pointer.
    OLEDB_Check(create ? create->CreateSession(nullptr, IID_IOpenRowset,
                                               reinterpret_cast<IUnknown**>(&m_session.m_spOpenRowset))
                       : E_NOINTERFACE);
    OLEDB_Check(m_spTessaron ? m_spTessaron->putref_DataProvider(m_dataSource.m_spInit) : E_POINTER);
}

// Undoes DoDatasourceOpen and ConnectSession, and also cleans up after either has failed halfway,
// so it must cope with a missing session, main window or m_spTessaron. The documents are closed
// last; as their views are destroyed they store their grid layouts under the user's registry key,
// so that key must not change before this returns.
void CMXEApp::DoDatasourceClose()
{
    m_dataSource.Close();
    m_session.Close();
    if (m_pMainWnd)
        if (CMXEMainFrame* frame = GetMainFrame())
            frame->DoDatasourceClose();
    if (m_spTessaron)
        m_spTessaron->putref_DataProvider(nullptr);
    CloseAllDocuments(TRUE);
}

// Logs in anew, replacing the current connection if there is one. The old data source is closed
// before the wizard appears, so a user who cancels the wizard ends up logged out.
void CMXEApp::OnDatasourceOpen()
{
    // The workspace is saved while its documents are still open; closing
    // them first would store an empty desktop over the user's.
    if (Connected()) {
        AutoSaveWorkspace();
        DoDatasourceClose();
    }
    CMXEMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pWorkspaceMgr && frame->m_pWorkspaceMgr->IsWorkspaceOpen())
        frame->m_pWorkspaceMgr->CloseWorkspace();
    try {
        // The order matters: the session needs the open data source, and the workspace is loaded
        // last because the documents in it open their rowsets through that session.
        DoDatasourceOpen(nullptr);
        ConnectSession();
        SetUserRegistryKey();
        if (frame)
            frame->DoDatasourceOpen();
        AutoLoadWorkspace();
    } catch (CException* e) {
        // The half-open state is taken down before the message is shown, because a message box
        // runs its own message loop and commands handled there would otherwise meet a data source
        // without a session.
        DoDatasourceClose();
        ReportUnlessCancelled(e);
    }
}

namespace {

void RefreshAfterLogout(CWnd* main)
{
    if (main == nullptr)
        return;
    // Posted and not sent, so the idle update runs only after the log-out command has returned and
    // sees the final state.
    main->PostMessage(WM_KICKIDLE, 0, 0);
    main->Invalidate(FALSE);
}

} // namespace

// The workspace is saved while its documents are open, and the registry key is set again only
// after they have closed, since their views still write layouts under the old one.
void CMXEApp::OnDatasourceClose()
{
    AutoSaveWorkspace();
    DoDatasourceClose();
    SetUserRegistryKey();
    RefreshAfterLogout(m_pMainWnd);
}

// Logs out even while modal windows are open. With two nested dialogs the first pass closes the
// upper one and posts the command again, the second closes the lower one, and the third finds only
// the main window and logs out. A window that refuses to close is asked again on each pass until
// the counter reaches ten.
void CMXEApp::OnForcedLogout()
{
    // One modal window closes per pass, so that each one's own loop ends
    // before the next is asked; past ten the log-out happens under them.
    if (gnForcedLogoutClosed < 10 && m_pMainWnd) {
        CWnd* window = m_pMainWnd->GetLastActivePopup();
        // A child window cannot be closed as a dialog of its own, so the search climbs to the
        // first window that is not a child.
        while (window && (window->GetStyle() & WS_CHILD))
            window = window->GetParent();
        if (window && window != m_pMainWnd) {
            window->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            ++gnForcedLogoutClosed;
            m_pMainWnd->PostMessage(WM_COMMAND, ID_FORCED_LOGOUT, 0);
            return;
        }
    }
    AutoSaveWorkspace();
    DoDatasourceClose();
    SetUserRegistryKey();
    RefreshAfterLogout(m_pMainWnd);
    // The count belongs to one forced log-out that spans several messages; the next one must start
    // from zero to have its ten attempts.
    gnForcedLogoutClosed = 0;
}

// --- Rowsets ------------------------------------------------------------------

CComPtr<IRowset> CMXEApp::OpenTable(CString tableName)
{
    if (!m_session.m_spOpenRowset)
        return nullptr;
    CWaitCursor wait;
    try {
        CComBSTR wide{std::string_view(tableName.GetString())};
        DBID table = oledb::NameId(wide.m_str);
        BookmarksProperty bookmarks;
        CComPtr<IRowset> rowset;
        OLEDB_Check(m_session.m_spOpenRowset->OpenRowset(nullptr, &table, nullptr, IID_IRowset, 1, &bookmarks.set,
                                                         reinterpret_cast<IUnknown**>(&rowset)));
        return rowset;
    } catch (CException* e) {
        e->ReportError(MB_OK);
        e->Delete();
        return nullptr;
    }
}

// Runs a procedure listed in the main frame's m_procedures, with fields and values as parallel
// arrays of parameter names and texts. An unknown procedure or a missing frame gives null in
// silence; later failures are shown here and also give null.
CComPtr<IRowset> CMXEApp::OpenProcedure(CString procedureName, CStringArray& fields, CStringArray& values)
{
    CWaitCursor wait;
    CMXEMainFrame* frame = GetMainFrame();
    const int index = frame ? frame->m_procedures.FindByName(procedureName) : -1;
    if (index < 0)
        return nullptr;
    const CProcInfo* procedure = &frame->m_procedures[index];
    try {
        // Without a session this query yields an empty pointer, so that case ends in the
        // E_NOINTERFACE check below.
        CComQIPtr<IDBCreateCommand> create(m_session.m_spOpenRowset);
        OLEDB_Check(create ? S_OK : E_NOINTERFACE);
        CComPtr<ICommandText> command;
        OLEDB_Check(create->CreateCommand(nullptr, IID_ICommandText, reinterpret_cast<IUnknown**>(&command)));
        CComPtr<ICommandProperties> properties;
        OLEDB_Check(command.QueryInterface(&properties));
        CComPtr<ICommandWithParameters> withParameters;
        OLEDB_Check(command.QueryInterface(&withParameters));
        CComPtr<IAccessor> accessors;
        OLEDB_Check(command.QueryInterface(&accessors));
        BookmarksProperty bookmarks;
        OLEDB_Check(properties->SetProperties(1, &bookmarks.set));
        // The provider's own dialect: the system's provider takes a
        // procedure's bare name in no other.
        CComBSTR text{std::string_view(procedureName.GetString())};
        OLEDB_Check(command->SetCommandText(DBGUID_DEFAULT, text));

        // One slot per parameter: the address of the value's characters and
        // its status. A slot is a pointer and a status wide, so 16 bytes here
        // where a 32-bit build had 8.
        struct Slot {
            const char* value;
            DBSTATUS status;
        };
        const size_t count = static_cast<size_t>(procedure->m_params.GetSize());
        std::vector<Slot> slotBuffer(count);
        std::vector<DBBINDING> bindings(count);
        for (size_t i = 0; i < count; ++i) {
            const CProcedureParameterInfo& parameter = procedure->m_params[static_cast<INT_PTR>(i)];
            // A parameter is NULL unless a value is found for it. With fields A and B and the
            // single value 1, A gets "1", while B is found at index 1, beyond the values, and
            // stays NULL. When a name occurs twice, its first entry decides.
            slotBuffer[i] = {nullptr, DBSTATUS_S_ISNULL};
            for (INT_PTR f = 0; f < fields.GetSize(); ++f)
                if (fields[f] == parameter.m_szParameterName) {
                    // The slot only borrows the characters of the caller's string, so values must
                    // not be changed before Execute has returned.
                    if (f < values.GetSize())
                        slotBuffer[i] = {values[f].GetString(), DBSTATUS_S_OK};
                    break;
                }
            DBBINDING& binding = bindings[i];
            binding.iOrdinal = parameter.m_nOrdinalPosition;
            // Offsets count from the start of the whole buffer, so one accessor covers all slots.
            // With 16-byte slots, the second parameter has its value at 16 and its status at 24.
            binding.obValue = i * sizeof(Slot) + offsetof(Slot, value);
            binding.obStatus = i * sizeof(Slot) + offsetof(Slot, status);
            // No length is bound, so the provider takes each text up to its terminating null.
            binding.dwPart = DBPART_VALUE | DBPART_STATUS;
            // The memory stays with this function and the caller's strings; the provider must not
            // free it.
            binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
            binding.eParamIO = DBPARAMIO_INPUT;
            binding.cbMaxLen = sizeof(const char*);
            binding.wType = DBTYPE_STR | DBTYPE_BYREF;
        }
        HACCESSOR accessor = DB_NULL_HACCESSOR;
        OLEDB_Check(accessors->CreateAccessor(DBACCESSOR_PARAMETERDATA, count, bindings.data(), count * sizeof(Slot),
                                              &accessor, nullptr));
        DBPARAMS parameters{slotBuffer.data(), 1, accessor};
        CComPtr<IRowset> rowset;
        HRESULT hr =
            command->Execute(nullptr, IID_IRowset, &parameters, nullptr, reinterpret_cast<IUnknown**>(&rowset));
        // Released before the result is checked, since a failed check leaves the block by
        // exception and would skip the release.
        accessors->ReleaseAccessor(accessor, nullptr);
        OLEDB_Check(hr);
        return rowset;
    } catch (CException* e) {
        e->ReportError(MB_OK);
        e->Delete();
        return nullptr;
    }
}

// --- The data source in a workspace ------------------------------------------

std::optional<CString> CMXEApp::InitializationString()
{
    CComBSTR text;
    if (FAILED(m_dataSource.GetInitializationString(&text, false)))
        return std::nullopt;
    return CString(oledb::AnsiFromOle(text.m_str ? text.m_str : u"").c_str());
}

// Writes the entry only if workspaces are set to carry the data source and one is open. It reports
// TRUE even when nothing was written, so a missing entry does not fail the whole workspace.
BOOL CMXEApp::SaveDatasource(SECPersistentTreeNode* node)
{
    if (node && m_bWorkspaceDatasource && Connected())
        if (std::optional<CString> text = InitializationString())
            node->SetStringValue("Datasource", *text);
    return TRUE;
}

// Brings the connection into line with the workspace. An equal stored string keeps the open
// connection, and a different one replaces it. Without a stored string any open connection is
// closed and the wizard asks for a new one. The result is TRUE even if the log-in fails, so the
// rest of the workspace still loads.
BOOL CMXEApp::LoadDatasource(SECPersistentTreeNode* node)
{
    if (!m_bWorkspaceDatasource)
        return TRUE;
    std::optional<CString> stored;
    if (const SECPTNEntry* entry = node ? node->FindEntry("Datasource") : nullptr)
        if (entry->type == SECPTNEntry::String)
            stored = CString(entry->bytes.c_str());
    if (stored) {
        // If the current string cannot be read, the comparison counts as different and the
        // connection is reopened.
        if (Connected() && InitializationString() != stored)
            DoDatasourceClose();
    } else if (Connected()) {
        DoDatasourceClose();
    }
    if (!Connected()) {
        // A workspace's data source that does not open leaves the
        // application without one, as a failed log-in does.
        try {
            DoDatasourceOpen(stored ? stored->GetString() : nullptr);
            ConnectSession();
            if (CMXEMainFrame* frame = GetMainFrame())
                frame->DoDatasourceOpen();
        } catch (CException* e) {
            DoDatasourceClose();
            ReportUnlessCancelled(e);
        }
    }
    return TRUE;
}
