#include "MessageBoxHook.h"

namespace win16::user {

namespace {
std::function<void(const MessageBoxOpen&)>& Observer()
{
    static auto* observer = new std::function<void(const MessageBoxOpen&)>;
    return *observer;
}
}  // namespace

void SetMessageBoxObserver(std::function<void(const MessageBoxOpen&)> observer)
{
    Observer() = std::move(observer);
}

void NotifyMessageBoxOpened(const MessageBoxOpen& box)
{
    if (Observer())
        Observer()(box);
}

}  // namespace win16::user
