// The table manager of a fuzz run: its catalogue built once, and the
// reports of bad or unexpected replies (which are what the run feeds it)
// kept quiet, as are the lines that unreadable rows write.
#pragma once

#include "datatable.h"
#include "tablemgr.h"

#include <iostream>

namespace vogprovider::fuzz {

class QuietMgr : public CTableMgr {
public:
    void OnBadReply(CDataTable&, HRESULT) override {}
    void OnUnexpectedReply(LONG, const char*, size_t) override {}
};

inline QuietMgr& Manager()
{
    static QuietMgr mgr;
    static const bool built = (std::cerr.rdbuf(nullptr), mgr.BuildCatalogue(), true);
    (void)built;
    return mgr;
}

} // namespace vogprovider::fuzz
