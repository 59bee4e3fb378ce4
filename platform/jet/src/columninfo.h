// What rowsets and commands say of their columns: IColumnsInfo's answers,
// column ids by name, conversions, and the columns rowset.
#pragma once

#include "rowset.h"

namespace jet {

// A result column of a type word of the type table ("LONG", "VARCHAR(128)").
ResultColumn MakeColumn(const char16_t* name, const char* declared, bool nullable = true);

// The flags a column is described with.
DBCOLUMNFLAGS ColumnFlags(const ResultColumn& column, bool changeable);

// IColumnsInfo::GetColumnInfo over the columns, with the bookmark column 0.
HRESULT DescribeColumns(const std::vector<ResultColumn>& columns, bool changeable, DBORDINAL* pcColumns,
                        DBCOLUMNINFO** prgInfo, OLECHAR** ppStringsBuffer);
// IColumnsInfo::MapColumnIDs: names (and the bookmark's id) to ordinals.
HRESULT MapColumns(const std::vector<ResultColumn>& columns, DBORDINAL cColumnIDs, const DBID rgColumnIDs[],
                   DBORDINAL rgColumns[]);
// IConvertType::CanConvert through the conversion library.
HRESULT CanConvertColumns(IDataConvert* convert, DBTYPE from, DBTYPE to, DBCONVERTFLAGS flags);

// The optional columns of the columns rowset (none) and its rows.
HRESULT AvailableColumnsRowsetColumns(DBORDINAL* pcOptColumns, DBID** prgOptColumns);
HRESULT ColumnsRowsetSpec(const std::vector<ResultColumn>& columns, bool changeable, DBORDINAL cOptColumns,
                          const DBID rgOptColumns[], RowsetContent& content);

} // namespace jet
