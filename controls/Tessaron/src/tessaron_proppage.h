// The control's property page over dialog 107: the design-time connection
// string with "..." (the Data Links object) and "Set!" (stored under the
// machine's root, the shared connection dropped), the table list from the
// provider's TABLES schema rowset, the column list of the chosen table, the
// filter value and the comparison. Every change goes to the object at once,
// so Apply has nothing left to do.
//
// With one object the page watches it through two sinks that are part of
// the page: its property notifications (re-selecting what changed) and its
// data-source listener (a dropped rowset refills the column list). The
// three counters are set while the page itself writes Table, FilterColumn
// or FilterValue, so the page does not re-select what the user is editing.
#pragma once

#include <activex/proppage.h>
#include <com/atl.h>
#include <mfc/controls.h>
#include <oledb/databinding.h>
#include <oledb/databinding_sink.h>
#include <tessaron/tessaron.h>

namespace tessaron {

// Dialog 107 and its controls.
constexpr UINT IDD_TESSARONPROPPAGE = 107;
constexpr int IDC_TABLE = 201;
constexpr int IDC_COLUMN = 202;
constexpr int IDC_VALUE = 204;
constexpr int IDC_OPERATION = 205;
constexpr int IDC_CONNECTION = 206;
constexpr int IDC_SET = 207;
constexpr int IDC_BROWSE = 208;

// Registers dialog 107 in both languages, once per load.
void RegisterPropPageDialog();

class CTessaronPropPage : public CComObjectRootEx<CComSingleThreadModel>,
                          public CComCoClass<CTessaronPropPage, &CLSID_TessaronPropPage>,
                          public activex::CPropertyPageImpl {
public:
    CTessaronPropPage();
    ~CTessaronPropPage() override;

    static HRESULT UpdateRegistry(BOOL doRegister);

    BEGIN_COM_MAP(CTessaronPropPage)
    PROPERTY_PAGE_INTERFACE_ENTRIES()
    END_COM_MAP()

    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    BOOL ProcessPageMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // The object's property notifications; part of the page, so it counts
    // no references of its own.
    class NotifySink : public IPropertyNotifySink {
    public:
        explicit NotifySink(CTessaronPropPage& owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT OnChanged(DISPID dispid) override;
        HRESULT OnRequestEdit(DISPID) override { return S_OK; }

    private:
        CTessaronPropPage& owner_;
    };
    void LetSinksGo();
    CComboBox* Combo(int id) const;
    ITessaron* First() const;
    void InitDialog();
    void RefreshTables();
    void SelectTable();
    void RefreshColumns();
    // Any news of the object's member refreshes the column list.
    void MemberNews(DataMember) { RefreshColumns(); }
    void SelectColumn();
    void SelectCompareOp();
    void RefreshValue();
    void TableChanged(bool selected);
    void ColumnChanged(bool selected);
    void OperationSelected();
    void ValueEdited();
    void Browse();
    void Set();

    NotifySink m_notify{*this};
    CComPtr<IUnknown> m_notifyObject;
    DWORD m_notifyCookie = 0;
    // The object's data-source listener, likewise part of the page.
    DataSourceListenerSink<CTessaronPropPage, &CTessaronPropPage::MemberNews> m_listener{*this};
    CComPtr<DataSource> m_dataSource;
    int m_tableWrites = 0;
    int m_columnWrites = 0;
    int m_valueWrites = 0;
};

} // namespace tessaron
