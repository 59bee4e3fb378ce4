/*
 * Describes two dialogs in code and moves values between their controls and the grid's print
 * properties, using tables that pair a control with a property member or a header or footer cell.
 * OnInitDialog fills the controls and OnOK writes them back, so a cancelled dialog leaves the
 * properties alone. Margins are kept as whole hundredths of an inch and converted to the shown
 * unit in both directions. The save-as-default box only sets the caller's flag; acting on it is
 * left to the caller.
 */
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>
#include <gridkit/model/properties.h>
#include <gridkit/view/pagesetup.h>
#include <mfc/resource.h>
#include <mfc/services.h>

namespace {

// The fields of both dialogs: each edit after the label that names it.
std::vector<AFX_DLGITEM> LabelledEdits(std::initializer_list<std::pair<const char*, int>> fields)
{
    std::vector<AFX_DLGITEM> items;
    for (const auto& [label, id] : fields) {
        // The label goes directly before its edit because a static's mnemonic moves the focus to
        // the next control in the dialog's order.
        items.push_back({IDC_STATIC, "Static", label});
        items.push_back({id, "Edit", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL});
    }
    return items;
}

// Registered while the program's statics are initialized, ahead of any dialog constructed later. A
// control listed here also needs its row in the tables below to be loaded and stored.
const bool templatesRegistered = [] {
    std::vector<AFX_DLGITEM> page = LabelledEdits({{"&Top margin:", GX_IDC_MARGIN_TOP},
                                                   {"&Left margin:", GX_IDC_MARGIN_LEFT},
                                                   {"&Bottom margin:", GX_IDC_MARGIN_BOTTOM},
                                                   {"&Right margin:", GX_IDC_MARGIN_RIGHT}});
    page.insert(page.end(),
                {{GX_IDC_MARGIN_UNIT, "Static", ""},
                 {GX_IDC_PRINT_ROWHEADERS, "Button", "Print r&ow headers", WS_TABSTOP | BS_AUTOCHECKBOX},
                 {GX_IDC_PRINT_COLHEADERS, "Button", "Print &column headers", WS_TABSTOP | BS_AUTOCHECKBOX},
                 {GX_IDC_PRINT_FRAME, "Button", "Print &frame", WS_TABSTOP | BS_AUTOCHECKBOX},
                 {GX_IDC_PRINT_LINES, "Button", "Print grid &lines", WS_TABSTOP | BS_AUTOCHECKBOX},
                 {GX_IDC_PRINT_BLACKWHITE, "Button", "Black && &white", WS_TABSTOP | BS_AUTOCHECKBOX},
                 {GX_IDC_CENTER_HORZ, "Button", "Center &horizontally", WS_TABSTOP | BS_AUTOCHECKBOX},
                 {GX_IDC_CENTER_VERT, "Button", "Center &vertically", WS_TABSTOP | BS_AUTOCHECKBOX},
                 {GX_IDC_PAGE_SAVEDEFAULT, "Button", "&Save as default", WS_TABSTOP | BS_AUTOCHECKBOX},
                 {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                 {IDCANCEL, "Button", "Cancel", WS_TABSTOP}});
    std::vector<AFX_DLGITEM> parts = LabelledEdits({{"Header &left:", GX_IDC_HEADER_LEFT},
                                                    {"Header &center:", GX_IDC_HEADER_CENTER},
                                                    {"Header &right:", GX_IDC_HEADER_RIGHT},
                                                    {"Footer l&eft:", GX_IDC_FOOTER_LEFT},
                                                    {"Footer ce&nter:", GX_IDC_FOOTER_CENTER},
                                                    {"Footer ri&ght:", GX_IDC_FOOTER_RIGHT}});
    parts.insert(parts.end(),
                 {{IDC_STATIC, "Static", "$F document, $P page, $N pages, $D date"},
                  {GX_IDC_HEADERFOOTER_SAVEDEFAULT, "Button", "&Save as default", WS_TABSTOP | BS_AUTOCHECKBOX},
                  {IDOK, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
                  {IDCANCEL, "Button", "Cancel", WS_TABSTOP}});
    BOOL pageSetup = AfxRegisterDialogTemplate({GX_IDD_PAGESETUP, "Page Setup", 0, std::move(page), LANG_ENGLISH_US});
    BOOL headerFooter =
        AfxRegisterDialogTemplate({GX_IDD_HEADERFOOTER, "Header and Footer", 0, std::move(parts), LANG_ENGLISH_US});
    return pageSetup && headerFooter;
}();

// Pairs an edit with the margin it shows, so that loading, checking and storing walk the same list
// and cannot disagree about which field is which.
struct Margin {
    int id;
    int CGXProperties::*member;
};
constexpr Margin kMargins[] = {
    {GX_IDC_MARGIN_TOP, &CGXProperties::m_nTopMargin},
    {GX_IDC_MARGIN_LEFT, &CGXProperties::m_nLeftMargin},
    {GX_IDC_MARGIN_BOTTOM, &CGXProperties::m_nBottomMargin},
    {GX_IDC_MARGIN_RIGHT, &CGXProperties::m_nRightMargin},
};

// Pairs a check box with the BOOL property it turns on or off.
struct Switch {
    int id;
    BOOL CGXProperties::*member;
};
constexpr Switch kSwitches[] = {
    {GX_IDC_PRINT_ROWHEADERS, &CGXProperties::m_bPrintRowHeaders},
    {GX_IDC_PRINT_COLHEADERS, &CGXProperties::m_bPrintColHeaders},
    {GX_IDC_PRINT_FRAME, &CGXProperties::m_bPrintFrame},
    {GX_IDC_PRINT_LINES, &CGXProperties::m_bPrintLines},
    {GX_IDC_PRINT_BLACKWHITE, &CGXProperties::m_bBlackWhite},
    {GX_IDC_CENTER_HORZ, &CGXProperties::m_bCenterHorizontal},
    {GX_IDC_CENTER_VERT, &CGXProperties::m_bCenterVertical},
};

// No margin is more than this many hundredths of an inch (ten inches).
constexpr int kMaxMargin = 1000;

constexpr double kCentimetresPerInch = 2.54;

// Places an edit in the header and footer data: columns 1, 2 and 3 are left, center and right.
struct Part {
    int id;
    BOOL footer;
    ROWCOL col;
};
constexpr Part kParts[] = {
    {GX_IDC_HEADER_LEFT, FALSE, 1}, {GX_IDC_HEADER_CENTER, FALSE, 2}, {GX_IDC_HEADER_RIGHT, FALSE, 3},
    {GX_IDC_FOOTER_LEFT, TRUE, 1},  {GX_IDC_FOOTER_CENTER, TRUE, 2},  {GX_IDC_FOOTER_RIGHT, TRUE, 3},
};

} // namespace

IMPLEMENT_DYNAMIC(CGXPageSetupDialog, CDialog)

CGXPageSetupDialog::CGXPageSetupDialog(CGXProperties* properties, CGXStylesMap* styles, BOOL* saveDefault, BOOL inches,
                                       CWnd* parent)
    : CDialog(GX_IDD_PAGESETUP, parent), m_pProperties(properties), m_pStylesMap(styles), m_pbSaveDefault(saveDefault),
      m_bInches(inches)
{
    static_cast<void>(templatesRegistered);
}

BOOL CGXPageSetupDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(GX_IDC_MARGIN_UNIT, m_bInches ? "Margins in inches" : "Margins in centimetres");
    // Without properties the dialog still opens, with its margins blank and its switches off.
    if (m_pProperties) {
        for (const Margin& m : kMargins) {
            // Taken as a double so the division keeps its fraction: 100 shows as 1.00 in inches
            // and 2.54 in centimetres, and 75 shows as 0.75 in inches.
            double hundredths = m_pProperties->*m.member;
            CString text;
            text.Format("%.2f", m_bInches ? hundredths / 100 : hundredths * kCentimetresPerInch / 100);
            SetDlgItemText(m.id, text);
        }
        for (const Switch& s : kSwitches)
            CheckDlgButton(s.id, m_pProperties->*s.member ? BST_CHECKED : BST_UNCHECKED);
    }
    // A null flag pointer shows as unchecked.
    CheckDlgButton(GX_IDC_PAGE_SAVEDEFAULT, m_pbSaveDefault && *m_pbSaveDefault ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CGXPageSetupDialog::OnOK()
{
    if (m_pProperties) {
        // Every margin is read before any is taken, so a refused one
        // changes nothing.
        int read[std::size(kMargins)] = {};
        for (size_t i = 0; i < std::size(kMargins); ++i) {
            CString text;
            GetDlgItemText(kMargins[i].id, text);
            // strtod skips leading blanks but stops at trailing ones, which would then be refused
            // as stray characters.
            text.Trim();
            char* end = nullptr;
            double value = std::strtod(text.GetString(), &end);
            // Brings either unit to hundredths of an inch, so one limit serves both: 1.5 inches
            // gives 150, and 2.54 centimetres gives 100.
            double hundredths = m_bInches ? value * 100 : value * 100 / kCentimetresPerInch;
            // Empty text needs its own test, since strtod reads it as 0 with nothing left over. A
            // leftover character refuses input such as "1.5x". The finite test catches "nan",
            // which would pass both range comparisons because each is false for it.
            if (text.IsEmpty() || *end != '\0' || !std::isfinite(value) || hundredths < 0 || hundredths > kMaxMargin) {
                AfxMessageBox(m_bInches ? "Enter each margin as a number of inches from 0 to 10."
                                        : "Enter each margin as a number of centimetres from 0 to 25.4.",
                              MB_OK | MB_ICONEXCLAMATION);
                // The focus goes to the first margin refused, in the order of the table.
                if (CWnd* edit = GetDlgItem(kMargins[i].id))
                    edit->SetFocus();
                // Returning before the base class's OnOK keeps the dialog open for another try.
                return;
            }
            // Rounding to the nearest keeps an untouched margin as it was: 75 hundredths is 1.905
            // centimetres, and whether that shows as 1.90 or 1.91 it reads back as 74.8 or 75.2
            // and becomes 75. Cutting off the fraction could lose one each time the dialog is
            // confirmed.
            read[i] = static_cast<int>(std::lround(hundredths));
        }
        // Reached only when all the margins have passed.
        for (size_t i = 0; i < std::size(kMargins); ++i)
            m_pProperties->*kMargins[i].member = read[i];
        for (const Switch& s : kSwitches)
            m_pProperties->*s.member = IsDlgButtonChecked(s.id) == BST_CHECKED;
    }
    // The flag is written even when there are no properties to change.
    if (m_pbSaveDefault)
        *m_pbSaveDefault = IsDlgButtonChecked(GX_IDC_PAGE_SAVEDEFAULT) == BST_CHECKED;
    CDialog::OnOK();
}

IMPLEMENT_DYNAMIC(CGXHeaderFooterDialog, CDialog)

CGXHeaderFooterDialog::CGXHeaderFooterDialog(CGXProperties* properties, BOOL* saveDefault, CWnd* parent)
    : CDialog(GX_IDD_HEADERFOOTER, parent), m_pProperties(properties), m_pbSaveDefault(saveDefault)
{
    static_cast<void>(templatesRegistered);
}

BOOL CGXHeaderFooterDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pProperties)
        for (const Part& p : kParts) {
            // Row 1 of the data holds the header and row 2 the footer; a part with no style shows
            // as an empty field.
            const CGXStyle* style = m_pProperties->GetHeaderFooterData()->GetStyle(p.footer ? 2 : 1, p.col);
            SetDlgItemText(p.id, style ? style->GetValue() : CString());
        }
    CheckDlgButton(GX_IDC_HEADERFOOTER_SAVEDEFAULT, m_pbSaveDefault && *m_pbSaveDefault ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CGXHeaderFooterDialog::OnOK()
{
    if (m_pProperties)
        for (const Part& p : kParts) {
            CString text;
            GetDlgItemText(p.id, text);
            // An emptied field is stored as an empty value and not skipped, so a part's text can
            // be removed. The new style carries just the value.
            m_pProperties->GetHeaderFooterData()->StoreStyle(p.footer ? 2 : 1, p.col, CGXStyle().SetValue(text),
                                                             gxOverride);
        }
    if (m_pbSaveDefault)
        *m_pbSaveDefault = IsDlgButtonChecked(GX_IDC_HEADERFOOTER_SAVEDEFAULT) == BST_CHECKED;
    // The base class closes the dialog, so it comes after the controls have been read.
    CDialog::OnOK();
}
