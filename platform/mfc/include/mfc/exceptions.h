// MFC's exceptions, thrown as pointers and released with Delete(), as the
// code written for them catches them: catch (CException* e) { e->Delete(); }.
#pragma once

#include <mfc/cstring.h>
#include <mfc/object.h>

class MFC_API CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    void Delete() { delete this; }
    // The text of the error; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext = nullptr) const;
    // Shows the error text in a message box (through the services).
    virtual int ReportError(UINT type = 0x30, UINT messageId = 0) const;
};

// A failure the user was already told about (a DDX/DDV complaint).
class MFC_API CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};

class MFC_API CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    BOOL GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext = nullptr) const override;
};

class MFC_API CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    BOOL GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext = nullptr) const override;
};

class MFC_API CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    BOOL GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext = nullptr) const override;
};

[[noreturn]] MFC_API void AfxThrowUserException();
[[noreturn]] MFC_API void AfxThrowNotSupportedException();
[[noreturn]] MFC_API void AfxThrowResourceException();
[[noreturn]] MFC_API void AfxThrowMemoryException();

// Copies text into a caller's buffer of size bytes, cut to fit.
MFC_API void AfxCopyMessage(LPCSTR text, LPSTR buffer, UINT size);
