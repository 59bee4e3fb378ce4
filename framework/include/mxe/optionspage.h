// The Settings page of the Customize sheet: the user's options in the
// profile section "Options" (automatic loading and saving of the workspace,
// window positions, drag and drop in grids, the flash delay of changed grid
// rows) and the confirmation level of gConfirm.
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/controls.h>
#include <mfc/propsheet.h>

constexpr UINT IDD_MXE_OPTIONS = 101;
constexpr int IDC_MXE_SAVE_WINDOW_POS = 1013;
constexpr int IDC_MXE_DRAG_DROP = 1014;
constexpr int IDC_MXE_FLASH_DELAY = 1017;
constexpr int IDC_MXE_AUTO_LOAD = 1111;
constexpr int IDC_MXE_AUTO_SAVE = 1112;
// The confirmation levels 0, 1 and 2, one radio group.
constexpr int IDC_MXE_CONFIRM_NEVER = 1114;
constexpr int IDC_MXE_CONFIRM_MULTIPLE = 1115;
constexpr int IDC_MXE_CONFIRM_ALWAYS = 1116;

class MXE_API COptionsPage : public CPropertyPage {
public:
    // Reads the options from the profile, each with its default.
    COptionsPage();
    ~COptionsPage() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Writes the options to the profile, sets the grids' flash time and
    // saves gConfirm's level.
    BOOL OnApply() override;
    void OnChange();

    CEdit m_editFlashDelay;
    int m_nAutoLoad;
    int m_nAutoSave;
    int m_nSaveWindowPos;
    int m_nEnableDragDrop;
    // Seconds.
    int m_nFlashDelay;

    DECLARE_MESSAGE_MAP()
};
