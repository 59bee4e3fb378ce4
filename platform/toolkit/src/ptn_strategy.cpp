/*
 * Defines the strategy base's destructor, which does no work of its own.
 */
#include <toolkit/ptn_strategy.h>

SECPTNStrategy::~SECPTNStrategy() = default;
