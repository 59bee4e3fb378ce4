/*
 * Presents the rowset of a data source as a recordset with a current record, a filter, a sort
 * order, searching and change events. The view holds the rows that pass the filter, in sort order,
 * and position_ is an index into it, with -1 for BOF and the row count for EOF. Moves go through
 * MoveTo to a row position that other consumers may share, and their moves come back through
 * PositionSink. Row changes arrive at RowsetSink, which updates the view, then position_, then
 * tells the event sinks. Setting the data source comes first, since moving, searching, filtering
 * and reading fail without one.
 */
#include "recordset.h"

#include "fields.h"

#include <com/errorinfo.h>
#include <com/safearray.h>
#include <oledb/components.h>
#include <oledb/helpers.h>
#include <win32/locale.h>

namespace ado {
namespace {

constexpr const char* kSource = "ADODB.Recordset";

// The length comes from the BSTR itself, so a null character inside the text does not cut it
// short. A null BSTR is an empty text.
std::u16string TextOf(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }

bool Blank(std::u16string_view text)
{
    for (char16_t c : text)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    return true;
}

bool IsMissing(const VARIANT& value)
{
    // Automation passes an omitted optional argument as an error variant with this code, not as an
    // empty one.
    return value.vt == VT_EMPTY || (value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND);
}

HRESULT CopyText(const std::u16string& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

EventReasonEnum ReasonOf(DBREASON reason)
{
    switch (reason) {
    case DBREASON_ROW_INSERT: return adRsnAddNew;
    case DBREASON_ROW_DELETE: return adRsnDelete;
    // Resynchronised rows are reported as updates too.
    default: return adRsnUpdate;
    }
}

} // namespace

HRESULT CRecordset::Fail(HRESULT hr, const std::string& text)
{
    return com::ReportError(hr, IID__ADORecordset, kSource, text.c_str());
}

HRESULT CRecordset::CheckOpen() const
{
    // A null source_ is the one mark of a closed recordset. A source without a usable rowset still
    // counts as open, just with no records.
    return source_ ? S_OK : Fail(adErrObjectClosed, "The recordset is closed: no data source is set.");
}

HRESULT CRecordset::CheckCurrent() const
{
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    if (AtBOF() || AtEOF())
        return Fail(adErrNoCurrentRecord, "The recordset has no current record: it is at BOF or EOF.");
    return S_OK;
}

// The data source, the rowset and the row position hold pointers to sinks that are parts of this
// object, so they must be told to drop them before it goes.
void CRecordset::FinalRelease() { Close(); }

// --- Cursor properties ------------------------------------------------------

HRESULT CRecordset::get_CursorType(CursorTypeEnum* plCursorType)
{
    if (!plCursorType)
        return E_POINTER;
    *plCursorType = cursorType_;
    return S_OK;
}

HRESULT CRecordset::put_CursorType(CursorTypeEnum lCursorType)
{
    if (source_)
        return Fail(adErrObjectOpen, "The cursor type cannot change while the recordset is open.");
    // The enumeration's values run without gaps from -1 to 3, so a range check is enough.
    if (lCursorType < adOpenUnspecified || lCursorType > adOpenStatic)
        return Fail(adErrInvalidArgument, "The cursor type " + std::to_string(lCursorType) + " is none of -1 to 3.");
    cursorType_ = lCursorType;
    return S_OK;
}

HRESULT CRecordset::get_CursorLocation(CursorLocationEnum* plCursorLoc)
{
    if (!plCursorLoc)
        return E_POINTER;
    *plCursorLoc = cursorLocation_;
    return S_OK;
}

HRESULT CRecordset::put_CursorLocation(CursorLocationEnum lCursorLoc)
{
    if (source_)
        return Fail(adErrObjectOpen, "The cursor location cannot change while the recordset is open.");
    if (lCursorLoc != adUseServer && lCursorLoc != adUseClient)
        return Fail(adErrInvalidArgument,
                    "The cursor location " + std::to_string(lCursorLoc) + " is neither 2 (server) nor 3 (client).");
    cursorLocation_ = lCursorLoc;
    return S_OK;
}

// --- Binding ----------------------------------------------------------------

HRESULT CRecordset::get_DataSource(IUnknown** ppunkDataSource)
{
    if (!ppunkDataSource)
        return E_POINTER;
    *ppunkDataSource = source_;
    // The caller receives a reference of its own to release.
    if (source_)
        source_->AddRef();
    return S_OK;
}

HRESULT CRecordset::putref_DataSource(IUnknown* punkDataSource)
{
    if (!punkDataSource)
        return Close();
    CComPtr<DataSource> source;
    // The interface is asked for before anything is closed, so an unsuitable object leaves the
    // present binding, filter and sort untouched.
    if (FAILED(punkDataSource->QueryInterface(IID_DataSource, reinterpret_cast<void**>(&source))) || !source)
        return Fail(adErrInvalidArgument, "The data source of a recordset must offer the DataSource interface.");
    // This also clears the filter and the sort, so a new source starts with neither. If the source
    // is the one already bound, the local pointer keeps it alive meanwhile.
    Close();
    HRESULT hr = source->addDataSourceListener(&listenerSink_);
    if (FAILED(hr))
        return Fail(hr, "The data source refused the recordset as its listener.");
    // The source is stored only once it has accepted the listener, so Close removes only a
    // listener that was added. After a refusal the recordset stays closed.
    source_ = source;
    AttachMember();
    return S_OK;
}

void CRecordset::AttachMember()
{
    CComPtr<IUnknown> member;
    // A row position offered by the source is preferred, because its other consumers then share
    // one current row with the recordset. Only without one is a rowset asked for and a private row
    // position made over it.
    if (SUCCEEDED(source_->getDataMember(nullptr, IID_IRowPosition, &member)) && member)
        member->QueryInterface(IID_IRowPosition, reinterpret_cast<void**>(&rowPosition_));
    if (rowPosition_) {
        rowPosition_->GetRowset(IID_IRowset, reinterpret_cast<IUnknown**>(&rowset_));
    } else {
        // The pointer must be empty before its address is passed again, or the reference it holds
        // would be lost.
        member.Release();
        if (SUCCEEDED(source_->getDataMember(nullptr, IID_IRowset, &member)) && member &&
            SUCCEEDED(member->QueryInterface(IID_IRowset, reinterpret_cast<void**>(&rowset_))) &&
            SUCCEEDED(oledb::CreateRowPosition(&rowPosition_)) && FAILED(rowPosition_->Initialize(rowset_)))
            rowPosition_.Release();
    }
    // The row position, the rowset and the bound view are kept together or not at all. Later code
    // can therefore take a set rowset_ to mean that the other two are usable.
    if (!rowPosition_ || !rowset_ || FAILED(view_.Bind(rowset_))) {
        rowPosition_.Release();
        rowset_.Release();
        return;
    }
    // Either subscription may fail without undoing the binding. The flags record which ones hold,
    // so that DetachMember ends only those.
    rowsetAdvised_ = SUCCEEDED(AtlAdvise(rowset_, &rowsetSink_, IID_IRowsetNotify, &rowsetCookie_));
    positionAdvised_ = SUCCEEDED(AtlAdvise(rowPosition_, &positionSink_, IID_IRowPositionChange, &positionCookie_));
    Requery();
}

void CRecordset::DetachMember()
{
    // The cookies mean something only to these two objects, so the subscriptions end before the
    // pointers are released. The flags are then cleared, and a second call ends nothing twice.
    if (rowsetAdvised_)
        AtlUnadvise(rowset_, IID_IRowsetNotify, rowsetCookie_);
    if (positionAdvised_)
        AtlUnadvise(rowPosition_, IID_IRowPositionChange, positionCookie_);
    rowsetAdvised_ = positionAdvised_ = false;
    view_.Unbind();
    rowPosition_.Release();
    rowset_.Release();
    position_ = -1;
}

void CRecordset::Requery()
{
    // A text that no longer fits the columns (a new rowset of the source)
    // leaves the recordset empty rather than showing rows it would exclude.
    std::string error;
    // This return and the next leave position_ alone, so callers put it at -1 beforehand, through
    // DetachMember or directly.
    if (!view_.SetCriteria(filter_.get(), sort_, error))
        return;
    if (FAILED(view_.Rebuild()))
        return;
    // A current row the source already had stays current when it is a
    // record here; otherwise the first record is.
    FollowRowPosition();
    // This moves the row position as well, so consumers that share it land on the first record
    // too.
    if ((AtBOF() || AtEOF()) && view_.Count() > 0)
        MoveTo(0);
}

HRESULT CRecordset::Close()
{
    DetachMember();
    if (source_)
        source_->removeDataSourceListener(&listenerSink_);
    source_.Release();
    filterText_.clear();
    filter_.reset();
    sortText_.clear();
    sort_.clear();
    return S_OK;
}

// --- Moving -----------------------------------------------------------------

HRESULT CRecordset::MoveTo(long position)
{
    const long count = EndPosition();
    // Positions outside the view are brought to its ends: with 5 records, 9 becomes 5, which is
    // EOF, and -4 becomes -1, which is BOF.
    position = std::max(-1L, std::min(position, count));
    HRESULT hr = S_OK;
    if (rowPosition_) {
        // The row position notifies its listeners during the call, this recordset among them. The
        // flag makes PositionSink ignore that echo, since position_ is set below once the move is
        // accepted.
        moving_ = true;
        if (position >= 0 && position < count)
            hr = rowPosition_->SetRowPosition(DB_NULL_HCHAPTER, view_.Handle(static_cast<size_t>(position)),
                                              DBPOSITION_OK);
        else
            hr = rowPosition_->SetRowPosition(DB_NULL_HCHAPTER, DB_NULL_HROW,
                                              position < 0 ? DBPOSITION_BOF : DBPOSITION_EOF);
        moving_ = false;
    }
    // Another consumer can veto the move. position_ is still the old one here, so the recordset
    // stays where it was.
    if (FAILED(hr))
        return Fail(hr, "The current record did not move: a consumer of the shared row position refused the move.");
    position_ = position;
    return S_OK;
}

void CRecordset::FollowRowPosition()
{
    if (!rowPosition_)
        return;
    HCHAPTER chapter = DB_NULL_HCHAPTER;
    HROW row = DB_NULL_HROW;
    DBPOSITIONFLAGS flags = DBPOSITION_NOROW;
    if (FAILED(rowPosition_->GetRowPosition(&chapter, &row, &flags)))
        return;
    if (row != DB_NULL_HROW) {
        const long index = view_.IndexOf(row);
        // GetRowPosition returned the row with a reference added, which has to be given back.
        rowset_->ReleaseRows(1, &row, nullptr, nullptr, nullptr);
        // The shared row may be one that the filter excludes. It has no index in the view then,
        // and the recordset stands at EOF.
        position_ = index >= 0 ? index : EndPosition();
    } else {
        // Without a row, only an explicit EOF flag means the end. BOF and "no row" both count as
        // the beginning.
        position_ = flags == DBPOSITION_EOF ? EndPosition() : -1;
    }
}

HRESULT CRecordset::MoveFirst()
{
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    // An empty recordset is no error here: the position goes to BOF and the call succeeds.
    return MoveTo(view_.Count() ? 0 : -1);
}

HRESULT CRecordset::MoveLast()
{
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    return MoveTo(view_.Count() ? EndPosition() - 1 : -1);
}

HRESULT CRecordset::MoveNext()
{
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    // Moving on from the last record succeeds and arrives at EOF. Only a further call from there
    // fails.
    if (AtEOF())
        return Fail(adErrNoCurrentRecord, "The recordset is at EOF: there is no next record.");
    return MoveTo(position_ + 1);
}

HRESULT CRecordset::MovePrevious()
{
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    if (AtBOF())
        return Fail(adErrNoCurrentRecord, "The recordset is at BOF: there is no previous record.");
    return MoveTo(position_ - 1);
}

HRESULT CRecordset::get_BOF(VARIANT_BOOL* pb)
{
    if (!pb)
        return E_POINTER;
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    *pb = AtBOF() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CRecordset::get_EOF(VARIANT_BOOL* pb)
{
    if (!pb)
        return E_POINTER;
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    *pb = AtEOF() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// --- Bookmarks and Find -----------------------------------------------------

HRESULT CRecordset::get_Bookmark(VARIANT* pvBookmark)
{
    if (!pvBookmark)
        return E_POINTER;
    // The result is initialised before any check, so after a failure the caller holds an empty
    // variant that can be cleared.
    VariantInit(pvBookmark);
    HRESULT hr = CheckCurrent();
    if (FAILED(hr))
        return hr;
    if (!view_.HasBookmarks())
        return Fail(adErrFeatureNotAvailable, "The rowset of the recordset has no bookmarks.");
    const std::vector<BYTE>& bookmark = view_.Bookmark(static_cast<size_t>(position_));
    // The bookmark's bytes are copied into an array that the caller owns, so later changes to the
    // view do not touch it.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bookmark.size()));
    if (!array)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::copy(bookmark.begin(), bookmark.end(), static_cast<BYTE*>(data));
    SafeArrayUnaccessData(array);
    pvBookmark->vt = VT_ARRAY | VT_UI1;
    pvBookmark->parray = array;
    return S_OK;
}

HRESULT CRecordset::put_Bookmark(VARIANT vBookmark)
{
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    // The index stays at -1 for a wrong variant type, an array of more than one dimension or an
    // unknown bookmark, and one error below answers them all.
    long index = -1;
    if (vBookmark.vt == (VT_ARRAY | VT_UI1) && vBookmark.parray) {
        LONG lower = 0, upper = -1;
        void* data = nullptr;
        if (SafeArrayGetDim(vBookmark.parray) == 1 && SUCCEEDED(SafeArrayGetLBound(vBookmark.parray, 1, &lower)) &&
            SUCCEEDED(SafeArrayGetUBound(vBookmark.parray, 1, &upper)) &&
            SUCCEEDED(SafeArrayAccessData(vBookmark.parray, &data))) {
            // The array need not start at 0: bounds 1 to 4 give 4 bytes. An upper bound under the
            // lower one means an empty array.
            const size_t size = upper >= lower ? static_cast<size_t>(upper - lower + 1) : 0;
            index = view_.IndexOfBookmark(static_cast<const BYTE*>(data), size);
            SafeArrayUnaccessData(vBookmark.parray);
        }
    }
    if (index < 0)
        return Fail(adErrInvalidArgument, "The bookmark names no record of the recordset.");
    return MoveTo(index);
}

HRESULT CRecordset::Find(BSTR Criteria, LONG SkipRecords, SearchDirectionEnum SearchDirection, VARIANT Start)
{
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    if (SearchDirection != adSearchForward && SearchDirection != adSearchBackward)
        return Fail(adErrInvalidArgument,
                    "The search direction " + std::to_string(SearchDirection) + " is neither 1 nor -1.");
    ParseError parseError;
    const std::u16string text = TextOf(Criteria);
    std::optional<Term> term = ParseFindTerm(text, parseError);
    if (!term)
        return Fail(adErrInvalidArgument, parseError.message);
    // The term is matched to its column and its value converted once, before any move. A criteria
    // text that does not fit therefore leaves the current record alone.
    FieldTerm compiled;
    std::string error;
    if (!view_.CompileTerm(*term, compiled, error))
        return Fail(adErrInvalidArgument, error);

    long start = position_;
    if (IsMissing(Start)) {
        hr = CheckCurrent();
        if (FAILED(hr))
            return hr;
    } else if (Start.vt == (VT_ARRAY | VT_UI1)) {
        // Starting from a bookmark really moves the current record there, and consumers of the row
        // position hear of it before the search begins.
        hr = put_Bookmark(Start);
        if (FAILED(hr))
            return hr;
        start = position_;
    } else {
        CComVariant which;
        if (FAILED(VariantChangeType(&which, &Start, 0, VT_I4)) || which.lVal < 0 || which.lVal > 2)
            return Fail(adErrInvalidArgument,
                        "The start of a search is a bookmark, or 0 (current), 1 (first) "
                        "or 2 (last).");
        if (which.lVal == 0) {
            hr = CheckCurrent();
            if (FAILED(hr))
                return hr;
        }
        // On an empty recordset the last record works out as -1. The loop below then tests
        // nothing, and the search ends as one without a match.
        start = which.lVal == 1 ? 0 : which.lVal == 2 ? EndPosition() - 1 : position_;
    }
    const long step = SearchDirection == adSearchForward ? 1 : -1;
    // With SkipRecords at 0 the starting record itself is tested, so repeating a search needs a
    // skip of 1 to get past the last match. Backward from index 4 with a skip of 1, the tests run
    // 3, 2, 1, 0.
    for (long at = start + step * SkipRecords; at >= 0 && at < EndPosition(); at += step) {
        bool satisfied = false;
        hr = view_.Satisfies(compiled, view_.Handle(static_cast<size_t>(at)), satisfied);
        if (FAILED(hr))
            return Fail(hr, "A value of the recordset could not be read for the search.");
        if (satisfied)
            return MoveTo(at);
    }
    // Finding nothing is a success. The caller recognises it by the position: EOF after a forward
    // search, BOF after a backward one.
    return MoveTo(step > 0 ? EndPosition() : -1);
}

// --- Filter and sort --------------------------------------------------------

HRESULT CRecordset::Reapply()
{
    HRESULT hr = view_.Rebuild();
    if (FAILED(hr))
        return Fail(hr, "The rows of the recordset could not be read again.");
    // The former current record is not looked for. A new filter or sort starts at its first
    // record, or at BOF when no row is left.
    return MoveTo(view_.Count() ? 0 : -1);
}

HRESULT CRecordset::get_Filter(VARIANT* Criteria)
{
    if (!Criteria)
        return E_POINTER;
    VariantInit(Criteria);
    // Without a filter the answer is a number, not an empty text, and put_Filter accepts it back
    // to the same effect.
    if (!filter_) {
        Criteria->vt = VT_I4;
        Criteria->lVal = adFilterNone;
        return S_OK;
    }
    Criteria->vt = VT_BSTR;
    return CopyText(filterText_, &Criteria->bstrVal);
}

HRESULT CRecordset::put_Filter(VARIANT Criteria)
{
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    std::u16string text;
    // Empty and null variants, adFilterNone and blank texts all leave the text blank, and each of
    // them removes the filter.
    if (Criteria.vt == VT_BSTR) {
        text = TextOf(Criteria.bstrVal);
    } else if (Criteria.vt != VT_EMPTY && Criteria.vt != VT_NULL) {
        CComVariant group;
        if (FAILED(VariantChangeType(&group, &Criteria, 0, VT_I4)))
            return Fail(adErrInvalidArgument, "A filter is a criteria text or adFilterNone.");
        if (group.lVal != adFilterNone)
            return Fail(adErrFeatureNotAvailable,
                        "The recordset filters by criteria texts only; the filter group " + std::to_string(group.lVal) +
                            " is not offered.");
    }
    // The parameter has the same name as the type and hides it, hence the qualified name.
    std::unique_ptr<ado::Criteria> filter;
    if (!Blank(text)) {
        ParseError error;
        filter = ParseFilter(text, error);
        if (!filter)
            return Fail(adErrInvalidArgument, error.message);
    }
    std::string error;
    // The view checks the new filter against its columns, together with the sort in force, before
    // the members change. A refusal leaves filter_ and its text as they were.
    if (!view_.SetCriteria(filter.get(), sort_, error))
        return Fail(adErrInvalidArgument, error);
    filter_ = std::move(filter);
    // The text is kept as the caller wrote it, so get_Filter returns the same wording and not one
    // rebuilt from the parsed form.
    filterText_ = filter_ ? text : std::u16string();
    return Reapply();
}

HRESULT CRecordset::get_Sort(BSTR* Criteria) { return CopyText(sortText_, Criteria); }

HRESULT CRecordset::put_Sort(BSTR Criteria)
{
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    const std::u16string text = TextOf(Criteria);
    ParseError error;
    std::optional<std::vector<SortKey>> sort = ParseSort(text, error);
    if (!sort)
        return Fail(adErrInvalidArgument, error.message);
    std::string message;
    // As in put_Filter, the view has to accept the keys before sort_ is replaced. The present
    // filter is passed along, because the view takes both at once.
    if (!view_.SetCriteria(filter_.get(), *sort, message))
        return Fail(adErrInvalidArgument, message);
    sort_ = std::move(*sort);
    // A blank text parses to no keys. It ends the sorting and is read back as an empty text.
    sortText_ = sort_.empty() ? std::u16string() : text;
    return Reapply();
}

// --- Fields -----------------------------------------------------------------

HRESULT CRecordset::get_Fields(ADOFields** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    // The cast relies on the object having been created as a CComObject, which is how ATL's class
    // factory makes it.
    return CFields::Create(static_cast<CComObject<CRecordset>*>(this), ppvObject);
}

HRESULT CRecordset::FieldCount(LONG* count)
{
    if (!count)
        return E_POINTER;
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    *count = static_cast<LONG>(view_.Fields().size());
    return S_OK;
}

HRESULT CRecordset::FieldIndex(const VARIANT& index, size_t& field)
{
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    // A text is taken as a name even when it consists of digits, so "3" looks for a field called
    // 3. Other variants that convert to an integer are zero-based numbers.
    if (index.vt == VT_BSTR) {
        const long found = view_.FieldIndex(TextOf(index.bstrVal));
        if (found < 0)
            return Fail(adErrItemNotFound,
                        "The recordset has no field \"" + oledb::AnsiFromOle(TextOf(index.bstrVal).c_str()) + "\".");
        field = static_cast<size_t>(found);
        return S_OK;
    }
    CComVariant number;
    if (FAILED(VariantChangeType(&number, &index, 0, VT_I4)))
        return Fail(adErrInvalidArgument, "A field is named by its number or its name.");
    // The sign is tested before the cast, which would turn -1 into a huge index. With 4 fields the
    // valid numbers are 0 to 3.
    if (number.lVal < 0 || static_cast<size_t>(number.lVal) >= view_.Fields().size())
        return Fail(adErrItemNotFound,
                    "The recordset has no field number " + std::to_string(number.lVal) + " (it has " +
                        std::to_string(view_.Fields().size()) + ").");
    field = static_cast<size_t>(number.lVal);
    return S_OK;
}

HRESULT CRecordset::FieldName(size_t field, BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = nullptr;
    HRESULT hr = CheckOpen();
    if (FAILED(hr))
        return hr;
    // A field object keeps its number when the source supplies another rowset, which may have
    // fewer columns, so the number is checked on each use.
    if (field >= view_.Fields().size())
        return Fail(adErrItemNotFound, "The field is no longer one of the recordset's.");
    return CopyText(view_.Fields()[field].name, name);
}

HRESULT CRecordset::FieldValue(size_t field, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    VariantInit(value);
    HRESULT hr = CheckCurrent();
    if (FAILED(hr))
        return hr;
    if (field >= view_.Fields().size())
        return Fail(adErrItemNotFound, "The field is no longer one of the recordset's.");
    hr = view_.ReadValue(field, view_.Handle(static_cast<size_t>(position_)), value);
    if (FAILED(hr))
        return Fail(hr,
                    "The value of the field \"" + oledb::AnsiFromOle(view_.Fields()[field].name.c_str()) +
                        "\" could not be read.");
    return S_OK;
}

// --- Row changes and events -------------------------------------------------

void CRecordset::OnRowChanged(HROW row, DBREASON reason)
{
    // Where the recordset stands is worked out before the view changes, because the change may
    // move the end and make the old position_ mean something else.
    const long count = EndPosition();
    const bool onRow = position_ >= 0 && position_ < count;
    const bool atEnd = position_ >= count;
    RowView::Moved moved;
    switch (reason) {
    case DBREASON_ROW_INSERT: moved = view_.Insert(row); break;
    case DBREASON_ROW_DELETE: moved = view_.Remove(row); break;
    default: moved = view_.Update(row); break;
    }
    // The changed row is the current one. The recordset follows it to its new place, or goes to
    // EOF if it was deleted or no longer passes the filter.
    if (onRow && moved.before == position_) {
        if (moved.after >= 0)
            position_ = moved.after;
        else
            MoveTo(EndPosition());
    } else if (onRow) {
        // Another row changed, so the index shifts to stay on the same record. From 5, a row
        // moving from 2 to 7 gives 4, one moving from 8 to 3 gives 6, and one moving from 2 to 4
        // goes down to 4 and back to 5.
        long place = position_;
        if (moved.before >= 0 && moved.before < place)
            --place;
        if (moved.after >= 0 && moved.after <= place)
            ++place;
        position_ = place;
    } else if (atEnd) {
        // A recordset at EOF stays there as the number of rows changes. One at BOF needs no
        // adjustment, as -1 does not depend on the count.
        position_ = EndPosition();
    }
    // The event is sent for every changed row, including one that the filter keeps out of the
    // view.
    FireRecordChangeComplete(ReasonOf(reason));
}

void CRecordset::FireDispatch(DISPID dispid, std::vector<CComVariant>& args)
{
    // Automation passes the arguments last first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // The reversed entries are plain copies that own nothing. The strings and interfaces in them
    // belong to args, which has to outlive the calls.
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    IConnectionPointImpl<CRecordset, &DIID_RecordsetEvents>::ForEachSink<IDispatch>([&](IDispatch* sink) {
        // The result is ignored, so an error returned by one sink does not affect the recordset.
        sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    });
}

void CRecordset::FireRecordChangeComplete(EventReasonEnum reason)
{
    // A sink may close or let go of the recordset while it hears of the change.
    CComPtr<IUnknown> self(GetUnknown());
    // Listeners come in two kinds: those with the typed interface are called first, then those
    // that take events through IDispatch. Each typed sink gets a fresh status, and what it writes
    // there is not read.
    IConnectionPointImpl<CRecordset, &IID_RecordsetEventsVt>::ForEachSink<RecordsetEventsVt>(
        [&](RecordsetEventsVt* sink) {
            EventStatusEnum status = adStatusOK;
            sink->RecordChangeComplete(reason, 1, nullptr, &status, this);
        });
    LONG status = adStatusOK;
    CComVariant byRef;
    byRef.vt = VT_BYREF | VT_I4;
    // The variant points at the local status, so it is valid only until this function returns.
    // Clearing a by-reference variant frees nothing.
    byRef.plVal = &status;
    CComVariant recordset;
    recordset.vt = VT_UNKNOWN;
    recordset.punkVal = static_cast<_ADORecordset*>(this);
    // The variant releases its interface when it is destroyed, so it needs a reference of its own.
    recordset.punkVal->AddRef();
    CComVariant noError;
    noError.vt = VT_UNKNOWN;
    noError.punkVal = nullptr;
    // The arguments stand in the order of the typed call above: reason, record count, error,
    // status, recordset. The count is 1 because changes are reported row by row.
    std::vector<CComVariant> args{CComVariant(static_cast<LONG>(reason)), CComVariant(1L), noError, byRef, recordset};
    FireDispatch(DISPID_RS_RECORDCHANGECOMPLETE, args);
}

void CRecordset::FireRecordsetChangeComplete(EventReasonEnum reason)
{
    // As with a record change, a sink may release the last outside reference, so one is held until
    // all have been called.
    CComPtr<IUnknown> self(GetUnknown());
    IConnectionPointImpl<CRecordset, &IID_RecordsetEventsVt>::ForEachSink<RecordsetEventsVt>(
        [&](RecordsetEventsVt* sink) {
            EventStatusEnum status = adStatusOK;
            sink->RecordsetChangeComplete(reason, nullptr, &status, this);
        });
    LONG status = adStatusOK;
    CComVariant byRef;
    byRef.vt = VT_BYREF | VT_I4;
    byRef.plVal = &status;
    CComVariant recordset;
    recordset.vt = VT_UNKNOWN;
    recordset.punkVal = static_cast<_ADORecordset*>(this);
    recordset.punkVal->AddRef();
    CComVariant noError;
    noError.vt = VT_UNKNOWN;
    noError.punkVal = nullptr;
    // This event concerns the whole recordset and carries no record count, so it has four
    // arguments where the other has five.
    std::vector<CComVariant> args{CComVariant(static_cast<LONG>(reason)), noError, byRef, recordset};
    FireDispatch(DISPID_RS_RECORDSETCHANGECOMPLETE, args);
}

// --- Sinks ------------------------------------------------------------------

HRESULT CRecordset::RowsetSink::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IRowsetNotify) {
        *out = static_cast<IRowsetNotify*>(this);
        // No reference is counted here. The sink is a part of the recordset, and DetachMember ends
        // the subscription.
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CRecordset::RowsetSink::OnFieldChange(IRowset*, HROW, DBORDINAL, DBORDINAL[], DBREASON, DBEVENTPHASE, BOOL)
{
    // A changed row is followed through OnRowChange, which every change reaches.
    return DB_S_UNWANTEDREASON;
}

HRESULT CRecordset::RowsetSink::OnRowChange(IRowset*, DBCOUNTITEM cRows, const HROW rghRows[], DBREASON eReason,
                                            DBEVENTPHASE ePhase, BOOL)
{
    if (eReason != DBREASON_ROW_INSERT && eReason != DBREASON_ROW_DELETE && eReason != DBREASON_ROW_UPDATE &&
        eReason != DBREASON_ROW_RESYNCH)
        return DB_S_UNWANTEDREASON;
    // The earlier phases announce a change that can still be refused. Only at this one is it
    // final, so the view is not touched before.
    if (ePhase != DBEVENTPHASE_DIDEVENT)
        return S_OK;
    CComPtr<IUnknown> self(owner_.GetUnknown());
    // An event sink may close the recordset between two rows. rowset_ is then null, and the
    // remaining handles must not be used.
    for (DBCOUNTITEM i = 0; i < cRows && owner_.rowset_; ++i)
        owner_.OnRowChanged(rghRows[i], eReason);
    return S_OK;
}

HRESULT CRecordset::RowsetSink::OnRowsetChange(IRowset*, DBREASON eReason, DBEVENTPHASE ePhase, BOOL)
{
    if (eReason != DBREASON_ROWSET_CHANGED)
        return DB_S_UNWANTEDREASON;
    if (ePhase != DBEVENTPHASE_DIDEVENT)
        return S_OK;
    CComPtr<IUnknown> self(owner_.GetUnknown());
    // The old index says nothing about the new rows, and Requery leaves it alone when it stops
    // early.
    owner_.position_ = -1;
    owner_.Requery();
    owner_.FireRecordsetChangeComplete(adRsnRequery);
    return S_OK;
}

HRESULT CRecordset::PositionSink::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IRowPositionChange) {
        *out = static_cast<IRowPositionChange*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CRecordset::PositionSink::OnRowPositionChange(DBREASON, DBEVENTPHASE ePhase, BOOL)
{
    // By this phase the row position already holds its new row, so it can be read back. Moves
    // begun by MoveTo are skipped, as MoveTo sets position_ itself.
    if (ePhase == DBEVENTPHASE_SYNCHAFTER && !owner_.moving_)
        owner_.FollowRowPosition();
    return S_OK;
}

void CRecordset::OnDataMemberChanged(DataMember)
{
    if (!source_)
        return;
    CComPtr<IUnknown> self(GetUnknown());
    // The source stays bound, so unlike Close this keeps the filter and the sort. AttachMember
    // applies them to the new rowset through Requery before the listeners are told.
    DetachMember();
    AttachMember();
    FireRecordsetChangeComplete(adRsnRequery);
}

} // namespace ado
