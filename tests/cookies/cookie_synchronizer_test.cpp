/*
 * Checks HvCookieSynchronizer, a cookie store that answers GetCookieString and GetCookieValue for
 * a URL. The text lists each matching cookie as "name=value;path=p", joined by ";", longest path
 * first and then in the order the cookies were first set. SetCookie replaces a cookie with the
 * same name, domain and path in its place, and RemoveCookie and Clear delete. Expired cookies and
 * Secure cookies over http are left out, while HttpOnly cookies stay. The last test reads from a
 * second thread while the store changes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cookies/hv_cookie_synchronizer.h"

namespace {

// Wall-clock now plus or minus one hour, in milliseconds since the epoch, the same unit as
// expiresMs; sign is +1 or -1.
std::int64_t InOneHourMs(int sign)
{
    using namespace std::chrono;
    return duration_cast<milliseconds>((system_clock::now() + sign * hours(1)).time_since_epoch()).count();
}

// A plain cookie: not secure, not HttpOnly, and with no expiry.
HvCookie Cookie(std::string name, std::string value, std::string domain, std::string path)
{
    return HvCookie{std::move(name), std::move(value), std::move(domain), std::move(path), false, false, {}};
}

TEST(HvCookieSynchronizer, TextOfOneCookie)
{
    HvCookieSynchronizer cookies;
    cookies.SetCookie(Cookie("a", "1", "pt.example.com", "/"));
    EXPECT_EQ(cookies.GetCookieString("http://pt.example.com/doc/1.docx"), "a=1;path=/");
}

TEST(HvCookieSynchronizer, TextOfTwoCookiesLongestPathFirstThenOldest)
{
    HvCookieSynchronizer cookies;
    cookies.SetCookie(Cookie("a", "1", "h", "/"));
    cookies.SetCookie(Cookie("b", "2", "h", "/x"));
    cookies.SetCookie(Cookie("c", "3", ".h", "/"));
    // For "/x", all three match: "b" comes first for its longer path, then "a" and "c" in the
    // order set; the ".h" domain also covers host h.
    EXPECT_EQ(cookies.GetCookieString("http://h/x"), "b=2;path=/x;a=1;path=/;c=3;path=/");
    EXPECT_EQ(cookies.GetCookieString("http://h/y"), "a=1;path=/;c=3;path=/");
}

TEST(HvCookieSynchronizer, LeavesOutEmptyNamesAndValuesAndGivesNoPathPartWithoutPath)
{
    HvCookieSynchronizer cookies;
    cookies.SetCookie(Cookie("empty", "", "h", "/"));
    cookies.SetCookie(Cookie("", "nameless", "h", "/"));
    cookies.SetCookie(Cookie("k", "v", "h", ""));
    // The cookie with an empty value and the one with an empty name are skipped, and "k" has no
    // path, so its text lacks a ";path=" part.
    EXPECT_EQ(cookies.GetCookieString("http://h/"), "k=v");
    EXPECT_EQ(cookies.GetCookieString("http://other/"), "");
    // A string that does not parse as a URL gives empty text rather than an error.
    EXPECT_EQ(cookies.GetCookieString("not a url"), "");
}

TEST(HvCookieSynchronizer, NamesAndValuesKeepTheirBytes)
{
    HvCookieSynchronizer cookies;
    cookies.SetCookie(Cookie("user", "张三", "h", "/"));
    cookies.SetCookie(Cookie("raw", std::string("\xb5\xc7\xc2\xbc", 4), "h", "/"));
    EXPECT_EQ(cookies.GetCookieString("http://h/"), "user=张三;path=/;raw=\xb5\xc7\xc2\xbc;path=/");
}

TEST(HvCookieSynchronizer, ReplacesByNameDomainAndPathKeepingTheOrderAndRemoves)
{
    HvCookieSynchronizer cookies;
    cookies.SetCookie(Cookie("JSESSIONID", "old", "h", "/"));
    cookies.SetCookie(Cookie("lang", "zh", "h", "/"));
    cookies.SetCookie(Cookie("JSESSIONID", "new", "h", "/"));
    cookies.SetCookie(Cookie("JSESSIONID", "sub", "h", "/sub"));
    // The second JSESSIONID replaced the first in its place, so it still comes before "lang"; the
    // "/sub" one is a separate cookie because its path differs.
    EXPECT_EQ(cookies.GetCookieString("http://h/"), "JSESSIONID=new;path=/;lang=zh;path=/");
    EXPECT_EQ(cookies.GetCookieValue("http://h/sub/x", "JSESSIONID"), "sub");
    EXPECT_EQ(cookies.GetCookieValue("http://h/", "JSESSIONID"), "new");
    // Names compare case-sensitively.
    EXPECT_EQ(cookies.GetCookieValue("http://h/", "jsessionid"), "");

    // Removal found the "/" cookie even though the value given is empty, so the value takes no
    // part in the match; the "/sub" cookie survives.
    cookies.RemoveCookie(Cookie("JSESSIONID", "", "h", "/"));
    EXPECT_EQ(cookies.GetCookieString("http://h/sub/"), "JSESSIONID=sub;path=/sub;lang=zh;path=/");
    cookies.Clear();
    EXPECT_EQ(cookies.GetCookieString("http://h/sub/"), "");
}

TEST(HvCookieSynchronizer, LeavesOutExpiredAndSecureOverHttpButKeepsHttpOnly)
{
    HvCookieSynchronizer cookies;
    HvCookie expired = Cookie("gone", "1", "h", "/");
    expired.expiresMs = InOneHourMs(-1);
    HvCookie lasting = Cookie("stays", "1", "h", "/");
    lasting.expiresMs = InOneHourMs(+1);
    HvCookie secure = Cookie("tls", "1", "h", "/");
    secure.secure = true;
    HvCookie httpOnly = Cookie("JSESSIONID", "s", "h", "/");
    httpOnly.httpOnly = true;
    for (const HvCookie& c : {expired, lasting, secure, httpOnly})
        cookies.SetCookie(c);
    // Over http both the expired cookie and the secure cookie are out, while over https only the
    // expired one is.
    EXPECT_EQ(cookies.GetCookieString("http://h/"), "stays=1;path=/;JSESSIONID=s;path=/");
    EXPECT_EQ(cookies.GetCookieString("https://h/"), "stays=1;path=/;tls=1;path=/;JSESSIONID=s;path=/");
}

TEST(HvCookieSynchronizer, ReadersOnOtherThreadsSeeWholeCookiesWhileItChanges)
{
    HvCookieSynchronizer cookies;
    std::atomic<bool> done = false;
    // The reader accepts only empty text or one of the two whole values, so a half-written cookie
    // would fail the ASSERT.
    std::thread reader([&] {
        while (!done) {
            const std::string text = cookies.GetCookieString("http://h/");
            ASSERT_TRUE(text.empty() || text == "s=aaaa;path=/" || text == "s=bbbb;path=/") << text;
        }
    });
    // The value alternates on every call, so the reader meets a replacement at each step.
    for (int i = 0; i < 2000; ++i)
        cookies.SetCookie(Cookie("s", i % 2 ? "aaaa" : "bbbb", "h", "/"));
    done = true;
    reader.join();
}

} // namespace
