// Driving windows in tests as a user would, on Qt's offscreen platform:
// find a dialog by its template id and a control by its id, type into it,
// click it, pick a menu item, answer the prompts the program asks through
// its services, and write a screenshot into the build tree.
#pragma once

#include <mfc/dialog.h>
#include <mfc/gdi.h>
#include <mfc/services.h>

#include <QImage>
#include <QString>

class QSplitter;
class CComboBox;
class CListBox;

class QImage;

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vogtesting::gui {

using namespace std::chrono_literals;

// The main of a test program that opens windows: the offscreen platform, a
// temporary tree for the whole run, the application object, every test.
int RunTests(int argc, char** argv);

// Runs Qt's event loop (which drives the message queue) until done() holds
// or limit passes.
bool ProcessUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s);

// The live dialog made from templateId, or null.
CDialog* FindDialog(UINT templateId);

// The child control id of parent; reports a failure and answers null when
// there is none.
CWnd* Control(CWnd& parent, int id);

// Key presses of text into the control (the edit of an editable combo box).
void Type(CWnd& control, const QString& text);

// A left click in the middle of the control (on the box of a check box or
// radio button).
void Click(CWnd& control);

// The texts of a list box's items, and of a combo box's list, in order.
std::vector<std::string> ListBoxItems(CListBox& list);
std::vector<std::string> ComboBoxItems(CComboBox& combo);

// Opens the menus of the frame's menu bar as a user would (their update
// pass runs) and triggers the item with commandId; false when no enabled
// item has it.
bool PickMenuItem(CWnd& frame, UINT commandId);

// Where a screenshot called name goes: name.png in VOG_SCREENSHOT_DIR, else
// in the working directory (ctest runs a component's tests in its build
// folder), never in the source tree.
std::filesystem::path ScreenshotPath(const std::string& name);

// Writes a picture of the window to ScreenshotPath(name) and answers it:
// the window as the next paint shows it, its pending layouts done.
std::filesystem::path WriteScreenshot(CWnd& window, const std::string& name);

// The pages of a PDF file (a printer's output), by its page objects; -1
// when the file is no PDF.
int PdfPageCount(const std::string& path);

// The bytes of an image as a PNG file, as a bitmap or icon resource holds
// them (AfxRegisterBitmap, AfxRegisterIcon).
std::vector<unsigned char> PngBytes(const QImage& image);

// A tool bar's bitmap strip: one 16 x 16 picture a colour, in order, each
// with the light grey ground of such strips in its top-left pixel.
QImage PictureStrip(std::initializer_list<QRgb> colours);

// What the screen shows of the window now, taken from its top-level
// window's pixels rather than painted afresh as WriteScreenshot's picture
// is: what was drawn outside WM_PAINT is there until the window paints it
// again. A null image when the window is not shown.
QImage ShownPixels(CWnd& window);
// Presses the handle of the splitter's bar (0 the first), moves it by delta
// along the splitter and lets go, as the mouse does.
void DragSplitterBar(QSplitter* splitter, int bar, int delta);
// How many pixels of `area` in the image lie near `color` (the channels'
// differences adding up to less than 60): the cores of glyphs drawn in that
// colour, however their edges are smoothed.
int PixelsNear(const QImage& image, const CRect& area, COLORREF color);
// Writes ShownPixels to ScreenshotPath(name) and answers it.
std::filesystem::path WriteShownScreenshot(CWnd& window, const std::string& name);

// The platform's own services, whichever are installed: for a scripted
// answer that shows the real thing (a pop-up menu a test looks at and types
// into before it answers).
CAfxServices& PlatformServices();

// Scripted answers to everything that would wait for a person, installed
// for the object's lifetime. A modal dialog nobody scripted is a test
// failure and is cancelled, so no test hangs on one.
class ScriptedPrompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts();
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // Queued answers, taken in order.
    void AnswerMessageBox(int answer) { services_.messageBoxAnswers.push_back(answer); }
    void AnswerFileDialog(std::optional<CString> path) { services_.fileAnswers.push_back(std::move(path)); }
    void AnswerPopupMenu(UINT command) { services_.menuAnswers.push_back(command); }
    // A modal dialog from templateId is handed to act once initialised;
    // act's answer (IDOK, IDCANCEL ...) presses that button.
    void AnswerDialog(UINT templateId, std::function<int(CDialog&)> act);

    // What was asked, in order.
    const std::vector<CScriptedServices::Call>& Calls() const { return services_.calls; }
    CScriptedServices& Services() { return services_; }

private:
    std::optional<int> Answer(CWnd& dialog);

    CScriptedServices services_;
    std::map<UINT, std::function<int(CDialog&)>> dialogs_;
    CScopedServices scope_;
};

} // namespace vogtesting::gui
