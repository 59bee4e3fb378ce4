// Extension libraries: a library that joins the application's chain of
// resource modules, so that AfxFindResourceHandle and the look-ups find
// its resources after the resource module's, in the order libraries join.
#pragma once

#include <mfc/cmdtarget.h>

#include <memory>
#include <span>
#include <string>

struct CRuntimeClass;

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized = FALSE;
    HMODULE hModule = nullptr;
    HMODULE hResource = nullptr;
};

MFC_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);

// The library is in the chain while the object lives.
class MFC_API CDynLinkLibrary : public CCmdTarget {
    DECLARE_DYNAMIC(CDynLinkLibrary)
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system = FALSE);
    ~CDynLinkLibrary() override;
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;
};

// What an extension library does as it loads: its extension module, its
// place in the chain while the object lives, and its run-time classes
// registered by name (their own initialisers may not have run yet).
class MFC_API CExtensionLibrary {
public:
    CExtensionLibrary() = default;
    ~CExtensionLibrary();
    CExtensionLibrary(const CExtensionLibrary&) = delete;
    CExtensionLibrary& operator=(const CExtensionLibrary&) = delete;

    // address: anything of the library's own. What could not be done; empty
    // when all was.
    std::string Attach(const void* address, std::span<CRuntimeClass* (*const)()> classes);
    HINSTANCE Module() const { return m_extension.hModule; }

private:
    AFX_EXTENSION_MODULE m_extension;
    std::unique_ptr<CDynLinkLibrary> m_chain;
};

// A library that cannot attach refuses to load: what failed goes to the
// error stream with the thread's last error, and the process ends.
[[noreturn]] MFC_API void AfxRefuseLibraryLoad(const char* library, const std::string& failed);
