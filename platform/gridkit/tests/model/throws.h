// MFC-style exceptions are pointers the catcher deletes.
#pragma once

#include <mfc/exceptions.h>

template <typename E, typename F>
bool ThrowsAndDeletes(F f)
{
    try {
        f();
    } catch (E* e) {
        e->Delete();
        return true;
    }
    return false;
}
