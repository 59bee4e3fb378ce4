/*
 * Lets a test work MFC-style windows through the Qt widgets behind them: it turns the event loop,
 * finds dialogs and controls, sends keys and clicks, picks menu items and reads back text and
 * pixels. RunTests sets up the process first, because the widgets need the QApplication it makes.
 * Modal dialogs are answered through the onModal hook that ScriptedPrompts installs, which picks
 * the answer by template id. Several helpers report trouble as a gtest failure and still return,
 * so a caller has to check what it got back.
 */
#include <vogtesting/gui.h>
#include <vogtesting/temp_roots.h>

#include <regex>

#include <vogtesting/temp_roots.h>

#include <mfc/controls.h>
#include <mfc/frame.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vogtesting::gui {
namespace {

// The widget that takes the keys a user types at the control.
QWidget* KeyTarget(QWidget* widget)
{
    // An editable combo box takes its keys in the line edit inside it; one without a line edit
    // goes on to the proxy walk below.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr && combo->lineEdit() != nullptr)
        return combo->lineEdit();
    // A focus proxy may have a proxy of its own, so the chain is followed to its end.
    while (widget->focusProxy() != nullptr)
        widget = widget->focusProxy();
    return widget;
}

// Searches depth first and announces every menu it enters, so a found action carries the state its
// owner has just given it. An entry that opens a submenu is entered, not compared.
QAction* FindAction(QMenu& menu, UINT commandId)
{
    // The menu's owner updates its items when it is about to show.
    emit menu.aboutToShow();
    // The list is taken after aboutToShow, since the owner may change the entries while handling
    // it.
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr) {
            if (QAction* found = FindAction(*action->menu(), commandId))
                return found;
        } else if (!action->isSeparator() && action->data().toUInt() == commandId) {
            return action;
        }
    }
    return nullptr;
}

// Travels through the LPARAM of EnumChildWindows: the template id goes in, the dialog comes out,
// and found stays null when nothing matches.
struct DialogSearch {
    UINT templateId;
    CDialog* found = nullptr;
};

BOOL CALLBACK MatchDialog(HWND hwnd, LPARAM lParam)
{
    auto& search = *reinterpret_cast<DialogSearch*>(lParam);
    // A handle without a permanent CWnd gives null, and the cast keeps it null, so foreign windows
    // and windows that are not dialogs are passed over alike.
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    if (dialog != nullptr && dialog->m_nIDTemplate == search.templateId && !dialog->IsEnded()) {
        search.found = dialog;
        // FALSE ends the enumeration, so the first match wins.
        return FALSE;
    }
    return TRUE;
}

} // namespace

// The order matters: Qt reads the platform name and the home directories from the environment, so
// both are set before the QApplication exists. Locals die in reverse, so the temporary tree
// outlives the application.
int RunTests(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TempRoots roots("vog-gui");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Tests done() before the deadline, so a condition that already holds succeeds even with a limit
// of zero.
bool ProcessUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QDeadlineTimer deadline(limit.count());
    // The loop waits for events as the program's does, so that the idle pass
    // runs when it is about to wait; the tick wakes it to look at the deadline.
    QTimer tick;
    // A quiet wait can overrun by about one tick: a limit of 120 ms is noticed at the tick near
    // 150 ms.
    tick.start(50);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // A loop run by hand outside exec() never deletes what was given to
        // deleteLater, as the program's own loop does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

CDialog* FindDialog(UINT templateId)
{
    DialogSearch search{templateId};
    // With a null parent the enumeration goes over the top-level windows.
    EnumChildWindows(nullptr, MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The failure recorded here does not stop the test, so the caller must check for null before using
// the result.
CWnd* Control(CWnd& parent, int id)
{
    CWnd* control = parent.GetDlgItem(id);
    if (control == nullptr)
        ADD_FAILURE() << "no control " << id << " in window " << parent.GetSafeHwnd();
    return control;
}

std::vector<std::string> ListBoxItems(CListBox& list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        items.emplace_back(text.GetString());
    }
    return items;
}

std::vector<std::string> ComboBoxItems(CComboBox& combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        items.emplace_back(text.GetString());
    }
    return items;
}

// Sends the text key by key to the widget that would have the focus. Nothing is cleared first, so
// the keys add to what the control already holds.
void Type(CWnd& control, const QString& text)
{
    QWidget* widget = control.GetWidget();
    if (widget == nullptr) {
        ADD_FAILURE() << "the control has no widget to type into";
        return;
    }
    QTest::keyClicks(KeyTarget(widget), text);
}

void Click(CWnd& control)
{
    QWidget* widget = control.GetWidget();
    if (widget == nullptr) {
        ADD_FAILURE() << "the control has no widget to click";
        return;
    }
    // A check box or radio button laid out wider than its text takes clicks
    // only on its box and text, so it is clicked on its box, as a user would.
    QPoint at = widget->rect().center();
    const bool check = qobject_cast<QCheckBox*>(widget) != nullptr;
    if (check || qobject_cast<QRadioButton*>(widget) != nullptr) {
        QStyleOptionButton option;
        option.initFrom(widget);
        // In a check box 200 pixels wide whose text ends at 60, the centre near x = 100 would miss
        // both box and text; the style tells where the indicator really is.
        at = widget->style()
                 ->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option,
                                  widget)
                 .center();
    }
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// Returns false for a window without a menu, an id that is not found and a disabled item alike. An
// entry on the bar itself without a drop-down is not considered.
bool PickMenuItem(CWnd& frame, UINT commandId)
{
    auto* window = qobject_cast<QMainWindow*>(frame.GetWidget());
    if (window == nullptr || window->menuBar() == nullptr)
        return false;
    for (QAction* top : window->menuBar()->actions()) {
        if (top->menu() == nullptr)
            continue;
        if (QAction* action = FindAction(*top->menu(), commandId)) {
            // This reads the state the update pass in FindAction has just set.
            if (!action->isEnabled())
                return false;
            action->trigger();
            return true;
        }
    }
    return false;
}

// Clears the current services for a moment to learn what AfxServices falls back to, then puts them
// back. Code that asks for the services in between would get the fallback.
CAfxServices& PlatformServices()
{
    CAfxServices& current = AfxServices();
    AfxSetServices(nullptr);
    CAfxServices& platform = AfxServices();
    if (&current != &platform)
        AfxSetServices(&current);
    return platform;
}

std::filesystem::path ScreenshotPath(const std::string& name)
{
    const char* configured = std::getenv("VOG_SCREENSHOT_DIR");
    // An empty variable counts as unset, so the picture then goes to the current directory.
    const std::filesystem::path dir = configured != nullptr && *configured != '\0' ? std::filesystem::path(configured)
                                                                                   : std::filesystem::current_path();
    std::filesystem::create_directories(dir);
    return dir / (name + ".png");
}

std::filesystem::path WriteScreenshot(CWnd& window, const std::string& name)
{
    const std::filesystem::path path = ScreenshotPath(name);
    // Qt lays out what the last changes moved (a bar hidden, a dock resized)
    // on the loop's next turn, before it paints; the picture is of what the
    // user would see then, not of the half-done layout of this moment. A
    // layout may ask its children's in turn, a few levels deep.
    for (int depth = 0; depth < 4; ++depth)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* widget = window.GetWidget();
    // grab() has the widget paint itself into a pixmap, so this does not depend on what the screen
    // shows, unlike ShownPixels.
    if (widget == nullptr || !widget->grab().save(QString::fromStdString(path.string()), "PNG"))
        ADD_FAILURE() << "cannot write the screenshot " << path;
    return path;
}

std::vector<unsigned char> PngBytes(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        ADD_FAILURE() << "cannot make the PNG bytes of a " << image.width() << " x " << image.height() << " image";
    return std::vector<unsigned char>(png.begin(), png.end());
}

// Makes one 16 x 16 tile per colour, side by side: three colours give a 48 x 16 image.
QImage PictureStrip(std::initializer_list<QRgb> colours)
{
    QImage strip(16 * static_cast<int>(colours.size()), 16, QImage::Format_ARGB32);
    int x = 0;
    for (QRgb colour : colours) {
        for (int dx = 0; dx < 16; ++dx)
            for (int y = 0; y < 16; ++y)
                strip.setPixel(x + dx, y, colour);
        // The grey corner comes after the fill, which would otherwise paint over it. In the second
        // tile it is pixel (16, 0).
        strip.setPixel(x, 0, 0xFFC0C0C0);
        x += 16;
    }
    return strip;
}

// Counts the pixels of the area, right and bottom edges excluded, that are close to the colour.
// The area must lie within the image.
int PixelsNear(const QImage& image, const CRect& area, COLORREF color)
{
    int near = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            QRgb pixel = image.pixel(x, y);
            // The differences of the three channels are added up. Against (255, 0, 0), the pixel
            // (240, 20, 20) is 15 + 20 + 20 = 55 away and counts, while (235, 20, 20) is 60 away
            // and does not.
            int distance = std::abs(qRed(pixel) - GetRValue(color)) + std::abs(qGreen(pixel) - GetGValue(color)) +
                std::abs(qBlue(pixel) - GetBValue(color));
            near += distance < 60;
        }
    return near;
}

QImage ShownPixels(CWnd& window)
{
    QWidget* widget = window.GetWidget();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (widget == nullptr || screen == nullptr || !widget->isVisible())
        return QImage();
    QWidget* top = widget->window();
    // The grab is made from the top-level window, so a nested widget needs its offset within that
    // window.
    const QPoint at = widget->mapTo(top, QPoint(0, 0));
    return screen->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

std::filesystem::path WriteShownScreenshot(CWnd& window, const std::string& name)
{
    const std::filesystem::path path = ScreenshotPath(name);
    // A hidden window gives a null image, which cannot be saved, so it is reported here too.
    if (!ShownPixels(window).save(QString::fromStdString(path.string()), "PNG"))
        ADD_FAILURE() << "cannot write the screenshot " << path;
    return path;
}

ScriptedPrompts::ScriptedPrompts() : scope_(services_)
{
    // The hook keeps this pointer, so the object must stay where it is for as long as the hook can
    // be called.
    services_.onModal = [this](CWnd& dialog) { return Answer(dialog); };
}

ScriptedPrompts::~ScriptedPrompts() = default;

void ScriptedPrompts::AnswerDialog(UINT templateId, std::function<int(CDialog&)> act)
{
    // A second answer for the same template replaces the first, and an answer stays in place for
    // later dialogs.
    dialogs_[templateId] = std::move(act);
}

std::optional<int> ScriptedPrompts::Answer(CWnd& window)
{
    auto* dialog = dynamic_cast<CDialog*>(&window);
    const UINT templateId = dialog != nullptr ? dialog->m_nIDTemplate : 0;
    const auto it = dialogs_.find(templateId);
    // A window that is not a dialog is looked up as template 0, so the null test is needed even if
    // an answer was given for 0.
    if (dialog == nullptr || it == dialogs_.end()) {
        ADD_FAILURE() << "a modal dialog (template " << templateId << ") that no test answers";
        return IDCANCEL;
    }
    return it->second(*dialog);
}

int PdfPageCount(const std::string& path)
{
    std::string bytes = vogtesting::TempRoots::Read(path);
    if (!bytes.starts_with("%PDF-"))
        return -1;
    // The last class keeps page tree nodes out: "/Type /Page" before a line break counts, "/Type
    // /Pages" does not. The search is over raw bytes, so it sees page objects that stand
    // uncompressed.
    std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(
        std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

void DragSplitterBar(QSplitter* splitter, int bar, int delta)
{
    // Qt's handle 0 is the hidden one before the first pane, so bar 0 is handle 1.
    QSplitterHandle* handle = splitter ? splitter->handle(bar + 1) : nullptr;
    ASSERT_NE(handle, nullptr);
    QPoint local = handle->rect().center();
    QPoint moved = splitter->orientation() == Qt::Horizontal ? local + QPoint(delta, 0) : local + QPoint(0, delta);
    // Where the handle was when pressed: it moves under the mouse.
    const QPoint origin = handle->mapToGlobal(QPoint(0, 0));
    // Global positions are built on the fixed origin. With the origin at x = 200, a press at local
    // 2 and a delta of 40, the mouse goes through 202, 222 and 242, however far the handle has
    // moved by then.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, origin + at, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, local, Qt::LeftButton);
    send(QEvent::MouseMove, (local + moved) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, moved, Qt::LeftButton);
    // On a release the button state no longer includes the button let go.
    send(QEvent::MouseButtonRelease, moved, Qt::NoButton);
}

} // namespace vogtesting::gui
