/*
 * Holds the prompt service that Prompts returns: the host's, or a default that writes errors to
 * stderr and declines logins.
 */
#include "prompt.h"

#include <iostream>

namespace vogprovider {
namespace {

class DefaultPrompts : public PromptService {
public:
    void ShowError(const std::string& text, const std::string& caption) override
    {
        std::cerr << caption << ": " << text << '\n';
    }
    bool RunLoginDialog(LoginDialogState&, LoginAttempt&) override { return false; }
};

DefaultPrompts defaultPrompts;
PromptService* current = &defaultPrompts;

} // namespace

PromptService& Prompts() { return *current; }

} // namespace vogprovider

void VogProviderSetPromptService(vogprovider::PromptService* service)
{
    // Null restores the default, so current is never null; the service is not owned and must
    // outlive its use.
    vogprovider::current = service ? service : &vogprovider::defaultPrompts;
}
