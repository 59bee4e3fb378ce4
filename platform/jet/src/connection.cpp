/*
 * Keeps the listeners of one database and passes table changes to them in the order they
 * registered. The pointers are not owned, so a listener must unlisten before it is destroyed.
 */
#include "connection.h"

#include <algorithm>
#include <strings.h>

namespace jet {

void Connection::Listen(TableListener* listener) { listeners_.push_back(listener); }

// Removes every entry of the listener; one that is not registered changes nothing.
void Connection::Unlisten(TableListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void Connection::Announce(const std::string& table, const std::vector<TableChange>& changes, TableListener* from)
{
    // A listener may close (and unlisten) while it is told.
    std::vector<TableListener*> listeners = listeners_;
    // The search looks in the live list, so a listener dropped during the loop is not called
    // through its old pointer.
    for (TableListener* listener : listeners)
        if (listener != from && std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->TableChanged(table, changes);
}

} // namespace jet
