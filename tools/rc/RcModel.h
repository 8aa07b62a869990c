// The resources of one program as w16rc reads them from its source folder, before they are
// written out as the C++ table the platform loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// A resource is named by a number or by an upper-case name.
struct ResName {
    uint16_t id = 0;
    std::string name;  // empty: named by id
    std::string str() const { return name.empty() ? std::to_string(id) : name; }
};

struct StringEntry {
    uint16_t id;
    std::string text;
};

struct MenuEntry {
    uint16_t id = 0;
    uint16_t flags = 0;  // MF_ values
    std::string text;
    uint8_t depth = 0;
};

struct MenuRes {
    ResName name;
    std::vector<MenuEntry> items;
};

struct AccelEntry {
    uint8_t flags;  // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    uint16_t key;
    uint16_t cmd;
};

struct AccelRes {
    ResName name;
    std::vector<AccelEntry> entries;
};

// A picture: 0x00RRGGBB pixels, top row first; `opaque` false where the legend said transparent.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    std::vector<bool> opaque;
};

struct BitmapRes {
    ResName name;
    int bitsPerPixel = 4;
    Picture picture;
};

struct IconRes {
    ResName name;
    Picture picture;  // 32x32, VGA colours
};

struct CursorRes {
    ResName name;
    int hotX = 0, hotY = 0;
    Picture picture;  // black, white and transparent
};

struct ControlRes {
    std::string className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX" or a class of the program
    std::string text;
    uint16_t id = 0;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogRes {
    ResName name;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::string fontFace;  // empty: the system font
    int16_t fontSize = 0;
    std::vector<ControlRes> controls;
};

struct Resources {
    std::vector<StringEntry> strings;  // ascending ids
    std::vector<MenuRes> menus;
    std::vector<AccelRes> accels;
    std::vector<BitmapRes> bitmaps;
    std::vector<IconRes> icons;  // in source order: the order an icon index counts them
    std::vector<CursorRes> cursors;
    std::vector<DialogRes> dialogs;
};

}  // namespace rc
