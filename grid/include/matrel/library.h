// The grid library as an extension library of the application: when it
// loads it joins the application's chain of extension libraries with its
// resources (English and Hungarian), registers its run-time classes, the
// window messages of the automation agent and of the find dialog, and the
// clipboard format of dragged and linked rows. A registration that fails
// refuses the load: the reason goes to standard error and the process ends,
// as a program whose library would not initialise never starts.
#pragma once

#include <Matrel/Matrel_export.h>
#include <win32/types.h>

namespace matrel {

// The library's module: its resources are registered under it.
MATREL_API HINSTANCE LibraryModule();
// The numbers registered when the library loaded.
MATREL_API UINT AgentMessage(); // "WR_ST_SVC_MSG_STR"
MATREL_API UINT FindReplaceMessage(); // "commdlg_FindReplace"
MATREL_API UINT ClipboardFormat(); // "CF_OLEMATREL"

} // namespace matrel
