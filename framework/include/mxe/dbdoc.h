// The document of one table or procedure: its path name is the table's or
// procedure's name (there are no files), and documents of the same name in
// one template are told apart by their number, shown in the title.
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/doc.h>

class MXE_API CDBDoc : public CDocument {
    DECLARE_DYNCREATE(CDBDoc)
public:
    CDBDoc();
    ~CDBDoc() override;

    // FALSE while no data source is open. Takes the name's file title and a
    // number: m_nLoadDocNumber when that is set, else FindAvailableDocNumber.
    BOOL OnOpenDocument(LPCSTR name) override;
    // The title is the display text of the table or procedure of that name
    // in the main frame's lists (else the name), with " [n]" for n > 0.
    void SetPathName(LPCSTR name, BOOL addToRecent = TRUE) override;
    // The smallest number no other document of the template shows with
    // this name; m_nLoadDocNumber when that is set.
    int FindAvailableDocNumber();

    CString m_strName;
    int m_nDocNumber = -1;
    // When not 0, the number of the next document that opens; the workspace
    // manager sets it while it restores a desktop.
    static int m_nLoadDocNumber;

    DECLARE_MESSAGE_MAP()
};
