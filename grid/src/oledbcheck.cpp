/*
 * Turns a failed HRESULT into a thrown MFC exception that carries the provider's own error text,
 * source code and help context.
 */
#include <matrel/library.h>
#include <matrel/oledbcheck.h>
#include <matrel/resource.h>

#include <mfc/oledisp.h>
#include <mfc/resource.h>
#include <oledb/errorrecords.h>

extern "C" HRESULT OLEDB_Check(HRESULT hr)
{
    // Success codes other than S_OK come back unchanged, so callers can still tell
    // DB_S_ENDOFROWSET from a row.
    if (SUCCEEDED(hr))
        return hr;
    oledb::ErrorText found = oledb::DescribeError(hr);
    CString description(found.description);
    // Only when no source had any text; a provider's empty text stays empty.
    if (!found.found) {
        char text[512] = {};
        LoadString(matrel::LibraryModule(), IDS_NOERRORINFO, text, sizeof text);
        description = text;
    }
    auto* exception = new COleDispatchException(description, found.helpContext, 0);
    exception->m_strSource.Empty();
    exception->m_strHelpFile = CString(found.helpFile);
    exception->m_scError = hr;
    throw exception;
}
