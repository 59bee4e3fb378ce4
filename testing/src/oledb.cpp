#include <vogtesting/oledb.h>

#include <oledb/components.h>

#include <gtest/gtest.h>

namespace vogtesting {

OleDbScope::OleDbScope(const std::vector<std::string>& modules) : ComScope(modules)
{
    if (!Ok())
        return;
    const HRESULT registered = oledb::RegisterServiceComponents();
    if (registered != S_OK) {
        ADD_FAILURE() << "cannot register the service components: " << std::hex << registered;
        Fail();
    }
}

} // namespace vogtesting
