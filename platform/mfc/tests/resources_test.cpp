// Resources per module: the program and a library register the same string
// id and each finds its own; the chain decides what a plain look-up finds;
// one id twice in one module is refused; language variants stand beside.
#include "resource_module.h"

#include <gtest/gtest.h>
#include <mfc/menu.h>
#include <vogtesting/environment.h>
#include <mfc/extension.h>
#include <mfc/resource.h>
#include <string>
#include <win32/codepage.h>
#include <win32/error.h>

namespace resources_test {

constexpr UINT IDD_VARIANTS = 61010;

const bool registered = [] {
    AfxRegisterString(LANG_ENGLISH_US, IDS_IN_BOTH, "the program's");
    AfxRegisterDialogTemplate({IDD_VARIANTS, "Order", 0, {{1, "Edit", ""}}});
    return true;
}();

std::string Load(HINSTANCE module, UINT id)
{
    char text[64];
    LoadString(module, id, text, sizeof text);
    return text;
}

// Puts the resource module back however a test ends.
struct ResourceHandle {
    ~ResourceHandle() { AfxSetResourceHandle(nullptr); }
};

} // namespace resources_test

using namespace resources_test;

TEST(Resources, EachModuleFindsItsOwnAlongTheChainTheApplicationSets)
{
    ResourceHandle restore;
    HINSTANCE program = AfxModuleOf(&registered);
    HINSTANCE library = ResourceTestModule();
    ASSERT_NE(program, library);
    EXPECT_EQ(AfxGetResourceHandle(), program) << "the program is the resource module to begin with";
    EXPECT_EQ(Load(program, IDS_IN_BOTH), "the program's");
    EXPECT_EQ(Load(library, IDS_IN_BOTH), "the library's");
    EXPECT_EQ(Load(program, IDS_LIBRARY_ONLY), "") << "LoadString looks in its module only";
    EXPECT_STREQ(AfxFindString(IDS_IN_BOTH), "the program's");
    EXPECT_STREQ(AfxFindString(IDS_LIBRARY_ONLY), "only the library's") << "the chain reaches every module";
    EXPECT_EQ(AfxFindResourceHandle(IDS_LIBRARY_ONLY, RT_STRING), library);

    AfxSetResourceHandle(library);
    EXPECT_STREQ(AfxFindString(IDS_IN_BOTH), "the library's");
    // A module without the id first: the extension libraries come next, in
    // the order they joined, before the other modules.
    AfxSetResourceHandle(AfxModuleOf(reinterpret_cast<const void*>(&AfxFindString)));
    EXPECT_STREQ(AfxFindString(IDS_IN_BOTH), "the library's") << "the library registered first";
    AFX_EXTENSION_MODULE extension;
    ASSERT_TRUE(AfxInitExtensionModule(extension, program));
    {
        CDynLinkLibrary joined(extension);
        EXPECT_STREQ(AfxFindString(IDS_IN_BOTH), "the program's");
        EXPECT_EQ(AfxFindResourceHandle(IDS_IN_BOTH, RT_STRING), program);
    }
    EXPECT_STREQ(AfxFindString(IDS_IN_BOTH), "the library's") << "the chain without the extension again";
}

TEST(Resources, AnIdTwiceInOneModuleIsRefusedAndLanguagesStandBeside)
{
    EXPECT_FALSE(AfxRegisterString(LANG_ENGLISH_US, IDS_IN_BOTH, "again"));
    EXPECT_STREQ(AfxFindString(IDS_IN_BOTH), "the program's") << "the first stays";
    EXPECT_FALSE(AfxRegisterDialogTemplate({IDD_VARIANTS, "Order again", 0, {}}));
    // Resources stay registered for the process: a repeated run finds the
    // variant it registered the first time.
    static const BOOL hungarian =
        AfxRegisterDialogTemplate({IDD_VARIANTS, "Megbízás", 0, {{1, "Edit", ""}}, LANG_HUNGARIAN_HU});
    EXPECT_TRUE(hungarian) << "a Hungarian layout beside the neutral one";
    ASSERT_NE(AfxFindDialogTemplate(IDD_VARIANTS), nullptr);
    EXPECT_EQ(AfxFindDialogTemplate(IDD_VARIANTS)->caption, "Order") << "an English desktop gets the neutral one";
}

// A module that carries only a translation of another module's resource
// shows it to the users of that language only; a resource that exists in
// no wanted language anywhere is still found.
TEST(Resources, ATranslationInOneModuleLeavesOtherLanguagesToTheModuleThatOwnsThem)
{
    constexpr UINT IDS_HUNGARIAN_ONLY = 61040;
    // The translation stays registered in the program for the process (its
    // id is one no other test looks up there), registered once however
    // often the test runs.
    static const BOOL translated =
        AfxRegisterString(LANG_HUNGARIAN_HU, IDS_LIBRARY_TRANSLATED, "a könyvtáré, fordítva") &&
        AfxRegisterString(LANG_HUNGARIAN_HU, IDS_HUNGARIAN_ONLY, "csak magyarul");
    ASSERT_TRUE(translated);
    struct Case {
        const char* desktop;
        std::u16string translated;
    };
    const Case cases[] = {
        {"en_US.UTF-8", u"the library's, translated"},
        {"hu_HU.UTF-8", u"a könyvtáré, fordítva"},
    };
    vogtesting::ScopedEnvironment environment;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        environment.Set("LC_ALL", c.desktop);
        EXPECT_EQ(std::string(AfxFindString(IDS_LIBRARY_TRANSLATED)), win32::WideToMultiByte(c.translated));
        EXPECT_EQ(std::string(AfxFindString(IDS_HUNGARIAN_ONLY)), win32::WideToMultiByte(u"csak magyarul"));
    }
}

TEST(Resources, TextsWrittenInUtf8AreReadInTheActiveCodePage)
{
    constexpr UINT IDS_ACCENTED = 61020, IDD_ACCENTED = 61021, IDR_ACCENTED = 61022, IDS_NOT_UTF8 = 61023;
    const std::string restore = win32::WideToMultiByte(u"Előző méret");
    ASSERT_EQ(restore, "El\xF5z\xF5 m\xE9ret") << "the tests run in Windows-1250";
    // Registered once for the process, however often the test runs.
    static const BOOL string = AfxRegisterString(LANG_ENGLISH_US, IDS_ACCENTED, "Előző méret");
    static const BOOL dialog = AfxRegisterDialogTemplate({IDD_ACCENTED, "Megbízás", 0, {{1, "Button", "Mégse"}}});
    static const BOOL menu = AfxRegisterMenu(IDR_ACCENTED, {{0, "&Fájl", 0, {{1, "&Bezárás"}}}});
    ASSERT_TRUE(string);
    EXPECT_EQ(AfxFindString(IDS_ACCENTED), restore);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(AfxFindDialogTemplate(IDD_ACCENTED)->caption, win32::WideToMultiByte(u"Megbízás"));
    EXPECT_EQ(AfxFindDialogTemplate(IDD_ACCENTED)->items.at(0).caption, win32::WideToMultiByte(u"Mégse"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(AfxFindMenu(IDR_ACCENTED)->at(0).popup.at(0).text, win32::WideToMultiByte(u"&Bezárás"));

    // Bytes already in a code page are a mistake in the module's tables.
    SetLastError(0);
    EXPECT_FALSE(AfxRegisterString(LANG_ENGLISH_US, IDS_NOT_UTF8, "M\xE9gse"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    EXPECT_EQ(AfxFindString(IDS_NOT_UTF8), nullptr);
}

TEST(Resources, MenusFollowTheDesktopsLanguage)
{
    constexpr UINT IDR_ORDERS_MENU = 61030;
    // Registered once for the process, however often the test runs.
    static const BOOL english = AfxRegisterMenu(
        IDR_ORDERS_MENU, {{0, "&File", 0, {{1, "&Close"}}}, {0, "&Orders", 0, {{2, "&Send"}}}}, LANG_ENGLISH_US);
    static const BOOL hungarian =
        AfxRegisterMenu(IDR_ORDERS_MENU, {{0, "&Fájl", 0, {{1, "&Bezárás"}}}, {0, "&Megbízások", 0, {{2, "&Küldés"}}}},
                        LANG_HUNGARIAN_HU);
    ASSERT_TRUE(english);
    ASSERT_TRUE(hungarian);
    struct Case {
        const char* desktop;
        std::u16string file, send, systemClose;
    };
    const Case cases[] = {
        {"en_US.UTF-8", u"&File", u"&Send", u"&Close\tAlt+F4"},
        {"hu_HU.UTF-8", u"&Fájl", u"&Küldés", u"&Bezárás\tAlt+F4"},
        {"de_DE.UTF-8", u"&File", u"&Send", u"&Close\tAlt+F4"},
    };
    vogtesting::ScopedEnvironment environment;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        environment.Set("LC_ALL", c.desktop);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_ORDERS_MENU));
        CString text;
        menu.GetMenuString(0, text, MF_BYPOSITION);
        EXPECT_EQ(std::string(text.GetString()), win32::WideToMultiByte(c.file));
        menu.GetSubMenu(1)->GetMenuString(2, text, MF_BYCOMMAND);
        EXPECT_EQ(std::string(text.GetString()), win32::WideToMultiByte(c.send));
        // A window made now has the system menu of the desktop's language.
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, AFX_WND_CLASS, "orders", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
        CMenu* system = window.GetSystemMenu(FALSE);
        ASSERT_NE(system, nullptr);
        system->GetMenuString(SC_CLOSE, text, MF_BYCOMMAND);
        EXPECT_EQ(std::string(text.GetString()), win32::WideToMultiByte(c.systemClose));
        window.DestroyWindow();
    }
}
