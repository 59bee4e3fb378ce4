// Inside the test provider: the accessors and column information that
// rowsets and views share (IAccessor, IColumnsInfo, IConvertType).
#pragma once

#include "internal.h"

#include <oledb/helpers.h>

#include <com/memory.h>

#include <cstring>
#include <map>

namespace oledb::testing::detail {

// The count starts at 1 for the consumer that creates the accessor; ReleaseAccessor removes the
// entry when it reaches 0.
struct Accessor {
    DBACCESSORFLAGS flags = 0;
    std::vector<DBBINDING> bindings;
    DBLENGTH rowSize = 0;
    DBREFCOUNT refs = 1;
};

// T provides: table_ (TablePtr), bookmarks_ (bool), convert_ (CComPtr<IDataConvert>).
template <class T>
class CColumnsHelper : public IAccessor, public IColumnsInfo, public IConvertType {
public:
    // The type a column's values are given in (ordinal 0: the bookmark).
    DBTYPE ColumnType(DBORDINAL ordinal) { return ordinal == 0 ? DBTYPE_I4 : Self().table_->columns[ordinal - 1].column.type; }
    // Leaves out the bookmark column, so it equals the highest valid ordinal. GetColumnInfo
    // reports one more when bookmarks are on.
    DBORDINAL ColumnCount() { return Self().table_->columns.size(); }

    // The pointer stays good while other accessors come and go, since map entries do not move, but
    // it ends with the last release of this accessor.
    const Accessor* FindAccessor(HACCESSOR h)
    {
        auto it = accessors_.find(h);
        return it == accessors_.end() ? nullptr : &it->second;
    }

    HRESULT AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override
    {
        auto it = accessors_.find(hAccessor);
        if (it == accessors_.end())
            return DB_E_BADACCESSORHANDLE;
        ++it->second.refs;
        if (pcRefCount)
            *pcRefCount = it->second.refs;
        return S_OK;
    }

    HRESULT CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings, const DBBINDING rgBindings[],
                           DBLENGTH cbRowSize, HACCESSOR* phAccessor, DBBINDSTATUS rgStatus[]) override
    {
        if (!phAccessor)
            return E_INVALIDARG;
        *phAccessor = DB_NULL_HACCESSOR;
        if (dwAccessorFlags & DBACCESSOR_PASSBYREF)
            return DB_E_BYREFACCESSORNOTSUPPORTED;
        // Row data is required, and DBACCESSOR_OPTIMIZED is the one flag that may be added to it.
        if (!(dwAccessorFlags & DBACCESSOR_ROWDATA) || (dwAccessorFlags & DBACCESSOR_PARAMETERDATA) ||
            (dwAccessorFlags & ~(DBACCESSOR_ROWDATA | DBACCESSOR_OPTIMIZED)))
            return DB_E_BADACCESSORFLAGS;
        if (cBindings == 0)
            return DB_E_NULLACCESSORNOTSUPPORTED;
        if (!rgBindings)
            return E_INVALIDARG;
        bool bad = false;
        // The loop goes on past a bad binding so that rgStatus is filled for all of them. One bad
        // binding still means that no accessor is made.
        for (DBCOUNTITEM i = 0; i < cBindings; ++i) {
            DBBINDSTATUS status = Check(rgBindings[i]);
            if (rgStatus)
                rgStatus[i] = status;
            bad = bad || status != DBBINDSTATUS_OK;
        }
        if (bad)
            return DB_E_ERRORSOCCURRED;
        Accessor a;
        a.flags = dwAccessorFlags;
        a.bindings.assign(rgBindings, rgBindings + cBindings);
        a.rowSize = cbRowSize;
        // These pointers belong to the caller and may not outlive the call, so the stored copy
        // drops them. GetBindings can then copy the structures bytewise without sharing anything.
        for (DBBINDING& b : a.bindings) {
            b.pObject = nullptr;
            b.pBindExt = nullptr;
            b.pTypeInfo = nullptr;
        }
        *phAccessor = nextAccessor_++;
        accessors_[*phAccessor] = std::move(a);
        return S_OK;
    }

    HRESULT GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                        DBBINDING** prgBindings) override
    {
        if (!pdwAccessorFlags || !pcBindings || !prgBindings)
            return E_INVALIDARG;
        *pcBindings = 0;
        *prgBindings = nullptr;
        const Accessor* a = FindAccessor(hAccessor);
        if (!a)
            return DB_E_BADACCESSORHANDLE;
        *pdwAccessorFlags = a->flags;
        *prgBindings = static_cast<DBBINDING*>(CoTaskMemAlloc(a->bindings.size() * sizeof(DBBINDING)));
        // The caller frees the array with CoTaskMemFree. Its size is never zero, because
        // CreateAccessor refuses an accessor without bindings.
        if (!*prgBindings)
            return E_OUTOFMEMORY;
        std::memcpy(*prgBindings, a->bindings.data(), a->bindings.size() * sizeof(DBBINDING));
        *pcBindings = a->bindings.size();
        return S_OK;
    }

    HRESULT ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override
    {
        auto it = accessors_.find(hAccessor);
        if (it == accessors_.end())
            return DB_E_BADACCESSORHANDLE;
        // The count is copied out because erasing the entry destroys it, and pcRefCount is filled
        // after that.
        DBREFCOUNT left = --it->second.refs;
        if (left == 0)
            accessors_.erase(it);
        if (pcRefCount)
            *pcRefCount = left;
        return S_OK;
    }

    HRESULT GetColumnInfo(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer) override
    {
        if (!pcColumns || !prgInfo || !ppStringsBuffer)
            return E_INVALIDARG;
        *pcColumns = 0;
        *prgInfo = nullptr;
        *ppStringsBuffer = nullptr;
        const Table& table = *Self().table_;
        bool bookmarks = Self().bookmarks_;
        // Holds one name for each reported column, the bookmark's first if there is one, so its
        // size is also the column count.
        std::vector<std::u16string> names;
        if (bookmarks)
            names.push_back(u"bookmark");
        for (const ColumnDef& c : table.columns) {
            CComBSTR wide(std::string_view{c.column.name});
            names.emplace_back(wide.View());
        }
        // All names share one buffer, each with its terminator: "bookmark" and "side" take 9 + 5 =
        // 14 characters.
        size_t chars = 0;
        for (const auto& n : names)
            chars += n.size() + 1;
        auto* strings = static_cast<OLECHAR*>(CoTaskMemAlloc(chars * sizeof(OLECHAR)));
        auto* info = static_cast<DBCOLUMNINFO*>(CoTaskMemAlloc(names.size() * sizeof(DBCOLUMNINFO)));
        // Either allocation may have failed alone. CoTaskMemFree accepts null, so both are freed
        // without a test.
        if (!strings || !info) {
            CoTaskMemFree(strings);
            CoTaskMemFree(info);
            return E_OUTOFMEMORY;
        }
        OLECHAR* next = strings;
        for (size_t i = 0; i < names.size(); ++i) {
            std::memcpy(next, names[i].c_str(), (names[i].size() + 1) * sizeof(OLECHAR));
            DBCOLUMNINFO& ci = info[i];
            // The allocated memory is not initialized, so fields not set below must be cleared
            // here.
            ci = DBCOLUMNINFO{};
            // Points into the shared buffer, so the caller must keep the strings for as long as it
            // uses the names in the column information.
            ci.pwszName = next;
            next += names[i].size() + 1;
            if (bookmarks && i == 0) {
                ci.iOrdinal = 0;
                ci.dwFlags = DBCOLUMNFLAGS_ISBOOKMARK | DBCOLUMNFLAGS_ISFIXEDLENGTH | DBCOLUMNFLAGS_ISROWID;
                ci.ulColumnSize = 4;
                ci.wType = DBTYPE_I4;
                ci.bPrecision = 10;
                ci.bScale = 255;
                ci.columnid = DBCOLUMN_BOOKMARK;
                continue;
            }
            const ColumnDef& c = table.columns[bookmarks ? i - 1 : i];
            // Table column 0 gets ordinal 1 either way: with bookmarks it stands at i = 1, without
            // them at i = 0.
            ci.iOrdinal = bookmarks ? i : i + 1;
            ci.dwFlags = c.flags;
            ci.ulColumnSize = c.size;
            ci.wType = c.column.type;
            ci.bPrecision = c.precision;
            ci.bScale = 255;
            ci.columnid.eKind = DBKIND_NAME;
            ci.columnid.uName.pwszName = ci.pwszName;
        }
        *pcColumns = names.size();
        *prgInfo = info;
        *ppStringsBuffer = strings;
        return S_OK;
    }

    HRESULT MapColumnIDs(DBORDINAL cColumnIDs, const DBID rgColumnIDs[], DBORDINAL rgColumns[]) override
    {
        if (cColumnIDs == 0)
            return S_OK;
        if (!rgColumnIDs || !rgColumns)
            return E_INVALIDARG;
        const Table& table = *Self().table_;
        DBORDINAL found = 0;
        for (DBORDINAL i = 0; i < cColumnIDs; ++i) {
            // Each entry starts as invalid, so an identifier that matches nothing needs no further
            // handling.
            rgColumns[i] = DB_INVALIDCOLUMN;
            const DBID& id = rgColumnIDs[i];
            // Without bookmarks the bookmark's identifier stays unmapped, in line with Check,
            // which then refuses ordinal 0.
            if (Self().bookmarks_ && DBIDEquals(id, DBCOLUMN_BOOKMARK)) {
                rgColumns[i] = 0;
            } else if ((id.eKind == DBKIND_NAME || id.eKind == DBKIND_GUID_NAME || id.eKind == DBKIND_PGUID_NAME) &&
                       id.uName.pwszName) {
                // Only the name part is compared, exactly and with regard to case; a GUID that
                // comes with it plays no part.
                std::string name = AnsiFromOle(id.uName.pwszName);
                for (size_t c = 0; c < table.columns.size(); ++c)
                    if (table.columns[c].column.name == name)
                        rgColumns[i] = c + 1;
            }
            if (rgColumns[i] != DB_INVALIDCOLUMN)
                ++found;
        }
        // Some found is a success with errors, none found is a failure. The caller looks for
        // DB_INVALIDCOLUMN to see which ones are missing.
        return found == cColumnIDs ? S_OK : found ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
    }

    HRESULT CanConvert(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS) override
    {
        // The conversion flags do not affect the answer.
        return Self().convert_->CanConvert(wFromType, wToType);
    }

protected:
    // Protected and not virtual, so that nobody can delete an object through this helper; its
    // lifetime belongs to T.
    ~CColumnsHelper() = default;

private:
    // Valid only if T itself derives from CColumnsHelper<T>.
    T& Self() { return static_cast<T&>(*this); }

    DBBINDSTATUS Check(const DBBINDING& b)
    {
        // This must come first: ColumnType below indexes the table with ordinal - 1 and does no
        // range check.
        if (b.iOrdinal > ColumnCount() || (b.iOrdinal == 0 && !Self().bookmarks_))
            return DBBINDSTATUS_BADORDINAL;
        if (b.dwPart == 0 || (b.dwPart & ~(DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS)) ||
            b.dwMemOwner == DBMEMOWNER_PROVIDEROWNED)
            return DBBINDSTATUS_BADBINDINFO;
        // Only a bound value needs a conversion; a binding of just length or status passes for any
        // type. An S_FALSE from CanConvert counts as unsupported too.
        if ((b.dwPart & DBPART_VALUE) && Self().convert_->CanConvert(ColumnType(b.iOrdinal), b.wType) != S_OK)
            return DBBINDSTATUS_UNSUPPORTEDCONVERSION;
        return DBBINDSTATUS_OK;
    }

    std::map<HACCESSOR, Accessor> accessors_;
    // Counts up and is not reset, so a released handle is not given out again for another
    // accessor. Starting at 1 keeps handles apart from DB_NULL_HACCESSOR.
    HACCESSOR nextAccessor_ = 1;
};

} // namespace oledb::testing::detail
