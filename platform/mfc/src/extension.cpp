/*
 * Registers a library's module and run-time classes with the framework, and ends the process with
 * a message on stderr when told that a step failed.
 */
#include <mfc/extension.h>
#include <mfc/object.h>
#include <mfc/resource.h>
#include <win32/error.h>

#include <cstdio>
#include <cstdlib>

CExtensionLibrary::~CExtensionLibrary() = default;

std::string CExtensionLibrary::Attach(const void* address, std::span<CRuntimeClass* (*const)()> classes)
{
    if (!AfxInitExtensionModule(m_extension, AfxModuleOf(address)))
        return "the extension module";
    m_chain = std::make_unique<CDynLinkLibrary>(m_extension);
    for (CRuntimeClass* (*classOf)() : classes) {
        CRuntimeClass* cls = classOf();
        AFX_CLASSINIT registration(cls);
        // Looking the name up again shows whether another class answers to it. The returned text
        // names what failed and is empty on success.
        if (CRuntimeClass::FromName(cls->m_lpszClassName) != cls)
            return std::string("the run-time class ") + cls->m_lpszClassName;
    }
    return {};
}

void AfxRefuseLibraryLoad(const char* library, const std::string& failed)
{
    std::fprintf(stderr, "%s: %s could not be registered (error %lu); the library refuses to load\n", library,
                 failed.c_str(), static_cast<unsigned long>(GetLastError()));
    std::_Exit(EXIT_FAILURE);
}
