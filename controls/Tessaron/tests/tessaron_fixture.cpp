/*
 * Builds the world each test runs in and turns the control's COM calls into plain strings and
 * booleans. SetUp prepares the state tree, the modules, a running host and the client
 * configuration that points to it, and TearDown takes them down again. Connected relies on the
 * connection being shared by all instances and logs on only when there is none. The reading
 * helpers check the result code themselves, so a test need only compare what they return.
 */
#include "tessaron_fixture.h"

#include <vogtesting/host.h>

#include <oledb/helpers.h>
#include <testhost/demo.h>
#include <vogmsg/VOG.h>
#include <win32/registry.h>

#include <sstream>

namespace tessaron::test {

void TessaronFixture::SetUp()
{
    // Must come first, as the client configuration is written inside it.
    roots_.emplace("tessaron");
    com_.emplace(std::vector<std::string>{COMWREL_MODULE, VOGPROVIDER_MODULE, TESSARON_MODULE});
    // A failure here leaves SetUp before the host exists, which is why TearDown tests host_.
    ASSERT_TRUE(com_->Ok());
    host_ = vogtesting::StartHost(&protocol_);
    testhost::LoadExchangeFolder(protocol_, TESTHOST_DATA_DIR);
    // The host has to be running by now, because the file records the port it listens on.
    config_ = vogtesting::WriteClientConfig(roots_->File("client.ini"), host_->TcpPort());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Marrowfield\\Vog Data Provider", &key), ERROR_SUCCESS);
    DWORD poll = 10;
    RegSetValueEx(key, "Poll Timeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&poll), sizeof poll);
    RegCloseKey(key);
}

void TessaronFixture::TearDown()
{
    // Sinks are detached while advised_ still holds the controls. Clearing the list then drops
    // those references before com_ goes, and the host is stopped only afterwards.
    for (Advice& advice : advised_)
        AtlUnadvise(advice.point, advice.iid, advice.cookie);
    advised_.clear();
    com_.reset();
    if (host_)
        host_->Stop();
    roots_.reset();
}

CComPtr<ITessaron> TessaronFixture::NewControl()
{
    CComPtr<ITessaron> control;
    EXPECT_EQ(control.CoCreateInstance(CLSID_Tessaron), S_OK);
    return control;
}

std::string TessaronFixture::ConnectionText(const std::string& user) const
{
    // Needs config_ from SetUp. An unknown user gets the digest of a default HostUser instead of
    // an exception.
    return "Provider=Vog Data Provider;Prompt=NoPrompt;User ID=" + user +
        ";Password=" + protocol_.User(user).value_or(testhost::HostUser{}).passwordDigest + ";Location=" + config_;
}

CComPtr<ITessaron> TessaronFixture::Connected(const char* table)
{
    CComPtr<ITessaron> control = NewControl();
    if (!control)
        return control;
    CComPtr<IUnknown> source;
    // E_UNEXPECTED means that no instance has connected yet. A second Connect would itself fail
    // with E_UNEXPECTED, so later instances only choose their table.
    if (control->get_DataProvider(&source) == E_UNEXPECTED) {
        CComBSTR text(ConnectionText());
        EXPECT_EQ(control->Connect(text), S_OK);
    }
    EXPECT_EQ(control->put_Table(CComBSTR(table)), S_OK);
    return control;
}

void TessaronFixture::Watch(ITessaron* control, EventSink* events, PropertySink* properties)
{
    DWORD cookie = 0;
    if (events) {
        ASSERT_EQ(AtlAdvise(control, events->GetUnknown(), DIID__ITessaronEvents, &cookie), S_OK);
        // Recorded only after a successful advise, so TearDown undoes just what was made. The
        // entry also keeps the control alive until then.
        advised_.push_back({control, DIID__ITessaronEvents, cookie});
    }
    if (properties) {
        ASSERT_EQ(AtlAdvise(control, properties->GetUnknown(), IID_IPropertyNotifySink, &cookie), S_OK);
        advised_.push_back({control, IID_IPropertyNotifySink, cookie});
    }
}

std::vector<std::string> TessaronFixture::Column(ITessaron* control, const char* column)
{
    CComPtr<IUnknown> unknown;
    EXPECT_EQ(control->get_Rowset(&unknown), S_OK);
    CComQIPtr<IRowPosition> position(unknown);
    if (!position)
        return {};
    CComPtr<IRowset> rowset;
    // The cast holds because the interface asked for is IRowset, so that is the pointer stored.
    EXPECT_EQ(position->GetRowset(IID_IRowset, reinterpret_cast<IUnknown**>(&rowset)), S_OK);
    // Every instance of the rowset's fetch position carries over between calls, so without the
    // restart a second read would begin where the first ended.
    rowset->RestartPosition(DB_NULL_HCHAPTER);
    return RowsetColumn(rowset, column);
}

std::vector<std::string> TessaronFixture::RowsetColumn(IRowset* rowset, const char* column)
{
    return vogtesting::ColumnTexts(rowset, column);
}

std::string TessaronFixture::ClassesValue(const std::string& key, const char* value)
{
    HKEY handle = nullptr;
    // A null value name reads the key's default value. Data that does not fit the buffer also ends
    // as "<no value>".
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return "<missing>";
    char buffer[512] = {};
    DWORD size = sizeof buffer;
    LONG result = RegQueryValueEx(handle, value, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(handle);
    return result == ERROR_SUCCESS ? std::string(buffer) : std::string("<no value>");
}

std::string TessaronFixture::StoredDesignTimeString()
{
    char value[1024] = {};
    LONG size = sizeof value;
    // RegQueryValue reads a key's default value, so the last part of the path is itself a key.
    if (RegQueryValue(HKEY_LOCAL_MACHINE, kDesignTimeKeyPath, value, &size) != ERROR_SUCCESS)
        return "<none>";
    return value;
}

std::string TessaronFixture::Value(ITessaron* control, const char* field, HRESULT expected)
{
    CComBSTR value;
    EXPECT_EQ(control->get_Value(CComBSTR(field), &value), expected) << field;
    return value.m_str ? oledb::AnsiFromOle(value) : "<null>";
}

bool TessaronFixture::Find(ITessaron* control, const char* field, const char* value, bool next, HRESULT expected)
{
    // Starts as true, so a false answer shows that the control wrote it, even when the call fails.
    VARIANT_BOOL found = VARIANT_TRUE;
    EXPECT_EQ(control->Find(CComBSTR(field), CComBSTR(value), next ? VARIANT_TRUE : VARIANT_FALSE, &found), expected)
        << field << " " << value;
    return found != VARIANT_FALSE;
}

void TessaronFixture::PutRow(const std::string& line)
{
    // Goes into the same protocol object the host serves from. Controls see the change later, so a
    // test has to pump until it arrives.
    std::istringstream in(line);
    testhost::LoadExchangeText(protocol_, in, "test row");
}

} // namespace tessaron::test
