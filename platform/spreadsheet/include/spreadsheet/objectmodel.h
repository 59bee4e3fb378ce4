// The dispatch identifiers and constants of the spreadsheet's published
// object model, by which programs call its members; the server answers
// them and its callers use them.
#pragma once

#include <com/com.h>

namespace spreadsheet::model {

constexpr DISPID kValue = 6;
constexpr DISPID kName = 110;
constexpr DISPID kDelete = 117;
constexpr DISPID kCount = 118;
constexpr DISPID kApplication = 148;
constexpr DISPID kItem = 170;
constexpr DISPID kAdd = 181;
constexpr DISPID kRange = 197;
constexpr DISPID kInsert = 252;
constexpr DISPID kSaveAs = 284;
constexpr DISPID kScreenUpdating = 382;
constexpr DISPID kUsedRange = 412;
constexpr DISPID kWorksheets = 494;
constexpr DISPID kVisible = 558;
constexpr DISPID kWorkbooks = 572;
constexpr DISPID kOpen = 682;
constexpr DISPID kSheetsInNewWorkbook = 993;

constexpr short kShiftDown = -4121;
constexpr short kShiftUp = -4162;
constexpr short kWorkbookNormal = -4143;
constexpr long kOpenXmlWorkbook = 51;
constexpr long kWorksheetType = -4167;

} // namespace spreadsheet::model
