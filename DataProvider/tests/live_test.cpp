// Tables that follow the host: the table manager logged on through the
// transport object against the test host, live inserts, updates, deletes
// and resets reaching the tables and their chapters on later polls, and
// the disk cache across log-offs.
#include "chapters.h"
#include "datatable.h"
#include "host_fixture.h"
#include "tablemgr.h"

namespace vogprovider::test {
namespace {
} // namespace
} // namespace vogprovider::test
