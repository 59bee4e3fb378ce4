// The value colour rules: matching a cell text, the rules of one field and
// of a grid with their exact counts, and their node in the table defaults.
#include <matrel/colorfilter.h>

#include <cstring>
#include <gridkit/model/formatting.h>
#include <matrel/matrel.h>
#include <toolkit/persistent_tree.h>
#include <utilities/numbers.h>

namespace {

// Operators as a condition stores them in its m_dwCompareOp. Compare answers FALSE for a value
// other than these three.
constexpr DWORD kLess = 0;
constexpr DWORD kEquals = 2;
constexpr DWORD kGreater = 4;

CString Numbered(LPCSTR format, int n)
{
    CString name;
    name.Format(format, n);
    return name;
}

// The number the kit reads in the user's notation.
bool ParseNumber(const CString& text, double& value)
{
    return GXGetNumberFormatting().ParseNumber(text, value) != FALSE;
}

// Takes the order of cell against rule value, negative, zero or positive as strcmp gives it: a
// cell of 3 against a rule value of 5 has order -1, which satisfies kLess.
BOOL Compare(DWORD op, int order)
{
    switch (op) {
    case kLess: return order < 0;
    case kEquals: return order == 0;
    case kGreater: return order > 0;
    default: return FALSE;
    }
}

// The first used condition of the rule's filter; null for none.
const CFilterEntry* Condition(const CFilterArray& filter)
{
    // Conditions are searched row by row, and a row may be empty. The pointer leads into the
    // filter and is valid only while the filter stays unchanged.
    for (int r = 0; r < filter.GetRowCount(); ++r)
        for (INT_PTR p = 0; p < filter.GetAt(r).GetSize(); ++p)
            if (filter.GetAt(r).GetAt(p).IsUsed())
                return &filter.GetAt(r).GetAt(p);
    return nullptr;
}

// Where a count goes when a rule with the flag `before` becomes one with
// `after`.
int Change(BOOL before, BOOL after) { return (after ? 1 : 0) - (before ? 1 : 0); }

} // namespace

// --- One rule ---------------------------------------------------------------

CValueColorFilter::CValueColorFilter(const CValueColorFilter& other) : CFilterArray(other) { copy(other); }

CValueColorFilter& CValueColorFilter::operator=(const CValueColorFilter& other)
{
    if (this != &other) {
        CFilterArray::operator=(other);
        copy(other);
    }
    return *this;
}

CValueColorFilter::~CValueColorFilter() = default;

// Copies only the colours and the two flags; the callers copy the conditions through the base
// class. A new member must be added here, or both copy operations lose it.
void CValueColorFilter::copy(const CValueColorFilter& other)
{
    m_crForeground = other.m_crForeground;
    m_crBackground = other.m_crBackground;
    m_bColorRow = other.m_bColorRow;
    m_bColorColumn = other.m_bColorColumn;
}

// Drops the previous conditions before adding the new one, so the rule holds a single condition
// and GetValue and GetOp have just one to find.
void CValueColorFilter::SetValueColor(WORD field, const CString& value, DWORD op, COLORREF foreground,
                                      COLORREF background, BOOL colorRow, BOOL colorColumn)
{
    CFilterArray::RemoveAll();
    CFilterEntry condition(static_cast<short>(field), op, value, 0);
    And(condition);
    m_crForeground = foreground;
    m_crBackground = background;
    m_bColorRow = colorRow;
    m_bColorColumn = colorColumn;
}

// Gives the text as stored, before the conversion Matches applies. FindValue relies on this raw
// text to recognise a rule.
CString CValueColorFilter::GetValue() const
{
    const CFilterEntry* condition = Condition(*this);
    return condition ? condition->m_strValue : CString();
}

DWORD CValueColorFilter::GetOp() const
{
    const CFilterEntry* condition = Condition(*this);
    return condition ? condition->m_dwCompareOp : kEquals;
}

// Compares as numbers if the rule's value reads as one, otherwise as text. For a rule greater than
// 10, a cell of 9 fails as a number, though as text "9" would sort after "10".
BOOL CValueColorFilter::Matches(const CString& cellText) const
{
    const DWORD op = GetOp();
    // The value is converted before parsing because ParseNumber expects the user's notation, the
    // same one the cell text is read in.
    const CString value = ConvStrEngl2Intl(GetValue());
    double number = 0;
    if (ParseNumber(value, number)) {
        double cell = 0;
        // An empty cell skips the parse and counts as 0, so it matches a rule less than 5. A cell
        // with text that is no number never matches a numeric rule, whatever the operator.
        if (!cellText.IsEmpty() && !ParseNumber(cellText, cell))
            return FALSE;
        return Compare(op, cell < number ? -1 : cell > number ? 1 : 0);
    }
    // The text comparison goes byte by byte, so case matters: "Open" does not equal "open".
    return Compare(op, std::strcmp(cellText.GetString(), value.GetString()));
}

// The colours and flags share one node with the conditions the base class writes, so their names
// must not clash with the ones used there.
BOOL CValueColorFilter::Save(SECPersistentTreeNode* node, SECPTNFactory* factory, COLEMatrel* grid)
{
    node->SetIntValue("ForegroundColor", static_cast<LONG>(m_crForeground));
    node->SetIntValue("BackgroundColor", static_cast<LONG>(m_crBackground));
    node->SetBoolValue("ColorRow", m_bColorRow);
    node->SetBoolValue("ColorColumn", m_bColorColumn);
    return CFilterArray::Save(node, factory, grid);
}

BOOL CValueColorFilter::Load(SECPersistentTreeNode* node, COLEMatrel* grid)
{
    // A nonzero status means the value could not be read, and the member then keeps what it had.
    // Each read sets the status before its own test.
    int status = 0;
    if (LONG color = node->ReadIntValue("ForegroundColor", status); !status)
        m_crForeground = static_cast<COLORREF>(color);
    if (LONG color = node->ReadIntValue("BackgroundColor", status); !status)
        m_crBackground = static_cast<COLORREF>(color);
    if (BOOL flag = node->ReadBoolValue("ColorRow", status); !status)
        m_bColorRow = flag;
    if (BOOL flag = node->ReadBoolValue("ColorColumn", status); !status)
        m_bColorColumn = flag;
    return CFilterArray::Load(node, grid);
}

// --- The rules of one field -------------------------------------------------

CFieldColorFilter::CFieldColorFilter(WORD field) : m_wField(field) {}

CFieldColorFilter::CFieldColorFilter(const CFieldColorFilter& other)
    : m_filters(other.m_filters), m_wField(other.m_wField), m_nRowFilters(other.m_nRowFilters),
      m_nColumnFilters(other.m_nColumnFilters)
{
}

// The two counts travel with the rules, because they must equal the number of row and column rules
// in the list.
CFieldColorFilter& CFieldColorFilter::operator=(const CFieldColorFilter& other)
{
    if (this != &other) {
        m_wField = other.m_wField;
        m_nRowFilters = other.m_nRowFilters;
        m_nColumnFilters = other.m_nColumnFilters;
        m_filters.Copy(other.m_filters);
    }
    return *this;
}

CFieldColorFilter::~CFieldColorFilter() = default;

// A value has at most one rule in the field. The operator is not part of the key: setting less
// than 10 replaces an existing greater than 10, and the new rule takes the old one's place in the
// order.
void CFieldColorFilter::SetValueColor(const CString& value, COLORREF foreground, COLORREF background, DWORD op,
                                      BOOL colorRow, BOOL colorColumn)
{
    CValueColorFilter rule;
    rule.SetValueColor(m_wField, value, op, foreground, background, colorRow, colorColumn);
    CValueColorFilter old;
    int index = FindValue(value, old);
    if (index < 0) {
        m_filters.Add(rule);
        m_nRowFilters += colorRow ? 1 : 0;
        m_nColumnFilters += colorColumn ? 1 : 0;
        return;
    }
    m_filters.SetAt(index, rule);
    // Replacing a rule that colours rows by one that does not gives Change(TRUE, FALSE), which is
    // -1; with equal flags the count stays.
    m_nRowFilters += Change(old.IsColorRow(), colorRow);
    m_nColumnFilters += Change(old.IsColorColumn(), colorColumn);
}

void CFieldColorFilter::RemoveValueColor(const CString& value)
{
    CValueColorFilter old;
    int index = FindValue(value, old);
    if (index < 0)
        return;
    // The flags come from the copy FindValue made, so the counts drop by exactly what the removed
    // rule had added.
    m_nRowFilters -= old.IsColorRow() ? 1 : 0;
    m_nColumnFilters -= old.IsColorColumn() ? 1 : 0;
    m_filters.RemoveAt(index);
}

// The stored texts must be equal, so "10" and "10.0" are different keys even though they match the
// same cells. The rule argument is filled only on a hit.
int CFieldColorFilter::FindValue(const CString& value, CValueColorFilter& rule) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_filters.GetAt(i).GetValue() == value) {
            rule = m_filters.GetAt(i);
            return i;
        }
    return -1;
}

// The first match in list order wins. With greater than 10 stored before greater than 5, a cell of
// 20 takes the first rule and a cell of 7 the second.
int CFieldColorFilter::FindMatch(const CString& cellText, CValueColorFilter& rule) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_filters.GetAt(i).Matches(cellText)) {
            rule = m_filters.GetAt(i);
            return i;
        }
    return -1;
}

BOOL CFieldColorFilter::Save(SECPersistentTreeNode* node, SECPTNFactory* factory, COLEMatrel* grid)
{
    node->SetIntValue("FieldId", m_wField);
    // Children are numbered from 0 without gaps. Load stops at the first missing number, so a gap
    // would cut off the rules behind it.
    for (int i = 0; i < GetSize(); ++i) {
        SECPersistentTreeNode* child = factory->CreateNode(Numbered("ValueColor-%d", i), node);
        if (!m_filters.ElementAt(i).Save(child, factory, grid))
            return FALSE;
    }
    return TRUE;
}

// Replaces the rules and recounts from zero while reading. If a rule fails to load, FALSE comes
// back with the earlier rules already in place. The field number is not read here but by the
// array's Load.
BOOL CFieldColorFilter::Load(SECPersistentTreeNode* node, COLEMatrel* grid)
{
    m_filters.RemoveAll();
    m_nRowFilters = m_nColumnFilters = 0;
    for (int i = 0;; ++i) {
        SECPersistentTreeNode* child = node->FindChildNode(Numbered("ValueColor-%d", i));
        if (!child)
            break;
        CValueColorFilter rule;
        if (!rule.Load(child, grid))
            return FALSE;
        // A value stored twice keeps one rule, the later.
        CValueColorFilter old;
        if (int index = FindValue(rule.GetValue(), old); index >= 0) {
            // The replaced rule's share leaves the counts before the new rule's share is added
            // below, so a duplicate is counted once.
            m_nRowFilters -= old.IsColorRow() ? 1 : 0;
            m_nColumnFilters -= old.IsColorColumn() ? 1 : 0;
            m_filters.SetAt(index, rule);
        } else {
            m_filters.Add(rule);
        }
        m_nRowFilters += rule.IsColorRow() ? 1 : 0;
        m_nColumnFilters += rule.IsColorColumn() ? 1 : 0;
    }
    return TRUE;
}

// --- The rules of a grid ------------------------------------------------------

int CFieldColorFilterArray::Find(WORD field, CFieldColorFilter& entry) const
{
    // Hands out a copy, so a change to it takes effect only once it is written back with SetAt. On
    // a miss the caller's entry stays untouched.
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i).m_wField == field) {
            entry = GetAt(i);
            return static_cast<int>(i);
        }
    return -1;
}

void CFieldColorFilterArray::SetValueColor(WORD field, const CString& value, COLORREF foreground, COLORREF background,
                                           DWORD op, BOOL colorRow, BOOL colorColumn)
{
    m_bHasFilters = TRUE;
    // Find leaves this entry alone when the field is unknown, so it then serves as the fresh,
    // empty entry to be added.
    CFieldColorFilter entry(field);
    int index = Find(field, entry);
    // The array counts fields, not rules: a field counts once however many of its rules colour
    // rows. The state before the change is kept so that only a switch between none and some moves
    // the count.
    const BOOL hadRows = entry.m_nRowFilters != 0, hadColumns = entry.m_nColumnFilters != 0;
    entry.SetValueColor(value, foreground, background, op, colorRow, colorColumn);
    m_nRowFields += Change(hadRows, entry.m_nRowFilters != 0);
    m_nColumnFields += Change(hadColumns, entry.m_nColumnFilters != 0);
    if (index < 0)
        Add(entry);
    else
        SetAt(index, entry);
}

void CFieldColorFilterArray::RemoveValueColor(WORD field, const CString& value)
{
    CFieldColorFilter entry;
    int index = Find(field, entry);
    if (index < 0)
        return;
    const BOOL hadRows = entry.m_nRowFilters != 0, hadColumns = entry.m_nColumnFilters != 0;
    entry.RemoveValueColor(value);
    // A field that goes from two row rules to one gives no change; from one to none gives -1.
    m_nRowFields += Change(hadRows, entry.m_nRowFilters != 0);
    m_nColumnFields += Change(hadColumns, entry.m_nColumnFilters != 0);
    // A field without rules is not kept, so each entry left after a removal has at least one.
    if (entry.GetSize() == 0)
        RemoveAt(index);
    else
        SetAt(index, entry);
    // When the last field goes, this also clears the flag that says filters exist, which RemoveAt
    // does not touch.
    if (IsEmpty())
        RemoveAll();
}

void CFieldColorFilterArray::RemoveAll()
{
    CArray::RemoveAll();
    m_bHasFilters = FALSE;
    m_nRowFields = m_nColumnFields = 0;
}

// The start index is included, so a caller walking all row-colouring fields passes the last result
// plus 1; a negative start means the beginning. The result is -1 when no such field follows.
int CFieldColorFilterArray::FindNextRowFilter(int from, CFieldColorFilter& entry) const
{
    for (INT_PTR i = from < 0 ? 0 : from; i < GetSize(); ++i)
        if (GetAt(i).m_nRowFilters != 0) {
            entry = GetAt(i);
            return static_cast<int>(i);
        }
    return -1;
}

int CFieldColorFilterArray::FindNextColumnFilter(int from, CFieldColorFilter& entry) const
{
    for (INT_PTR i = from < 0 ? 0 : from; i < GetSize(); ++i)
        if (GetAt(i).m_nColumnFilters != 0) {
            entry = GetAt(i);
            return static_cast<int>(i);
        }
    return -1;
}

BOOL CFieldColorFilterArray::Save(SECPersistentTreeNode* parent, SECPTNFactory* factory, COLEMatrel* grid)
{
    // An empty array writes no node, and Load takes a missing node to mean no rules.
    if (IsEmpty())
        return TRUE;
    SECPersistentTreeNode* node = factory->CreateNode("FieldColorFilter", parent);
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        SECPersistentTreeNode* child = factory->CreateNode(Numbered("FieldColor-%d", static_cast<int>(i)), node);
        if (!ElementAt(i).Save(child, factory, grid))
            return FALSE;
    }
    return TRUE;
}

BOOL CFieldColorFilterArray::Load(SECPersistentTreeNode* parent, COLEMatrel* grid)
{
    RemoveAll();
    SECPersistentTreeNode* node = parent->FindChildNode("FieldColorFilter");
    if (!node)
        return TRUE;
    m_bHasFilters = TRUE;
    for (int i = 0;; ++i) {
        SECPersistentTreeNode* child = node->FindChildNode(Numbered("FieldColor-%d", i));
        if (!child)
            break;
        int status = 0;
        LONG field = child->ReadIntValue("FieldId", status);
        // An entry whose field number cannot be read is skipped, and the loop goes on with the
        // next number.
        if (status)
            continue;
        CFieldColorFilter entry(static_cast<WORD>(field));
        if (!entry.Load(child, grid))
            return FALSE;
        // A field stored twice keeps its first entry, the one Find gives.
        CFieldColorFilter known;
        if (Find(entry.m_wField, known) >= 0)
            continue;
        // Counting waits until the duplicate check has passed, so a skipped entry leaves no trace
        // in the totals.
        m_nRowFields += entry.m_nRowFilters != 0 ? 1 : 0;
        m_nColumnFields += entry.m_nColumnFilters != 0 ? 1 : 0;
        Add(entry);
    }
    return TRUE;
}
