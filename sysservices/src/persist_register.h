// Registration of keyed objects with the persistence server.
#pragma once

namespace halmek::persist {

// Makes sure the server runs (starting it when needed) and has it hold the
// object of type and key. False with the last error set when it cannot.
bool Register(int type, int key);
// Has the server let go of one hold on the object; quietly nothing when no
// server runs. Leaves the last error as it was.
void Unregister(int type, int key);

} // namespace halmek::persist
