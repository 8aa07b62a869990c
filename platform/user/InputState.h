// The state that the mouse, keyboard and drop routing share.
#pragma once

#include <array>
#include <deque>

#include "platform/api/windows.h"
#include "platform/backend/Backend.h"

namespace win16::wm {

struct Window;

using KeyArray = std::array<uint8_t, 256>;  // 0x80 down, 0x01 toggled

struct InputMessage {
    MSG msg;
    KeyArray keys;
    uint16_t ch = 0;  // the character of a key-down, for TranslateMessage
};

struct LastClick {
    bool valid = false;
    uint32_t time = 0;
    int x = 0, y = 0, button = 0;
    HWND hwnd = 0;
    bool client = false;
};

struct InputState {
    std::deque<HostEvent> events;        // from the backend, not yet looked at
    std::deque<InputMessage> messages;   // routed, waiting to be taken
    KeyArray async{};                    // now
    KeyArray current{};                  // as of the message last taken (GetKeyState)
    POINT cursor{0, 0};
    HWND capture = 0;
    LastClick lastClick;
    InputMessage lastKey{};               // the key message last taken
};

InputState& Input();

// Modifier and button bits of a host event into the key state.
void ApplyModifiers(KeyArray& keys, const HostEvent& ev);
void RouteKey(const HostEvent& ev);
void RouteDrop(const HostEvent& ev);
// Sets what GetMessagePos and GetKeyState answer while an event is being routed.
void BeginRouting(const HostEvent& ev);

}  // namespace win16::wm
