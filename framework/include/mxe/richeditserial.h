// A rich-edit control that keeps its content as RTF in archives and in
// strings, as the workstation's message and news windows store theirs.
#pragma once

#include <MXE/MXE_export.h>

#include <mfc/file.h>
#include <mfc/richedit.h>

class MXE_API CRichEditSerial : public CRichEditCtrl {
    DECLARE_DYNAMIC(CRichEditSerial)
public:
    // The whole content as RTF, read from a loading archive (and the
    // control repainted) or written to a storing one. A stream error throws
    // the file exception with that error as its system code.
    void Serialize(CArchive& ar) override;
    // The same; with selectionOnly only the selection is written or
    // replaced.
    void Stream(CArchive& ar, BOOL selectionOnly);

    CString GetRawRichText();
    void SetRawRichText(CString rtf);
};
