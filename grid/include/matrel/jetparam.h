// The rowset object of a grid over a table of the local database, whose
// provider has no views: it filters and sorts by rewriting its command's
// SELECT statement and opening the command again, shows a foreign key's
// code as the text of the row it references (with the code as the cell's
// extra value), and lists a column's distinct values with a query.
//
// The local tables store a grouped column as "statics_firmId"; the grid
// shows it as "statics.firmId", as the provider's tables name it, while
// every statement names the stored column.
#pragma once

#include <Matrel/Matrel_export.h>
#include <matrel/oledbparam.h>
#include <oledb/consumer.h>

class MATREL_API CJetParam : public COLEDBParam {
public:
    using CJetCommand = ATL::CCommand<ATL::CDynamicAccessor, ATL::CRowset, ATL::CNoMultipleResults>;

    CJetParam();
    ~CJetParam() override;
    CJetParam(const CJetParam&) = delete;
    CJetParam& operator=(const CJetParam&) = delete;

    // A looked-up code shows its text; every other field as the base shows it.
    void GetStyleFromBinding(UINT field, CGXStyle& style) override;

    // Shows a re-queried rowset in place of the shown one, keeping the
    // filter and sort, and has the grid refresh every row.
    virtual void ChangeRowset(IRowset* rowset);
    // Neither the session nor the command is owned; both outlive this.
    virtual void SetCommand(CJetCommand* command);
    virtual void SetTableName(CString& name);
    virtual void SetSession(ATL::CSession* session);

    // One text per column of the table by its ordinal: its description, or
    // its name where it has none. FALSE when the schema cannot be read.
    BOOL GetColumnDescriptions(IColumnsInfo* columns, CStringArray& names);

    // The statement that shows the rows passing the filter in the sort's
    // order. A value a numeric or date column cannot read is thrown as an
    // OLE DB error, which the caller reports.
    CString BuildStatement(CFilterArray& filter, CSortArray& sort);

    // The text the statements name the table by.
    const CString& GetTableName() const { return m_strTableName; }

    // Attaches the rowset, or shows it in place of the attached one.
    void SetRowset(IRowset* rowset) override;

protected:
    // A new statement for the filter and sort through a new command; TRUE
    // when its rows are shown. A failure is shown to the user and keeps the
    // rows, the filter and the sort.
    BOOL ApplyFilter(CFilterArray& filter, CSortArray& sort) override;
    // Distinct values by a query over the stored column.
    void GetUniqueFieldValues(WORD field, CValueColorList& list) override;
    virtual void GetRefValue(UINT field, CGXStyle& style);
    // Executes the command, whose text is set, for an updatable, scrollable
    // rowset that tells its changes, and binds its accessor.
    virtual HRESULT Open();

private:
    // The stored name and type of a field's column, from the command.
    CString StoredName(int field, DBTYPE* type);
    CString Condition(const CFilterEntry& entry);
    void LoadForeignKeys();
    // A distinct value's text as the grid shows the column's values.
    CString UniqueText(CRowBind& bind, int entry, DBTYPE type, WORD field);

    CString m_strTableName;
    ATL::CSession* m_pSession = nullptr;
    CJetCommand* m_pCommand = nullptr;
    // SetRowset's own attaching shows the rowset it was given.
    BOOL m_bAttaching = FALSE;
};
