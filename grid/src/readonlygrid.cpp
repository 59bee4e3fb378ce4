/*
 * A grid that refuses cell editing but still passes the agent's registered message on to it, with
 * itself as the target.
 */
#include <matrel/agent.h>
#include <matrel/readonlygrid.h>

#include <win32/message.h>

UINT CReadOnlyGrid::WR_ST_SVC_MSG = RegisterWindowMessageA("WR_ST_SVC_MSG_STR");

BEGIN_MESSAGE_MAP(CReadOnlyGrid, CGXGridWnd)
ON_REGISTERED_MESSAGE(CReadOnlyGrid::WR_ST_SVC_MSG, OnWRStingMsg)
END_MESSAGE_MAP()

CReadOnlyGrid::CReadOnlyGrid() = default;

CReadOnlyGrid::~CReadOnlyGrid() { CWRAgentSvc::ForgetGrid(this); }

// FALSE for every cell stops the edit before it starts.
BOOL CReadOnlyGrid::OnStartEditing(ROWCOL, ROWCOL) { return FALSE; }

LRESULT CReadOnlyGrid::OnWRStingMsg(WPARAM command, LPARAM)
{
    return CWRAgentSvc::GetAgent()->HandleCommand(static_cast<int>(command), this);
}
