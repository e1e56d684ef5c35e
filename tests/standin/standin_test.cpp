#include <gtest/gtest.h>

#include "standin/standin_server.h"

TEST(StandinServer, ServesStartPageAndVersionFileOnAFreePort)
{
    StandinServer server;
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
    EXPECT_NE(version->body.find(server.Origin()), std::string::npos);

    EXPECT_EQ(client.Get("/missing")->status, 404);
    EXPECT_EQ(server.CountRequests("/kestrova/navigation_top.html"), 1u);
    server.Stop();
}

TEST(StandinServer, ServesHttpsWithACertificateForLoopback)
{
    StandinServer server(HV_STANDIN_WWW, StandinServer::Scheme::Https);
    ASSERT_TRUE(server.Start(0));
    EXPECT_EQ(server.Origin(), "https://127.0.0.1:" + std::to_string(server.Port()));

    httplib::SSLClient client("127.0.0.1", server.Port());
    client.enable_server_certificate_verification(false);
    auto page = client.Get("/kestrova/navigation_top.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
}

TEST(StandinServer, ListensOnAnotherLoopbackAddressAsAHostOfItsOwn)
{
    StandinServer server;
    ASSERT_TRUE(server.Start(0, "127.0.0.2"));
    EXPECT_EQ(server.Origin(), "http://127.0.0.2:" + std::to_string(server.Port()));
    httplib::Client client("127.0.0.2", server.Port());
    auto page = client.Get("/kestrova/navigation_top.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
}
