// The module's resources: the toolbox bitmap and the project name.
#pragma once

namespace mfdblabel {

// Registers them with the module's resources once per load.
void RegisterResources();

} // namespace mfdblabel
