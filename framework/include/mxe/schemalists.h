// The tables, views and procedures of the open data source, read from the
// session's schema rowsets. An entry shows as its description, else as its
// name; lookups take the first entry that matches, exactly and in case.
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/cstring.h>
#include <oledb/consumer.h>

#include <vector>

// A parameter of a procedure, one row of the procedure-parameters schema.
struct MXE_API CProcParamInfo {
    CString m_strName;
    ULONG m_nOrdinal = 0;
    CString m_strDescription;
};

// Every parameter of one procedure, in the order the provider gave them.
class MXE_API CProcedureParamArray : public std::vector<CProcParamInfo> {
public:
    using std::vector<CProcParamInfo>::vector;
};

// One row of the tables schema.
struct MXE_API CTableInfo {
    CString m_strName;
    CString m_strDescription;
};

// One row of the views schema.
struct MXE_API CViewInfo {
    CString m_strName;
    CString m_strDescription;
};

// One row of the procedures schema with the procedure's parameters.
struct MXE_API CProcInfo {
    CString m_strName;
    CString m_strDescription;
    CProcedureParamArray m_params;
};

class MXE_API CTableArray : public std::vector<CTableInfo> {
public:
    using std::vector<CTableInfo>::vector;
    // Appends the session's tables of type "TABLE"; a schema the session
    // cannot give leaves the list as it was.
    void Fill(ATL::CSession& session);
    int FindByName(const char* name) const;
    int FindByDisplayText(const char* text) const;
    // "" for an index outside the list.
    CString GetDisplayText(int index) const;
};

class MXE_API CViewArray : public std::vector<CViewInfo> {
public:
    using std::vector<CViewInfo>::vector;
    void Fill(ATL::CSession& session);
    CString GetDisplayText(int index) const;
};

class MXE_API CProcedureArray : public std::vector<CProcInfo> {
public:
    using std::vector<CProcInfo>::vector;
    // Appends the session's procedures, each with its parameters.
    void Fill(ATL::CSession& session);
    int FindByName(const char* name) const;
    int FindByDisplayText(const char* text) const;
    CString GetDisplayText(int index) const;
};
