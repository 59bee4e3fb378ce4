// Clipboard formats and global blocks as Qt's MIME data carries them, for the
// clipboard and for OLE data transfer alike. Texts travel as Qt's text, so
// other programs read them; every other format travels under a MIME type
// made from its registered name, so each process finds its own number for
// it, as a block framed with its length, so that a block cut short or grown
// on the way is refused rather than read past its end.
#pragma once

#include <QMimeData>
#include <vector>
#include <win32/globalmem.h>

namespace afx::transfer {

QString MimeType(UINT format);
// The format a MIME type carries, 0 for none of ours.
UINT FormatOf(const QString& mimeType);

// The formats available in the data, texts first.
std::vector<UINT> Formats(const QMimeData& data);
bool Has(const QMimeData& data, UINT format);

// Copies the block's bytes into the data under the format; FALSE for a
// dead handle.
bool Put(QMimeData& data, UINT format, HGLOBAL block);
// A new block of the format's bytes, owned by the caller; null (last error
// ERROR_INVALID_DATA) when the data lacks the format or its block is damaged.
HGLOBAL Take(const QMimeData& data, UINT format);

// The frame of a block's bytes, and the bytes of a frame (false when the
// frame is damaged).
QByteArray Frame(const void* bytes, size_t size);
bool Unframe(const QByteArray& frame, QByteArray& bytes);

} // namespace afx::transfer
