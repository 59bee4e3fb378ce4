#include "dialog_layout.h"
#include "window_table.h"

#include <mfc/occ.h>

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <strings.h>
#include <win32/winuser.h>

namespace afx {

namespace {

constexpr DWORD kButtonTypeMask = 0x000F;
constexpr DWORD kGroupBox = 0x0007;

// Where a laid-out container keeps its grid for the controls made later.
constexpr const char* kTemplateGrid = "afx_template_grid";

bool Is(const AFX_DLGITEM& item, const char* className) { return strcasecmp(item.className.c_str(), className) == 0; }

bool IsLabel(const AFX_DLGITEM& item) { return Is(item, "Static"); }

// OK, Cancel, Help and Apply close the dialog's bottom row.
bool IsDialogButton(const AFX_DLGITEM& item)
{
    return Is(item, "Button") && (item.style & kButtonTypeMask) <= 1 &&
        (item.id == 1 || item.id == 2 || item.id == 9 || item.id == 0x3021);
}

bool IsGroupBox(const AFX_DLGITEM& item) { return Is(item, "Button") && (item.style & kButtonTypeMask) == kGroupBox; }

bool IsPushButton(const AFX_DLGITEM& item) { return Is(item, "Button") && (item.style & kButtonTypeMask) <= 1; }

// A push button the template places, in the grid that holds it.
struct PlacedButton {
    QWidget* widget;
    QGridLayout* grid;
    int row;
};

// Push buttons that share a row of a grid are as wide as the widest of them
// and no wider, however much room their columns have, so that a row of
// buttons keeps one size; a button alone in its row still fills its
// column, as a column of buttons does. A button whose text grows later
// grows with it.
void EvenButtons(const std::vector<PlacedButton>& buttons)
{
    std::vector<int> widths(buttons.size(), 0);
    std::vector<int> sharing(buttons.size(), 0);
    for (size_t i = 0; i < buttons.size(); ++i)
        for (const PlacedButton& other : buttons)
            if (other.grid == buttons[i].grid && other.row == buttons[i].row) {
                ++sharing[i];
                widths[i] = std::max({widths[i], other.widget->sizeHint().width(), other.widget->minimumWidth()});
            }
    // Aligned in its cell, a button keeps its width while its column still
    // takes the room the layout gives it.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (sharing[i] > 1) {
            buttons[i].widget->setMinimumWidth(widths[i]);
            buttons[i].grid->setAlignment(buttons[i].widget, Qt::AlignLeft);
        }
}

// A placed group box over several rows, with the grid of what it holds.
struct Group {
    const AFX_DLGITEM* item;
    QGridLayout* grid;
    bool Holds(const AFX_DLGITEM& other) const
    {
        int col = std::max(other.col, 0);
        int first = std::max(item->col, 0);
        return &other != item && other.row >= item->row && other.row < item->row + item->rowSpan && col >= first &&
            col < first + std::max(item->colSpan, 1);
    }
};

// The templates' widths are pixels of their 8-point font, whose average
// character is 6 pixels wide; the dialog's own font scales them as it
// scales its dialog units, so that what fitted the template fits here.
constexpr int kTemplateCharWidth = 6;

int AverageCharWidth(const QFont& font)
{
    const int letters =
        QFontMetrics(font).horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (letters / 26 + 1) / 2;
}

int ScaleTemplateWidth(int width, const QFont& font)
{
    return width * std::max(AverageCharWidth(font), kTemplateCharWidth) / kTemplateCharWidth;
}

} // namespace

void LayoutDialog(QWidget* container, const AFX_DLGTEMPLATE& tmpl, const std::vector<QWidget*>& controls)
{
    auto* outer = new QVBoxLayout(container);
    auto* grid = new QGridLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    outer->addLayout(grid);
    outer->addStretch(1);
    outer->addLayout(buttons);
    for (size_t i = 0; i < tmpl.items.size() && i < controls.size(); ++i)
        if (controls[i] != nullptr && tmpl.items[i].minWidth > 0)
            controls[i]->setMinimumWidth(ScaleTemplateWidth(tmpl.items[i].minWidth, controls[i]->font()));
    std::vector<Group> groups;
    for (size_t i = 0; i < tmpl.items.size() && i < controls.size(); ++i)
        if (controls[i] != nullptr && tmpl.items[i].row >= 0 && tmpl.items[i].rowSpan > 1 &&
            IsGroupBox(tmpl.items[i])) {
            auto* inner = new QGridLayout(controls[i]);
            inner->setColumnStretch(1, 1);
            groups.push_back({&tmpl.items[i], inner});
        }
    int row = 0;
    bool labelColumns = false;
    std::vector<PlacedButton> placedButtons;
    for (size_t i = 0; i < tmpl.items.size() && i < controls.size(); ++i) {
        const AFX_DLGITEM& item = tmpl.items[i];
        QWidget* widget = controls[i];
        if (widget == nullptr)
            continue;
        if (item.row >= 0) {
            const int col = std::max(item.col, 0);
            const int rowSpan = std::max(item.rowSpan, 1);
            const int colSpan = std::max(item.colSpan, 1);
            auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.Holds(item); });
            if (group != groups.end())
                group->grid->addWidget(widget, item.row - group->item->row, col - std::max(group->item->col, 0),
                                       rowSpan, colSpan);
            else
                grid->addWidget(widget, item.row, col, rowSpan, colSpan);
            if (IsPushButton(item) && rowSpan == 1 && colSpan == 1)
                placedButtons.push_back({widget, group != groups.end() ? group->grid : grid, item.row});
            row = std::max(row, item.row + rowSpan);
            continue;
        }
        if (IsDialogButton(item)) {
            buttons->addWidget(widget);
            continue;
        }
        labelColumns = true;
        // A label shares its row with the control it names.
        bool labelled = IsLabel(item) && i + 1 < tmpl.items.size() && !IsLabel(tmpl.items[i + 1]) &&
            tmpl.items[i + 1].row < 0 && !IsDialogButton(tmpl.items[i + 1]) && !IsGroupBox(tmpl.items[i + 1]);
        if (labelled && i + 1 < controls.size() && controls[i + 1] != nullptr) {
            grid->addWidget(widget, row, 0);
            grid->addWidget(controls[i + 1], row, 1);
            ++i;
        } else {
            grid->addWidget(widget, row, 0, 1, 2);
        }
        ++row;
    }
    // The controls that labels name take the width to spare; a template that
    // places its controls itself shares it by their own policies, so a
    // button placed in the second column keeps its size.
    if (labelColumns)
        grid->setColumnStretch(1, 1);
    EvenButtons(placedButtons);
    container->setProperty(kTemplateGrid, QVariant::fromValue<QObject*>(grid));
}

bool PlaceInTemplateLayout(QWidget* container, QWidget* widget)
{
    auto* grid = container ? qobject_cast<QGridLayout*>(container->property(kTemplateGrid).value<QObject*>()) : nullptr;
    if (grid == nullptr)
        return false;
    grid->addWidget(widget, grid->rowCount(), 0, 1, 2);
    return true;
}

bool CreateTemplateControls(HWND parent, QWidget* container, const AFX_DLGTEMPLATE& tmpl)
{
    std::vector<QWidget*> widgets;
    COccManager* controls = AfxGetOccManager();
    bool hostsControls = false;
    for (const AFX_DLGITEM& item : tmpl.items) {
        HWND control = nullptr;
        // A registered window class wins over a control of the same name.
        if (controls && !FindKind(item.className.c_str()) && controls->IsControlClass(item.className.c_str())) {
            control = controls->CreateDlgControl(*CWnd::FromHandle(parent), item);
            if (control == nullptr)
                return false;
            hostsControls = true;
        } else {
            auto id = reinterpret_cast<HMENU>(static_cast<uintptr_t>(static_cast<WORD>(item.id)));
            control = CreateWindowExA(0, item.className.c_str(), item.caption.c_str(),
                                      item.style | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, id, nullptr, nullptr);
        }
        WindowRecord* record = control ? Record(control) : nullptr;
        widgets.push_back(record ? record->widget.data() : nullptr);
    }
    if (container)
        LayoutDialog(container, tmpl, widgets);
    return !hostsControls || controls->BindDlgControls(*CWnd::FromHandle(parent), tmpl);
}

} // namespace afx
