#include "window_order.h"

#include <mfc/wnd.h>

#include <QWidget>
#include <vector>

namespace mxe::detail {

namespace {

// From the top-level window down to widget.
std::vector<QWidget*> Chain(QWidget* widget)
{
    std::vector<QWidget*> chain;
    for (QWidget* w = widget; w; w = w->parentWidget())
        chain.insert(chain.begin(), w);
    return chain;
}

} // namespace

bool StandsAbove(const CWnd& upper, const CWnd& lower)
{
    QWidget* a = upper.GetWidget();
    QWidget* b = lower.GetWidget();
    if (a == nullptr || b == nullptr)
        return a != nullptr;
    const std::vector<QWidget*> up = Chain(a);
    const std::vector<QWidget*> down = Chain(b);
    if (up.front() != down.front())
        return false;
    size_t level = 1;
    while (level < up.size() && level < down.size() && up[level] == down[level])
        ++level;
    if (level == up.size() || level == down.size())
        return false;
    // A widget's children are kept in stacking order, the topmost last.
    const QObjectList& siblings = up[level - 1]->children();
    return siblings.indexOf(up[level]) > siblings.indexOf(down[level]);
}

} // namespace mxe::detail
