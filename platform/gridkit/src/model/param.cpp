/*
 * Stores and loads a grid's parameters through an MFC archive: cell data, styles, sizes, hidden
 * rows and columns, switches and an optional print device. The stream carries no field names, so
 * the loading branch has to read in exactly the order the storing branch writes. Loading fills
 * locals, checks them and then assigns the members in one block. StoreMore and LoadMore mark the
 * place after the built-in fields where further data goes, and both do nothing here.
 */
#include <gridkit/model/param.h>

#include <functional>
#include <mfc/file.h>

IMPLEMENT_SERIAL(CGXGridParam, CObject, 1)
IMPLEMENT_SERIAL(CGXPrintDevice, CObject, 1)

void CGXPrintDevice::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_printerName << m_bLandscape << static_cast<LONG>(m_nPaperWidth) << static_cast<LONG>(m_nPaperHeight)
           << static_cast<LONG>(m_nCopies);
        return;
    }
    // Locals take the values first, so a short archive or a failed check leaves the device's
    // members as they were.
    CString name;
    BOOL landscape = FALSE;
    LONG width = 0, height = 0, copies = 0;
    ar >> name >> landscape >> width >> height >> copies;
    // Zero is refused along with negative numbers: a paper size or a copy count has to be at least
    // 1.
    if (width <= 0 || height <= 0 || copies <= 0)
        throw new CArchiveException(CArchiveException::genericException);
    m_printerName = name;
    m_bLandscape = landscape;
    m_nPaperWidth = width;
    m_nPaperHeight = height;
    m_nCopies = copies;
}

CGXGridParam::CGXGridParam() = default;
CGXGridParam::~CGXGridParam() = default;

// Returns the old flag so that a caller can put it back afterwards. It is a flag and not a
// counter, so nested users must restore what they got instead of passing FALSE.
BOOL CGXGridParam::SetLockDrawing(BOOL lock)
{
    BOOL previous = m_bLockDrawing;
    m_bLockDrawing = lock;
    return previous;
}

// Works like SetLockDrawing: keep the result and pass it back to end the change.
BOOL CGXGridParam::SetLayoutChanging(BOOL changing)
{
    BOOL previous = m_bLayoutChanging;
    m_bLayoutChanging = changing;
    return previous;
}

namespace {

void StoreSizes(CArchive& ar, const CGXSparseArray<int>& sizes)
{
    // The count goes first because LoadSizes has no other way to know where the pairs end.
    ar << static_cast<DWORD>(sizes.GetCount());
    for (const auto& [i, size] : sizes)
        ar << i << static_cast<LONG>(size);
}

void LoadSizes(CArchive& ar, CGXSparseArray<int>& sizes)
{
    DWORD count = 0;
    ar >> count;
    for (DWORD n = 0; n < count; ++n) {
        ROWCOL i = 0;
        LONG size = 0;
        ar >> i >> size;
        // A size of 0 is accepted, a negative one is not. Serialize passes in local arrays, so a
        // throw halfway through leaves the grid's own sizes alone.
        if (size < 0)
            throw new CArchiveException(CArchiveException::genericException);
        sizes.Set(i, size);
    }
}

void StoreFlags(CArchive& ar, const CGXSparseArray<BOOL>& flags)
{
    // Just the indices are written, without their values. LoadFlags sets TRUE for each index it
    // reads, so being in the array is what counts as the flag.
    ar << static_cast<DWORD>(flags.GetCount());
    for (const auto& entry : flags)
        ar << entry.first;
}

void LoadFlags(CArchive& ar, CGXSparseArray<BOOL>& flags)
{
    DWORD count = 0;
    ar >> count;
    for (DWORD n = 0; n < count; ++n) {
        ROWCOL i = 0;
        ar >> i;
        flags.Set(i, TRUE);
    }
}

} // namespace

void CGXGridParam::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        m_data.Serialize(ar);
        // This byte tells the loader whether a styles map follows. The print device below uses the
        // same scheme.
        ar << static_cast<BYTE>(GetStylesMap() ? 1 : 0);
        if (GetStylesMap())
            GetStylesMap()->Serialize(ar);
        ar << static_cast<LONG>(m_nDefaultRowHeight) << static_cast<LONG>(m_nDefaultColWidth);
        StoreSizes(ar, m_rowHeights);
        StoreSizes(ar, m_colWidths);
        StoreFlags(ar, m_hiddenRows);
        StoreFlags(ar, m_hiddenCols);
        ar << m_nFrozenRows << m_nFrozenCols << m_nHeaderRows << m_nHeaderCols;
        ar << static_cast<LONG>(m_nZoom) << static_cast<LONG>(m_nMaxColWidth);
        ar << m_bSortOnHeaderClick << m_trackFlags << m_bRefuseDrops;
        ar << m_bNumberedRowHeaders << m_bNumberedColHeaders << m_bEnableSelection;
        ar << static_cast<BYTE>(m_printDevice ? 1 : 0);
        if (m_printDevice)
            m_printDevice->Serialize(ar);
        StoreMore(ar);
        return;
    }
    // Everything is read before anything changes, so a bad archive leaves
    // this object as it was.
    CGXData data;
    data.Serialize(ar);
    BYTE hasMap = 0;
    ar >> hasMap;
    std::unique_ptr<CGXStylesMap> map;
    if (hasMap) {
        map = std::make_unique<CGXStylesMap>();
        map->Serialize(ar);
    }
    LONG rowHeight = 0, colWidth = 0, zoom = 0, maxWidth = 0;
    ar >> rowHeight >> colWidth;
    CGXSparseArray<int> rowHeights, colWidths;
    CGXSparseArray<BOOL> hiddenRows, hiddenCols;
    LoadSizes(ar, rowHeights);
    LoadSizes(ar, colWidths);
    LoadFlags(ar, hiddenRows);
    LoadFlags(ar, hiddenCols);
    ROWCOL frozenRows = 0, frozenCols = 0, headerRows = 0, headerCols = 0;
    ar >> frozenRows >> frozenCols >> headerRows >> headerCols;
    ar >> zoom >> maxWidth;
    BOOL sortOnHeaderClick = FALSE, refuseDrops = FALSE;
    UINT trackFlags = 0;
    ar >> sortOnHeaderClick >> trackFlags >> refuseDrops;
    BOOL numberedRows = FALSE, numberedCols = FALSE, selection = FALSE;
    ar >> numberedRows >> numberedCols >> selection;
    BYTE hasDevice = 0;
    ar >> hasDevice;
    std::unique_ptr<CGXPrintDevice> device;
    if (hasDevice) {
        device = std::make_unique<CGXPrintDevice>();
        device->Serialize(ar);
    }
    // Header rows and columns must lie within the frozen ones: 2 header rows with 1 frozen row is
    // refused. Default sizes may be 0, but the zoom and the maximum column width may not.
    if (rowHeight < 0 || colWidth < 0 || zoom <= 0 || maxWidth <= 0 || headerRows > frozenRows ||
        headerCols > frozenCols)
        throw new CArchiveException(CArchiveException::genericException);
    // The extra data is read now, while a failure can still leave this object untouched. The
    // returned function does the assigning and runs after the members are set.
    std::function<void()> commitMore = LoadMore(ar);
    m_data = data;
    // Without a map in the archive the current one stays in place.
    if (map)
        m_stylesMap = std::move(map);
    m_nDefaultRowHeight = rowHeight;
    m_nDefaultColWidth = colWidth;
    m_rowHeights = rowHeights;
    m_colWidths = colWidths;
    m_hiddenRows = hiddenRows;
    m_hiddenCols = hiddenCols;
    m_nFrozenRows = frozenRows;
    m_nFrozenCols = frozenCols;
    m_nHeaderRows = headerRows;
    m_nHeaderCols = headerCols;
    m_nZoom = zoom;
    m_nMaxColWidth = maxWidth;
    m_bSortOnHeaderClick = sortOnHeaderClick;
    m_trackFlags = trackFlags;
    m_bRefuseDrops = refuseDrops;
    m_bNumberedRowHeaders = numberedRows;
    m_bNumberedColHeaders = numberedCols;
    m_bEnableSelection = selection;
    // Assigned without a test, unlike the styles map, so an archive without a print device leaves
    // none set.
    m_printDevice = std::move(device);
    // The selection and the current cell are not in the archive, and the old ones refer to the
    // replaced contents, so both are cleared.
    m_selection.DeleteAll();
    m_nCurrentRow = m_nCurrentCol = GX_INVALID;
    commitMore();
}

void CGXGridParam::StoreMore(CArchive&) {}

// Serialize calls the result without testing it, so even the do-nothing case has to return
// something callable. An empty std::function would throw there.
std::function<void()> CGXGridParam::LoadMore(CArchive&)
{
    return [] {};
}
