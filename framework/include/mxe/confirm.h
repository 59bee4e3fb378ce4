// The confirmation policy every window asks before an action on the host:
// never (level 0), only when the action covers more than one thing (1, the
// default), or always (2). The process has one, gConfirm, which takes the
// user's level from the profile at each log-in.
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/cstring.h>

// "Are you sure?", the question when the caller gives no text of its own.
constexpr UINT IDS_MXE_ARE_YOU_SURE = 220;
// The profile entry of the level, in section "Options".
MXE_API extern const char* const gszConfirm;

class MXE_API CConfirm {
public:
    enum Level { Never = 0, OnMultiple = 1, Always = 2 };

    // The profile's level; a level outside 0 to 2 is taken as the default
    // 1, so that a damaged value never turns confirmation off.
    void Load();
    void Save();

    // Asks "Are you sure?"-like questions (Yes and No, No the default) when
    // the level wants one for count things; TRUE without asking otherwise,
    // else TRUE for Yes only. The text is the string formatId with every
    // integer placeholder given count, or string 220 for formatId 0.
    BOOL AskIfSure(UINT formatId, int count);
    BOOL AskIfSure(CString& text, int count);

    int m_nLevel = 0;
};

MXE_API extern CConfirm gConfirm;
