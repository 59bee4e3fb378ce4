// Choosing the counterparty details of a new negotiated deal.
//
// A new VogNegDealCPDetails stands on cross details without a record, and
// _getref("negDealCrossDetails", true) on it gives null: by-name access only
// creates a record when it switches to the other alternative. Code that fills
// a deal therefore chooses the details here, which always give the record.
#pragma once

#include <vogmsg/VOGNEGDEAL.h>
#include <vogmsg/vogmsg_export.h>

namespace Vog {

// Puts the details on cross details and returns their record, made empty when
// the details held none or held two-sided details (which are released).
VOGMSG_API VogNegDealCrossDetails& UseCrossDetails(VogNegDealCPDetails& details);
// The same for two-sided details.
VOGMSG_API VogNegDealTwoSidedDetails& UseTwoSidedDetails(VogNegDealCPDetails& details);

// The same on a deal, whose negDealCPDetails is made first when it is absent.
VOGMSG_API VogNegDealCrossDetails& UseCrossDetails(VogNegDeal& deal);
VOGMSG_API VogNegDealTwoSidedDetails& UseTwoSidedDetails(VogNegDeal& deal);

} // namespace Vog
