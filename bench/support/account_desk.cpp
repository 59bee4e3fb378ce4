/*
 * Builds a chain from a test host holding generated account rows, through the OLE DB provider, to
 * a connected control, all in the constructor. A step that fails leaves its reason in failure_ and
 * ends the construction early, so Failure() has to be checked before Control() is used. The
 * destructor copes with a half-built desk and takes the chain down from the control's end.
 */
#include "account_desk.h"

#include "provider_bench.h"
#include "quiet_host.h"

#include <com/classes.h>
#include <oledb/components.h>
#include <vogmsg/VOG.h>
#include <win32/registry.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace benchcontrols {

std::string AccountKey(int i) { return "ACC" + std::to_string(i); }

AccountDesk::AccountDesk(int rows, std::initializer_list<const char*> modules)
{
    char pattern[] = "/tmp/control-bench-XXXXXX";
    root_ = mkdtemp(pattern);
    setenv("VOG_MACHINE_ROOT", (root_ + "/machine").c_str(), 1);
    setenv("VOG_USER_ROOT", (root_ + "/user").c_str(), 1);
    setenv("WRELEVENTLOG", (root_ + "/wrel.eventlog").c_str(), 1);
    CoInitialize(nullptr);
    // A failure does not stop either loop, so failure_ names the last module that could not be
    // registered.
    for (const char* module : {COMWREL_MODULE, VOGPROVIDER_MODULE, TESSARON_MODULE})
        if (com::RegisterServerModule(module) != S_OK)
            failure_ = std::string("cannot register ") + module;
    for (const char* module : modules)
        if (com::RegisterServerModule(module) != S_OK)
            failure_ = std::string("cannot register ") + module;
    if (!failure_.empty())
        return;
    oledb::RegisterServiceComponents();
    // Has to come before Connect, since the log-on loads the table named here.
    benchprovider::SetLoadSettings("VogTrdAccRep");

    host_ = benchdesk::StartQuietHost(protocol_);
    auto stats = std::make_unique<Vog::VogQueryRep>();
    AsnType* s = stats->_getref("statsRep", true);
    static_cast<AsnOcts&>(*s->_getref("dummyKey", true)).ReSet("stats");
    protocol_.Put(Vog::VogQueryRep::statsRepCid, *s);
    const int accounts = Vog::VogQueryRep::_desc.choicebyname("trdAccRep");
    // Firms alternate and the group is shared: row 0 is ACC0 of FIRM2, row 1 is ACC1 of FIRM1.
    for (int i = 0; i < rows; ++i) {
        auto row = std::make_unique<Vog::VogQueryRep>();
        AsnType* body = row->_getref("trdAccRep", true);
        static_cast<AsnOcts&>(*body->_getref("trdAccId", true)).ReSet(AccountKey(i).c_str());
        static_cast<AsnOcts&>(*body->_getref("firmId", true)).ReSet(i % 2 ? "FIRM1" : "FIRM2");
        static_cast<AsnOcts&>(*body->_getref("trdAccGrpId", true)).ReSet("GROUP");
        protocol_.Put(accounts, *row->value);
    }
    const std::string ini = root_ + "/client.ini";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Connect reads its path. The port is known only once the host runs.
    std::ofstream(ini) << "[WRELClient]\nService=" << host_->TcpPort() << "\nPossibleHosts=127.0.0.1\nConnectTime=1\n";

    if (control_.CoCreateInstance(CLSID_Tessaron) != S_OK) {
        failure_ = "cannot create the control";
        return;
    }
    CComBSTR text(("Provider=Vog Data Provider;Prompt=NoPrompt;User ID=bench;Location=" + ini).c_str());
    if (control_->Connect(text) != S_OK || control_->put_Table(CComBSTR("VogTrdAccRep")) != S_OK) {
        failure_ = "cannot connect the control";
        return;
    }
    CComPtr<IUnknown> rowset;
    if (control_->get_Rowset(&rowset) != S_OK)
        failure_ = "cannot open the table";
}

AccountDesk::~AccountDesk()
{
    // Released by hand, because the member's own destructor would run only after CoUninitialize.
    control_.Release();
    if (host_)
        host_->Stop();
    win32::RegistryFlushAll();
    CoUninitialize();
    std::filesystem::remove_all(root_);
}

} // namespace benchcontrols
