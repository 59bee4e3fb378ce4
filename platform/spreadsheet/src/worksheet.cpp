// Worksheet and Range.
#include "arguments.h"
#include "objects.h"

#include <spreadsheet/objectmodel.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <win32/codepage.h>

namespace spreadsheet {

using namespace model;

namespace {

// Both limits count UTF-16 units, not the bytes of the UTF-8 strings held here.
constexpr size_t kMaxSheetName = 31;
constexpr size_t kMaxCellText = 32767;
// Values are laid out whole before they go in; a range beyond this is
// refused rather than exhausting memory.
constexpr long long kMaxCellsAtOnce = 1LL << 24;

// "A1" or "$A$1"; FALSE for anything else or beyond the sheet.
bool ParseCell(const std::string& text, size_t& at, long& row, long& col)
{
    auto skipDollar = [&] {
        if (at < text.size() && text[at] == '$')
            ++at;
    };
    skipDollar();
    col = 0;
    size_t letters = 0;
    // Letters are digits of base 26 running from 1 to 26: "AB" gives 1 * 26 + 2 = 28. Stopping
    // after four keeps the sum far inside a long; a fifth letter stays unread, no digits follow,
    // and the cell is refused.
    while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])) && letters < 4) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(text[at])) - 'A' + 1);
        ++at;
        ++letters;
    }
    skipDollar();
    row = 0;
    size_t digits = 0;
    // Eight digits give at most 99999999, which fits a 32-bit long. A ninth stays unread and is
    // then refused by ParseArea as trailing text.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 8) {
        row = row * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    // The lower bound on the row is needed for "A0", which has a digit but names no row.
    return letters > 0 && digits > 0 && col <= kMaxCols && row >= 1 && row <= kMaxRows;
}

// "A1", "A1:C3" (either corner first); FALSE for anything else.
bool ParseArea(const std::string& text, Area& area)
{
    size_t at = 0;
    long row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    if (!ParseCell(text, at, row1, col1))
        return false;
    // A single cell is an area whose two corners are the same; a second corner, if there is one,
    // overwrites this.
    row2 = row1;
    col2 = col1;
    // The increment steps over the colon before the second corner is read.
    if (at < text.size() && text[at] == ':' && !ParseCell(text, ++at, row2, col2))
        return false;
    // Whatever is left over makes the text invalid, as in "A1:B2:C3" or "A1 " with a space.
    if (at != text.size())
        return false;
    // Sorting rows and columns separately makes any two opposite corners work: "C1:A3" becomes
    // rows 1 to 3 and columns 1 to 3. The rest of the code relies on first never being beyond
    // last.
    area = Area{std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)};
    return true;
}

// A sheet name the spreadsheet takes: 1 to 31 characters, none of
// ":\/?*[]", not beginning or ending with an apostrophe.
bool IsSheetName(const std::string& name)
{
    // Converted so that the length is counted in UTF-16 units: an accented letter counts as one
    // although it takes two bytes in UTF-8. The test for empty must come first, as front and back
    // need a character.
    const std::u16string wide = win32::MultiByteToWide(name, CP_UTF8);
    return !wide.empty() && wide.size() <= kMaxSheetName && wide.find_first_of(u":\\/?*[]") == std::u16string::npos &&
        wide.front() != u'\'' && wide.back() != u'\'';
}

// One element of a value put into a cell.
bool CellOf(const VARIANT& given, Cell& cell)
{
    // Array elements and arguments can be a reference to another variant; one such level is
    // followed.
    const VARIANT& value = given.vt == (VT_BYREF | VT_VARIANT) ? *given.pvarVal : given;
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL: cell = Cell{}; return true;
    case VT_BOOL:
        cell.kind = Cell::Kind::Boolean;
        cell.flag = value.boolVal != VARIANT_FALSE;
        return true;
    case VT_BSTR: {
        std::string text;
        // Text over the limit is refused, not cut off.
        if (!TextOf(&value, text) || win32::MultiByteToWide(text, CP_UTF8).size() > kMaxCellText)
            return false;
        // An empty string leaves the cell empty and not holding a text of no length.
        cell.kind = text.empty() ? Cell::Kind::Empty : Cell::Kind::Text;
        cell.text = std::move(text);
        return true;
    }
    default: {
        CComVariant number;
        // Integers, currency and dates all become doubles, a date its serial day number. What
        // cannot be converted, such as an error value, makes the caller answer a type mismatch.
        if (FAILED(VariantChangeType(&number, &value, 0, VT_R8)))
            return false;
        cell.kind = Cell::Kind::Number;
        cell.number = number.dblVal;
        return true;
    }
    }
}

} // namespace

HRESULT CWorksheet::Make(const std::shared_ptr<Running>& running, const std::shared_ptr<Workbook>& workbook,
                         const std::shared_ptr<Sheet>& sheet, CWorksheet*& object)
{
    CComObject<CWorksheet>* made = nullptr;
    const HRESULT hr = CComObject<CWorksheet>::CreateInstance(&made);
    if (FAILED(hr))
        return hr;
    // Filled in before the object is handed out, since InvokeById uses all three without testing
    // for null. On failure the caller's pointer is left untouched.
    made->running = running;
    made->workbook = workbook;
    made->sheet = sheet;
    object = made;
    return S_OK;
}

const DispatchName* CWorksheet::GetDispatchNames()
{
    static const DispatchName names[] = {
        {u"Name", kName}, {u"Range", kRange}, {u"UsedRange", kUsedRange}, {u"Application", kApplication}, {nullptr, 0}};
    return names;
}

HRESULT CWorksheet::InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result)
{
    // This class does not derive from CNode, so it makes the check itself and adds the sheet's own
    // flag.
    if (running->Ended() || workbook->closed || sheet->closed)
        return RPC_E_DISCONNECTED;
    switch (id) {
    // The name can be set but not read: a get ends as member not found.
    case kName: return IsPut(flags) ? SetName(PutValue(params)) : DISP_E_MEMBERNOTFOUND;
    case kRange: return IsGet(flags) ? GetRange(params, result) : DISP_E_MEMBERNOTFOUND;
    case kUsedRange: return IsGet(flags) ? ReturnRange(sheet->UsedArea(), result) : DISP_E_MEMBERNOTFOUND;
    case kApplication:
        if (!IsGet(flags))
            return DISP_E_MEMBERNOTFOUND;
        if (!running->application)
            return RPC_E_DISCONNECTED;
        return ReturnDispatch(running->application, result);
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT CWorksheet::SetName(const VARIANT* value)
{
    std::string name;
    if (!TextOf(value, name))
        return DISP_E_TYPEMISMATCH;
    if (!IsSheetName(name))
        return Fail(E_INVALIDARG,
                    "\"" + name +
                        "\" is no sheet name: it has 1 to 31 characters, none of :\\/?*[], and "
                        "does not begin or end with an apostrophe.");
    // Finding the sheet itself is no clash, so it can be given the name it already has.
    if (std::shared_ptr<Sheet> other = workbook->FindSheet(name); other && other != sheet)
        return Fail(E_INVALIDARG, "The workbook already has a sheet named \"" + name + "\".");
    sheet->Rename(name);
    running->Changed(*workbook);
    return S_OK;
}

HRESULT CWorksheet::GetRange(const DISPPARAMS& params, VARIANT* result)
{
    std::string first, last;
    Area one, two;
    if (!TextOf(Argument(params, 0), first))
        return DISP_E_TYPEMISMATCH;
    if (!ParseArea(first, one))
        return Fail(E_INVALIDARG, "\"" + first + "\" is no cell reference.");
    const VARIANT* second = Argument(params, 1);
    if (Omitted(second))
        return ReturnRange(one, result);
    if (!TextOf(second, last))
        return DISP_E_TYPEMISMATCH;
    if (!ParseArea(last, two))
        return Fail(E_INVALIDARG, "\"" + last + "\" is no cell reference.");
    // Two references give the smallest rectangle that holds both: "B2" with "A4:C4" gives rows 2
    // to 4 and columns 1 to 3, that is A2:C4.
    return ReturnRange(Area{std::min(one.firstRow, two.firstRow), std::min(one.firstCol, two.firstCol),
                            std::max(one.lastRow, two.lastRow), std::max(one.lastCol, two.lastCol)},
                       result);
}

HRESULT CWorksheet::ReturnRange(const Area& area, VARIANT* result)
{
    CRange* range = nullptr;
    CComObject<CRange>* made = nullptr;
    if (HRESULT hr = CComObject<CRange>::CreateInstance(&made); FAILED(hr))
        return hr;
    range = made;
    // The range shares ownership of all it refers to, so it outlives the worksheet object it came
    // from and is stopped only by the closed and ended flags.
    range->running = running;
    range->workbook = workbook;
    range->sheet = sheet;
    range->area = area;
    return ReturnDispatch(range, result);
}

const DispatchName* CRange::GetDispatchNames()
{
    static const DispatchName names[] = {
        {u"Value", kValue}, {u"Insert", kInsert}, {u"Delete", kDelete}, {u"Application", kApplication}, {nullptr, 0}};
    return names;
}

HRESULT CRange::InvokeById(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result)
{
    if (!Answers() || sheet->closed)
        return RPC_E_DISCONNECTED;
    switch (id) {
    case kValue: return IsPut(flags) ? SetValue(PutValue(params)) : DISP_E_MEMBERNOTFOUND;
    case kInsert: return IsMethod(flags) ? Shift(Argument(params, 0), true) : DISP_E_MEMBERNOTFOUND;
    case kDelete: return IsMethod(flags) ? Shift(Argument(params, 0), false) : DISP_E_MEMBERNOTFOUND;
    case kApplication: return IsGet(flags) ? GetApplication(result) : DISP_E_MEMBERNOTFOUND;
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

// A single value fills every cell of the range. An array of one dimension
// is a row, laid into every row of the range; one of two dimensions gives
// row by row. Cells of the range beyond the array get #N/A, as the
// spreadsheet gives them.
HRESULT CRange::SetValue(const VARIANT* value)
{
    if (!value)
        return DISP_E_PARAMNOTFOUND;
    // Both ends belong to the area, hence the + 1: rows 2 to 4 are three rows.
    const long rows = area.lastRow - area.firstRow + 1, cols = area.lastCol - area.firstCol + 1;
    // Widened before multiplying, since a whole sheet's count would overflow a 32-bit long. Once
    // this has passed, the product is at most 16777216, so the plain long arithmetic in the index
    // calculations below is in range.
    if (static_cast<long long>(rows) * cols > kMaxCellsAtOnce)
        return Fail(E_OUTOFMEMORY, "The range is too large to be given a value at once.");
    // Everything is converted into this buffer first and stored in the sheet only at the end, so
    // an element that cannot be converted leaves the sheet unchanged.
    std::vector<Cell> cells(static_cast<size_t>(rows * cols));
    if (!(value->vt & VT_ARRAY)) {
        Cell cell;
        if (!CellOf(*value, cell))
            return DISP_E_TYPEMISMATCH;
        std::fill(cells.begin(), cells.end(), cell);
    } else {
        // Callers pass an array directly or by reference. A null array gets 0 dimensions and is
        // refused with the other unsupported shapes.
        SAFEARRAY* array = (value->vt & VT_BYREF) ? *value->pparray : value->parray;
        const UINT dims = array ? SafeArrayGetDim(array) : 0;
        if ((value->vt & VT_TYPEMASK) != VT_VARIANT || dims < 1 || dims > 2)
            return DISP_E_TYPEMISMATCH;
        // An upper bound below the lower one stands for an empty dimension, so these starting
        // values let no element be read until real bounds replace them.
        LONG low[2] = {0, 0}, high[2] = {-1, -1};
        for (UINT d = 0; d < dims; ++d) {
            // Dimensions are numbered from 1 in this call, unlike the arrays low and high.
            SafeArrayGetLBound(array, d + 1, &low[d]);
            SafeArrayGetUBound(array, d + 1, &high[d]);
        }
        for (long r = 0; r < rows; ++r)
            for (long c = 0; c < cols; ++c) {
                Cell& cell = cells[static_cast<size_t>(r * cols + c)];
                // Positions are counted from the array's own lower bounds, which need not be 0. A
                // row with bounds 1 to 2 put into A1:C1 gives indices 1, 2 and 3; the third is
                // past the upper bound and its cell becomes not available. With one dimension the
                // second index is not used, and r plays no part, so every row gets the same
                // values.
                LONG index[2] = {static_cast<LONG>(dims == 1 ? low[0] + c : low[0] + r), static_cast<LONG>(low[1] + c)};
                const bool inside = dims == 1 ? index[0] <= high[0] : index[0] <= high[0] && index[1] <= high[1];
                if (!inside) {
                    cell.kind = Cell::Kind::NotAvailable;
                    continue;
                }
                // A fresh variant for each element: it receives a copy and frees it at the end of
                // the pass.
                CComVariant element;
                if (FAILED(SafeArrayGetElement(array, index, &element)) || !CellOf(element, cell))
                    return DISP_E_TYPEMISMATCH;
            }
    }
    // From here nothing is refused any more; the buffer is laid out row by row, as it was filled.
    for (long r = 0; r < rows; ++r)
        for (long c = 0; c < cols; ++c)
            sheet->Set(area.firstRow + r, area.firstCol + c, cells[static_cast<size_t>(r * cols + c)]);
    sheet->Compact();
    return Changed();
}

// The change stays made; a write of the file that failed since the last
// change is told to its caller now, once.
HRESULT CRange::Changed()
{
    // This only marks the workbook and arms the timer, so an error found below stems from an
    // earlier write, not from this change. The new write is already scheduled when the old failure
    // is reported.
    running->Changed(*workbook);
    if (workbook->writeError.empty())
        return S_OK;
    // A failing result here does not mean that the cells were left alone. The exchange empties the
    // stored text, so the next change succeeds unless another write has failed meanwhile.
    return Fail(E_FAIL, std::exchange(workbook->writeError, std::string()));
}

HRESULT CRange::Shift(const VARIANT* shift, bool insert)
{
    // The default is also the only direction accepted: down for inserting, up for deleting. An
    // explicit argument can therefore confirm it but not change it, and a sideways shift is
    // refused before any cell moves.
    long direction = insert ? kShiftDown : kShiftUp;
    if (!Omitted(shift) && !LongOf(shift, direction))
        return DISP_E_TYPEMISMATCH;
    if (direction != (insert ? kShiftDown : kShiftUp))
        return Fail(E_INVALIDARG,
                    insert ? "Cells are inserted shifting down only." : "Cells are deleted shifting up only.");
    if (insert)
        sheet->InsertShiftingDown(area);
    else
        sheet->RemoveShiftingUp(area);
    // As with SetValue, the cells have moved even when this returns an earlier write's failure, so
    // a caller that repeats the call shifts them twice.
    return Changed();
}

} // namespace spreadsheet
