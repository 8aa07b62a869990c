// What the rest of the platform (USER, SHELL, the backends) uses of GDI beyond the public API:
// surfaces to draw on, device contexts bound to a window's part of a surface, the display depth,
// icon images and their memory form, fonts by face name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../api/windows.h"
#include "../common/Region.h"

namespace win16::gdi {

// Pixels 0x00RRGGBB, row after row, `width` pixels a row.
struct Surface {
    // Where a window's surface takes its pixels from the first time they are needed: the host's
    // image for width x height pixels (rows without gaps), or null for storage of its own.
    using HostPixelsFn = uint32_t* (*)(void* context, int width, int height);

    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // the surface's own storage, empty while `shared` is set
    uint32_t* shared = nullptr;     // or the host's image of a window, drawn into directly
    Region dirty;  // what changed since the owner last presented it
    void resize(int w, int h);  // keeps what still fits, fills the rest with white
    // Makes no pixels until something draws, reads or presents them; then they come from
    // `host` where it gives them, white. A window made and sized again before it is first
    // drawn so costs one image of its final size and no copy.
    void MakePixelsWhenNeeded(HostPixelsFn host, void* context);
    // Draws into `host` (width x height pixels, rows without gaps) from now on, with what the
    // surface holds copied there; null goes back to storage of its own.
    void UseHostPixels(uint32_t* host);
    uint32_t* data()
    {
        if (pending)
            MakePixels();
        return shared ? shared : pixels.data();
    }
    // Reading makes the pixels too: a surface not yet drawn reads white, as one drawn would.
    const uint32_t* data() const { return const_cast<Surface*>(this)->data(); }
    uint32_t* row(int y) { return data() + size_t(y) * width; }

private:
    void MakePixels();
    bool pending = false;  // no pixels yet: they are made at the first use
    HostPixelsFn hostPixels = nullptr;
    void* hostContext = nullptr;
};

// A device context that draws on `surface` with its logical origin at surface point `origin`
// and clipped to `clip` (surface coordinates). `window` is the window it belongs to (0 for
// none); WindowFromDC answers it.
HDC CreateSurfaceDC(Surface* surface, int originX, int originY, const Region& clip, HWND window);
void SetSurfaceDCClip(HDC hdc, const Region& clip);
void SetSurfaceDCOrigin(HDC hdc, int originX, int originY);
void DestroySurfaceDC(HDC hdc);
Surface* SurfaceOfDC(HDC hdc);
HWND WindowFromDC(HDC hdc);
// Puts the DC's attributes (selected objects, colours, modes) back to the defaults.
void ResetDCState(HDC hdc);

// The display depth that GetDeviceCaps(BITSPIXEL) reports: 24 by default, or 4 or 8 from
// SYSTEM.INI [display] BitsPerPixel. Colours drawn at 4 or 8 bits are reduced to the VGA
// palette (or the 256-colour one). SetDisplayBitsForTest overrides it.
void SetDisplayBitsForTest(int bits);  // 0 = read SYSTEM.INI again
uint32_t ReduceColor(uint32_t rgb);    // the colour as the display shows it
// Read once; every drawing call asks.
extern int g_displayBits;
int ReadDisplayBits();
inline int DisplayBits() { return g_displayBits ? g_displayBits : ReadDisplayBits(); }

// An icon as an image: 0x00RRGGBB colour pixels and a mask (true = transparent), top row first.
struct IconImage {
    int width = 0, height = 0;
    std::vector<uint32_t> color;
    std::vector<uint8_t> mask;  // 1 = transparent (screen shows through), 0 = colour drawn
};

// The memory form: a movable global block with a small header, the colour image at the current
// display depth and the mask. GlobalSize of the handle is the block's size.
HICON CreateIconFromImage(const IconImage& image);
bool IconToImage(HICON icon, IconImage* image);  // false: not a usable icon block
// The display depth an icon block was made for (0: not an icon block). A block made at
// another depth still draws; callers that keep icons per depth compare this.
int IconBlockBits(HICON icon);
// An icon resource of the program (a name or MAKEINTRESOURCE), as an icon block; 0 if none.
HICON LoadIconResource(LPCSTR name);
// Decodes the images of a standard .ICO file; `best` picks the 32x32 one (or the nearest).
bool DecodeIco(const uint8_t* data, size_t size, std::vector<IconImage>* images);
bool DecodeIcoBest(const uint8_t* data, size_t size, IconImage* best);
// Decodes one icon image in the BITMAPINFOHEADER form (as inside .ICO, NE and PE files).
bool DecodeDibIcon(const uint8_t* data, size_t size, IconImage* image);

// Draws `image` at (x, y) of the DC, mask honoured.
void DrawIconImage(HDC hdc, int x, int y, const IconImage& image);

// The rectangles of a region handle (for RedrawWindow and the like); false if it is none.
bool GetRegionOfHandle(HRGN hrgn, Region* out);

// A bitmap made from 0x00RRGGBB pixels, reporting `bitsPerPixel` through GetObject.
HBITMAP CreateBitmapFromPixels(int width, int height, int bitsPerPixel, const uint32_t* pixels);

// Text: the platform's font for a face name and a point size at 96 dpi (8 points: a character
// height of 11 pixels), bold drawn by the Windows rule where the face has no bold of its own.
// MessageBox, menus and dialogs use these to lay out text the same way ExtTextOut draws it.
HFONT CreateUIFont(const char* face, int pointSize, bool bold);

}  // namespace win16::gdi
