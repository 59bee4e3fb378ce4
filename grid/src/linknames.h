// The names by which linked and dropped rows meet a grid's columns: the part
// of a column name after its last '.', so that "statics.firmId" meets
// "firmId" and "dynamics.firmId". The optional speed index of the host's
// order, trade and quote identifiers numbers rows, it identifies nothing,
// so it never takes part.
#pragma once

#include <matrel/clipboard.h>
#include <mfc/cstring.h>

namespace matrel::detail {

inline constexpr const char* kSpeedIndex = "speedIndex";

inline CString ShortName(const CString& name)
{
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Mid(dot + 1);
}

// The short name of an entry that may be matched: a key entry other than
// the speed index; empty for any other entry.
inline CString MatchedKeyName(const CClipBoardEntry& entry)
{
    if (!entry.m_bKey)
        return CString();
    CString name = ShortName(entry.m_strName);
    return name == kSpeedIndex ? CString() : name;
}

} // namespace matrel::detail
