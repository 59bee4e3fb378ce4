// A grid column looked up in a second rowset by a key field of the grid's
// own. The rowset object owns the grid's foreign columns by field and
// deletes them when its rowset closes.
#pragma once

#include <Matrel/Matrel_export.h>

class MATREL_API CForeignColumn {
public:
    CForeignColumn() = default;
    virtual ~CForeignColumn();
    CForeignColumn(const CForeignColumn&) = delete;
    CForeignColumn& operator=(const CForeignColumn&) = delete;
};
