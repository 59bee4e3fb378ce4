/*
 * Carries the identity of a control bar, and for custom toolbars also the title and button ids, to
 * and from two stores: a persistent tree node or a section of the application profile. The derived
 * class runs the base step first and goes on only when that succeeds. Buttons travel in both
 * stores as one flat byte block, which GetButtonData makes and SetButtonData checks and unpacks,
 * so the two must agree on the layout.
 */
#include <toolkit/bar_info.h>

#include <mfc/app.h>

#include <memory>

IMPLEMENT_DYNAMIC(SECControlBarInfoEx, CObject)
IMPLEMENT_DYNAMIC(SECCustomToolBarInfoEx, SECControlBarInfoEx)

namespace {

constexpr const char* kBarId = "BarID";
constexpr const char* kBarKind = "BarKind";

// Control ids of bars fit in 16 bits; 0 is no bar.
bool ValidBarId(LONG id) { return id > 0 && id <= 0xFFFF; }

} // namespace

SECControlBarInfoEx::SECControlBarInfoEx(const SECControlBarInfo& info)
    : m_nBarID(info.m_nBarID), m_dwBarKind(info.m_dwBarKind)
{
}

SECControlBarInfoEx::~SECControlBarInfoEx() = default;

BOOL SECControlBarInfoEx::SaveState(SECPersistentTreeNode& node) const
{
    node.SetIntValue(kBarId, static_cast<LONG>(m_nBarID));
    node.SetIntValue(kBarKind, static_cast<LONG>(m_dwBarKind));
    return TRUE;
}

// Both values are read into locals and checked before a member is set, so a failed load leaves the
// record as it was.
BOOL SECControlBarInfoEx::LoadState(const SECPersistentTreeNode& node)
{
    int idStatus = 0, kindStatus = 0;
    const LONG id = node.ReadIntValue(kBarId, idStatus);
    const LONG kind = node.ReadIntValue(kBarKind, kindStatus);
    if (idStatus != 0 || kindStatus != 0 || !ValidBarId(id))
        return FALSE;
    m_nBarID = static_cast<UINT>(id);
    m_dwBarKind = static_cast<DWORD>(kind);
    return TRUE;
}

BOOL SECControlBarInfoEx::SaveProfile(LPCSTR section) const
{
    CWinApp* app = AfxGetApp();
    return app && app->WriteProfileInt(section, kBarId, static_cast<int>(m_nBarID)) &&
        app->WriteProfileInt(section, kBarKind, static_cast<int>(m_dwBarKind));
}

BOOL SECControlBarInfoEx::LoadProfile(LPCSTR section)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    // A missing entry reads as 0, which ValidBarId refuses, so an absent section fails here.
    const auto id = static_cast<LONG>(app->GetProfileInt(section, kBarId, 0));
    if (!ValidBarId(id))
        return FALSE;
    m_nBarID = static_cast<UINT>(id);
    // Unlike the id, a missing kind is no failure: the present value is the default and stays.
    m_dwBarKind = app->GetProfileInt(section, kBarKind, static_cast<int>(m_dwBarKind));
    return TRUE;
}

SECCustomToolBarInfoEx::SECCustomToolBarInfoEx(const SECControlBarInfo& info) : SECControlBarInfoEx(info) {}

SECCustomToolBarInfoEx::~SECCustomToolBarInfoEx() = default;

std::vector<BYTE> SECCustomToolBarInfoEx::GetButtonData() const
{
    // Each id is written lowest byte first whatever the machine's byte order: 0x1234 begins with
    // 0x34, then 0x12.
    std::vector<BYTE> data;
    data.reserve(m_buttons.size() * kButtonEntrySize);
    for (UINT id : m_buttons)
        for (UINT shift = 0; shift < 8 * kButtonEntrySize; shift += 8)
            data.push_back(static_cast<BYTE>(id >> shift));
    return data;
}

BOOL SECCustomToolBarInfoEx::SetButtonData(const BYTE* data, UINT size)
{
    // Refuses a block that ends inside an entry, and a null pointer with a size. Null with size 0
    // is a valid empty list, which still sets m_bHasButtons, so "no buttons" differs from "never
    // given".
    if (size % kButtonEntrySize != 0 || (data == nullptr && size != 0))
        return FALSE;
    // Built aside and moved in at the end, so that m_buttons never holds a partly decoded list.
    std::vector<UINT> buttons;
    buttons.reserve(size / kButtonEntrySize);
    for (UINT at = 0; at < size; at += kButtonEntrySize) {
        UINT id = 0;
        for (UINT byte = 0; byte < kButtonEntrySize; ++byte)
            id |= static_cast<UINT>(data[at + byte]) << (8 * byte);
        buttons.push_back(id);
    }
    m_buttons = std::move(buttons);
    m_bHasButtons = TRUE;
    return TRUE;
}

BOOL SECCustomToolBarInfoEx::SaveState(SECPersistentTreeNode& node) const
{
    if (!SECControlBarInfoEx::SaveState(node))
        return FALSE;
    // An existing child is reused, so saving twice into one node updates the record and adds no
    // second one.
    SECPersistentTreeNode* info = node.FindChildNode(kNodeName);
    if (info == nullptr) {
        SECPTNFactory factory;
        info = factory.CreateNode(kNodeName, &node);
    }
    info->SetStringValue(kTitle, m_strTitle);
    const std::vector<BYTE> data = GetButtonData();
    info->SetRawValue(kButtons, data.data(), static_cast<DWORD>(data.size()));
    return TRUE;
}

// When the child node is missing this answers FALSE although the base has already taken over the
// id and kind.
BOOL SECCustomToolBarInfoEx::LoadState(const SECPersistentTreeNode& node)
{
    if (!SECControlBarInfoEx::LoadState(node))
        return FALSE;
    const SECPersistentTreeNode* info = node.FindChildNode(kNodeName);
    if (info == nullptr)
        return FALSE;
    ReadRecordNode(*info);
    return TRUE;
}

void SECCustomToolBarInfoEx::ReadRecordNode(const SECPersistentTreeNode& record)
{
    m_strTitle = record.GetStringValue(kTitle, "");
    DWORD size = 0;
    int status = 0;
    // The array read is the caller's to free.
    std::unique_ptr<BYTE[]> data(record.ReadRawValue(kButtons, size, status));
    // An unreadable or misshapen block is passed over: the title is replaced, but the buttons and
    // m_bHasButtons stay as they were.
    if (status == 0)
        SetButtonData(data.get(), size);
}

void SECCustomToolBarInfoEx::ReadRecordProfile(CWinApp& app, LPCSTR section)
{
    m_strTitle = app.GetProfileString(section, kTitle, "");
    LPBYTE data = nullptr;
    UINT size = 0;
    if (app.GetProfileBinary(section, kButtons, &data, &size))
        SetButtonData(data, size);
    // GetProfileBinary allocates the block with new[] and leaves it to the caller; deleting null
    // after a failed read does nothing.
    delete[] data;
}

BOOL SECCustomToolBarInfoEx::SaveProfile(LPCSTR section) const
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || !SECControlBarInfoEx::SaveProfile(section) ||
        !app->WriteProfileString(section, kTitle, m_strTitle))
        return FALSE;
    std::vector<BYTE> data = GetButtonData();
    return app->WriteProfileBinary(section, kButtons, data.data(), static_cast<UINT>(data.size()));
}

BOOL SECCustomToolBarInfoEx::LoadProfile(LPCSTR section)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || !SECControlBarInfoEx::LoadProfile(section))
        return FALSE;
    ReadRecordProfile(*app, section);
    return TRUE;
}
