// Calls made while a page is being left: the leave tokens, the beacon address and the token call.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

#include <set>

#include "bridge/hv_cef_client_v8_handler.h"
#include "bridge/hv_leave_tokens.h"
#include "bridge/hv_leaving_call.h"
#include "fake_calling_page.h"
#include "support/fake_main_window.h"
#include "support/fake_process_control.h"
#include "support/recording_message_box.h"
#include "support/recording_services.h"

namespace {

// Two keys that share scheme, host and port, so a token issued for them can be checked against
// variants that change just one part.
const std::string kFrame = "http://127.0.0.1:8080";
const std::string kMain = "http://127.0.0.1:8080/app/top.html";

// Only exactly 32 characters, each a digit or lowercase a to f, pass; an uppercase letter or a
// wrong length fails.
bool IsTokenText(const std::string& token)
{
    return token.size() == 32 && token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(LeaveTokens, OneTokenStandsForAPageAFrameOriginAndAMainFrameOrigin)
{
    HvLeaveTokens tokens;
    const std::string first = tokens.Issue(1, kFrame, kMain);
    EXPECT_TRUE(IsTokenText(first)) << first;
    // Another document of the same origin under the same main origin (a reload, another path).
    EXPECT_EQ(tokens.Issue(1, kFrame, "http://127.0.0.1:8080/app/other.html?x"), first);
    // Issuing again under the same key keeps the token and replaces the grant's main frame URL
    // with the newest one.
    EXPECT_EQ(tokens.Find(first)->mainFrameUrl, "http://127.0.0.1:8080/app/other.html?x");

    // Each later Issue changes one part of the key (browser id, frame host, main port, main
    // scheme), so five distinct tokens in the set and a Count of five show that each part keys a
    // separate token.
    const std::set<std::string> all{first, tokens.Issue(2, kFrame, kMain),
                                    tokens.Issue(1, "http://localhost:8080", kMain),
                                    tokens.Issue(1, kFrame, "http://127.0.0.1:9090/app/top.html"),
                                    tokens.Issue(1, kFrame, "https://127.0.0.1:8080/app/top.html")};
    EXPECT_EQ(all.size(), 5u);
    EXPECT_EQ(tokens.Count(), 5u);
    // Issuing an existing key returns its token, and the grant found for it holds that key's
    // browser id, frame origin and latest main URL.
    const std::optional<HvLeaveGrant> grant = tokens.Find(tokens.Issue(2, kFrame, kMain));
    ASSERT_TRUE(grant);
    EXPECT_EQ(grant->browserId, 2);
    EXPECT_EQ(grant->frameOrigin, kFrame);
    EXPECT_EQ(grant->mainFrameUrl, kMain);
}

TEST(LeaveTokens, OnlyATokenInForceIsFound)
{
    HvLeaveTokens tokens;
    const std::string token = tokens.Issue(1, kFrame, kMain);
    const std::string other = tokens.Issue(2, kFrame, kMain);
    std::string changed = token;
    // Swaps one character for another hex digit, so the guess keeps the token's form but differs
    // in a single place.
    changed[5] = changed[5] == 'a' ? 'b' : 'a';
    std::string upper = token;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> guesses{std::string(), std::string(32, '0'), changed, token.substr(1), token + "0"};
    // Uppercasing changes nothing in a token made only of digits, and then it would be the token
    // itself, so it is a guess only when it differs.
    if (upper != token)
        guesses.push_back(upper);
    for (const std::string& guess : guesses)
        EXPECT_FALSE(tokens.Find(guess)) << guess;

    // Dropping page 1 removes its token while page 2's token stays findable.
    tokens.DropPage(1);
    EXPECT_FALSE(tokens.Find(token));
    EXPECT_TRUE(tokens.Find(other));
}

TEST(LeaveTokens, APageHoldsABoundedNumberAndLosesTheLeastRecentlyIssued)
{
    HvLeaveTokens tokens;
    const std::string main = tokens.Issue(1, kFrame, kMain);
    const std::string second = tokens.Issue(1, kFrame, "http://h1/");
    const std::string otherPage = tokens.Issue(2, kFrame, kMain);
    // Starts at 2 because the main and second tokens already take two of page 1's places, so after
    // the loop page 1 holds exactly kMaxPerPage tokens.
    for (std::size_t i = 2; i < HvLeaveTokens::kMaxPerPage; ++i)
        tokens.Issue(1, kFrame, "http://h" + std::to_string(i) + "/");
    // Full: the main frame's token, issued again, is the most recent; the next new one pushes out the
    // least recently issued.
    EXPECT_EQ(tokens.Issue(1, kFrame, kMain), main);
    // The page is full, and the main token was just issued again, so the token pushed out is the
    // second one, now the least recently issued.
    tokens.Issue(1, kFrame, "http://new/");
    EXPECT_TRUE(tokens.Find(main));
    EXPECT_FALSE(tokens.Find(second));
    EXPECT_TRUE(tokens.Find(otherPage));
    // Page 1 is back at its bound and page 2 adds its single token.
    EXPECT_EQ(tokens.Count(), HvLeaveTokens::kMaxPerPage + 1);
}

// A token of the right form that no HvLeaveTokens in this file issues, and a store call whose
// value holds a space, a non-ASCII letter, & and ?, which must come through the query unchanged.
const std::string kToken = "0123456789abcdef0123456789abcdef";
const std::string kStoreCall =
    R"({"n":"setStorageValue","u":"http://127.0.0.1/p","a":[{"t":"string","v":"k"},{"t":"string","v":"v ü&?"}]})";

struct LeavingCall {
    std::string token;
    HvBridgeCall call;
};

// The token and call of a URL that holds a whole call, as the client reads it.
std::optional<LeavingCall> ParseHvLeavingCall(const QUrl& url)
{
    // A beacon with a count other than 1 is one part of a longer call, and yields no call here.
    const std::optional<HvLeavingBeacon> beacon = ParseHvLeavingBeacon(url);
    if (!beacon || beacon->count != 1)
        return std::nullopt;
    std::optional<HvBridgeCall> call = ParseHvLeavingCallText(beacon->text);
    if (!call)
        return std::nullopt;
    return LeavingCall{beacon->token, std::move(*call)};
}

// Percent-encodes the whole call JSON, so its & and ? (%26, %3F) and the UTF-8 bytes of ü cannot
// split or end the query.
QUrl LeavingUrl(const std::string& prefix, const std::string& token, const std::string& call)
{
    return QUrl(QString::fromStdString(prefix + token + "?") +
                QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(call))));
}

// A whole call at the leaving-call address gives back the exact token, the call's name and frame
// URL, and its decoded arguments.
TEST(LeavingCall, TheAddressCarriesTheTokenAndAnAllowedCall)
{
    const std::optional<LeavingCall> leaving =
        ParseHvLeavingCall(LeavingUrl(kHvLeavingCallAddress, kToken, kStoreCall));
    ASSERT_TRUE(leaving);
    EXPECT_EQ(leaving->token, kToken);
    EXPECT_EQ(leaving->call.name, "setStorageValue");
    EXPECT_EQ(leaving->call.frameUrl, "http://127.0.0.1/p");
    ASSERT_EQ(leaving->call.Count(), 2);
    EXPECT_EQ(leaving->call.At(1).StringValue(), "v ü&?");
    const std::string ajax = R"({"n":"nativeAjax","u":"http://127.0.0.1/p","a":[{"t":"string","v":"x"}]})";
    EXPECT_TRUE(ParseHvLeavingCall(LeavingUrl(kHvLeavingCallAddress, kToken, ajax)));
}

TEST(LeavingCall, AnythingElseIsNoCallButStillGoesToTheAddress)
{
    const std::string address = kHvLeavingCallAddress;
    const std::string otherCall = R"({"n":"getStorageValue","u":"","a":[{"t":"string","v":"k"}]})";
    // Each URL fails in one way: the scheme, port or user part of the address, an uppercase, short
    // or extended token, a call name other than setStorageValue or nativeAjax, text that is not
    // JSON, or no query at all.
    const std::vector<QUrl> urls = {
        LeavingUrl("http://hv-leaving-call.invalid/", kToken, kStoreCall),
        LeavingUrl("https://hv-leaving-call.invalid:444/", kToken, kStoreCall),
        LeavingUrl("https://user@hv-leaving-call.invalid/", kToken, kStoreCall),
        LeavingUrl(address, "0123456789ABCDEF0123456789ABCDEF", kStoreCall),
        LeavingUrl(address, kToken.substr(1), kStoreCall),
        LeavingUrl(address, kToken + "/x", kStoreCall),
        LeavingUrl(address, kToken, otherCall),
        LeavingUrl(address, kToken, R"({"n":"exitApplication","u":"","a":[]})"),
        LeavingUrl(address, kToken, "not json"),
        QUrl(QString::fromStdString(address + kToken)),
    };
    for (const QUrl& url : urls) {
        EXPECT_FALSE(ParseHvLeavingCall(url)) << url.toString().toStdString();
        // Though none is a call, each still counts as a leaving-call URL by its host.
        EXPECT_TRUE(IsHvLeavingCallUrl(url)) << url.toString().toStdString();
    }
    // A host that only begins with the address's host, or a path that holds its name, is not the
    // address.
    EXPECT_FALSE(IsHvLeavingCallUrl(
        QUrl(QStringLiteral("https://hv-leaving-call.invalid.example/") + QString::fromStdString(kToken))));
    EXPECT_FALSE(IsHvLeavingCallUrl(QUrl(QStringLiteral("http://127.0.0.1/hv-leaving-call.invalid"))));
}

TEST(LeaveTokens, ATokenCarriesABoundedNumberOfCallsFromItsLastIssue)
{
    HvLeaveTokens tokens;
    const std::string token = tokens.Issue(1, kFrame, kMain);
    const std::string other = tokens.Issue(1, "http://localhost:8080", kMain);
    // Each TakeCall spends one of the token's calls, and all kMaxCallsPerPage succeed.
    for (std::size_t i = 0; i < HvLeaveTokens::kMaxCallsPerPage; ++i)
        ASSERT_TRUE(tokens.TakeCall(token)) << i;
    EXPECT_FALSE(tokens.TakeCall(token));
    // Another token of the same page still has its own calls, so the count is kept per token.
    EXPECT_TRUE(tokens.TakeCall(other));
    // A token that was never issued has no calls to take.
    EXPECT_FALSE(tokens.TakeCall(kToken));
    // The next document of the origin: the same token, carrying calls again.
    EXPECT_EQ(tokens.Issue(1, kFrame, kMain), token);
    EXPECT_TRUE(tokens.TakeCall(token));
}

QUrl PartUrl(const std::string& path, const std::string& text)
{
    // The text goes into the query as given, without further encoding, so the part keeps the exact
    // characters passed.
    return QUrl(QString::fromStdString(kHvLeavingCallAddress + kToken + path + "?" + text));
}

TEST(LeavingCall, APartNamesItsCallItsIndexAndTheNumberOfParts)
{
    // After the token the path names the call id, the part's index and the number of parts.
    const std::optional<HvLeavingBeacon> part = ParseHvLeavingBeacon(PartUrl("/frame1-2/3/8", "%7B%22n"));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->token, kToken);
    EXPECT_EQ(part->callId, "frame1-2");
    EXPECT_EQ(part->index, 3);
    EXPECT_EQ(part->count, 8);
    EXPECT_EQ(part->text, "%7B%22n");
    // A part is no whole call.
    EXPECT_FALSE(ParseHvLeavingCall(PartUrl("/frame1-2/3/8", "%7B%22n")));

    // Refused: a count of 1, an index not below the count, a count of 9 where 8 passes above, a
    // leading zero, a negative or non-numeric index, too few or too many segments, and an id that
    // is empty or holds an uppercase letter or underscore.
    for (const char* path : {"/id/0/1", "/id/8/8", "/id/0/9", "/id/01/8", "/id/-1/8", "/id/0", "/id/0/2/x", "//0/2",
                             "/ID/0/2", "/i_d/0/2", "/id/a/2"})
        EXPECT_FALSE(ParseHvLeavingBeacon(PartUrl(path, "x"))) << path;
    // Part text may be kPartChars long and no longer.
    EXPECT_FALSE(ParseHvLeavingBeacon(
        PartUrl("/id/0/2", std::string(static_cast<std::size_t>(HvLeavingBeacon::kPartChars) + 1, 'x'))));
    EXPECT_TRUE(ParseHvLeavingBeacon(
        PartUrl("/id/0/2", std::string(static_cast<std::size_t>(HvLeavingBeacon::kPartChars), 'x'))));
}

HvLeavingBeacon Part(const std::string& id, int index, int count, const QByteArray& text,
                     const std::string& token = kToken)
{
    // Builds the beacon directly, so these tests skip URL parsing and reach HvLeavingCallParts
    // alone.
    return HvLeavingBeacon{token, id, index, count, text};
}

TEST(LeavingCallParts, PartsInAnyOrderMakeTheWholeCallOnce)
{
    HvLeavingCallParts parts;
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromStdString(kStoreCall));
    const QByteArray a = encoded.left(10), b = encoded.mid(10, 20), c = encoded.mid(30);
    // Nothing is held yet, and the last of three parts alone makes no whole call.
    EXPECT_FALSE(parts.Holds(Part("x", 2, 3, c)));
    EXPECT_FALSE(parts.Add(Part("x", 2, 3, c)));
    // Once a part of call x is in, another part of it counts as held.
    EXPECT_TRUE(parts.Holds(Part("x", 0, 3, a)));
    EXPECT_FALSE(parts.Add(Part("x", 2, 3, "twice")));                 // a part already in is not taken again
    EXPECT_FALSE(parts.Add(Part("x", 0, 4, a)));                       // nor one that counts otherwise
    EXPECT_FALSE(parts.Add(Part("x", 0, 3, a, std::string(32, 'f')))); // another token's call
    // The real first part goes in, but part 1 is still missing, so there is no whole call yet.
    EXPECT_FALSE(parts.Add(Part("x", 0, 3, a)));
    // The three parts came in as 2, 0 and 1, and the whole is their text joined in index order,
    // equal to the full encoding; the refused parts left no trace in it.
    const std::optional<QByteArray> whole = parts.Add(Part("x", 1, 3, b));
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, encoded);
    // The joined text parses as the call and decodes the non-ASCII value.
    const std::optional<HvBridgeCall> call = ParseHvLeavingCallText(*whole);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->At(1).StringValue(), "v ü&?");
    // A finished call is no longer held.
    EXPECT_FALSE(parts.Holds(Part("x", 0, 3, a)));
}

TEST(LeavingCallParts, WhatIsHeldIsBoundedAndTheCallsBegunLongestAgoGoFirst)
{
    HvLeavingCallParts parts;
    const QByteArray part(HvLeavingBeacon::kPartChars, 'x');
    // As many one-part-begun calls as the held-character budget fits; with a budget of ten parts'
    // worth, ten calls c0 to c9 fill it exactly.
    const int callsHeld = static_cast<int>(HvLeavingCallParts::kMaxHeldChars / part.size());
    for (int i = 0; i < callsHeld; ++i)
        ASSERT_FALSE(parts.Add(Part("c" + std::to_string(i), 0, 2, part)));
    EXPECT_TRUE(parts.Holds(Part("c0", 1, 2, part)));
    // One more begun call goes over the budget and pushes out c0, the call begun longest ago,
    // while c1 stays.
    ASSERT_FALSE(parts.Add(Part("new", 0, 2, part)));
    EXPECT_FALSE(parts.Holds(Part("c0", 1, 2, part)));
    EXPECT_TRUE(parts.Holds(Part("c1", 1, 2, part)));
    // Parts that make their calls whole push nothing out.
    EXPECT_TRUE(parts.Add(Part("new", 1, 2, part)));
    EXPECT_TRUE(parts.Add(Part("c1", 1, 2, part)));
    EXPECT_TRUE(parts.Add(Part("c2", 1, 2, part)));
}

// One case: the request's initiator origin, its first-party URL, the page's current URL (empty
// when there is none) and whether it is admitted.
struct InitiatorCase {
    const char* name;
    const char* initiator;
    const char* firstParty;
    const char* pageUrl;
    bool admitted;
};

class LeavingCallInitiator : public testing::TestWithParam<InitiatorCase> {};

// The grant: a frame of http://localhost:8080 under a main frame of http://127.0.0.1:8080.
TEST_P(LeavingCallInitiator, OnlyTheDocumentTheTokenWasIssuedToIsAdmitted)
{
    const HvLeaveGrant grant{1, "http://localhost:8080", kMain};
    const InitiatorCase& c = GetParam();
    EXPECT_EQ(IsFromGrantedDocument(grant, QUrl(QLatin1String(c.initiator)), QUrl(QLatin1String(c.firstParty)),
                                    QUrl(QLatin1String(c.pageUrl))),
              c.admitted);
}

// As the cases show, the initiator must be the grant's frame origin, with a trailing slash
// allowed; the first party is admitted when it is of the main frame's scheme and host, at any
// port, or when it equals the page's current URL.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingCallInitiator,
    testing::Values(InitiatorCase{"TheFrameUnderItsPage", "http://localhost:8080", kMain.c_str(), "", true},
                    InitiatorCase{"OriginAsTheEngineWritesIt", "http://localhost:8080/", kMain.c_str(), "", true},
                    InitiatorCase{"PageShowsAnotherSiteNow", "http://localhost:8080",
                                  "http://elsewhere.localhost/next.html", "http://elsewhere.localhost/next.html", true},
                    InitiatorCase{"PageGoneTopSiteOnly", "http://localhost:8080", "http://127.0.0.1/", "", true},
                    InitiatorCase{"FrameOfAnotherSite", "http://127.0.0.2:8080", kMain.c_str(), "", false},
                    InitiatorCase{"FrameOfAnotherPort", "http://localhost:9090", kMain.c_str(), "", false},
                    InitiatorCase{"FrameOfAnotherScheme", "https://localhost:8080", kMain.c_str(), "", false},
                    InitiatorCase{"SiblingHost", "http://evil.localhost:8080", kMain.c_str(), "", false},
                    InitiatorCase{"NoInitiator", "", kMain.c_str(), "", false},
                    InitiatorCase{"OpaqueInitiator", "null", kMain.c_str(), "", false},
                    InitiatorCase{"AnotherPagesTopSite", "http://localhost:8080", "http://127.0.0.2:8080/top.html",
                                  "http://127.0.0.1:8080/app/top.html", false},
                    InitiatorCase{"AnotherSchemeAtTop", "http://localhost:8080", "https://127.0.0.1:8080/app/top.html",
                                  "", false},
                    InitiatorCase{"NoFirstParty", "http://localhost:8080", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Records what it was asked to issue.
class RecordingIssuer final : public IHvLeaveTokenIssuer {
public:
    std::string IssueLeaveToken(QWebEnginePage*, const QUrl& frameOrigin, const IHvCallingPage& page) override
    {
        // Records the frame origin and the page's main frame URL for each request, and answers
        // every one with the same fixed token.
        asked.push_back(frameOrigin.toString().toStdString() + " " + page.MainFrameUrl());
        return "token";
    }
    std::vector<std::string> asked;
};

struct TokenCallHarness {
    explicit TokenCallHarness(IHvLeaveTokenIssuer* issuer)
        : handler(services.Services(), HvBridgePlatform{boxes, processes, mainWindow, "/opt/hv/HvClinetV3.0", ""},
                  pages, HvTrustedOrigins({"127.0.0.1"}, "http://start.example/top"), issuer)
    {
    }

    // Sends the leave-token call as a prompt carrying the bridge marker; an empty answer becomes
    // "no answer", so a test can tell no answer from an empty object.
    QString AskFrom(const char* origin)
    {
        const QString call = QStringLiteral(R"({"n":"%1","u":"%2/f.html","a":[]})")
                                 .arg(QLatin1String(kHvLeaveTokenCall), QLatin1String(origin));
        return handler.HandlePrompt(nullptr, QUrl(QLatin1String(origin)), QLatin1String(kHvBridgePromptMarker), call)
            .value_or(QStringLiteral("no answer"));
    }

    FakeCallingPages pages;
    RecordingServices services;
    RecordingMessageBox boxes;
    FakeProcessControl processes;
    FakeMainWindow mainWindow;
    // Declared last, so the members the handler is built from are already constructed when its
    // constructor runs.
    HvCefClientV8Handler handler;
};

TEST(LeavingCall, OnlyATrustedFrameIsIssuedAToken)
{
    RecordingIssuer issuer;
    TokenCallHarness harness(&issuer);
    // Only the trusted host's frame gets the token back under r, while the other hosts get an
    // empty object.
    EXPECT_EQ(harness.AskFrom("http://127.0.0.1:8080"), QStringLiteral(R"({"r":"token"})"));
    EXPECT_EQ(harness.AskFrom("http://127.0.0.2:8080"), QStringLiteral("{}"));
    EXPECT_EQ(harness.AskFrom("http://evil.example"), QStringLiteral("{}"));
    // The issuer is asked just once, for the trusted frame, and no service is called on the way.
    EXPECT_EQ(issuer.asked, std::vector<std::string>{"http://127.0.0.1:8080 https://main.example/top.html"});
    EXPECT_TRUE(harness.services.calls.empty());

    TokenCallHarness withoutIssuer(nullptr);
    // Without an issuer even a trusted frame gets an empty object.
    EXPECT_EQ(withoutIssuer.AskFrom("http://127.0.0.1:8080"), QStringLiteral("{}"));
}

// A call made while leaving goes where a call made while shown goes, except a value to store,
// which is queued for the store's writer; calls that fail their argument count do nothing.
TEST(LeavingCall, TheDispatcherQueuesAValueToStoreAndCarriesOutTheRest)
{
    RecordingIssuer issuer;
    TokenCallHarness harness(&issuer);
    std::vector<std::string> log;
    FakeCallingPage page(log, kMain);
    const auto run = [&](const std::string& json) {
        // The JSON must parse, since the parsed call is dereferenced directly.
        harness.handler.ExecuteWhileLeaving(*ParseHvBridgeCall(QString::fromStdString(json)), page);
    };
    run(R"({"n":"setStorageValue","u":"http://127.0.0.1:8080/f","a":[{"t":"string","v":"k"},{"t":"string","v":"v"}]})");
    // A store call with one argument fails its argument count and does nothing.
    run(R"({"n":"setStorageValue","u":"http://127.0.0.1:8080/f","a":[{"t":"string","v":"k"}]})");
    run(R"({"n":"nativeAjax","u":"http://127.0.0.1:8080/f","a":[{"t":"string","v":"x"}]})");
    // An unknown function name does nothing, so only the first store and nativeAjax reach the
    // services.
    run(R"({"n":"noSuchFunction","u":"http://127.0.0.1:8080/f","a":[]})");
    ASSERT_EQ(harness.services.calls.size(), 2u);
    // The value is queued under the page's main frame URL kMain, not under the call's frame URL.
    EXPECT_EQ(harness.services.calls[0], "QueueStorageValue(" + kMain + ",k,v)");
    // rfind at position 0 checks only that the recorded call begins with NativeAjax(.
    EXPECT_EQ(harness.services.calls[1].rfind("NativeAjax(", 0), 0u) << harness.services.calls[1];
}

} // namespace
