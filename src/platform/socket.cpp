// Sockets and host look-ups; see socket.h.
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

// Gives a caller that must not wait a TCP connection and a host look-up it can poll. A connection
// goes through Connect, then ConnectResult for as long as that answers WouldBlock, then Send and
// Receive. A look-up runs on a detached thread, which leaves its answer in a locked record that
// Poll reads.
TcpSocket::~TcpSocket()
{
    Close();
}

void TcpSocket::Close()
{
    if (handle_ >= 0) close(handle_);
    handle_ = -1;
}

SocketResult TcpSocket::Connect(std::uint32_t address, std::uint16_t port)
{
    // Reusing the object drops its earlier connection; otherwise that descriptor would leak.
    Close();
    handle_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handle_ < 0) return SocketResult::Failed;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(address);
    if (connect(handle_, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) return SocketResult::Done;
    // An interrupted connect carries on in the background just like one in progress, so
    // ConnectResult settles both.
    if (errno == EINPROGRESS || errno == EINTR) return SocketResult::WouldBlock;
    return SocketResult::Failed;
}

SocketResult TcpSocket::ConnectResult()
{
    if (handle_ < 0) return SocketResult::Failed;
    pollfd waiting{handle_, POLLOUT, 0};
    // The zero timeout makes this a check that returns at once.
    int ready = poll(&waiting, 1, 0);
    if (ready == 0) return SocketResult::WouldBlock;
    if (ready < 0) return errno == EINTR ? SocketResult::WouldBlock : SocketResult::Failed;
    int error = 0;
    socklen_t size = sizeof error;
    // A socket also turns writable when its connection attempt failed; the pending error tells the
    // two apart.
    if (getsockopt(handle_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return SocketResult::Failed;
    return SocketResult::Done;
}

SocketResult TcpSocket::Send(const void* data, std::size_t size)
{
    if (handle_ < 0) return SocketResult::Failed;
    // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE, which by default ends
    // the process.
    ssize_t sent = send(handle_, data, size, MSG_NOSIGNAL);
    // A short count is Failed too, although part of the data has then been queued.
    return sent >= 0 && static_cast<std::size_t>(sent) == size ? SocketResult::Done : SocketResult::Failed;
}

SocketResult TcpSocket::Receive(void* buffer, std::size_t size, std::size_t* received)
{
    *received = 0;
    if (handle_ < 0) return SocketResult::Failed;
    ssize_t count = recv(handle_, buffer, size, 0);
    if (count >= 0) {
        *received = static_cast<std::size_t>(count);
        return SocketResult::Done;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return SocketResult::WouldBlock;
    return SocketResult::Failed;
}

// Owned jointly by the HostLookup and its thread, so the thread can still write its answer after
// Cancel has let go.
struct HostLookup::Shared {
    std::mutex mutex;
    State state = State::Pending;
    std::uint32_t address = 0;
};

HostLookup::~HostLookup()
{
    Cancel();
}

void HostLookup::Cancel()
{
    shared_.reset();
}

bool HostLookup::Start(const std::string& host)
{
    Cancel();
    auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, host] {
            addrinfo hints{};
            hints.ai_family = AF_INET;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* found = nullptr;
            bool ok = !host.empty() && getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found != nullptr;
            std::uint32_t address = 0;
            if (ok) address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
            if (found != nullptr) freeaddrinfo(found);
            // Taken only after the slow resolving is over, so Poll never waits for the network.
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->address = address;
            shared->state = ok ? State::Found : State::NotFound;
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    // Kept only once the thread runs, so after a failed Start Poll reports Idle.
    shared_ = std::move(shared);
    return true;
}

HostLookup::State HostLookup::Poll(std::uint32_t* address)
{
    if (shared_ == nullptr) return State::Idle;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->state == State::Found && address != nullptr) *address = shared_->address;
    return shared_->state;
}

}  // namespace platform
