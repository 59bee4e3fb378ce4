/*
 * Builds lists of comparison operators as rows pairing a text with a number, and translates
 * between the two. An operator's number is its index in the text table, so entries must keep their
 * places. Each constructor sets the last number its list takes in, and lookups search those rows,
 * not the table.
 */
#include <matrel/compareops.h>

#include <iterator>
#include <mfc/resource.h>

namespace {

// The text of each operator by its number; 0 for the symbols, which need
// no string.
struct OpText {
    const char* symbol;
    UINT word;
};

constexpr OpText kTexts[] = {
    {"<", 0},
    {"<=", 0},
    {"=", 0},
    {">=", 0},
    {">", 0},
    {nullptr, IDS_OP_BEGINSWITH},
    {nullptr, IDS_OP_CONTAINS},
    {"<>", 0},
    {"", 0},
    {nullptr, IDS_OP_NOTBEGINSWITH},
    {nullptr, IDS_OP_NOTCONTAINS},
};

} // namespace

void CCompareOpsBase::Fill(DWORD last)
{
    for (DWORD op = 0; op <= last && op < std::size(kTexts); ++op) {
        CString text;
        if (kTexts[op].symbol)
            text = kTexts[op].symbol;
        else
            text.LoadString(kTexts[op].word);
        CCompareOpRow row(text, op);
        Add(row);
    }
}

CString CCompareOpsBase::GetOpText(DWORD op) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i).m_dwOp == op)
            return GetAt(i).m_strText;
    return CString();
}

DWORD CCompareOpsBase::GetOpFromText(const CString& text) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i).m_strText == text)
            return GetAt(i).m_dwOp;
    // 8 is the number of the empty text in the table; a list filled only up to 5 answers it too.
    return 8;
}

CCompareOps::CCompareOps() { Fill(10); }

CAdoCompareOps::CAdoCompareOps() { Fill(5); }
