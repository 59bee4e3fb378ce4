/*
 * Exercises a registry whose hives are text files, one for each root key, under machine and user
 * roots made anew for each test. Much of the checking crosses a process boundary: a child writes
 * and ends, and the parent reads the result back through the same calls, so the data has to travel
 * by way of the file. Other tests watch the counter of file rewrites to pin down when changes go
 * out: at the close of the last open key, at once when no key is open, or at the commit of the
 * outermost batch. The rest cover damaged hives, temporary files left by dead writers, file modes
 * and error codes. Children report failure by exit code, because a failed assertion in a child
 * would not reach the parent's test result.
 */
#include <gtest/gtest.h>
#include <vogtesting/temp_roots.h>
#include <win32/registry.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets machine and user roots of its own.
class Registry : public ::testing::Test {
protected:
    // The roots have to stand before the first registry call of a test, so no test body runs
    // without them.
    void SetUp() override { roots_.emplace("vog-registry"); }
    void TearDown() override { roots_.reset(); }

    // Runs body in a child process that ends with exit(0), as a program does.
    static void InChild(void (*body)(int), int arg = 0)
    {
        // The child starts with a copy of the parent's memory, including the roots and whatever
        // registry state the parent has loaded. An ASSERT that fails in here ends only this
        // helper; the calling test carries on with the failure recorded.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            body(arg);
            // It has to be std::exit and not _exit: the exit handlers run, and they write out a
            // hive whose key the body left open.
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that a signal ended has no exit code to look at, so this is checked before
        // WEXITSTATUS.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }

    // Answers the stored bytes exactly, terminator included, so "two" comes back as four bytes and
    // callers compare with std::string("two\0", 4). Any failure, also a value larger than the
    // buffer, reads as "<missing>".
    static std::string QueryString(HKEY key, const char* name)
    {
        char buf[512] = {};
        DWORD size = sizeof buf, type = 0;
        if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size) != ERROR_SUCCESS)
            return "<missing>";
        // The call has replaced size with the number of bytes stored; building from it keeps nulls
        // that a plain C string would stop at.
        return std::string(buf, size);
    }

    // Stores the terminator with the text, as REG_SZ data normally has it: "one" is written as 4
    // bytes.
    static void SetString(HKEY key, const char* name, const std::string& text)
    {
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
    }

    std::optional<vogtesting::TempRoots> roots_;
};

struct StoredValue {
    const char* name;
    DWORD type;
    // Holds raw bytes, not text: it may contain nulls, and its size is the exact size of the
    // value.
    std::string data;
};

// The writing child and the checking parent share this one table, so the two sides cannot drift
// apart. A new entry must fit the 64-byte buffer of the reader.
const std::vector<StoredValue>& AwkwardValues()
{
    using namespace std::string_literals;
    // The s suffix matters: it takes the length from the literal, so "a\0bc\0\0"s is 6 bytes,
    // where a conversion from a plain literal would stop after "a". The empty name is a key's
    // default value, and NotTerminated must come back as 3 bytes with no null added.
    static const std::vector<StoredValue> values = {
        {"", REG_SZ, "default\0"s},
        {"Quoted \"name\" \\ here", REG_SZ, "line1\nline2\t\"q\" \\ \x01 \xF5\xFB\0"s},
        {"Path", REG_EXPAND_SZ, "%WINDIR%\\x\0"s},
        {"Count", REG_DWORD, "\x78\x56\x34\x12"s},
        {"Big", REG_QWORD, "\x01\x02\x03\x04\x05\x06\x07\x08"s},
        {"Blob", REG_BINARY, "\0\xFF\0[x]\n"s},
        {"Empty", REG_BINARY, ""s},
        {"List", REG_MULTI_SZ, "a\0bc\0\0"s},
        {"NotTerminated", REG_SZ, "abc"s},
    };
    return values;
}

// The unused parameter is there to fit InChild. Exit code 2 means that the key could not be made,
// 3 that a value was refused.
void WriteAwkwardHive(int)
{
    HKEY key = nullptr;
    // Brackets enclose a key's path in the hive file, so a name that contains them, a percent sign
    // and a byte outside ASCII shows whether names are escaped on the way out and back.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Odd%Key\\[Sub] \xE9", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        std::exit(2);
    for (const StoredValue& v : AwkwardValues())
        if (RegSetValueEx(key, v.name, 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                          static_cast<DWORD>(v.data.size())) != ERROR_SUCCESS)
            std::exit(3);
    // The key stays open: a normal exit still writes the hive out.
}

TEST_F(Registry, ValuesSurviveARestart)
{
    // The parent has not touched this hive yet, so what it reads below can only come from the file
    // that the child left.
    InChild(WriteAwkwardHive);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Odd%Key\\[Sub] \xE9", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const StoredValue& v : AwkwardValues()) {
        char data[64];
        DWORD size = sizeof data, type = 0;
        ASSERT_EQ(RegQueryValueEx(key, v.name, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size), ERROR_SUCCESS)
            << v.name;
        EXPECT_EQ(type, v.type) << v.name;
        // Compares length and bytes together, so a terminator added or lost fails here as well as
        // a changed byte.
        EXPECT_EQ(std::string(data, size), v.data) << v.name;
    }
    DWORD values = 0;
    // The loop above would not notice surplus values; the count does, as it must equal the 9
    // entries of the table.
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, AwkwardValues().size());
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, NamesCompareWithoutCaseAndKeepTheirCase)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\MyApp", &key), ERROR_SUCCESS);
    SetString(key, "Name", "one");
    // Differs from the first name only in case, so it replaces the data of the same value and
    // leaves the spelling "Name" as first given.
    SetString(key, "NAME", "two");
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\myapp", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             &disposition),
              ERROR_SUCCESS);
    // Finding the key as existing proves that the path matched without regard to case; a new key
    // would have reported REG_CREATED_NEW_KEY.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(QueryString(key, "name"), std::string("two\0", 4));
    char name[32];
    DWORD chars = sizeof name;
    ASSERT_EQ(RegEnumValue(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Name");
    // Index 1 being past the end shows that "Name" and "NAME" did not become two values.
    EXPECT_EQ(RegEnumValue(key, 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "software", &key), ERROR_SUCCESS);
    ASSERT_EQ(RegEnumKey(key, 0, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "MyApp");
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, SubkeysEnumerateByNameValuesByFirstSet)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Order", &key), ERROR_SUCCESS);
    // Created out of order and in mixed case, so that neither creation order nor plain byte order
    // could give the expected list.
    for (const char* sub : {"b", "C", "a", "B2"}) {
        HKEY child = nullptr;
        ASSERT_EQ(RegCreateKey(key, sub, &child), ERROR_SUCCESS);
        ASSERT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    }
    for (const char* value : {"zeta", "Alpha", "mid", "beta"})
        SetString(key, value, value);
    // Deletes by another spelling. The value set again next is a new one and goes to the end,
    // while "zeta", which is only changed, keeps its first place.
    ASSERT_EQ(RegDeleteValue(key, "alpha"), ERROR_SUCCESS);
    SetString(key, "Alpha", "again");
    SetString(key, "zeta", "changed");

    std::vector<std::string> subkeys, values;
    char name[32];
    for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i)
        subkeys.emplace_back(name);
    for (DWORD i = 0;; ++i) {
        // The call reads this as the room available and overwrites it with the length found, so it
        // is set afresh each round. Left alone, it would be 3 after "mid", too little for "beta"
        // and its terminator.
        DWORD chars = sizeof name;
        if (RegEnumValue(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        values.emplace_back(name);
    }
    // The order ignores case; by byte value "B2" and "C" would come before "a".
    EXPECT_EQ(subkeys, (std::vector<std::string>{"a", "b", "B2", "C"}));
    EXPECT_EQ(values, (std::vector<std::string>{"zeta", "mid", "beta", "Alpha"}));
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, ABurstOfWritesUnderAnOpenKeyIsOneRewrite)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Workspace", &key), ERROR_SUCCESS);
    // Read while the key is open, so the creation of Workspace itself is still waiting and falls
    // into the single rewrite counted below.
    unsigned long before = win32::RegistryFileRewrites();
    for (int i = 0; i < 2000; ++i) {
        HKEY child = nullptr;
        // Spreads the 2000 values over 50 subkeys, 40 in each, so later rounds reopen keys that
        // earlier ones made.
        std::string sub = "Window" + std::to_string(i % 50);
        ASSERT_EQ(RegCreateKey(key, sub.c_str(), &child), ERROR_SUCCESS);
        SetString(child, ("Value" + std::to_string(i)).c_str(), std::to_string(i));
        ASSERT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    }
    // Closing each child wrote nothing, because the parent key was still open; only the close that
    // leaves no key open writes.
    EXPECT_EQ(win32::RegistryFileRewrites(), before);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(win32::RegistryFileRewrites(), before + 1);

    // With nothing open there is no close to wait for: each write goes out at once.
    SetString(HKEY_CURRENT_USER, "Alone", "x");
    EXPECT_EQ(win32::RegistryFileRewrites(), before + 2);
}

TEST_F(Registry, ABatchIsOneRewriteAtItsOutermostEnd)
{
    unsigned long before = win32::RegistryFileRewrites();
    {
        win32::RegistryBatch outer;
        // No key is open here, so outside a batch each of these 500 writes would be a rewrite of
        // its own.
        for (int i = 0; i < 500; ++i)
            SetString(HKEY_CURRENT_USER, ("Value" + std::to_string(i)).c_str(), std::to_string(i));
        {
            win32::RegistryBatch inner;
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Inner", &key), ERROR_SUCCESS);
            SetString(key, "Deep", "yes");
            // This close leaves no key open, which would normally write the hive; the batch holds
            // that back too.
            ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
            // Inside a batch both flush calls report success without writing, as the unchanged
            // counter after this block shows.
            EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
            EXPECT_EQ(win32::RegistryFlushAll(), ERROR_SUCCESS);
            // An inner commit only marks its part as finished; the changes go out with the outer
            // one.
            EXPECT_EQ(inner.Commit(), ERROR_SUCCESS);
        }
        EXPECT_EQ(win32::RegistryFileRewrites(), before);
        // Changes not yet committed can already be read by the process that made them.
        EXPECT_EQ(QueryString(HKEY_CURRENT_USER, "Value7"), std::string("7\0", 2));
        EXPECT_EQ(outer.Commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(win32::RegistryFileRewrites(), before + 1);
    // Reads the file itself and not the registry, since a query could be answered from memory. One
    // name from the outer and one from the inner batch show that both parts were written.
    std::ifstream file(roots_->Path() / "user" / "registry" / "HKEY_CURRENT_USER.reg");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Value499"), std::string::npos);
    EXPECT_NE(text.find("Deep"), std::string::npos);
}

// A batch that cannot be finished, or whose write-out fails, leaves the keys
// as they were before it, in memory and on disk.
TEST_F(Registry, AnAbandonedOrUnwritableBatchChangesNothing)
{
    // Written outside any batch, so this is the state that each failed batch below has to restore.
    SetString(HKEY_CURRENT_USER, "Kept", "old");
    {
        win32::RegistryBatch outer;
        SetString(HKEY_CURRENT_USER, "Kept", "new");
        {
            // Ends without Commit, which counts as abandoned and dooms the whole nest: the outer
            // commit then answers ERROR_CANCELLED, and its own change to "Kept" is undone too.
            win32::RegistryBatch inner;
            SetString(HKEY_CURRENT_USER, "Half", "x");
        }
        EXPECT_EQ(outer.Commit(), ERROR_CANCELLED);
    }
    EXPECT_EQ(QueryString(HKEY_CURRENT_USER, "Kept"), std::string("old\0", 4));
    EXPECT_EQ(QueryString(HKEY_CURRENT_USER, "Half"), "<missing>");

    // The rewrite's temporary file cannot be made where a directory stands.
    fs::path temp = roots_->Path() / "user" / "registry" / ("HKEY_CURRENT_USER.reg.tmp." + std::to_string(::getpid()));
    // The name carries this process's number because that is the temporary name its own rewrite
    // will use; another number would block nothing.
    fs::create_directories(temp);
    {
        win32::RegistryBatch batch;
        SetString(HKEY_CURRENT_USER, "Kept", "unwritten");
        EXPECT_EQ(batch.Commit(), ERROR_CANTWRITE);
    }
    EXPECT_EQ(QueryString(HKEY_CURRENT_USER, "Kept"), std::string("old\0", 4));
    // With the obstacle gone the same change goes through, which shows that a failed commit does
    // not stop later batches.
    fs::remove(temp);
    {
        win32::RegistryBatch batch;
        SetString(HKEY_CURRENT_USER, "Kept", "written");
        EXPECT_EQ(batch.Commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(QueryString(HKEY_CURRENT_USER, "Kept"), std::string("written\0", 8));
}

// Writes 200 values in 10 bursts of 20. Each name holds the writer and the running number, and the
// value repeats that number: writer 1, burst 3, i 5 gives "w1-65" with value 65, so the parent can
// tell a lost write from a mixed-up one.
void WriteShare(int writer)
{
    for (int burst = 0; burst < 10; ++burst) {
        HKEY key = nullptr;
        if (RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Shared", &key) != ERROR_SUCCESS)
            std::exit(2);
        for (int i = 0; i < 20; ++i) {
            std::string name = "w" + std::to_string(writer) + "-" + std::to_string(burst * 20 + i);
            DWORD v = static_cast<DWORD>(burst * 20 + i);
            if (RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v) !=
                ERROR_SUCCESS)
                std::exit(3);
        }
        // The close is what sends the burst out, so its result counts as much as that of the
        // writes.
        if (RegCloseKey(key) != ERROR_SUCCESS)
            std::exit(4);
    }
}

TEST_F(Registry, TwoProcessesSharingAHiveKeepEachOthersWrites)
{
    // This process holds the hive too, and writes while the others do.
    HKEY mine = nullptr;
    // Done before the forks, so both children start from the parent's loaded copy of the hive and
    // have to notice what the others write after that.
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Shared", &mine), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(mine), ERROR_SUCCESS);

    // Collected and waited for later; waiting inside the fork loop would run the writers one after
    // another and nothing would compete.
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            WriteShare(writer);
            std::exit(0);
        }
        children.push_back(pid);
    }
    // With no key open each of these goes out by itself, which gives many chances to collide with
    // the children's bursts.
    for (int i = 0; i < 50; ++i)
        SetString(HKEY_LOCAL_MACHINE, ("parent" + std::to_string(i)).c_str(), "p");
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Shared", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (int writer = 0; writer < 2; ++writer) {
        // 200 is the 10 bursts times 20 values of WriteShare; the numbers must be changed
        // together.
        for (int i = 0; i < 200; ++i) {
            std::string name = "w" + std::to_string(writer) + "-" + std::to_string(i);
            DWORD v = 0, size = sizeof v;
            ASSERT_EQ(RegQueryValueEx(key, name.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(&v), &size),
                      ERROR_SUCCESS)
                << name;
            EXPECT_EQ(v, static_cast<DWORD>(i));
        }
    }
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, ("parent" + std::to_string(i)).c_str()), std::string("p\0", 2));
}

void WriteCount(int value)
{
    DWORD v = static_cast<DWORD>(value);
    if (RegSetValueEx(HKEY_LOCAL_MACHINE, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v) !=
        ERROR_SUCCESS)
        std::exit(2);
}

// A dword is stored as eight hex digits, so going from 1 to 2 leaves the file's length as it was,
// and a reader that judged by size alone would keep its old copy. Each round the parent holds the
// value of the round before and must pick up the new one.
TEST_F(Registry, ARewriteOfTheSameSizeByAnotherProcessIsSeen)
{
    for (int value = 1; value <= 20; ++value) {
        InChild(WriteCount, value);
        DWORD v = 0, size = sizeof v;
        ASSERT_EQ(RegQueryValueEx(HKEY_LOCAL_MACHINE, "Count", nullptr, nullptr, reinterpret_cast<LPBYTE>(&v), &size),
                  ERROR_SUCCESS);
        ASSERT_EQ(v, static_cast<DWORD>(value));
    }
}

TEST_F(Registry, ClassesRootIsTheMachineClassesKey)
{
    // The length 3 leaves out the terminator, yet the size read back below is 4, so the terminator
    // is stored all the same.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "My.Thing\\CLSID", REG_SZ, "{1}", 3), ERROR_SUCCESS);
    char text[16];
    LONG size = sizeof text;
    ASSERT_EQ(RegQueryValue(HKEY_LOCAL_MACHINE, "Software\\Classes\\My.Thing\\CLSID", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "{1}");
    EXPECT_EQ(size, 4);
    size = sizeof text;
    // "My.Thing" came into being only as the parent of CLSID and has no default value; this call
    // answers success with an empty string for that, not an error.
    ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "My.Thing", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "");
}

TEST_F(Registry, ErrorsAreTheWindowsCodes)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Parent\\Child", &key), ERROR_SUCCESS);
    SetString(key, "Text", "0123456789");
    char small[4];
    DWORD size = sizeof small;
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, nullptr, reinterpret_cast<LPBYTE>(small), &size), ERROR_MORE_DATA);
    // A buffer that is too small still yields the size needed: ten digits and the terminator.
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(RegQueryValueEx(key, "Nope", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // A key with subkeys is refused here and stays whole; RegDeleteTree takes the children with
    // it.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Parent"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Parent"), ERROR_SUCCESS);
    // Deleting a key does not end the handles open on it. The handle answers ERROR_KEY_DELETED
    // until it is closed, and only then becomes invalid.
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);

    // A null subkey opens the root itself. The handle carries only the right to query, so the
    // write through it is refused.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, nullptr, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    BYTE one = 1;
    EXPECT_EQ(RegSetValueEx(key, "x", 0, REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, ADamagedLineLosesNothingElse)
{
    // No registry call has run in this test yet, so the directory is made by hand and the file is
    // in place before the first query loads it.
    fs::create_directories(roots_->Path() / "user" / "registry");
    // The stream is a temporary and closes at the end of this statement, so the whole text is on
    // disk before the next line reads it.
    std::ofstream(roots_->Path() / "user" / "registry" / "HKEY_CURRENT_USER.reg")
        << "; hive\n[Software\\App]\n\"Good\"=sz:\"yes\"\n\"Bad\"=dword:xyz\ngarbage line\n"
           "[Software\\App\n\"Lost\"=sz:\"no\"\n[Software\\Split%5cName]\n\"Gone\"=dword:00000001\n"
           "[Software\\Other]\n\"Also\"=dword:00000007\n";
    // A value name is not a path: the backslash does not lead to the key Software\App.
    EXPECT_EQ(QueryString(HKEY_CURRENT_USER, "Software\\App"), "<missing>");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\App", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "Good"), std::string("yes\0", 4));
    EXPECT_EQ(QueryString(key, "Bad"), "<missing>");
    // The header above "Lost" has no closing bracket. Its value is dropped with it and does not
    // slip into the key that came before.
    EXPECT_EQ(QueryString(key, "Lost"), "<missing>");
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // %5c stands for a backslash inside a name. It must not act as a separator, which would create
    // Software\Split with a subkey "Name".
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Split", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD v = 0, size = sizeof v;
    ASSERT_EQ(RegQueryValueEx(key, "Also", nullptr, nullptr, reinterpret_cast<LPBYTE>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 7u);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// A process killed between writing its new hive and renaming it leaves the
// temporary file; the next process to open the hive removes it, but never one
// whose writer is still alive.
TEST_F(Registry, ATemporaryHiveOfAKilledWriterIsRemovedOnOpen)
{
    const fs::path dir = roots_->Path() / "user" / "registry";
    // InChild takes a plain function pointer, so this lambda cannot capture anything. The child
    // leaves a good hive, and the directory that the next child needs.
    InChild([](int) {
        HKEY key = nullptr;
        if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\App", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            std::exit(2);
        DWORD one = 1;
        RegSetValueEx(key, "Kept", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
        RegCloseKey(key);
        win32::RegistryFlushAll();
    });
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Built from the child's own number, as a real writer would do; SIGKILL then ends it with
        // no chance to clean up.
        const std::string temp = (dir / ("HKEY_CURRENT_USER.reg.tmp." + std::to_string(::getpid()))).string();
        std::ofstream(temp) << "[Software\\Half";
        ::raise(SIGKILL);
    }
    int status = 0;
    // Reaping comes first on purpose: until then the dead child is a zombie that still holds its
    // process number.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    const fs::path stale = dir / ("HKEY_CURRENT_USER.reg.tmp." + std::to_string(pid));
    // Process 1 exists as long as the system or container runs, so a file with this number has a
    // living writer.
    const fs::path live = dir / "HKEY_CURRENT_USER.reg.tmp.1";
    ASSERT_TRUE(fs::exists(stale));
    std::ofstream(live) << "";

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\App", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD v = 0, size = sizeof v;
    // The clean-up must not touch the real hive: the value written by the first child is still
    // there.
    EXPECT_EQ(RegQueryValueEx(key, "Kept", nullptr, nullptr, reinterpret_cast<LPBYTE>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 1u);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live)) << "the writer with that number is alive";
}

// The registry lives until the very end of the process: a write from an
// exit handler or a static object's destructor that runs after the
// registry's own work at exit still reaches the hive.
TEST_F(Registry, AWriteAfterTheRegistrysExitWorkStillReachesTheHive)
{
    // Starts a separate program through the shell; zero means that it ran and ended with exit code
    // 0.
    ASSERT_EQ(std::system(LATE_REGISTRY_WRITER), 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Late", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "Written"), std::string("yes\0", 4));
    RegCloseKey(key);
}

TEST_F(Registry, TheUsersHiveIsTheUsersAlone)
{
    // Writes to both hives, so that the private modes of one can be held against the readable mode
    // of the other.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(root, "Software\\App", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        SetString(key, "Name", "value");
        ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
    win32::RegistryFlushAll();
    // Masks off the file type, so a directory and a plain file both compare as bare permission
    // bits.
    auto mode = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(roots_->Path() / "user"), 0700);
    EXPECT_EQ(mode(roots_->Path() / "user" / "registry"), 0700);
    EXPECT_EQ(mode(roots_->Path() / "user" / "registry" / "HKEY_CURRENT_USER.reg"), 0600);
    EXPECT_EQ(mode(roots_->Path() / "user" / "registry" / "HKEY_CURRENT_USER.reg.lock"), 0600);
    // Looks only at the read bits of group and others; the remaining bits are left open.
    EXPECT_EQ(mode(roots_->Path() / "machine" / "registry" / "HKEY_LOCAL_MACHINE.reg") & 0044, 0044)
        << "every account reads the machine's hive";
}

} // namespace
