// Message maps: finding a message's handler in the map of the object's class and then of its
// bases, unpacking the Win16 parameters for the handler's signature, and packing its result.
#include <cstdint>
#include <cstring>

#include "CurrentMessage.h"
#include "HandleMaps.h"
#include "afxwin.h"

using namespace win16::framework;

namespace {

const AFX_MSGMAP_ENTRY* NoEntries()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};
    return entries;
}

bool IsCommandEntry(const AFX_MSGMAP_ENTRY& e)
{
    return e.nSig == AfxSig_cmd || e.nSig == AfxSig_notify;
}

const AFX_MSGMAP_ENTRY* WalkMessageMaps(const AFX_MSGMAP* map, UINT msg)
{
    for (; map; map = map->pBaseMap) {
        for (const AFX_MSGMAP_ENTRY* e = map->pfnGetEntries(); e->nSig != AfxSig_end; ++e) {
            if (e->nMessage == msg && !IsCommandEntry(*e))
                return e;
        }
    }
    return nullptr;
}

// Message maps are constant tables, so the entry for a map and a message (or that there is
// none) never changes: recent answers are kept. Most messages a window gets go to the default
// procedure, and finding that out walks every table up to CCmdTarget's.
struct MessageEntrySlot {
    const AFX_MSGMAP* map = nullptr;
    UINT msg = 0;
    const AFX_MSGMAP_ENTRY* entry = nullptr;
};
constexpr size_t kMessageEntrySlots = 512;
thread_local MessageEntrySlot messageEntryCache[kMessageEntrySlots];

// The walk, out of line: the answer kept is what almost every message finds.
[[gnu::noinline]] const AFX_MSGMAP_ENTRY* Remember(MessageEntrySlot& slot, const AFX_MSGMAP* map,
                                                  UINT msg)
{
    slot = {map, msg, WalkMessageMaps(map, msg)};
    return slot.entry;
}

const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT msg)
{
    size_t hash = (reinterpret_cast<uintptr_t>(map) >> 4) * 31 + msg;
    MessageEntrySlot& slot = messageEntryCache[hash % kMessageEntrySlots];
    if (slot.map != map || slot.msg != msg) [[unlikely]]
        return Remember(slot, map, msg);
    return slot.entry;
}

const AFX_MSGMAP_ENTRY* FindCommandEntry(const AFX_MSGMAP* map, UINT id, UINT code)
{
    for (; map; map = map->pBaseMap) {
        for (const AFX_MSGMAP_ENTRY* e = map->pfnGetEntries(); e->nSig != AfxSig_end; ++e) {
            if (e->nMessage == WM_COMMAND && IsCommandEntry(*e) && e->nCode == code &&
                id >= e->nID && id <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

// A map stores every handler as AFX_PMSG; its signature kind says the member type it really
// has. Both are pointers to members of CCmdTarget of one representation.
template <class F>
F As(AFX_PMSG pfn)
{
    static_assert(sizeof(F) == sizeof(AFX_PMSG));
    F f;
    std::memcpy(&f, &pfn, sizeof f);
    return f;
}

CPoint PointOf(LPARAM l)
{
    return CPoint((INT16)LOWORD(l), (INT16)HIWORD(l));
}

}  // namespace

const AFX_MSGMAP CCmdTarget::messageMap = {nullptr, &NoEntries};

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return &CCmdTarget::messageMap;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, INT16 nCode)
{
    const AFX_MSGMAP_ENTRY* e = FindCommandEntry(GetMessageMap(), nID, (UINT)nCode);
    if (!e)
        return FALSE;
    (this->*e->pfn)();
    return TRUE;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

LRESULT CWnd::WindowProc(UINT msg, WPARAM w, LPARAM l)
{
    LRESULT result = 0;
    if (!OnWndMsg(msg, w, l, &result))
        result = DefWindowProc(msg, w, l);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM w, LPARAM l)
{
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, msg, w, l);
    return ::DefWindowProc(m_hWnd, msg, w, l);
}

LRESULT CWnd::Default()
{
    MessageFrame* f = CurrentFrame();
    if (!f)
        return 0;
    return DefWindowProc(f->msg.message, f->msg.wParam, f->msg.lParam);
}

BOOL CWnd::OnCommand(WPARAM w, LPARAM l)
{
    // Menus and accelerators carry no control window; their notification code counts as 0.
    HWND control = (HWND)LOWORD(l);
    INT16 code = control ? (INT16)HIWORD(l) : 0;
    if (OnCmdMsg(w, code))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd == this && app->OnCmdMsg(w, code);
}

namespace {

// The handler of a map entry called with the message's parameters unpacked for its signature.
// Apart from the look-up, so that a message without a handler (most of them) passes through
// the look-up alone.
[[gnu::noinline]] BOOL CallHandler(CWnd* wnd, const AFX_MSGMAP_ENTRY* e, UINT msg, WPARAM w,
                                   LPARAM l, LRESULT* result)
{
    CCmdTarget* self = wnd;
    AFX_PMSG pfn = e->pfn;
    switch (e->nSig) {
    case AfxSig_vv:
        (self->*pfn)();
        break;
    case AfxSig_vv_nc:
        // The handler may delete this object: nothing of it is touched afterwards.
        (self->*pfn)();
        break;
    case AfxSig_is:
        *result = (self->*As<INT16(CCmdTarget::*)(LPCREATESTRUCT)>(pfn))(LParamToPtr<CREATESTRUCT>(l));
        break;
    case AfxSig_vwii:
        (self->*As<void(CCmdTarget::*)(UINT, INT16, INT16)>(pfn))(w, (INT16)LOWORD(l), (INT16)HIWORD(l));
        break;
    case AfxSig_vvii:
        (self->*As<void(CCmdTarget::*)(INT16, INT16)>(pfn))((INT16)LOWORD(l), (INT16)HIWORD(l));
        break;
    case AfxSig_wp:
        // Hit-test codes below zero (HTTRANSPARENT, HTERROR) keep their sign.
        *result = (INT16)(self->*As<UINT(CCmdTarget::*)(CPoint)>(pfn))(PointOf(l));
        break;
    case AfxSig_vs:
        (self->*As<void(CCmdTarget::*)(LPCSTR)>(pfn))(l ? LParamToPtr<const char>(l) : nullptr);
        break;
    case AfxSig_vwp:
        (self->*As<void(CCmdTarget::*)(UINT, CPoint)>(pfn))(w, PointOf(l));
        break;
    case AfxSig_vwWb:
        (self->*As<void(CCmdTarget::*)(UINT, CWnd*, BOOL)>(pfn))(w, CWnd::FromHandle((HWND)LOWORD(l)), (BOOL)HIWORD(l));
        break;
    case AfxSig_vbh:
        (self->*As<void(CCmdTarget::*)(BOOL, HTASK)>(pfn))((BOOL)w, (HTASK)LOWORD(l));
        break;
    case AfxSig_vh:
        (self->*As<void(CCmdTarget::*)(HDROP)>(pfn))((HDROP)w);
        break;
    case AfxSig_vb:
        (self->*As<void(CCmdTarget::*)(BOOL)>(pfn))((BOOL)w);
        break;
    case AfxSig_bv:
        *result = (self->*As<BOOL(CCmdTarget::*)()>(pfn))();
        break;
    case AfxSig_vw:
        (self->*As<void(CCmdTarget::*)(UINT)>(pfn))(w);
        break;
    case AfxSig_bD:
        *result = (self->*As<BOOL(CCmdTarget::*)(CDC*)>(pfn))(CDC::FromHandle((HDC)w));
        break;
    case AfxSig_hDWw:
        *result = (self->*As<HBRUSH(CCmdTarget::*)(CDC*, CWnd*, UINT)>(pfn))(
            CDC::FromHandle((HDC)w), CWnd::FromHandle((HWND)LOWORD(l)), HIWORD(l));
        break;
    case AfxSig_vOWNER:
        if (msg == WM_MEASUREITEM)
            (self->*As<void(CCmdTarget::*)(INT16, LPMEASUREITEMSTRUCT)>(pfn))((INT16)w, LParamToPtr<MEASUREITEMSTRUCT>(l));
        else
            (self->*As<void(CCmdTarget::*)(INT16, LPDRAWITEMSTRUCT)>(pfn))((INT16)w, LParamToPtr<DRAWITEMSTRUCT>(l));
        *result = TRUE;
        break;
    case AfxSig_bWww:
        *result = (self->*As<BOOL(CCmdTarget::*)(CWnd*, UINT, UINT)>(pfn))(CWnd::FromHandle((HWND)w), LOWORD(l), HIWORD(l));
        break;
    case AfxSig_vwww:
        (self->*As<void(CCmdTarget::*)(UINT, UINT, UINT)>(pfn))(w, LOWORD(l), HIWORD(l));
        break;
    case AfxSig_vW:
        (self->*As<void(CCmdTarget::*)(CWnd*)>(pfn))(CWnd::FromHandle((HWND)w));
        break;
    case AfxSig_lwl:
        *result = (self->*As<LRESULT(CCmdTarget::*)(WPARAM, LPARAM)>(pfn))(w, l);
        break;
    case AfxSig_vMMI:
        (self->*As<void(CCmdTarget::*)(MINMAXINFO*)>(pfn))(LParamToPtr<MINMAXINFO>(l));
        break;
    case AfxSig_vPOS:
        (self->*As<void(CCmdTarget::*)(WINDOWPOS*)>(pfn))(LParamToPtr<WINDOWPOS>(l));
        break;
    case AfxSig_vCALC:
        (self->*As<void(CCmdTarget::*)(BOOL, NCCALCSIZE_PARAMS*)>(pfn))((BOOL)w, LParamToPtr<NCCALCSIZE_PARAMS>(l));
        break;
    case AfxSig_end:
    case AfxSig_cmd:
    case AfxSig_notify:
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL CWnd::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result)
{
    *result = 0;
    if (msg == WM_COMMAND)
        return OnCommand(w, l);
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), msg);
    return e ? CallHandler(this, e, msg, w, l, result) : FALSE;
}
