// The combo boxes in a dialog over the demo exchange: a firm list drives a
// user list through TargetDS; choosing an item moves the shared current
// row, a move made elsewhere selects the item without moving the row again;
// a refill clears the row a selection had moved.
#include "combo_fixture.h"

#include <vogtesting/gui.h>

#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QImage>
#include <QPainter>

namespace mfdbcombo::test {
namespace {

using Texts = std::vector<std::string>;

class ComboDialogTest : public ComboFixture {};

TEST_F(ComboDialogTest, AFirmListDrivesTheUserListThroughItsTarget)
{
    ASSERT_TRUE(OpenDialog());
    EXPECT_EQ(Items(IDC_FIRMS), (Texts{"BANK1", "BROKER2", "ISSUER1"}));
    // No firm yet: the user source is filtered with no value, which no user matches.
    EXPECT_EQ(Items(IDC_USERS), Texts{});
    EXPECT_GE(dialog_.Count("firms refresh"), 1);
    EXPECT_EQ(Value(Source(IDC_FIRM_SOURCE), "firmId"), "<null>");

    dialog_.events.clear();
    Choose(IDC_FIRMS, 1);
    EXPECT_EQ(Value(Source(IDC_FIRM_SOURCE), "firmId"), "BROKER2");
    EXPECT_EQ(Items(IDC_USERS), (Texts{"NEWBIE", "TRADER2"}));
    EXPECT_EQ(dialog_.Count("firms position"), 1);
    EXPECT_EQ(dialog_.Count("users refresh"), 1);

    // A move made elsewhere: the list follows without moving the row again,
    // and the users follow the new firm.
    dialog_.events.clear();
    EXPECT_TRUE(Find(Source(IDC_FIRM_SOURCE), "firmId", "BANK1", false));
    EXPECT_EQ(Selected(IDC_FIRMS), "BANK1");
    EXPECT_EQ(dialog_.Count("firms position"), 1);
    EXPECT_EQ(Items(IDC_USERS), (Texts{"ADMIN1", "TRADER1"}));
    EXPECT_EQ(Value(Source(IDC_FIRM_SOURCE), "firmId"), "BANK1");

    // A firm without users leaves the user list empty; a user chosen moves
    // the user source's own row, which the label on that source shows.
    EXPECT_EQ(LabelText(IDC_USER_NAME), "");
    Choose(IDC_USERS, 1);
    EXPECT_EQ(Value(Source(IDC_USER_SOURCE), "userId"), "TRADER1");
    const std::string name = Value(Source(IDC_USER_SOURCE), "statics.userName");
    EXPECT_NE(name, "<null>");
    EXPECT_EQ(LabelText(IDC_USER_NAME), name);
    Choose(IDC_USERS, 0);
    EXPECT_EQ(LabelText(IDC_USER_NAME), Value(Source(IDC_USER_SOURCE), "statics.userName"));
    EXPECT_NE(LabelText(IDC_USER_NAME), name);
    Choose(IDC_FIRMS, 2);
    EXPECT_EQ(Items(IDC_USERS), Texts{});
    EXPECT_EQ(Value(Source(IDC_USER_SOURCE), "userId"), "<null>");
    EXPECT_EQ(LabelText(IDC_USER_NAME), "");

    // The drop-down open over the dialog.
    Choose(IDC_FIRMS, 1);
    CComboBox* box = Box(IDC_FIRMS);
    ASSERT_TRUE(box);
    box->ShowDropDown(TRUE);
    ASSERT_TRUE(vogtesting::gui::ProcessUntil([&] { return box->GetDroppedState() != FALSE; }));
    auto* qbox = qobject_cast<QComboBox*>(box->GetWidget());
    ASSERT_TRUE(qbox);
    QWidget* popup = qbox->view()->window();
    QImage shot(dialog_.GetWidget()->size(), QImage::Format_RGB32);
    dialog_.GetWidget()->render(&shot);
    {
        QPainter painter(&shot);
        QPoint at = dialog_.GetWidget()->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
        popup->render(&painter, at);
    }
    std::filesystem::path path = vogtesting::gui::ScreenshotPath("mfdbcombo_dropdown_open");
    EXPECT_TRUE(shot.save(QString::fromStdString(path.string())));
    EXPECT_EQ(qbox->maxVisibleItems(), 6);
    box->ShowDropDown(FALSE);
}

TEST_F(ComboDialogTest, ARefillAfterASelectionClearsTheRowItHadMoved)
{
    ASSERT_TRUE(OpenDialog());
    Choose(IDC_FIRMS, 0);
    EXPECT_EQ(Value(Source(IDC_FIRM_SOURCE), "firmId"), "BANK1");
    // A new DataField refills the list: the row the selection moved is cleared.
    dialog_.events.clear();
    EXPECT_EQ(Combo(IDC_FIRMS)->put_DataField(CComBSTR("statics.clearingCode")), S_OK);
    EXPECT_EQ(Items(IDC_FIRMS), (Texts{"FB1", "SB2", "AI1"}));
    EXPECT_EQ(Selected(IDC_FIRMS), "");
    EXPECT_EQ(Value(Source(IDC_FIRM_SOURCE), "firmId"), "<null>");
    EXPECT_EQ(dialog_.Count("firms refresh"), 1);

    // Refilling a list nothing is chosen in moves no row.
    tessaron::test::Held<tessaron::test::EventSink> sourceEvents;
    Watch(Source(IDC_FIRM_SOURCE), sourceEvents.get());
    Combo(IDC_FIRMS)->put_DataField(CComBSTR("statics.firmName"));
    EXPECT_EQ(Items(IDC_FIRMS), (Texts{"First Bank", "Second Brokerage", "Acme Issuer Services"}));
    EXPECT_EQ(sourceEvents->Count(DISPID_TESSARON_ONPOSITIONCHANGE), 0);
}

} // namespace
} // namespace mfdbcombo::test
