// The control object: IDBCombo over a contained editable drop-down combo
// box, bound to a data-binding source; the list cache that maps list items
// to rows; and the three embedded sinks (the row position's moves, the
// source's member changes, the font's changes).
#pragma once

#include "list_cache.h"

#include <activex/control.h>
#include <activex/font.h>
#include <activex/persist_impl.h>
#include <com/atl.h>
#include <com/atl/typed_dispatch.h>
#include <mfc/controls.h>
#include <mfc/gdi.h>
#include <mfdbcombo/typelib.h>
#include <oledb/databinding.h>
#include <oledb/databinding_sink.h>
#include <oledb/oledb.h>

#include <optional>
#include <string>

namespace mfdbcombo {

// Declared ahead because CComboEdit refers to the control, while the control holds a CComboEdit by
// value and so needs that class complete first.
class CDBCombo;

// The combo box's edit, whose messages the control sees first.
class CComboEdit : public CEdit {
public:
    // Keeps a plain reference without a COM count; the edit is itself a member of the control, so
    // its owner outlives it.
    explicit CComboEdit(CDBCombo& owner) : m_owner(owner) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CDBCombo& m_owner;
};

// The single-threaded model counts references without interlocking, so calls, sink callbacks
// included, have to arrive on the apartment's own thread.
class CDBCombo : public CComObjectRootEx<CComSingleThreadModel>,
                 public CComCoClass<CDBCombo, &CLSID_dbCombo>,
                 public activex::CComControl<CDBCombo>,
                 public IDispatchTypeImpl<CDBCombo, IDBCombo, &idbcombo>,
                 public IConnectionPointContainerImpl<CDBCombo>,
                 public IConnectionPointImpl<CDBCombo, &DIID__IDBComboEvents>,
                 public IConnectionPointImpl<CDBCombo, &IID_IPropertyNotifySink>,
                 public IPersistStreamInitImpl<CDBCombo, &coclass>,
                 public IPersistStorageImpl<CDBCombo>,
                 public ISupportErrorInfoImpl<&IID_IDBCombo> {
public:
    CDBCombo();
    ~CDBCombo();

    static HRESULT UpdateRegistry(BOOL doRegister);

    BEGIN_COM_MAP(CDBCombo)
    COM_INTERFACE_ENTRY(IDBCombo)
    COM_INTERFACE_ENTRY(IDispatch)
    CONTROL_BASE_INTERFACE_ENTRIES()
    COM_INTERFACE_ENTRY(IPersistStreamInit)
    COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
    COM_INTERFACE_ENTRY(IPersistStorage)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CDBCombo)
    CONNECTION_POINT_ENTRY(DIID__IDBComboEvents)
    CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
    END_CONNECTION_POINT_MAP()

    void FinalRelease();

    // IDBCombo
    HRESULT put_BackColor(OLE_COLOR pclr) override;
    HRESULT get_BackColor(OLE_COLOR* pclr) override;
    HRESULT putref_Font(IFontDisp* pFont) override;
    HRESULT put_Font(IFontDisp* pFont) override;
    HRESULT get_Font(IFontDisp** ppFont) override;
    HRESULT put_ForeColor(OLE_COLOR pclr) override;
    HRESULT get_ForeColor(OLE_COLOR* pclr) override;
    HRESULT put_Enabled(VARIANT_BOOL pbool) override;
    HRESULT get_Enabled(VARIANT_BOOL* pbool) override;
    HRESULT get_Window(LONG* phwnd) override;
    // In run mode the equal item is selected whatever its case, and the row moves with it: putting
    // "bank1" selects BANK1. Design mode refuses with CTL_E_SETNOTSUPPORTED.
    HRESULT put_Text(BSTR pstrText) override;
    // Design mode answers CTL_E_GETNOTSUPPORTED; in run mode a null pointer gives E_POINTER.
    HRESULT get_Text(BSTR* pstrText) override;
    HRESULT get_DataSource(DataSource** pVal) override;
    HRESULT putref_DataSource(DataSource* pVal) override;
    HRESULT get_DataMember(DataMember* pVal) override;
    HRESULT put_DataMember(DataMember pVal) override;
    HRESULT get_DataField(BSTR* pVal) override;
    // A new field refills the list at once. If a selection had moved the row, the refill clears
    // it; with nothing chosen no row moves, and in design mode the list stays empty.
    HRESULT put_DataField(BSTR pVal) override;
    HRESULT get_Style(dbComboStyles* pVal) override;
    HRESULT put_Style(dbComboStyles pVal) override;
    HRESULT get_KeyField(BSTR* pVal) override;
    HRESULT put_KeyField(BSTR pVal) override;
    HRESULT get_TargetDS(IUnknown** pVal) override;
    // The tests hand it a second data source, which then follows the chosen firm: choosing BROKER2
    // leaves only NEWBIE and TRADER2 in the user list. Null ends the link.
    HRESULT putref_TargetDS(IUnknown* pVal) override;
    HRESULT get_AutoSelectDelay(LONG* pVal) override;
    HRESULT put_AutoSelectDelay(LONG pVal) override;

    // The dispatch of IDBCombo's members.
    HRESULT InvokeMember(const com::FuncDesc& member, VARIANT* args, VARIANT* result);

    // IOleObject: the height always follows the combo box.
    HRESULT SetExtent(DWORD aspect, SIZEL* size) override;
    HRESULT GetExtent(DWORD aspect, SIZEL* size) override;
    using CComControlBase::GetExtent;
    HRESULT SetObjectRects(LPCRECT pos, LPCRECT clip) override;

    HRESULT OnDraw(CDC& dc, const RECT& bounds) override;
    BOOL ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    HRESULT OnTranslateAccelerator(MSG* message) override;

    // A message to the combo box's edit; TRUE when the control kept it.
    BOOL EditMessage(CComboEdit& edit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    // Embedded in the control, so AddRef and Release return a constant and free nothing. A
    // connection therefore does not keep the control alive and has to be cut before the control
    // goes, or the row position would call a dead object.
    class PositionSink : public IRowPositionChange {
    public:
        explicit PositionSink(CDBCombo& owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT OnRowPositionChange(DBREASON eReason, DBEVENTPHASE ePhase, BOOL fCantDeny) override;

    private:
        CDBCombo& owner_;
    };
    class FontSink : public IPropertyNotifySink {
    public:
        explicit FontSink(CDBCombo& owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT OnChanged(DISPID dispid) override;
        HRESULT OnRequestEdit(DISPID) override { return S_OK; }

    private:
        CDBCombo& owner_;
    };

    // Design mode: the container answers UserMode, and it is FALSE.
    bool DesignMode();
    // Decides how typing is treated. With BANK1, BROKER2 and ISSUER1 listed, list style drops the
    // "x" of "bx" and stays on BANK1; combo style keeps text that no item matches, such as "z".
    bool ListStyle() const { return m_style == dbList; }

    // Binding and the list.
    void Rebind(BSTR name);
    void UnadvisePosition();
    void Refill();
    void LoadCache();
    void SelectRow(LONG index);
    // OLE DB reports one move in several phases, so this can be entered more than once per move,
    // yet the dialog test counts a single position event.
    HRESULT OnPositionChanged(DBREASON reason, DBEVENTPHASE phase);
    LONG IndexOfRow(HROW row);
    void Refilter(HROW row);

    // Typing and choosing.
    void AutoSelect();
    void StopTimer();
    void RestartTimer();
    void OnSelChange();
    void OnEditChange();
    void NoteText();
    BOOL EditChar(CComboEdit& edit, WPARAM ch, LRESULT& result);
    void SelectTypedItem();
    // The item equal to the text, exact but for case; -1 for none.
    int ExactItem(const CString& text);

    // The windows.
    bool EnsureCombo();
    void CreateCombo(CWnd& host);
    CWnd* Host();
    void Resize();
    int ClosedHeight();
    void ApplyFont();
    void FontChanged();
    HRESULT SetFont(IFontDisp* font, bool clone);
    void AdviseFont();
    void UnadviseFont();
    HBRUSH ColorMessage(WPARAM dc);
    HRESULT PutColor(OLE_COLOR& field, OLE_COLOR value, DISPID dispid);
    void FireEvent(DISPID dispid);

    // An OLE_COLOR with the high bit set is a system colour index, not an RGB value, and needs
    // translating to a COLORREF before a brush can use it.
    OLE_COLOR m_backColor = 0x80000005;
    OLE_COLOR m_foreColor = 0x80000008;
    CComPtr<IFontDisp> m_font;
    VARIANT_BOOL m_enabled = 1;
    LONG m_style = dbList;
    CComPtr<DataSource> m_dataSource;
    CComBSTR m_dataMember;
    CComBSTR m_dataField;
    CComBSTR m_keyField;
    CComPtr<IUnknown> m_targetDS;
    // In milliseconds, counted from the last key. With 0, typed text waits for a choice or the
    // loss of the focus before it moves the row.
    LONG m_autoSelectDelay = 1000;
    int m_visibleItems = 6;

    CComPtr<IRowPosition> m_rowPosition;
    // A cookie means something only to the object that issued it, so the advised row position is
    // held beside m_positionCookie and the two must change together.
    CComPtr<IRowPosition> m_advised;
    DWORD m_positionCookie = 0;
    CComPtr<IRowset> m_rowset;
    ListCache m_cache;
    // -1 stands for no row, the same value ListCache::Find returns for a miss.
    LONG m_currentIndex = -1;
    bool m_indexPending = false;
    int m_moving = 0;
    int m_typing = 0;
    // A character passed on to the widget, which applies it after the
    // message: its edit change is still typing.
    bool m_typedPending = false;
    char m_typed[256] = {};
    int m_typedLength = 0;
    std::optional<std::string> m_lastText;

    CBrush m_brush;
    COLORREF m_brushColor = 0;
    bool m_hasBrush = false;
    CComPtr<IFontDisp> m_fontAdvised;
    DWORD m_fontCookie = 0;

    CWnd m_parking;
    CComboBox m_combo;
    // The edit and the sinks are declared last and so destroyed first, before m_advised and
    // m_fontAdvised let go of their objects; the connections must already be cut by then.
    CComboEdit m_edit{*this};
    PositionSink m_positionSink{*this};
    DataSourceListenerSink<CDBCombo, &CDBCombo::Rebind> m_listenerSink{*this};
    FontSink m_fontSink{*this};
};

} // namespace mfdbcombo
