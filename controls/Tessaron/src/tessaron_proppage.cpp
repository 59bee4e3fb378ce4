/*
 * Shows the table, filter and connection settings of a control on a dialog page and writes the
 * user's edits back as they are made. Settings come in through the Refresh and Select methods: a
 * list is refilled from the provider or the rowset, then the object's present value is selected in
 * it. They go out through the handlers that ProcessPageMessage calls. A put can come straight back
 * as a notification, and filling an edit can come back as a change message, so both directions
 * share the write counters. SetObjects and InitDialog run the same refresh sequence, since either
 * may come first.
 */
#include "tessaron_proppage.h"

#include "design_time.h"
#include "rowset_helpers.h"

#include <com/control_registration.h>
#include <mfc/controls.h>
#include <mfc/dialog.h>
#include <mfc/resource.h>
#include <oledb/components.h>
#include <oledb/guids.h>
#include <oledb/helpers.h>
#include <oledb/initstring.h>
#include <oledb/oledb.h>
#include <win32/registry.h>

#include <string>

namespace tessaron {

namespace {

// The operation list: an item's index is its CompareOp value.
constexpr const char* kOperations[] = {"0 - Less than",         "1 - Less or equals", "2 - Equals",
                                       "3 - Greater or equals", "4 - Greater than",   "5 - Begins with",
                                       "6 - Contains",          "7 - Not equals",     "8 - <None>"};

// Looks the module up by the address of a function in this binary, because the page runs inside a
// host whose executable is a different module.
HINSTANCE Module() { return AfxModuleOf(reinterpret_cast<const void*>(&RegisterPropPageDialog)); }

// Placed as the template places it, and shown.
AFX_DLGITEM At(AFX_DLGITEM item, int row, int col, int rowSpan = 1, int colSpan = 1)
{
    item.style |= WS_VISIBLE;
    return AfxPlaceDlgItem(item, row, col, rowSpan, colSpan);
}

std::string Text(CWnd* window)
{
    CString text;
    if (window)
        window->GetWindowText(text);
    return text.GetString();
}

// A text property of the object; empty for none.
std::string Get(ITessaron* object, HRESULT (ITessaron::*get)(BSTR*))
{
    // A null object and a failed getter both read as an empty string, so the callers show a blank
    // field and need no error path.
    CComBSTR value;
    if (!object || FAILED((object->*get)(&value)))
        return {};
    return value.ToAnsi();
}

} // namespace

void RegisterPropPageDialog()
{
    // The initialiser of a function-local static runs once, so each further page constructed finds
    // the dialog registered and does no work here.
    static const bool registered = [] {
        // The layout of the page in both languages: the connection row, the
        // table, and the filter's column, value and operation in their group.
        AFX_DLGTEMPLATE page{IDD_TESSARONPROPPAGE, "", WS_CHILD, {}};
        // The group box starts at row 2 and spans 3 rows and 2 columns, which takes in the column,
        // value and operation rows below it. The table list is sorted, but the operation list must
        // stay without CBS_SORT: its item index is stored as the compare operation, and sorting
        // would break that.
        page.items = {
            At({IDC_STATIC, "Static", "Connection:", SS_RIGHT}, 0, 0),
            At({IDC_CONNECTION, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP}, 0, 1),
            At({IDC_BROWSE, "Button", "...", BS_PUSHBUTTON | WS_TABSTOP}, 0, 2),
            At({IDC_SET, "Button", "Set!", BS_PUSHBUTTON | WS_TABSTOP}, 0, 3),
            At({IDC_STATIC, "Static", "Table:", SS_RIGHT}, 1, 0),
            At({IDC_TABLE, "ComboBox", "", CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP}, 1, 1),
            At({IDC_STATIC, "Button", "Filter:", BS_GROUPBOX}, 2, 0, 3, 2),
            At({IDC_STATIC, "Static", "Column:", SS_RIGHT}, 2, 0),
            At({IDC_COLUMN, "ComboBox", "", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP}, 2, 1),
            At({IDC_STATIC, "Static", "Value:", SS_RIGHT}, 3, 0),
            At({IDC_VALUE, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP}, 3, 1),
            At({IDC_STATIC, "Static", "Operation:", SS_RIGHT}, 4, 0),
            At({IDC_OPERATION, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP}, 4, 1),
        };
        // Item 1 is the connection edit, the second entry above; inserting an item before it means
        // changing this index.
        page.items[1].minWidth = 205;
        for (LANGID language : {LANG_ENGLISH_US, LANG_HUNGARIAN_HU}) {
            page.language = language;
            AfxRegisterDialogTemplate(page);
        }
        return true;
    }();
    (void)registered;
}

// Strings and dialog template are registered here, before a caller can hold the page and ask for
// its window.
CTessaronPropPage::CTessaronPropPage()
    : CPropertyPageImpl(Module(), IDD_TESSARONPROPPAGE, SIZE{271, 105}, kPropPageTitle, kHelpFileName, kHelpString)
{
    RegisterStrings();
    RegisterPropPageDialog();
}

// The object holds plain pointers to the two sinks, which are members of this page and do not
// count references. They must be withdrawn before the page's memory goes.
CTessaronPropPage::~CTessaronPropPage() { LetSinksGo(); }

HRESULT CTessaronPropPage::UpdateRegistry(BOOL doRegister)
{
    static const com::ClassRegistration registration{kPropPageProgId, kPropPageIndependentProgId,
                                                     "TessaronPropPage Class", "Apartment"};
    if (!doRegister)
        return com::UnregisterClassEntry(CLSID_TessaronPropPage, registration);
    HRESULT hr = com::RegisterClassEntry(CLSID_TessaronPropPage, registration,
                                         com::ModulePathOf(reinterpret_cast<const void*>(&RegisterPropPageDialog)));
    if (FAILED(hr))
        return hr;
    // The key is created for its presence alone and closed at once. RegCreateKeyEx also opens a
    // key that exists already, so registering a second time succeeds.
    HKEY key = nullptr;
    std::string path = "CLSID\\" + com::GuidToString(CLSID_TessaronPropPage) + "\\Programmable";
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    RegCloseKey(key);
    return S_OK;
}

// --- The sinks ----------------------------------------------------------------

HRESULT CTessaronPropPage::NotifySink::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IPropertyNotifySink)
        return E_NOINTERFACE;
    *out = static_cast<IPropertyNotifySink*>(this);
    // No reference is added for the caller, as the sink's count is fixed and its lifetime is that
    // of the page.
    return S_OK;
}

// DISPID_UNKNOWN stands for a change of several properties at once, so it passes all four tests.
// The lists are not refilled here, only reselected. A notification caused by the page's own put of
// the table, column or value is dropped by the counter check in the method called.
HRESULT CTessaronPropPage::NotifySink::OnChanged(DISPID dispid)
{
    if (dispid == DISPID_UNKNOWN || dispid == DISPID_TESSARON_TABLE)
        owner_.SelectTable();
    if (dispid == DISPID_UNKNOWN || dispid == DISPID_TESSARON_FILTERVALUE)
        owner_.RefreshValue();
    if (dispid == DISPID_UNKNOWN || dispid == DISPID_TESSARON_FILTERCOLUMN)
        owner_.SelectColumn();
    if (dispid == DISPID_UNKNOWN || dispid == DISPID_TESSARON_COMPAREOP)
        owner_.SelectCompareOp();
    return S_OK;
}

// --- Objects ------------------------------------------------------------------

void CTessaronPropPage::LetSinksGo()
{
    // A non-null pointer means the matching registration succeeded, so a second call, as from the
    // destructor after SetObjects, finds both null and does nothing.
    if (m_notifyObject)
        AtlUnadvise(m_notifyObject, IID_IPropertyNotifySink, m_notifyCookie);
    m_notifyObject.Release();
    m_notifyCookie = 0;
    if (m_dataSource)
        m_dataSource->removeDataSourceListener(&m_listener);
    m_dataSource.Release();
}

// The old object is let go before the new one is watched, because there is one cookie and one
// listener pointer to remember. Failure to register a sink is not an error: the page still edits
// the object but does not follow changes made elsewhere. The refreshes come after ReplaceObjects,
// as they read the objects through the page, and they do nothing while there is no window.
HRESULT CTessaronPropPage::SetObjects(ULONG count, IUnknown** objects)
{
    LetSinksGo();
    if (count == 1 && objects && objects[0]) {
        if (SUCCEEDED(AtlAdvise(objects[0], &m_notify, IID_IPropertyNotifySink, &m_notifyCookie)))
            m_notifyObject = objects[0];
        CComQIPtr<DataSource> source(objects[0]);
        if (source && SUCCEEDED(source->addDataSourceListener(&m_listener)))
            m_dataSource = source;
    }
    HRESULT hr = ReplaceObjects(count, objects);
    RefreshTables();
    RefreshColumns();
    SelectCompareOp();
    RefreshValue();
    return hr;
}

// Returns a borrowed pointer that the caller must not release, or null when the object has no
// ITessaron. It should not be kept across a SetObjects call, which replaces the objects.
ITessaron* CTessaronPropPage::First() const
{
    CComQIPtr<ITessaron> object(Object(0));
    // The page holds the object, so the pointer outlives the local reference.
    return object;
}

// Null while the page has no window; the callers take that as nothing to show yet and return.
CComboBox* CTessaronPropPage::Combo(int id) const
{
    CWnd* window = PageWindow();
    return window ? static_cast<CComboBox*>(window->GetDlgItem(id)) : nullptr;
}

// --- The lists ----------------------------------------------------------------

void CTessaronPropPage::RefreshTables()
{
    CComboBox* list = Combo(IDC_TABLE);
    if (!list)
        return;
    list->ResetContent();
    // The lambda turns each early return into a jump to SelectTable. When the provider cannot be
    // reached the list stays empty, yet the object's table name still appears in the edit.
    [&] {
        CComQIPtr<ITessaron> object(Object(0));
        if (ObjectCount() != 1 || !object)
            return;
        // In design mode asking for the provider connects with the design-time string.
        CComPtr<IUnknown> provider;
        if (FAILED(object->get_DataProvider(&provider)) || !provider)
            return;
        CComQIPtr<IDBCreateSession> sessions(provider);
        CComPtr<IUnknown> session;
        if (!sessions || FAILED(sessions->CreateSession(nullptr, IID_IOpenRowset, &session)))
            return;
        // No restrictions are passed to the schema rowset, so the provider may list views and
        // system tables beside ordinary tables.
        CComQIPtr<IDBSchemaRowset> schema(session);
        CComPtr<IUnknown> unknown;
        if (!schema ||
            FAILED(schema->GetRowset(nullptr, DBSCHEMA_TABLES, 0, nullptr, IID_IRowset, 0, nullptr, &unknown)))
            return;
        CComQIPtr<IRowset> rowset(unknown);
        CComQIPtr<IAccessor> accessors(unknown);
        DBORDINAL ordinal = 0;
        CComBSTR name(u"TABLE_NAME");
        if (!rowset || !accessors || FAILED(MapColumn(rowset, name, ordinal)))
            return;
        Accessor accessor(accessors);
        if (FAILED(accessor.Create(ordinal, DBTYPE_BSTR, sizeof(BSTR))))
            return;
        for (;;) {
            HeldRow row(rowset);
            // GetNextRows is given a non-null array pointer, so it writes the handle into this
            // one-row holder and allocates no array of its own.
            HROW* rows = &row;
            DBCOUNTITEM fetched = 0;
            HRESULT hr = rowset->GetNextRows(DB_NULL_HCHAPTER, 0, 1, &fetched, &rows);
            // The end of the rowset is a success code, DB_S_ENDOFROWSET, so FAILED alone would
            // loop forever; the zero count ends it.
            if (FAILED(hr) || fetched == 0)
                return;
            // GetData hands over a new string for each row, which has to be freed in each round.
            // Starting from null keeps the free below harmless when the call fails.
            BSTR table = nullptr;
            if (SUCCEEDED(rowset->GetData(row.get(), accessor.get(), &table)) && table) {
                std::string text = com::BstrToAnsi(table);
                if (!text.empty())
                    list->AddString(text.c_str());
            }
            SysFreeString(table);
        }
    }();
    SelectTable();
}

void CTessaronPropPage::SelectTable()
{
    CComboBox* list = Combo(IDC_TABLE);
    if (m_tableWrites || ObjectCount() != 1 || !list)
        return;
    ++m_tableWrites;
    std::string table = Get(First(), &ITessaron::get_Table);
    // FindStringExact gives -1 for a name that is not listed, and selecting -1 clears the
    // selection and the edit. The text is therefore written afterwards, so an unlisted table still
    // shows. The search ignores case, so writing the text also restores the object's own spelling.
    list->SetCurSel(list->FindStringExact(-1, table.c_str()));
    list->SetWindowText(table.c_str());
    --m_tableWrites;
}

void CTessaronPropPage::RefreshColumns()
{
    CComboBox* list = Combo(IDC_COLUMN);
    // While ColumnChanged is storing a column, listener news may arrive here. Refilling then would
    // empty the list under the user's hands, so the call is dropped.
    if (m_columnWrites || !list)
        return;
    list->ResetContent();
    [&] {
        CComQIPtr<DataSource> source(Object(0));
        if (ObjectCount() != 1 || !source)
            return;
        // Opens the object's rowset when it has none.
        CComPtr<IUnknown> member;
        if (FAILED(source->getDataMember(nullptr, IID_IUnknown, &member)) || !member)
            return;
        // The data member is a row position object; the rowset behind it is asked for its column
        // descriptions, so no rows are read.
        CComQIPtr<IRowPosition> position(member);
        CComPtr<IUnknown> unknown;
        if (!position || FAILED(position->GetRowset(IID_IColumnsInfo, &unknown)))
            return;
        CComQIPtr<IColumnsInfo> info(unknown);
        DBORDINAL count = 0;
        DBCOLUMNINFO* columns = nullptr;
        OLECHAR* strings = nullptr;
        if (!info || FAILED(info->GetColumnInfo(&count, &columns, &strings)))
            return;
        // The bookmark column is no column to filter on.
        for (DBORDINAL i = 0; i < count; ++i)
            if (columns[i].iOrdinal != 0 && columns[i].pwszName)
                list->AddString(CComBSTR(columns[i].pwszName).ToAnsi().c_str());
        // The names in the column array point into the strings block, so both are freed after the
        // loop, and both belong to this caller.
        CoTaskMemFree(columns);
        CoTaskMemFree(strings);
    }();
    SelectColumn();
}

void CTessaronPropPage::SelectColumn()
{
    CComboBox* list = Combo(IDC_COLUMN);
    if (m_columnWrites || ObjectCount() != 1 || !list)
        return;
    ++m_columnWrites;
    std::string column = Get(First(), &ITessaron::get_FilterColumn);
    list->SetCurSel(list->FindStringExact(-1, column.c_str()));
    list->SetWindowText(column.c_str());
    --m_columnWrites;
}

void CTessaronPropPage::SelectCompareOp()
{
    CComboBox* list = Combo(IDC_OPERATION);
    ITessaron* object = First();
    dbCompareOps op = dbCompareIgnore;
    if (!list || !object || FAILED(object->get_CompareOp(&op)))
        return;
    // An operation outside the list selects nothing: with nine items, 2 selects "2 - Equals" and 9
    // gives -1. No counter is needed, because selecting an item from code sends no CBN_SELCHANGE.
    list->SetCurSel(op >= 0 && op < list->GetCount() ? static_cast<int>(op) : -1);
}

void CTessaronPropPage::RefreshValue()
{
    CWnd* window = PageWindow();
    ITessaron* object = First();
    if (m_valueWrites || !window || !object)
        return;
    // SetDlgItemText makes the edit send EN_CHANGE before it returns. Without the counter
    // ValueEdited would store the text just read back into the object.
    ++m_valueWrites;
    window->SetDlgItemText(IDC_VALUE, Get(object, &ITessaron::get_FilterValue).c_str());
    --m_valueWrites;
}

// --- What the user does -------------------------------------------------------

void CTessaronPropPage::TableChanged(bool selected)
{
    CComboBox* list = Combo(IDC_TABLE);
    // The page's own writing of the edit is no edit of the user's.
    if (!list || m_tableWrites)
        return;
    // At CBN_SELCHANGE the edit still holds the old text. Selecting the same item again copies its
    // text into the edit, so the read below gets the new choice.
    if (selected)
        list->SetCurSel(list->GetCurSel());
    // Held over all the puts, so the notification from the watched object does not rewrite the
    // edit and move the caret while the user types. Column refreshes are not held back: a new
    // table may well bring new columns.
    ++m_tableWrites;
    CComBSTR table(Text(list).c_str());
    for (ULONG i = 0; i < ObjectCount(); ++i)
        if (CComQIPtr<ITessaron> object(Object(i)); object)
            object->put_Table(table);
    --m_tableWrites;
}

void CTessaronPropPage::ColumnChanged(bool selected)
{
    CComboBox* list = Combo(IDC_COLUMN);
    if (!list || m_columnWrites)
        return;
    // As in TableChanged, this brings the picked item's text into the edit before it is read.
    if (selected)
        list->SetCurSel(list->GetCurSel());
    ++m_columnWrites;
    CComBSTR column(Text(list).c_str());
    for (ULONG i = 0; i < ObjectCount(); ++i)
        if (CComQIPtr<ITessaron> object(Object(i)); object)
            object->put_FilterColumn(column);
    --m_columnWrites;
}

void CTessaronPropPage::OperationSelected()
{
    CComboBox* list = Combo(IDC_OPERATION);
    ITessaron* object = First();
    if (!list || !object)
        return;
    int selected = list->GetCurSel();
    // No selection, -1, becomes dbCompareIgnore; otherwise the index is the value, so item 6
    // stores 6, "Contains".
    object->put_CompareOp(selected < 0 ? dbCompareIgnore : static_cast<dbCompareOps>(selected));
}

void CTessaronPropPage::ValueEdited()
{
    CWnd* window = PageWindow();
    ITessaron* object = First();
    if (!window || !object || m_valueWrites)
        return;
    // The put may notify the page before it returns, and RefreshValue would then replace the text
    // being typed.
    ++m_valueWrites;
    CComBSTR value(Text(window->GetDlgItem(IDC_VALUE)).c_str());
    object->put_FilterValue(value);
    --m_valueWrites;
}

// The chosen string goes into the connection edit and no further; it is stored when Set runs. A
// cancelled prompt does not return S_OK and leaves the edit as it was.
void CTessaronPropPage::Browse()
{
    CComPtr<IDataInitialize> init;
    if (FAILED(CoCreateInstance(CLSID_DataLinks, nullptr, CLSCTX_ALL, IID_IDataInitialize,
                                reinterpret_cast<void**>(&init))))
        return;
    CComQIPtr<IDBPromptInitialize> prompt(init);
    CComPtr<IUnknown> source;
    if (!prompt ||
        prompt->PromptDataSource(nullptr, PageHwnd(), DBPROMPTOPTIONS_PROPERTYSHEET, 0, nullptr, nullptr, IID_IUnknown,
                                 &source) != S_OK ||
        !source)
        return;
    LPOLESTR text = nullptr;
    // The string comes back without the password.
    if (SUCCEEDED(init->GetInitializationString(source, FALSE, &text)) && text)
        PageWindow()->SetDlgItemText(IDC_CONNECTION, CComBSTR(text).ToAnsi().c_str());
    CoTaskMemFree(text);
}

void CTessaronPropPage::Set()
{
    // The string is stored before the provider is dropped. News of the drop can make the page
    // refill its columns at once, which may connect again, and that must find the new string.
    WriteDesignTimeConnection(Text(PageWindow()->GetDlgItem(IDC_CONNECTION)));
    // The next request connects with the new string.
    if (ITessaron* object = First())
        object->putref_DataProvider(nullptr);
}

void CTessaronPropPage::InitDialog()
{
    // The operations go in before SelectCompareOp runs, which checks its value against the number
    // of items and would select nothing in an empty list.
    if (CComboBox* operations = Combo(IDC_OPERATION))
        for (const char* text : kOperations)
            operations->AddString(text);
    RefreshTables();
    RefreshColumns();
    SelectCompareOp();
    RefreshValue();
    // A string stored by hand may hold a password: it is never shown, and
    // text in which it cannot be told apart is not shown at all.
    std::u16string connection;
    ReadDesignTimeConnection(connection);
    std::optional<oledb::InitEntries> entries = oledb::ParseInitString(CComBSTR(connection.c_str()).ToAnsi());
    const std::string shown = entries ? oledb::FormatInitString(oledb::WithoutSecrets(*entries)) : std::string();
    PageWindow()->SetDlgItemText(IDC_CONNECTION, shown.c_str());
    if (IsDirty())
        SetDirty(FALSE);
}

BOOL CTessaronPropPage::ProcessPageMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT&)
{
    switch (message) {
    case WM_INITDIALOG: InitDialog(); break;
    case WM_STYLECHANGING:
        // Tab moves into the page's controls from the frame.
        if (static_cast<int>(wParam) == GWL_EXSTYLE)
            reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_EX_CONTROLPARENT;
        break;
    // The low word is the control and the high word its notification. Changes of the connection
    // edit have no branch, so typing there has no effect until "Set!" is clicked.
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (id == IDC_TABLE && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE))
            TableChanged(code == CBN_SELCHANGE);
        else if (id == IDC_COLUMN && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE))
            ColumnChanged(code == CBN_SELCHANGE);
        else if (id == IDC_OPERATION && code == CBN_SELCHANGE)
            OperationSelected();
        else if (id == IDC_VALUE && code == EN_CHANGE)
            ValueEdited();
        else if (id == IDC_BROWSE && code == BN_CLICKED)
            Browse();
        else if (id == IDC_SET && code == BN_CLICKED)
            Set();
        break;
    }
    default: break;
    }
    // FALSE is returned for the handled messages too, so default processing goes on after them.
    return FALSE;
}

} // namespace tessaron
