/*
 * Provides default notification sinks that do no work of their own.
 */
#include <matrel/notify.h>
#include <oledb/errors.h>

CRowsetNotify::CRowsetNotify() = default;

CRowsetNotify::~CRowsetNotify() = default;

// DB_S_UNWANTEDREASON is a success code: the provider's change goes ahead, and it learns that this
// listener does not want that reason.
HRESULT CRowsetNotify::OnFieldChange(IRowset*, HROW, DBORDINAL, DBORDINAL[], DBREASON, DBEVENTPHASE, BOOL)
{
    return DB_S_UNWANTEDREASON;
}

HRESULT CRowsetNotify::OnRowChange(IRowset*, DBCOUNTITEM, const HROW[], DBREASON, DBEVENTPHASE, BOOL)
{
    return DB_S_UNWANTEDREASON;
}

HRESULT CRowsetNotify::OnRowsetChange(IRowset*, DBREASON, DBEVENTPHASE, BOOL) { return DB_S_UNWANTEDREASON; }

CAsynchNotify::CAsynchNotify() = default;

CAsynchNotify::~CAsynchNotify() = default;

// The asynchronous handlers accept each call and so let the operation run on.
HRESULT CAsynchNotify::OnLowResource(DB_DWRESERVE) { return S_OK; }

HRESULT CAsynchNotify::OnProgress(HCHAPTER, DBASYNCHOP, DBCOUNTITEM, DBCOUNTITEM, DBASYNCHPHASE, LPOLESTR)
{
    return S_OK;
}

HRESULT CAsynchNotify::OnStop(HCHAPTER, DBASYNCHOP, HRESULT, LPOLESTR) { return S_OK; }
