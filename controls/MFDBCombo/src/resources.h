// The module's resources: its project name and the toolbox picture.
#pragma once

namespace mfdbcombo {

// Registers them with the module's resources once per load.
void RegisterResources();

} // namespace mfdbcombo
