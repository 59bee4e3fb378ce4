// The row binding of a rowset's columns: one row buffer that one GetData
// fills for every column, laid out entry after entry in the order they were
// added, each as a 4-byte status word directly followed by its value, with
// no padding (values are read and written through copies, never in place).
// A BSTR value in the buffer belongs to the binding and is freed whenever
// the buffer is cleared, emptied or destroyed.
#pragma once

#include <Matrel/Matrel_export.h>
#include <memory>
#include <mfc/collections.h>
#include <mfc/cstring.h>
#include <oledb/types.h>

struct CRowBindEntry {
    WORD m_wType; // the bound DBTYPE
    int m_nSize; // the value's bytes
    DWORD m_dwStatusOffset; // from the start of the buffer
    DWORD m_dwDataOffset; // m_dwStatusOffset + 4
};

class MATREL_API CRowBind {
public:
    CRowBind();
    ~CRowBind();
    CRowBind(const CRowBind&) = delete;
    CRowBind& operator=(const CRowBind&) = delete;

    // Binds a column of the provider's type: the integers as I4, the other
    // numbers as DECIMAL, DATE and BSTR as they are, anything else as a text
    // of at most 255 characters.
    void AddEntry(WORD providerType);
    // A zero-filled buffer of the entries' size.
    void AllocBuffer();
    int GetBufferSize() const;
    BYTE* GetBuffer();
    // Frees the BSTR values and zeroes the buffer; entries and buffer stay.
    void ClearData();
    // Frees the BSTR values and the buffer and removes every entry.
    void Clear();

    int GetEntryCount() const;
    // The date and time in the user's format, the BSTR in the active code
    // page, the text up to its terminator; empty for numbers.
    CString GetValue(int i) const;
    // The decimal's value; 0.0 for an entry that is no decimal.
    double GetDoubleValue(int i) const;
    // The I4's value; 0 for an entry that is no I4.
    int GetIntValue(int i) const;
    // The third byte of the value: a decimal's scale.
    BYTE GetPlaces(int i) const;
    DWORD GetStatus(int i) const;
    WORD GetType(int i) const;
    int GetSize(int i) const;
    // Into the buffer; the value may lie at any alignment.
    BYTE* GetDataPtr(int i);
    BYTE* GetStatusPtr(int i);

private:
    const CRowBindEntry& Entry(int i) const;
    void FreeStrings();

    CArray<CRowBindEntry, CRowBindEntry&> m_entries;
    std::unique_ptr<BYTE[]> m_buffer;
    int m_nBufferSize;
};

// Whether a column of the provider's type is bound as an I4: the integers
// of up to four bytes.
MATREL_API bool IsBoundAsInteger(WORD providerType);

// The value of a decimal: its whole 96-bit magnitude over ten to its scale,
// negative with DECIMAL_NEG; 0.0 for a scale above 28, which no decimal has.
MATREL_API double DecimalToDouble(const DECIMAL& value);

// Whether a text is rich text ("{\\rtf" at its start), which keeps the base
// style its column gives it.
MATREL_API BOOL IsRichText(const CString& text);
