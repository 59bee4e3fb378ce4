/*
 * Lays out one row of column values in a single buffer and reads them back. AddEntry gives each
 * column a status followed by its data, AllocBuffer then makes the zeroed memory, and code outside
 * the class fills it through the raw pointers. The getters need that buffer and a valid index. The
 * strings in the buffer belong to this class, so each path that clears or drops the memory frees
 * them first.
 */
#include <matrel/rowbind.h>

#include <com/atl.h>
#include <com/variant.h>
#include <cmath>
#include <cstring>
#include <mfc/timevalues.h>

namespace {

constexpr int kStatusBytes = sizeof(DBSTATUS);
constexpr int kTextBytes = 256;

// Slots are packed without padding, so a value may be misaligned, such as an 8-byte DATE at offset
// 12; memcpy reads it anyway.
template <typename T> T ReadAt(const BYTE* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

double DecimalToDouble(const DECIMAL& value)
{
    if (value.scale > DECIMAL_MAX_SCALE)
        return 0.0;
    // The 96-bit integer is Hi32 times 2^64 plus Lo64, then divided by ten to the scale: Lo64 1235
    // with scale 2 and the sign bit set gives -12.35.
    const double magnitude = std::ldexp(static_cast<double>(value.Hi32), 64) + static_cast<double>(value.Lo64);
    const double result = magnitude / std::pow(10.0, value.scale);
    return (value.sign & DECIMAL_NEG) ? -result : result;
}

BOOL IsRichText(const CString& text) { return std::strncmp(text.GetString(), "{\\rtf", 5) == 0; }

CRowBind::CRowBind() : m_nBufferSize(0) {}

CRowBind::~CRowBind() { Clear(); }

bool IsBoundAsInteger(WORD providerType)
{
    // Eight-byte integers do not fit a LONG and are left out; AddEntry binds them as DECIMAL.
    switch (providerType) {
    case DBTYPE_I2:
    case DBTYPE_I4:
    case DBTYPE_I1:
    case DBTYPE_UI1:
    case DBTYPE_UI2:
    case DBTYPE_UI4: return true;
    default: return false;
    }
}

void CRowBind::AddEntry(WORD providerType)
{
    CRowBindEntry entry{};
    switch (IsBoundAsInteger(providerType) ? DBTYPE_I4 : providerType) {
    case DBTYPE_I4:
        entry.m_wType = DBTYPE_I4;
        entry.m_nSize = sizeof(LONG);
        break;
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_CY:
    case DBTYPE_DECIMAL:
    case DBTYPE_I8:
    case DBTYPE_UI8:
    case DBTYPE_NUMERIC:
        entry.m_wType = DBTYPE_DECIMAL;
        entry.m_nSize = sizeof(DECIMAL);
        break;
    case DBTYPE_DATE:
        entry.m_wType = DBTYPE_DATE;
        entry.m_nSize = sizeof(DATE);
        break;
    case DBTYPE_BSTR:
        entry.m_wType = DBTYPE_BSTR;
        entry.m_nSize = sizeof(BSTR);
        break;
    default:
        entry.m_wType = DBTYPE_STR;
        entry.m_nSize = kTextBytes;
        break;
    }
    // An integer as first column has its status at 0 and data at 4, making 8 bytes; a DATE after
    // it has status at 8 and data at 12, making 20.
    entry.m_dwStatusOffset = static_cast<DWORD>(m_nBufferSize);
    entry.m_dwDataOffset = entry.m_dwStatusOffset + kStatusBytes;
    m_nBufferSize += kStatusBytes + entry.m_nSize;
    m_entries.Add(entry);
}

void CRowBind::AllocBuffer()
{
    // Old strings are found through the entries, so add no entry between AllocBuffer and the next
    // Clear.
    FreeStrings();
    m_buffer = std::make_unique<BYTE[]>(static_cast<size_t>(m_nBufferSize));
}

int CRowBind::GetBufferSize() const { return m_nBufferSize; }

BYTE* CRowBind::GetBuffer() { return m_buffer.get(); }

void CRowBind::FreeStrings()
{
    if (!m_buffer)
        return;
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) {
        const CRowBindEntry& entry = m_entries.GetAt(i);
        if (entry.m_wType != DBTYPE_BSTR)
            continue;
        BYTE* at = m_buffer.get() + entry.m_dwDataOffset;
        SysFreeString(ReadAt<BSTR>(at));
        // A zeroed pointer keeps a second pass from freeing the string again; SysFreeString
        // accepts null.
        std::memset(at, 0, sizeof(BSTR));
    }
}

void CRowBind::ClearData()
{
    FreeStrings();
    if (m_buffer)
        std::memset(m_buffer.get(), 0, static_cast<size_t>(m_nBufferSize));
}

void CRowBind::Clear()
{
    // Freeing needs both the buffer and the entries, so it comes before either is dropped.
    FreeStrings();
    m_buffer.reset();
    m_entries.RemoveAll();
    m_nBufferSize = 0;
}

int CRowBind::GetEntryCount() const { return static_cast<int>(m_entries.GetSize()); }

const CRowBindEntry& CRowBind::Entry(int i) const { return m_entries.GetAt(i); }

CString CRowBind::GetValue(int i) const
{
    const CRowBindEntry& entry = Entry(i);
    const BYTE* at = m_buffer.get() + entry.m_dwDataOffset;
    switch (entry.m_wType) {
    case DBTYPE_DATE: return COleDateTime(ReadAt<DATE>(at)).Format(0, LOCALE_USER_DEFAULT);
    case DBTYPE_BSTR: return CString(com::BstrToAnsi(ReadAt<BSTR>(at)));
    case DBTYPE_STR:
        // A text ends at its terminator, or at the end of its bytes.
        return CString(std::string_view(reinterpret_cast<const char*>(at),
                                        strnlen(reinterpret_cast<const char*>(at), kTextBytes)));
    // Numbers come back empty here; GetDoubleValue and GetIntValue read them.
    default: return CString();
    }
}

double CRowBind::GetDoubleValue(int i) const
{
    const CRowBindEntry& entry = Entry(i);
    if (entry.m_wType != DBTYPE_DECIMAL)
        return 0.0;
    return DecimalToDouble(ReadAt<DECIMAL>(m_buffer.get() + entry.m_dwDataOffset));
}

int CRowBind::GetIntValue(int i) const
{
    const CRowBindEntry& entry = Entry(i);
    return entry.m_wType == DBTYPE_I4 ? ReadAt<LONG>(m_buffer.get() + entry.m_dwDataOffset) : 0;
}

// Byte 2 of a DECIMAL is its scale, so this has meaning only for DBTYPE_DECIMAL entries.
BYTE CRowBind::GetPlaces(int i) const { return m_buffer.get()[Entry(i).m_dwDataOffset + 2]; }

DWORD CRowBind::GetStatus(int i) const { return ReadAt<DBSTATUS>(m_buffer.get() + Entry(i).m_dwStatusOffset); }

WORD CRowBind::GetType(int i) const { return Entry(i).m_wType; }

int CRowBind::GetSize(int i) const { return Entry(i).m_nSize; }

BYTE* CRowBind::GetDataPtr(int i) { return m_buffer.get() + Entry(i).m_dwDataOffset; }

BYTE* CRowBind::GetStatusPtr(int i) { return m_buffer.get() + Entry(i).m_dwStatusOffset; }
