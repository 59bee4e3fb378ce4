// A security's quote bases travel as one text: the quote basis identifiers one
// after another, each upper case and padded on the left with blanks to two
// characters ("  A B1" for A and B1). The host splits the text every two
// characters, so an identifier that is empty or longer than two characters
// cannot be carried and is refused rather than sent garbled.
#pragma once

#include <vogmsg/VOGSEC.h>
#include <vogmsg/vogmsg_export.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vog {

// The text for these identifiers, or nothing when one cannot be carried.
VOGMSG_API std::optional<std::string> QuoteBasesText(const std::vector<std::string>& ids);

// The identifiers of such a text in order, without their padding; a last odd
// character is an identifier of its own.
VOGMSG_API std::vector<std::string> QuoteBasesIds(std::string_view text);

// Fills the transaction's quoteBases; false, leaving it unchanged, when an
// identifier cannot be carried.
VOGMSG_API bool SetQuoteBases(VogSecSetQuoteBases& transaction, const std::vector<std::string>& ids);

} // namespace Vog
