// The library's attachment to the application: once, when the library
// loads (or earlier, when another initialiser asks for its module first),
// and its end when the library unloads.
#include "resources.h"

#include <mxe/app.h>
#include <mxe/asyncdatasource.h>
#include <mxe/dockableframe.h>
#include <mxe/doctemplate.h>
#include <mxe/library.h>
#include <mxe/mainframe.h>
#include <mxe/workspace.h>

#include <mfc/extension.h>
#include <mfc/object.h>

#include <string>

namespace mxe {

namespace {

// The library's run-time classes, registered by name here as well as by
// their own initialisers, which may not have run yet.
CRuntimeClass* (*const kRuntimeClasses[])() = {&CMXEApp::GetThisClass,         &CMXEMainFrame::GetThisClass,
                                               &CMXEDocTemplate::GetThisClass, &CWorkspaceManager::GetThisClass,
                                               &CDBDoc::GetThisClass,          &CDBView::GetThisClass,
                                               &CMXEChildFrame::GetThisClass,  &CMXEDockableFrame::GetThisClass};

class Attachment {
public:
    Attachment()
    {
        std::string failed = library_.Attach(this, kRuntimeClasses);
        if (failed.empty())
            failed = detail::RegisterResources();
        if (!failed.empty())
            AfxRefuseLibraryLoad("MXE", failed);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    // Leaving the chain: the application no longer finds the library's
    // resources once its code is gone.
    ~Attachment() = default;

    HINSTANCE Module() const { return library_.Module(); }

private:
    CExtensionLibrary library_;
};

const Attachment& Attached()
{
    static const Attachment attachment;
    return attachment;
}

[[maybe_unused]] const Attachment& atLoad = Attached();

} // namespace

HINSTANCE LibraryModule() { return Attached().Module(); }

} // namespace mxe
