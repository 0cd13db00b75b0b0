/*
 * Encodes device requests and decodes device replies at fixed byte offsets. A request starts with
 * a 23-byte header: target MAC at 0..5, ID at 6..13, password at 14..21, command at 22. Find and
 * clear requests are 32 bytes and repeat the MAC after the header. A reply is first copied into a
 * zeroed 210-byte buffer, so every offset read stays inside the buffer. It is then checked for the
 * "OK" status and, for a find reply, for the asked-for MAC before its fields are turned into the
 * texts of a SysInfoRecord.
 */
#include "core/link/CommandCodec.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace corvane {

namespace {

// Offsets of the IP-find reply fields.
constexpr std::size_t kOffStatus = 23;
// The device's own MAC fills 25..30. The base port follows at 31..32, high byte first.
constexpr std::size_t kOffMac = 25;
constexpr std::size_t kOffBasePort = 31;
constexpr std::size_t kOffIp = 33;
constexpr std::size_t kOffTcpState = 49;
constexpr std::size_t kOffCurPort = 65;
constexpr std::size_t kOffClientPort = 67;
constexpr std::size_t kOffClientMac = 129;
constexpr std::size_t kOffClientIp = 135;
constexpr std::size_t kOffServerMac = 139;
// Both timers are stored low byte first: the state timer in four bytes (148..151) and the power-on
// timer in five (152..156).
constexpr std::size_t kOffStateTimer = 148;
constexpr std::size_t kOffPowerOnTimer = 152;
constexpr std::size_t kOffModeByte = 178;
constexpr std::size_t kOffServerIp = 181;
constexpr std::size_t kOffServerPort = 185;
constexpr std::size_t kOffCurTcpMode = 192;
// The router address fills 204..207, the last field that fits in the 210-byte buffer.
constexpr std::size_t kOffRouter = 204;

// The received bytes copied into a zeroed reply buffer, as the socket read leaves them.
std::array<std::uint8_t, kReplyBufferSize> ReplyBuffer(std::span<const std::uint8_t> received)
{
    // Bytes past the end of a short reply stay zero, and anything past 210 bytes is dropped.
    std::array<std::uint8_t, kReplyBufferSize> buf{};
    std::copy_n(received.begin(), std::min(received.size(), buf.size()), buf.begin());
    return buf;
}

template <std::size_t N>
MacAddress MacAt(const std::array<std::uint8_t, N>& buf, std::size_t offset)
{
    MacAddress mac{};
    // The offset must leave six bytes before the end of `buf`. The largest offset used here, 139,
    // ends at 145.
    std::copy_n(buf.begin() + static_cast<std::ptrdiff_t>(offset), mac.size(), mac.begin());
    return mac;
}

template <std::size_t N>
Ipv4Address IpAt(const std::array<std::uint8_t, N>& buf, std::size_t offset)
{
    Ipv4Address ip{};
    std::copy_n(buf.begin() + static_cast<std::ptrdiff_t>(offset), ip.size(), ip.begin());
    return ip;
}

Datagram BuildMacRepeatRequest(const MacAddress& mac, std::string_view id, std::string_view password,
                               std::uint8_t command)
{
    // The MAC is repeated at 23..28, right after the header, and bytes 29..31 stay zero.
    Datagram request(32, 0);
    BuildCommandHeader(request, mac, id, password, command);
    std::copy(mac.begin(), mac.end(), request.begin() + kCommandHeaderSize);
    return request;
}

} // namespace

// Writes exactly kTextFieldSize bytes, so `request` must hold offset + 8 bytes. Indexing is
// unchecked.
void PutTextField(Datagram& request, std::size_t offset, std::string_view text)
{
    for (std::size_t i = 0; i < kTextFieldSize; ++i) {
        request[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
    }
}

void BuildCommandHeader(Datagram& request, const MacAddress& mac, std::string_view id, std::string_view password,
                        std::uint8_t command)
{
    std::copy(mac.begin(), mac.end(), request.begin());
    PutTextField(request, 6, id);
    PutTextField(request, 14, password);
    request[22] = command;
}

Datagram BuildFindRequest(const MacAddress& mac, std::string_view id, std::string_view password)
{
    return BuildMacRepeatRequest(mac, id, password, kCmdFindIp);
}

Datagram BuildClearRequest(const MacAddress& mac, std::string_view id, std::string_view password)
{
    return BuildMacRepeatRequest(mac, id, password, kCmdClearIp);
}

bool IsStatusOk(std::span<const std::uint8_t> received)
{
    // Needs at least 25 bytes. A buffer from ReplyBuffer always passes this length test, so only
    // the two characters decide.
    return received.size() > kOffStatus + 1 && received[kOffStatus] == 'O' && received[kOffStatus + 1] == 'K';
}

FindReply ParseFindReply(std::span<const std::uint8_t> received, const MacAddress& target)
{
    FindReply reply;
    const auto buf = ReplyBuffer(received);
    // The status is checked before the MAC, so a refused reply is never compared with the target.
    if (!IsStatusOk(buf)) {
        reply.outcome = FindOutcome::Refused;
        return reply;
    }
    // A reply whose MAC at offset 0 is not the asked-for one, for example another device answering
    // the broadcast, is reported as OtherDevice and not decoded.
    if (MacAt(buf, 0) != target) {
        reply.outcome = FindOutcome::OtherDevice;
        return reply;
    }
    reply.outcome = FindOutcome::Found;
    reply.ip = IpAt(buf, kOffIp);

    // Ports are two bytes, high byte first. For example, 0x13 0x88 gives "5000".
    auto port = [&](std::size_t off) { return PortText(buf[off], buf[off + 1]); };
    SysInfoRecord& r = reply.record;
    r.m_strMac = MacText(MacAt(buf, kOffMac));
    r.m_strBasePort = port(kOffBasePort);
    r.m_strIP = IpText(reply.ip);
    r.m_nTcpState = buf[kOffTcpState];
    r.m_strCurPort = port(kOffCurPort);
    r.m_strClientPort = port(kOffClientPort);
    r.m_strClientMac = MacText(MacAt(buf, kOffClientMac));
    r.m_strClientIP = IpText(IpAt(buf, kOffClientIp));
    r.m_strServerMac = MacText(MacAt(buf, kOffServerMac));

    std::uint32_t stateTicks = 0;
    // Bytes 40 42 0F 00 at 148..151 give 0x000F4240 = 1,000,000 ticks, which StateTimerText shows
    // as "5675".
    for (int i = 3; i >= 0; --i) {
        stateTicks = (stateTicks << 8) | buf[kOffStateTimer + static_cast<std::size_t>(i)];
    }
    r.m_strStateTimer = StateTimerText(stateTicks);

    std::uint64_t powerTicks = 0;
    // Five bytes give a 40-bit count, which fits in the 64-bit accumulator.
    for (int i = 4; i >= 0; --i) {
        powerTicks = (powerTicks << 8) | buf[kOffPowerOnTimer + static_cast<std::size_t>(i)];
    }
    r.m_strPowerOnTimer = PowerOnTimerText(powerTicks);

    // Both modes take the one byte at 178. IpSetupModeText and TcpModeSetupText then read
    // different parts of it.
    r.m_nIpMode = buf[kOffModeByte];
    r.m_nTcpMode = buf[kOffModeByte];
    r.m_strServerIP = IpText(IpAt(buf, kOffServerIp));
    r.m_strServerPort = port(kOffServerPort);
    r.m_nCurTcpMode = buf[kOffCurTcpMode];
    r.m_strRouter = IpText(IpAt(buf, kOffRouter));
    return reply;
}

ClearOutcome ParseClearReply(std::span<const std::uint8_t> received)
{
    const auto buf = ReplyBuffer(received);
    // Byte 22 must echo the clear command before the status counts. A reply shorter than 23 bytes
    // reads zero there and is NotClearReply.
    if (buf[22] != kCmdClearIp) {
        return ClearOutcome::NotClearReply;
    }
    return IsStatusOk(buf) ? ClearOutcome::Cleared : ClearOutcome::Refused;
}

std::string IpText(const Ipv4Address& ip)
{
    return std::to_string(ip[0]) + '.' + std::to_string(ip[1]) + '.' + std::to_string(ip[2]) + '.' +
           std::to_string(ip[3]);
}

std::string PortText(std::uint8_t high, std::uint8_t low)
{
    // Bytes 0x04 0x00 give 1024.
    return std::to_string(high * 256 + low);
}

std::uint64_t StateTimerMilliseconds(std::uint32_t ticks)
{
    // Each tick is 5675 ns. Multiplying first, in 64 bits, keeps precision: the largest 32-bit
    // count times 5675 still fits. The result is cut to whole milliseconds.
    return std::uint64_t{ticks} * 227 * 25 / 1000000;
}

std::string StateTimerText(std::uint32_t ticks)
{
    return std::to_string(StateTimerMilliseconds(ticks));
}

std::uint64_t PowerOnSeconds(std::uint64_t ticks)
{
    // A 40-bit count times 5675 fits in 64 bits. For example, 1,000,000,000 ticks gives 5675 s,
    // which PowerOnTimerText shows as "94 (m) 35 (s)".
    return ticks * 227 * 25 / 1000000000;
}

std::string PowerOnTimerText(std::uint64_t ticks)
{
    const std::uint64_t seconds = PowerOnSeconds(ticks);
    return std::to_string(seconds / 60) + " (m) " + std::to_string(seconds % 60) + " (s)";
}

std::string IpSetupModeText(int ipMode)
{
    // Values 0 to 3 are dynamic. Any other value, including a negative one through the unsigned
    // cast, is static.
    return static_cast<unsigned>(ipMode) < 4 ? "Dynamic DHCP" : "Static DHCP";
}

std::string TcpModeSetupText(int ipMode, int tcpMode)
{
    // From 4 up, the TCP mode is offset by 4. For example, mode byte 6 gives t = 2, "Client and
    // Server". Any t other than 1 or 2 shows as "Client".
    const int t = static_cast<unsigned>(ipMode) >= 4 ? tcpMode - 4 : tcpMode;
    if (t == 2) {
        return "Client and Server";
    }
    return t == 1 ? "Server" : "Client";
}

std::string CurrentTcpStateText(int tcpState)
{
    // Only 1 is "listen"; every other value shows as "connect".
    return tcpState == 1 ? "listen" : "connect";
}

std::string CurrentTcpModeText(int curTcpMode)
{
    // 0 and any value other than 1 or 2 show as "Invalid State".
    if (curTcpMode == 1) {
        return "Server";
    }
    return curTcpMode == 2 ? "Client" : "Invalid State";
}

} // namespace corvane
