#include <vogmsg/negdealdetails.h>

namespace Vog {

namespace {

VogNegDealCPDetails& DetailsOf(VogNegDeal& deal)
{
    if (!deal.negDealCPDetails)
        deal.negDealCPDetails = new VogNegDealCPDetails;
    return *deal.negDealCPDetails;
}

} // namespace

VogNegDealCrossDetails& UseCrossDetails(VogNegDealCPDetails& details)
{
    // By name the choice switches alternatives, freeing the old record and
    // making the new one; on the alternative it already stands on it makes none.
    if (details.choiceId != VogNegDealCPDetails::negDealCrossDetailsCid)
        details._getref("negDealCrossDetails", true);
    if (!details.negDealCrossDetails)
        details.negDealCrossDetails = new VogNegDealCrossDetails;
    return *details.negDealCrossDetails;
}

VogNegDealTwoSidedDetails& UseTwoSidedDetails(VogNegDealCPDetails& details)
{
    if (details.choiceId != VogNegDealCPDetails::negDealTwoSidedDetailsCid)
        details._getref("negDealTwoSidedDetails", true);
    if (!details.negDealTwoSidedDetails)
        details.negDealTwoSidedDetails = new VogNegDealTwoSidedDetails;
    return *details.negDealTwoSidedDetails;
}

VogNegDealCrossDetails& UseCrossDetails(VogNegDeal& deal) { return UseCrossDetails(DetailsOf(deal)); }

VogNegDealTwoSidedDetails& UseTwoSidedDetails(VogNegDeal& deal) { return UseTwoSidedDetails(DetailsOf(deal)); }

} // namespace Vog
