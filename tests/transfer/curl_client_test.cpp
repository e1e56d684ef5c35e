/*
 * Exercises HvCurlClient and HvDownloadToPath against a StandinServer on a free port, with a fresh
 * scratch folder for each test. The tests cover status handling, cookie rules across hosts and
 * redirects, where downloads write and how they fail, progress and abort callbacks, upload parts,
 * size and time limits, and certificate checks. Many checks read back the server's recorded
 * requests through RequestsTo, which waits for them because recording happens after the reply. A
 * table checks CookieMayFollowRedirect on its own.
 */
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <cstdlib>
#include <sys/stat.h>

#include "standin/standin_raw_listener.h"
#include "transfer/hv_curl_client.h"
#include "transfer/hv_download_to_path.h"
#include "support/scratch_folder.h"
#include "support/standin_requests.h"
#include "support/test_files.h"

namespace {

class CurlClient : public testing::Test {
protected:
    // Port 0 lets the system choose a free port, so URLs are built from Origin rather than from a
    // fixed number.
    void SetUp() override { ASSERT_TRUE(server.Start(0)); }
    std::string Url(const std::string& path) const { return server.Origin() + path; }
    // The same server under another host name: a different host for cookies and redirects.
    std::string OtherHostUrl(const std::string& path) const
    {
        return "http://localhost:" + std::to_string(server.Port()) + path;
    }

    StandinServer server;
    ScratchFolder folder;
    HvCurlClient client;
};

TEST_F(CurlClient, GetGivesZeroAndTheErrorPageFor404)
{
    // The reply starts non-empty to show that Get appends. A 404 is no transport failure for Get:
    // the code stays CURLE_OK and the error page is kept.
    std::string reply = "kept:";
    EXPECT_EQ(client.Get(Url("/transfer/notfound"), reply), CURLE_OK);
    EXPECT_EQ(reply, "kept:<html><body>404 Not Found</body></html>");
}

TEST_F(CurlClient, CookieTextOfFiveCharactersIsNotSentOfSixIs)
{
    std::string reply;
    // Cookie text of five characters such as a=123 must not be sent, while a=1234 must be.
    ASSERT_EQ(client.Get(Url("/transfer/echo"), reply, "a=123"), CURLE_OK);
    ASSERT_EQ(client.Get(Url("/transfer/echo"), reply, "a=1234"), CURLE_OK);
    // RequestsTo waits for both recordings and returns them in the order they arrived.
    const auto requests = RequestsTo(server, "/transfer/echo", 2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].cookie, "");
    EXPECT_EQ(requests[1].cookie, "a=1234");
}

TEST_F(CurlClient, DownloadWithTheSessionCookieArrivesWhole)
{
    const std::string path = folder / "report.docx";
    EXPECT_EQ(client.Download(Url("/transfer/files/report.docx?size=300001"), path, SessionCookieText()), CURLE_OK);
    // EXPECT_TRUE over == keeps gtest from printing 300 KB strings when the check fails.
    EXPECT_TRUE(ReadFile(path) == StandinPattern(0, 300001));
    EXPECT_EQ(RequestsTo(server, "/transfer/files/report.docx").at(0).cookie, SessionCookieText());
}

TEST_F(CurlClient, DownloadFailsOnErrorStatusWithoutWritingAByte)
{
    const std::string path = folder / "x.docx";
    EXPECT_EQ(client.Download(Url("/transfer/notfound"), path), CURLE_HTTP_RETURNED_ERROR);
    // The files route refuses a request without the session cookie, so both the 404 and the 403
    // must leave no file at all.
    EXPECT_EQ(client.Download(Url("/transfer/files/report.docx"), path), CURLE_HTTP_RETURNED_ERROR); // 403
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CurlClient, DownloadAppendsToAnExistingFileAndCreatesOneForAnEmptyReply)
{
    const std::string path = folder / "a.bin";
    WriteFile(path, "old");
    // Download appends: the three old bytes stay ahead of the ten new ones.
    ASSERT_EQ(client.Download(Url("/transfer/open/a.bin?size=10"), path), CURLE_OK);
    EXPECT_EQ(ReadFile(path), "old" + StandinPattern(0, 10));

    const std::string empty = folder / "empty.bin";
    // A zero-length body must still create the file.
    ASSERT_EQ(client.Download(Url("/transfer/open/empty.bin?size=0"), empty), CURLE_OK);
    EXPECT_TRUE(std::filesystem::exists(empty));
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);
}

TEST_F(CurlClient, DownloadIntoAPlaceThatCannotBeWrittenIsAWriteError)
{
    // The missing subfolder is not made, so opening the file fails and the result is a write
    // error.
    EXPECT_EQ(client.Download(Url("/transfer/open/a.bin?size=10"), folder / "missing/a.bin"), CURLE_WRITE_ERROR);
}

TEST_F(CurlClient, DownloadWithoutAnnouncedLengthArrivesWholeWithTotalZero)
{
    const std::string path = folder / "chunked.bin";
    double lastTotal = -1;
    // chunked=1 makes the server send no Content-Length, so curl reports a total of 0 while the
    // body must still arrive complete.
    ASSERT_EQ(client.Download(Url("/transfer/open/c.bin?size=200000&chunked=1"), path, {},
                              [&](double total, double) {
                                  lastTotal = total;
                                  return 0;
                              }),
              CURLE_OK);
    EXPECT_TRUE(ReadFile(path) == StandinPattern(0, 200000));
    EXPECT_EQ(lastTotal, 0.0);
}

TEST_F(CurlClient, ProgressCallbackThatAnswersNonZeroAborts)
{
    // Returning 1 from the progress callback makes curl stop with CURLE_ABORTED_BY_CALLBACK.
    EXPECT_EQ(client.Download(Url("/transfer/open/a.bin?size=1000000"), folder / "a.bin", {},
                              [](double, double) { return 1; }),
              CURLE_ABORTED_BY_CALLBACK);
}

TEST_F(CurlClient, GetAbortIsAskedWhileTheServerSendsNothing)
{
    std::string reply;
    int asked = 0;
    // The stall route sends nothing until its gate is released, so only the abort check can end
    // this Get. The check is asked repeatedly and answers true on its third call.
    EXPECT_EQ(client.Get(Url("/transfer/keepalive/stall?gate=silent"), reply, SessionCookieText(),
                         [&] { return ++asked == 3; }),
              CURLE_ABORTED_BY_CALLBACK);
    EXPECT_EQ(reply, "");
    // Releasing the gate lets the server's held handler return.
    httplib::Client(server.Origin()).Get("/transfer/release?gate=silent");
    // An abort check that never answers true changes nothing.
    EXPECT_EQ(client.Get(Url("/transfer/keepalive"), reply, SessionCookieText(), [] { return false; }), CURLE_OK);
    EXPECT_EQ(reply, "alive");
}

// Memory stays flat: the body streams to /dev/null, the counts are 64-bit doubles.
TEST_F(CurlClient, DownloadOf3GiBReportsProgressPast2GiB)
{
    // 3 GiB lies past the 2 GiB mark, so progress counts must be 64-bit for the reports to stay
    // right.
    constexpr double kSize = 3.0 * 1024 * 1024 * 1024;
    double total = 0, last = 0;
    bool sawPast2GiB = false, monotonic = true;
    const int result =
        client.Download(Url("/transfer/open/big.bin?size=3221225472"), "/dev/null", {}, [&](double t, double now) {
            // monotonic turns false the first time the received count goes down.
            monotonic = monotonic && now >= last;
            total = t;
            last = now;
            // A report strictly between 2 GiB and the end shows the counts neither wrapped nor
            // jumped straight to the end.
            sawPast2GiB = sawPast2GiB || (now > 2147483648.0 && now < kSize);
            return 0;
        });
    EXPECT_EQ(result, CURLE_OK);
    EXPECT_EQ(total, kSize);
    EXPECT_EQ(last, kSize);
    EXPECT_TRUE(sawPast2GiB);
    EXPECT_TRUE(monotonic);
}

TEST_F(CurlClient, RedirectOnTheSameHostKeepsTheCookieAndTheDownloadGetsNoRedirectBody)
{
    const std::string path = folder / "r.bin";
    const std::string target = Url("/transfer/files/r.bin?size=5000");
    // firstTotal keeps the first non-zero total, which must be the target's 5000 bytes, not the
    // size of anything from the redirect reply.
    double firstTotal = -1;
    // QueryValue percent-encodes the target so its own ? and = stay inside the to parameter.
    ASSERT_EQ(client.Download(Url("/transfer/redirect?to=" + QueryValue(target)), path, SessionCookieText(),
                              [&](double total, double) {
                                  if (firstTotal < 0 && total > 0)
                                      firstTotal = total;
                                  return 0;
                              }),
              CURLE_OK);
    EXPECT_TRUE(ReadFile(path) == StandinPattern(0, 5000));
    EXPECT_EQ(firstTotal, 5000.0);
    // The files route requires the session cookie, so it arriving there shows the same-host
    // redirect kept it.
    EXPECT_EQ(RequestsTo(server, "/transfer/files/r.bin").at(0).cookie, SessionCookieText());
}

TEST_F(CurlClient, CookieNeverReachesAnotherHostAfterARedirect)
{
    // OtherHostUrl reaches the same server under the name localhost, so the recorded requests show
    // whether the cookie crossed to another host name.
    const std::string target = QueryValue(OtherHostUrl("/transfer/open/o.bin?size=100"));
    const std::string start = Url("/transfer/redirect?to=" + target);
    std::string reply;
    ASSERT_EQ(client.Get(start, reply, SessionCookieText()), CURLE_OK);
    EXPECT_TRUE(reply == StandinPattern(0, 100));
    ASSERT_EQ(client.Download(start, folder / "o.bin", SessionCookieText()), CURLE_OK);
    // The request carries its own Cookie header besides the cookie text. A 307 keeps method and
    // body, so echo on the other host answers POST|kept|body.
    HvCurlRequest post{"POST",
                       Url("/transfer/redirect?code=307&to=" + QueryValue(OtherHostUrl("/transfer/echo"))),
                       {"Cookie: JSESSIONID=x", "Authorization: Basic eDp5", "X-Hv-Test: kept"},
                       "body",
                       SessionCookieText()};
    reply.clear();
    ASSERT_EQ(client.Send(post, reply), CURLE_OK);
    EXPECT_EQ(reply, "POST|kept|body");

    // The three redirect requests went to the original host and carried the cookie. The two o.bin
    // arrivals and the echo went to the other host and must carry none.
    const auto redirects = RequestsTo(server, "/transfer/redirect", 3);
    ASSERT_EQ(redirects.size(), 3u);
    for (const StandinRequest& r : redirects)
        EXPECT_NE(r.cookie, "");
    const auto arrivals = RequestsTo(server, "/transfer/open/o.bin", 2);
    ASSERT_EQ(arrivals.size(), 2u);
    for (const StandinRequest& r : arrivals)
        EXPECT_EQ(r.cookie, "");
    EXPECT_EQ(RequestsTo(server, "/transfer/echo").at(0).cookie, "");
}

// One table row: a redirect from `from` to `to`, and whether the cookie may go along.
struct RedirectCase {
    const char* from;
    const char* to;
    bool carries;
};

class RedirectCookie : public testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectCookie, GoesOnlyToTheSameHostAndNeverDownToHttp)
{
    EXPECT_EQ(CookieMayFollowRedirect(GetParam().from, GetParam().to), GetParam().carries)
        << GetParam().from << " -> " << GetParam().to;
}

// Letter case and port do not change the host, and http up to https keeps the cookie. Https down
// to http, another host, a longer host name, an IP address against localhost, or an unparsable
// target all drop it.
INSTANTIATE_TEST_SUITE_P(Table, RedirectCookie,
                         testing::Values(RedirectCase{"http://pt.example.com/a", "http://pt.example.com/b", true},
                                         RedirectCase{"http://pt.example.com/a", "http://PT.Example.com:81/b", true},
                                         RedirectCase{"http://pt.example.com/a", "https://pt.example.com/b", true},
                                         RedirectCase{"https://pt.example.com/a", "http://pt.example.com/b", false},
                                         RedirectCase{"http://pt.example.com/a", "http://evil.example.com/", false},
                                         RedirectCase{"http://pt.example.com/a", "http://pt.example.com.evil/", false},
                                         RedirectCase{"http://127.0.0.1:80/a", "http://localhost:80/a", false},
                                         RedirectCase{"http://pt.example.com/a", "not a url", false}));

TEST_F(CurlClient, OnlyHttpAndHttpsAlsoAfterARedirect)
{
    std::string reply;
    EXPECT_EQ(client.Get("file:///etc/hostname", reply), CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_EQ(client.Download("ftp://127.0.0.1/x", folder / "x"), CURLE_UNSUPPORTED_PROTOCOL);
    // The Location decodes to a file URL, and following it must fail just as asking for that URL
    // directly does.
    EXPECT_EQ(client.Get(Url("/transfer/redirect?to=file%3A%2F%2F%2Fetc%2Fhostname"), reply),
              CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_EQ(reply, "");
}

TEST_F(CurlClient, SendPostsBodyAndHeadersAndTurnsA303IntoAGet)
{
    std::string reply;
    // The body holds non-ASCII text that must arrive byte for byte. The last field is the cookie
    // text.
    ASSERT_EQ(client.Send({"POST", Url("/transfer/echo"), {"X-Hv-Test: 1"}, "a=1&b=张", "JSESSIONID=s"}, reply),
              CURLE_OK);
    EXPECT_EQ(reply, "POST|1|a=1&b=张");
    reply.clear();
    // A 303 turns the POST into a GET without a body, which echo shows as GET|2|. The extra header
    // still arrives, since the target is on the same host.
    ASSERT_EQ(client.Send({"POST", Url("/transfer/redirect?code=303&to=%2Ftransfer%2Fecho"), {"X-Hv-Test: 2"}, "x", ""},
                          reply),
              CURLE_OK);
    EXPECT_EQ(reply, "GET|2|");
    // The first echo request was sent with the cookie JSESSIONID=s, and its recording must show
    // it.
    EXPECT_EQ(RequestsTo(server, "/transfer/echo", 2).at(0).cookie, "JSESSIONID=s");
}

TEST_F(CurlClient, SendAsksBeforeEachRedirectAndARefusedTargetIsNeverContacted)
{
    std::vector<std::string> asked;
    HvCurlRequest request{
        "GET", Url("/transfer/redirect?to=" + QueryValue(OtherHostUrl("/transfer/echo"))), {}, {}, {}};
    // The check receives the absolute target URL before anything is sent there. Answering false
    // aborts the transfer.
    request.mayFollowRedirect = [&](std::string_view url) {
        asked.emplace_back(url);
        return false;
    };
    std::string reply;
    EXPECT_EQ(client.Send(request, reply), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_EQ(reply, "");
    EXPECT_EQ(asked, std::vector<std::string>{OtherHostUrl("/transfer/echo")});
    EXPECT_EQ(server.CountRequests("/transfer/echo"), 0u);

    request.mayFollowRedirect = [](std::string_view) { return true; };
    ASSERT_EQ(client.Send(request, reply), CURLE_OK);
    // GET|| is echo's answer to a GET that has neither the test header nor a body.
    EXPECT_EQ(reply, "GET||");
}

TEST_F(CurlClient, UploadSendsOnePartNamedByTheLastPathElementInUtf8)
{
    // A non-ASCII folder and a file name with a space check that only the last path element
    // becomes the part's filename, in UTF-8.
    std::filesystem::create_directories(folder / "子目录");
    const std::string path = folder / "子目录/报告 v1.docx";
    // The server reports the part's size and FNV-1a of its bytes, so 123457 bytes of
    // StandinPattern(7, ...) confirm that every byte arrived.
    const std::string content = StandinPattern(7, 123457);
    WriteFile(path, content);
    std::string reply;
    double lastTotal = 0, lastSent = 0;
    ASSERT_EQ(client.Upload(
                  Url("/transfer/upload"), path, "file", reply,
                  [&](double total, double sent) {
                      lastTotal = total;
                      lastSent = sent;
                      return 0;
                  },
                  SessionCookieText()),
              CURLE_OK);
    char fnv[17];
    // %016llx gives the sixteen lowercase hex digits that the server's reply uses for fnv1a.
    std::snprintf(fnv, sizeof fnv, "%016llx", static_cast<unsigned long long>(StandinFnv1a(content)));
    EXPECT_EQ(reply, std::string(R"({"success":"ok","parts":[{"name":"file","filename":"报告 v1.docx",)") +
                         R"("type":"application/octet-stream","size":123457,"fnv1a":")" + fnv + "\"}]}");
    // The total includes the multipart framing, so it exceeds the file's 123457 bytes, and the
    // last report has all of it sent.
    EXPECT_GT(lastTotal, 123457.0);
    EXPECT_EQ(lastSent, lastTotal);
    EXPECT_EQ(RequestsTo(server, "/transfer/upload").at(0).cookie, SessionCookieText());
}

TEST_F(CurlClient, UploadReceivesARedirectReplyItselfAndAMissingFileFails)
{
    const std::string path = folder / "a.txt";
    WriteFile(path, "hello");
    std::string reply;
    // Upload does not follow the redirect: it returns the 3xx reply's own body, and the upload
    // route gets no request.
    EXPECT_EQ(client.Upload(Url("/transfer/redirect?to=%2Ftransfer%2Fupload"), path, "file", reply), CURLE_OK);
    EXPECT_EQ(reply, "moved");
    EXPECT_EQ(server.CountRequests("/transfer/upload"), 0u);
    EXPECT_EQ(client.Upload(Url("/transfer/upload"), folder / "none.txt", "file", reply), CURLE_READ_ERROR);
}

TEST_F(CurlClient, DownloadToPathReplacesTheTargetOnlyAfterACompleteTransfer)
{
    const std::string path = folder / "doc.docx";
    WriteFile(path, "previous");
    // A leftover .downloading file sits next to the target, as an earlier run might leave one.
    WriteFile(path + ".downloading", "leftover");
    // On failure the temporary file is removed and the target keeps its previous content.
    EXPECT_EQ(HvDownloadToPath(client, Url("/transfer/notfound"), path, {}, {}), CURLE_HTTP_RETURNED_ERROR);
    EXPECT_EQ(ReadFile(path), "previous");
    EXPECT_FALSE(std::filesystem::exists(path + ".downloading"));

    WriteFile(path + ".downloading", "leftover");
    // The result is exactly 777 bytes, so the leftover was replaced rather than appended to before
    // the rename.
    EXPECT_EQ(HvDownloadToPath(client, Url("/transfer/files/doc.docx?size=777"), path, SessionCookieText(), {}),
              CURLE_OK);
    EXPECT_TRUE(ReadFile(path) == StandinPattern(0, 777));
    EXPECT_FALSE(std::filesystem::exists(path + ".downloading"));

    // An empty body still replaces the target, leaving a file of size zero.
    EXPECT_EQ(HvDownloadToPath(client, Url("/transfer/open/e?size=0"), path, {}, {}), CURLE_OK);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(CurlClient, DownloadToPathReportsAFailedRenameAndKeepsTheTarget)
{
    // A folder in the target's place cannot be replaced by a file.
    const std::string path = folder / "folder.docx";
    std::filesystem::create_directories(path + "/inside");
    // The transfer itself completes, but renaming onto a directory fails. That failure is reported
    // as CURLE_WRITE_ERROR and the temporary file is removed.
    EXPECT_EQ(HvDownloadToPath(client, Url("/transfer/open/f?size=10"), path, {}, {}), CURLE_WRITE_ERROR);
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(path + ".downloading"));
}

TEST_F(CurlClient, DownloadToPathNeverWritesThroughALinkPlantedWhileItWaits)
{
    const std::string path = folder / "doc.docx";
    const std::string victim = folder / "victim.txt";
    WriteFile(victim, "keep");
    // The server holds its answer until the link is in place.
    bool planted = false;
    const int result =
        HvDownloadToPath(client, Url("/transfer/keepalive/stall?gate=planted"), path, {}, [&](double, double) {
            if (!planted) {
                planted = true;
                std::filesystem::create_symlink(victim, path + ".downloading");
                httplib::Client(server.Origin()).Get("/transfer/release?gate=planted");
            }
            return 0;
        });
    EXPECT_TRUE(planted);
    // The write must fail rather than follow the link: the victim keeps its text and no target
    // appears.
    EXPECT_EQ(result, CURLE_WRITE_ERROR);
    EXPECT_EQ(ReadFile(victim), "keep");
    // symlink_status makes a dangling link at the target count as existing too.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

TEST_F(CurlClient, AnEndlessReplyStopsAtTheMemoryCapAsAFailure)
{
    std::string reply;
    // The endless route never finishes its body, so Get stops once the kept bytes reach
    // kMaxReplyBytes.
    EXPECT_EQ(client.Get(Url("/ajax/endless"), reply), CURLE_FILESIZE_EXCEEDED);
    EXPECT_LE(reply.size(), kMaxReplyBytes);
    // The kept text ends within one MiB below the cap, so the stop came near the cap rather than
    // early.
    EXPECT_GT(reply.size(), kMaxReplyBytes - 1024 * 1024);
    // The cap counts what this transfer keeps, not what the text held before.
    std::string earlier(100, 'x');
    EXPECT_EQ(client.Get(Url("/transfer/open/a.bin?size=1000"), earlier), CURLE_OK);
    // The 100 earlier bytes plus the 1000 received give 1100, and the cap applies only to the
    // 1000.
    EXPECT_EQ(earlier.size(), 1100u);
}

TEST_F(CurlClient, AnExceptionInACallbackFailsTheTransferInsteadOfEndingTheProgram)
{
    // Both a throwing progress callback and a throwing abort check must surface as
    // CURLE_ABORTED_BY_CALLBACK.
    EXPECT_EQ(client.Download(Url("/transfer/open/a.bin?size=100000"), folder / "a.bin", {},
                              [](double, double) -> int { throw std::runtime_error("from a progress report"); }),
              CURLE_ABORTED_BY_CALLBACK);
    std::string reply;
    EXPECT_EQ(client.Get(Url("/transfer/keepalive"), reply, {}, []() -> bool { throw std::bad_alloc(); }),
              CURLE_ABORTED_BY_CALLBACK);
}

// Servers that never answer, trickle for ever or stop taking an upload are left after the limits
// (shortened here; the program uses the named defaults).
TEST_F(CurlClient, SilentAndEndlessServersEndInATimeOut)
{
    using std::chrono::seconds;
    // The silent listener sends nothing back, so the one-second low-speed limit is what ends the
    // Get.
    StandinRawListener silent(StandinRawListener::Mode::Silent);
    ASSERT_TRUE(silent.Start());
    std::string reply;
    // Limits that are not named keep their defaults.
    EXPECT_EQ(HvCurlClient(HvCurlLimits{.lowSpeedTime = seconds(1)}).Get(silent.Origin() + "/", reply),
              CURLE_OPERATION_TIMEDOUT);
    // 10 bytes a second, after a redirect: the low-speed limit would take 60 s, the request's own
    // limit counts from the first request.
    EXPECT_EQ(HvCurlClient(HvCurlLimits{.lowSpeedTime = seconds(60), .requestTime = seconds(2)})
                  .Get(Url("/transfer/redirect?to=%2Ftransfer%2Fstall"), reply),
              CURLE_OPERATION_TIMEDOUT);

    // A 100000-byte file gives the upload something to send before the server goes quiet.
    const std::string path = folder / "a.txt";
    WriteFile(path, StandinPattern(0, 100000));
    // The server takes the file and never answers, or answers slowly.
    EXPECT_EQ(HvCurlClient(HvCurlLimits{.uploadLowSpeedTime = seconds(1)})
                  .Upload(Url("/transfer/upload?hold=quiet"), path, "file", reply),
              CURLE_OPERATION_TIMEDOUT);
    // With the low-speed limit out of reach, the one-second uploadReplyTime must end the wait for
    // a reply.
    EXPECT_EQ(HvCurlClient(HvCurlLimits{.uploadLowSpeedTime = seconds(60), .uploadReplyTime = seconds(1)})
                  .Upload(Url("/transfer/upload?hold=quiet"), path, "file", reply),
              CURLE_OPERATION_TIMEDOUT);
    // Releases the upload handlers that the quiet gate still holds.
    httplib::Client(server.Origin()).Get("/transfer/release?gate=quiet");
}

TEST_F(CurlClient, SendCarriesTheUserAgentAndAPostOnlyTheContentTypeItWasGiven)
{
    StandinRawListener recorder(StandinRawListener::Mode::Recording);
    ASSERT_TRUE(recorder.Start());
    std::string reply;
    // With no headers and no body, the POST must carry the given User-Agent and no Content-Type of
    // its own.
    HvCurlRequest bare{"POST", recorder.Origin() + "/bare"};
    bare.userAgent = "Mozilla/5.0 (X11; Linux x86_64) Kestrova";
    ASSERT_EQ(client.Send(bare, reply), CURLE_OK);
    ASSERT_EQ(client.Send({"POST", recorder.Origin() + "/typed", {"Content-Type: text/plain"}, "x"}, reply), CURLE_OK);
    // The recording listener answers each request with ok, and both answers are appended to the
    // same reply.
    EXPECT_EQ(reply, "okok");
    // Heads returns each request's raw header block in the order the requests arrived.
    const std::vector<std::string> heads = recorder.Heads();
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_NE(heads[0].find("\r\nUser-Agent: Mozilla/5.0 (X11; Linux x86_64) Kestrova\r\n"), std::string::npos)
        << heads[0];
    EXPECT_EQ(heads[0].find("Content-Type"), std::string::npos) << heads[0];
    EXPECT_NE(heads[1].find("\r\nContent-Type: text/plain\r\n"), std::string::npos) << heads[1];
}

// A server whose certificate no authority vouches for is refused.
TEST(CurlClientTls, RefusesAnUntrustedCertificate)
{
    ScratchFolder folder;
    const std::string key = folder / "key.pem", cert = folder / "cert.pem";
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" + key +
                             "' -out '" + cert + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    ASSERT_TRUE(tls.is_valid());
    tls.Get("/",
            [](const httplib::Request&, httplib::Response& response) { response.set_content("secret", "text/plain"); });
    // bind_to_any_port picks a free loopback port before the listener thread starts.
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { tls.listen_after_bind(); });
    // Waits until the listener runs, so the failure comes from verification and not from a refused
    // connection.
    while (!tls.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    HvCurlClient client;
    std::string reply;
    // The handshake fails verification, so the body never reaches the reply.
    EXPECT_EQ(client.Get("https://127.0.0.1:" + std::to_string(port) + "/", reply), CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(reply, "");
    // stop ends listen_after_bind, which lets the thread be joined.
    tls.stop();
    thread.join();
}

} // namespace
