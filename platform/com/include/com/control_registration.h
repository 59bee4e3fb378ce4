// Registration of controls and type libraries, under HKEY_CLASSES_ROOT of
// our registry. A control writes its class entry (classes.h) and, beneath
// CLSID\{clsid}:
//   Programmable, Control, Insertable            (keys with no value)
//   ToolboxBitmap32                              "<module path>, <bitmap id>"
//   MiscStatus                                   "0"
//   MiscStatus\1                                 the status bits as the text given
//   TypeLib                                      "{libid}"
//   Version                                      "<major>.<minor>" of the library
// A type library writes TypeLib\{libid}\<major>.<minor> (its help string),
// with FLAGS "0", HELPDIR (the module's folder) and 0\win32 (the module), and
// each of its interfaces under Interface\{iid}: the name, the automation
// proxy as ProxyStubClsid32 and the TypeLib with its Version.
#pragma once

#include <com/classes.h>
#include <com/com_export.h>
#include <com/typeinfo.h>

#include <string>

namespace com {

struct ControlRegistration {
    ClassRegistration classEntry;
    const TypeLibDesc* typeLibrary = nullptr;
    const char* miscStatus = "0"; // MiscStatus\1, written as it stands
    int toolboxBitmap = 101;
};

COM_API HRESULT RegisterControlEntry(REFCLSID clsid, const ControlRegistration& registration,
                                     const std::string& modulePath);
COM_API HRESULT UnregisterControlEntry(REFCLSID clsid, const ControlRegistration& registration);

COM_API HRESULT RegisterTypeLibrary(const TypeLibDesc& library, const std::string& modulePath);
// Removes the library's version key (the LIBID key with it when no other
// version is left) and its interfaces' keys that still name this library.
COM_API HRESULT UnregisterTypeLibrary(const TypeLibDesc& library);

// Interface\{iid} with the interface's name, as the platform has its own
// interfaces named; the names of the COM layer's interfaces by
// RegisterPlatformInterfaceNames (registration tools call it).
COM_API HRESULT RegisterInterfaceName(REFIID iid, const char* name);
COM_API HRESULT RegisterPlatformInterfaceNames();

} // namespace com
