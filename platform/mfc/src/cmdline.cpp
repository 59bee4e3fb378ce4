/*
 * Turns the program's arguments into a CCommandLineInfo and then acts on it. ParseCommandLine
 * leaves out the program name, sorts the rest into flags and plain words and feeds them to
 * ParseParam in order. ProcessShellCommand runs afterwards and creates or opens a document from
 * the result. Order matters, because a plain word is read in the light of the flags before it.
 */
#include "text.h"

#include <QCoreApplication>
#include <QStringList>
#include <mfc/app.h>
#include <mfc/frame.h>

void CCommandLineInfo::ParseParam(LPCSTR param, BOOL flag, BOOL)
{
    CString word(param);
    if (!flag) {
        // A printer name is taken only once "pt" and a file name have been seen: "/pt a.txt Laser"
        // gives file a.txt and printer Laser.
        if (m_nShellCommand == FilePrintTo && !m_strFileName.IsEmpty() && m_strPrinterName.IsEmpty()) {
            m_strPrinterName = word;
            return;
        }
        if (m_strFileName.IsEmpty())
            m_strFileName = word;
        // Only FileNew gives way to FileOpen, so in "/p a.txt" the print command survives the file
        // name.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
        return;
    }
    if (word.CompareNoCase("pt") == 0) {
        m_nShellCommand = FilePrintTo;
    } else if (word.CompareNoCase("p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (word.CompareNoCase("dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (word.CompareNoCase("Register") == 0 || word.CompareNoCase("Regserver") == 0) {
        m_nShellCommand = AppRegister;
    } else if (word.CompareNoCase("Unregister") == 0 || word.CompareNoCase("Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    } else if (word.CompareNoCase("Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (word.CompareNoCase("Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    } else if (word.CompareNoCase("nologo") == 0) {
        m_bShowSplash = FALSE;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    std::vector<CString> arguments;
    QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(afx::FromQt(all[i]));
    ParseCommandLine(info, arguments);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info, const std::vector<CString>& arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const CString& argument = arguments[i];
        // The length check makes a lone "-" or "/" a plain word. "-p" and "/p" both reach
        // ParseParam as "p" with the flag set.
        bool flag = argument.GetLength() > 1 && (argument[0] == '-' || argument[0] == '/');
        info.ParseParam(flag ? argument.Mid(1) : argument, flag, i + 1 == arguments.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    // An embedded or automated start shows nothing of its own.
    if (info.m_bRunEmbedded || info.m_bRunAutomated)
        return TRUE;
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The message map gets the first chance at the command; OnFileNew is the fallback when no
        // handler takes it.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return TRUE;
    case CCommandLineInfo::FileOpen:
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: return OpenDocumentFile(info.m_strFileName) != nullptr;
    default: return TRUE;
    }
}
