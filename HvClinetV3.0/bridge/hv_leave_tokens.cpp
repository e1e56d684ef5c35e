/*
 * Keeps the leave tokens, each mapped to its grant, its main frame's origin, the issue count at
 * which it was last issued and its remaining calls. Issue reuses a token whose page, frame origin
 * and main-frame origin match and refreshes it. Otherwise it makes room and mints a new one. A
 * rising issue counter orders tokens by recency for eviction. TakeCall spends the call budget that
 * Issue refills.
 */
#include "bridge/hv_leave_tokens.h"

#include <QRandomGenerator>
#include <QUrl>

#include <array>

namespace {

std::string NewToken()
{
    std::array<quint32, 4> bits{};
    // Four 32-bit words from the system generator, each written as eight hex digits from the top
    // nibble down, give 32 lowercase hex characters.
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (quint32 word : bits)
        for (int shift = 28; shift >= 0; shift -= 4)
            token += kHex[(word >> shift) & 0xf];
    return token;
}

// Scheme, host and port: the part of the main frame's URL that the calls allowed while leaving
// depend on (the store's key uses scheme and host).
std::string OriginOf(const std::string& url)
{
    const QUrl parsed(QString::fromStdString(url));
    if (!parsed.isValid() || parsed.host().isEmpty())
        return url;
    const QString origin = parsed.scheme() + QStringLiteral("://") + parsed.host(QUrl::FullyEncoded) +
                           QLatin1Char(':') + QString::number(parsed.port());
    return origin.toStdString();
}

} // namespace

std::string HvLeaveTokens::Issue(int browserId, const std::string& frameOrigin, const std::string& mainFrameUrl)
{
    const std::string mainOrigin = OriginOf(mainFrameUrl);
    ++m_issues;
    for (auto& [token, entry] : m_entries) {
        if (entry.grant.browserId == browserId && entry.grant.frameOrigin == frameOrigin &&
            entry.mainOrigin == mainOrigin) {
            // Reissuing refreshes the shared token's recency and refills its call budget.
            entry.grant.mainFrameUrl = mainFrameUrl;
            entry.lastIssued = m_issues;
            entry.callsLeft = kMaxCallsPerPage;
            return token;
        }
    }
    MakeRoomIn(browserId);
    std::string token = NewToken();
    m_entries[token] = Entry{HvLeaveGrant{browserId, frameOrigin, mainFrameUrl}, mainOrigin, m_issues};
    return token;
}

std::optional<HvLeaveGrant> HvLeaveTokens::Find(std::string_view token) const
{
    const auto found = m_entries.find(std::string(token));
    if (found == m_entries.end())
        return std::nullopt;
    return found->second.grant;
}

bool HvLeaveTokens::TakeCall(std::string_view token)
{
    const auto found = m_entries.find(std::string(token));
    if (found == m_entries.end() || found->second.callsLeft == 0)
        return false;
    --found->second.callsLeft;
    return true;
}

void HvLeaveTokens::DropPage(int browserId)
{
    std::erase_if(m_entries, [browserId](const auto& item) { return item.second.grant.browserId == browserId; });
}

void HvLeaveTokens::MakeRoomIn(int browserId)
{
    std::size_t held = 0;
    auto oldest = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.grant.browserId != browserId)
            continue;
        ++held;
        if (oldest == m_entries.end() || it->second.lastIssued < oldest->second.lastIssued)
            oldest = it;
    }
    // Issue adds a single token after each call here, so a page never holds more than kMaxPerPage.
    if (held >= kMaxPerPage)
        m_entries.erase(oldest);
}
