// The Settings page (dialog 101) and the confirmation's question, in
// English and Hungarian.
#include "resources.h"

#include <mxe/confirm.h>
#include <mxe/optionspage.h>

#include <mfc/resource.h>
#include <mfc/winconst.h>

namespace mxe::detail {

namespace {

// Both tables below fill this by position, and all the fields have one type, so the compiler does
// not notice two texts in the wrong order. A new field needs its text at the same place in both
// tables.
struct PageTexts {
    const char* caption;
    const char* workspace;
    const char* autoLoad;
    const char* autoSave;
    const char* confirmation;
    const char* never;
    const char* onMultiple;
    const char* always;
    const char* windows;
    const char* saveLastPosition;
    const char* grid;
    const char* dragDrop;
    const char* updates;
    const char* flashDelay;
    const char* seconds;
};

// The & marks the letter that reaches a control with Alt; the five letters used here differ from
// each other.
const PageTexts kEnglish{"Settings",
                         "Workspace",
                         "Auto &load",
                         "Auto &save",
                         "Confirmation",
                         "&Never",
                         "On &multiple actions",
                         "&Always",
                         "Windows",
                         "Save Last Position",
                         "Grid",
                         "Enable Drag N Drop",
                         "Updates",
                         "Flash Delay:",
                         "Secs."};

// These texts carry no &, so the Hungarian page offers no Alt letters.
const PageTexts kHungarian{"Beállítások",
                           "Munkaterület",
                           "Automatikus betöltés",
                           "Automatikus mentés",
                           "Megerősítés",
                           "Soha",
                           "Többszörös műveleteken",
                           "Mindig",
                           "Ablakok",
                           "Utolsó pozícó mentése",
                           "Táblázat",
                           "Átmozgatás eng.",
                           "Frissítések",
                           "Villogás ideje:",
                           "mperc."};

// The workspace and confirmation groups side by side, the windows and grid
// groups below them, the updates group across the page.
AFX_DLGTEMPLATE OptionsPage(const PageTexts& t, LANGID language)
{
    // Each check box is a tab stop of its own. The radio style leaves WS_TABSTOP out, since only
    // the first button of the group takes it and the arrow keys move among the rest.
    constexpr DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    constexpr DWORD radio = BS_AUTORADIOBUTTON;
    // Items are placed by row, then column, and a group box adds the rows and columns it spans:
    // the confirmation box at 0, 1 with 3, 2 surrounds the buttons in rows 0 to 2. The order of
    // the three radio buttons matters, because DDX_Radio turns it into the level: Never is 0, On
    // multiple actions 1, Always 2. WS_GROUP starts their group at Never, and the next WS_GROUP,
    // on Save Last Position, ends it.
    return {IDD_MXE_OPTIONS,
            t.caption,
            WS_CHILD | WS_CAPTION,
            {
                AfxPlaceDlgItem({IDC_STATIC, "Button", t.workspace, BS_GROUPBOX}, 0, 0, 3),
                AfxPlaceDlgItem({IDC_MXE_AUTO_LOAD, "Button", t.autoLoad, check | WS_GROUP}, 0, 0),
                AfxPlaceDlgItem({IDC_MXE_AUTO_SAVE, "Button", t.autoSave, check}, 1, 0),
                AfxPlaceDlgItem({IDC_STATIC, "Button", t.confirmation, BS_GROUPBOX}, 0, 1, 3, 2),
                AfxPlaceDlgItem({IDC_MXE_CONFIRM_NEVER, "Button", t.never, radio | WS_GROUP | WS_TABSTOP}, 0, 1),
                AfxPlaceDlgItem({IDC_MXE_CONFIRM_MULTIPLE, "Button", t.onMultiple, radio}, 1, 1),
                AfxPlaceDlgItem({IDC_MXE_CONFIRM_ALWAYS, "Button", t.always, radio}, 2, 1),
                AfxPlaceDlgItem({IDC_STATIC, "Button", t.windows, BS_GROUPBOX}, 3, 0, 2),
                AfxPlaceDlgItem({IDC_MXE_SAVE_WINDOW_POS, "Button", t.saveLastPosition, check | WS_GROUP}, 3, 0),
                AfxPlaceDlgItem({IDC_STATIC, "Button", t.grid, BS_GROUPBOX}, 3, 1, 2, 2),
                AfxPlaceDlgItem({IDC_MXE_DRAG_DROP, "Button", t.dragDrop, check | WS_GROUP}, 3, 1),
                AfxPlaceDlgItem({IDC_STATIC, "Button", t.updates, BS_GROUPBOX}, 5, 0, 2, 3),
                AfxPlaceDlgItem({IDC_STATIC, "Static", t.flashDelay, SS_RIGHT | WS_GROUP}, 5, 0),
                AfxPlaceDlgItem({IDC_MXE_FLASH_DELAY, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP}, 5, 1),
                AfxPlaceDlgItem({IDC_STATIC, "Static", t.seconds, SS_LEFT}, 5, 2),
            },
            language};
}

} // namespace

// Returns an empty string on success, else the kind and number of the first resource that failed.
// Either language gives the same text, and the dialogs are not tried after a failed string.
std::string RegisterOptionsResources()
{
    if (!AfxRegisterString(LANG_ENGLISH_US, IDS_MXE_ARE_YOU_SURE, "Are you sure?") ||
        !AfxRegisterString(LANG_HUNGARIAN_HU, IDS_MXE_ARE_YOU_SURE, "Biztos benne?"))
        return "string " + std::to_string(IDS_MXE_ARE_YOU_SURE);
    // Both pages have the same dialog id and differ in language, with 0 given for the English one.
    // One function builds both, so their control ids, styles and order cannot drift apart.
    if (!AfxRegisterDialogTemplate(OptionsPage(kEnglish, 0)) ||
        !AfxRegisterDialogTemplate(OptionsPage(kHungarian, LANG_HUNGARIAN_HU)))
        return "dialog " + std::to_string(IDD_MXE_OPTIONS);
    return {};
}

} // namespace mxe::detail
