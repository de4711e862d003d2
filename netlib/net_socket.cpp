// Winsock connections. Sockets run non-blocking under WSAEventSelect, so every wait is one
// WaitForMultipleObjects over the socket's event and the session's abort event with the time left.
#include <winsock2.h>

#include <windows.h>
#include <ws2tcpip.h>

#include <mutex>
#include <thread>

#include "base/Report.h"
#include "netlib/net_socket.h"

namespace netlib {
namespace {

// All four events are bound to one event object, so a single wait wakes on connect completion,
// readable data, send space or close.
constexpr long kEvents = FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE;

// For example, WsaText("send", 10054) gives "send failed (Winsock error 10054)".
std::string WsaText(const char* what, int error) {
    return std::string(what) + " failed (Winsock error " + std::to_string(error) + ")";
}

// State shared by the waiting session and the resolver thread; whoever finishes last frees it.
struct ResolveJob {
    std::wstring host;
    std::wstring port;
    // Manual-reset, so once the resolver sets it, the event stays signalled even if the session
    // begins waiting after that.
    TKernelHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    int rc = -1;
    ADDRINFOW* result = nullptr;
    // Frees the address list on whichever side drops the last reference: the session, or the
    // detached resolver thread after a session that gave up.
    ~ResolveJob() {
        if (result)
            FreeAddrInfoW(result);
    }
};

// Returns the event handle of an abort, or nullptr for none.
HANDLE AbortHandle(const NetAbortPtr& abort) {
    // A null abort pointer yields nullptr, which WaitEventOrAbort reads as "wait on the event
    // alone".
    return abort ? abort->Handle() : nullptr;
}

// Waits for one event, the abort and the time-out. 0 = event, 1 = aborted, 2 = timed out, 3 = wait failed.
int WaitEventOrAbort(HANDLE event, const NetAbortPtr& abort, DWORD ms) {
    HANDLE handles[2] = {event, AbortHandle(abort)};
    // With no abort only one handle is passed, so a null handle is never waited on.
    DWORD count = handles[1] ? 2 : 1;
    // Not wait-all: the first signalled handle ends the wait, and when both are signalled the
    // lower index (the event) is reported.
    DWORD r = WaitForMultipleObjects(count, handles, FALSE, ms);
    if (r == WAIT_OBJECT_0)
        return 0;
    if (r == WAIT_OBJECT_0 + 1)
        return 1;
    if (r == WAIT_TIMEOUT)
        return 2;
    // WAIT_FAILED and every other result fall here.
    return 3;
}

NetStatus Cancelled() {
    return NetStatus::Fail(NetCode::Cancelled, NetCause::None, "aborted");
}

}  // namespace

NetStatus EnsureWinsock() {
    static std::once_flag once;
    static int rc = 0;
    // call_once makes concurrent first callers block until WSAStartup returns; the static rc keeps
    // that first result, so a failed start is reported on every call without retrying.
    std::call_once(once, [] {
        WSADATA data;
        rc = WSAStartup(MAKEWORD(2, 2), &data);
    });
    if (rc != 0)
        return NetStatus::Fail(NetCode::Connection, NetCause::Socket, WsaText("WSAStartup", rc));
    return NetStatus::Success();
}

void TSocketTraits::Close(Handle h) {
    closesocket(static_cast<SOCKET>(h));
}

void TWsaEventTraits::Close(Handle h) {
    WSACloseEvent(h);
}

// Members are destroyed in reverse declaration order, so socket_ is closed before the event bound
// to it.
TcpConnection::TcpConnection(TSocketHandle socket,
                             TWsaEventHandle event,
                             const NetTimeouts& timeouts,
                             NetAbortPtr abort)
    : event_(std::move(event)), socket_(std::move(socket)), timeouts_(timeouts), abort_(std::move(abort)) {}

TcpConnection::~TcpConnection() = default;

std::unique_ptr<TcpConnection> TcpConnection::Adopt(uintptr_t socket, const NetTimeouts& timeouts, NetAbortPtr abort) {
    TWsaEventHandle event(WSACreateEvent());
    // Binding the event also puts the socket in non-blocking mode, which Read and Write rely on to
    // get WSAEWOULDBLOCK instead of blocking.
    WSAEventSelect(static_cast<SOCKET>(socket), event.Get(), kEvents);
    return std::unique_ptr<TcpConnection>(
        new TcpConnection(TSocketHandle(socket), std::move(event), timeouts, std::move(abort)));
}

NetStatus ResolveFailure(int wsaError) {
    const std::string detail = WsaText("GetAddrInfoW", wsaError);
    switch (wsaError) {
        case WSAHOST_NOT_FOUND:  // the name does not exist
        case WSANO_DATA:         // it exists without an address
            return NetStatus::Fail(NetCode::Connection, NetCause::Resolve, detail);
        default:  // WSATRY_AGAIN (no answer in time), WSANO_RECOVERY (the name server failed), ...
            // A failure that is not a "no such name" answer is graded Timeout, and the detail is
            // prefixed so logs tell it from a connect time-out.
            return NetStatus::Fail(NetCode::Connection, NetCause::Timeout, "no answer to the name: " + detail);
    }
}

NetStatus TcpConnection::Connect(const std::wstring& host,
                                 uint16_t port,
                                 const NetTimeouts& timeouts,
                                 NetAbortPtr abort,
                                 std::unique_ptr<TcpConnection>* connection) {
    // Cleared first, so every failure path leaves *connection empty.
    connection->reset();
    if (NetStatus st = EnsureWinsock(); !st)
        return st;
    if (abort && abort->IsAborted())
        return Cancelled();
    // One deadline covers resolution and every connect attempt: with connectMs 10000 and a 3000 ms
    // resolution, 7000 ms remain for all addresses.
    const ULONGLONG deadline = GetTickCount64() + timeouts.connectMs;
    auto left = [deadline]() -> DWORD {
        ULONGLONG now = GetTickCount64();
        // Clamps at 0 past the deadline, so the next wait polls once and reports a time-out
        // instead of wrapping to a huge DWORD.
        return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    };

    // The thread holds its own reference, so a session that returns early on abort or time-out
    // leaves the job alive until GetAddrInfoW finishes.
    auto job = std::make_shared<ResolveJob>();
    job->host = host;
    job->port = std::to_wstring(port);
    if (!job->done)
        return NetStatus::Fail(NetCode::Connection, NetCause::Socket, "CreateEvent failed");
    try {
        std::thread([job] {
            ADDRINFOW hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_protocol = IPPROTO_TCP;
            job->rc = GetAddrInfoW(job->host.c_str(), job->port.c_str(), &hints, &job->result);
            SetEvent(job->done.Get());
        }).detach();
    } catch (...) {
        // std::thread throws when no thread can be started; that is reported and turned into a
        // failure.
        ReportCaught("Resolve: resolver thread");
        return NetStatus::Fail(NetCode::Connection, NetCause::Timeout, "cannot start the resolver thread");
    }
    switch (WaitEventOrAbort(job->done.Get(), abort, left())) {
        case 0:
            break;
        case 1:
            return Cancelled();
        case 2:
            return NetStatus::Fail(NetCode::Connection, NetCause::Timeout, "name resolution timed out");
        default:
            return NetStatus::Fail(NetCode::Connection, NetCause::Timeout, "waiting for the resolver failed");
    }
    if (job->rc != 0)
        return ResolveFailure(job->rc);
    // A success with an empty list counts as a name without an address.
    if (!job->result)
        return ResolveFailure(WSANO_DATA);

    NetStatus last = NetStatus::Fail(NetCode::Connection, NetCause::Connect, "no address to connect to");
    // Addresses are tried in resolver order; AF_UNSPEC lets both IPv6 and IPv4 entries appear. The
    // failure of the last one tried is what gets returned.
    for (ADDRINFOW* ai = job->result; ai; ai = ai->ai_next) {
        SOCKET s = socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
        if (s == INVALID_SOCKET) {
            last = NetStatus::Fail(NetCode::Connection, NetCause::Socket, WsaText("socket", WSAGetLastError()));
            continue;
        }
        WSAEVENT event = WSACreateEvent();
        // Owning both at once closes them on every path out of this iteration.
        std::unique_ptr<TcpConnection> conn(
            new TcpConnection(TSocketHandle(s), TWsaEventHandle(event), timeouts, abort));
        if (event == WSA_INVALID_EVENT || WSAEventSelect(s, event, kEvents) != 0) {
            last = NetStatus::Fail(NetCode::Connection, NetCause::Socket, WsaText("WSAEventSelect", WSAGetLastError()));
            continue;
        }
        BOOL noDelay = TRUE;
        // Turns off Nagle's delay so short commands go out at once; a failure here is ignored.
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
        // A non-blocking connect normally reports WSAEWOULDBLOCK; 0 means it completed at once.
        if (connect(s, ai->ai_addr, static_cast<int>(ai->ai_addrlen)) == 0) {
            *connection = std::move(conn);
            return NetStatus::Success();
        }
        int err = WSAGetLastError();
        if (err != WSAEWOULDBLOCK) {
            last = NetStatus::Fail(NetCode::Connection, NetCause::Connect, WsaText("connect", err));
            continue;
        }
        // The event may wake for FD_WRITE or other events before the outcome of the connect is
        // known, so the loop waits until FD_CONNECT arrives. An abort, a time-out or a failed wait
        // ends the whole Connect, not just this address.
        for (;;) {
            int w = WaitEventOrAbort(event, abort, left());
            if (w == 1)
                return Cancelled();
            if (w == 2)
                return NetStatus::Fail(NetCode::Connection, NetCause::Timeout, "connect timed out");
            if (w == 3)
                return NetStatus::Fail(NetCode::Connection, NetCause::Socket, "wait failed");
            WSANETWORKEVENTS ne{};
            // Enumerating also resets the event, so the next wait blocks until a new network event
            // arrives.
            if (WSAEnumNetworkEvents(s, event, &ne) != 0) {
                last = NetStatus::Fail(NetCode::Connection, NetCause::Socket,
                                       WsaText("WSAEnumNetworkEvents", WSAGetLastError()));
                break;
            }
            if (ne.lNetworkEvents & FD_CONNECT) {
                // The outcome of the connect is in its own slot; a refusal, for example, moves the
                // loop on to the next address.
                int e = ne.iErrorCode[FD_CONNECT_BIT];
                if (e == 0) {
                    *connection = std::move(conn);
                    return NetStatus::Success();
                }
                last = NetStatus::Fail(NetCode::Connection, NetCause::Connect, WsaText("connect", e));
                break;
            }
        }
    }
    return last;
}

NetStatus TcpConnection::Wait(unsigned ms, const char* what) {
    // Success means only "retry the operation": the event is reset and the recorded events are
    // discarded unread.
    switch (WaitEventOrAbort(event_.Get(), abort_, ms)) {
        case 0: {
            WSANETWORKEVENTS ne{};
            WSAEnumNetworkEvents(static_cast<SOCKET>(socket_.Get()), event_.Get(), &ne);
            return NetStatus::Success();
        }
        case 1:
            return Cancelled();
        case 2:
            return NetStatus::Fail(NetCode::Connection, NetCause::Timeout, std::string(what) + " timed out");
        default:
            return NetStatus::Fail(NetCode::Connection, NetCause::Socket, "wait failed");
    }
}

NetStatus TcpConnection::Write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        if (abort_ && abort_->IsAborted())
            return Cancelled();
        // Capped at 64 KiB so the count fits an int; send may accept fewer bytes, and p then
        // advances by n.
        int chunk = static_cast<int>(size > 65536 ? 65536 : size);
        int n = send(static_cast<SOCKET>(socket_.Get()), p, chunk, 0);
        if (n > 0) {
            p += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        int err = WSAGetLastError();
        if (err != WSAEWOULDBLOCK)
            return NetStatus::Fail(NetCode::Connection, err == WSAECONNRESET ? NetCause::Closed : NetCause::Socket,
                                   WsaText("send", err));
        // ioMs bounds each wait, not the whole write: every chunk that goes out starts a fresh
        // wait.
        if (NetStatus st = Wait(timeouts_.ioMs, "send"); !st)
            return st;
    }
    return NetStatus::Success();
}

NetStatus TcpConnection::Read(void* buffer, size_t capacity, size_t* received) {
    *received = 0;
    // Capped so the count fits an int; one Read returns at most 65536 bytes, whatever the
    // capacity.
    int cap = static_cast<int>(capacity > 65536 ? 65536 : capacity);
    for (;;) {
        if (abort_ && abort_->IsAborted())
            return Cancelled();
        // Returns as soon as any bytes arrive, and waits only when none are available.
        int n = recv(static_cast<SOCKET>(socket_.Get()), static_cast<char*>(buffer), cap, 0);
        if (n > 0) {
            *received = static_cast<size_t>(n);
            return NetStatus::Success();
        }
        // recv returning 0 is the peer's orderly close.
        if (n == 0)
            return NetStatus::Fail(NetCode::Connection, NetCause::Closed, "connection closed by the peer");
        int err = WSAGetLastError();
        if (err != WSAEWOULDBLOCK)
            return NetStatus::Fail(NetCode::Connection,
                                   err == WSAECONNRESET || err == WSAECONNABORTED ? NetCause::Closed : NetCause::Socket,
                                   WsaText("recv", err));
        if (NetStatus st = Wait(timeouts_.ioMs, "read"); !st)
            return st;
    }
}

void TcpConnection::ShutdownSend() {
    // Only the sending direction ends; the socket stays open for reading the peer's last data, and
    // the result is ignored.
    shutdown(static_cast<SOCKET>(socket_.Get()), SD_SEND);
}

}  // namespace netlib
