// The kit's page set-up and header/footer dialogs over a grid's print
// settings. Both edit the properties (and styles) they are given, so a
// caller that may cancel passes copies; a save-to-profile flag starts as
// the caller sets it and ends as the user left its check box.
#pragma once

#include <gridkit/gridkit_export.h>
#include <mfc/dialog.h>

class CGXProperties;
class CGXStylesMap;

inline constexpr UINT GX_IDD_PAGESETUP = 20011;
inline constexpr int GX_IDC_MARGIN_TOP = 51180;
inline constexpr int GX_IDC_MARGIN_LEFT = 51181;
inline constexpr int GX_IDC_MARGIN_BOTTOM = 51182;
inline constexpr int GX_IDC_MARGIN_RIGHT = 51183;
inline constexpr int GX_IDC_PRINT_ROWHEADERS = 51184;
inline constexpr int GX_IDC_PRINT_COLHEADERS = 51185;
inline constexpr int GX_IDC_PRINT_FRAME = 51186;
inline constexpr int GX_IDC_PRINT_LINES = 51187;
inline constexpr int GX_IDC_PRINT_BLACKWHITE = 51188;
inline constexpr int GX_IDC_CENTER_HORZ = 51189;
inline constexpr int GX_IDC_CENTER_VERT = 51190;
inline constexpr int GX_IDC_PAGE_SAVEDEFAULT = 51191;
inline constexpr int GX_IDC_MARGIN_UNIT = 51192;

inline constexpr UINT GX_IDD_HEADERFOOTER = 20012;
// Header left, centre, right; footer left, centre, right.
inline constexpr int GX_IDC_HEADER_LEFT = 51200;
inline constexpr int GX_IDC_HEADER_CENTER = 51201;
inline constexpr int GX_IDC_HEADER_RIGHT = 51202;
inline constexpr int GX_IDC_FOOTER_LEFT = 51203;
inline constexpr int GX_IDC_FOOTER_CENTER = 51204;
inline constexpr int GX_IDC_FOOTER_RIGHT = 51205;
inline constexpr int GX_IDC_HEADERFOOTER_SAVEDEFAULT = 51206;

// Margins (in inches, or in centimetres) and what is printed.
class GRIDKIT_API CGXPageSetupDialog : public CDialog {
    DECLARE_DYNAMIC(CGXPageSetupDialog)
public:
    CGXPageSetupDialog(CGXProperties* properties, CGXStylesMap* styles, BOOL* saveDefault, BOOL inches = TRUE,
                       CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    // A margin that is no number of the unit, or that leaves no room on a
    // page, is refused with a notice and the dialog stays.
    void OnOK() override;

    CGXProperties* m_pProperties;
    CGXStylesMap* m_pStylesMap;
    BOOL* m_pbSaveDefault;
    BOOL m_bInches;
};

// The header and footer texts, left, centre and right; "$F", "$P", "$N"
// and "$D" stand for the document's name, the page, the pages and the date.
class GRIDKIT_API CGXHeaderFooterDialog : public CDialog {
    DECLARE_DYNAMIC(CGXHeaderFooterDialog)
public:
    CGXHeaderFooterDialog(CGXProperties* properties, BOOL* saveDefault, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CGXProperties* m_pProperties;
    BOOL* m_pbSaveDefault;
};
