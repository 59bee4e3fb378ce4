// MFC throws exceptions as pointers the catcher deletes: true when body threw
// an E, which is deleted.
#pragma once

namespace mfc_test {

template <typename E, typename F> bool Throws(F&& body)
{
    try {
        body();
    } catch (E* e) {
        e->Delete();
        return true;
    }
    return false;
}

} // namespace mfc_test
