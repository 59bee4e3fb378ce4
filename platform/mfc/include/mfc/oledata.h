// OLE data transfer over Qt's MIME data: a data source caches global blocks
// under clipboard formats and offers them to a drag or the clipboard; a data
// object reads what a drop or the clipboard carries; a drop target turns a
// window's drag events into its enter, over, scroll, leave and drop steps.
// Drags go through the drag service, which a test scripts so that a drop
// happens without a drag loop.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mfc/file.h>
#include <mfc/wnd.h>
#include <vector>
#include <win32/globalmem.h>

class QMimeData;
class QObject;

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000u;
constexpr UINT MK_ALT = 0x0020;

using CLIPFORMAT = WORD;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD DVASPECT_CONTENT = 1;
struct FORMATETC {
    CLIPFORMAT cfFormat;
    void* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};
using LPFORMATETC = FORMATETC*;

class MFC_API COleDataSource : public CObject {
public:
    COleDataSource() = default;
    ~COleDataSource() override;
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Takes the block over (a format cached again replaces its block).
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL block, LPFORMATETC formatEtc = nullptr);
    void Empty();
    // Offers the data to a drag through the drag service; the effect the
    // drop took (DROPEFFECT_NONE when it was refused or cancelled).
    DROPEFFECT DoDragDrop(DWORD effects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT startRect = nullptr, void* dropSource = nullptr);
    // Puts the data on the clipboard, which takes this source over (it must
    // have been made with new, and is deleted when the clipboard's next
    // owner takes it); FALSE, the source still the caller's, when the
    // clipboard cannot be opened.
    BOOL SetClipboard();
    // The data as Qt carries it; null when a cached block is dead.
    std::unique_ptr<QMimeData> ToMimeData() const;

private:
    std::map<CLIPFORMAT, HGLOBAL> m_blocks;
};

class MFC_API COleDataObject {
public:
    COleDataObject() = default;
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Reads what the clipboard holds now.
    BOOL AttachClipboard();
    // Reads data the caller keeps alive while attached (a drop's).
    void Attach(const QMimeData* data);
    void Release();
    BOOL IsDataAvailable(CLIPFORMAT format, LPFORMATETC formatEtc = nullptr) const;
    // A new block of the format's bytes, the caller's to free; null when the
    // data lacks the format or carries it damaged.
    HGLOBAL GetGlobalData(CLIPFORMAT format, LPFORMATETC formatEtc = nullptr) const;
    // A new file over those bytes, the caller's to delete; null as above.
    CFile* GetFileData(CLIPFORMAT format, LPFORMATETC formatEtc = nullptr) const;
    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC formatEtc);

private:
    const QMimeData* m_data = nullptr;
    std::unique_ptr<QMimeData> m_owned;
    std::vector<UINT> m_formats;
    size_t m_nextFormat = 0;
};

class MFC_API COleDropTarget : public CObject {
public:
    COleDropTarget();
    ~COleDropTarget() override;
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // Makes the window take drops; FALSE when it has no widget or is taken.
    BOOL Register(CWnd* window);
    void Revoke();

    // The steps of a drag over the window, as the system calls them; each
    // answers the effect the drop would have (the defaults refuse it).
    virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave(CWnd* window);
    virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point);
    // -1 passes the drop on to OnDrop with dropDefault.
    virtual DROPEFFECT OnDropEx(CWnd* window, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                CPoint point);
    // Near an edge of a window with scroll bars, scrolls it a line and
    // answers DROPEFFECT_SCROLL with the effect; elsewhere DROPEFFECT_NONE.
    virtual DROPEFFECT OnDragScroll(CWnd* window, DWORD keyState, CPoint point);

    // How near an edge a drag scrolls, in pixels.
    static int nScrollInset;

    CWnd* GetWindow() const { return m_window; }

private:
    class Filter;
    CWnd* m_window = nullptr;
    std::unique_ptr<Filter> m_filter;
};

// Where drags go: the real service runs the desktop's drag loop; a test's
// drops the data where it was told.
class MFC_API CDragService {
public:
    virtual ~CDragService() = default;
    // The effect the drop took, from those allowed.
    virtual DROPEFFECT DoDragDrop(const QMimeData& data, DROPEFFECT allowed) = 0;
};

// The service in force (the real one unless a test installed another).
MFC_API CDragService& AfxDragService();
// Installs a service; null restores the real one. The caller keeps it.
MFC_API void AfxSetDragService(CDragService* service);

// Each drag drops on the next scripted target, at a client point with the
// key state given: the window's widget gets the drag events a user's drag
// would send (enter, a move, then the drop or a leave). With nothing
// scripted a drag is cancelled.
class MFC_API CScriptedDragService : public CDragService {
public:
    struct Drop {
        HWND target;
        CPoint point;
        DWORD keyState = MK_LBUTTON;
        // False leaves the window instead of dropping (a cancelled drag).
        bool release = true;
    };
    std::deque<Drop> drops;
    // The effects the drags took, in order.
    std::vector<DROPEFFECT> results;
    DROPEFFECT DoDragDrop(const QMimeData& data, DROPEFFECT allowed) override;
};

// Installs a drag service for a scope.
class MFC_API CScopedDragService {
public:
    explicit CScopedDragService(CDragService& service);
    ~CScopedDragService();
    CScopedDragService(const CScopedDragService&) = delete;
    CScopedDragService& operator=(const CScopedDragService&) = delete;

private:
    CDragService* m_previous;
};
