// The bar's sizes and positions: snapping a resize to whole cells, tracking the position, the
// hit test that makes the drawn frame sizable and the strip draggable, a changed frame width,
// and Size to Buttons.
#include "bar/app/BarWnd.h"

void CBarWnd::MoveButtonsToCells()
{
    for (UINT i = 0; i < m_nButtons; ++i) {
        UINT cols = (UINT)m_nXButtons;
        ::MoveWindow(m_pButtons[i]->m_hWnd, (INT16)(m_nFrameWidth + CELL_SIZE * (i % cols)),
                     (INT16)(m_nFrameWidth + m_nCaptionHeight + CELL_SIZE * (i / cols)),
                     CELL_SIZE, CELL_SIZE, TRUE);
    }
}

void CBarWnd::SizeToButtons()
{
    if (m_nXButtons > (INT16)m_nButtons) {
        m_nXButtons = (INT16)m_nButtons;
        m_nYButtons = 1;
    } else {
        m_nYButtons = (INT16)(m_nButtons / (UINT)m_nXButtons + (m_nButtons % (UINT)m_nXButtons ? 1 : 0));
    }
    // The dropped-down height in either state: a pulled-up bar gets its own height back from
    // the WM_SIZE that follows.
    ::MoveWindow(m_hWnd, m_nX, m_nY, BarWidth(), DroppedHeight(), TRUE);
}

void CBarWnd::OnSize(UINT type, INT16 cx, INT16 cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    if (type != SIZE_RESTORED)
        return;

    CRect rect;
    GetWindowRect(&rect);
    m_nX = rect.left;
    m_nY = rect.top;

    // A size the bar gave itself keeps its grid: with a frame of 19 pixels or more (or frame and
    // strip together of 38 or more) the divisions below would count the frame as one more cell,
    // and every snap would grow the bar again without end. For smaller metrics the divisions
    // give the same grid, so this changes nothing there.
    BOOL ownWidth = cx == BarWidth();
    BOOL ownHeight = cy == (m_bDropped ? DroppedHeight() : PulledUpHeight());

    INT16 k = ownWidth ? m_nXButtons : (INT16)(cx / CELL_SIZE);
    if (k == 0)
        k = 1;
    INT16 r;
    if (m_bDropped) {
        r = ownHeight ? m_nYButtons : (INT16)(cy / CELL_SIZE);
        if (r == 0)
            r = 1;
    } else {
        r = m_nYButtons;
    }

    if (k == m_nXButtons && r == m_nYButtons && cx % CELL_SIZE == 0 && (cy - m_nCaptionHeight) % CELL_SIZE == 0)
        return;

    m_nXButtons = k;
    if ((double)m_nButtons / (double)m_nXButtons > (double)m_nYButtons)
        m_nYButtons = (INT16)(m_nButtons / (UINT)m_nXButtons + (m_nButtons % (UINT)m_nXButtons ? 1 : 0));
    else
        m_nYButtons = r;
    if (m_nYButtons == 0)
        m_nYButtons = 1;

    if (m_bDropped) {
        ::MoveWindow(m_hWnd, m_nX, m_nY, BarWidth(), DroppedHeight(), TRUE);
        MoveButtonsToCells();
    } else {
        ::MoveWindow(m_hWnd, m_nX, m_nY, BarWidth(), PulledUpHeight(), TRUE);
    }
}

void CBarWnd::OnMove(INT16 x, INT16 y)
{
    CFrameWnd::OnMove(x, y);
    m_nX = x;
    m_nY = y;
}

UINT CBarWnd::OnNcHitTest(CPoint point)
{
    CRect rect;
    GetWindowRect(&rect);
    INT16 f = m_nFrameWidth;
    INT16 s = m_nCaptionHeight;
    INT16 w = rect.Width();
    INT16 h = rect.Height();
    CPoint p((INT16)(point.x - rect.left), (INT16)(point.y - rect.top));

    CRect inner(0, 0, w, h);
    inner.InflateRect((INT16)-f, (INT16)-f);
    if (!inner.PtInRect(p)) {
        if (p.x <= f)
            return HTLEFT;
        if (p.x >= w - f)
            return HTRIGHT;
        if (m_bDropped)
            return p.y < f ? HTTOP : HTBOTTOM;
    }
    CRect caption((INT16)(s + f), 0, (INT16)(w - s - f), (INT16)(s + f));
    if (caption.PtInRect(p))
        return HTCAPTION;

    ::SetCursor(::LoadCursor(0, IDC_ARROW));
    return CFrameWnd::OnNcHitTest(point);
}

void CBarWnd::OnWinIniChange(LPCSTR section)
{
    CFrameWnd::OnWinIniChange(section);
    if (section && lstrcmpi(section, "windows") != 0)
        return;
    INT16 frame = ::GetSystemMetrics(SM_CXFRAME);
    if (frame == m_nFrameWidth)
        return;
    m_nFrameWidth = frame;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
    if (m_bDropped) {
        ::MoveWindow(m_hWnd, m_nX, m_nY, BarWidth(), DroppedHeight(), TRUE);
        MoveButtonsToCells();
    } else {
        ::MoveWindow(m_hWnd, m_nX, m_nY, BarWidth(), PulledUpHeight(), TRUE);
    }
}
