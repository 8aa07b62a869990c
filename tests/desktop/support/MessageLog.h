// A recording window procedure for message-sequence tests: every message that reaches a window
// of a recording class is logged, may be answered by a handler of the test, and otherwise goes
// to DefWindowProc. Sequences are compared with tables of expected messages.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/api/windows.h"

struct SeenMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// One line of an expected sequence; wParam and lParam are compared only where given.
struct Expected {
    HWND hwnd;
    UINT msg;
    bool hasWParam = false;
    WPARAM wParam = 0;
    bool hasLParam = false;
    LPARAM lParam = 0;
};
Expected Msg(HWND hwnd, UINT msg);
Expected Msg(HWND hwnd, UINT msg, WPARAM wParam);
Expected Msg(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class MessageLog {
public:
    // A handler answers a message itself by returning true and setting *result.
    using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;

    MessageLog();
    ~MessageLog();

    // Registers a class whose windows record into this log.
    static void RegisterClass(const char* name, UINT style = 0, HBRUSH background = 0,
                              HCURSOR cursor = 0);

    void Clear() { seen_.clear(); }
    const std::vector<SeenMessage>& Seen() const { return seen_; }
    // The messages of the log that are among `watched`, in order.
    std::vector<SeenMessage> Only(std::initializer_list<UINT> watched) const;
    std::vector<SeenMessage> Except(std::initializer_list<UINT> ignored) const;
    int Count(HWND hwnd, UINT msg) const;

    void On(UINT msg, Handler handler) { handlers_[msg] = std::move(handler); }

    static std::string Name(UINT msg);
    static std::string Describe(const std::vector<SeenMessage>& seen);

    static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    std::vector<SeenMessage> seen_;
    std::map<UINT, Handler> handlers_;
};

// Compares a sequence with a table; on a difference, both are printed.
void ExpectSequence(const std::vector<SeenMessage>& seen, const std::vector<Expected>& expected,
                    const char* what);
