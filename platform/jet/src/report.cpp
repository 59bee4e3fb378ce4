/*
 * Forwards failures to oledb::ReportErrorRecord, adding kJetProgId to each one.
 */
#include "report.h"

#include <jet/jet.h>

namespace jet {

HRESULT Report(HRESULT hr, REFIID iid, const std::string& text)
{
    return oledb::ReportErrorRecord(hr, iid, kJetProgId, text);
}

} // namespace jet
