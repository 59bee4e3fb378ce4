// The library's attachment to the application: once, when the library
// loads (or earlier, when another initialiser asks for its module first),
// and its end when the library unloads.
#include "resources.h"

#include <mxe/app.h>
#include <mxe/asyncdatasource.h>
#include <mxe/doctemplate.h>
#include <mxe/library.h>
#include <mxe/mainframe.h>
#include <mxe/workspace.h>

#include <mfc/extension.h>
#include <mfc/object.h>
#include <mfc/resource.h>
#include <win32/error.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace mxe {

namespace {

// The library's run-time classes, registered by name here as well as by
// their own initialisers, which may not have run yet.
CRuntimeClass* (*const kRuntimeClasses[])() = {&CMXEApp::GetThisClass,         &CMXEMainFrame::GetThisClass,
                                               &CMXEDocTemplate::GetThisClass, &CWorkspaceManager::GetThisClass,
                                               &CDBDoc::GetThisClass,          &CDBView::GetThisClass,
                                               &CMXEChildFrame::GetThisClass};

class Attachment {
public:
    Attachment()
    {
        if (std::string failed = Attach(); !failed.empty()) {
            std::fprintf(stderr, "MXE: %s could not be registered (error %lu); the library refuses to load\n",
                         failed.c_str(), static_cast<unsigned long>(GetLastError()));
            std::_Exit(EXIT_FAILURE);
        }
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    // Leaving the chain: the application no longer finds the library's
    // resources once its code is gone.
    ~Attachment() = default;

    HINSTANCE module = nullptr;

private:
    std::string Attach()
    {
        module = AfxModuleOf(this);
        if (!AfxInitExtensionModule(extension_, module))
            return "the extension module";
        chain_ = std::make_unique<CDynLinkLibrary>(extension_);
        for (CRuntimeClass* (*classOf)() : kRuntimeClasses) {
            CRuntimeClass* cls = classOf();
            AFX_CLASSINIT registration(cls);
            if (CRuntimeClass::FromName(cls->m_lpszClassName) != cls)
                return std::string("the run-time class ") + cls->m_lpszClassName;
        }
        return detail::RegisterResources();
    }

    AFX_EXTENSION_MODULE extension_;
    std::unique_ptr<CDynLinkLibrary> chain_;
};

const Attachment& Attached()
{
    static const Attachment attachment;
    return attachment;
}

[[maybe_unused]] const Attachment& atLoad = Attached();

} // namespace

HINSTANCE LibraryModule() { return Attached().module; }

} // namespace mxe
