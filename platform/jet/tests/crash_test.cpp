// Nothing committed is lost and nothing half written appears: a child
// process storing batches of rows, each through one IRowsetUpdate::Update,
// is killed with SIGKILL while it writes; the file then holds every batch
// the child saw stored, whole, and no part of another.
#include "jet_fixture.h"
#include "rowset_helpers.h"

#include <win32/codepage.h>

#include <chrono>
#include <csignal>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRowsPerBatch = 25;

class CrashTest : public JetTest {};

// The child: stores batch after batch and reports each stored one on the
// pipe; it never returns.
[[noreturn]] void WriteBatches(const std::string& init, int report)
{
    auto fail = [] { _exit(2); };
    CComPtr<IDataInitialize> service;
    if (FAILED(service.CoCreateInstance(CLSID_MSDAINITIALIZE)))
        fail();
    CComBSTR text(init);
    CComPtr<IUnknown> unknown;
    if (FAILED(service->GetDataSource(nullptr, CLSCTX_INPROC_SERVER, text.m_str, IID_IDBInitialize, &unknown)))
        fail();
    CComQIPtr<IDBInitialize> source(unknown);
    if (!source || FAILED(source->Initialize()))
        fail();
    CComQIPtr<IDBCreateSession> create(source);
    CComPtr<IUnknown> session;
    if (FAILED(create->CreateSession(nullptr, IID_IOpenRowset, &session)))
        fail();
    CComBSTR name(u"Batches");
    DBID table = oledb::NameId(name.m_str);
    CComPtr<IUnknown> rowset;
    if (FAILED(CComQIPtr<IOpenRowset>(session)->OpenRowset(nullptr, &table, nullptr, IID_IRowsetUpdate, 0, nullptr,
                                                           &rowset)))
        fail();
    CComQIPtr<IRowsetUpdate> update(rowset);
    CComQIPtr<IAccessor> accessor(rowset);
    DBBINDING bindings[2] = {TextBinding(2), TextBinding(3)};
    bindings[1].obStatus += sizeof(TextValue);
    bindings[1].obLength += sizeof(TextValue);
    bindings[1].obValue += sizeof(TextValue);
    HACCESSOR handle = 0;
    if (FAILED(accessor->CreateAccessor(DBACCESSOR_ROWDATA, 2, bindings, 2 * sizeof(TextValue), &handle, nullptr)))
        fail();
    for (int batch = 1;; ++batch) {
        std::vector<HROW> rows;
        for (int i = 0; i < kRowsPerBatch; ++i) {
            TextValue values[2];
            values[0].Set(win32::MultiByteToWide(std::to_string(batch), CP_UTF8));
            values[1].Set(win32::MultiByteToWide(std::string(200, static_cast<char>('a' + i % 26)), CP_UTF8));
            HROW row = 0;
            if (FAILED(update->InsertRow(DB_NULL_HCHAPTER, handle, values, &row)))
                fail();
            rows.push_back(row);
        }
        if (update->Update(DB_NULL_HCHAPTER, 0, nullptr, nullptr, nullptr, nullptr) != S_OK)
            fail();
        CComQIPtr<IRowset>(rowset)->ReleaseRows(rows.size(), rows.data(), nullptr, nullptr, nullptr);
        if (write(report, &batch, sizeof batch) != sizeof batch)
            fail();
    }
}

TEST_F(CrashTest, AKilledWriterLeavesEveryStoredBatchWholeAndNothingElse)
{
    std::string path = Path("crash.mdb");
    CComPtr<IOpenRowset> session = CreateDatabase(path);
    CComQIPtr<IDBCreateCommand> create(session);
    CComPtr<ICommandText> command;
    ASSERT_EQ(create->CreateCommand(nullptr, IID_ICommandText, reinterpret_cast<IUnknown**>(&command)), S_OK);
    command->SetCommandText(DBGUID_DBSQL,
                            u"Create Table Batches ([ID] Long IDENTITY(1,1) Primary Key, [Batch] Long, [Pad] Text)");
    ASSERT_EQ(command->Execute(nullptr, IID_NULL, nullptr, nullptr, nullptr), S_OK) << LastError();
    command.Release();
    create.Release();
    session.Release();

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        WriteBatches(DatabaseString(path), pipeEnds[1]);
    }
    close(pipeEnds[1]);
    // Let it store a few batches, then kill it wherever it is.
    int stored = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (stored < 8 && std::chrono::steady_clock::now() < deadline) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (poll(&readable, 1, 1000) <= 0)
            continue;
        int batch = 0;
        if (read(pipeEnds[0], &batch, sizeof batch) != sizeof batch)
            break;
        stored = batch;
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own with " << WEXITSTATUS(status);
    // Batches it stored after the last one read from the pipe count too.
    int batch = 0;
    while (read(pipeEnds[0], &batch, sizeof batch) == sizeof batch)
        stored = batch;
    close(pipeEnds[0]);
    ASSERT_GE(stored, 8);

    CComPtr<IDBInitialize> source = Source(DatabaseString(path));
    ASSERT_EQ(source->Initialize(), S_OK) << LastError(); // the file is a sound database
    CComBSTR name(u"Batches");
    DBID table = oledb::NameId(name.m_str);
    CComPtr<IUnknown> rowset;
    ASSERT_EQ(Session(source)->OpenRowset(nullptr, &table, nullptr, IID_IRowset, 0, nullptr, &rowset), S_OK);
    std::map<int, int> rows;
    for (const auto& row : RowReader(rowset).ReadAll()) {
        ++rows[std::stoi(row[1])];
        EXPECT_EQ(row[2].size(), 200u);
    }
    // Every reported batch, and at most the one whose report the kill cut.
    ASSERT_GE(rows.size(), static_cast<size_t>(stored));
    ASSERT_LE(rows.size(), static_cast<size_t>(stored) + 1);
    int expected = 1;
    for (const auto& [number, count] : rows) {
        EXPECT_EQ(number, expected++);
        EXPECT_EQ(count, kRowsPerBatch) << "batch " << number << " is not whole";
    }
}

} // namespace
