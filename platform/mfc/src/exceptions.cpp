/*
 * Supplies the message texts of the basic exception classes, the box that shows them and the
 * functions that throw them. ReportError asks GetErrorMessage first, then tries the caller's
 * message id, then a fixed text.
 */
#include <cstring>
#include <mfc/exceptions.h>
#include <mfc/services.h>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)

void AfxCopyMessage(LPCSTR text, LPSTR buffer, UINT size)
{
    if (buffer == nullptr || size == 0)
        return;
    // One byte is kept for the terminator: "Out of memory." into a buffer of 4 becomes "Out".
    size_t n = std::min<size_t>(std::strlen(text), size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

BOOL CException::GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // The base class has no text of its own; an empty buffer with FALSE sends ReportError on to
    // its fallbacks.
    AfxCopyMessage("", buffer, size);
    return FALSE;
}

int CException::ReportError(UINT type, UINT messageId) const
{
    char text[512];
    if (GetErrorMessage(text, sizeof text))
        return AfxMessageBox(text, type);
    if (messageId != 0)
        return AfxMessageBox(messageId, type);
    return AfxMessageBox("An unsupported operation was attempted.", type);
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR buffer, UINT size, UINT*) const
{
    AfxCopyMessage("An unsupported operation was attempted.", buffer, size);
    return TRUE;
}

BOOL CResourceException::GetErrorMessage(LPSTR buffer, UINT size, UINT*) const
{
    AfxCopyMessage("A required resource was unavailable.", buffer, size);
    return TRUE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR buffer, UINT size, UINT*) const
{
    AfxCopyMessage("Out of memory.", buffer, size);
    return TRUE;
}

// Exceptions are allocated and thrown as pointers, so whoever catches one for good must call
// Delete.
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowMemoryException() { throw new CMemoryException; }
