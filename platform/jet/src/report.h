// Failures told to the consumer through an error record of the provider.
#pragma once

#include <oledb/errorrecords.h>

#include <string>

namespace jet {

// Sets the thread's error object to one record with the text and returns hr.
HRESULT Report(HRESULT hr, REFIID iid, const std::string& text);

} // namespace jet
