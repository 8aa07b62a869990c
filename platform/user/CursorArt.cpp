#include "CursorArt.h"

#include <cstring>

namespace win16::wm {

namespace {

const char* const kArrow[] = {
    "X",
    "XX",
    "X.X",
    "X..X",
    "X...X",
    "X....X",
    "X.....X",
    "X......X",
    "X.......X",
    "X........X",
    "X.....XXXXX",
    "X..X..X",
    "X.X X..X",
    "XX  X..X",
    "X    X..X",
    "     X..X",
    "      X..X",
    "      X..X",
    "       XX",
};

const char* const kIBeam[] = {
    "XXX XXX",
    "   X",
    "   X",
    "   X",
    "   X",
    "   X",
    "   X",
    "   X",
    "   X",
    "   X",
    "   X",
    "   X",
    "   X",
    "   X",
    "   X",
    "XXX XXX",
};

const char* const kWait[] = {
    "XXXXXXXXXXXXX",
    "X...........X",
    " XXXXXXXXXXX",
    " X.........X",
    " X.X.X.X.X.X",
    "  X.X.X.X.X",
    "   X.X.X.X",
    "    X.X.X",
    "     X.X",
    "     X.X",
    "    X...X",
    "   X..X..X",
    "  X.......X",
    " X...X.X...X",
    " X..X.X.X..X",
    " X.X.X.X.X.X",
    " XXXXXXXXXXX",
    "X...........X",
    "XXXXXXXXXXXXX",
};

const char* const kCross[] = {
    "       X",
    "       X",
    "       X",
    "       X",
    "       X",
    "       X",
    "       X",
    "XXXXXXX XXXXXXX",
    "       X",
    "       X",
    "       X",
    "       X",
    "       X",
    "       X",
    "       X",
};

const char* const kUpArrow[] = {
    "    X",
    "   X.X",
    "  X...X",
    " X.....X",
    "X.......X",
    "XXXX.XXXX",
    "   X.X",
    "   X.X",
    "   X.X",
    "   X.X",
    "   X.X",
    "   X.X",
    "   X.X",
    "   XXX",
};

const char* const kSizeAll[] = {
    "       X",
    "      X.X",
    "     X...X",
    "    XXX.XXX",
    "   X  X.X  X",
    "  XX  X.X  XX",
    " X.XXXX.XXXX.X",
    "X.............X",
    " X.XXXX.XXXX.X",
    "  XX  X.X  XX",
    "   X  X.X  X",
    "    XXX.XXX",
    "     X...X",
    "      X.X",
    "       X",
};

const char* const kIcon[] = {
    "XXXXXXXXXXXXXXXX",
    "X..............X",
    "X.XXXXXXXXXXXX.X",
    "X.X          X.X",
    "X.X          X.X",
    "X.X          X.X",
    "X.X          X.X",
    "X.X          X.X",
    "X.X          X.X",
    "X.X          X.X",
    "X.X          X.X",
    "X.X          X.X",
    "X.X          X.X",
    "X.XXXXXXXXXXXX.X",
    "X..............X",
    "XXXXXXXXXXXXXXXX",
};

const char* const kSizeNWSE[] = {
    "XXXXXX",
    "X....X",
    "X...X",
    "X....X",
    "X.X...X",
    "XX X...X",
    "    X...X",
    "     X...X",
    "      X...X XX",
    "       X...X.X",
    "        X....X",
    "         X...X",
    "        X....X",
    "        XXXXXX",
};

const char* const kSizeNESW[] = {
    "        XXXXXX",
    "        X....X",
    "         X...X",
    "        X....X",
    "       X...X.X",
    "      X...X XX",
    "     X...X",
    "    X...X",
    "XX X...X",
    "X.X...X",
    "X....X",
    "X...X",
    "X....X",
    "XXXXXX",
};

const char* const kSizeWE[] = {
    "    X         X",
    "   XX         XX",
    "  X.X         X.X",
    " X..XXXXXXXXXXX..X",
    "X.................X",
    " X..XXXXXXXXXXX..X",
    "  X.X         X.X",
    "   XX         XX",
    "    X         X",
};

const char* const kSizeNS[] = {
    "    X",
    "   X.X",
    "  X...X",
    " X.....X",
    "XXXX.XXXX",
    "   X.X",
    "   X.X",
    "   X.X",
    "   X.X",
    "   X.X",
    "   X.X",
    "   X.X",
    "   X.X",
    "   X.X",
    "XXXX.XXXX",
    " X.....X",
    "  X...X",
    "   X.X",
    "    X",
};

struct Art {
    unsigned id;
    const char* const* rows;
    int count, hotX, hotY;
};

#define ART(id, rows, hx, hy) {id, rows, int(sizeof rows / sizeof rows[0]), hx, hy}

const Art kArt[] = {
    ART(32512, kArrow, 0, 0),     ART(32513, kIBeam, 3, 8),    ART(32514, kWait, 6, 9),
    ART(32515, kCross, 7, 7),     ART(32516, kUpArrow, 4, 0),  ART(32640, kSizeAll, 7, 7),
    ART(32641, kIcon, 7, 7),      ART(32642, kSizeNWSE, 6, 6), ART(32643, kSizeNESW, 7, 6),
    ART(32644, kSizeWE, 9, 4),    ART(32645, kSizeNS, 4, 9),
};

}  // namespace

CursorImage CursorFromRows(const char* const* rows, int count, int hotX, int hotY)
{
    CursorImage c;
    c.width = 32;
    c.height = 32;
    c.hotX = hotX;
    c.hotY = hotY;
    c.argb.assign(32 * 32, 0);
    for (int y = 0; y < count && y < 32; y++)
        for (int x = 0; rows[y][x] && x < 32; x++) {
            char ch = rows[y][x];
            if (ch == 'X')
                c.argb[size_t(y) * 32 + x] = 0xFF000000u;
            else if (ch == '.')
                c.argb[size_t(y) * 32 + x] = 0xFFFFFFFFu;
        }
    return c;
}

bool StandardCursorImage(unsigned id, CursorImage* image)
{
    for (const Art& a : kArt)
        if (a.id == id) {
            *image = CursorFromRows(a.rows, a.count, a.hotX, a.hotY);
            return true;
        }
    return false;
}

}  // namespace win16::wm
