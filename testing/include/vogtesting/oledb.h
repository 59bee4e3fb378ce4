// COM for a scope with the data access service components registered as
// well (conversion, error records, data initialisation, row position), as
// the operating system would have them.
#pragma once

#include <vogtesting/com.h>

namespace vogtesting {

class OleDbScope : public ComScope {
public:
    explicit OleDbScope(const std::vector<std::string>& modules = {});
};

} // namespace vogtesting
