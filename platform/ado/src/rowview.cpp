/*
 * Keeps an ordered list of the rowset's rows that pass a compiled filter, each with its bookmark
 * and comparison keys cached beside its handle. Bind reads the columns, SetCriteria turns a filter
 * and sort keys into slots over those columns, and Rebuild fetches and sorts the rows; the calls
 * go in that order, since each builds on the one before. Insert, Update and Remove then change the
 * list one row at a time and report the row's place before and after. After a successful Rebuild
 * rows_ and handles_ run in parallel, and the view holds one rowset reference for each listed row.
 */
#include "rowview.h"

#include <oledb/components.h>
#include <oledb/helpers.h>

#include <algorithm>

namespace ado {
namespace {

constexpr DBCOUNTITEM kFetchBatch = 256;

// Rounds up to a multiple of 8: 4 gives 8, 8 stays 8, 20 gives 24.
DBLENGTH Aligned(DBLENGTH offset) { return (offset + 7) & ~DBLENGTH(7); }

struct ValueBuffer {
    VARIANT value;
    DBSTATUS status;
};

// Binds no length and leaves the memory to the client, so whoever reads through this binding must
// clear the VARIANT or hand it on. The offset is where the ValueBuffer starts in the row buffer.
DBBINDING VariantBinding(DBORDINAL ordinal, DBLENGTH offset)
{
    DBBINDING binding{};
    binding.iOrdinal = ordinal;
    binding.obValue = offset + offsetof(ValueBuffer, value);
    binding.obStatus = offset + offsetof(ValueBuffer, status);
    binding.dwPart = DBPART_VALUE | DBPART_STATUS;
    binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
    binding.cbMaxLen = sizeof(VARIANT);
    binding.wType = DBTYPE_VARIANT;
    return binding;
}

} // namespace

RowView::~RowView() { Unbind(); }

// The caller must hold its own reference on the rowset, because Unbind may drop the view's
// reference to the same one. rowset_ is set only once the columns are read, so a failed Bind
// leaves the view unbound.
HRESULT RowView::Bind(IRowset* rowset)
{
    Unbind();
    if (!rowset)
        return E_INVALIDARG;
    CComQIPtr<IColumnsInfo> info(rowset);
    CComQIPtr<IAccessor> accessors(rowset);
    if (!info || !accessors)
        return E_NOINTERFACE;
    // The converter depends on no rowset: Unbind leaves it alone and later binds use it again.
    if (!convert_) {
        HRESULT hr = oledb::CreateDataConvert(&convert_);
        if (FAILED(hr))
            return hr;
    }
    DBORDINAL count = 0;
    DBCOLUMNINFO* columns = nullptr;
    OLECHAR* strings = nullptr;
    HRESULT hr = info->GetColumnInfo(&count, &columns, &strings);
    if (FAILED(hr))
        return hr;
    for (DBORDINAL i = 0; i < count; ++i) {
        const DBCOLUMNINFO& column = columns[i];
        // The bookmark column is no field, so field indexes and ordinals differ: ordinals 0, 1, 2
        // with a bookmark at 0 give fields 0 and 1 with ordinals 1 and 2.
        if (column.iOrdinal == 0 || (column.dwFlags & DBCOLUMNFLAGS_ISBOOKMARK)) {
            bookmarkSize_ = column.ulColumnSize ? column.ulColumnSize : sizeof(ULONG);
            continue;
        }
        FieldInfo field;
        field.name = column.pwszName ? column.pwszName : u"";
        field.folded = Fold(field.name);
        field.ordinal = column.iOrdinal;
        field.type = column.wType;
        fields_.push_back(std::move(field));
    }
    // GetColumnInfo hands both blocks to the caller. The column names point into strings, so it
    // may go only after the loop.
    CoTaskMemFree(columns);
    CoTaskMemFree(strings);
    rowset_ = rowset;
    accessors_ = accessors;
    // The result is ignored because bookmark comparison is optional: with locate_ null,
    // RowsetOrder calls all rows equal.
    rowset->QueryInterface(IID_IRowsetLocate, reinterpret_cast<void**>(&locate_));
    // Zero marks an accessor not made yet; ReadValue makes it when the field is first read.
    fieldAccessors_.assign(fields_.size(), 0);
    return S_OK;
}

void RowView::Unbind()
{
    // Row handles and accessors must be given back while rowset_ and accessors_ are still held, so
    // the interfaces are released last.
    LetGoAll();
    ReleaseFetchAccessor();
    if (accessors_)
        for (HACCESSOR accessor : fieldAccessors_)
            if (accessor)
                accessors_->ReleaseAccessor(accessor, nullptr);
    fieldAccessors_.clear();
    fields_.clear();
    bookmarkSize_ = 0;
    filter_.reset();
    slots_.clear();
    sort_.clear();
    locate_.Release();
    accessors_.Release();
    rowset_.Release();
}

// Compares folded names; of two columns with the same folded name the first wins. Returns -1 when
// there is none.
long RowView::FieldIndex(std::u16string_view name) const
{
    const std::u16string folded = Fold(name);
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].folded == folded)
            return static_cast<long>(i);
    return -1;
}

// Gives each field one slot however often the criteria name it, so a row's value is fetched once.
// Fields 3, 0, 3 in turn give slots {3, 0} and the results 0, 1, 0.
size_t RowView::SlotOf(std::vector<size_t>& slots, size_t field)
{
    auto found = std::find(slots.begin(), slots.end(), field);
    if (found != slots.end())
        return static_cast<size_t>(found - slots.begin());
    slots.push_back(field);
    return slots.size() - 1;
}

bool RowView::CompileTerm(const Term& term, FieldTerm& out, std::string& error) const
{
    const long field = FieldIndex(term.column);
    if (field < 0) {
        error = "The recordset has no column \"" + oledb::AnsiFromOle(term.column.c_str()) + "\".";
        return false;
    }
    // A field was found, so a Bind has succeeded and convert_ is set for the literal below.
    out.field = static_cast<size_t>(field);
    out.op = term.op;
    if (term.op == CompareOp::Like && ClassOf(fields_[out.field].type) != KeyClass::Text) {
        error =
            "LIKE compares texts, and the column \"" + oledb::AnsiFromOle(term.column.c_str()) + "\" holds no texts.";
        return false;
    }
    return LiteralKey(*convert_, term, fields_[out.field].type, out.literal, error);
}

// Compiles the tree depth first; null means failure with the reason in error. Slots may already
// have grown by then, so the caller passes a list it can throw away.
std::unique_ptr<RowView::Node> RowView::Compile(const Criteria& criteria, std::vector<size_t>& slots,
                                                std::string& error) const
{
    auto node = std::make_unique<Node>();
    node->kind = criteria.kind;
    if (criteria.kind == Criteria::Kind::Term) {
        FieldTerm term;
        if (!CompileTerm(criteria.term, term, error))
            return nullptr;
        node->slot = SlotOf(slots, term.field);
        node->op = term.op;
        node->literal = std::move(term.literal);
        return node;
    }
    node->left = Compile(*criteria.left, slots, error);
    if (!node->left)
        return nullptr;
    node->right = Compile(*criteria.right, slots, error);
    if (!node->right)
        return nullptr;
    return node;
}

// Builds everything in locals and commits at the end, so on an error the former criteria stand. A
// null filter lets every readable row through. Rebuild must follow before Insert or Update, as the
// fetch accessor and the cached keys still have the layout of the old slots.
bool RowView::SetCriteria(const Criteria* filter, const std::vector<SortKey>& sort, std::string& error)
{
    std::vector<size_t> slots;
    std::unique_ptr<Node> compiled;
    if (filter && !(compiled = Compile(*filter, slots, error)))
        return false;
    std::vector<SortSlot> sortSlots;
    for (const SortKey& key : sort) {
        const long field = FieldIndex(key.column);
        if (field < 0) {
            error = "The recordset has no column \"" + oledb::AnsiFromOle(key.column.c_str()) + "\" to sort by.";
            return false;
        }
        // Sort keys share slots with the filter: a filter on field 2 and a sort by 2, then 0, give
        // slots {2, 0} and sort slots 0 and 1.
        sortSlots.push_back({SlotOf(slots, static_cast<size_t>(field)), key.descending});
    }
    filter_ = std::move(compiled);
    slots_ = std::move(slots);
    sort_ = std::move(sortSlots);
    return true;
}

// Lays out one row buffer: the bookmark's status, length and bytes if there is a bookmark, then a
// ValueBuffer for each slot. With 8-byte lengths and a 4-byte bookmark these start at 0, 8 and 16,
// and the first slot at Aligned(20) = 24. Read relies on the same arithmetic.
HRESULT RowView::CreateFetchAccessor()
{
    ReleaseFetchAccessor();
    std::vector<DBBINDING> bindings;
    DBLENGTH offset = 0;
    if (bookmarkSize_ > 0) {
        DBBINDING binding{};
        binding.iOrdinal = 0;
        binding.obStatus = 0;
        binding.obLength = Aligned(sizeof(DBSTATUS));
        binding.obValue = binding.obLength + sizeof(DBLENGTH);
        binding.dwPart = DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS;
        binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
        binding.cbMaxLen = bookmarkSize_;
        binding.wType = DBTYPE_BYTES;
        bookmarkOffset_ = 0;
        bindings.push_back(binding);
        offset = Aligned(binding.obValue + bookmarkSize_);
    }
    slotOffsets_.clear();
    for (size_t field : slots_) {
        slotOffsets_.push_back(offset);
        bindings.push_back(VariantBinding(fields_[field].ordinal, offset));
        offset = Aligned(offset + sizeof(ValueBuffer));
    }
    rowBufferSize_ = std::max<DBLENGTH>(offset, 8);
    // With nothing to bind fetch_ stays 0, which Read takes as success with no bookmark and no
    // keys.
    if (bindings.empty())
        return S_OK;
    return accessors_->CreateAccessor(DBACCESSOR_ROWDATA, bindings.size(), bindings.data(), rowBufferSize_, &fetch_,
                                      nullptr);
}

void RowView::ReleaseFetchAccessor()
{
    if (fetch_ && accessors_)
        accessors_->ReleaseAccessor(fetch_, nullptr);
    fetch_ = 0;
}

// Fills the row from the rowset without touching the reference count. False means the data could
// not be fetched, and callers treat such a row as one the filter rejects.
bool RowView::Read(HROW handle, Row& row)
{
    row.handle = handle;
    row.bookmark.clear();
    row.keys.assign(slots_.size(), Key{});
    if (!fetch_)
        return true;
    std::vector<BYTE> buffer(rowBufferSize_);
    for (DBLENGTH offset : slotOffsets_)
        VariantInit(&reinterpret_cast<ValueBuffer*>(buffer.data() + offset)->value);
    // DB_E_ERRORSOCCURRED still fills the columns that worked, so the status of each one decides
    // below.
    const HRESULT hr = rowset_->GetData(handle, fetch_, buffer.data());
    if (FAILED(hr) && hr != DB_E_ERRORSOCCURRED)
        return false;
    if (bookmarkSize_ > 0) {
        const auto status = *reinterpret_cast<const DBSTATUS*>(buffer.data() + bookmarkOffset_);
        const auto length = *reinterpret_cast<const DBLENGTH*>(buffer.data() + Aligned(sizeof(DBSTATUS)));
        const BYTE* bytes = buffer.data() + Aligned(sizeof(DBSTATUS)) + sizeof(DBLENGTH);
        if (status == DBSTATUS_S_OK)
            row.bookmark.assign(bytes, bytes + std::min(length, bookmarkSize_));
    }
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        auto* value = reinterpret_cast<ValueBuffer*>(buffer.data() + slotOffsets_[slot]);
        // A null or failed column keeps the empty key assigned above.
        if (value->status == DBSTATUS_S_OK)
            row.keys[slot] = KeyOf(value->value, ClassOf(fields_[slots_[slot]].type));
        VariantClear(&value->value);
    }
    return true;
}

// A null node means no filter, so the row passes.
bool RowView::Passes(const Node* node, const Row& row)
{
    if (!node)
        return true;
    switch (node->kind) {
    case Criteria::Kind::Term: return ado::Satisfies(row.keys[node->slot], node->op, node->literal);
    case Criteria::Kind::And: return Passes(node->left.get(), row) && Passes(node->right.get(), row);
    case Criteria::Kind::Or: return Passes(node->left.get(), row) || Passes(node->right.get(), row);
    }
    return false;
}

// Returns 0 also when the order can't be known: no IRowsetLocate, a missing bookmark or a failed
// Compare.
int RowView::RowsetOrder(const Row& a, const Row& b) const
{
    if (!locate_ || a.bookmark.empty() || b.bookmark.empty())
        return 0;
    DBCOMPARE comparison = DBCOMPARE_EQ;
    if (FAILED(locate_->Compare(DB_NULL_HCHAPTER, a.bookmark.size(), a.bookmark.data(), b.bookmark.size(),
                                b.bookmark.data(), &comparison)))
        return 0;
    return comparison == DBCOMPARE_LT ? -1 : comparison == DBCOMPARE_GT ? 1 : 0;
}

// The order of the whole list: sort keys first, then the rowset's own order. Descending turns only
// its own key around, not the tie-break.
bool RowView::Before(const Row& a, const Row& b) const
{
    for (const SortSlot& key : sort_) {
        const int order = CompareKeys(a.keys[key.slot], b.keys[key.slot]);
        if (order != 0)
            return key.descending ? order > 0 : order < 0;
    }
    return RowsetOrder(a, b) < 0;
}

// The binary search needs rows_ already ordered by Before. A row that ties goes after its equals:
// a 20 put into 10, 20, 20, 30 gets place 3 if the rowset order can't tell the twenties apart.
size_t RowView::PlaceFor(const Row& row) const
{
    auto place =
        std::upper_bound(rows_.begin(), rows_.end(), row, [this](const Row& a, const Row& b) { return Before(a, b); });
    return static_cast<size_t>(place - rows_.begin());
}

HRESULT RowView::Rebuild()
{
    LetGoAll();
    if (!rowset_)
        return S_OK;
    HRESULT hr = CreateFetchAccessor();
    if (FAILED(hr))
        return hr;
    // GetNextRows goes on from where the last fetch ended, so without this a second Rebuild would
    // miss rows already read.
    hr = rowset_->RestartPosition(DB_NULL_HCHAPTER);
    if (FAILED(hr))
        return hr;
    HROW batch[kFetchBatch];
    for (;;) {
        DBCOUNTITEM obtained = 0;
        // A non-null pointer makes the rowset fill this array instead of allocating one that would
        // have to be freed.
        HROW* handles = batch;
        hr = rowset_->GetNextRows(DB_NULL_HCHAPTER, 0, kFetchBatch, &obtained, &handles);
        if (FAILED(hr))
            return hr;
        for (DBCOUNTITEM i = 0; i < obtained; ++i) {
            Row row;
            // GetNextRows already took a reference on each handle. Listed rows keep it, so no Hold
            // is needed here; the others give it back at once.
            if (Read(handles[i], row) && Passes(filter_.get(), row))
                rows_.push_back(std::move(row));
            else
                LetGo(handles[i]);
        }
        // A short batch is the last one: 600 rows come as 256, 256 and 88. With exactly 512 a
        // further fetch may return none and end the loop.
        if (obtained < kFetchBatch || hr == DB_S_ENDOFROWSET)
            break;
    }
    // The fetch order is the rowset's, so a stable sort keeps it among equals.
    if (!sort_.empty())
        std::stable_sort(rows_.begin(), rows_.end(), [this](const Row& a, const Row& b) {
            // Leaves out the tie-break of Before, which spares a call to the rowset for each tied
            // pair.
            for (const SortSlot& key : sort_) {
                const int order = CompareKeys(a.keys[key.slot], b.keys[key.slot]);
                if (order != 0)
                    return key.descending ? order > 0 : order < 0;
            }
            return false;
        });
    handles_.reserve(rows_.size());
    for (const Row& row : rows_)
        handles_.push_back(row.handle);
    return S_OK;
}

// Matches the handle value alone, in a linear search; -1 when the row is not listed.
long RowView::IndexOf(HROW row) const
{
    auto found = std::find(handles_.begin(), handles_.end(), row);
    return found == handles_.end() ? -1 : static_cast<long>(found - handles_.begin());
}

long RowView::IndexOfBookmark(const BYTE* bookmark, size_t size) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].bookmark.size() == size && std::equal(bookmark, bookmark + size, rows_[i].bookmark.begin()))
            return static_cast<long>(i);
    return -1;
}

// Reads the field from the rowset, not from the cached keys, so it works for fields no criteria
// use. On success out is overwritten without being cleared: it must hold nothing that needs
// freeing, and the caller owns the value.
HRESULT RowView::ReadValue(size_t field, HROW row, VARIANT* out)
{
    if (!rowset_ || field >= fields_.size())
        return E_UNEXPECTED;
    HACCESSOR& accessor = fieldAccessors_[field];
    if (!accessor) {
        DBBINDING binding = VariantBinding(fields_[field].ordinal, 0);
        HRESULT hr =
            accessors_->CreateAccessor(DBACCESSOR_ROWDATA, 1, &binding, sizeof(ValueBuffer), &accessor, nullptr);
        if (FAILED(hr))
            return hr;
    }
    ValueBuffer buffer{};
    VariantInit(&buffer.value);
    HRESULT hr = rowset_->GetData(row, accessor, &buffer);
    if (FAILED(hr)) {
        VariantClear(&buffer.value);
        return hr;
    }
    // A database null is a value here, given as VT_NULL; any other status but OK, truncation
    // included, is an error.
    if (buffer.status == DBSTATUS_S_ISNULL) {
        VariantClear(&buffer.value);
        out->vt = VT_NULL;
        return S_OK;
    }
    if (buffer.status != DBSTATUS_S_OK) {
        VariantClear(&buffer.value);
        return DB_E_ERRORSOCCURRED;
    }
    *out = buffer.value;
    // The copy is shallow and the buffer is not cleared, so strings or objects in it now belong to
    // out.
    return S_OK;
}

// Tests one term against the row's present value, whether or not its field has a slot. When the
// read fails, satisfied is left as it was.
HRESULT RowView::Satisfies(const FieldTerm& term, HROW row, bool& satisfied)
{
    CComVariant value;
    HRESULT hr = ReadValue(term.field, row, &value);
    if (FAILED(hr))
        return hr;
    satisfied = ado::Satisfies(KeyOf(value, ClassOf(fields_[term.field].type)), term.op, term.literal);
    return S_OK;
}

RowView::Moved RowView::Insert(HROW handle)
{
    Moved moved;
    // A row already listed must not be listed twice, so it is handled as a change.
    if (!rowset_ || IndexOf(handle) >= 0)
        return Update(handle);
    Row row;
    if (!Read(handle, row) || !Passes(filter_.get(), row))
        return moved;
    // The handle's reference belongs to the caller; the view takes its own, and only once the row
    // has passed.
    Hold(handle);
    const size_t place = PlaceFor(row);
    InsertAt(place, std::move(row));
    moved.after = static_cast<long>(place);
    return moved;
}

// Reads the row again and settles its place. A listed row stays, moves or is dropped; an unlisted
// one comes in if it now passes. With keys 10, 20, 30, changing the 10 to 25 leaves 20, 30 after
// the erase and gives place 1, so before is 0 and after is 1.
RowView::Moved RowView::Update(HROW handle)
{
    Moved moved;
    if (!rowset_)
        return moved;
    moved.before = IndexOf(handle);
    Row row;
    const bool passes = Read(handle, row) && Passes(filter_.get(), row);
    if (moved.before >= 0) {
        const auto at = static_cast<size_t>(moved.before);
        if (passes && StaysAt(row, at)) {
            rows_[at] = std::move(row);
            moved.after = moved.before;
            return moved;
        }
        // The old entry goes before PlaceFor runs, since its outdated keys would break the order
        // the search relies on. A row that only moves keeps its reference.
        EraseAt(at);
        if (!passes) {
            LetGo(handle);
            return moved;
        }
    } else if (passes) {
        Hold(handle);
    } else {
        return moved;
    }
    const size_t place = PlaceFor(row);
    InsertAt(place, std::move(row));
    moved.after = static_cast<long>(place);
    return moved;
}

bool RowView::StaysAt(const Row& row, size_t at) const
{
    // Without sort keys the order is the rowset's, which an update keeps.
    if (sort_.empty())
        return true;
    // Comparing with the two neighbours is enough, as the rest are in order. In 10, 20, 30 the
    // middle row may become 25 and stay, but 35 puts the 30 before it and it must move.
    return (at == 0 || !Before(row, rows_[at - 1])) && (at + 1 == rows_.size() || !Before(rows_[at + 1], row));
}

// Changes both lists at the same place to keep them parallel; references are left to the caller,
// as in EraseAt.
void RowView::InsertAt(size_t place, Row row)
{
    handles_.insert(handles_.begin() + static_cast<long>(place), row.handle);
    rows_.insert(rows_.begin() + static_cast<long>(place), std::move(row));
}

void RowView::EraseAt(size_t index)
{
    handles_.erase(handles_.begin() + static_cast<long>(index));
    rows_.erase(rows_.begin() + static_cast<long>(index));
}

// Finds the row by handle without reading it, so its data need not be readable any more. An
// unlisted row is not released, as the view holds no reference on it.
RowView::Moved RowView::Remove(HROW handle)
{
    Moved moved;
    moved.before = IndexOf(handle);
    if (moved.before >= 0) {
        EraseAt(static_cast<size_t>(moved.before));
        LetGo(handle);
    }
    return moved;
}

// Each Hold is paired with one release, by LetGo or LetGoAll. Both helpers need a bound rowset.
void RowView::Hold(HROW row) { rowset_->AddRefRows(1, &row, nullptr, nullptr); }

void RowView::LetGo(HROW row) { rowset_->ReleaseRows(1, &row, nullptr, nullptr, nullptr); }

// Gathers the handles from rows_, not handles_, because Rebuild fills handles_ last: after a fetch
// that failed midway only rows_ knows which references are held.
void RowView::LetGoAll()
{
    if (rowset_ && !rows_.empty()) {
        std::vector<HROW> handles;
        handles.reserve(rows_.size());
        for (const Row& row : rows_)
            handles.push_back(row.handle);
        rowset_->ReleaseRows(handles.size(), handles.data(), nullptr, nullptr, nullptr);
    }
    rows_.clear();
    handles_.clear();
}

} // namespace ado
