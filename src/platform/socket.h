// IPv4 TCP client sockets and host look-ups, for the fault report's upload.
//
// TcpSocket is non-blocking from the start: Connect begins a connection and ConnectResult tells when it
// is made or has failed, so a caller driven by timers never waits. HostLookup resolves a host name on a
// helper thread; the caller polls it. Neither throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class SocketResult { Done, WouldBlock, Failed };

class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Makes the socket and starts connecting to address (host byte order) at port. Done: connected at
    // once; WouldBlock: in progress (see ConnectResult); Failed: refused or no socket.
    SocketResult Connect(std::uint32_t address, std::uint16_t port);
    // WouldBlock while the connection is still being made; then Done or Failed.
    SocketResult ConnectResult();
    // Sends all of data; Failed unless every byte went at once.
    SocketResult Send(const void* data, std::size_t size);
    // One receive of at most size bytes; received is the count (0: the peer closed).
    SocketResult Receive(void* buffer, std::size_t size, std::size_t* received);
    void Close();
    bool IsOpen() const { return handle_ >= 0; }

private:
    int handle_ = -1;
};

class HostLookup {
public:
    enum class State { Idle, Pending, Found, NotFound };

    HostLookup() = default;
    // Cancels (the helper thread finishes on its own and its answer is dropped).
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // Starts resolving host to its first IPv4 address; false when the helper thread cannot start.
    bool Start(const std::string& host);
    // Pending until the answer is in; address (host byte order) is set when Found.
    State Poll(std::uint32_t* address);
    void Cancel();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace platform
