#include <matrel/sharedgrid.h>

#include <gridkit/model/gridcore.h>
#include <gridkit/model/gxdefs.h>
#include <gridkit/model/properties.h>
#include <gridkit/model/stylesmap.h>
#include <matrel/agent.h>
#include <matrel/celltypes.h>
#include <matrel/matrel.h>
#include <matrel/numberformat.h>
#include <matrel/resource.h>
#include <memory>
#include <mfc/cstring.h>
#include <utilities/localeformats.h>
#include <utilities/numedit.h>

CGXProperties* CSharedGrid::m_pGXSharedProperties = nullptr;
CGXStylesMap* CSharedGrid::m_pGXSharedStylesMap = nullptr;
CMenu CSharedGrid::m_GridMenu;
CMenu CSharedGrid::m_ColMenu;
WORD CSharedGrid::m_bsText = 0;
WORD CSharedGrid::m_bsNumeric = 0;
WORD CSharedGrid::m_bsCurrency = 0;
WORD CSharedGrid::m_bsDate = 0;
WORD CSharedGrid::m_bsTime = 0;
WORD CSharedGrid::m_bsDateTime = 0;
WORD CSharedGrid::m_bsBoolean = 0;
WORD CSharedGrid::m_bsChapter = 0;
WORD CSharedGrid::m_bsGUID = 0;
WORD CSharedGrid::m_bsMemo = 0;
WORD CSharedGrid::m_bsBinary = 0;
WORD CSharedGrid::m_bsRichText = 0;
WORD CSharedGrid::m_bsRightBiasText = 0;
WORD CSharedGrid::m_bsRightBiasDateTime = 0;

namespace {

// The colours changed rows flash in until the user picks others.
constexpr COLORREF kUpdateBack = RGB(255, 255, 0);
constexpr COLORREF kUpdateText = RGB(0, 0, 0);

// The number kinds the drawing object tells apart by the style's attribute.
constexpr LONG kNumberKindStandard = 1;
constexpr LONG kNumberKindNumeric = 3;
constexpr LONG kNumberKindRightBias = 4;

CString Text(UINT id)
{
    CString text;
    if (!text.LoadString(id))
        text = GXGetKitString(id);
    return text;
}

// The lower-case first letter of the string; 0 for an empty one.
char FirstLetter(UINT id)
{
    CString text = Text(id);
    if (text.IsEmpty())
        return '\0';
    char ch = text[0];
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

void RegisterBaseStyles(CGXStylesMap& map)
{
    auto add = [&map](UINT name, const CGXStyle& style) { return map.RegisterStyle(Text(name), style, TRUE); };
    CSharedGrid::m_bsBoolean = add(GX_IDS_STYLE_BOOLEAN,
                                   CGXStyle()
                                       .SetControl(GX_IDS_CTRL_CHECKBOX)
                                       .SetHorizontalAlignment(DT_CENTER)
                                       .SetVerticalAlignment(DT_VCENTER)
                                       .SetUserAttribute(GX_IDS_UA_CHECKBOX_CHECKED, "True")
                                       .SetUserAttribute(GX_IDS_UA_CHECKBOX_UNCHECKED, "False"));
    CSharedGrid::m_bsChapter =
        add(IDS_STYLE_CHAPTER,
            CGXStyle().SetControl(GX_IDS_CTRL_EDIT).SetHorizontalAlignment(DT_LEFT).SetVerticalAlignment(DT_VCENTER));
    CSharedGrid::m_bsRichText = add(IDS_STYLE_RICHTEXT, CGXStyle().SetControl(GX_IDS_CTRL_RICHEDIT));
    CGXStyle date;
    date.SetControl(GX_IDS_CTRL_DATETIME).SetHorizontalAlignment(DT_LEFT);
    CSharedGrid::m_bsDate = add(IDS_STYLE_DATE, CGXStyle(date).SetUserAttribute(GX_IDS_UA_DATEONLY, "1"));
    CSharedGrid::m_bsTime = add(IDS_STYLE_TIME, CGXStyle(date).SetUserAttribute(GX_IDS_UA_DATEONLY, "0"));
    CSharedGrid::m_bsDateTime =
        add(IDS_STYLE_DATETIME, CGXStyle(date).SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, GetDateTimeFormatString()));
    CSharedGrid::m_bsNumeric = add(GX_IDS_STYLE_NUMERIC,
                                   CGXStyle()
                                       .SetControl(IDS_CTRL_NUMERIC)
                                       .SetHorizontalAlignment(DT_RIGHT)
                                       .SetUserAttribute(GX_IDS_UA_NUMBERKIND, kNumberKindNumeric));
    CSharedGrid::m_bsCurrency = add(GX_IDS_STYLE_CURRENCY, CGXStyle());
    CSharedGrid::m_bsText = add(GX_IDS_STYLE_TEXT, CGXStyle());
    CSharedGrid::m_bsBinary = add(GX_IDS_STYLE_BINARY, CGXStyle());
    CSharedGrid::m_bsMemo = add(GX_IDS_STYLE_MEMO, CGXStyle());
    CSharedGrid::m_bsGUID = add(GX_IDS_STYLE_GUID, CGXStyle());
    CGXStyle rightBias;
    rightBias.SetHorizontalAlignment(DT_RIGHT).SetUserAttribute(GX_IDS_UA_NUMBERKIND, kNumberKindRightBias);
    CSharedGrid::m_bsRightBiasText = add(IDS_STYLE_RIGHTBIAS_TEXT, rightBias);
    CSharedGrid::m_bsRightBiasDateTime = add(IDS_STYLE_RIGHTBIAS_DATETIME, rightBias);
}

} // namespace

void CSharedGrid::Init()
{
    Exit();
    SetHundredAccelerator(FirstLetter(IDS_ACCEL_HUNDRED));
    SetThousandAccelerator(FirstLetter(IDS_ACCEL_THOUSAND));
    SetKiloAccelerator(FirstLetter(IDS_ACCEL_KILO));
    SetMillionAccelerator(FirstLetter(IDS_ACCEL_MILLION));

    auto properties = std::make_unique<CGXProperties>();
    properties->AddDefaultProperties();
    properties->AddColorProperty(Text(IDS_COLOR_UPDATEBACK), kUpdateBack);
    properties->AddColorProperty(Text(IDS_COLOR_UPDATETEXT), kUpdateText);
    properties->AddColorProperty(Text(IDS_COLOR_NEGATIVE), RGB(255, 0, 0));
    properties->AddColorProperty(Text(IDS_COLOR_POSITIVE), RGB(0, 128, 0));
    // The print header names the document.
    properties->GetHeaderFooterData()->StoreStyle(1, 2, CGXStyle().SetValue("$F"), gxOverride);

    auto map = std::make_unique<CGXStylesMap>();
    map->CreateStandardStyles();
    map->RegisterUserAttribute(GX_IDS_UA_CHECKBOX_CHECKED);
    map->RegisterUserAttribute(GX_IDS_UA_CHECKBOX_UNCHECKED);
    RegisterBaseStyles(*map);

    // Cell text in the user's number format, and numbers squeezed into
    // their cells, for every grid of the process.
    GXSetDrawingAndFormatting(std::make_unique<CGXDavedavDrawingAndFormatting>());
    GXSetNumberFormatting(std::make_unique<CNumberFormatting>());

    m_pGXSharedProperties = properties.release();
    m_pGXSharedStylesMap = map.release();
    m_ColMenu.LoadMenu(IDR_COLUMN_MENU);
    m_GridMenu.LoadMenu(IDR_GRID_MENU);
    // Only when the user's profile switches the agent on; while it is off
    // (or its memory cannot be had) every command answers 0.
    CWRAgentSvc::Start();
}

void CSharedGrid::Exit()
{
    CWRAgentSvc::Stop();
    // The windowing layer's menus are gone before the library's statics
    // are destroyed at the end of the process, so the menus go here.
    m_GridMenu.DestroyMenu();
    m_ColMenu.DestroyMenu();
    delete m_pGXSharedProperties;
    m_pGXSharedProperties = nullptr;
    delete m_pGXSharedStylesMap;
    m_pGXSharedStylesMap = nullptr;
}

void CSharedGrid::InitColors()
{
    auto* grid = dynamic_cast<CGXGridCore*>(this);
    if (!grid)
        return;
    grid->StandardStyle().SetUserAttribute(GX_IDS_UA_NEGATIVECOLOR, static_cast<LONG>(GetColor(IDS_COLOR_NEGATIVE)));
    if (auto* matrel = dynamic_cast<COLEMatrel*>(this))
        matrel->m_flashStyle.SetTextColor(GetColor(IDS_COLOR_UPDATETEXT)).SetInterior(GetColor(IDS_COLOR_UPDATEBACK));
}

void CSharedGrid::InitSharedGrid()
{
    auto* grid = dynamic_cast<CGXGridCore*>(this);
    if (!grid)
        return;
    if (!grid->GetParam())
        grid->SetParam(new CGXGridParam, TRUE);
    CGXGridParam* param = grid->GetParam();
    if (m_pGXSharedProperties)
        param->SetProperties(m_pGXSharedProperties);
    // Each grid changes styles of its own copy only.
    if (m_pGXSharedStylesMap) {
        param->SetStylesMap(std::make_unique<CGXStylesMap>(*m_pGXSharedStylesMap));
        grid->StandardStyle().SetUserAttribute(GX_IDS_UA_NUMBERKIND, kNumberKindStandard);
    }
    InitColors();
    // A click on a column header sorts (the grid's rows through its
    // rowset's view).
    param->SetSortOnHeaderClick(TRUE);
    // Undo would record the grid's own display changes, which are rebuilt
    // from the rowset anyway.
    param->EnableUndo(FALSE);
    // The library's cell types that the base styles name; the kit makes
    // their windows at the first edit.
    grid->RegisterControl(IDS_CTRL_NUMERIC, std::make_unique<CDavedavNumeric>(grid));
    grid->RegisterControl(IDS_CTRL_READONLYCHECKLIST, std::make_unique<CReadOnlyCheckListComboBox>(grid));
}

int CSharedGrid::GetColorIndex(UINT id)
{
    if (!m_pGXSharedProperties)
        return -1;
    CString name;
    if (!name.LoadString(id))
        return -1;
    for (int i = 0; i < m_pGXSharedProperties->GetColorCount(); ++i)
        if (m_pGXSharedProperties->GetColorName(i) == name)
            return i;
    return -1;
}

COLORREF CSharedGrid::GetColor(UINT id)
{
    int index = GetColorIndex(id);
    return index < 0 ? 0xFFFFFFFF : m_pGXSharedProperties->GetColor(index);
}
