#include "SessionManagerClient.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/common/SharedLibrary.h"

namespace win16::x11 {

namespace {

// libSM and libICE are opened when a session manager is first reached, on the program's thread
// before the opening thread starts: a program started outside a session never maps them.
#define WIN16_ICE_FUNCTIONS(X) \
    X(IceSetIOErrorHandler) X(IceSetErrorHandler) X(IceFlush) X(IceConnectionNumber) \
    X(IceProcessMessages) X(IceSetShutdownNegotiation)
#define WIN16_SM_FUNCTIONS(X) \
    X(SmcSetErrorHandler) X(SmcOpenConnection) X(SmcSetProperties) X(SmcGetIceConnection) \
    X(SmcSaveYourselfDone) X(SmcInteractRequest) X(SmcInteractDone) X(SmcCloseConnection)

struct XsmpLibrary {
#define WIN16_XSMP_MEMBER(name) decltype(&::name) name = nullptr;
    WIN16_ICE_FUNCTIONS(WIN16_XSMP_MEMBER)
    WIN16_SM_FUNCTIONS(WIN16_XSMP_MEMBER)
#undef WIN16_XSMP_MEMBER
};

// Null, said once on stderr, when either library is missing or lacks a function.
const XsmpLibrary* Xsmp()
{
    static XsmpLibrary lib;
    static bool loaded = [] {
        SharedLibrary ice("libICE.so.6"), sm("libSM.so.6");
#define WIN16_XSMP_BIND_ICE(name) ice.Bind(#name, &lib.name);
#define WIN16_XSMP_BIND_SM(name) sm.Bind(#name, &lib.name);
        WIN16_ICE_FUNCTIONS(WIN16_XSMP_BIND_ICE)
        WIN16_SM_FUNCTIONS(WIN16_XSMP_BIND_SM)
#undef WIN16_XSMP_BIND_ICE
#undef WIN16_XSMP_BIND_SM
        for (const SharedLibrary* so : {&ice, &sm})
            if (!so->Complete()) {
                std::fprintf(stderr, "win16: the session manager cannot be reached: %s\n", so->Error().c_str());
                return false;
            }
        return true;
    }();
    return loaded ? &lib : nullptr;
}

// libICE and libSM end the process on an error of the connection unless told otherwise; a
// session manager that goes away must not take the programs with it.
void IgnoreIceIoError(IceConn) {}

void ReportSmcError(SmcConn, Bool, int, unsigned long, int, int, SmPointer)
{
    std::fprintf(stderr, "win16: the session manager reported an error\n");
}

void ReportIceError(IceConn, Bool, int, unsigned long, int, int, IcePointer)
{
    std::fprintf(stderr, "win16: error on the session manager's connection\n");
}

std::string ExecutablePath()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("win16");
}

std::string UserName()
{
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
        return pw->pw_name;
    return std::to_string(getuid());
}

}  // namespace

// What the opening thread and the program's thread share; the pipe's byte hands `conn` over.
struct SessionManagerClient::Opening {
    int readFd = -1, writeFd = -1;
    SmcConn conn = nullptr;
    SmcCallbacks callbacks{};
    ~Opening()
    {
        for (int fd : {readFd, writeFd})
            if (fd >= 0)
                close(fd);
    }
};

struct SessionManagerClient::Callbacks {
    static SessionManagerClient* Self(SmPointer data) { return static_cast<SessionManagerClient*>(data); }

    // Only the end of the session concerns a Windows program; a checkpoint is answered at once,
    // as there is nothing the manager could restart us with.
    static void SaveYourself(SmcConn conn, SmPointer data, int, Bool shutdown, int interactStyle, Bool)
    {
        SessionManagerClient* self = Self(data);
        if (!shutdown || self->queried_) {
            Xsmp()->SmcSaveYourselfDone(conn, True);
            return;
        }
        self->queried_ = true;
        self->mayCancel_ = interactStyle != SmInteractStyleNone;
        self->requests_.push_back(SessionRequest::QueryEnd);
    }
    static void Die(SmcConn, SmPointer data) { Self(data)->requests_.push_back(SessionRequest::End); }
    static void SaveComplete(SmcConn, SmPointer) {}
    static void ShutdownCancelled(SmcConn, SmPointer data)
    {
        Self(data)->requests_.push_back(SessionRequest::Cancelled);
    }
    // A refusal reaches the manager the one way XSMP has: an interaction that cancels the
    // shutdown.
    static void Interact(SmcConn conn, SmPointer)
    {
        Xsmp()->SmcInteractDone(conn, True);
        Xsmp()->SmcSaveYourselfDone(conn, True);
    }
};

SessionManagerClient::~SessionManagerClient()
{
    Close();
}

namespace {

// The properties every client must give. The manager is not to start the program again in the
// next session: a launcher started again next to the one the user's own start-up runs would
// only meet its first instance.
void SetProperties(SmcConn conn)
{
    std::string program = ExecutablePath();
    std::string user = UserName();
    std::string pid = std::to_string(getpid());
    char never = SmRestartNever;
    SmPropValue programValue{static_cast<int>(program.size()), program.data()};
    SmPropValue userValue{static_cast<int>(user.size()), user.data()};
    SmPropValue pidValue{static_cast<int>(pid.size()), pid.data()};
    SmPropValue hintValue{1, &never};
    SmProp props[] = {
        {const_cast<char*>(SmProgram), const_cast<char*>(SmARRAY8), 1, &programValue},
        {const_cast<char*>(SmRestartCommand), const_cast<char*>(SmLISTofARRAY8), 1, &programValue},
        {const_cast<char*>(SmCloneCommand), const_cast<char*>(SmLISTofARRAY8), 1, &programValue},
        {const_cast<char*>(SmUserID), const_cast<char*>(SmARRAY8), 1, &userValue},
        {const_cast<char*>(SmProcessID), const_cast<char*>(SmARRAY8), 1, &pidValue},
        {const_cast<char*>(SmRestartStyleHint), const_cast<char*>(SmCARD8), 1, &hintValue},
    };
    SmProp* list[std::size(props)];
    for (size_t i = 0; i < std::size(props); ++i)
        list[i] = &props[i];
    Xsmp()->SmcSetProperties(conn, static_cast<int>(std::size(list)), list);
    Xsmp()->IceFlush(Xsmp()->SmcGetIceConnection(conn));
}

}  // namespace

void SessionManagerClient::Connect()
{
    const char* manager = std::getenv("SESSION_MANAGER");
    if (conn_ || opening_ || !manager || !*manager || !Xsmp())
        return;
    Xsmp()->IceSetIOErrorHandler(IgnoreIceIoError);
    Xsmp()->IceSetErrorHandler(ReportIceError);
    Xsmp()->SmcSetErrorHandler(ReportSmcError);

    auto opening = std::make_shared<Opening>();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    opening->readFd = fds[0];
    opening->writeFd = fds[1];
    SmcCallbacks& cb = opening->callbacks;
    cb.save_yourself.callback = Callbacks::SaveYourself;
    cb.save_yourself.client_data = this;
    cb.die.callback = Callbacks::Die;
    cb.die.client_data = this;
    cb.save_complete.callback = Callbacks::SaveComplete;
    cb.save_complete.client_data = this;
    cb.shutdown_cancelled.callback = Callbacks::ShutdownCancelled;
    cb.shutdown_cancelled.client_data = this;

    // Signals are the program's thread's to take.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    std::thread([opening] {
        char error[256] = "";
        char* clientId = nullptr;
        SmcConn conn = Xsmp()->SmcOpenConnection(nullptr, nullptr, SmProtoMajor, SmProtoMinor,
                                         SmcSaveYourselfProcMask | SmcDieProcMask |
                                             SmcSaveCompleteProcMask | SmcShutdownCancelledProcMask,
                                         &opening->callbacks, nullptr, &clientId, sizeof error, error);
        if (conn)
            SetProperties(conn);
        else
            std::fprintf(stderr, "win16: cannot reach the session manager: %s\n", error);
        std::free(clientId);
        opening->conn = conn;
        std::atomic_thread_fence(std::memory_order_release);
        char done = 1;
        [[maybe_unused]] ssize_t n = write(opening->writeFd, &done, 1);
    }).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    opening_ = opening;
    fd_ = opening->readFd;
}

// The thread has written its byte: the connection is the program's thread's from now on.
void SessionManagerClient::TakeOver()
{
    char done = 0;
    if (read(opening_->readFd, &done, 1) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_acquire);
    conn_ = opening_->conn;
    opening_.reset();
    fd_ = conn_ ? Xsmp()->IceConnectionNumber(Xsmp()->SmcGetIceConnection(static_cast<SmcConn>(conn_))) : -1;
    if (!conn_)
        requests_.push_back(SessionRequest::Lost);
}

SessionRequest SessionManagerClient::Next()
{
    if (opening_)
        TakeOver();
    while (requests_.empty() && conn_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0)
            break;
        IceProcessMessagesStatus status =
            Xsmp()->IceProcessMessages(Xsmp()->SmcGetIceConnection(static_cast<SmcConn>(conn_)), nullptr, nullptr);
        if (status != IceProcessMessagesSuccess) {
            Lose();
            requests_.push_back(SessionRequest::Lost);
        }
    }
    if (requests_.empty())
        return SessionRequest::None;
    SessionRequest r = requests_.front();
    requests_.pop_front();
    return r;
}

void SessionManagerClient::Answer(bool agree)
{
    if (!conn_ || !queried_)
        return;
    SmcConn conn = static_cast<SmcConn>(conn_);
    queried_ = false;
    if (!agree && mayCancel_)
        Xsmp()->SmcInteractRequest(conn, SmDialogError, Callbacks::Interact, this);
    else
        Xsmp()->SmcSaveYourselfDone(conn, True);
    Xsmp()->IceFlush(Xsmp()->SmcGetIceConnection(conn));
}

void SessionManagerClient::Lose()
{
    if (!conn_)
        return;
    // After an error of the connection libICE only lets go of it.
    Xsmp()->IceSetShutdownNegotiation(Xsmp()->SmcGetIceConnection(static_cast<SmcConn>(conn_)), False);
    Xsmp()->SmcCloseConnection(static_cast<SmcConn>(conn_), 0, nullptr);
    conn_ = nullptr;
    fd_ = -1;
}

void SessionManagerClient::Close()
{
    if (!conn_)
        return;
    Xsmp()->SmcCloseConnection(static_cast<SmcConn>(conn_), 0, nullptr);
    conn_ = nullptr;
    fd_ = -1;
    requests_.clear();
}

}  // namespace win16::x11
