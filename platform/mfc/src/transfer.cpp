/*
 * Carries global memory blocks into and out of a QMimeData. Put copies a block in and Take makes a
 * new block from what is there. The three text formats share the one text of the data; any other
 * format travels under a MIME type of its own, which MimeType writes and FormatOf reads back.
 * Frame puts the exact length before such bytes, and Unframe refuses those whose length does not
 * agree.
 */
#include "transfer.h"

#include "text.h"

#include <cstring>
#include <win32/error.h>

namespace afx::transfer {
namespace {

constexpr char magic[4] = {'V', 'O', 'G', 'B'};
// Four bytes of mark and four of length, 8 in all.
constexpr size_t header = sizeof magic + 4;
const QString formatPrefix = QStringLiteral("application/x-vog-format;value=\"");

bool IsText(UINT format) { return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT; }

// The bytes of a live block, copied while it is locked.
bool BlockBytes(HGLOBAL block, QByteArray& bytes)
{
    const void* at = GlobalLock(block);
    if (at == nullptr)
        return false;
    // QByteArray makes its own copy here, so the block can be unlocked right after.
    bytes = QByteArray(static_cast<const char*>(at), static_cast<qsizetype>(GlobalSize(block)));
    GlobalUnlock(block);
    return true;
}

HGLOBAL NewBlock(const void* bytes, size_t size)
{
    // A new block for each call, handed back to the caller, who has to pass it on or free it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
    if (block == nullptr)
        return nullptr;
    if (size)
        std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

} // namespace

QString MimeType(UINT format)
{
    if (IsText(format))
        return QStringLiteral("text/plain");
    char name[256];
    // A registered format goes by name, because its number may differ from one session to the
    // next. Others go by number: 8 ends in value="#8".
    if (GetClipboardFormatNameA(format, name, sizeof name) > 0)
        return formatPrefix + afx::ToQt(name) + QLatin1Char('"');
    return formatPrefix + QLatin1Char('#') + QString::number(format) + QLatin1Char('"');
}

UINT FormatOf(const QString& mimeType)
{
    if (mimeType == QLatin1String("text/plain"))
        return CF_TEXT;
    if (!mimeType.startsWith(formatPrefix) || !mimeType.endsWith(QLatin1Char('"')))
        return 0;
    // Cuts the prefix and the closing quote, leaving the name or the # and number.
    QString value = mimeType.mid(formatPrefix.size(), mimeType.size() - formatPrefix.size() - 1);
    if (value.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        UINT format = value.mid(1).toUInt(&ok);
        // Numbers from 0xC000 on belong to registered formats, which come by name, so one given as
        // a number is refused.
        return ok && format > 0 && format < 0xC000 ? format : 0;
    }
    // Registering a name already known gives its existing number.
    return RegisterClipboardFormatA(afx::FromQt(value));
}

std::vector<UINT> Formats(const QMimeData& data)
{
    std::vector<UINT> formats;
    // Take can make each of the three from the same text, so all are offered. Text types are
    // passed over below, or CF_TEXT would be listed twice.
    if (data.hasText())
        formats = {CF_TEXT, CF_UNICODETEXT, CF_OEMTEXT};
    for (const QString& type : data.formats())
        if (UINT format = FormatOf(type); format && !IsText(format))
            formats.push_back(format);
    return formats;
}

bool Has(const QMimeData& data, UINT format)
{
    return IsText(format) ? data.hasText() : data.hasFormat(MimeType(format));
}

bool Put(QMimeData& data, UINT format, HGLOBAL block)
{
    QByteArray bytes;
    if (!BlockBytes(block, bytes))
        return false;
    // The frame's length field has 32 bits; a larger size would lose its upper part.
    if (static_cast<uint64_t>(bytes.size()) > 0xFFFFFFFFu) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    // Texts end at their terminator, or at the block's end without one.
    if (format == CF_UNICODETEXT) {
        // An odd last byte is dropped: 7 bytes make 3 units. The copy in wide always ends in a
        // terminator, even where the block has none.
        auto units = static_cast<qsizetype>(bytes.size() / 2);
        std::u16string wide(static_cast<size_t>(units), u'\0');
        std::memcpy(wide.data(), bytes.constData(), wide.size() * 2);
        data.setText(QString::fromUtf16(wide.c_str()));
    } else if (IsText(format)) {
        data.setText(afx::ToQt(std::string_view(bytes.constData(), qstrnlen(bytes.constData(), bytes.size()))));
    } else {
        data.setData(MimeType(format), Frame(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    return true;
}

HGLOBAL Take(const QMimeData& data, UINT format)
{
    if (!Has(data, format)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    if (format == CF_UNICODETEXT) {
        QString text = data.text();
        // The terminator is counted in: "ab" takes 6 bytes.
        return NewBlock(text.utf16(), (static_cast<size_t>(text.size()) + 1) * 2);
    }
    if (IsText(format)) {
        CString text = afx::FromQt(data.text());
        return NewBlock(text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
    }
    QByteArray bytes;
    // Bytes under the right type but without a sound frame are refused like a missing format.
    if (!Unframe(data.data(MimeType(format)), bytes)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return NewBlock(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QByteArray Frame(const void* bytes, size_t size)
{
    QByteArray frame(magic, sizeof magic);
    // Lowest byte first, whatever the machine's own order: 300 is written as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        frame.append(static_cast<char>((static_cast<uint64_t>(size) >> (8 * i)) & 0xFF));
    frame.append(static_cast<const char*>(bytes), static_cast<qsizetype>(size));
    return frame;
}

bool Unframe(const QByteArray& frame, QByteArray& bytes)
{
    // The length is tested first, so that memcmp does not read beyond a short array.
    if (static_cast<size_t>(frame.size()) < header || std::memcmp(frame.constData(), magic, sizeof magic) != 0)
        return false;
    uint32_t size = 0;
    // Without the cast to unsigned char a byte from 0x80 on could be extended with its sign and
    // spoil the higher bits.
    for (int i = 0; i < 4; ++i)
        size |= static_cast<uint32_t>(static_cast<unsigned char>(frame[static_cast<qsizetype>(sizeof magic) + i]))
            << (8 * i);
    // The length must agree exactly, so both a cut frame and one with bytes added are refused, and
    // bytes stays as it was.
    if (static_cast<size_t>(frame.size()) - header != size)
        return false;
    bytes = frame.mid(static_cast<qsizetype>(header));
    return true;
}

} // namespace afx::transfer
