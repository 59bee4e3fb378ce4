// The filter of an object that is no OLE DB grid as the text of an ADO
// filter, and the look-ups of its column list.
#include <matrel/compareops.h>
#include <matrel/filter.h>

#include <cctype>
#include <oledb/oledb.h>

namespace {

constexpr DWORD kBeginsWith = 5;

bool IsText(WORD type) { return type == DBTYPE_STR || type == DBTYPE_WSTR || type == DBTYPE_BSTR; }

// A number in English notation and nothing else: a sign, digits with one
// point among or before them, an exponent.
bool ReadsAsNumber(const CString& text)
{
    const char* p = text.GetString();
    if (*p == '+' || *p == '-')
        ++p;
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        digits = true;
        ++p;
    }
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            digits = true;
            ++p;
        }
    }
    // At least one digit must stand before or after the point: 5. and .5 pass, a lone sign or
    // point does not.
    if (!digits)
        return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
    }
    // Text left over fails the whole value, so 12abc and 1,5 are refused.
    return *p == '\0';
}

// A condition as "<name> <operator> <value>"; empty when it cannot be said.
CString Condition(const CGridColumnInfo& column, const CFilterEntry& e, const CAdoCompareOps& ops)
{
    CString op, value = e.m_strValue;
    if (e.m_dwCompareOp == kBeginsWith) {
        op.LoadString(IDS_OP_LIKE);
        // The star goes on before the checks below, so begins-with 12 on a column that is not text
        // becomes 12*, fails ReadsAsNumber and is dropped.
        value += "*";
    } else {
        op = ops.GetOpText(e.m_dwCompareOp);
    }
    // Tests the entry's own value, since the local one may already hold the star.
    if (column.m_strName.IsEmpty() || op.IsEmpty() || e.m_strValue.IsEmpty())
        return CString();
    if (IsText(column.m_wType)) {
        // Quotes are doubled before the outer pair is added, or that pair would be doubled too:
        // O'Brien becomes 'O''Brien'.
        value.Replace("'", "''");
        value = "'" + value + "'";
    } else if (!ReadsAsNumber(value)) {
        return CString();
    }
    return column.m_strName + " " + op + " " + value;
}

} // namespace

// Joins the conditions of a row with AND and the rows with OR, leaving out link conditions and
// those for which Condition returns nothing. Two rows may give (A = 1 AND B = 2) OR (C = 3).
CString NonOLEMatrelMixin::FilterToString()
{
    const CGridColumnList columns = GetColumns();
    const CAdoCompareOps ops;
    CStringArray clauses;
    for (int r = 0; r < m_filter.GetRowCount(); ++r) {
        const CFilterRow& alternative = m_filter.GetAt(r);
        CString clause;
        for (INT_PTR p = 0; p < alternative.GetSize(); ++p) {
            const CFilterEntry& e = alternative.GetAt(p);
            // Fields count from 1 and columns from 0; a field outside the list gives null and is
            // skipped below.
            const CGridColumnInfo* column = GetColumnAt(columns, e.m_nField - 1);
            if (!e.IsUsed() || e.m_bLink || !column)
                continue;
            const CString condition = Condition(*column, e, ops);
            if (condition.IsEmpty())
                continue;
            if (!clause.IsEmpty())
                clause += " AND ";
            clause += condition;
        }
        if (!clause.IsEmpty())
            clauses.Add(clause);
    }
    if (clauses.GetSize() == 1)
        return clauses.GetAt(0);
    CString text;
    for (INT_PTR i = 0; i < clauses.GetSize(); ++i) {
        if (i)
            text += " OR ";
        text += "(" + clauses.GetAt(i) + ")";
    }
    return text;
}

int NonOLEMatrelMixin::FindColumn(const CGridColumnList& columns, const CString& name)
{
    for (INT_PTR i = 0; i < columns.GetSize(); ++i)
        if (columns.GetAt(i).m_strName == name)
            return static_cast<int>(i);
    return -1;
}

// The pointer leads into the caller's list and holds only while that list lives unchanged.
const CGridColumnInfo* NonOLEMatrelMixin::GetColumnAt(const CGridColumnList& columns, int index)
{
    return index >= 0 && index < columns.GetSize() ? &columns.GetAt(index) : nullptr;
}
