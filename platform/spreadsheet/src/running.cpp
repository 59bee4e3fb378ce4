// The running application's documents and the writing of their files.
#include "objects.h"
#include "xlsxfile.h"

#include <algorithm>
#include <com/atl.h>
#include <cstdio>
#include <mutex>
#include <win32/eventlog.h>
#include <win32/module.h>
#include <win32/time.h>

namespace spreadsheet {

namespace {

// One class serves the writer windows of all Running objects; the name must match in registering,
// creating and unregistering.
constexpr char kClassName[] = "VogSpreadsheetWriter";
constexpr UINT_PTR kWriteTimer = 1;
constexpr ULONGLONG kWritePeriod = 1000;

// Guards windowsOfOurs together with the registering and unregistering of the window class, so
// that the count and the class change as one step.
std::mutex classMutex;
// How many writer windows exist. The class is registered when a window is wanted at 0 and
// unregistered when the count falls back to 0.
int windowsOfOurs = 0;

// Applications still running when the process ends have their changes
// written then: nobody may lose what the sheets showed last.
struct Survivors {
    std::vector<Running*> running;
    ~Survivors()
    {
        // End leaves this list alone; only the destructor of Running takes entries out, so the
        // loop's iterators stay valid.
        for (Running* app : running)
            app->End();
    }
};

Survivors& Alive()
{
    // Constructed on first use, by the first Running, and destroyed at process end, which is what
    // triggers the last writes.
    static Survivors survivors;
    return survivors;
}

HINSTANCE ModuleInstance()
{
    HMODULE module = nullptr;
    // Finds the module holding this very function, which in a DLL is not the executable. The
    // reference count stays unchanged, so there is nothing to free afterwards.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ModuleInstance), &module);
    return module;
}

} // namespace

Running::Running()
{
    std::lock_guard lock(classMutex);
    if (windowsOfOurs == 0) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Running::WindowProc;
        wc.hInstance = ModuleInstance();
        wc.lpszClassName = kClassName;
        RegisterClassA(&wc);
    }
    // A message-only window: it is never shown and exists to receive WM_TIMER on the thread that
    // made it. Should creation fail, window_ stays null, Changed arms no timer, and changes reach
    // the file through SaveAs or Close.
    window_ = CreateWindowA(kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(), nullptr);
    if (window_) {
        ++windowsOfOurs;
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    Alive().running.push_back(this);
}

Running::~Running()
{
    // Ends first, while the window still exists to have its timer killed and the workbooks can
    // still be written; then leaves the survivors' list, which must not hold a destroyed object.
    End();
    auto& alive = Alive().running;
    alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
    std::lock_guard lock(classMutex);
    if (!window_)
        return;
    DestroyWindow(window_);
    if (--windowsOfOurs == 0)
        UnregisterClassA(kClassName, ModuleInstance());
}

std::string Running::NextBookName() { return "Book" + std::to_string(++booksNamed_); }

std::shared_ptr<Workbook> Running::FindWorkbook(const std::string& name) const
{
    for (const std::shared_ptr<Workbook>& book : workbooks)
        if (SameName(book->Name(), name))
            return book;
    return nullptr;
}

void Running::Changed(Workbook& workbook)
{
    workbook.dirty = true;
    // A workbook without a path just stays dirty until SaveAs gives it one. One armed timer is
    // enough for all workbooks, because WriteChanged goes through every one of them.
    if (workbook.Path().empty() || timerArmed_ || !window_)
        return;
    const ULONGLONG now = GetTickCount64();
    // With lastWrite_ at 5000, a change at 5300 is due at 6000 and waits 700 ms; a change at 7000
    // is overdue and waits 0. Before the first write there is nothing to keep a distance from, so
    // it is due at once.
    const ULONGLONG due = written_ ? lastWrite_ + kWritePeriod : now;
    // A burst of changes made in one go is written once, after it.
    SetTimer(window_, kWriteTimer, static_cast<UINT>(due > now ? due - now : 0), nullptr);
    timerArmed_ = true;
}

std::string Running::Write(Workbook& workbook)
{
    std::string failure = WriteXlsx(workbook, workbook.Path());
    // Taken after the write and also when it failed, so a slow or failing file is not tried again
    // within the period. On failure the workbook stays dirty, and the next timer or Close tries
    // again.
    lastWrite_ = GetTickCount64();
    written_ = true;
    if (failure.empty()) {
        workbook.dirty = false;
        workbook.writeError.clear();
    }
    return failure;
}

void Running::WriteChanged()
{
    for (const std::shared_ptr<Workbook>& book : workbooks) {
        if (!book->dirty || book->Path().empty())
            continue;
        // Nobody waits on this write; the caller of the next change of the
        // workbook learns of it.
        if (std::string failure = Write(*book); !failure.empty())
            book->writeError = failure;
    }
}

void Running::Close(const std::shared_ptr<Workbook>& workbook)
{
    if (workbook->dirty && !workbook->Path().empty())
        if (std::string failure = Write(*workbook); !failure.empty()) {
            // Closing cannot be refused: the loss goes to the log at least.
            HANDLE source = RegisterEventSourceA(nullptr, "Spreadsheet");
            LPCSTR strings[] = {failure.c_str()};
            if (!source || !ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 1, 0, strings, nullptr))
                std::fprintf(stderr, "Spreadsheet: %s\n", failure.c_str());
            if (source)
                DeregisterEventSource(source);
        }
    // Automation objects may still hold this workbook and its sheets by shared_ptr; the flags make
    // them answer RPC_E_DISCONNECTED from now on.
    workbook->closed = true;
    for (const std::shared_ptr<Sheet>& sheet : workbook->Sheets())
        sheet->closed = true;
    workbooks.erase(std::remove(workbooks.begin(), workbooks.end(), workbook), workbooks.end());
}

void Running::End()
{
    if (ended_)
        return;
    // Close removes its workbook from the vector, so taking the front one each time comes to an
    // end where an iterator would be invalidated.
    while (!workbooks.empty())
        Close(workbooks.front());
    if (window_ && timerArmed_)
        KillTimer(window_, kWriteTimer);
    timerArmed_ = false;
    ended_ = true;
}

LRESULT CALLBACK Running::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER && wParam == kWriteTimer) {
        auto* running = reinterpret_cast<Running*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        // SetTimer repeats until killed. Killing it here makes it fire once for each arming, and
        // clearing timerArmed_ before the write lets a later change arm it again.
        KillTimer(hwnd, kWriteTimer);
        if (running) {
            running->timerArmed_ = false;
            running->WriteChanged();
        }
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace spreadsheet
