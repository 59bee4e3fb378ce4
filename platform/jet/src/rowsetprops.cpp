/*
 * Answers for the rowset properties from one constant table, which holds a value for read-only
 * rowsets and another for changeable ones. CheckRowsetProperties judges the properties a consumer
 * asks for and writes a status into each; GetRowsetProperties reports the values. Both look
 * properties up with Find and choose the value by the caller's changeable flag, so what is
 * accepted and what is reported come from the same entries. Nothing is stored between calls.
 */
#include "rowsetprops.h"

#include "propertyanswer.h"

#include <oledb/helpers.h>

namespace jet {

namespace {

// Both values are held as LONG whatever the type; for VT_BOOL any nonzero value means true and
// SetValue converts it.
struct RowsetProperty {
    DBPROPID id;
    // VT_BOOL or VT_I4 only: SetValue and Honoured treat whatever is not VT_BOOL as a long.
    VARTYPE vt;
    LONG readOnly; // the value of a rowset that cannot change
    LONG changeable; // the value of a rowset over a stored table
};

constexpr LONG kUpdatability = DBPROPVAL_UP_CHANGE | DBPROPVAL_UP_DELETE | DBPROPVAL_UP_INSERT;
constexpr LONG kPhases = DBPROPVAL_NP_OKTODO | DBPROPVAL_NP_ABOUTTODO | DBPROPVAL_NP_SYNCHAFTER |
    DBPROPVAL_NP_FAILEDTODO | DBPROPVAL_NP_DIDEVENT;

// An entry here makes a property both accepted and reported. Each id may appear once, since Find
// stops at the first hit. Entries whose two values differ are those that depend on the rowset
// being changeable.
const RowsetProperty kProperties[] = {
    {DBPROP_BOOKMARKS, VT_BOOL, 1, 1},
    {DBPROP_ORDEREDBOOKMARKS, VT_BOOL, 1, 1},
    {DBPROP_LITERALBOOKMARKS, VT_BOOL, 1, 1},
    {DBPROP_BOOKMARKTYPE, VT_I4, DBPROPVAL_BMK_NUMERIC, DBPROPVAL_BMK_NUMERIC},
    {DBPROP_CANHOLDROWS, VT_BOOL, 1, 1},
    {DBPROP_CANFETCHBACKWARDS, VT_BOOL, 1, 1},
    {DBPROP_CANSCROLLBACKWARDS, VT_BOOL, 1, 1},
    {DBPROP_IRowset, VT_BOOL, 1, 1},
    {DBPROP_IAccessor, VT_BOOL, 1, 1},
    {DBPROP_IColumnsInfo, VT_BOOL, 1, 1},
    {DBPROP_IColumnsRowset, VT_BOOL, 1, 1},
    {DBPROP_IConvertType, VT_BOOL, 1, 1},
    {DBPROP_IRowsetInfo, VT_BOOL, 1, 1},
    {DBPROP_IRowsetIdentity, VT_BOOL, 1, 1},
    {DBPROP_IRowsetFind, VT_BOOL, 1, 1},
    {DBPROP_IRowsetLocate, VT_BOOL, 1, 1},
    {DBPROP_IRowsetScroll, VT_BOOL, 1, 1},
    {DBPROP_IRowsetExactScroll, VT_BOOL, 1, 1},
    {DBPROP_IConnectionPointContainer, VT_BOOL, 1, 1},
    {DBPROP_ISupportErrorInfo, VT_BOOL, 1, 1},
    {DBPROP_ISequentialStream, VT_BOOL, 1, 1},
    {DBPROP_IRowsetChange, VT_BOOL, 0, 1},
    {DBPROP_IRowsetUpdate, VT_BOOL, 0, 1},
    {DBPROP_UPDATABILITY, VT_I4, 0, kUpdatability},
    {DBPROP_OWNUPDATEDELETE, VT_BOOL, 1, 1},
    {DBPROP_OWNINSERT, VT_BOOL, 1, 1},
    {DBPROP_OTHERUPDATEDELETE, VT_BOOL, 0, 1},
    {DBPROP_OTHERINSERT, VT_BOOL, 0, 1},
    {DBPROP_REMOVEDELETED, VT_BOOL, 1, 1},
    {DBPROP_CHANGEINSERTEDROWS, VT_BOOL, 0, 1},
    {DBPROP_RETURNPENDINGINSERTS, VT_BOOL, 0, 1},
    {DBPROP_NOTIFICATIONPHASES, VT_I4, kPhases, kPhases},
};

// The result points into the constant table, so it stays valid; null means the property is not
// known.
const RowsetProperty* Find(DBPROPID id)
{
    for (const RowsetProperty& p : kProperties)
        if (p.id == id)
            return &p;
    return nullptr;
}

void SetValue(DBPROP& prop, const RowsetProperty& p, bool changeable)
{
    LONG value = changeable ? p.changeable : p.readOnly;
    if (p.vt == VT_BOOL)
        oledb::SetBoolProperty(prop, p.id, value != 0);
    else
        oledb::SetLongProperty(prop, p.id, value);
}

// Whether the asked value is the rowset's: a boolean asked FALSE is had when
// the rowset can do without (the interfaces it always has stay on); a
// bit-mask value is had when the rowset offers at least those bits.
bool Honoured(const RowsetProperty& p, const VARIANT& asked, bool changeable)
{
    LONG value = changeable ? p.changeable : p.readOnly;
    // No particular value was asked for, so there is nothing to refuse.
    if (asked.vt == VT_EMPTY)
        return true;
    if (p.vt == VT_BOOL) {
        if (asked.vt != VT_BOOL)
            return false;
        return asked.boolVal == VARIANT_FALSE || value != 0;
    }
    if (asked.vt != VT_I4)
        return false;
    // Any asked bit outside the offered ones refuses the request. Change plus delete is 3: against
    // 7 nothing is left over, but against a read-only rowset's 0 all of 3 remains.
    return (asked.lVal & ~value) == 0;
}

} // namespace

// Goes on after a refusal, so that each property gets its own status, written into the caller's
// array.
HRESULT CheckRowsetProperties(ULONG cPropertySets, DBPROPSET* sets, bool changeable)
{
    if (cPropertySets && !sets)
        return E_INVALIDARG;
    HRESULT result = S_OK;
    for (ULONG s = 0; s < cPropertySets; ++s) {
        // A malformed set ends the check at once; statuses already written to earlier sets remain.
        if (sets[s].cProperties && !sets[s].rgProperties)
            return E_INVALIDARG;
        for (ULONG i = 0; i < sets[s].cProperties; ++i) {
            DBPROP& prop = sets[s].rgProperties[i];
            // An id counts only within DBPROPSET_ROWSET; the same number in another set is
            // reported as not supported.
            const RowsetProperty* known =
                sets[s].guidPropertySet == DBPROPSET_ROWSET ? Find(prop.dwPropertyID) : nullptr;
            bool ok = known && Honoured(*known, prop.vValue, changeable);
            // The order matters: known is dereferenced only after the null test. IRowsetChange
            // asked as a VT_I4 is a bad value, while asked TRUE on a read-only rowset it is not
            // settable.
            prop.dwStatus = ok                                                ? DBPROPSTATUS_OK
                : !known                                                      ? DBPROPSTATUS_NOTSUPPORTED
                : (prop.vValue.vt != known->vt && prop.vValue.vt != VT_EMPTY) ? DBPROPSTATUS_BADVALUE
                                                                              : DBPROPSTATUS_NOTSETTABLE;
            if (ok)
                continue;
            // The result only gets worse: a refused required property sets the error for good, and
            // a refused optional one merely turns S_OK into the partial success code.
            if (prop.dwOptions == DBPROPOPTIONS_REQUIRED)
                result = DB_E_ERRORSOCCURRED;
            else if (result == S_OK)
                result = DB_S_ERRORSOCCURRED;
        }
    }
    return result;
}

HRESULT GetRowsetProperties(ULONG cPropertyIDSets, const DBPROPIDSET rgPropertyIDSets[], ULONG* pcPropertySets,
                            DBPROPSET** prgPropertySets, bool changeable)
{
    if (!pcPropertySets || !prgPropertySets || (cPropertyIDSets && !rgPropertyIDSets))
        return E_INVALIDARG;
    // AskedIds gets the full list of ids along with the request, in table order.
    std::vector<DBPROPID> known;
    for (const RowsetProperty& p : kProperties)
        known.push_back(p.id);
    return HandOutSet(
        DBPROPSET_ROWSET, AskedIds(cPropertyIDSets, rgPropertyIDSets, DBPROPSET_ROWSET, known),
        [changeable](DBPROP& prop) {
            // The callback fills in one property and returns false for an id outside the table,
            // leaving that property without a value.
            const RowsetProperty* p = Find(prop.dwPropertyID);
            if (p)
                SetValue(prop, *p, changeable);
            return p != nullptr;
        },
        pcPropertySets, prgPropertySets);
}

} // namespace jet
