// The state records of a frame's bars: what the toolbar manager writes of a
// bar into a workspace's tree node or into the profile, and reads back. The
// generic record holds the bar's id and kind; the custom toolbar's record
// adds the toolbar's title and buttons, in a child node "ToolBarInfoEx"
// ("Title", a string, and "Buttons", raw bytes) or in the profile section of
// the bar ("Title" and "Buttons").
//
// The form of "Buttons": one entry per button, in the toolbar's order, each
// entry four bytes, the button's command id as an unsigned little-endian
// number, 0 for a separator. No header: the value's length is four times the
// number of buttons, and a length that is not a whole number of entries is
// refused.
#pragma once

#include <mfc/object.h>
#include <toolkit/persistent_tree.h>
#include <toolkit/toolkit_export.h>
#include <vector>

class CWinApp;

// The bar kinds of the records: a toolbar that the manager defined, and one
// that the user made. Any other kind is a bar without buttons of its own.
constexpr DWORD SEC_BARKIND_CONTROLBAR = 14945;
constexpr DWORD SEC_BARKIND_CUSTOMTOOLBAR = 14946;
constexpr DWORD SEC_BARKIND_USERTOOLBAR = 14947;

// What the manager knows of a bar before it makes the bar's record.
struct SECControlBarInfo {
    UINT m_nBarID = 0;
    DWORD m_dwBarKind = SEC_BARKIND_CONTROLBAR;
};

class TOOLKIT_API SECControlBarInfoEx : public CObject {
    DECLARE_DYNAMIC(SECControlBarInfoEx)
public:
    SECControlBarInfoEx() = default;
    explicit SECControlBarInfoEx(const SECControlBarInfo& info);
    ~SECControlBarInfoEx() override;

    UINT m_nBarID = 0;
    DWORD m_dwBarKind = SEC_BARKIND_CONTROLBAR;

    // The generic state: the bar's id ("BarID") and kind ("BarKind"). A read
    // is FALSE when either is absent or the id is 0 or not a control id.
    virtual BOOL SaveState(SECPersistentTreeNode& node) const;
    virtual BOOL LoadState(const SECPersistentTreeNode& node);
    // The same in the application's profile, in the section.
    virtual BOOL SaveProfile(LPCSTR section) const;
    virtual BOOL LoadProfile(LPCSTR section);
};

class TOOLKIT_API SECCustomToolBarInfoEx : public SECControlBarInfoEx {
    DECLARE_DYNAMIC(SECCustomToolBarInfoEx)
public:
    SECCustomToolBarInfoEx() = default;
    explicit SECCustomToolBarInfoEx(const SECControlBarInfo& info);
    ~SECCustomToolBarInfoEx() override;

    static constexpr const char* kNodeName = "ToolBarInfoEx";
    static constexpr const char* kTitle = "Title";
    static constexpr const char* kButtons = "Buttons";
    static constexpr UINT kButtonEntrySize = 4;

    CString m_strTitle;
    // The buttons read or taken from a bar; m_bHasButtons is FALSE until the
    // record has a list, so a record read without one leaves a bar's buttons
    // as they are.
    std::vector<UINT> m_buttons;
    BOOL m_bHasButtons = FALSE;

    // Writes the generic state, then the child node with the title and the
    // buttons.
    BOOL SaveState(SECPersistentTreeNode& node) const override;
    // The generic state, then the child node: FALSE when either is missing;
    // a missing title reads as empty, missing buttons leave the list unread.
    BOOL LoadState(const SECPersistentTreeNode& node) override;
    BOOL SaveProfile(LPCSTR section) const override;
    BOOL LoadProfile(LPCSTR section) override;

    // The "Buttons" value of the list, and the list from one: FALSE (the
    // list as it was) for a length that is not a whole number of entries.
    std::vector<BYTE> GetButtonData() const;
    BOOL SetButtonData(const BYTE* data, UINT size);

protected:
    // The title (empty when absent) and the buttons (left unread when
    // absent) of a "ToolBarInfoEx" node, and of a profile section.
    void ReadRecordNode(const SECPersistentTreeNode& record);
    void ReadRecordProfile(CWinApp& app, LPCSTR section);
};
