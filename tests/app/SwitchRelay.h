// A loopback TCP relay to the test's mail server that can be turned silent: each connection it accepts is passed
// through byte for byte (TLS and all) while it relays, and held without a byte in either direction while it is
// silent, as a server that hangs. It reaches the server from an address of its own on loopback. Test code only.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "SilentServer.h"

namespace trelm_test {

class TSwitchRelay {
  public:
    // Relays to 127.0.0.1:serverPort, connecting from 127.0.0.7.
    explicit TSwitchRelay(int serverPort) : serverPort_(serverPort) {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        listener_ = ListenOnLoopback(&port_);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~TSwitchRelay() {
        closesocket(listener_);
        acceptor_.join();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (SOCKET s : open_)
                shutdown(s, SD_BOTH);  // ends the waits of the connections' threads
        }
        for (auto& t : connections_)
            t.join();
        std::lock_guard<std::mutex> lock(mutex_);
        for (SOCKET s : open_)
            closesocket(s);
        WSACleanup();
    }
    TSwitchRelay(const TSwitchRelay&) = delete;
    TSwitchRelay& operator=(const TSwitchRelay&) = delete;

    int Port() const { return port_; }
    // Connections accepted from now on are held silent, or relayed again.
    void SetSilent(bool silent) { silent_ = silent; }
    // Connections accepted while silent.
    int SilentConnections() const { return silentConnections_; }

  private:
    void Accept() {
        for (;;) {
            SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET)
                return;
            const bool silent = silent_;
            if (silent)
                ++silentConnections_;
            std::lock_guard<std::mutex> lock(mutex_);
            open_.push_back(client);
            connections_.emplace_back([this, client, silent] { silent ? Hold(client) : Relay(client); });
        }
    }
    // Reads (and drops) what the client sends until it closes.
    static void Hold(SOCKET client) {
        char buffer[4096];
        while (recv(client, buffer, sizeof buffer, 0) > 0) {
        }
    }
    SOCKET ConnectToServer() {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000007);  // 127.0.0.7
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<u_short>(serverPort_));
        if (bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            closesocket(s);
            return INVALID_SOCKET;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        open_.push_back(s);
        return s;
    }
    // Both directions until either side closes.
    void Relay(SOCKET client) {
        SOCKET server = ConnectToServer();
        if (server == INVALID_SOCKET) {
            shutdown(client, SD_BOTH);
            return;
        }
        char buffer[16384];
        for (;;) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(client, &readable);
            FD_SET(server, &readable);
            if (select(0, &readable, nullptr, nullptr, nullptr) <= 0)
                break;
            if (!Pass(client, server, readable, buffer, sizeof buffer) ||
                !Pass(server, client, readable, buffer, sizeof buffer))
                break;
        }
        shutdown(client, SD_BOTH);
        shutdown(server, SD_BOTH);
    }
    // What from has to give, if anything, sent on to to; false when from has closed or a side failed.
    static bool Pass(SOCKET from, SOCKET to, fd_set& readable, char* buffer, int size) {
        if (!FD_ISSET(from, &readable))
            return true;
        const int n = recv(from, buffer, size, 0);
        if (n <= 0)
            return false;
        for (int sent = 0; sent < n;) {
            const int k = send(to, buffer + sent, n - sent, 0);
            if (k <= 0)
                return false;
            sent += k;
        }
        return true;
    }

    const int serverPort_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> silent_{false};
    std::atomic<int> silentConnections_{0};
    std::mutex mutex_;
    std::vector<SOCKET> open_;  // closed when the relay goes: a connection's thread only shuts its sockets down
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace trelm_test
