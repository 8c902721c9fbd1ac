// WebClient; see web_client.h.
#include "crash/web_client.h"

#include <algorithm>

#include "platform/clock.h"

namespace crash {
namespace {

// Fetches one URL in small steps taken from the owner's loop. Get starts the look-up and arms the
// time-out, and repeated Pump calls move phase_ from look-up to connect to receive. SetState
// records the outcome and then calls StateChanged. Due times are 32-bit millisecond ticks,
// compared through Reached because they wrap.
constexpr std::uint32_t kFirstPollMs = 1;
constexpr std::uint32_t kPollAgainMs = 250;

// a is at or after b on the wrapping 32-bit tick.
bool Reached(std::uint32_t now, std::uint32_t at)
{
    // The signed difference copes with the wrap: now 10 and at 0xFFFFFFF0 give 26, so the time has
    // come; it holds for spans below 2^31 ms, about 24 days.
    return static_cast<std::int32_t>(now - at) >= 0;
}

}  // namespace

WebClient::WebClient() = default;

WebClient::~WebClient()
{
    Close();
}

std::uint32_t WebClient::Now() const
{
    return clock_ ? clock_() : platform::TickCount();
}

std::string WebClient::HostOf(const std::string& url)
{
    std::size_t start = url.find("http://");
    if (start == std::string::npos) return "";
    std::string host = url.substr(start + 7, 9999);
    std::size_t slash = host.find('/');
    if (slash != std::string::npos) host.resize(slash);
    return host;
}

std::string WebClient::TargetOf(const std::string& url)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string target;
    target.reserve(url.size() + 16);
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            target += "%20";
        } else if (byte < 0x20 || byte == 0x7F) {
            // A line break on the request line would end it and start a header of the report's choosing.
            target += '%';
            // A line feed, 0x0A, becomes "%0A".
            target += kHex[byte >> 4];
            target += kHex[byte & 15];
        } else {
            target += c;
        }
    }
    return target;
}

void WebClient::SetState(State next, const char* text)
{
    state = next;
    // A null text keeps the response, which is how Done preserves the received bytes.
    if (text != nullptr) response = text;
    StateChanged();
}

void WebClient::Close()
{
    // The state is left alone, so callers that end a request set it themselves afterwards.
    lookup.Cancel();
    socket.Close();
    phase_ = Phase::None;
    timeoutArmed_ = false;
    pollArmed_ = false;
}

void WebClient::Get(const std::string& url, std::uint32_t timeoutMs, std::int32_t maxBytesWanted)
{
    Close();
    if (url.find("http://") == std::string::npos) {
        SetState(Failed, kInvalidUrl);
        return;
    }
    std::string host = HostOf(url);
    request = "GET " + TargetOf(url) + " HTTP/1.0\r\nUser-Agent:" + userAgent + "\r\n\r\n";
    state = Busy;
    StateChanged();
    if (!lookup.Start(host)) {
        SetState(Failed, kLookupNotStarted);
        return;
    }
    phase_ = Phase::LookingUp;
    timeoutArmed_ = true;
    timeoutAt_ = Now() + timeoutMs;
    // A negative limit becomes 0, so the buffer size in SendRequest cannot go negative.
    maxBytes = std::max<std::int32_t>(maxBytesWanted, 0);
}

void WebClient::StartConnect(std::uint32_t address)
{
    switch (socket.Connect(address, port_)) {
    case platform::SocketResult::Done:
        SendRequest();
        break;
    case platform::SocketResult::WouldBlock:
        phase_ = Phase::Connecting;
        break;
    case platform::SocketResult::Failed:
        socket.Close();
        phase_ = Phase::None;
        SetState(Failed, kConnectFailed);
        break;
    }
}

void WebClient::SendRequest()
{
    // Results other than Done count as failure, a would-block included; the request is not
    // retried.
    if (socket.Send(request.data(), request.size()) != platform::SocketResult::Done) {
        Close();
        SetState(Failed, kSendFailed);
        return;
    }
    // Receive writes straight into this string, so it must be sized before the first poll; Pump
    // trims it to the bytes received.
    response.assign(static_cast<std::size_t>(maxBytes) + 1, '\0');
    phase_ = Phase::Receiving;
    pollArmed_ = true;
    pollAt_ = Now() + kFirstPollMs;
}

void WebClient::Pump()
{
    // One clock reading serves the whole pass, so a poll armed by SendRequest below, due 1 ms
    // after a later reading, waits for another pass.
    std::uint32_t now = Now();
    if (phase_ == Phase::LookingUp) {
        std::uint32_t address = 0;
        platform::HostLookup::State found = lookup.Poll(&address);
        if (found == platform::HostLookup::State::Found) {
            lookup.Cancel();
            StartConnect(address);
        } else if (found != platform::HostLookup::State::Pending) {
            lookup.Cancel();
            phase_ = Phase::None;
            SetState(Failed, kHostNotFound);
        }
    }
    if (phase_ == Phase::Connecting) {
        platform::SocketResult connected = socket.ConnectResult();
        if (connected == platform::SocketResult::Done) {
            SendRequest();
        } else if (connected == platform::SocketResult::Failed) {
            socket.Close();
            phase_ = Phase::None;
            SetState(Failed, kConnectFailed);
        }
    }
    if (phase_ == Phase::Receiving && pollArmed_ && Reached(now, pollAt_)) {
        std::size_t received = 0;
        platform::SocketResult result = socket.Receive(response.data(), static_cast<std::size_t>(maxBytes), &received);
        if (result == platform::SocketResult::WouldBlock) {
            pollAt_ = now + kPollAgainMs;
        } else if (result == platform::SocketResult::Failed) {
            Close();
            SetState(Failed, kReceiveFailed);
        } else {
            // Close disarms the time-out before Done is set, so a finished answer cannot turn into
            // TimedOut.
            Close();
            response.resize(received);
            SetState(Done, nullptr);
        }
    }
    // Checked last, so an answer that arrives in the same pass as the deadline wins.
    if (timeoutArmed_ && Reached(now, timeoutAt_)) {
        Close();
        SetState(TimedOut, kTimeOut);
    }
}

}  // namespace crash
