#pragma once

class CWnd;

namespace mxe::detail {

// Whether upper stands higher than lower in the window order, where the
// latest raised (an MDI child as it is activated) stands highest: compared
// between the two windows' branches below their nearest common parent. A
// window not shown stands below one that is, and windows of different
// top-level windows are not ordered.
bool StandsAbove(const CWnd& upper, const CWnd& lower);

} // namespace mxe::detail
