#pragma once
// Tokens for calls made while a page is being left. The engine refuses prompt() then, so the
// binding sends such a call as a beacon instead (hv_leaving_call.h), and the beacon's request does
// not say which frame sent it. A token stands for that: the binding of a frame of a trusted origin
// asks for one through prompt() while its document is alive (the call passes the origin check as
// every other does) and keeps it private; a beacon carrying it is carried out for that frame.
//
// A token is 128 random bits and names one page (by its browser id), the frame's origin and the
// page's main frame as it was when the token was issued. Documents of the same origin under a main
// frame of the same origin in one page can do the same things with it, so they share one token: a
// frame that reloads again and again does not pile up tokens. A page keeps at most kMaxPerPage
// tokens (the least recently issued goes first); all of a page's tokens go with the page.
//
// A token carries at most kMaxCallsPerPage calls from the time it was last issued, that is from the
// newest of its documents: a page that is left makes a bounded number of calls, whatever it sends.
//
// Pure; GUI thread. Owned by the bridge's leaving-call interceptor.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class IHvCallingPage;
class QUrl;
class QWebEnginePage;

// The name of the call through which the binding asks for its token.
inline constexpr char kHvLeaveTokenCall[] = "hvLeaveToken";

struct HvLeaveGrant {
    int browserId = 0;
    std::string frameOrigin;  // the calling frame's origin, as the engine gave it
    std::string mainFrameUrl; // the page's main frame when the token was last issued
};

class HvLeaveTokens {
public:
    static constexpr std::size_t kMaxPerPage = 64;
    static constexpr std::size_t kMaxCallsPerPage = 64;

    // The token for a frame of `frameOrigin` in page `browserId` whose main frame shows
    // `mainFrameUrl`: the one already issued for the same page, frame origin and main-frame origin
    // (its main frame URL then updated), else a new one.
    std::string Issue(int browserId, const std::string& frameOrigin, const std::string& mainFrameUrl);
    // The grant of `token`; std::nullopt for any text that is not a token in force.
    std::optional<HvLeaveGrant> Find(std::string_view token) const;
    // Counts one call under `token`; false when the token is not in force or has carried
    // kMaxCallsPerPage calls since it was last issued.
    bool TakeCall(std::string_view token);
    // Forgets every token of page `browserId`.
    void DropPage(int browserId);
    std::size_t Count() const { return m_entries.size(); }

private:
    struct Entry {
        HvLeaveGrant grant;
        std::string mainOrigin;
        std::uint64_t lastIssued = 0;
        std::size_t callsLeft = kMaxCallsPerPage;
    };

    // Drops the page's least recently issued token when it holds kMaxPerPage.
    void MakeRoomIn(int browserId);

    std::unordered_map<std::string, Entry> m_entries; // by token
    std::uint64_t m_issues = 0;
};

// Issues a page's tokens and watches the page, so that its tokens go with it. The dispatcher calls
// it for a call of kHvLeaveTokenCall from a trusted frame.
class IHvLeaveTokenIssuer {
public:
    virtual ~IHvLeaveTokenIssuer() = default;
    virtual std::string IssueLeaveToken(QWebEnginePage* page, const QUrl& frameOrigin,
                                        const IHvCallingPage& callingPage) = 0;
};
