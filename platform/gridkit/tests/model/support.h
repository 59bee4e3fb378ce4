// What the model tests share: MFC-style exceptions are pointers the catcher
// deletes, and objects go through an archive and back.
#pragma once

#include <mfc/exceptions.h>
#include <mfc/file.h>

template <typename E, typename F> bool ThrowsAndDeletes(F f)
{
    try {
        f();
    } catch (E* e) {
        e->Delete();
        return true;
    }
    return false;
}

// Stores `source` and loads what was stored into `target`.
template <typename T> void ThroughArchive(T& source, T& target)
{
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        source.Serialize(out);
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    target.Serialize(in);
}
