// The tables, views and procedures of the open data source, read from the
// session's schema rowsets into the consumer templates' schema records. An
// entry shows as its description, else as its name; lookups take the first
// entry that matches, exactly and in case.
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/collections.h>
#include <mfc/cstring.h>
#include <oledb/consumer.h>

// A schema record's text: at most 128 bytes and the terminating zero. A
// longer text is cut at a character boundary.
constexpr size_t SCHEMA_TEXT_SIZE = 129;

// One row of the tables schema.
struct MXE_API CTableInfo {
    char m_szCatalog[SCHEMA_TEXT_SIZE]{};
    char m_szSchema[SCHEMA_TEXT_SIZE]{};
    char m_szName[SCHEMA_TEXT_SIZE]{};
    char m_szType[SCHEMA_TEXT_SIZE]{};
    GUID m_guidTable{};
    char m_szDescription[SCHEMA_TEXT_SIZE]{};
};

// One row of the views schema.
struct MXE_API CViewInfo {
    char m_szTableCatalog[SCHEMA_TEXT_SIZE]{};
    char m_szTableSchema[SCHEMA_TEXT_SIZE]{};
    char m_szTableName[SCHEMA_TEXT_SIZE]{};
    char m_szDefinition[SCHEMA_TEXT_SIZE]{};
    VARIANT_BOOL m_bCheckOption = VARIANT_FALSE;
    VARIANT_BOOL m_bIsUpdatable = VARIANT_FALSE;
    char m_szDescription[SCHEMA_TEXT_SIZE]{};
};

// One row of the procedures schema.
struct MXE_API CProcedureInfo {
    char m_szCatalog[SCHEMA_TEXT_SIZE]{};
    char m_szSchema[SCHEMA_TEXT_SIZE]{};
    char m_szName[SCHEMA_TEXT_SIZE]{};
    SHORT m_nType = 0;
    char m_szDefinition[SCHEMA_TEXT_SIZE]{};
    char m_szDescription[SCHEMA_TEXT_SIZE]{};
};

// One row of the procedure-parameters schema.
struct MXE_API CProcedureParameterInfo {
    char m_szCatalog[SCHEMA_TEXT_SIZE]{};
    char m_szSchema[SCHEMA_TEXT_SIZE]{};
    char m_szName[SCHEMA_TEXT_SIZE]{}; // the procedure's
    char m_szParameterName[SCHEMA_TEXT_SIZE]{};
    USHORT m_nOrdinalPosition = 0;
    USHORT m_nType = 0;
    VARIANT_BOOL m_bHasDefault = VARIANT_FALSE;
    char m_szDefault[SCHEMA_TEXT_SIZE]{};
    VARIANT_BOOL m_bIsNullable = VARIANT_FALSE;
    USHORT m_nDataType = 0;
    ULONG m_nMaxLength = 0;
    ULONG m_nOctetLength = 0;
    USHORT m_nPrecision = 0;
    SHORT m_nScale = 0;
    char m_szDescription[SCHEMA_TEXT_SIZE]{};
};

// Every parameter of one procedure, in the order the provider gave them.
class MXE_API CProcedureParamArray : public CArray<CProcedureParameterInfo> {};

// A procedure with its parameters.
struct MXE_API CProcInfo : CProcedureInfo {
    CProcedureParamArray m_params;
};

class MXE_API CTableArray : public CArray<CTableInfo> {
public:
    // Appends the session's tables of type "TABLE"; a schema the session
    // cannot give leaves the list as it was.
    void Fill(ATL::CSession& session);
    int FindByName(const char* name) const;
    int FindByDisplayText(const char* text) const;
    // "" for an index outside the list.
    CString GetDisplayText(int index) const;
};

class MXE_API CViewArray : public CArray<CViewInfo> {
public:
    void Fill(ATL::CSession& session);
    CString GetDisplayText(int index) const;
};

class MXE_API CProcedureArray : public CArray<CProcInfo> {
public:
    // Appends the session's procedures, each with its parameters.
    void Fill(ATL::CSession& session);
    int FindByName(const char* name) const;
    int FindByDisplayText(const char* text) const;
    CString GetDisplayText(int index) const;
};

// Copies the text into a record's text field, cut as the fill cuts it.
MXE_API void SetSchemaText(char (&field)[SCHEMA_TEXT_SIZE], const char* text);
