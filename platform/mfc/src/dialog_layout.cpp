#include "dialog_layout.h"
#include "window_table.h"

#include <mfc/occ.h>

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <strings.h>
#include <win32/winuser.h>

namespace afx {

namespace {

constexpr DWORD kButtonTypeMask = 0x000F;
constexpr DWORD kGroupBox = 0x0007;

// Where a laid-out container keeps its grid for the controls made later.
constexpr const char* kTemplateGrid = "afx_template_grid";

// Set on a dialog window until it shows or is first measured.
constexpr const char* kSettlePending = "afx_settle_pending";

// Marks the layouts the template layout made, the only ones whose controls
// a program's move takes out.
constexpr const char* kTemplateLayout = "afx_template_layout";

QLayout* MarkTemplateLayout(QLayout* layout)
{
    layout->setProperty(kTemplateLayout, true);
    return layout;
}

// The place a control had in the layout before the program moved it: the
// layout keeps the room the control took, so that the controls nobody moved
// stay where they were, and no longer touches the control.
class HeldPlace : public QLayoutItem {
public:
    explicit HeldPlace(const QLayoutItem& control)
        : QLayoutItem(control.alignment()), m_hint(control.sizeHint()), m_minimum(control.minimumSize()),
          m_maximum(control.maximumSize()), m_expanding(control.expandingDirections()), m_empty(control.isEmpty()),
          m_rect(control.geometry())
    {
    }
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSize() const override { return m_minimum; }
    QSize maximumSize() const override { return m_maximum; }
    Qt::Orientations expandingDirections() const override { return m_expanding; }
    bool isEmpty() const override { return m_empty; }
    void setGeometry(const QRect& rect) override { m_rect = rect; }
    QRect geometry() const override { return m_rect; }

private:
    QSize m_hint, m_minimum, m_maximum;
    Qt::Orientations m_expanding;
    bool m_empty;
    QRect m_rect;
};

// A control nobody moved, once the program has placed one: it keeps the
// sizes it had then, so that what is filled in, hidden or shown later does
// not move it away from the placed one, yet it still follows the dialog
// when that is resized.
class FrozenItem : public QWidgetItem {
public:
    explicit FrozenItem(const QLayoutItem& control)
        : QWidgetItem(control.widget()), m_hint(control.sizeHint()), m_minimum(control.minimumSize()),
          m_maximum(control.maximumSize()), m_expanding(control.expandingDirections()), m_empty(control.isEmpty())
    {
        setAlignment(control.alignment());
    }
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSize() const override { return m_minimum; }
    QSize maximumSize() const override { return m_maximum; }
    Qt::Orientations expandingDirections() const override { return m_expanding; }
    bool hasHeightForWidth() const override { return false; }
    // Hidden or shown, it keeps its place, so the others stay put.
    bool isEmpty() const override { return m_empty; }

private:
    QSize m_hint, m_minimum, m_maximum;
    Qt::Orientations m_expanding;
    bool m_empty;
};

// Puts the item made from the one at index in its place.
template <typename Make> void ReplaceItem(QLayout* layout, int index, Make make)
{
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, col = 0, rowSpan = 0, colSpan = 0;
        grid->getItemPosition(index, &row, &col, &rowSpan, &colSpan);
        std::unique_ptr<QLayoutItem> item(grid->takeAt(index));
        grid->addItem(make(*item), row, col, rowSpan, colSpan, item->alignment());
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        std::unique_ptr<QLayoutItem> item(box->takeAt(index));
        box->insertItem(index, make(*item));
    }
}

// The widget whose template layout holds the controls of widget's layouts:
// the dialog itself, or the dialog a group box lies in.
QWidget* TemplateContainer(QWidget* widget)
{
    while (widget->parentWidget() != nullptr && !widget->property(kTemplateGrid).isValid())
        widget = widget->parentWidget();
    return widget;
}

// Freezes every control of the dialog's template layouts but the one; a
// dialog inside it (a page) keeps its own.
void FreezeTemplateLayout(QWidget* dialog, QWidget* except)
{
    for (QLayout* layout : dialog->findChildren<QLayout*>()) {
        if (!layout->property(kTemplateLayout).toBool() || layout->parentWidget() == nullptr ||
            TemplateContainer(layout->parentWidget()) != dialog)
            continue;
        // Replacing an item of a grid puts it last, so the controls are
        // found again by name rather than by their places.
        std::vector<QWidget*> controls;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget() != nullptr && item->widget() != except && dynamic_cast<FrozenItem*>(item) == nullptr)
                controls.push_back(item->widget());
        }
        for (QWidget* control : controls)
            ReplaceItem(layout, layout->indexOf(control), [](const QLayoutItem& item) { return new FrozenItem(item); });
    }
}

// Marks the controls made from the template's items. A window made later
// and put in the next row stays the layout's to place.
constexpr const char* kTemplateItem = "afx_template_item";

// The template layout under layout that holds widget, a control of the
// template, with the widget's index in it.
QLayout* HoldingLayout(QLayout* layout, QWidget* widget, int& index)
{
    if (layout == nullptr)
        return nullptr;
    if ((index = layout->indexOf(widget)) >= 0)
        return layout->property(kTemplateLayout).toBool() && widget->property(kTemplateItem).toBool() ? layout
                                                                                                      : nullptr;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            if (QLayout* found = HoldingLayout(inner, widget, index))
                return found;
    return nullptr;
}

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
    for (QLayout* layout : std::initializer_list<QLayout*>{outer, grid, buttons})
        MarkTemplateLayout(layout);
    buttons->addStretch(1);
    outer->addLayout(grid);
    outer->addStretch(1);
    outer->addLayout(buttons);
    for (QWidget* control : controls)
        if (control != nullptr)
            control->setProperty(kTemplateItem, true);
    for (size_t i = 0; i < tmpl.items.size() && i < controls.size(); ++i)
        if (controls[i] != nullptr && tmpl.items[i].minWidth > 0)
            controls[i]->setMinimumWidth(ScaleTemplateWidth(tmpl.items[i].minWidth, controls[i]->font()));
    std::vector<Group> groups;
    for (size_t i = 0; i < tmpl.items.size() && i < controls.size(); ++i)
        if (controls[i] != nullptr && tmpl.items[i].row >= 0 && tmpl.items[i].rowSpan > 1 &&
            IsGroupBox(tmpl.items[i])) {
            auto* inner = new QGridLayout(controls[i]);
            MarkTemplateLayout(inner);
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

namespace {

} // namespace

void HoldTemplatePlace(QWidget* widget)
{
    QWidget* parent = widget ? widget->parentWidget() : nullptr;
    int index = -1;
    QLayout* layout = parent ? HoldingLayout(parent->layout(), widget, index) : nullptr;
    if (layout == nullptr)
        return;
    // Fitting or placing the dialog again as it shows would move the others
    // away from the control the program placed beside them, on the screen
    // as well.
    QWidget* dialog = TemplateContainer(parent);
    dialog->setAttribute(Qt::WA_Resized, true);
    if (dialog->isWindow())
        dialog->setAttribute(Qt::WA_Moved, true);
    FreezeTemplateLayout(dialog, widget);
    // Freezing may have put the items of the layout in another order.
    index = layout->indexOf(widget);
    ReplaceItem(layout, index, [](const QLayoutItem& control) { return new HeldPlace(control); });
}

void AwaitMeasuring(QWidget* dialog) { dialog->setProperty(kSettlePending, true); }

void SettleBeforeMeasuring(QWidget* widget)
{
    QWidget* dialog = widget ? widget->window() : nullptr;
    if (dialog == nullptr || !dialog->property(kSettlePending).toBool())
        return;
    dialog->setProperty(kSettlePending, QVariant());
    auto* settling = dynamic_cast<SettlingDialog*>(dialog);
    if (dialog->isVisible() || settling == nullptr)
        return;
    // Its window made first, as showing makes it, so that its frame is known.
    dialog->winId();
    // Polished, the controls have the fonts and sizes they show with.
    dialog->ensurePolished();
    if (QLayout* layout = dialog->layout())
        layout->activate();
    // The size showing would give it. Showing fits it again to what the
    // program filled in since (a grid's rows, a list's items), as it would
    // have, unless the program sized it or moved one of its controls: the
    // places the program measured then stand.
    if (!dialog->testAttribute(Qt::WA_Resized)) {
        dialog->adjustSize();
        dialog->setAttribute(Qt::WA_Resized, false);
    }
    // A hidden window hears of its new size only when shown, and the layout
    // may have placed the controls for the size it had before (a new
    // window's default one).
    if (QLayout* layout = dialog->layout()) {
        layout->setGeometry(dialog->contentsRect());
        // What changes from now on is measured afresh when the dialog shows.
        layout->invalidate();
    }
    settling->PlaceAsShown();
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
