// Command targets and message maps. A class's map is a static table of
// entries (message, notification code, id range, handler thunk) chained to
// its base class's map; WindowProc and OnCmdMsg walk the chain, most derived
// first, and call the first entry that matches.
#pragma once

#include <mfc/notify.h>
#include <mfc/object.h>
#include <win32/message.h>

// Routes window messages, menu and toolbar commands, control notifications and user-interface
// updates to member functions. The macros build one static table per class. An entry pairs a key
// with a captureless lambda that casts the target back to the class, unpacks an AFX_MSGCALL and
// calls the handler. OnCmdMsg searches from the map that the virtual GetMessageMap answers, then
// follows pfnGetBaseMap upwards. CCmdUI travels the same route in pExtra, so a handler can set an
// item's state without knowing what kind of item it is. Entry macros work only between
// BEGIN_MESSAGE_MAP and END_MESSAGE_MAP, since they use names the former defines.
class CCmdTarget;
class CCmdUI;
class CWnd;
class CMenu;
struct AFX_EVENT;
struct AFX_EVENTSINKMAP;

// What a handler thunk gets: the message as it came, and for commands the
// id and the command UI or notification record.
struct AFX_MSGCALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // The thunks of ranges and of the _EX forms pass this on as the id that fired. For WM_CTLCOLOR
    // it carries the kind of control instead, because wParam and lParam are already taken by the
    // CDC and the window.
    UINT nID;
    // Untyped, so the entry's code alone decides how it is read: a CCmdUI for
    // CN_UPDATE_COMMAND_UI, an AFX_NOTIFY for the ON_NOTIFY_EX forms. The thunks cast without a
    // check, so whoever fills the call must supply exactly that type.
    void* pExtra;
};

using AFX_PMSG = LRESULT (*)(CCmdTarget* target, AFX_MSGCALL& call);

// The macros fill this by position, so the field order is part of their contract. The last two
// fields have defaults so that most entries can stop after the thunk; a new field belongs at the
// end with a default, or every macro has to change.
struct AFX_MSGMAP_ENTRY {
    // ON_REGISTERED_MESSAGE puts 0xC000 here, the lowest number Win32 gives to registered
    // messages, and keeps the real number behind pRegistered.
    UINT nMessage; // window message, WM_COMMAND or WM_NOTIFY (+ reflection)
    // Stored unsigned, so the negative CN_* code is cast in the macros; a search has to cast its
    // code the same way to match.
    UINT nCode; // notification code or CN_* for commands
    UINT nID; // first control or command id
    // Inclusive. Entries for a single id repeat nID here, so one range test covers both kinds: id
    // 100 is stored as 100 to 100, and a range of 100 to 109 takes ten ids. Entries in which the
    // id plays no part hold 0 in both.
    UINT nLastID; // last id of a range
    AFX_PMSG pfn; // null ends the table
    // A pointer and not the number, because registered numbers are handed out at run time. The
    // table may be built before the variable is set, and the value is still right when it is read
    // through the pointer.
    const UINT* pRegistered = nullptr; // ON_REGISTERED_MESSAGE's variable
    // Set by the _EX macros. It makes the thunk's result mean handled or not handled; the plain
    // command thunks always return TRUE.
    BOOL bCommandEx = FALSE; // handler answers whether it handled
};

struct AFX_MSGMAP {
    // A function and not a pointer to the base's map, so that the base's table is built when it is
    // first asked for. The order in which translation units initialise their statics therefore
    // does not matter.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    // The first entry of an array that carries no length. A walk must stop at the entry whose pfn
    // is null, which END_MESSAGE_MAP appends.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled when OnCmdMsg is asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    // The thunk from the table, not the member function behind it. Calling it takes a target of
    // the map's class and a filled AFX_MSGCALL.
    AFX_PMSG pmf;
};

// OnCmdMsg's codes for commands and for their user-interface updates.
constexpr int CN_COMMAND = 0;
// Becomes 0xFFFFFFFF when cast to the entry's UINT code. A notification code that arrives in the
// high word of wParam is at most 0xFFFF, so an update can never be mistaken for a control's
// notification.
constexpr int CN_UPDATE_COMMAND_UI = -1;
// The message offset of notifications a parent reflects back to its control.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// MFC's private messages.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
// These numbers lie below WM_USER (0x0400), so messages that a program numbers from WM_USER
// upwards cannot collide with them.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT WM_COMMANDHELP = 0x0365;
constexpr UINT WM_HELPHITTEST = 0x0366;
constexpr UINT WM_EXITHELPMODE = 0x0367;
constexpr UINT WM_RECALCPARENT = 0x0368;
constexpr UINT WM_SIZECHILD = 0x0369;
// Idle time for a modal window, which runs its own loop; AfxPushModal and AfxPopModal keep track
// of which window is innermost.
constexpr UINT WM_KICKIDLE = 0x036A;
constexpr UINT WM_QUERYCENTERWND = 0x036B;

// The root of the chain. A derived class takes part by putting DECLARE_MESSAGE_MAP in its body and
// a BEGIN_MESSAGE_MAP block in one source file. Without them it inherits GetMessageMap and is
// served by its base's table. A thunk receives the target as a CCmdTarget pointer, so a class with
// a map has to derive from this one.
class MFC_API CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Runs the handler of (nID, nCode) from this target's map chain; TRUE
    // when one ran (or, with pHandlerInfo, when one exists).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The map of the object's class and of this class.
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // Static, unlike GetMessageMap, so that a derived class's map can name exactly its base's
    // table. Going through the virtual function there would lead back to the most derived map and
    // the walk would never climb.
    static const AFX_MSGMAP* GetThisMessageMap();

    // The event sink map (mfc/occ.h) of the object's class and of this
    // class; OnEvent runs the entry for the control's event, TRUE when one ran.
    virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const;
    // Pairs with GetEventSinkMap as the two message map functions do: the virtual one finds where
    // to start, the static one names one class's own table.
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();
    virtual BOOL OnEvent(UINT controlId, AFX_EVENT& event);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    // The first entry of the map chain that matches, or null.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);
};

// Asks a menu item, a toolbar button or a status pane what to show; the
// handlers set enabled, checked and text through it.
class MFC_API CCmdUI {
public:
    // The command being asked about. Handlers of ON_UPDATE_COMMAND_UI_RANGE have to read it here,
    // since that thunk passes them no separate id.
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;
    // Tells an item whose handler decided on enabling from one that was never asked. The enabled
    // state alone cannot show this, because an item may simply have kept its earlier state.
    BOOL m_bEnableChanged = FALSE;
    // Raised by ContinueRouting. It starts FALSE, so an update handler that says nothing counts as
    // the final word.
    BOOL m_bContinueRouting = FALSE;
    UINT m_nIndexMax = 0;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    // Goes through the virtual SetCheck, so a derived class that only overrides SetCheck gets
    // radio items too, drawn as ordinary checks. A class that wants a different mark must override
    // this one as well.
    virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    virtual void SetText(LPCSTR text);
    // For a handler that looked at the item but wants the next target to be asked as well. It only
    // sets the flag and does not route anything itself, so the handler still runs to its end.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update through target; disables the item when nobody
    // handles it and disableIfNoHandler is set (a command nobody handles).
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

// Asks only whether the command is enabled (menu commands and accelerators
// of disabled commands do nothing).
class MFC_API CTestCmdUI : public CCmdUI {
public:
    // Starts TRUE, so a command that has no update handler counts as enabled unless DoUpdate is
    // told to disable it.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL on = TRUE) override
    {
        // Kept in the object instead of being applied to an item. The base version is deliberately
        // not called, as there is no menu item, button or pane behind this query.
        m_bEnabled = on;
        // Has to be set here because the base Enable, which this replaces, does not run. It is
        // what records that a handler gave an answer.
        m_bEnableChanged = TRUE;
    }
    // Update handlers often set check and text along with enabling. These overrides swallow that,
    // so the same handlers can run when nothing is shown. SetRadio ends here too, because the base
    // forwards it to SetCheck.
    void SetCheck(int) override {}
    void SetText(LPCSTR) override {}
};

// --- Message-map declaration ----------------------------------------------

#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    const AFX_MSGMAP* GetMessageMap() const override;

// Defines both functions that DECLARE_MESSAGE_MAP declared and leaves the second open inside its
// table. The thunks are written in a static member function of the class, so they may call
// protected and private handlers. ThisClass is what AFX_THIS casts to; it is marked maybe_unused
// because a map without entries never names it. The table is a function-local static, built once
// on the first call.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        using ThisClass [[maybe_unused]] = theClass;                                                                   \
        using TheBaseClass = baseClass;                                                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Closes what BEGIN_MESSAGE_MAP opened, so the two must be used as a pair. The terminating entry
// also keeps the array valid when the map has no entries. The macros between end with a comma,
// which is why none is needed before the terminator. The base is linked by the address of its
// static function, so naming the wrong base class in BEGIN_MESSAGE_MAP silently drops the handlers
// of the classes in between.
#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        0, 0, 0, 0, nullptr                                                                                            \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                      \
    return &messageMap;                                                                                                \
    }

// An unchecked downcast. It holds because a table is only reached through the chain of the
// object's own class, so the target is always a ThisClass or something derived from it. Calling a
// thunk with a target found any other way would be undefined behaviour.
#define AFX_THIS(t) static_cast<ThisClass*>(t)

// --- Commands ---------------------------------------------------------------

#define ON_COMMAND(id, memberFxn)                                                                                      \
    {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(id),                          \
     [](CCmdTarget* t, AFX_MSGCALL&) -> LRESULT {                                                                      \
         AFX_THIS(t)->memberFxn();                                                                                     \
         return TRUE;                                                                                                  \
     }},
// The handler takes the id and answers a BOOL. The nullptr only fills pRegistered, so that TRUE
// lands in bCommandEx. A handler that answers FALSE has declined the command, which may then be
// offered elsewhere.
#define ON_COMMAND_EX(id, memberFxn)                                                                                   \
    {WM_COMMAND,                                                                                                       \
     static_cast<UINT>(CN_COMMAND),                                                                                    \
     static_cast<UINT>(id),                                                                                            \
     static_cast<UINT>(id),                                                                                            \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { return AFX_THIS(t)->memberFxn(c.nID); },                           \
     nullptr,                                                                                                          \
     TRUE},
// One handler for consecutive ids; it gets the id to tell them apart. With a range of 100 to 109,
// command 103 arrives as 103, so the handler finds its index by subtracting the first id, here 3.
// Both ends are included.
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn)                                                                   \
    {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(idFirst), static_cast<UINT>(idLast),                 \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                                                                    \
         AFX_THIS(t)->memberFxn(c.nID);                                                                                \
         return TRUE;                                                                                                  \
     }},
// Shares message and id with the command's own entry and differs only in the code, so the two can
// stand in one map in either order. Its handler runs whenever the item is refreshed, so it should
// be quick and change nothing but the CCmdUI.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                            \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(id),                \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                                                                    \
         AFX_THIS(t)->memberFxn(static_cast<CCmdUI*>(c.pExtra));                                                       \
         return TRUE;                                                                                                  \
     }},
// Unlike ON_COMMAND_RANGE, the handler gets only the CCmdUI and reads the id from its m_nID.
#define ON_UPDATE_COMMAND_UI_RANGE(idFirst, idLast, memberFxn)                                                         \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(idFirst), static_cast<UINT>(idLast),       \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                                                                    \
         AFX_THIS(t)->memberFxn(static_cast<CCmdUI*>(c.pExtra));                                                       \
         return TRUE;                                                                                                  \
     }},

// --- Control notifications (WM_COMMAND from a child) -----------------------

#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                                         \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id),                         \
     [](CCmdTarget* t, AFX_MSGCALL&) -> LRESULT {                                                                      \
         AFX_THIS(t)->memberFxn();                                                                                     \
         return TRUE;                                                                                                  \
     }},
// The handler gets the id of the control that sent the code, which lets one function serve a row
// of similar controls. The code must be the same for the whole range.
#define ON_CONTROL_RANGE(wNotifyCode, idFirst, idLast, memberFxn)                                                      \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(idFirst), static_cast<UINT>(idLast),                \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                                                                    \
         AFX_THIS(t)->memberFxn(c.nID);                                                                                \
         return TRUE;                                                                                                  \
     }},
// Handled in the control's own class, not in its parent's. The message is moved up by
// WM_REFLECT_BASE, so WM_COMMAND (0x0111) becomes 0xBD11 and cannot meet the control's ordinary
// WM_COMMAND entries. The ids are 0 because the control is itself the sender.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                                     \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0, [](CCmdTarget* t, AFX_MSGCALL&) -> LRESULT {  \
         AFX_THIS(t)->memberFxn();                                                                                     \
         return TRUE;                                                                                                  \
     }},

// BN_CLICKED is 0 in Win32, the same as CN_COMMAND, so this makes the same key as ON_COMMAND for
// that id. If a map holds both, the first one listed wins.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// In Win32 an edit control sends EN_UPDATE before it redraws the changed text and EN_CHANGE after
// it, so code that resizes the control to its text belongs in this one.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
// Notification codes are unique only within one kind of control: CBN_SELCHANGE and LBN_SELCHANGE
// are both 1 in Win32. The id is what keeps the entries of a combo box and a list box apart, so
// the macro must fit the control behind the id.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
// LBN_SELCANCEL is 3 in Win32, as is CBN_SETFOCUS; used with a combo box's id this entry would
// fire when the box gains the focus.
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)

// --- WM_NOTIFY ---------------------------------------------------------------

#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                                          \
    {WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id),                          \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                                                                    \
         LRESULT result = 0;                                                                                           \
         AFX_THIS(t)->memberFxn(reinterpret_cast<NMHDR*>(c.lParam), &result);                                          \
         return result;                                                                                                \
     }},
// The handler gets the id before the NMHDR. As in ON_NOTIFY, result starts at 0, so a handler that
// leaves it alone gives the control the default answer.
#define ON_NOTIFY_RANGE(wNotifyCode, idFirst, idLast, memberFxn)                                                       \
    {WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(idFirst), static_cast<UINT>(idLast),                 \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                                                                    \
         LRESULT result = 0;                                                                                           \
         AFX_THIS(t)->memberFxn(c.nID, reinterpret_cast<NMHDR*>(c.lParam), &result);                                   \
         return result;                                                                                                \
     }},
// The handler answers whether it handled the notification; when it did
// not, the routing goes on to the next command target.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                                       \
    {WM_NOTIFY,                                                                                                        \
     static_cast<UINT>(wNotifyCode),                                                                                   \
     static_cast<UINT>(id),                                                                                            \
     static_cast<UINT>(id),                                                                                            \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                                                                    \
         auto* notify = static_cast<AFX_NOTIFY*>(c.pExtra);                                                            \
         return AFX_THIS(t)->memberFxn(c.nID, notify->pNMHDR, notify->pResult);                                        \
     },                                                                                                                \
     nullptr,                                                                                                          \
     TRUE},
// The thunk's return value is taken up by the answer whether it was handled, so the result for the
// control goes through the record's pResult. That is also why the NMHDR comes from pExtra here and
// not from lParam as in ON_NOTIFY_RANGE.
#define ON_NOTIFY_EX_RANGE(wNotifyCode, idFirst, idLast, memberFxn)                                                    \
    {WM_NOTIFY,                                                                                                        \
     static_cast<UINT>(wNotifyCode),                                                                                   \
     static_cast<UINT>(idFirst),                                                                                       \
     static_cast<UINT>(idLast),                                                                                        \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                                                                    \
         auto* notify = static_cast<AFX_NOTIFY*>(c.pExtra);                                                            \
         return AFX_THIS(t)->memberFxn(c.nID, notify->pNMHDR, notify->pResult);                                        \
     },                                                                                                                \
     nullptr,                                                                                                          \
     TRUE},
// The control's class handles its own notification. Here the thunk returns the result itself, as
// ON_NOTIFY does, so there is no way for the handler to decline and pass the notification on to
// the parent.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                                      \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(wNotifyCode), 0, 0, [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { \
         LRESULT result = 0;                                                                                           \
         AFX_THIS(t)->memberFxn(reinterpret_cast<NMHDR*>(c.lParam), &result);                                          \
         return result;                                                                                                \
     }},

// --- User and registered messages -----------------------------------------

#define ON_MESSAGE(message, memberFxn)                                                                                 \
    {static_cast<UINT>(message), 0, 0, 0,                                                                              \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { return AFX_THIS(t)->memberFxn(c.wParam, c.lParam); }},
// Takes a UINT variable, not a number or a constant expression, since its address is stored. The
// variable must live as long as the table, which means static or namespace scope, and must hold
// the result of RegisterWindowMessage before the message can match.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                             \
    {0xC000,                                                                                                           \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { return AFX_THIS(t)->memberFxn(c.wParam, c.lParam); },              \
     &(nMessageVariable)},
// The handler's return value is dropped and 0 answered, so the handler may be void. A thread
// message is posted, and nobody waits for its result.
#define ON_THREAD_MESSAGE(message, memberFxn)                                                                          \
    {static_cast<UINT>(message), 0, 0, 0, [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                               \
         AFX_THIS(t)->memberFxn(c.wParam, c.lParam);                                                                   \
         return 0;                                                                                                     \
     }},

// --- Window messages with cracked arguments ---------------------------------

#define AFX_ON_WM(message, body)                                                                                       \
    {message, 0, 0, 0, [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                                                  \
         [[maybe_unused]] ThisClass* self = AFX_THIS(t);                                                               \
         body                                                                                                          \
     }},

// The handler's result is passed on because in Win32 -1 from WM_CREATE stops the creation. Bodies
// given to AFX_ON_WM may hold semicolons, but a comma only inside round brackets; elsewhere the
// preprocessor would take it for a third argument.
#define ON_WM_CREATE() AFX_ON_WM(WM_CREATE, return self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam));)
// The handler is void, so the thunk answers 0 in its place, which in Win32 says that the message
// was processed. The other void handlers below follow the same pattern unless their message needs
// TRUE.
#define ON_WM_DESTROY() AFX_ON_WM(WM_DESTROY, self->OnDestroy(); return 0;)
#define ON_WM_NCDESTROY() AFX_ON_WM(WM_NCDESTROY, self->OnNcDestroy(); return 0;)
#define ON_WM_CLOSE() AFX_ON_WM(WM_CLOSE, self->OnClose(); return 0;)
// Width and height are taken unsigned, since a client area cannot be negative; contrast
// ON_WM_MOVE.
#define ON_WM_SIZE()                                                                                                   \
    AFX_ON_WM(WM_SIZE, self->OnSize(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)); return 0;)
// Positions are signed 16-bit halves of lParam. A window 10 pixels left of the origin sends
// 0xFFF6, which without the cast to short would read as 65526.
#define ON_WM_MOVE()                                                                                                   \
    AFX_ON_WM(WM_MOVE, self->OnMove(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam)));       \
              return 0;)
#define ON_WM_TIMER() AFX_ON_WM(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(c.wParam)); return 0;)
#define ON_WM_PAINT() AFX_ON_WM(WM_PAINT, self->OnPaint(); return 0;)
// wParam is read as a CDC pointer, not as an HDC, so the sender must pass the object's address.
// The result is returned because it tells whether the background has been erased.
#define ON_WM_ERASEBKGND() AFX_ON_WM(WM_ERASEBKGND, return self->OnEraseBkgnd(reinterpret_cast<CDC*>(c.wParam));)
#define ON_WM_SETFOCUS()                                                                                               \
    AFX_ON_WM(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))); return 0;)
#define ON_WM_KILLFOCUS()                                                                                              \
    AFX_ON_WM(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))); return 0;)
// wParam holds two things: how the window is activated in the low word, and in the high word
// whether it is minimised. The handler takes them as first and last argument, around the other
// window.
#define ON_WM_ACTIVATE()                                                                                               \
    AFX_ON_WM(                                                                                                         \
        WM_ACTIVATE,                                                                                                   \
        self->OnActivate(LOWORD(c.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), HIWORD(c.wParam));      \
        return 0;)
#define ON_WM_SHOWWINDOW()                                                                                             \
    AFX_ON_WM(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam)); return 0;)
// Splits lParam into repeat count and key flags. A value of 0x00500001 gives a count of 1 and
// flags of 0x50. All six key and character macros below share this shape.
#define AFX_ON_KEY(message, fn)                                                                                        \
    AFX_ON_WM(message, self->fn(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)); return 0;)
#define ON_WM_KEYDOWN() AFX_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_ON_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_ON_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_ON_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_ON_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_ON_KEY(WM_SYSCHAR, OnSysChar)
// The cast to short matters when the mouse is captured and dragged out of the window: lParam
// 0x0005FFFE is the point (-2, 5), not (65534, 5). wParam carries the buttons and modifier keys
// that are down.
#define AFX_ON_MOUSE(message, fn)                                                                                      \
    AFX_ON_WM(message,                                                                                                 \
              self->fn(static_cast<UINT>(c.wParam),                                                                    \
                       CPoint(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam))));            \
              return 0;)
#define ON_WM_MOUSEMOVE() AFX_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_ON_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_ON_MOUSE(WM_MBUTTONUP, OnMButtonUp)
// Answers a hit-test code and not 0, and in Win32 its point is in screen coordinates, unlike that
// of the mouse messages above. Negative values occur on monitors left of or above the main one.
#define ON_WM_NCHITTEST()                                                                                              \
    AFX_ON_WM(                                                                                                         \
        WM_NCHITTEST,                                                                                                  \
        return self->OnNcHitTest(CPoint(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam))));)
// The handler answers by changing the structure in place, so it must edit the limits it is given;
// the 0 returned carries nothing.
#define ON_WM_GETMINMAXINFO()                                                                                          \
    AFX_ON_WM(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c.lParam)); return 0;)
#define ON_WM_STYLECHANGING()                                                                                          \
    AFX_ON_WM(WM_STYLECHANGING,                                                                                        \
              self->OnStyleChanging(static_cast<int>(c.wParam), reinterpret_cast<STYLESTRUCT*>(c.lParam));             \
              return 0;)
// The result is returned because it tells the menu what to do with the typed character: the high
// word holds the action, the low word the item.
#define ON_WM_MENUCHAR()                                                                                               \
    AFX_ON_WM(WM_MENUCHAR,                                                                                             \
              return self->OnMenuChar(LOWORD(c.wParam), HIWORD(c.wParam),                                              \
                                      CMenu::FromHandle(reinterpret_cast<HMENU>(c.lParam)));)
// A control's own colours: the parent's WM_CTLCOLOR* comes back to it.
#define ON_WM_CTLCOLOR_REFLECT()                                                                                       \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT {                            \
         return reinterpret_cast<LRESULT>(AFX_THIS(t)->CtlColor(reinterpret_cast<CDC*>(c.wParam), c.nID));             \
     }},
#define ON_WM_MBUTTONDBLCLK() AFX_ON_MOUSE(WM_MBUTTONDBLCLK, OnMButtonDblClk)
// The distance is signed. One notch towards the user is -120, sent as 0xFF88, which read unsigned
// would be 65416 and scroll the wrong way. The low word of wParam holds the keys that are down.
#define ON_WM_MOUSEWHEEL()                                                                                             \
    AFX_ON_WM(WM_MOUSEWHEEL,                                                                                           \
              return self->OnMouseWheel(                                                                               \
                  LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)),                                              \
                  CPoint(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam))));)
// The window in lParam is the one gaining the capture, not the one losing it; the loser is the
// receiver.
#define ON_WM_CAPTURECHANGED()                                                                                         \
    AFX_ON_WM(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam))); return 0;)
// Win32 sends the point (-1, -1) when the menu was asked for from the keyboard. The casts to short
// keep it recognisable; read unsigned it would be (65535, 65535).
#define ON_WM_CONTEXTMENU()                                                                                            \
    AFX_ON_WM(WM_CONTEXTMENU,                                                                                          \
              self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)),                                  \
                                  CPoint(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam)))); \
              return 0;)
// The position has only 16 signed bits, so 40000 would arrive as -25536; a handler with a larger
// range has to ask the scroll bar for its position. The cast to CScrollBar is unchecked, so the
// pointer is only good for a message that really came from such a control.
#define ON_WM_VSCROLL()                                                                                                \
    AFX_ON_WM(WM_VSCROLL,                                                                                              \
              self->OnVScroll(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)),                                  \
                              reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam))));      \
              return 0;)
#define ON_WM_HSCROLL()                                                                                                \
    AFX_ON_WM(WM_HSCROLL,                                                                                              \
              self->OnHScroll(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)),                                  \
                              reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam))));      \
              return 0;)
// The command is passed on whole. Win32 uses its low four bits internally, so a handler should
// compare it after masking with 0xFFF0.
#define ON_WM_SYSCOMMAND()                                                                                             \
    AFX_ON_WM(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(c.wParam), c.lParam); return 0;)
#define ON_WM_GETDLGCODE() AFX_ON_WM(WM_GETDLGCODE, return self->OnGetDlgCode();)
// A single entry serves every kind of control, with the kind passed in nID. The returned brush is
// what the background is painted with, so it has to outlive the call; a brush local to the handler
// would be gone before it is used.
#define ON_WM_CTLCOLOR()                                                                                               \
    AFX_ON_WM(WM_CTLCOLOR,                                                                                             \
              return reinterpret_cast<LRESULT>(self->OnCtlColor(reinterpret_cast<CDC*>(c.wParam),                      \
                                                                CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)),    \
                                                                static_cast<UINT>(c.nID)));)
// The result is returned because TRUE means the cursor is set and stops further handling. lParam
// holds the hit-test code in its low word and the mouse message in its high word.
#define ON_WM_SETCURSOR()                                                                                              \
    AFX_ON_WM(WM_SETCURSOR,                                                                                            \
              return self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam),           \
                                       HIWORD(c.lParam));)
#define ON_WM_MOUSEACTIVATE()                                                                                          \
    AFX_ON_WM(WM_MOUSEACTIVATE,                                                                                        \
              return self->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam),       \
                                           HIWORD(c.lParam));)
#define ON_WM_CANCELMODE() AFX_ON_WM(WM_CANCELMODE, self->OnCancelMode(); return 0;)
// lParam is read as the text naming the changed section, and is meant to be used only during the
// call.
#define ON_WM_SETTINGCHANGE()                                                                                          \
    AFX_ON_WM(WM_SETTINGCHANGE,                                                                                        \
              self->OnSettingChange(static_cast<UINT>(c.wParam), reinterpret_cast<LPCSTR>(c.lParam));                  \
              return 0;)
#define ON_WM_SYSCOLORCHANGE() AFX_ON_WM(WM_SYSCOLORCHANGE, self->OnSysColorChange(); return 0;)
#define ON_WM_DRAWITEM()                                                                                               \
    AFX_ON_WM(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)); \
              return TRUE;)
// The handler fills in the item's size through the pointer, and TRUE says it did. wParam is the
// control's id.
#define ON_WM_MEASUREITEM()                                                                                            \
    AFX_ON_WM(WM_MEASUREITEM,                                                                                          \
              self->OnMeasureItem(static_cast<int>(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));        \
              return TRUE;)
// The place to refresh items just before a menu drops down. lParam gives the popup's position in
// its parent and, in the high word, whether it is the window menu.
#define ON_WM_INITMENUPOPUP()                                                                                          \
    AFX_ON_WM(WM_INITMENUPOPUP,                                                                                        \
              self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), LOWORD(c.lParam),            \
                                    HIWORD(c.lParam));                                                                 \
              return 0;)
#define ON_WM_NCACTIVATE() AFX_ON_WM(WM_NCACTIVATE, return self->OnNcActivate(static_cast<BOOL>(c.wParam));)
// Both children involved get the same message, so each finds its role by comparing its own handle
// with lParam, the child being activated. When B takes over from A, wParam is A and lParam is B:
// A's handler gets FALSE and B's gets TRUE. The handle goes through intptr_t so that both sides of
// the comparison are integers of one type.
#define ON_WM_MDIACTIVATE()                                                                                            \
    AFX_ON_WM(WM_MDIACTIVATE,                                                                                          \
              self->OnMDIActivate(                                                                                     \
                  static_cast<BOOL>(c.lParam == static_cast<LPARAM>(reinterpret_cast<intptr_t>(self->GetSafeHwnd()))), \
                  CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)),                                                  \
                  CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)));                                                 \
              return 0;)
// The data belongs to the sender and is valid only while the handler runs, so whatever is needed
// later must be copied. The result goes back to the sender, which waits for it.
#define ON_WM_COPYDATA()                                                                                               \
    AFX_ON_WM(WM_COPYDATA,                                                                                             \
              return self->OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)),                              \
                                      reinterpret_cast<COPYDATASTRUCT*>(c.lParam));)
