// A loopback TCP server that accepts every connection and never sends a byte: the mail server that hangs. It keeps,
// per connection, how long the client held it open before closing. Beside it the other servers a check cannot reach:
// a closed loopback port and a host name that does not resolve. Test and tool code only.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trelm_test {

// A loopback port on which nothing listens: a connection to it is refused at once.
inline int ClosedLoopbackPort() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    closesocket(s);
    WSACleanup();
    return ntohs(addr.sin_port);
}

// A host name no resolver finds, and whose look-up never leaves the machine. A plain name under the reserved
// ".invalid" is still sent to the name server the machine is set up with; one with a label longer than DNS carries
// (63 characters) is refused by the resolver before it asks anybody.
inline const std::wstring& UnresolvableHost() {
    static const std::wstring host = L"imap." + std::wstring(64, L'x') + L".invalid";
    return host;
}

// A socket listening on a free loopback port, whose number goes into *port (Winsock started by the caller).
inline SOCKET ListenOnLoopback(int* port) {
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener, 8);
    int len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return listener;
}

class TSilentServer {
  public:
    TSilentServer() {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        listener_ = ListenOnLoopback(&port_);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~TSilentServer() {
        closesocket(listener_);
        acceptor_.join();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (SOCKET s : open_)
                shutdown(s, SD_BOTH);  // ends the readers' waits
        }
        for (auto& reader : readers_)
            reader.join();
        WSACleanup();
    }
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    int Port() const { return port_; }
    int Connections() const { return connections_; }
    // How long each connection that the client has closed was held, in milliseconds, in the order they closed.
    std::vector<ULONGLONG> HeldMs() {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_;
    }

  private:
    void Accept() {
        for (;;) {
            SOCKET s = accept(listener_, nullptr, nullptr);
            if (s == INVALID_SOCKET)
                return;
            ++connections_;
            std::lock_guard<std::mutex> lock(mutex_);
            open_.push_back(s);
            readers_.emplace_back([this, s] { Hold(s); });
        }
    }
    // Reads (and drops) what the client sends until it closes.
    void Hold(SOCKET s) {
        const ULONGLONG start = GetTickCount64();
        char buffer[4096];
        while (recv(s, buffer, sizeof buffer, 0) > 0) {
        }
        std::lock_guard<std::mutex> lock(mutex_);
        held_.push_back(GetTickCount64() - start);
        closesocket(s);
        for (auto& o : open_) {
            if (o == s)
                o = INVALID_SOCKET;
        }
    }

    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::vector<SOCKET> open_;
    std::vector<ULONGLONG> held_;
    std::vector<std::thread> readers_;
    std::thread acceptor_;
};

}  // namespace trelm_test
