// The data provider's public face: its class, the interfaces it adds to the
// standard data source, and the prompt service behind its log-in dialog and
// message boxes, which a host program (or a test) may replace.
#pragma once

#include <com/com.h>

#include <string>

inline constexpr CLSID CLSID_VogDataProvider = com::MakeGuid("{48FDD60E-4074-11D2-B41F-0000F81A67F4}");
inline constexpr const char* VOG_PROVIDER_NAME = "Vog Data Provider";
inline constexpr const char* VOG_PROVIDER_PROGID = "VogData.Provider.1";

// The transport object of an initialised data source.
COM_DECLARE_INTERFACE(IGetWrel, "48FDD611-4074-11D2-B41F-0000F81A67F4");
struct IGetWrel : IUnknown {
    STDMETHOD(get_Wrel)(IUnknown** wrel) = 0;

protected:
    ~IGetWrel() = default;
};

// Replies that no table expected.
COM_DECLARE_INTERFACE(IErrorReplyNotify, "DCF51700-A9C2-11D2-B47F-0000F81A67F4");
struct IErrorReplyNotify : IUnknown {
    STDMETHOD(OnUnexpectedReply)(LONG msgType, SAFEARRAY* bytes) = 0;

protected:
    ~IErrorReplyNotify() = default;
};

namespace vogprovider {

// What the log-in dialog shows and gives back.
struct LoginDialogState {
    std::string userId;
    std::string password;
    bool userEditable = true;
    // Where the focus starts: the password field or the user field.
    bool focusOnPassword = false;
};

// The dialog's own logic: Try is called with what the user typed, logs on
// with the password's digest and answers whether that succeeded; a failure
// has been shown in a "Login failed!" message box (ShowError) when it
// returns, and its text is in failure.
class LoginAttempt {
public:
    virtual bool Try(const std::string& userId, const std::string& password, std::string& failure) = 0;

protected:
    ~LoginAttempt() = default;
};

class PromptService {
public:
    virtual ~PromptService() = default;
    // A modal message box with the error icon.
    virtual void ShowError(const std::string& text, const std::string& caption) = 0;
    // Runs the log-in dialog until the user gives up (false) or a log-on
    // succeeds (true); after a failed try the dialog stays open.
    virtual bool RunLoginDialog(LoginDialogState& state, LoginAttempt& attempt) = 0;
};

} // namespace vogprovider

// Installs the prompt service of the provider module (null restores the
// default, which writes messages to the error stream and cancels the
// dialog). Exported from the module for the program that hosts it.
extern "C" __attribute__((visibility("default"))) void VogProviderSetPromptService(vogprovider::PromptService* service);
using VogProviderSetPromptServiceFunction = void (*)(vogprovider::PromptService*);
