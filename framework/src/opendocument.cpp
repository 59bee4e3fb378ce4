// Opening a table or procedure by name: the template of that name, else the
// nameless default template, opens it or activates the document it shows.
#include <mxe/app.h>

#include <mfc/doc.h>
#include <mfc/frame.h>
#include <mfc/services.h>

// Returns the open or newly opened document, or null after a message when no template makes an
// attempt at the name.
CDocument* CMXEApp::OpenDocumentName(const char* name)
{
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (size_t i = 0; i < GetDocTemplateCount(); ++i) {
        CDocTemplate* tmpl = GetDocTemplate(i);
        CDocument* match = nullptr;
        const CDocTemplate::Confidence confidence = tmpl->MatchDocType(name, match);
        // Only a better match replaces the earlier one, so among equals the first template wins.
        // One that answers noAttempt is never chosen.
        if (confidence > bestMatch) {
            bestMatch = confidence;
            best = tmpl;
        }
        if (confidence == CDocTemplate::yesAlreadyOpen) {
            open = match;
            break;
        }
    }
    if (open) {
        POSITION pos = open->GetFirstViewPosition();
        CView* view = open->GetNextView(pos);
        // A document without a view or frame is still returned, just not brought forward. The
        // child frame is activated before the main frame around it.
        if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr) {
            frame->ActivateFrame();
            auto* main = dynamic_cast<CFrameWnd*>(m_pMainWnd);
            if (main && frame != main)
                main->ActivateFrame();
        }
        return open;
    }
    if (best == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK);
        return nullptr;
    }
    return best->OpenDocumentFile(name, TRUE);
}
