#include "rowsetfetch.h"

#include <vector>

namespace vogprovider {

HRESULT FetchRows(const CRowSource& source, long& position, DBROWOFFSET offset, DBROWCOUNT cRows,
                  DBCOUNTITEM* pcRowsObtained, HROW** prghRows)
{
    if (pcRowsObtained)
        *pcRowsObtained = 0;
    if (cRows == 0)
        return S_OK;
    if (!pcRowsObtained || !prghRows)
        return E_INVALIDARG;
    const long count = static_cast<long>(source.GetRowCount());
    long start = position != -1 ? position + static_cast<long>(offset)
                                : (offset >= 0 ? static_cast<long>(offset) : count + static_cast<long>(offset));
    if (start < 0) {
        position = -1;
        return DB_S_ENDOFROWSET;
    }
    if (start > count) {
        position = count;
        return DB_S_ENDOFROWSET;
    }
    std::vector<HROW> rows;
    const size_t wanted = static_cast<size_t>(cRows > 0 ? cRows : -cRows);
    long last = start;
    if (cRows > 0) {
        for (long p = start; p < count && rows.size() < wanted; ++p)
            rows.push_back(source.GetRowIndex(static_cast<size_t>(last = p)));
    } else {
        for (long p = start - 1; p >= 0 && rows.size() < wanted; --p)
            rows.push_back(source.GetRowIndex(static_cast<size_t>(last = p)));
    }
    if (!rows.empty()) {
        if (!*prghRows) {
            *prghRows = static_cast<HROW*>(CoTaskMemAlloc(rows.size() * sizeof(HROW)));
            if (!*prghRows)
                return E_OUTOFMEMORY;
        }
        std::copy(rows.begin(), rows.end(), *prghRows);
        position = cRows > 0 ? last + 1 : last;
    } else {
        position = start;
    }
    *pcRowsObtained = rows.size();
    return rows.size() == wanted ? S_OK : DB_S_ENDOFROWSET;
}

HRESULT CountNothing(DBCOUNTITEM cRows, const HROW rghRows[], DBREFCOUNT rgRefCounts[], DBROWSTATUS rgRowStatus[])
{
    if (cRows && !rghRows)
        return E_INVALIDARG;
    DBCOUNTITEM good = 0;
    for (DBCOUNTITEM i = 0; i < cRows; ++i) {
        const bool ok = rghRows[i] != 0;
        good += ok;
        if (rgRefCounts)
            rgRefCounts[i] = ok ? 1 : 0;
        if (rgRowStatus)
            rgRowStatus[i] = ok ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
    }
    if (good == cRows)
        return S_OK;
    return good ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
}

long MulDivRounded(long a, long b, long c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = (c < 0 ? -c : c) / 2;
    return static_cast<long>(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace vogprovider
