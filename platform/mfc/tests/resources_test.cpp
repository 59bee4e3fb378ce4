// Resources per module: the program and a library register the same string
// id and each finds its own; the chain decides what a plain look-up finds;
// one id twice in one module is refused; language variants stand beside.
#include "resource_module.h"

#include <gtest/gtest.h>
#include <mfc/extension.h>
#include <mfc/resource.h>
#include <string>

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
    EXPECT_TRUE(AfxRegisterDialogTemplate({IDD_VARIANTS, "Megbízás", 0, {{1, "Edit", ""}}, LANG_HUNGARIAN_HU}))
        << "a Hungarian layout beside the neutral one";
    ASSERT_NE(AfxFindDialogTemplate(IDD_VARIANTS), nullptr);
    EXPECT_EQ(AfxFindDialogTemplate(IDD_VARIANTS)->caption, "Order") << "an English desktop gets the neutral one";
}
