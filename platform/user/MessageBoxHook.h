// Who learns that a message box opened: the test desktop watches, the message box announces.
#pragma once

#include <functional>

#include "platform/api/windows.h"

namespace win16::user {

struct MessageBoxOpen {
    HWND box, owner;
    const char* text;
    const char* title;
    UINT style;
};

void SetMessageBoxObserver(std::function<void(const MessageBoxOpen&)> observer);
// Called by MessageBox once its window is shown, before its modal loop runs.
void NotifyMessageBoxOpened(const MessageBoxOpen& box);

}  // namespace win16::user
