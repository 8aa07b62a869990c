// The program's message queue: posted messages, the quit flag, and the order in which
// GetMessage and PeekMessage take what is waiting.
#pragma once

#include "platform/api/windows.h"

namespace win16::wm {

void PostToQueue(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PurgeQueue(HWND hwnd);
// One pass without waiting: posted messages, WM_QUIT, input, WM_PAINT, WM_TIMER.
bool TakeMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
// Waits until something may have arrived (an event, a timer coming due, a descriptor).
void WaitForWork();
// Reads what the backend has without waiting.
void PollBackend();
// What GetMessagePos and GetMessageTime report.
void SetMessageState(const MSG& msg);
// Whether a message passes a GetMessage filter.
bool MatchesFilter(const MSG& msg, HWND filter, UINT first, UINT last);
bool HasPostedMessages();
// A posted message (or WM_QUIT once the posted ones are gone) passing the filter.
bool TakePostedMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove);

}  // namespace win16::wm
