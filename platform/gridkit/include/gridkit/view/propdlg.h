// The kit's display-properties dialog (template 20010): lines, 3D header
// buttons, marking of the current row and column, the colour table, the
// user properties and whether the settings go to the profile, with a
// preview grid that shows them as they are changed. It edits the
// properties and styles it is given; a caller that may cancel passes copies.
#pragma once

#include <gridkit/view/gridwnd.h>
#include <mfc/collections.h>
#include <mfc/dialog.h>

class CGXProperties;
class CGXStylesMap;

inline constexpr UINT GX_IDD_DISPLAYPROPERTIES = 20010;
inline constexpr int GX_IDC_PREVIEWGRID = 51157;
inline constexpr int GX_IDC_3DBUTTONS = 51159;
inline constexpr int GX_IDC_VERTLINES = 51160;
inline constexpr int GX_IDC_HORZLINES = 51161;
inline constexpr int GX_IDC_MARKROW = 51162;
inline constexpr int GX_IDC_MARKCOL = 51163;
inline constexpr int GX_IDC_COLORLIST = 51164;
inline constexpr int GX_IDC_COLORSAMPLE = 51165;
inline constexpr int GX_IDC_SAVEDEFAULT = 51167;
inline constexpr int GX_IDC_USERPROPERTIES = 51168;

// The grid of the user properties: a row per property, its name and the
// value of its style, which the user edits in place.
class GRIDKIT_API CGXUserPropertyGrid : public CGXGridWnd {
public:
    // Shows the properties of the ids, in their order.
    void Load(CGXProperties* properties, const CWordArray& ids);
    // Puts the edited values back into the properties.
    void Store();

private:
    CGXProperties* m_pProperties = nullptr;
    CWordArray m_ids;
};

class GRIDKIT_API CGXDisplayPropertiesDialog : public CDialog {
    DECLARE_DYNAMIC(CGXDisplayPropertiesDialog)
public:
    // saveDefault (may be null) starts as whether the settings are saved to
    // the profile and ends as the user left check box 51167.
    CGXDisplayPropertiesDialog(CGXProperties* properties, CGXStylesMap* styles, int* saveDefault, int flags = 0,
                               UINT templateId = GX_IDD_DISPLAYPROPERTIES, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Takes the check boxes and the user properties into the properties.
    void OnOK() override;

    // The check boxes from the properties.
    virtual void SetupControls();
    // The user properties of m_awUserProperties in their grid.
    virtual void InitUserPropertiesGrid();
    // The preview grid's sample cells, on the dialog's properties and styles.
    virtual void InitPreviewGrid();

    void OnCheckBox(UINT id);
    void OnSelchangeColor();
    // A double click on a colour lets the user choose it anew.
    void OnDblclkColor();

    CGXProperties* m_pSettings;
    CGXStylesMap* m_pStylesMap;
    int* m_pbSaveDefault;
    int m_nFlags;
    CWordArray m_awUserProperties;
    CGXGridWnd m_wndGrid; // the preview, 51157
    CGXGridWnd m_wndColorSample; // 51165
    CGXUserPropertyGrid m_wndUserProperties; // 51168

protected:
    // The sample shows the colour picked in the list.
    void ShowColorSample();
    // The settings' user properties in their grid, or the grid hidden when
    // there are none.
    void ShowUserProperties();
    DECLARE_MESSAGE_MAP()
};
