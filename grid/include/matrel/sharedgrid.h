// What every grid of the process shares: one set of kit properties (the
// colours among them), one master styles map with the library's base
// styles, the two context menus and the base-style identifiers the program
// reads. The application sets them up once after the kit has started and
// frees them at exit; until then the pointers are null and the identifiers
// 0, and a grid that takes its share gets nothing of them.
//
// The shared colour entries are named by texts of string resources in the
// user's language ("Negative", "Positive", "Update Back", "Update Text"),
// and the program adds its own the same way; the properties, and with them
// the colours, are common to every grid, while each grid changes styles of
// its own copy of the master map only.
#pragma once

#include <Matrel/Matrel_export.h>
#include <mfc/gdi.h>
#include <mfc/menu.h>
#include <win32/types.h>

class CGXProperties;
class CGXStylesMap;

class MATREL_API CSharedGrid {
public:
    CSharedGrid() = default;
    CSharedGrid(const CSharedGrid&) = default;
    CSharedGrid& operator=(const CSharedGrid&) = default;

    // Sets everything up: the number-entry letters, the properties with the
    // shared colours, the master map with the base styles, the library's
    // text drawing and number formatting in the kit, the document name in
    // the print header and the two menus. A second call starts afresh.
    static void Init();
    // Deletes the properties and the master map and clears the pointers,
    // and destroys the menus; every grid must be gone by then.
    static void Exit();

    // Applies the shared colours to the grid this object is part of: the
    // negative-number colour of its standard style and the colours its
    // changed rows flash in.
    virtual void InitColors();
    virtual ~CSharedGrid() = default;

    // Gives the grid this object is part of its share: a parameter object
    // when it has none, the shared properties and its own copy of the
    // master styles map, its standard style's number kind, its colours and
    // no undo recording.
    void InitSharedGrid();

    // The index of the shared colour entry named by string id, -1 when
    // there are no shared properties, no such string or no such entry; its
    // colour, 0xFFFFFFFF where the index is -1.
    static int GetColorIndex(UINT id);
    static COLORREF GetColor(UINT id);

    static CGXProperties* m_pGXSharedProperties;
    static CGXStylesMap* m_pGXSharedStylesMap;
    static CMenu m_GridMenu;
    static CMenu m_ColMenu;

    static WORD m_bsText;
    static WORD m_bsNumeric;
    static WORD m_bsCurrency;
    static WORD m_bsDate;
    static WORD m_bsTime;
    static WORD m_bsDateTime;
    static WORD m_bsBoolean;
    static WORD m_bsChapter;
    static WORD m_bsGUID;
    static WORD m_bsMemo;
    static WORD m_bsBinary;
    static WORD m_bsRichText;
    static WORD m_bsRightBiasText;
    static WORD m_bsRightBiasDateTime;
};
