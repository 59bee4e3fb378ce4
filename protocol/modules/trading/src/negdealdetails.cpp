#include <vogmsg/negdealdetails.h>

namespace Vog {

namespace {

VogNegDealCPDetails& DetailsOf(VogNegDeal& deal)
{
    if (!deal.negDealCPDetails)
        deal.negDealCPDetails = new VogNegDealCPDetails;
    return *deal.negDealCPDetails;
}

}  // namespace

VogNegDealCrossDetails& UseCrossDetails(VogNegDealCPDetails& details)
{
    if (details.choiceId != VogNegDealCPDetails::negDealCrossDetailsCid) {
        // Assigning a fresh value releases whatever record the details held.
        details = VogNegDealCPDetails();
        details.choiceId = VogNegDealCPDetails::negDealCrossDetailsCid;
    }
    if (!details.negDealCrossDetails)
        details.negDealCrossDetails = new VogNegDealCrossDetails;
    return *details.negDealCrossDetails;
}

VogNegDealTwoSidedDetails& UseTwoSidedDetails(VogNegDealCPDetails& details)
{
    if (details.choiceId != VogNegDealCPDetails::negDealTwoSidedDetailsCid) {
        details = VogNegDealCPDetails();
        details.choiceId = VogNegDealCPDetails::negDealTwoSidedDetailsCid;
    }
    if (!details.negDealTwoSidedDetails)
        details.negDealTwoSidedDetails = new VogNegDealTwoSidedDetails;
    return *details.negDealTwoSidedDetails;
}

VogNegDealCrossDetails& UseCrossDetails(VogNegDeal& deal) { return UseCrossDetails(DetailsOf(deal)); }

VogNegDealTwoSidedDetails& UseTwoSidedDetails(VogNegDeal& deal) { return UseTwoSidedDetails(DetailsOf(deal)); }

}  // namespace Vog
