// Holds a grid parameter's layout flag set while the grid's layout is
// changed in bulk, and puts its former value back at the end of the scope.
#pragma once

#include <gridkit/model/param.h>

namespace matrel::detail {

class LayoutChanging {
public:
    explicit LayoutChanging(CGXGridParam* param) : m_param(param)
    {
        if (m_param)
            m_previous = m_param->SetLayoutChanging(TRUE);
    }
    ~LayoutChanging()
    {
        if (m_param)
            m_param->SetLayoutChanging(m_previous);
    }
    LayoutChanging(const LayoutChanging&) = delete;
    LayoutChanging& operator=(const LayoutChanging&) = delete;

private:
    CGXGridParam* m_param;
    BOOL m_previous = FALSE;
};

} // namespace matrel::detail
