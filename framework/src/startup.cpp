// Start-up: the steps every program of the set runs before its message
// loop, in their order, and the command line's switches.
#include <mxe/app.h>
#include <tessaron/tessaron.h>
#include <mxe/doctemplate.h>
#include <mxe/library.h>
#include <mxe/mainframe.h>

#include <activex/container.h>
#include <gridkit/view/gxinit.h>
#include <matrel/griddetailsview.h>
#include <matrel/matrel.h>
#include <matrel/oledbcheck.h>
#include <matrel/sharedgrid.h>
#include <mfc/services.h>
#include <toolkit/splash_wnd.h>
#include <win32/registry.h>

#include <QCoreApplication>
#include <QStringList>
#include <clocale>
#include <mfc/qt_text.h>

void CMXECommandLineInfo::ParseParam(LPCSTR param, BOOL flag, BOOL last)
{
    if (flag) {
        CString word(param);
        word.MakeLower();
        if (word == "super") {
            m_bSuperMode = TRUE;
            return;
        }
        if (word == "nocheckversion")
            m_bCheckComponentVersions = FALSE;
        else if (!word.IsEmpty() && word[0] == 'i')
            m_strConfigFile = CString(param).Mid(1);
    }
    const int before = m_nShellCommand;
    CCommandLineInfo::ParseParam(param, flag, last);
    // A plain argument is a document to open even though start-up asks the
    // platform to do nothing by default.
    if (!flag && before == FileNothing)
        m_nShellCommand = FileOpen;
}

void CMXEApp::DoInitInstance()
{
    m_spTessaron.Release();
    OLEDB_Check(m_spTessaron.CoCreateInstance(CLSID_Tessaron, nullptr,
                                              CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER));
    AddDocTemplate(
        new CMXEDocTemplate(IDR_MXE_TABLE, "GridDetails", RUNTIME_CLASS(CGridDetailsView), FALSE, nullptr, nullptr));
}

BOOL CMXEApp::InitInstance()
{
    // The platform settles the application's name first, which the
    // registry key is built from.
    CWinApp::InitInstance();

    std::setlocale(LC_ALL, "");

    if (FAILED(OleInitialize(nullptr))) {
        AfxMessageBox(IDS_MXE_OLE_INIT_FAILED);
        return FALSE;
    }
    AfxEnableControlContainer();

    SetRegistryKey(gszCompanyKey);
    m_strBaseProfileName = m_pszProfileName;

    // The quota test: a thousand values in one batch, so that the hive is
    // written out once; a value refused or a batch that cannot be written
    // is the registry's refusal. The question waits until the batch is over.
    BOOL refused = FALSE;
    {
        win32::RegistryBatch batch;
        for (int i = 0; i < 1000 && !refused; ++i) {
            CString entry, value;
            entry.Format("Setting %d", i);
            value.Format("Test Value %d", i);
            refused = !WriteProfileString("Test Branch", entry, value);
        }
        if (!refused)
            refused = batch.Commit() != ERROR_SUCCESS;
    }
    if (refused)
        AfxMessageBox(IDS_MXE_REGISTRY_QUOTA, MB_ICONSTOP);
    CString testBranch = GetAppRegKey() + "\\Test Branch";
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, testBranch, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegCloseKey(key);
        RegDeleteTree(HKEY_CURRENT_USER, testBranch);
    }

    GXInit();
    CSharedGrid::Init();

    SpecifyHelpFile();
    // A shared data-source control that cannot be made stops start-up in
    // order, with the reason shown.
    try {
        DoInitInstance();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        return FALSE;
    }
    AddDocTemplate(new CMXEDocTemplate(IDR_MXE_TABLE, nullptr, nullptr, FALSE, nullptr, nullptr));

    CMXEMainFrame* frame = CreateMainFrame();
    if (frame == nullptr)
        return FALSE;
    m_pMainWnd = frame;

    m_cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    std::vector<CString> arguments;
    if (m_arguments)
        arguments = *m_arguments;
    else {
        const QStringList all = QCoreApplication::arguments();
        for (qsizetype i = 1; i < all.size(); ++i)
            arguments.push_back(AfxFromQString(all[i]));
    }
    ParseCommandLine(m_cmdInfo, arguments);
    if (m_cmdInfo.m_bRunEmbedded || m_cmdInfo.m_bRunAutomated)
        return TRUE;

    if (!CheckComponentVersions())
        return FALSE;

    m_strCmdLine.Empty();
    for (const CString& argument : arguments)
        m_strCmdLine += (m_strCmdLine.IsEmpty() ? "" : " ") + argument;
    m_strCmdLine.MakeUpper();
    if (m_strCmdLine.Find("/QUANTITY1") >= 0)
        m_bQuantity1 = TRUE;

    if (m_cmdInfo.m_bShowSplash)
        SECSplashWnd::ShowSplash(IDB_MXE_SPLASH, 2000, frame);

    if (!ProcessShellCommand(m_cmdInfo))
        return FALSE;

    COLEMatrel::m_bSuperMode = m_cmdInfo.m_bSuperMode;

    frame->ShowWindow(m_nCmdShow);
    frame->UpdateWindow();
    frame->PostMessage(WM_COMMAND, ID_DATASOURCE_OPEN, 0);
    return TRUE;
}
