/*
 * Each test starts a StandinServer on port 0 and talks to it over an httplib client on a loopback
 * address. The tests cover the start page, the version file, the 404 reply, request counting,
 * HTTPS, a second loopback address, and the tour's upload and result routes.
 */
#include <gtest/gtest.h>

#include "standin/standin_server.h"

TEST(StandinServer, ServesStartPageAndVersionFileOnAFreePort)
{
    StandinServer server;
    // Port 0 asks for any free port; Port() then reports the one actually bound.
    ASSERT_TRUE(server.Start(0));
    ASSERT_GT(server.Port(), 0);
    httplib::Client client("127.0.0.1", server.Port());

    auto page = client.Get("/kestrova/navigation_top.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("clientApplicationName"), std::string::npos);

    auto version = client.Get("/pelvane/client.version");
    ASSERT_TRUE(version);
    EXPECT_NE(version->body.find("\"pkm-pc-client-v3-x86\""), std::string::npos);
    // The version file embeds the server's own origin, so its text depends on the port picked at
    // start.
    EXPECT_NE(version->body.find(server.Origin()), std::string::npos);

    EXPECT_EQ(client.Get("/missing")->status, 404);
    // Only the single GET of that path counts; the other paths are counted separately.
    EXPECT_EQ(server.CountRequests("/kestrova/navigation_top.html"), 1u);
    server.Stop();
}

TEST(StandinServer, ServesHttpsWithACertificateForLoopback)
{
    StandinServer server(HV_STANDIN_WWW, StandinServer::Scheme::Https);
    ASSERT_TRUE(server.Start(0));
    EXPECT_EQ(server.Origin(), "https://127.0.0.1:" + std::to_string(server.Port()));

    httplib::SSLClient client("127.0.0.1", server.Port());
    // Verification is off, so the test depends only on the handshake and the reply, not on who
    // issued the certificate.
    client.enable_server_certificate_verification(false);
    auto page = client.Get("/kestrova/navigation_top.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
}

TEST(StandinServer, ListensOnAnotherLoopbackAddressAsAHostOfItsOwn)
{
    StandinServer server;
    // The second argument picks the bind address, and Origin follows it instead of 127.0.0.1.
    ASSERT_TRUE(server.Start(0, "127.0.0.2"));
    EXPECT_EQ(server.Origin(), "http://127.0.0.2:" + std::to_string(server.Port()));
    httplib::Client client("127.0.0.2", server.Port());
    auto page = client.Get("/kestrova/navigation_top.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
}

// The tour's upload URL keeps what arrives, with the cookie it carried, and lists it; the lines the
// tour's steps report are kept per step, the last one winning.
TEST(StandinTour, KeepsUploadsWithTheirSizesAndCookieAndTheStepsLines)
{
    StandinServer server;
    ASSERT_TRUE(server.Start(0));
    httplib::Client client("127.0.0.1", server.Port());

    EXPECT_EQ(client.Get("/tour/uploads")->body, "[]");
    // A 70000-byte file part whose filename holds quotes, and a text field "name" of 4 bytes.
    const httplib::MultipartFormDataItems form{{"file", std::string(70000, 'v'), "clip \"1\".mp4", "video/mp4"},
                                               {"name", "clip", "", ""}};
    const auto reply = client.Post("/tour/upload", {{"Cookie", "JSESSIONID=S1; hv_user=x"}}, form);
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->body.find(R"("success":"ok")"), std::string::npos) << reply->body;
    // A raw, non-multipart body is listed as one part with an empty name and filename, size 10,
    // and an empty cookie.
    ASSERT_TRUE(client.Post("/tour/upload", std::string(10, 'b'), "application/octet-stream"));

    // Uploads are listed in arrival order, with each part's size instead of its bytes and the
    // quotes in the filename escaped.
    EXPECT_EQ(
        client.Get("/tour/uploads")->body,
        R"([{"cookie":"JSESSIONID=S1; hv_user=x","parts":[{"name":"file","filename":"clip \"1\".mp4","size":70000},)"
        R"({"name":"name","filename":"","size":4}]},{"cookie":"","parts":[{"name":"","filename":"","size":10}]}])");

    ASSERT_TRUE(client.Post("/tour/result?step=md5", "first", "text/plain"));
    ASSERT_TRUE(client.Post("/tour/result?step=md5", "第二\n\"行\"", "text/plain"));
    ASSERT_TRUE(client.Post("/tour/result?step=card", "张三", "text/plain"));
    EXPECT_EQ(client.Get("/tour/results")->body, R"({"card":"张三","md5":"第二\u000a\"行\""})");
    // Sample names other than the known ones get 404.
    EXPECT_EQ(client.Get("/tour/samples/other.doc")->status, 404);
}
