// The library's attachment to the application. It happens once, when the
// library loads, or earlier when another initialiser of the library asks
// for one of its numbers first; it ends when the process ends.
#include "bitmaps.h"
#include "strings.h"
#include "templates.h"

#include <matrel/clipboard.h>
#include <matrel/griddetailsview.h>
#include <matrel/library.h>
#include <matrel/oledbparam.h>
#include <matrel/oledbview.h>
#include <matrel/oledbwnd.h>

#include <mfc/extension.h>
#include <mfc/object.h>
#include <mfc/resource.h>
#include <string>
#include <vector>
#include <win32/globalmem.h>
#include <win32/message.h>

namespace matrel {

namespace {

// Attach registers the tables in this order and stops at the first string refused, so the order
// decides which failure is reported. A table missing from this list never gets its strings
// registered by Attach.
const detail::StringTable* const kStringTables[] = {
    &detail::kErrorStrings, &detail::kColumnStrings, &detail::kSharedStrings, &detail::kDetailsStrings,
    &detail::kFindStrings,  &detail::kDialogStrings, &detail::kLinkStrings,   &detail::kSortStrings,
    &detail::kExcelStrings, &detail::kFilterStrings, &detail::kCommandStrings};

// The library's dynamically created classes, registered by name here as
// well as by their own initialisers, which may not have run yet.
CRuntimeClass* (*const kRuntimeClasses[])() = {&CClipBoardOb::GetThisClass, &COLEDBParam::GetThisClass,
                                               &CGridDetailsView::GetThisClass, &COLEDBView::GetThisClass,
                                               &COLEDBWnd::GetThisClass};

// Each number stays zero or null until Attach reaches its step. Attach hands the object's address
// to library_, so the object has to stay where it was built, and the deleted copy operations keep
// it there.
class Attachment {
public:
    Attachment()
    {
        // An empty text means success; otherwise it names the first thing that failed and becomes
        // the reason given for refusing the load.
        if (std::string failed = Attach(); !failed.empty())
            AfxRefuseLibraryLoad("Matrel", failed);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    HINSTANCE module = nullptr;
    UINT agentMessage = 0;
    UINT findReplaceMessage = 0;
    UINT clipboardFormat = 0;

private:
    // What could not be registered; empty when everything was.
    std::string Attach()
    {
        // This step comes first because the module handle below is read from library_.
        if (std::string failed = library_.Attach(this, kRuntimeClasses); !failed.empty())
            return failed;
        module = library_.Module();
        for (const detail::StringTable* table : kStringTables)
            for (std::size_t i = 0; i < table->count; ++i) {
                const detail::LibraryString& s = table->strings[i];
                // An entry without English text is registered in Hungarian alone. With both texts,
                // the Hungarian one is tried only after the English one is accepted.
                if ((s.english && !AfxRegisterString(LANG_ENGLISH_US, s.id, s.english)) ||
                    !AfxRegisterString(LANG_HUNGARIAN_HU, s.id, s.hungarian))
                    return "string " + std::to_string(s.id);
            }
        if (!detail::RegisterMenus())
            return "the context menus";
        if (!detail::RegisterToolBar())
            return "the tool bar";
        if (!detail::RegisterDetailsDialogs())
            return "the row details' dialogs";
        if (!detail::RegisterDialogTemplates())
            return "the dialog templates";
        for (std::size_t i = 0; i < detail::kBitmapCount; ++i) {
            const detail::LibraryBitmap& b = detail::kBitmaps[i];
            if (!AfxRegisterBitmap(b.id, std::vector<unsigned char>(b.bytes, b.bytes + b.size)))
                return "bitmap " + std::to_string(b.id);
        }
        // Windows gives every program that registers the same text the same number, and 0 on
        // failure, so the spelling must match the other side's exactly.
        if (!(agentMessage = RegisterWindowMessageA("WR_ST_SVC_MSG_STR")))
            return "the window message WR_ST_SVC_MSG_STR";
        if (!(findReplaceMessage = RegisterWindowMessageA("commdlg_FindReplace")))
            return "the window message commdlg_FindReplace";
        if (!(clipboardFormat = RegisterClipboardFormatA("CF_OLEMATREL")))
            return "the clipboard format CF_OLEMATREL";
        return {};
    }

    CExtensionLibrary library_;
};

const Attachment& Attached()
{
    // The static is built on the first call, so an initialiser in another source file, such as
    // that of COLEMatrel::m_clipformat, gets finished numbers whatever the order of
    // initialisation. Nothing that Attach calls may come back here, as re-entering a static's
    // initialisation is undefined.
    static const Attachment attachment;
    return attachment;
}

// This forces the attachment at load even when nobody asks for a number.
[[maybe_unused]] const Attachment& atLoad = Attached();

} // namespace

HINSTANCE LibraryModule() { return Attached().module; }
UINT AgentMessage() { return Attached().agentMessage; }
UINT FindReplaceMessage() { return Attached().findReplaceMessage; }
UINT ClipboardFormat() { return Attached().clipboardFormat; }

} // namespace matrel
