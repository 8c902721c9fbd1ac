// WebClient: one HTTP/1.0 GET at a time, driven by its owner's loop.
//
// Get builds the request and starts the host look-up; from then on the owner calls Pump() on every pass
// of its loop, and Pump runs whatever is due: the finished look-up (then connect and send), the receive
// poll (1 ms after the send, then every 250 ms while nothing has arrived) and the time-out. The outcome
// is read from State() and Response(): the first successful receive is the whole answer (Done), or a
// failure text (Failed, TimedOut). A look-up or connect failure leaves the time-out running: when it
// fires the state turns from Failed to TimedOut. StateChanged() is called after every change of state.
//
// The clock is injectable (tests), and so is the port (the upload always uses 80).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/socket.h"

namespace crash {

class WebClient {
public:
    enum State : std::int32_t { Idle = 0, Done = 1, Busy = 2, Failed = 3, TimedOut = 4 };

    static constexpr const char* kInvalidUrl = "Invalid URL (no http://)";
    static constexpr const char* kNoWindow = "Could not create WebClient window";
    static constexpr const char* kLookupNotStarted = "Could start WSAAsyncGetHostByName()";
    static constexpr const char* kHostNotFound = "Host was not found";
    static constexpr const char* kConnectFailed = "Could not connect to server";
    static constexpr const char* kSendFailed = "Could not send URL request";
    static constexpr const char* kReceiveFailed = "Could not receive server response";
    static constexpr const char* kTimeOut = "Time-out";

    using Clock = std::function<std::uint32_t()>;

    WebClient();
    // Close().
    virtual ~WebClient();                                                      // slot 0
    // Called after every change of state; nothing here.
    virtual void StateChanged() {}                                             // slot 1

    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    void SetUserAgent(const std::string& text) { userAgent = text; }
    // Abandons any request in progress and starts a GET of url.
    void Get(const std::string& url, std::uint32_t timeoutMs, std::int32_t maxBytes);
    // Cancels the look-up, closes the socket and stops both timers.
    void Close();
    // Runs what is due now.
    void Pump();

    State GetState() const { return state; }
    const std::string& Response() const { return response; }
    const std::string& Request() const { return request; }

    void SetClock(Clock clock) { clock_ = std::move(clock); }
    void SetPort(std::uint16_t port) { port_ = port; }

    // The host of url: the text after the first "http://" up to the first '/' (no port is recognised).
    static std::string HostOf(const std::string& url);
    // url as it goes on the request line: blanks as "%20", line breaks and other control bytes
    // percent-encoded, everything else unchanged.
    static std::string TargetOf(const std::string& url);

private:
    enum class Phase { None, LookingUp, Connecting, Receiving };

    void SetState(State next, const char* text);
    void StartConnect(std::uint32_t address);
    void SendRequest();
    std::uint32_t Now() const;

    State state = Idle;
    std::string response;
    std::string request;
    std::string userAgent = "Velmoraware";
    platform::HostLookup lookup;
    platform::TcpSocket socket;
    std::int32_t maxBytes = 0;

    Phase phase_ = Phase::None;
    bool timeoutArmed_ = false;
    std::uint32_t timeoutAt_ = 0;
    bool pollArmed_ = false;
    std::uint32_t pollAt_ = 0;
    std::uint16_t port_ = 80;
    Clock clock_;
};

}  // namespace crash
