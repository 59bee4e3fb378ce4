/*
 * Gives a document its identity as a named table or procedure instead of a file: opening reads no
 * data, it only records the name and a number that tells apart several documents on the same name.
 * Opening must come before the title is set, because the title is built from both.
 */
#include <mxe/app.h>
#include <mxe/dbdoc.h>
#include <mxe/mainframe.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CDBDoc, CDocument)

BEGIN_MESSAGE_MAP(CDBDoc, CDocument)
END_MESSAGE_MAP()

int CDBDoc::m_nLoadDocNumber = 0;

namespace {

// What follows the last "/" or "\", the extension kept: a table's name is
// its own title, whatever dots it holds.
CString FileTitle(const char* name)
{
    CString path(name ? name : "");
    // Without a separator both searches give -1, so Mid(0) keeps the whole name; "a/b.c" becomes
    // "b.c".
    return path.Mid(std::max(path.ReverseFind('/'), path.ReverseFind('\\')) + 1);
}

} // namespace

CDBDoc::CDBDoc() = default;

CDBDoc::~CDBDoc() = default;

BOOL CDBDoc::OnOpenDocument(LPCSTR name)
{
    CMXEApp* app = GetApp();
    if (app == nullptr || !app->Connected())
        return FALSE;
    m_strName = FileTitle(name);
    // The name must be set first, since the search compares it with the names of the other
    // documents.
    m_nDocNumber = FindAvailableDocNumber();
    return TRUE;
}

int CDBDoc::FindAvailableDocNumber()
{
    // A nonzero m_nLoadDocNumber is taken as it is, without a check against the open documents.
    if (m_nLoadDocNumber != 0)
        return m_nLoadDocNumber;
    std::vector<int> taken;
    if (CDocTemplate* tmpl = GetDocTemplate())
        for (POSITION pos = tmpl->GetFirstDocPosition(); pos;) {
            auto* other = dynamic_cast<CDBDoc*>(tmpl->GetNextDoc(pos));
            if (other && other != this && other->m_strName == m_strName)
                taken.push_back(other->m_nDocNumber);
        }
    // Takes the lowest free number: with 0, 1 and 3 taken the result is 2.
    int number = 0;
    while (std::find(taken.begin(), taken.end(), number) != taken.end())
        ++number;
    return number;
}

void CDBDoc::SetPathName(LPCSTR name, BOOL addToRecent)
{
    m_strPathName = name ? name : "";
    m_bEmbedded = FALSE;
    CString display = m_strName;
    if (CMXEMainFrame* frame = GetMainFrame()) {
        // Tables are searched first, so a table wins over a procedure of the same name; a name in
        // neither list is shown as it is.
        if (const int table = frame->m_tables.FindByName(m_strName); table >= 0)
            display = frame->m_tables.GetDisplayText(table);
        else if (const int procedure = frame->m_procedures.FindByName(m_strName); procedure >= 0)
            display = frame->m_procedures.GetDisplayText(procedure);
    }
    CString title = display;
    // Number 0 shows the plain name, number 2 adds " [2]".
    if (m_nDocNumber != 0)
        title.Format("%s [%d]", display.GetString(), m_nDocNumber);
    SetTitle(title);
    if (CWinApp* app = AfxGetApp(); app && addToRecent)
        app->AddToRecentFileList(m_strPathName);
}
