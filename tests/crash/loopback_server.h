// A one-thread HTTP test server on 127.0.0.1 at a free port: reads each request up to its blank line,
// keeps it, and answers in the way the test chose.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The constructor binds and listens before it starts the worker thread, so a client may connect as
// soon as it returns. The worker takes one connection at a time: it reads the request, stores it
// under the mutex, raises the got flag and then acts on the reply mode. The test's thread polls
// that flag and copies the stored requests. Destruction stops the accept loop and joins the worker
// before closing the connections it kept open.
class LoopbackServer {
public:
    enum class Reply {
        Answer,       // send the answers in turn (the last one again when they run out), then close
        CloseQuietly, // close without a byte
        Reset,        // close with a reset
        Silent,       // keep the connection open and never answer
    };

    LoopbackServer(Reply reply, std::vector<std::string> answers = {}) : reply_(reply), answers_(std::move(answers))
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname below reads back which one it
        // chose.
        address.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 4);
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // Started in the body, not the initializer list, because Serve uses members declared after
        // thread_, which must be constructed first.
        thread_ = std::thread([this] { Serve(); });
    }

    ~LoopbackServer()
    {
        stop_ = true;
        // Wakes a worker blocked in accept, which then fails and lets Serve return, so the join
        // can finish.
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
        for (int held : held_) close(held);
    }

    std::uint16_t Port() const { return port_; }
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // A request has been read completely.
    bool GotRequest() const { return got_.load(); }

private:
    void Serve()
    {
        std::size_t answered = 0;
        while (!stop_) {
            int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::string request;
            char chunk[4096];
            // The blank line may be split over two reads, so the whole text so far is searched. If
            // the peer closes early, what arrived is still recorded.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t count = recv(connection, chunk, sizeof chunk, 0);
                if (count <= 0) break;
                request.append(chunk, static_cast<std::size_t>(count));
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            // Set after the push, so once GotRequest is true Requests holds at least one entry.
            got_ = true;
            switch (reply_) {
            case Reply::Answer: {
                // With two answers, requests 0, 1 and 2 get indexes 0, 1 and 1. This mode needs at
                // least one answer.
                const std::string& answer = answers_[std::min(answered, answers_.size() - 1)];
                ++answered;
                std::size_t sent = 0;
                while (sent < answer.size()) {
                    // send may take only part of the text, hence the loop; MSG_NOSIGNAL turns a
                    // vanished peer into an error return instead of a SIGPIPE that would end the
                    // test process.
                    ssize_t count = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                    if (count <= 0) break;
                    sent += static_cast<std::size_t>(count);
                }
                close(connection);
                break;
            }
            case Reply::CloseQuietly:
                close(connection);
                break;
            case Reply::Reset: {
                // Linger switched on with a zero timeout makes close send a reset instead of the
                // normal end of stream.
                linger hard{1, 0};
                setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                close(connection);
                break;
            }
            case Reply::Silent:
                held_.push_back(connection);
                break;
            }
        }
    }

    Reply reply_;
    std::vector<std::string> answers_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> got_{false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<int> held_;
};

// A port on 127.0.0.1 that nothing listens on (bound, then closed).
inline std::uint16_t ClosedPort()
{
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}
