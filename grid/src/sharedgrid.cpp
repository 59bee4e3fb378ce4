#include <matrel/sharedgrid.h>

#include <gridkit/model/gridcore.h>
#include <gridkit/model/properties.h>
#include <gridkit/model/stylesmap.h>
#include <memory>
#include <mfc/cstring.h>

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

// The colours reach the grid with the shared resources' own issue (#36);
// before the application set them up there is nothing to apply.
void CSharedGrid::InitColors() {}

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
    if (m_pGXSharedStylesMap)
        param->SetStylesMap(std::make_unique<CGXStylesMap>(*m_pGXSharedStylesMap));
    InitColors();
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
