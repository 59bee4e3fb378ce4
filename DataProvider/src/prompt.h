// The prompt service in force in this module.
#pragma once

#include <vogprovider/vogprovider.h>

namespace vogprovider {

PromptService& Prompts();

} // namespace vogprovider
