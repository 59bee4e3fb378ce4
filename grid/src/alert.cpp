// The alert rule: its text for a row, its workspace node and its message.
#include <matrel/alert.h>

#include <matrel/matrel.h>
#include <mfc/app.h>
#include <mfc/wnd.h>
#include <toolkit/persistent_tree.h>
#include <win32/message.h>

const CString CAlert::m_strSoundMarker("~~ALERT SOUND~~");

namespace {

constexpr const char* kPlaceholder = "%%";

CString Numbered(LPCSTR format, int n)
{
    CString name;
    name.Format(format, n);
    return name;
}

// A host's text must not choose the file the alert window plays: removing
// one marker may join the halves of another, so this goes on until none is
// left.
CString WithoutSoundMarker(CString value)
{
    const int length = CAlert::m_strSoundMarker.GetLength();
    for (int at = value.Find(CAlert::m_strSoundMarker); at >= 0; at = value.Find(CAlert::m_strSoundMarker))
        value.Delete(at, length);
    return value;
}

} // namespace

CAlert::CAlert() = default;
CAlert::~CAlert() = default;

CAlert::CAlert(const CAlert& other) { *this = other; }

CAlert& CAlert::operator=(const CAlert& other)
{
    if (this == &other)
        return *this;
    m_bHidden = other.m_bHidden;
    m_strText = other.m_strText;
    m_nDisplayType = other.m_nDisplayType;
    m_arrColumns.RemoveAll();
    for (INT_PTR i = 0; i < other.m_arrColumns.GetSize(); ++i)
        m_arrColumns.Add(other.m_arrColumns.GetAt(i));
    m_strSound = other.m_strSound;
    return *this;
}

CString CAlert::GetAlertText(COLEMatrel* grid, DWORD row)
{
    CString result;
    int from = 0;
    INT_PTR column = 0;
    for (int at = m_strText.Find(kPlaceholder, from); at >= 0; at = m_strText.Find(kPlaceholder, from)) {
        result += m_strText.Mid(from, at - from);
        if (column < m_arrColumns.GetSize()) {
            // A column the grid no longer has gives nothing.
            const int col = grid->FindColumnByDescription(m_arrColumns.GetAt(column), -1);
            if (col >= 0)
                result += WithoutSoundMarker(grid->GetValue(row, static_cast<ROWCOL>(col)));
        }
        ++column;
        from = at + 2;
    }
    result += m_strText.Mid(from);
    if (!m_strSound.IsEmpty())
        result += m_strSoundMarker + m_strSound;
    return result;
}

BOOL CAlert::Save(SECPersistentTreeNode* parent, SECPTNFactory* factory)
{
    SECPersistentTreeNode* node = factory->CreateNode("Alert", parent);
    node->SetIntValue("IsHidden", m_bHidden ? 1 : 0);
    node->SetIntValue("DisplayType", m_nDisplayType);
    node->SetStringValue("AlertText", m_strText);
    node->SetStringValue("AlertSound", m_strSound);
    node->SetIntValue("NumEntries", static_cast<LONG>(m_arrColumns.GetSize()));
    for (INT_PTR i = 0; i < m_arrColumns.GetSize(); ++i)
        node->SetStringValue(Numbered("Entry-%d", static_cast<int>(i)), m_arrColumns.GetAt(i));
    return TRUE;
}

BOOL CAlert::Load(SECPersistentTreeNode* parent)
{
    SECPersistentTreeNode* node = parent->FindChildNode("Alert");
    if (node == nullptr)
        return TRUE;
    // An attribute the node lacks leaves its field as it was.
    m_bHidden = node->GetIntValue("IsHidden", m_bHidden) != 0;
    m_nDisplayType = node->GetIntValue("DisplayType", m_nDisplayType);
    m_strText = node->GetStringValue("AlertText", m_strText);
    m_strSound = node->GetStringValue("AlertSound", m_strSound);
    const LONG count = node->GetIntValue("NumEntries", 0);
    // The count comes from a file: the entries end at the first one missing.
    for (LONG i = 0; i < count; ++i) {
        int status = 0;
        CString column = node->ReadStringValue(Numbered("Entry-%d", static_cast<int>(i)), status);
        if (status != 0)
            break;
        m_arrColumns.Add(column);
    }
    return TRUE;
}

void matrel::SendGridAlert(COLEMatrel& grid, ROWCOL row)
{
    CAlert* alert = grid.GetAlert();
    CWnd* main = AfxGetMainWnd();
    if (alert == nullptr || main == nullptr || main->GetSafeHwnd() == nullptr)
        return;
    auto target = reinterpret_cast<HWND>(GetWindowLongPtrA(main->GetSafeHwnd(), GWLP_USERDATA));
    if (target == nullptr)
        return;
    const CString text = alert->GetAlertText(&grid, row);
    SendMessageA(target, WM_GRID_ALERT, static_cast<WPARAM>(alert->m_nDisplayType),
                 reinterpret_cast<LPARAM>(text.GetString()));
}
