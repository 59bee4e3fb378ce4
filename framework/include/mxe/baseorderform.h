// The base of order-entry forms: a form view that takes the board and the
// security of an order from a grid row, dragged onto it or announced by the
// grid links; it names itself after its document, keeps a trading account
// and its frame's placement as its default information, and sizes its frame
// to the form. Derived forms fill their fields in SetBoardId/SetSecCode.
#pragma once

#include <MXE/MXE_export.h>
#include <mxe/saveload.h>

#include <matrel/contextlink.h>
#include <mfc/doc.h>
#include <mfc/oledata.h>

// An empty dialog, the form of the base class itself.
constexpr UINT IDD_MXE_BASE_ORDER_FORM = 20514;

class MXE_API CBaseOrderForm : public CFormView, public CContextLink, public CSaveLoad {
    DECLARE_DYNCREATE(CBaseOrderForm)
protected:
    explicit CBaseOrderForm(UINT templateId = IDD_MXE_BASE_ORDER_FORM);

public:
    ~CBaseOrderForm() override;

    void DoDataExchange(CDataExchange* pDX) override;
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;

    // Gives the frame the size that holds the form, where it stands.
    virtual void SizeForm();
    virtual CString GetTradingAccount();
    virtual void SetBoardId(CString boardId);
    virtual void SetSecCode(CString secCode);
    // The short names of the key columns the form takes: "secCode" and
    // "boardId".
    virtual CString GetSecColName();
    virtual CString GetBoardColName();
    // Sets the document's title; derived forms set their own.
    virtual void MakeTitle();

    void ChangeLinkText() override;
    // Takes the board and security of the first row's key entries.
    void OnLinkNotify(CClipBoardOb& record) override;
    void NotifyTargets() override;
    void GetLinkKeyNames(CStringArray& names) override;
    void GetLinkColNames(CStringArray& names) override;

    // "TradingAccount", and the frame's "WindowPlacement" when the profile
    // keeps window positions.
    BOOL SaveDefaultInfo(SECPersistentTreeNode* parent, SECPTNFactory& factory) override;
    BOOL LoadDefaultInfo(SECPersistentTreeNode* parent) override;
    BOOL SaveWorkspaceInfo(SECPersistentTreeNode* parent, SECPTNFactory& factory) override;
    BOOL LoadWorkspaceInfo(SECPersistentTreeNode* parent) override;

    // The document's title before its first ":" (the whole title when ":"
    // is absent or first).
    CString GetMyName();

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CString m_strTradingAccount;
    BOOL m_bTradingAccountLoaded;
    COleDropTarget m_dropTarget;

private:
    // The dragged row, when the data carries the grid's format and it reads.
    BOOL ReadDraggedRow(COleDataObject* data, CClipBoardOb& record);
};
