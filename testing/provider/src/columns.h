// Inside the test provider: the accessors and column information that
// rowsets and views share (IAccessor, IColumnsInfo, IConvertType).
#pragma once

#include "internal.h"

#include <oledb/accessors.h>
#include <oledb/helpers.h>

#include <com/memory.h>

#include <cstring>
#include <map>

namespace vogtesting::provider::detail {

using Accessor = AccessorRecord;

// T provides: table_ (TablePtr), bookmarks_ (bool), convert_ (CComPtr<IDataConvert>).
template <class T> class CColumnsHelper : public IAccessor, public IColumnsInfo, public IConvertType {
public:
    // The type a column's values are given in (ordinal 0: the bookmark).
    DBTYPE ColumnType(DBORDINAL ordinal)
    {
        // Data columns count from 1 whether or not bookmarks are on, so ordinal 2 reads
        // columns[1]. The ordinal is not checked here; callers compare it with ColumnCount()
        // first, as Check does.
        return ordinal == 0 ? DBTYPE_I4 : Self().table_->columns[ordinal - 1].column.type;
    }
    // Leaves the bookmark column out, so this is also the highest valid ordinal.
    DBORDINAL ColumnCount() { return Self().table_->columns.size(); }

    const Accessor* FindAccessor(HACCESSOR h) { return accessors_.Find(h); }

    HRESULT AddRefAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override
    {
        return accessors_.AddRef(hAccessor, pcRefCount);
    }

    HRESULT CreateAccessor(DBACCESSORFLAGS dwAccessorFlags, DBCOUNTITEM cBindings, const DBBINDING rgBindings[],
                           DBLENGTH cbRowSize, HACCESSOR* phAccessor, DBBINDSTATUS rgStatus[]) override
    {
        // Check is passed in as the test of a binding, so that ordinals and conversions are judged
        // against this object's own table and bookmark setting.
        return accessors_.Create(
            DBACCESSOR_ROWDATA, [this](const DBBINDING& b) { return Check(b); }, dwAccessorFlags, cBindings, rgBindings,
            cbRowSize, phAccessor, rgStatus);
    }

    HRESULT GetBindings(HACCESSOR hAccessor, DBACCESSORFLAGS* pdwAccessorFlags, DBCOUNTITEM* pcBindings,
                        DBBINDING** prgBindings) override
    {
        return accessors_.GetBindings(hAccessor, pdwAccessorFlags, pcBindings, prgBindings);
    }

    HRESULT ReleaseAccessor(HACCESSOR hAccessor, DBREFCOUNT* pcRefCount) override
    {
        return accessors_.Release(hAccessor, pcRefCount);
    }

    HRESULT GetColumnInfo(DBORDINAL* pcColumns, DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer) override
    {
        // The three results are cleared before any work, so a caller that gets E_OUTOFMEMORY holds
        // no stale pointers.
        if (!pcColumns || !prgInfo || !ppStringsBuffer)
            return E_INVALIDARG;
        *pcColumns = 0;
        *prgInfo = nullptr;
        *ppStringsBuffer = nullptr;
        const Table& table = *Self().table_;
        bool bookmarks = Self().bookmarks_;
        // The names are gathered in UTF-16 first because they all go into one buffer, whose size
        // must be known before it is allocated.
        std::vector<std::u16string> names;
        if (bookmarks)
            names.push_back(u"bookmark");
        for (const ColumnDef& c : table.columns) {
            CComBSTR wide(std::string_view{c.column.name});
            names.emplace_back(wide.View());
        }
        // Each name takes one more character for its terminator: "bookmark" and "Id" need 9 + 3 =
        // 12.
        size_t chars = 0;
        for (const auto& n : names)
            chars += n.size() + 1;
        auto* strings = static_cast<OLECHAR*>(CoTaskMemAlloc(chars * sizeof(OLECHAR)));
        auto* info = static_cast<DBCOLUMNINFO*>(CoTaskMemAlloc(names.size() * sizeof(DBCOLUMNINFO)));
        // One allocation may have succeeded without the other. CoTaskMemFree ignores null, so both
        // can be freed unconditionally.
        if (!strings || !info) {
            CoTaskMemFree(strings);
            CoTaskMemFree(info);
            return E_OUTOFMEMORY;
        }
        OLECHAR* next = strings;
        for (size_t i = 0; i < names.size(); ++i) {
            std::memcpy(next, names[i].c_str(), (names[i].size() + 1) * sizeof(OLECHAR));
            DBCOLUMNINFO& ci = info[i];
            ci = DBCOLUMNINFO{};
            // Points into the shared buffer, so the names last only as long as that block; the
            // caller frees it and the info array separately.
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
            // The bookmark entry shifts the index but not the ordinal. The first data column is
            // columns[0] with ordinal 1 either way: at i = 1 with bookmarks, at i = 0 without.
            const ColumnDef& c = table.columns[bookmarks ? i - 1 : i];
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
            // Set before the search, so an id that matches nothing is left marked as invalid.
            rgColumns[i] = DB_INVALIDCOLUMN;
            const DBID& id = rgColumnIDs[i];
            if (Self().bookmarks_ && DBIDEquals(id, DBCOLUMN_BOOKMARK)) {
                rgColumns[i] = 0;
            } else if ((id.eKind == DBKIND_NAME || id.eKind == DBKIND_GUID_NAME || id.eKind == DBKIND_PGUID_NAME) &&
                       id.uName.pwszName) {
                std::string name = AnsiFromOle(id.uName.pwszName);
                // Names are compared exactly, case included. The scan runs on after a match, so of
                // two columns with the same name the later one would be given.
                for (size_t c = 0; c < table.columns.size(); ++c)
                    if (table.columns[c].column.name == name)
                        rgColumns[i] = c + 1;
            }
            if (rgColumns[i] != DB_INVALIDCOLUMN)
                ++found;
        }
        // Of three ids, three found give S_OK, one or two DB_S_ERRORSOCCURRED, and none
        // DB_E_ERRORSOCCURRED.
        return found == cColumnIDs ? S_OK : found ? DB_S_ERRORSOCCURRED : DB_E_ERRORSOCCURRED;
    }

    HRESULT CanConvert(DBTYPE wFromType, DBTYPE wToType, DBCONVERTFLAGS) override
    {
        return Self().convert_->CanConvert(wFromType, wToType);
    }

protected:
    // Protected and not virtual: the object is destroyed as its derived class, not through a
    // pointer to this helper.
    ~CColumnsHelper() = default;

private:
    // The cast holds only while T itself derives from CColumnsHelper<T>.
    T& Self() { return static_cast<T&>(*this); }

    DBBINDSTATUS Check(const DBBINDING& b)
    {
        // Must come before the conversion test, which passes the ordinal to ColumnType and would
        // index past the columns. Ordinal 0 is valid only while bookmarks are on.
        if (b.iOrdinal > ColumnCount() || (b.iOrdinal == 0 && !Self().bookmarks_))
            return DBBINDSTATUS_BADORDINAL;
        if (b.dwPart == 0 || (b.dwPart & ~(DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS)) ||
            b.dwMemOwner == DBMEMOWNER_PROVIDEROWNED)
            return DBBINDSTATUS_BADBINDINFO;
        // Compared with S_OK rather than tested by FAILED, because CanConvert answers S_FALSE, a
        // success code, for a conversion it does not offer.
        if ((b.dwPart & DBPART_VALUE) && Self().convert_->CanConvert(ColumnType(b.iOrdinal), b.wType) != S_OK)
            return DBBINDSTATUS_UNSUPPORTEDCONVERSION;
        return DBBINDSTATUS_OK;
    }

    AccessorTable accessors_;
};

} // namespace vogtesting::provider::detail
