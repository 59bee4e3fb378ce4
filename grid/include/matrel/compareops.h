// The compare operators as the user reads them: a table of (text, operator)
// rows, the operators being OLE DB's DBCOMPAREOPS numbers as the filter
// model stores them. CCompareOps holds every operator the grids' views
// filter by; CAdoCompareOps only the six that an ADO filter text can say.
// The words come from the library's strings in the user's language, the
// symbols are the same in every language. Each text of a table is
// different, so an operator's text leads back to the operator; a text the
// table does not hold leads to 8, a free slot.
#pragma once

#include <Matrel/Matrel_export.h>
#include <mfc/collections.h>
#include <mfc/cstring.h>

inline constexpr UINT IDS_OP_BEGINSWITH = 6014; // "Begins with"
inline constexpr UINT IDS_OP_CONTAINS = 6015; // "Contains"
inline constexpr UINT IDS_OP_NOTBEGINSWITH = 6016; // "Doesn't begin with"
inline constexpr UINT IDS_OP_NOTCONTAINS = 6017; // "Doesn't contain"
inline constexpr UINT IDS_OP_LIKE = 6019; // "LIKE", the ADO filter text's word

class MATREL_API CCompareOpRow {
public:
    CCompareOpRow() = default;
    CCompareOpRow(const CString& text, DWORD op) : m_strText(text), m_dwOp(op) {}

    CString m_strText;
    DWORD m_dwOp = 8;
};

class MATREL_API CCompareOpsBase : public CArray<CCompareOpRow, CCompareOpRow&> {
public:
    // The text of the first row with the operator; empty when none has it.
    CString GetOpText(DWORD op) const;
    // The operator of the first row whose text is exactly the text, letter
    // case included; 8 when none is.
    DWORD GetOpFromText(const CString& text) const;

protected:
    CCompareOpsBase() = default;
    // The rows of the operators 0 to last, in order.
    void Fill(DWORD last);
};

class MATREL_API CCompareOps : public CCompareOpsBase {
public:
    CCompareOps();
};

class MATREL_API CAdoCompareOps : public CCompareOpsBase {
public:
    CAdoCompareOps();
};
