// Consumer templates in the shape of ATL's OLE DB consumer classes: data
// source, session, bookmarks, rowsets with their accessors (dynamic and
// manual), tables and commands, as far as the workstation's code uses them.
//
//   ATL::CDataSource source;   source.OpenFromInitializationString(u"Provider=...");
//   ATL::CSession session;     session.Open(source);
//   ATL::CTable<ATL::CDynamicAccessor> table;
//   table.Open(session, u"VogOrderRep");
//   while (table.MoveNext() == S_OK) { ... table.GetValue(1) ... }
//
// Move methods answer S_OK on a row, DB_S_ENDOFROWSET past the ends, or the
// failure; each fetch releases the row before it. Column numbers are
// ordinals (0 is the bookmark column).
#pragma once

#include <oledb/errors.h>
#include <oledb/guids.h>
#include <oledb/helpers.h>
#include <oledb/interfaces.h>
#include <oledb/properties.h>
#include <oledb/services.h>

#include <com/atl.h>
#include <com/memory.h>
#include <com/stream.h>

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ATL {

// Consumers pass a bookmark to the rowset as this size and pointer pair, so CRowset's bookmark
// methods take either template below without knowing how the bytes are stored. The pointer belongs
// to the bookmark object and lasts no longer than it does.
class CBookmarkBase {
public:
    virtual ~CBookmarkBase() = default;
    virtual DBLENGTH GetSize() const = 0;
    virtual BYTE* GetBuffer() const = 0;
};

// A bookmark of a fixed size (nSize > 0) or of any size (nSize == 0).
template <DBLENGTH nSize = 0> class CBookmark : public CBookmarkBase {
public:
    CBookmark() = default;
    // Copies exactly nSize bytes, so data must point to at least that many and must not be null.
    explicit CBookmark(const BYTE* data) { std::memcpy(m_rgBuffer, data, nSize); }
    DBLENGTH GetSize() const override { return nSize; }
    BYTE* GetBuffer() const override { return const_cast<BYTE*>(m_rgBuffer); }

private:
    BYTE m_rgBuffer[nSize] = {};
};

// The any-size form needs its own specialisation because the general template would declare an
// array of zero elements. Here the bytes live in a vector and the size can change with each
// SetBookmark.
template <> class CBookmark<0> : public CBookmarkBase {
public:
    CBookmark() = default;
    CBookmark(DBLENGTH size, const BYTE* data) { SetBookmark(size, data); }
    DBLENGTH GetSize() const override { return m_buffer.size(); }
    BYTE* GetBuffer() const override { return m_buffer.empty() ? nullptr : const_cast<BYTE*>(m_buffer.data()); }
    // The bytes are copied, so the caller's buffer may go away afterwards. A size of 0 empties the
    // bookmark, with or without a data pointer; a size without data is refused and leaves the old
    // bookmark as it was.
    HRESULT SetBookmark(DBLENGTH size, const BYTE* data)
    {
        if (size && !data)
            return E_INVALIDARG;
        m_buffer.assign(data, data + size);
        return S_OK;
    }
    // Compares bytes only. OLE DB lets two different byte strings mark the same row, so whether
    // two bookmarks name one row is a question for CRowset::Compare.
    bool operator==(const CBookmark& other) const { return m_buffer == other.m_buffer; }

private:
    std::vector<BYTE> m_buffer;
};

// Holds one provider object through its IDBInitialize interface. Both ways of opening, by class or
// by initialisation string, obtain the object first and then go through Initialise; CSession::Open
// later asks the same object for its session factory.
class CDataSource {
public:
    HRESULT Open(const CLSID& clsid, DBPROPSET* pPropSet = nullptr, ULONG nPropertySets = 1)
    {
        // The creation call below writes its result through &m_spInit, so the member is emptied
        // first.
        Close();
        HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDBInitialize,
                                      reinterpret_cast<void**>(&m_spInit));
        if (FAILED(hr))
            return hr;
        // Initialisation properties have to be in place before Initialize runs, since that is when
        // the provider reads them. nPropertySets counts only when pPropSet is given.
        if (pPropSet) {
            CComQIPtr<IDBProperties> properties(m_spInit);
            hr = properties ? properties->SetProperties(nPropertySets, pPropSet) : E_NOINTERFACE;
            if (FAILED(hr))
                return hr;
        }
        return Initialise();
    }
    // The program id is resolved before anything is closed, so an unknown id returns the lookup's
    // failure and leaves a source that was already open untouched.
    HRESULT Open(LPCOLESTR progId, DBPROPSET* pPropSet = nullptr, ULONG nPropertySets = 1)
    {
        CLSID clsid{};
        HRESULT hr = CLSIDFromProgID(progId, &clsid);
        return FAILED(hr) ? hr : Open(clsid, pPropSet, nPropertySets);
    }
    // A data source of the provider the string names, initialised.
    HRESULT OpenFromInitializationString(LPCOLESTR text)
    {
        Close();
        CComPtr<IDataInitialize> init;
        HRESULT hr = CoCreateInstance(CLSID_MSDAINITIALIZE, nullptr, CLSCTX_INPROC_SERVER, IID_IDataInitialize,
                                      reinterpret_cast<void**>(&init));
        if (FAILED(hr))
            return hr;
        // The service object picks the provider from the string and returns its data source with
        // the properties set but not yet initialised, which is why Initialise follows here as
        // well.
        hr = init->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, text, IID_IDBInitialize,
                                 reinterpret_cast<IUnknown**>(&m_spInit));
        return FAILED(hr) ? hr : Initialise();
    }
    // The string of the open source; the password is never in it.
    HRESULT GetInitializationString(BSTR* out, bool includePassword = false) const
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        CComPtr<IDataInitialize> init;
        HRESULT hr = CoCreateInstance(CLSID_MSDAINITIALIZE, nullptr, CLSCTX_INPROC_SERVER, IID_IDataInitialize,
                                      reinterpret_cast<void**>(&init));
        if (FAILED(hr))
            return hr;
        // The service allocates the text with the COM task allocator. It is copied into a BSTR,
        // which the caller must free with SysFreeString, and the original is freed here.
        LPOLESTR text = nullptr;
        hr = init->GetInitializationString(m_spInit, includePassword, &text);
        if (SUCCEEDED(hr)) {
            *out = SysAllocString(text);
            CoTaskMemFree(text);
        }
        return hr;
    }
    // Asks for a single property by set and id. The value must already be an initialised VARIANT,
    // because VariantCopy clears its destination before copying.
    HRESULT GetProperty(const GUID& set, DBPROPID id, VARIANT* value) const
    {
        if (!value || !m_spInit)
            return E_INVALIDARG;
        CComQIPtr<IDBProperties> properties(m_spInit);
        if (!properties)
            return E_NOINTERFACE;
        // The request points at the id parameter itself, which is enough because it is used only
        // during the GetProperties call.
        DBPROPIDSET want{&id, 1, set};
        ULONG count = 0;
        DBPROPSET* sets = nullptr;
        HRESULT hr = properties->GetProperties(1, &want, &count, &sets);
        if (SUCCEEDED(hr) && count == 1 && sets[0].cProperties == 1)
            hr = VariantCopy(value, &sets[0].rgProperties[0].vValue);
        // The sets are freed after the copy, since the copied value lives inside them, and also
        // after a failure, because a provider may return sets describing the errors along with a
        // failure code.
        oledb::FreePropertySets(count, sets);
        return hr;
    }
    void Close() { m_spInit.Release(); }

    CComPtr<IDBInitialize> m_spInit;

private:
    // Expects m_spInit to be set. A source that fails to initialise is dropped, so later calls
    // find a null pointer instead of an object that cannot make sessions.
    HRESULT Initialise()
    {
        HRESULT hr = m_spInit->Initialize();
        if (FAILED(hr))
            m_spInit.Release();
        return hr;
    }
};

// A session is held as IOpenRowset, the interface CTable opens tables through; CCommand::Create
// queries the same object for IDBCreateCommand, which fails with E_NOINTERFACE on a provider
// without commands.
class CSession {
public:
    HRESULT Open(const CDataSource& source)
    {
        Close();
        CComQIPtr<IDBCreateSession> create(source.m_spInit);
        if (!create)
            return E_NOINTERFACE;
        return create->CreateSession(nullptr, IID_IOpenRowset, reinterpret_cast<IUnknown**>(&m_spOpenRowset));
    }
    void Close() { m_spOpenRowset.Release(); }

    CComPtr<IOpenRowset> m_spOpenRowset;
};

// The accessors of a rowset and the buffer they bind.
class CAccessorBase {
public:
    virtual ~CAccessorBase() = default;
    // Makes the row accessors once the rowset is open.
    virtual HRESULT BindColumns(IUnknown* rowset) = 0;
    // Must run while the rowset is still open, because the handles mean something only to the
    // object that made them. The automatic or manual settings are kept, so they apply again after
    // the next binding.
    virtual void ReleaseAccessors(IUnknown* rowset)
    {
        CComQIPtr<IAccessor> accessor(rowset);
        if (accessor)
            for (HACCESSOR h : m_accessors)
                accessor->ReleaseAccessor(h, nullptr);
        m_accessors.clear();
    }
    ULONG GetNumAccessors() const { return static_cast<ULONG>(m_accessors.size()); }
    // An index past the end gives the null handle instead of reading outside the vector.
    HACCESSOR GetHAccessor(ULONG n) const { return n < m_accessors.size() ? m_accessors[n] : DB_NULL_HACCESSOR; }
    // An automatic accessor fetches the row's data on every move; the others
    // only on an explicit GetData. Accessors are automatic unless set otherwise.
    bool IsAutoAccessor(ULONG n) const { return n >= m_manual.size() || !m_manual[n]; }
    // May be called before the accessors exist. The list grows to reach n and the new entries in
    // between stay automatic: SetAutoAccessor(2, false) on an empty list stores false, false,
    // true, so only accessor 2 is manual.
    void SetAutoAccessor(ULONG n, bool automatic)
    {
        if (m_manual.size() <= n)
            m_manual.resize(n + 1, false);
        m_manual[n] = !automatic;
    }
    BYTE* GetBuffer() { return m_pBuffer; }
    // Frees what the buffer holds that the provider allocated (BSTRs, VARIANTs).
    virtual void FreeRecordMemory() {}

protected:
    std::vector<HACCESSOR> m_accessors;
    // Not owned through this pointer: it refers to the dynamic accessor's vector, to the record
    // itself or to memory the caller supplied. Binding offsets count from here.
    BYTE* m_pBuffer = nullptr;

private:
    std::vector<bool> m_manual;
};

// Walks a rowset one row at a time, holding at most one row handle. A move releases the current
// row, fetches another through Fetch or GetRowsAt, and ends in Fetched, which turns the provider's
// answer into the move result and fills the accessor's buffer.
class CRowset {
public:
    virtual ~CRowset() = default;

    // The accessor is borrowed, not owned, and may be absent: moves then still fetch row handles
    // but copy no data.
    void SetAccessor(CAccessorBase* accessor) { m_pAccessor = accessor; }

    HRESULT ReleaseRows()
    {
        if (m_spRowset && m_hRow != DB_NULL_HROW) {
            // The buffer's BSTRs, objects and VARIANTs belong to the row being left; they are
            // freed before the next fetch overwrites the pointers to them.
            if (m_pAccessor)
                m_pAccessor->FreeRecordMemory();
            m_spRowset->ReleaseRows(1, &m_hRow, nullptr, nullptr, nullptr);
        }
        // Clearing the handle makes a second call do nothing, which Close and the moves rely on
        // when they release without checking first.
        m_hRow = DB_NULL_HROW;
        return S_OK;
    }
    void Close()
    {
        ReleaseRows();
        m_spRowset.Release();
    }

    HRESULT MoveFirst()
    {
        if (!m_spRowset)
            return E_UNEXPECTED;
        ReleaseRows();
        HRESULT hr = m_spRowset->RestartPosition(DB_NULL_HCHAPTER);
        return FAILED(hr) ? hr : MoveNext();
    }
    HRESULT MoveLast()
    {
        if (!m_spRowset)
            return E_UNEXPECTED;
        ReleaseRows();
        // From the start position OLE DB counts a negative offset back from the end of the rowset,
        // so offset -1 with one row forwards lands on the last row. This needs a rowset that
        // allows scrolling backwards.
        HRESULT hr = m_spRowset->RestartPosition(DB_NULL_HCHAPTER);
        return FAILED(hr) ? hr : Fetch(-1, 1);
    }
    HRESULT MoveNext() { return MoveNext(0, true); }
    // After row 5 is read, the next fetch position lies just before row 6. Going back 2 puts it
    // before row 4, and one row forwards then reads row 4 and leaves the position before row 5.
    HRESULT MovePrev() { return MoveNext(-2, true); }
    // offset rows from the next fetch position, then one row forwards or backwards.
    HRESULT MoveNext(DBROWOFFSET offset, bool forward)
    {
        if (!m_spRowset)
            return E_UNEXPECTED;
        ReleaseRows();
        return Fetch(offset, forward ? 1 : -1);
    }
    // An offset of 0 fetches the marked row itself and 1 the row after it. By the OLE DB rules
    // GetRowsAt does not move the next fetch position, so a following MoveNext continues from the
    // last sequential fetch, not from the bookmark.
    HRESULT MoveToBookmark(const CBookmarkBase& bookmark, DBROWOFFSET offset = 0)
    {
        CComQIPtr<IRowsetLocate> locate(m_spRowset);
        if (!locate)
            return E_NOINTERFACE;
        ReleaseRows();
        DBCOUNTITEM obtained = 0;
        // Passing the address of a pointer that already refers to m_hRow makes the provider write
        // the handle there; a null pointer would make it allocate an array that had to be freed.
        HROW* row = &m_hRow;
        HRESULT hr = locate->GetRowsAt(0, DB_NULL_HCHAPTER, bookmark.GetSize(), bookmark.GetBuffer(), offset, 1,
                                       &obtained, &row);
        return Fetched(hr, obtained);
    }
    HRESULT Compare(const CBookmarkBase& a, const CBookmarkBase& b, DBCOMPARE* result) const
    {
        CComQIPtr<IRowsetLocate> locate(m_spRowset);
        if (!locate)
            return E_NOINTERFACE;
        return locate->Compare(DB_NULL_HCHAPTER, a.GetSize(), a.GetBuffer(), b.GetSize(), b.GetBuffer(), result);
    }
    // Without a bookmark the provider gets size 0 and no data, which OLE DB takes as a request for
    // the row count alone.
    HRESULT GetApproximatePosition(const CBookmarkBase* bookmark, DBCOUNTITEM* position, DBCOUNTITEM* count) const
    {
        CComQIPtr<IRowsetScroll> scroll(m_spRowset);
        if (!scroll)
            return E_NOINTERFACE;
        return scroll->GetApproximatePosition(DB_NULL_HCHAPTER, bookmark ? bookmark->GetSize() : 0,
                                              bookmark ? bookmark->GetBuffer() : nullptr, position, count);
    }
    // The current row into the buffer, through every accessor (or one).
    HRESULT GetData()
    {
        if (!m_pAccessor)
            return E_UNEXPECTED;
        // Runs through manual accessors as well as automatic ones, and stops at the first failure
        // with the earlier accessors' data already in the buffer.
        for (ULONG i = 0; i < m_pAccessor->GetNumAccessors(); ++i) {
            HRESULT hr = GetData(i);
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }
    // Needs a current row. This is the call that fills a manual accessor's columns, which the
    // moves leave alone.
    HRESULT GetData(ULONG accessor)
    {
        if (!m_spRowset || !m_pAccessor || m_hRow == DB_NULL_HROW)
            return E_UNEXPECTED;
        return m_spRowset->GetData(m_hRow, m_pAccessor->GetHAccessor(accessor), m_pAccessor->GetBuffer());
    }

    CComPtr<IRowset> m_spRowset;
    HROW m_hRow = DB_NULL_HROW;

private:
    // The callers have checked m_spRowset and released the old row; the new handle overwrites
    // m_hRow directly. The sign of rows gives the direction.
    HRESULT Fetch(DBROWOFFSET offset, DBROWCOUNT rows)
    {
        DBCOUNTITEM obtained = 0;
        HROW* row = &m_hRow;
        HRESULT hr = m_spRowset->GetNextRows(DB_NULL_HCHAPTER, offset, rows, &obtained, &row);
        return Fetched(hr, obtained);
    }
    // Reduces a fetch to the three answers a move may give. The number of rows obtained decides,
    // not the success code, so a provider that returns a row along with a warning still yields
    // S_OK.
    HRESULT Fetched(HRESULT hr, DBCOUNTITEM obtained)
    {
        if (FAILED(hr))
            return hr;
        if (obtained == 0) {
            m_hRow = DB_NULL_HROW;
            return DB_S_ENDOFROWSET;
        }
        for (ULONG i = 0; m_pAccessor && i < m_pAccessor->GetNumAccessors(); ++i) {
            if (!m_pAccessor->IsAutoAccessor(i))
                continue;
            // If the copy fails the move returns that failure, but the row stays current and is
            // released by the next move or by Close.
            HRESULT data = GetData(i);
            if (FAILED(data))
                return data;
        }
        return S_OK;
    }

    CAccessorBase* m_pAccessor = nullptr;
};

// Binds every column of the rowset in its own type, with length and status.
class CDynamicAccessor : public CAccessorBase {
public:
    ~CDynamicAccessor() override { Clear(); }

    HRESULT BindColumns(IUnknown* rowset) override
    {
        // Frees the previous binding's column information and buffer first, so one accessor can
        // serve one rowset after another.
        Clear();
        CComQIPtr<IColumnsInfo> info(rowset);
        if (!info)
            return E_NOINTERFACE;
        // The provider allocates both blocks, and the column names point into the strings block.
        // They are kept together until Clear, so the names remain readable after the rowset is
        // closed.
        HRESULT hr = info->GetColumnInfo(&m_nColumns, &m_pColumnInfo, &m_pStringsBuffer);
        if (FAILED(hr))
            return hr;
        std::vector<DBBINDING> bindings(m_nColumns);
        DBBYTEOFFSET offset = 0;
        for (DBORDINAL i = 0; i < m_nColumns; ++i) {
            const DBCOLUMNINFO& c = m_pColumnInfo[i];
            DBBINDING& b = bindings[i];
            b = DBBINDING{};
            b.iOrdinal = c.iOrdinal;
            b.wType = c.wType;
            b.bPrecision = c.bPrecision;
            b.bScale = c.bScale;
            b.dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
            b.cbMaxLen = ValueSize(c);
            // A long column comes as a stream object, never as a buffer of
            // its full size.
            if (c.dwFlags & DBCOLUMNFLAGS_ISLONG) {
                b.wType = DBTYPE_IUNKNOWN;
                b.cbMaxLen = sizeof(IUnknown*);
                b.pObject = &m_streamObject;
            }
            // Each column takes a value, a length and a status, with value and length on 8-byte
            // boundaries. In a 64-bit build a 4-byte integer has its value at 0, length at 8 and
            // status at 16, ending at 20. A 10-character DBTYPE_WSTR then starts at 24 with 22
            // bytes, its length at 48 and status at 56, and the buffer comes to 64 bytes.
            offset = Align(offset);
            b.obValue = offset;
            b.obLength = Align(offset + b.cbMaxLen);
            b.obStatus = b.obLength + sizeof(DBLENGTH);
            offset = b.obStatus + sizeof(DBSTATUS);
        }
        // The zero fill matters to FreeRecordMemory: a zero status reads as DBSTATUS_S_OK, and the
        // zero values beside it are null pointers and empty VARIANTs, so cleaning up before the
        // first fetch frees nothing.
        m_buffer.assign(Align(offset), 0);
        m_pBuffer = m_buffer.data();
        // The copy stays for the life of the binding, since FreeRecordMemory and the value getters
        // find each column's place in the buffer from it.
        m_bindings = bindings;
        CComQIPtr<IAccessor> accessor(rowset);
        if (!accessor)
            return E_NOINTERFACE;
        HACCESSOR h = DB_NULL_HACCESSOR;
        hr = accessor->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(), m_buffer.size(), &h,
                                      nullptr);
        if (SUCCEEDED(hr))
            m_accessors.push_back(h);
        return hr;
    }

    void FreeRecordMemory() override
    {
        for (const DBBINDING& b : m_bindings) {
            // Only these two statuses mean that the provider stored a value. With others, such as
            // null or a failed conversion, the value bytes must not be taken for a pointer to
            // free.
            DBSTATUS status = *reinterpret_cast<DBSTATUS*>(m_pBuffer + b.obStatus);
            if (status != DBSTATUS_S_OK && status != DBSTATUS_S_TRUNCATED)
                continue;
            if (b.wType == DBTYPE_BSTR)
                SysFreeString(*reinterpret_cast<BSTR*>(m_pBuffer + b.obValue));
            else if (b.wType == DBTYPE_IUNKNOWN && *reinterpret_cast<IUnknown**>(m_pBuffer + b.obValue))
                (*reinterpret_cast<IUnknown**>(m_pBuffer + b.obValue))->Release();
            else if (b.wType == DBTYPE_VARIANT)
                VariantClear(reinterpret_cast<VARIANT*>(m_pBuffer + b.obValue));
            // Wiping the value and marking it null makes a repeated call harmless; without it
            // Clear would free the same BSTR or release the same stream again after ReleaseRows
            // had done so.
            std::memset(m_pBuffer + b.obValue, 0, b.cbMaxLen);
            *reinterpret_cast<DBSTATUS*>(m_pBuffer + b.obStatus) = DBSTATUS_S_ISNULL;
        }
    }

    DBORDINAL GetColumnCount() const { return m_nColumns; }
    // The column's name, type and flags by ordinal; null or 0 for none.
    LPOLESTR GetColumnName(DBORDINAL ordinal) const
    {
        const DBCOLUMNINFO* c = Column(ordinal);
        return c ? c->pwszName : nullptr;
    }
    // This is the provider's own type for the column, which can differ from the bound one: a long
    // text column still reports its text type while its value in the buffer is a stream object
    // pointer.
    bool GetColumnType(DBORDINAL ordinal, DBTYPE* type) const
    {
        const DBCOLUMNINFO* c = Column(ordinal);
        if (c && type)
            *type = c->wType;
        return c != nullptr;
    }
    bool GetColumnFlags(DBORDINAL ordinal, DBCOLUMNFLAGS* flags) const
    {
        const DBCOLUMNINFO* c = Column(ordinal);
        if (c && flags)
            *flags = c->dwFlags;
        return c != nullptr;
    }
    // Names must match exactly, including case, and the first of several equal names wins. Columns
    // without a name are passed over, and a null name finds nothing.
    bool GetOrdinal(LPCOLESTR name, DBORDINAL* ordinal) const
    {
        for (DBORDINAL i = 0; i < m_nColumns && name; ++i)
            if (m_pColumnInfo[i].pwszName && std::u16string_view(m_pColumnInfo[i].pwszName) == name) {
                if (ordinal)
                    *ordinal = m_pColumnInfo[i].iOrdinal;
                return true;
            }
        return false;
    }
    DBCOLUMNINFO* GetColumnInfo() const { return m_pColumnInfo; }

    // The column's value in the buffer; null for an unknown ordinal.
    void* GetValue(DBORDINAL ordinal) const
    {
        const DBBINDING* b = Binding(ordinal);
        return b ? m_pBuffer + b->obValue : nullptr;
    }
    // Copies sizeof(T) raw bytes without conversion and refuses a T larger than the column's
    // space. It does not look at the status, so callers ask GetStatus whether there is a value. A
    // copied BSTR or stream pointer still belongs to the buffer and is freed by the next move.
    template <class T> bool GetValue(DBORDINAL ordinal, T* value) const
    {
        const DBBINDING* b = Binding(ordinal);
        if (!b || !value || sizeof(T) > b->cbMaxLen)
            return false;
        std::memcpy(value, m_pBuffer + b->obValue, sizeof(T));
        return true;
    }
    bool GetStatus(DBORDINAL ordinal, DBSTATUS* status) const
    {
        const DBBINDING* b = Binding(ordinal);
        if (b && status)
            *status = *reinterpret_cast<DBSTATUS*>(m_pBuffer + b->obStatus);
        return b != nullptr;
    }
    bool GetLength(DBORDINAL ordinal, DBLENGTH* length) const
    {
        const DBBINDING* b = Binding(ordinal);
        if (b && length)
            *length = *reinterpret_cast<DBLENGTH*>(m_pBuffer + b->obLength);
        return b != nullptr;
    }
    // The current row's bookmark (the rowset must have a bookmark column).
    HRESULT GetBookmark(CBookmark<0>* bookmark) const
    {
        const DBBINDING* b = Binding(0);
        if (!b || !bookmark)
            return E_FAIL;
        DBLENGTH length = *reinterpret_cast<DBLENGTH*>(m_pBuffer + b->obLength);
        // The length can be the full size of a value that was cut to fit, so the copy is limited
        // to the space that was bound.
        return bookmark->SetBookmark(std::min(length, b->cbMaxLen), m_pBuffer + b->obValue);
    }

private:
    // Rounds up to a multiple of 8: 20 becomes 24, and 24 stays 24.
    static DBBYTEOFFSET Align(DBBYTEOFFSET offset) { return (offset + 7) & ~DBBYTEOFFSET{7}; }

    // Texts get room for their terminator; bookmarks are bound as bytes.
    static DBLENGTH ValueSize(const DBCOLUMNINFO& c)
    {
        switch (c.wType) {
        case DBTYPE_STR: return c.ulColumnSize + 1;
        case DBTYPE_WSTR: return (c.ulColumnSize + 1) * sizeof(OLECHAR);
        case DBTYPE_BYTES: return c.ulColumnSize;
        case DBTYPE_BSTR: return sizeof(BSTR);
        case DBTYPE_VARIANT: return sizeof(VARIANT);
        case DBTYPE_DECIMAL:
        case DBTYPE_GUID:
        case DBTYPE_DBTIMESTAMP: return 16;
        case DBTYPE_NUMERIC: return sizeof(DB_NUMERIC);
        default: return c.ulColumnSize ? std::max<DBLENGTH>(c.ulColumnSize, 8) : 8;
        }
    }

    // Searches by ordinal because position and ordinal need not agree: a rowset with a bookmark
    // column has ordinal 0 at index 0, one without it has ordinal 1 there.
    const DBCOLUMNINFO* Column(DBORDINAL ordinal) const
    {
        for (DBORDINAL i = 0; i < m_nColumns; ++i)
            if (m_pColumnInfo[i].iOrdinal == ordinal)
                return &m_pColumnInfo[i];
        return nullptr;
    }
    const DBBINDING* Binding(DBORDINAL ordinal) const
    {
        for (const DBBINDING& b : m_bindings)
            if (b.iOrdinal == ordinal)
                return &b;
        return nullptr;
    }

    void Clear()
    {
        // The values are freed first, while the bindings and the buffer that locate them still
        // exist.
        if (m_pBuffer)
            FreeRecordMemory();
        CoTaskMemFree(m_pColumnInfo);
        CoTaskMemFree(m_pStringsBuffer);
        m_pColumnInfo = nullptr;
        m_pStringsBuffer = nullptr;
        m_nColumns = 0;
        m_bindings.clear();
        m_buffer.clear();
        m_pBuffer = nullptr;
    }

    DBORDINAL m_nColumns = 0;
    DBCOLUMNINFO* m_pColumnInfo = nullptr;
    OLECHAR* m_pStringsBuffer = nullptr;
    std::vector<DBBINDING> m_bindings;
    std::vector<BYTE> m_buffer;
    // Long column bindings hold a pointer to this description, so it is a member and lives as long
    // as they do.
    DBOBJECT m_streamObject{STGM_READ, IID_ISequentialStream};
};

// Bindings the caller lays out over its own buffer, for rows and for
// command parameters.
class CManualAccessor : public CAccessorBase {
public:
    // Has to come before AddBindEntry, since each entry is stored as an offset from the buffer
    // given here. The buffer stays the caller's and must outlive the fetches. FreeRecordMemory is
    // not overridden, so BSTRs and objects fetched into it are the caller's to free.
    HRESULT CreateAccessor(int nBindEntries, void* pBuffer, DBLENGTH nBufferSize)
    {
        m_rows.clear();
        m_rows.reserve(nBindEntries);
        m_pBuffer = static_cast<BYTE*>(pBuffer);
        m_rowSize = nBufferSize;
        return S_OK;
    }
    void AddBindEntry(DBORDINAL nOrdinal, DBTYPE wType, DBLENGTH nColumnSize, void* pData, void* pLength = nullptr,
                      void* pStatus = nullptr)
    {
        m_rows.push_back(Entry(nOrdinal, wType, nColumnSize, m_pBuffer, pData, pLength, pStatus, DBPARAMIO_NOTPARAM));
    }
    // The parameters have a buffer and a list of their own, so rows and parameters can be set up
    // independently. As with rows, this call must precede its entries.
    HRESULT CreateParameterAccessor(int nBindEntries, void* pBuffer, DBLENGTH nBufferSize)
    {
        m_parameters.clear();
        m_parameters.reserve(nBindEntries);
        m_pParameterBuffer = static_cast<BYTE*>(pBuffer);
        m_parameterSize = nBufferSize;
        return S_OK;
    }
    void AddParameterEntry(DBORDINAL nOrdinal, DBTYPE wType, DBLENGTH nColumnSize, void* pData, void* pLength = nullptr,
                           void* pStatus = nullptr, DBPARAMIO eParamIO = DBPARAMIO_INPUT)
    {
        m_parameters.push_back(
            Entry(nOrdinal, wType, nColumnSize, m_pParameterBuffer, pData, pLength, pStatus, eParamIO));
    }

    HRESULT BindColumns(IUnknown* rowset) override
    {
        // With no row entries nothing is bound and the moves fetch rows without copying data,
        // which suits a command used only for its parameters.
        if (m_rows.empty())
            return S_OK;
        CComQIPtr<IAccessor> accessor(rowset);
        if (!accessor)
            return E_NOINTERFACE;
        HACCESSOR h = DB_NULL_HACCESSOR;
        HRESULT hr = accessor->CreateAccessor(DBACCESSOR_ROWDATA, m_rows.size(), m_rows.data(), m_rowSize, &h, nullptr);
        if (SUCCEEDED(hr))
            m_accessors.push_back(h);
        return hr;
    }
    // The parameter accessor on the command, and the parameters for Execute.
    HRESULT BindParameters(IUnknown* command, DBPARAMS* params)
    {
        params->pData = m_pParameterBuffer;
        params->cParamSets = 1;
        params->hAccessor = DB_NULL_HACCESSOR;
        // S_FALSE is a success code and the handle stays null; CCommand::Open reads that as a
        // command to execute without parameters.
        if (m_parameters.empty())
            return S_FALSE;
        CComQIPtr<IAccessor> accessor(command);
        if (!accessor)
            return E_NOINTERFACE;
        HRESULT hr = accessor->CreateAccessor(DBACCESSOR_PARAMETERDATA, m_parameters.size(), m_parameters.data(),
                                              m_parameterSize, &params->hAccessor, nullptr);
        if (SUCCEEDED(hr))
            m_parameterAccessor = params->hAccessor;
        return hr;
    }
    // The handle is cleared even when nothing could be released, so a second call does nothing.
    void ReleaseParameters(IUnknown* command)
    {
        CComQIPtr<IAccessor> accessor(command);
        if (accessor && m_parameterAccessor)
            accessor->ReleaseAccessor(m_parameterAccessor, nullptr);
        m_parameterAccessor = DB_NULL_HACCESSOR;
    }

private:
    static DBBINDING Entry(DBORDINAL ordinal, DBTYPE type, DBLENGTH size, BYTE* base, void* data, void* length,
                           void* status, DBPARAMIO io)
    {
        DBBINDING b{};
        b.iOrdinal = ordinal;
        b.wType = type;
        b.cbMaxLen = size;
        b.eParamIO = io;
        b.bPrecision = 255;
        b.bScale = 255;
        // Turns the caller's pointers into offsets: with the buffer at 0x1000 and the data at
        // 0x1008, obValue is 8. The data, length and status must therefore all lie inside the
        // buffer given earlier.
        b.obValue = static_cast<BYTE*>(data) - base;
        b.dwPart = DBPART_VALUE;
        // Length and status are requested only when the caller gave a place for them; otherwise
        // the provider is told not to write them, and their zero offsets are never used.
        if (length) {
            b.obLength = static_cast<BYTE*>(length) - base;
            b.dwPart |= DBPART_LENGTH;
        }
        if (status) {
            b.obStatus = static_cast<BYTE*>(status) - base;
            b.dwPart |= DBPART_STATUS;
        }
        return b;
    }

    std::vector<DBBINDING> m_rows, m_parameters;
    DBLENGTH m_rowSize = 0, m_parameterSize = 0;
    BYTE* m_pParameterBuffer = nullptr;
    HACCESSOR m_parameterAccessor = DB_NULL_HACCESSOR;
};

// One column of a record's static column map: its ordinal, the type it is
// bound as, the bytes its value takes, and where in the record it lies.
struct ATL_COLUMN_MAP_ENTRY {
    DBORDINAL ordinal;
    DBTYPE type;
    DBLENGTH size;
    DBBYTEOFFSET offset;
};

// A record type lists its bound columns (values only, no length or status):
//   struct CStatusRecord {
//       LONG m_value;
//       char m_text[40];
//       BEGIN_COLUMN_MAP(CStatusRecord)
//       COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_I4, 4, m_value)
//       COLUMN_ENTRY_TYPE_SIZE(2, DBTYPE_STR, 40, m_text)
//       END_COLUMN_MAP()
//   };
#define BEGIN_COLUMN_MAP(x)                                                                                            \
    static const ATL::ATL_COLUMN_MAP_ENTRY* _GetColumnMap(size_t& count)                                               \
    {                                                                                                                  \
        using _ColumnMapClass = x;                                                                                     \
        static const ATL::ATL_COLUMN_MAP_ENTRY entries[] = {
// The trailing comma lets entries follow one another in the array. In the example above, the
// second line becomes ordinal 2, DBTYPE_STR, 40 bytes at offset 4, just behind the LONG.
#define COLUMN_ENTRY_TYPE_SIZE(ordinal, type, size, member)                                                            \
    {static_cast<DBORDINAL>(ordinal), static_cast<DBTYPE>(type), static_cast<DBLENGTH>(size),                          \
     offsetof(_ColumnMapClass, member)},
// The count comes from the array's own size, so adding a column needs no other change. The array
// is static, which keeps the returned pointer valid after the function ends.
#define END_COLUMN_MAP()                                                                                               \
    }                                                                                                                  \
    ;                                                                                                                  \
    count = sizeof entries / sizeof entries[0];                                                                        \
    return entries;                                                                                                    \
    }

// The accessor of a record with a static column map: the record is the
// buffer, and its one accessor fetches on every move.
template <class T> class CAccessor : public T, public CAccessorBase {
public:
    // Points at the T part of the object, because the map's offsets are measured from the start of
    // the record and not from the start of the accessor.
    CAccessor() { m_pBuffer = reinterpret_cast<BYTE*>(static_cast<T*>(this)); }

    HRESULT BindColumns(IUnknown* rowset) override
    {
        CComQIPtr<IAccessor> accessor(rowset);
        if (!accessor)
            return E_NOINTERFACE;
        size_t count = 0;
        const ATL_COLUMN_MAP_ENTRY* columns = T::_GetColumnMap(count);
        std::vector<DBBINDING> bindings(count);
        for (size_t i = 0; i < count; ++i) {
            DBBINDING& b = bindings[i];
            b.iOrdinal = columns[i].ordinal;
            b.wType = columns[i].type;
            b.cbMaxLen = columns[i].size;
            b.obValue = columns[i].offset;
            b.dwPart = DBPART_VALUE;
            b.eParamIO = DBPARAMIO_NOTPARAM;
            b.bPrecision = 255;
            b.bScale = 255;
        }
        HACCESSOR h = DB_NULL_HACCESSOR;
        HRESULT hr = accessor->CreateAccessor(DBACCESSOR_ROWDATA, count, bindings.data(), sizeof(T), &h, nullptr);
        if (SUCCEEDED(hr))
            m_accessors.push_back(h);
        return hr;
    }
};

// Joins an accessor and a rowset in one object, so that callers move and read values through the
// same variable. The derived classes open m_spRowset and then call Bind.
template <class TAccessor = CDynamicAccessor, class TRowset = CRowset>
class CAccessorRowset : public TAccessor, public TRowset {
public:
    // Closing has to happen here, while both bases still exist: releasing the row needs the
    // accessor's buffer, and releasing the accessors needs the rowset.
    ~CAccessorRowset() override { Close(); }

    // Needs an open rowset. The accessor is attached before binding, and from then on each move
    // fills its buffer.
    HRESULT Bind()
    {
        TRowset::SetAccessor(this);
        return TAccessor::BindColumns(TRowset::m_spRowset);
    }
    // The order is fixed: the row and its buffered values go first, then the accessor handles, and
    // the rowset interface last because both earlier steps call through it. This hides the
    // rowset's own Close, which would leave the accessor handles in place.
    void Close()
    {
        TRowset::ReleaseRows();
        if (TRowset::m_spRowset)
            TAccessor::ReleaseAccessors(TRowset::m_spRowset);
        TRowset::Close();
    }
};

template <class TAccessor = CDynamicAccessor, class TRowset = CRowset>
class CTable : public CAccessorRowset<TAccessor, TRowset> {
public:
    HRESULT Open(const CSession& session, LPCOLESTR name, DBPROPSET* pPropSet = nullptr, ULONG nPropertySets = 1)
    {
        this->Close();
        if (!session.m_spOpenRowset || !name)
            return E_INVALIDARG;
        // The DBID structure holds a non-const name pointer, hence the cast; it refers to the
        // caller's string and is used only for the OpenRowset call.
        DBID id = oledb::NameId(const_cast<LPOLESTR>(name));
        HRESULT hr =
            session.m_spOpenRowset->OpenRowset(nullptr, &id, nullptr, IID_IRowset, pPropSet ? nPropertySets : 0,
                                               pPropSet, reinterpret_cast<IUnknown**>(&this->m_spRowset));
        if (FAILED(hr))
            return hr;
        HRESULT bound = this->Bind();
        // When binding succeeds, the result of opening is returned, so a success code with a
        // warning from the provider still reaches the caller.
        return FAILED(bound) ? bound : hr;
    }
};

// A command that yields one rowset.
class CNoMultipleResults {};

// Keeps the command apart from its rowset: Create makes the command once, and each Open closes the
// old rowset and executes again, so a command can be rerun with new parameter values in the same
// buffer.
template <class TAccessor = CDynamicAccessor, class TRowset = CRowset, class TMultiple = CNoMultipleResults>
class CCommand : public CAccessorRowset<TAccessor, TRowset> {
public:
    ~CCommand() override { ReleaseCommand(); }

    HRESULT Create(const CSession& session, LPCOLESTR text, REFGUID dialect = DBGUID_DEFAULT)
    {
        ReleaseCommand();
        CComQIPtr<IDBCreateCommand> create(session.m_spOpenRowset);
        if (!create)
            return E_NOINTERFACE;
        HRESULT hr = create->CreateCommand(nullptr, IID_ICommand, reinterpret_cast<IUnknown**>(&m_spCommand));
        if (FAILED(hr))
            return hr;
        CComQIPtr<ICommandText> commandText(m_spCommand);
        return commandText ? commandText->SetCommandText(dialect, text) : E_NOINTERFACE;
    }

    // With a text it makes a new command on the session. Without one the session is not consulted
    // and the command from an earlier Create is executed again.
    HRESULT Open(const CSession& session, LPCOLESTR text = nullptr, DBPROPSET* pPropSet = nullptr,
                 DBROWCOUNT* pRowsAffected = nullptr, REFGUID dialect = DBGUID_DEFAULT, bool bBind = true,
                 ULONG nPropertySets = 1)
    {
        if (text) {
            HRESULT hr = Create(session, text, dialect);
            if (FAILED(hr))
                return hr;
        }
        return Open(pPropSet, pRowsAffected, bBind, nPropertySets);
    }
    // Executes the command made before, with the accessor's parameters.
    HRESULT Open(DBPROPSET* pPropSet = nullptr, DBROWCOUNT* pRowsAffected = nullptr, bool bBind = true,
                 ULONG nPropertySets = 1)
    {
        if (!m_spCommand)
            return E_UNEXPECTED;
        // The previous result is closed before the command runs again, and m_spRowset must be
        // empty to receive the new one.
        this->CAccessorRowset<TAccessor, TRowset>::Close();
        if (pPropSet) {
            CComQIPtr<ICommandProperties> properties(m_spCommand);
            HRESULT hr = properties ? properties->SetProperties(nPropertySets, pPropSet) : E_NOINTERFACE;
            if (FAILED(hr))
                return hr;
        }
        DBPARAMS params{};
        DBPARAMS* withParams = nullptr;
        // Only accessors built on CManualAccessor have parameters, so the calls are compiled for
        // those alone. The parameter values are read from the caller's buffer when Execute runs,
        // so they must be filled in by then.
        if constexpr (std::is_base_of_v<CManualAccessor, TAccessor>) {
            HRESULT hr = TAccessor::BindParameters(m_spCommand, &params);
            if (FAILED(hr))
                return hr;
            if (params.hAccessor)
                withParams = &params;
        }
        HRESULT hr = m_spCommand->Execute(nullptr, IID_IRowset, withParams, pRowsAffected,
                                          reinterpret_cast<IUnknown**>(&this->m_spRowset));
        // The parameter accessor is made anew for each execution, and it is released before the
        // result is examined so that a failed Execute does not leave it behind.
        if constexpr (std::is_base_of_v<CManualAccessor, TAccessor>)
            TAccessor::ReleaseParameters(m_spCommand);
        // A statement that returns no rows succeeds with a null rowset and has nothing to bind.
        // With bBind false the caller calls Bind itself, for example after adding row entries to a
        // manual accessor.
        if (FAILED(hr) || !bBind || !this->m_spRowset)
            return hr;
        HRESULT bound = this->Bind();
        return FAILED(bound) ? bound : hr;
    }
    void ReleaseCommand() { m_spCommand.Release(); }

    CComPtr<ICommand> m_spCommand;
};

} // namespace ATL
