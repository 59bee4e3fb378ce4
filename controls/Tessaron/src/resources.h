// The module's pictures: the toolbox bitmap and the icon the control shows
// in design mode.
#pragma once

namespace tessaron {

// Registers them with the module's resources once per load.
void RegisterResources();

} // namespace tessaron
