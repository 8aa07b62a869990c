// System metrics and colours with the values of a VGA Windows 3.1, as WIN.INI adjusts them.
#include "Metrics.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Paint.h"
#include "Settings.h"
#include "Window.h"
#include "WindowPos.h"
#include "platform/common/Handles.h"
#include "platform/kernel/IniFile.h"

namespace win16::wm {

namespace {

constexpr int kColors = COLOR_ENDCOLORS + 1;

// The [colors] keys of WIN.INI, in COLOR_ order.
const char* const kColorKeys[kColors] = {
    "Scrollbar", "Background", "ActiveTitle", "InactiveTitle", "Menu", "Window",
    "WindowFrame", "MenuText", "WindowText", "TitleText", "ActiveBorder", "InactiveBorder",
    "AppWorkspace", "Hilight", "HilightText", "ButtonFace", "ButtonShadow", "GrayText",
    "ButtonText", "InactiveTitleText", "ButtonHilight",
};

const COLORREF kDefaultColors[kColors] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

struct SettingsState {
    bool loaded = false;
    int borderWidth = 3;
    UINT doubleClickTime = 500;
    COLORREF colors[kColors];
    HBRUSH brushes[kColors] = {};
    COLORREF brushColors[kColors] = {};
    SettingsState() { std::copy(kDefaultColors, kDefaultColors + kColors, colors); }
};

SettingsState& S()
{
    static auto* s = new SettingsState;
    return *s;
}

bool ParseColor(const std::string& text, COLORREF* out)
{
    int v[3];
    const char* p = text.c_str();
    for (int i = 0; i < 3; i++) {
        while (*p == ' ' || *p == '\t' || *p == ',')
            p++;
        char* end;
        long n = std::strtol(p, &end, 10);
        if (end == p || n < 0 || n > 255)
            return false;
        v[i] = int(n);
        p = end;
    }
    *out = RGB(v[0], v[1], v[2]);
    return true;
}

void RepaintEverything()
{
    for (HWND t : TopLevelWindows())
        if (Window* w = Find(t)) {
            InvalidateWindow(w, nullptr, true, true);
            InvalidateFrame(w);
        }
}

}  // namespace

SettingsChange ApplyWinIni(const IniFile& ini)
{
    SettingsState& s = S();
    SettingsChange change;
    int border = 3;
    if (const std::string* v = ini.Find("windows", "BorderWidth")) {
        int n = std::atoi(v->c_str());
        border = n < 1 ? 1 : n > 49 ? 49 : n;
    }
    change.frames = border != s.borderWidth;
    s.borderWidth = border;
    UINT dbl = 500;
    if (const std::string* v = ini.Find("windows", "DoubleClickSpeed")) {
        int n = std::atoi(v->c_str());
        if (n > 0)
            dbl = UINT(n);
    }
    s.doubleClickTime = dbl;
    for (int i = 0; i < kColors; i++) {
        COLORREF c = kDefaultColors[i];
        if (const std::string* v = ini.Find("colors", kColorKeys[i]))
            ParseColor(*v, &c);
        if (c != s.colors[i])
            change.colors = true;
        s.colors[i] = c;
    }
    return change;
}

void ApplySettingsChange(const SettingsChange& change)
{
    if (change.frames) {
        for (HWND t : TopLevelWindows()) {
            std::vector<HWND> all;
            if (Window* w = Find(t))
                CollectSubtree(w, &all);
            for (HWND h : all)
                if (Window* w = Find(h); w && (w->style & WS_THICKFRAME))
                    SetWindowPosition(w, 0, 0, 0, 0, 0,
                                      SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                          SWP_NOACTIVATE);
        }
    }
    if (change.colors) {
        for (HWND t : TopLevelWindows())
            if (Window* w = Find(t))
                Send(w, WM_SYSCOLORCHANGE, 0, 0);
        RepaintEverything();
    }
}

void EnsureSettings()
{
    SettingsState& s = S();
    if (s.loaded)
        return;
    s.loaded = true;
    ApplyWinIni(ReadWinIniAndWatch());
}

HBRUSH SysColorBrush(INT16 index)
{
    EnsureSettings();
    SettingsState& s = S();
    if (index < 0 || index >= kColors)
        return 0;
    // Brushes handed out stay valid; a changed colour gets a new brush.
    if (!s.brushes[index] || s.brushColors[index] != s.colors[index]) {
        s.brushes[index] = CreateSolidBrush(s.colors[index]);
        s.brushColors[index] = s.colors[index];
    }
    return s.brushes[index];
}

HBRUSH ResolveBrush(HBRUSH brush)
{
    if (brush >= 1 && brush <= kColors && HandleKindOf(brush) != HandleKind::Brush)
        return SysColorBrush(INT16(brush - 1));
    return brush;
}

}  // namespace win16::wm

using namespace win16;
using namespace win16::wm;

INT16 GetSystemMetrics(INT16 index)
{
    EnsureSettings();
    int sw = 640, sh = 480;
    CurrentBackend().ScreenSize(&sw, &sh);
    int frame = S().borderWidth + 1;
    switch (index) {
    case SM_CXSCREEN: return INT16(sw);
    case SM_CYSCREEN: return INT16(sh);
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 4;
    case SM_CXICON: case SM_CYICON: return 32;
    case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXFULLSCREEN: return INT16(sw);
    case SM_CYFULLSCREEN: return INT16(sh - 20);
    case SM_CYKANJIWINDOW: return 0;
    case SM_MOUSEPRESENT: return 1;
    case SM_DEBUG: case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 26;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXFRAME: case SM_CYFRAME: return INT16(frame);
    case SM_CXMINTRACK: return 102;
    case SM_CYMINTRACK: return 26;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 64;
    case SM_CMETRICS: return SM_CMETRICS;
    default: return 0;
    }
}

COLORREF GetSysColor(INT16 index)
{
    EnsureSettings();
    if (index < 0 || index >= kColors)
        return 0;
    return S().colors[index];
}

void SetSysColors(INT16 count, const INT16* elements, const COLORREF* colors)
{
    EnsureSettings();
    if (!elements || !colors || count <= 0)
        return;
    SettingsChange change;
    for (int i = 0; i < count; i++)
        if (elements[i] >= 0 && elements[i] < kColors && S().colors[elements[i]] != colors[i]) {
            S().colors[elements[i]] = colors[i];
            change.colors = true;
        }
    ApplySettingsChange(change);
}

UINT GetDoubleClickTime(void)
{
    EnsureSettings();
    return S().doubleClickTime;
}
