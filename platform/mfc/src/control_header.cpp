// The list view's header as a window: its items are the columns' headings
// on the QHeaderView of the list's QTreeWidget.
#include "control_kinds.h"
#include "text.h"
#include "window_table.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <mfc/headerctrl.h>

// Answers the header messages from a QHeaderView. Heading text, alignment and the item's lParam
// live in the view's model under separate roles, while widths and the sort arrow belong to the
// view. HeaderProc reads and writes them, with FormatOf and SetFormat translating the HDF_ bits.
// WatchHeader carries news the other way, from the view's signals to the parent; CreateHeader
// makes no such connection itself.
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

namespace {

using afx::CopyOut;

// A header made on its own has headings of its own, none to begin with.
QWidget* CreateHeader(HWND, const CREATESTRUCT&, QWidget* parent)
{
    auto* header = new QHeaderView(Qt::Horizontal, parent);
    // setModel does not take ownership, so the model is made a child of the header and goes away
    // with it.
    header->setModel(new QStandardItemModel(0, 0, header));
    return header;
}

int FormatOf(const QHeaderView& header, int index)
{
    const auto align = Qt::Alignment(header.model()->headerData(index, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    // A heading with no alignment stored reads as 0 and so reports HDF_LEFT.
    int format = HDF_STRING | (align & Qt::AlignRight ? HDF_RIGHT : align & Qt::AlignHCenter ? HDF_CENTER : HDF_LEFT);
    // The view has one sort arrow for all its columns, so at most one of them reports a sort bit.
    if (header.isSortIndicatorShown() && header.sortIndicatorSection() == index)
        format |= header.sortIndicatorOrder() == Qt::AscendingOrder ? HDF_SORTUP : HDF_SORTDOWN;
    return format;
}

void SetFormat(QHeaderView& header, int index, int format)
{
    // The justification is a value under a mask, so it is compared whole and not bit by bit.
    const int justify = format & HDF_JUSTIFYMASK;
    const Qt::Alignment align = Qt::AlignVCenter |
        (justify == HDF_RIGHT        ? Qt::AlignRight
             : justify == HDF_CENTER ? Qt::AlignHCenter
                                     : Qt::AlignLeft);
    // Stored as an int because FormatOf reads it back with toInt.
    header.model()->setHeaderData(index, Qt::Horizontal, static_cast<int>(align), Qt::TextAlignmentRole);
    if (format & (HDF_SORTUP | HDF_SORTDOWN)) {
        header.setSortIndicatorShown(true);
        // Showing the arrow here takes it from the column that had it. If both sort bits are
        // given, ascending wins.
        header.setSortIndicator(index, format & HDF_SORTUP ? Qt::AscendingOrder : Qt::DescendingOrder);
    } else if (header.isSortIndicatorShown() && header.sortIndicatorSection() == index) {
        // Only the column that holds the arrow may hide it; a format without sort bits for column
        // 0 leaves an arrow on column 2 alone.
        header.setSortIndicatorShown(false);
    }
}

LRESULT HeaderProc(HWND, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    auto* header = qobject_cast<QHeaderView*>(widget);
    if (header == nullptr || header->model() == nullptr) {
        handled = false;
        return 0;
    }
    const int index = static_cast<int>(static_cast<LONG>(wParam));
    // The item messages below refuse an index outside the columns, -1 included, before they touch
    // the model or the view.
    const bool there = index >= 0 && index < header->count();
    QAbstractItemModel& model = *header->model();
    switch (message) {
    case HDM_GETITEMCOUNT: return header->count();
    case HDM_GETITEMA: {
        auto* item = reinterpret_cast<HDITEMA*>(lParam);
        if (!there || item == nullptr)
            return FALSE;
        if (item->mask & HDI_WIDTH)
            item->cxy = header->sectionSize(index);
        // Text longer than the buffer is cut to cchTextMax - 1 bytes and a closing null.
        if ((item->mask & HDI_TEXT) && item->pszText)
            CopyOut(afx::FromQt(model.headerData(index, Qt::Horizontal).toString()), item->pszText, item->cchTextMax);
        if (item->mask & HDI_FORMAT)
            item->fmt = FormatOf(*header, index);
        // A column whose lParam was never set has no value under this role and reads as 0.
        if (item->mask & HDI_LPARAM)
            item->lParam = static_cast<LPARAM>(model.headerData(index, Qt::Horizontal, Qt::UserRole).toLongLong());
        return TRUE;
    }
    case HDM_SETITEMA: {
        auto* item = reinterpret_cast<const HDITEMA*>(lParam);
        if (!there || item == nullptr)
            return FALSE;
        if (item->mask & HDI_TEXT)
            model.setHeaderData(index, Qt::Horizontal, afx::ToQt(item->pszText ? item->pszText : ""));
        if (item->mask & HDI_FORMAT)
            SetFormat(*header, index, item->fmt);
        if (item->mask & HDI_LPARAM)
            model.setHeaderData(index, Qt::Horizontal, static_cast<qlonglong>(item->lParam), Qt::UserRole);
        // A negative width is passed over while the other fields still apply. A new width makes
        // the view emit sectionResized, so a watched header reports it to the parent.
        if ((item->mask & HDI_WIDTH) && item->cxy >= 0)
            header->resizeSection(index, item->cxy);
        return TRUE;
    }
    case HDM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!there || rect == nullptr)
            return FALSE;
        // The position is that of the visible area. A column at 100 and 80 wide spans 100 to 180;
        // scrolled by 150 it spans -50 to 30.
        const int left = header->sectionViewportPosition(index);
        *rect = RECT{left, 0, left + header->sectionSize(index), header->height()};
        return TRUE;
    }
    default: handled = false; return 0;
    }
}

} // namespace

namespace afx {

void RegisterHeaderKind()
{
    RegisterKind({"SysHeader32", &CreateHeader, &afx::HandledBy<HeaderProc>, &afx::MakeWrapper<CHeaderCtrl>});
}

void WatchHeader(HWND hwnd, QHeaderView* header)
{
    // The header is also the connection's context, so the slot ends with it.
    QObject::connect(header, &QHeaderView::sectionClicked, header, [hwnd](int section) {
        NMHEADERA click{};
        click.hdr.code = HDN_ITEMCLICKA;
        click.iItem = section;
        NotifyParent(hwnd, click.hdr);
    });
    QObject::connect(header, &QHeaderView::sectionResized, header, [hwnd](int section, int, int size) {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = size;
        NMHEADERA change{};
        change.hdr.code = HDN_ITEMCHANGEDA;
        change.iItem = section;
        // item lives only for this call, so a receiver must copy what it needs and not keep the
        // pointer.
        change.pitem = &item;
        NotifyParent(hwnd, change.hdr);
    });
}

} // namespace afx
