/*
 * Runs the Win32 clipboard calls against Qt's clipboard, in both directions. Text and private
 * formats stored by one window are read back by another and by Qt, and blocks placed through Qt
 * are read back as a registered format. The fixture makes two windows, because the clipboard
 * belongs to the one that has it open. A writer has to open, empty, set and close in that order,
 * and a reader has to open before it asks for data.
 */
#include "global_blocks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <gtest/gtest.h>
#include <mfc/clipboard.h>
#include <mfc/wnd.h>
#include <string>
#include <win32/error.h>

namespace {

using mfc_test::Block;
using mfc_test::Bytes;

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window_.CreateEx(0, AFX_WND_CLASS, "clip", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
        ASSERT_TRUE(other_.CreateEx(0, AFX_WND_CLASS, "other", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before it closes the clipboard. Closing it here keeps the
        // next test's OpenClipboard from being refused.
        if (GetOpenClipboardWindow())
            CloseClipboard();
        QGuiApplication::clipboard()->clear();
    }
    CWnd window_;
    CWnd other_;
};

TEST_F(Clipboard, TextAndARegisteredFormatTravelTogether)
{
    // Registering the same name again gives the same number, so the format can be looked up by
    // name wherever it is needed.
    UINT rows = RegisterClipboardFormat("CF_OLEMATREL");
    // Code page 1250 bytes, and a block with zeros inside it.
    const char text[] = "\xC1rfolyam \xE9s \xF5";
    const char archive[] = {3, 0, 'O', 'T', 'P', 0, 0, '\x7F'};
    ASSERT_TRUE(window_.OpenClipboard());
    ASSERT_TRUE(EmptyClipboard());
    // sizeof counts the closing zero, so the block has 14 bytes: 13 characters and the terminator.
    HGLOBAL textBlock = Block(text, sizeof text);
    // Success returns the handle that was passed in. The block then belongs to the clipboard, so
    // the test does not free it.
    EXPECT_EQ(SetClipboardData(CF_TEXT, textBlock), textBlock);
    EXPECT_NE(SetClipboardData(rows, Block(archive, sizeof archive)), nullptr);
    ASSERT_TRUE(CloseClipboard());

    // Other programs read the text as the desktop's.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Árfolyam és ő"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(rows));
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("Other")));
    // Two formats were stored, but four are counted: CF_UNICODETEXT and CF_OEMTEXT are offered as
    // conversions of CF_TEXT.
    EXPECT_EQ(CountClipboardFormats(), 4);

    ASSERT_TRUE(other_.OpenClipboard());
    EXPECT_EQ(Bytes(GetClipboardData(CF_TEXT)), std::string(text, sizeof text));
    EXPECT_EQ(Bytes(GetClipboardData(rows)), std::string(archive, sizeof archive));
    std::u16string wide = u"Árfolyam és ő";
    // The converted text keeps its terminator too: 14 units of two bytes, 28 bytes in all.
    wide.push_back(u'\0');
    EXPECT_EQ(Bytes(GetClipboardData(CF_UNICODETEXT)),
              std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
    std::vector<UINT> formats;
    // Zero asks for the first format, and a zero result ends the list.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
        formats.push_back(f);
    EXPECT_EQ(formats, (std::vector<UINT>{CF_TEXT, CF_UNICODETEXT, CF_OEMTEXT, rows}));
    CloseClipboard();
}

TEST_F(Clipboard, OnlyTheWindowThatOpenedItChangesIt)
{
    // This block is offered while the clipboard is closed. The refusal leaves it with the caller,
    // who frees it at the end.
    HGLOBAL block = Block("x", 2);
    SetLastError(0);
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);

    ASSERT_TRUE(window_.OpenClipboard());
    EXPECT_EQ(GetOpenClipboardWindow(), window_.m_hWnd);
    EXPECT_FALSE(other_.OpenClipboard());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // A dead block stays out, and the caller's block stays the caller's.
    HGLOBAL dead = Block("y", 2);
    GlobalFree(dead);
    EXPECT_EQ(SetClipboardData(CF_TEXT, dead), nullptr);
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    CloseClipboard();
    // GlobalFree returns null on success, which shows that the refused call had not taken the
    // block.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF0))));
}

TEST_F(Clipboard, DamagedBlocksFromAnotherProcessAreRefused)
{
    UINT format = RegisterClipboardFormat("CF_OLEMATREL");
    const QString type = QStringLiteral("application/x-vog-format;value=\"CF_OLEMATREL\"");
    // Builds a stored block: four magic bytes, the length as four bytes with the lowest first,
    // then the payload. The length written and the payload's real size are separate arguments, so
    // a case can make them disagree. A declared 4096 is written as 00 10 00 00.
    auto frame = [](const char* magic, uint32_t declared, int actual) {
        QByteArray bytes(magic, 4);
        for (int i = 0; i < 4; ++i)
            bytes.append(static_cast<char>((declared >> (8 * i)) & 0xFF));
        bytes.append(QByteArray(actual, 'r'));
        return bytes;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        bool refused;
    };
    const Case cases[] = {
        {"whole", frame("VOGB", 6, 6), false},
        {"empty", frame("VOGB", 0, 0), false},
        {"short", frame("VOGB", 4096, 6), true},
        {"oversized", frame("VOGB", 6, 7), true},
        {"huge length", frame("VOGB", 0xFFFFFFFFu, 6), true},
        {"other magic", frame("XXXX", 6, 6), true},
        {"no header", QByteArray("VOG"), true},
    };
    for (const Case& c : cases) {
        auto* data = new QMimeData;
        data->setData(type, c.bytes);
        // Qt's clipboard takes ownership of the data, so the test does not delete it.
        QGuiApplication::clipboard()->setMimeData(data);
        // Availability goes by the type's name alone. A damaged block is still listed, and is
        // refused only when it is read.
        EXPECT_TRUE(IsClipboardFormatAvailable(format)) << c.what;
        ASSERT_TRUE(window_.OpenClipboard());
        SetLastError(0);
        HANDLE block = GetClipboardData(format);
        if (c.refused) {
            EXPECT_EQ(block, nullptr) << c.what;
            EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << c.what;
        } else {
            // The caller gets the payload without the 8 header bytes. The empty case has 8 - 8 = 0
            // bytes left and still counts as valid.
            EXPECT_EQ(Bytes(block), std::string(c.bytes.constData() + 8, static_cast<size_t>(c.bytes.size() - 8)))
                << c.what;
        }
        CloseClipboard();
    }
}

} // namespace
