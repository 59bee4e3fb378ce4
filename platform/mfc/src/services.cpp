/*
 * Answers the program's requests for dialogs, menus, sounds, screens and process launches through
 * one replaceable CAfxServices object. AfxServices() picks the target for each call: the object
 * whose pointer Installed() holds, or a built-in Qt implementation when that pointer is null.
 * CScriptedServices stands in for the user by logging calls and taking its answers from queues,
 * hooks and preset values. The free functions at the end go through AfxServices() as well, so a
 * substitute installed with AfxSetServices or CScopedServices also decides what they return.
 */
#include "menu_widget.h"
#include "gdi_internal.h"
#include "sound_output.h"
#include "text.h"

#include <QApplication>
#include <cmath>
#include <filesystem>
#include <QDesktopServices>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QUrl>
#include "menu_model.h"

#include <QMenu>
#include <mfc/app.h>
#include <mfc/menu.h>
#include <mfc/resource.h>
#include <mfc/services.h>
#include <mfc/shell.h>
#include <mfc/wave.h>
#include <win32/error.h>
#include <win32/process.h>

namespace {

// Without an explicit owner the main window becomes the parent; with neither, the null result
// leaves the dialog parentless.
QWidget* OwnerWidget(CWnd* owner)
{
    if (owner == nullptr)
        owner = AfxGetMainWnd();
    return owner ? owner->GetWidget() : nullptr;
}

// The button a message box of this type answers when nobody chooses one.
int DefaultAnswer(UINT type)
{
    // Rows follow the MB_ type number and columns the default-button number. Short rows repeat an
    // answer so that each of the three columns is filled.
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    UINT kind = type & MB_TYPEMASK;
    if (kind > 5)
        kind = 0;
    // The default-button bits sit in the second hex digit pair, hence the shift. MB_YESNO |
    // MB_DEFBUTTON2 gives kind 4 and which 1, so the answer is IDNO. A fourth default button falls
    // back to the first column.
    UINT which = (type & MB_DEFMASK) >> 8;
    return buttons[kind][which > 2 ? 0 : which];
}

// The file dialog's filter: "Text (*.txt)|*.txt|All (*.*)|*.*||" into Qt's.
QString QtFilter(const CString& filter)
{
    QStringList parts = afx::ToQt(filter.str()).split('|');
    QStringList out;
    // Labels and patterns alternate, so the loop takes them in pairs. The closing "||" leaves a
    // pair of empty parts, which the label test drops. "Images|*.bmp;*.jpg||" becomes "Images
    // (*.bmp *.jpg)", because Qt separates patterns with spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return out.join(";;");
}

// The implementation used when nothing is installed. It has no data members, so one shared
// instance can serve every caller.
class CRealServices : public CAfxServices {
public:
    int MessageBox(CWnd* owner, LPCSTR text, LPCSTR caption, UINT type) override
    {
        QMessageBox box(OwnerWidget(owner));
        box.setText(afx::ToQt(text ? text : ""));
        box.setWindowTitle(afx::ToQt(caption ? caption : ""));
        switch (type & MB_ICONMASK) {
        case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        static const int sets[][3] = {
            {IDOK, 0, 0},     {IDOK, IDCANCEL, 0},   {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
            {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0}};
        UINT kind = (type & MB_TYPEMASK) > 5 ? 0 : (type & MB_TYPEMASK);
        // Buttons are kept in the order of the set, so the default-button number can index them
        // and the clicked one can be mapped back to its Windows id.
        std::vector<std::pair<QAbstractButton*, int>> buttons;
        for (int answer : sets[kind]) {
            if (answer == 0)
                continue;
            QMessageBox::StandardButton standard = answer == IDOK ? QMessageBox::Ok
                : answer == IDCANCEL                              ? QMessageBox::Cancel
                : answer == IDABORT                               ? QMessageBox::Abort
                : answer == IDRETRY                               ? QMessageBox::Retry
                : answer == IDIGNORE                              ? QMessageBox::Ignore
                : answer == IDYES                                 ? QMessageBox::Yes
                                                                  : QMessageBox::No;
            buttons.emplace_back(box.addButton(standard), answer);
        }
        // A default number beyond the buttons present, such as MB_DEFBUTTON3 on a two-button box,
        // leaves the choice of default to Qt.
        size_t defaultIndex = (type & MB_DEFMASK) >> 8;
        if (defaultIndex < buttons.size())
            box.setDefaultButton(static_cast<QPushButton*>(buttons[defaultIndex].first));
        box.exec();
        for (const auto& [button, answer] : buttons)
            if (box.clickedButton() == button)
                return answer;
        // Reached when the clicked button matches none of those added: a plain OK box answers
        // IDOK, any other kind IDCANCEL.
        return DefaultAnswer(type) == IDOK && kind == 0 ? IDOK : IDCANCEL;
    }

    std::optional<CString> FileDialog(CWnd* owner, const AFX_FILEDIALOG& request) override
    {
        QFileDialog dialog(OwnerWidget(owner), afx::ToQt(request.title.str()), QString(), QtFilter(request.filter));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        if (!request.defaultExt.IsEmpty())
            dialog.setDefaultSuffix(afx::ToQt(request.defaultExt.str()));
        if (!request.initialDir.IsEmpty())
            dialog.setDirectory(afx::ToQt(request.initialDir.str()));
        if (!request.fileName.IsEmpty())
            dialog.selectFile(afx::ToQt(request.fileName.str()));
        // A cancelled dialog and an empty selection both give nullopt, which CFileDialog::DoModal
        // turns into IDCANCEL. Of several selected files the first is returned.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return afx::FromQt(dialog.selectedFiles().front());
    }

    // Supplies no ready-made answer; the scripted services can give one through onModal.
    std::optional<int> ModalAnswer(CWnd&) override { return std::nullopt; }

    // exec blocks until the menu closes, so the callback can safely write to the local variable it
    // captured by reference. Dismissing the menu without a choice leaves 0. The position is in
    // screen coordinates.
    UINT TrackPopupMenu(CMenu& menu, UINT, int x, int y, CWnd* owner) override
    {
        afx::OwnedMenu popup(OwnerWidget(owner));
        UINT chosen = 0;
        afx::FillQMenu(
            &popup, menu.m_hMenu, [&chosen](UINT id) { chosen = id; }, nullptr, owner ? owner->m_hWnd : nullptr);
        popup.exec(QPoint(x, y));
        return chosen;
    }

    BOOL PlaySound(LPCSTR sound, DWORD flags) override
    {
        // A null name is the Windows way to stop the current sound, so it counts as success
        // whatever the flags say.
        if (sound == nullptr) {
            afx::StopWave();
            return TRUE;
        }
        // A name that is no readable wave (a sound event's name among them)
        // plays the default sound: the system bell.
        AFX_WAVE wave;
        const bool async = (flags & SND_ASYNC) != 0;
        if (!(flags & SND_ALIAS) && AfxReadWaveFile(sound, wave)) {
            // SND_LOOP counts only together with SND_ASYNC. If playing fails, control drops to the
            // same fallback as an unreadable file.
            if (afx::PlayWave(wave, async, async && (flags & SND_LOOP), (flags & SND_NOSTOP) != 0))
                return TRUE;
        }
        if (flags & SND_NODEFAULT)
            return FALSE;
        QApplication::beep();
        return TRUE;
    }

    // Builds the tone in memory as 16-bit mono and plays it synchronously. Frequencies outside 37
    // to 32767 Hz are refused with ERROR_INVALID_PARAMETER, the range the Windows call documents.
    BOOL Beep(DWORD frequency, DWORD duration) override
    {
        if (frequency < 37 || frequency > 32767) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // A square wave of the frequency, played before the call answers.
        AFX_WAVE tone;
        tone.channels = 1;
        tone.samplesPerSecond = 22050;
        tone.bitsPerSample = 16;
        // Widening before the multiplication matters: 200000 ms times 22050 no longer fits in 32
        // bits. A duration of 100 ms gives 2205 samples, or 4410 bytes.
        const size_t samples = static_cast<size_t>(duration) * tone.samplesPerSecond / 1000;
        tone.samples.resize(samples * 2);
        for (size_t i = 0; i < samples; ++i) {
            // Counts half periods and makes the even ones high. At 441 Hz the expression reduces
            // to i / 25, so samples 0 to 24 are high and 25 to 49 low.
            const bool high = (i * frequency * 2 / tone.samplesPerSecond) % 2 == 0;
            const int16_t value = high ? 8000 : -8000;
            // Wave data stores the low byte first: 8000 is 0x1F40 and becomes 0x40, 0x1F.
            tone.samples[2 * i] = static_cast<BYTE>(value & 0xFF);
            tone.samples[2 * i + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
        }
        // A duration too short for one sample, or a failed playback, rings the bell instead, and
        // the call still reports success.
        if (samples == 0 || !afx::PlayWave(tone, false, false, false))
            QApplication::beep();
        return TRUE;
    }

    BOOL MessageBeep(UINT) override
    {
        QApplication::beep();
        return TRUE;
    }

    BOOL ChooseColor(CWnd* owner, DWORD& color) override
    {
        QColor chosen = QColorDialog::getColor(afx::gdi::ToQColor(color), OwnerWidget(owner), QString(),
                                               QColorDialog::DontUseNativeDialog);
        // Qt returns an invalid colour when the user cancels; the caller's value then stays as it
        // was.
        if (!chosen.isValid())
            return FALSE;
        color = afx::gdi::FromQColor(chosen);
        return TRUE;
    }

    // Offers the caller's font and writes the choice back into the same structure once it is
    // accepted. Fields not assigned below keep their incoming values, and the colour argument is
    // left alone.
    BOOL ChooseFont(CWnd* owner, LOGFONTA& font, DWORD&) override
    {
        CFont offered;
        offered.CreateFontIndirect(&font);
        bool ok = false;
        QFont chosen = QFontDialog::getFont(&ok, offered.ToQFont(), OwnerWidget(owner), QString(),
                                            QFontDialog::DontUseNativeDialog);
        if (!ok)
            return FALSE;
        // The size limit cuts a long family name to fit the fixed array and keeps it terminated.
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", afx::FromQt(chosen.family()).GetString());
        // pixelSize() is -1 for a font specified in points, so the size is then converted at 96
        // dots per inch: 12 points become 16 pixels.
        int pixels = chosen.pixelSize() > 0 ? chosen.pixelSize()
                                            : static_cast<int>(std::lround(chosen.pointSizeF() * 96.0 / 72.0));
        // A negative lfHeight asks for character height, where a positive one would mean the cell
        // height including internal leading.
        font.lfHeight = -pixels;
        font.lfWeight = chosen.bold() ? FW_BOLD : FW_NORMAL;
        font.lfItalic = chosen.italic() ? 1 : 0;
        font.lfUnderline = chosen.underline() ? 1 : 0;
        font.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
        return TRUE;
    }

    UINT SoundDevices() override
    {
        // The sound cards' playback devices, as the kernel lists them.
        UINT devices = 0;
        // With the error code overload a missing directory yields an empty iteration and a count
        // of 0 instead of an exception.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ignored)) {
            std::string name = entry.path().filename().string();
            // ALSA names a playback device like pcmC0D0p and a capture device like pcmC0D0c, so
            // the last letter separates them.
            if (name.rfind("pcmC", 0) == 0 && !name.empty() && name.back() == 'p')
                ++devices;
        }
        return devices;
    }

    // Opens the target with the desktop's handler. The operation, parameters, directory and show
    // mode have no effect here.
    BOOL ShellExecute(CWnd*, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) override
    {
        if (file == nullptr || *file == '\0')
            return FALSE;
        QString target = afx::ToQt(file);
        // fromUserInput accepts local paths as well as web addresses and turns either into a URL.
        QUrl url = QUrl::fromUserInput(target);
        return QDesktopServices::openUrl(url);
    }

    BOOL StartProcess(LPCSTR commandLine, int) override
    {
        // The command line is split into a program and its arguments, never
        // handed to a shell.
        std::vector<std::string> words = win32::SplitCommandLine(commandLine ? commandLine : "");
        if (words.empty())
            return FALSE;
        QStringList arguments;
        for (size_t i = 1; i < words.size(); ++i)
            arguments << afx::ToQt(words[i]);
        // The first word is the program and the rest its arguments. The process runs detached, so
        // it outlives this program, and the result tells only whether it started.
        return QProcess::startDetached(afx::ToQt(words[0]), arguments);
    }

    std::vector<AFX_SCREEN> Screens() override { return AfxPlatformScreens(); }
};

// Returns a reference to the pointer itself, so callers can assign through it. As a function-local
// static it is ready even when first used during static initialisation.
CAfxServices*& Installed()
{
    static CAfxServices* services = nullptr;
    return services;
}

} // namespace

CAfxServices& AfxServices()
{
    static CRealServices real;
    CAfxServices* installed = Installed();
    return installed ? *installed : real;
}

// Keeps a bare pointer: the caller still owns the object and must keep it alive while installed.
// Passing null brings the built-in services back.
void AfxSetServices(CAfxServices* services) { Installed() = services; }

// The initialiser saves the previous pointer before the body overwrites it. Scopes can therefore
// nest, provided they end in reverse order.
CScopedServices::CScopedServices(CAfxServices& services) : m_previous(Installed()) { Installed() = &services; }

CScopedServices::~CScopedServices() { Installed() = m_previous; }

// The call is logged before an answer is taken. With the queue empty, the box's default button
// answers, so a script needs entries only where it wants something else.
int CScriptedServices::MessageBox(CWnd*, LPCSTR text, LPCSTR caption, UINT type)
{
    calls.push_back({"MessageBox", text ? text : "", caption ? caption : "", type});
    if (messageBoxAnswers.empty())
        return DefaultAnswer(type);
    int answer = messageBoxAnswers.front();
    messageBoxAnswers.pop_front();
    return answer;
}

std::optional<CString> CScriptedServices::FileDialog(CWnd*, const AFX_FILEDIALOG& request)
{
    calls.push_back({request.bOpen ? "FileOpen" : "FileSave", request.fileName, request.title, request.flags});
    fileRequests.push_back(request);
    if (fileAnswers.empty())
        return std::nullopt;
    // A queued nullopt plays a cancelled dialog, just as an empty queue does.
    std::optional<CString> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<int> CScriptedServices::ModalAnswer(CWnd& dialog) { return onModal ? onModal(dialog) : std::nullopt; }

UINT CScriptedServices::TrackPopupMenu(CMenu& menu, UINT flags, int, int, CWnd*)
{
    calls.push_back({"TrackPopupMenu", "", "", flags});
    // The hook takes precedence over the queue and leaves its entries untouched.
    if (onMenu)
        return onMenu(menu);
    if (menuAnswers.empty())
        return 0;
    UINT answer = menuAnswers.front();
    menuAnswers.pop_front();
    return answer;
}

BOOL CScriptedServices::PlaySound(LPCSTR sound, DWORD flags)
{
    calls.push_back({"PlaySound", sound ? sound : "", "", flags});
    return TRUE;
}

BOOL CScriptedServices::Beep(DWORD frequency, DWORD duration)
{
    CString text;
    // The log has one text slot for both numbers, so Beep(440, 100) is recorded as "440,100".
    text.Format("%u,%u", frequency, duration);
    calls.push_back({"Beep", text, "", 0});
    return TRUE;
}

BOOL CScriptedServices::MessageBeep(UINT type)
{
    calls.push_back({"MessageBeep", "", "", type});
    return TRUE;
}

BOOL CScriptedServices::ChooseColor(CWnd*, DWORD& color)
{
    // Logged before any answer is applied, so the entry holds the colour that was offered, not the
    // one chosen.
    calls.push_back({"ChooseColor", "", "", color});
    if (colorAnswers.empty())
        return FALSE;
    std::optional<DWORD> answer = colorAnswers.front();
    colorAnswers.pop_front();
    if (answer)
        color = *answer;
    return answer.has_value();
}

BOOL CScriptedServices::ChooseFont(CWnd*, LOGFONTA& font, DWORD& color)
{
    calls.push_back({"ChooseFont", font.lfFaceName, "", color});
    if (fontAnswers.empty())
        return FALSE;
    // The callable is moved out and popped before it runs, so it may itself change the queue
    // without destroying what is executing.
    auto answer = std::move(fontAnswers.front());
    fontAnswers.pop_front();
    return answer(font, color);
}

BOOL CScriptedServices::ShellExecute(CWnd*, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, int show)
{
    calls.push_back({"ShellExecute", file ? file : "", operation ? operation : "", static_cast<UINT>(show)});
    return TRUE;
}

BOOL CScriptedServices::StartProcess(LPCSTR commandLine, int show)
{
    calls.push_back({"StartProcess", commandLine ? commandLine : "", "", static_cast<UINT>(show)});
    return processesStart;
}

std::vector<AFX_SCREEN> CScriptedServices::Screens() { return screens.empty() ? AfxPlatformScreens() : screens; }

std::vector<AFX_SCREEN> AfxPlatformScreens()
{
    // A RECT's right and bottom lie one past the last pixel, while QRect::right() is the last
    // pixel itself. Adding the width gives 1920, not 1919, for a 1920-wide screen at 0.
    auto rectOf = [](const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; };
    std::vector<AFX_SCREEN> result;
    QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
        AFX_SCREEN entry{rectOf(screen->geometry()), rectOf(screen->availableGeometry())};
        // The primary screen goes to the front whatever Qt's order; SystemParametersInfoA relies
        // on this when it takes the first entry.
        if (screen == primary)
            result.insert(result.begin(), entry);
        else
            result.push_back(entry);
    }
    return result;
}

// Supports just the work area query. Other actions, a null parameter or an empty screen list fail
// with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoA(UINT action, UINT, LPVOID parameter, UINT)
{
    if (action != SPI_GETWORKAREA || parameter == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<AFX_SCREEN> screens = AfxServices().Screens();
    if (screens.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<RECT*>(parameter) = screens.front().workArea;
    return TRUE;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT)
{
    CWinApp* app = AfxGetApp();
    return AfxServices().MessageBox(AfxGetMainWnd(), text, app && app->m_pszAppName ? app->m_pszAppName : "", type);
}

// Resolves the id to text and hands over to the string overload; an id without a string shows an
// empty message.
int AfxMessageBox(UINT stringId, UINT type, UINT helpId)
{
    const char* text = AfxFindString(stringId);
    return AfxMessageBox(text ? text : "", type, helpId);
}
