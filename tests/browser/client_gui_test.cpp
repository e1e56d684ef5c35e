// The browser client with real pages under Xvfb against the local platform stand-in: the start
// sequence, navigation rules, popups, titles and page dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineView>

#include "browser/hv_cef_client_app.h"
#include "browser/hv_cef_client_page.h"
#include "browser/hv_cef_scheme_handler_factory.h"
#include "support/client_fixture.h"
#include "support/gui_support.h"
#include "platform/qt_message_box.h"
#include "standin/standin_server.h"

namespace {

using BrowserClient = ClientFixture;

// The visible top-level browser windows (popups; the main browser sits inside the host).
QList<QWebEngineView*> PopupWindows()
{
    QList<QWebEngineView*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The if-initializer casts each top-level widget. Views that are not visible are left out,
        // so a window counts only while it is shown.
        if (auto* view = qobject_cast<QWebEngineView*>(widget); view && view->isVisible())
            windows << view;
    }
    return windows;
}

QJsonArray CallsOf(const QString& json)
{
    // Each call is itself an array whose first element names the call. Text that is not a JSON
    // array gives an empty array, so an empty record compares equal to QJsonArray().
    return QJsonDocument::fromJson(json.toUtf8()).array();
}

TEST_F(BrowserClient, StartsOnAboutBlankAndLoadsTheStartUrlOnce)
{
    Start();
    EXPECT_EQ(m_loads, QStringList({QStringLiteral("about:blank"), StandinUrl("/browser/start.html")}));
    EXPECT_EQ(m_client->GetBrowser(), m_view->page());
    EXPECT_EQ(m_client->LastCreatedBrowser(), m_view->page());
    EXPECT_FALSE(Page()->IsPopup());
    EXPECT_TRUE(TestBrowserApp().SchemeHandlerFactory().IsRegistered("virero://welcome"));

    // The start page's own load end starts nothing more.
    EXPECT_EQ(RunJs(Page(), "document.title").toString(), QStringLiteral("Browser start"));
    EXPECT_EQ(m_loads.size(), 2);
    EXPECT_EQ(RequestsFor("/browser/start.html"), 1u);
}

TEST_F(BrowserClient, TopLevelNavigationToTheWebIsHandedToThePage)
{
    Start();
    // The quotes in the query check that the URL handed on is the percent-encoded form, where "1"
    // becomes %221%22, not the text the script set.
    const QString other = StandinUrl("/browser/other.html?x=\"1\"");
    RunJs(Page(), QStringLiteral("location.href = '") + other + QStringLiteral("'"));
    // The navigation is cancelled and reported as a gohome call, so the test waits for that record
    // rather than for a load.
    ASSERT_TRUE(WaitUntil([&] { return Calls().contains(QLatin1String("gohome")); }));
    EXPECT_EQ(CallsOf(Calls()),
              QJsonArray({QJsonArray({QStringLiteral("gohome"), StandinUrl("/browser/other.html?x=%221%22")})}));
    EXPECT_EQ(Page()->url().toString(), StandinUrl("/browser/start.html"));
    EXPECT_EQ(RequestsFor("/browser/other.html"), 0u);
}

TEST_F(BrowserClient, NavigationToTheShownUrlIsRefusedSilentlyButAReloadIsAllowed)
{
    Start();
    // The first assignment targets the URL already shown. The second, to another URL, gives the
    // one gohome call, so a record with a single entry proves the first left no trace.
    RunJs(Page(), "location.href = location.href; location.href = 'http://example.invalid/next';");
    ASSERT_TRUE(WaitUntil([&] { return Calls().contains(QLatin1String("gohome")); }));
    EXPECT_EQ(CallsOf(Calls()),
              QJsonArray({QJsonArray({QStringLiteral("gohome"), QStringLiteral("http://example.invalid/next")})}));
    EXPECT_EQ(RequestsFor("/browser/start.html"), 1u);

    // A reload of the same URL does load: the request count goes to 2 and nothing is recorded.
    Page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    EXPECT_TRUE(WaitUntil([&] { return RequestsFor("/browser/start.html") == 2u && !Page()->isLoading(); }));
    EXPECT_EQ(CallsOf(Calls()), QJsonArray());
}

// Frames load from any origin. The page reaches into a frame of another origin of its own site (web
// security is off), never into one of another site (each site has a renderer of its own).
TEST_F(BrowserClient, FramesNavigateAnywhere)
{
    StandinServer otherPort;
    ASSERT_TRUE(otherPort.Start());
    Start();
    const QString sameSite = QString::fromStdString(otherPort.Origin()) + QStringLiteral("/browser/other.html");
    const QString otherSite =
        StandinUrl("/browser/other.html").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    RunJs(Page(), QStringLiteral("for (const src of [") + JsLiteral(sameSite) + QStringLiteral(", ") +
                      JsLiteral(otherSite) +
                      QStringLiteral("]) { const f = document.createElement('iframe'); f.src = src; "
                                     "document.body.appendChild(f); }"));
    // Each server sees exactly one request, so both frames loaded although neither shares the
    // page's origin.
    EXPECT_TRUE(WaitUntil([&] { return RequestsFor("/browser/other.html") == 1u; }));
    EXPECT_TRUE(WaitUntil([&] { return otherPort.CountRequests("/browser/other.html") == 1u; }));
    EXPECT_TRUE(WaitUntil([&] {
        // Reading contentDocument across ports works only because web security is off.
        return RunJs(Page(), "document.querySelectorAll('iframe')[0].contentDocument.title").toString() ==
               QStringLiteral("Other page");
    }));
    // Until the other site's document commits, the frame holds the page's own empty document.
    EXPECT_TRUE(WaitUntil(
        [&] { return RunJs(Page(), "document.querySelectorAll('iframe')[1].contentDocument === null").toBool(); }));
    // Frame navigations are not handed to the page, so nothing is recorded.
    EXPECT_EQ(CallsOf(Calls()), QJsonArray());
}

// Whatever the system's locale, pages see the interface's: the language, Intl's defaults and the
// engine's own texts.
TEST_F(BrowserClient, PagesRunInTheChineseLocale)
{
    Start();
    EXPECT_EQ(RunJs(Page(), "navigator.language").toString(), QStringLiteral("zh-CN"));
    EXPECT_EQ(RunJs(Page(), "new Intl.NumberFormat().resolvedOptions().locale").toString(), QStringLiteral("zh-CN"));
    // The validation message of an email input is the engine's own text. It checks the engine's
    // translations as well as navigator and Intl.
    const QString message = RunJs(Page(), "(function () { const i = document.createElement('input'); "
                                          "i.type = 'email'; i.value = 'x'; return i.validationMessage; })()")
                                .toString();
    EXPECT_TRUE(message.contains(QStringLiteral("电子邮件"))) << message.toStdString();
}

TEST_F(BrowserClient, TheWelcomePageIsReachedThroughTheCustomScheme)
{
    Start();
    RunJs(Page(), "location.href = 'virero://welcome'");
    // The custom scheme's page loads in the main frame and keeps its URL. Web navigations, by
    // contrast, are handed to the page.
    EXPECT_TRUE(WaitUntil([&] { return Page()->title() == QStringLiteral("Kestrova服务平台"); }));
    EXPECT_EQ(Page()->url().toString(), QStringLiteral("virero://welcome"));
}

TEST_F(BrowserClient, WebPopupsAreHandedToThePageWithTheirNames)
{
    Start();
    // There are seven opens: four through window.open with and without names, one through a link's
    // target, and two with _blank in two cases.
    RunJs(Page(), R"(
        window.open('https://example.com/x y');
        window.open('http://example.org/report', 'report');
        window.open('http://example.org/q', 'a"b');
        window.open('HTTPS://Example.com/Upper');
        const link = document.createElement('a');
        link.href = 'http://example.org/linked';
        link.target = 'side';
        document.body.appendChild(link);
        link.click();
        window.open('http://example.org/blank', '_blank');
        window.open('http://example.org/BLANK', '_BLANK');
    )");
    ASSERT_TRUE(WaitUntil([&] { return CallsOf(Calls()).size() == 7; })) << Calls().toStdString();
    const QJsonArray calls = CallsOf(Calls());
    // An unnamed popup gets TVN_ followed by a GUID without braces, in hex groups of 8-4-4-4-12
    // digits.
    const QRegularExpression guidName(
        QStringLiteral("^TVN_[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

    // URLs are reported normalised: the space is percent-encoded, and in call 3 the scheme and
    // host are lower-cased while the path keeps its case.
    EXPECT_EQ(calls[0].toArray()[1].toString(), QStringLiteral("https://example.com/x%20y"));
    EXPECT_TRUE(guidName.match(calls[0].toArray()[2].toString()).hasMatch()) << Calls().toStdString();
    EXPECT_EQ(calls[1].toArray(), QJsonArray({QStringLiteral("popup"), QStringLiteral("http://example.org/report"),
                                              QStringLiteral("TVN_report")}));
    // Names pass through unchanged, the quote included, with TVN_ put before them.
    EXPECT_EQ(calls[2].toArray(), QJsonArray({QStringLiteral("popup"), QStringLiteral("http://example.org/q"),
                                              QStringLiteral("TVN_a\"b")}));
    EXPECT_EQ(calls[3].toArray()[1].toString(), QStringLiteral("https://example.com/Upper"));
    EXPECT_TRUE(guidName.match(calls[3].toArray()[2].toString()).hasMatch());
    // Each unnamed popup gets a GUID of its own.
    EXPECT_NE(calls[0].toArray()[2], calls[3].toArray()[2]);
    EXPECT_EQ(calls[4].toArray(), QJsonArray({QStringLiteral("popup"), QStringLiteral("http://example.org/linked"),
                                              QStringLiteral("TVN_side")}));
    // "_blank" names no window, whatever its case: such a popup gets a new GUID, as an unnamed one.
    for (int i : {5, 6}) {
        EXPECT_TRUE(guidName.match(calls[i].toArray()[2].toString()).hasMatch()) << Calls().toStdString();
        EXPECT_NE(calls[i].toArray()[2], calls[0].toArray()[2]);
    }
    // None of these opens created a real window.
    EXPECT_TRUE(PopupWindows().isEmpty());
}

TEST_F(BrowserClient, OtherTargetsOpenARealPopupWindowThatBecomesTheLastCreatedBrowser)
{
    Start();
    // Unlike the web URLs above, this about:blank open with window features gives a real top-level
    // window sized by those features.
    RunJs(Page(), "window.open('about:blank', 'side', 'width=420,height=300')");
    ASSERT_TRUE(WaitUntil([] { return PopupWindows().size() == 1; }));
    QWebEngineView* window = PopupWindows().front();
    // The static_cast relies on every popup page being created as an HvCefClientPage.
    auto* popup = static_cast<HvCefClientPage*>(window->page());
    EXPECT_TRUE(popup->IsPopup());
    EXPECT_EQ(m_client->LastCreatedBrowser(), popup);
    EXPECT_EQ(m_client->GetBrowser(), m_view->page()) << "the main browser is set once";
    EXPECT_EQ(window->size(), QSize(420, 300));
    // Equal cache keys show the popup uses the application's own icon.
    EXPECT_EQ(window->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    // The keyboard focus is the popup's (it moves to the window once the window manager activates it).
    QWidget* focus = window->focusWidget();
    EXPECT_TRUE(focus && (focus == window || window->isAncestorOf(focus)));

    // Page callbacks now run in the popup's main frame.
    RunJs(popup, "window.app = {calls: [], onWindowPopup: function (u, n) { this.calls.push([u, n]); }};"
                 "document.title = 'Popup title';");
    // The popup's title reaching its window text shows the script ran there before the next open
    // is tried.
    EXPECT_TRUE(WaitUntil([&] { return window->windowTitle() == QStringLiteral("Popup title"); }));
    // With the popup as the last created browser, the main page's window.open reaches the popup's
    // app.onWindowPopup. The main page's record stays empty.
    RunJs(Page(), "window.open('https://example.com/one', 'one')");
    EXPECT_TRUE(
        WaitUntil([&] { return RunJs(popup, "JSON.stringify(app.calls)").toString().contains(QLatin1String("one")); }));
    EXPECT_EQ(CallsOf(Calls()), QJsonArray());

    // Once that popup is closed, the main browser receives them instead of nobody.
    RunJs(popup, "window.close()");
    // Closing the popup clears LastCreatedBrowser, so the next callback falls back to GetBrowser,
    // the main page.
    ASSERT_TRUE(WaitUntil([&] { return PopupWindows().isEmpty() && !m_client->LastCreatedBrowser(); }));
    EXPECT_EQ(m_client->GetBrowser(), m_view->page());
    RunJs(Page(), "window.open('https://example.com/two', 'two')");
    EXPECT_TRUE(WaitUntil([&] { return CallsOf(Calls()).size() == 1; }));
    EXPECT_EQ(CallsOf(Calls()),
              QJsonArray({QJsonArray(
                  {QStringLiteral("popup"), QStringLiteral("https://example.com/two"), QStringLiteral("TVN_two")})}));
}

TEST_F(BrowserClient, TitlesBecomeTheBrowserWindowText)
{
    Start();
    RunJs(Page(), "document.title = '课程 Plain'");
    EXPECT_TRUE(WaitUntil([&] { return m_view->windowTitle() == QStringLiteral("课程 Plain"); }));
    RunJs(Page(), "document.title = 'see https://p.cn/x'");
    // A title containing a URL is not shown; the window text becomes two spaces instead.
    EXPECT_TRUE(WaitUntil([&] { return m_view->windowTitle() == QStringLiteral("  "); }));
}

TEST_F(BrowserClient, AlertShowsTheSystemBoxAndThePageGoesOnAfterOk)
{
    // Unlike the other dialog tests, this one shows real Qt message boxes. A timer has to find and
    // press the dialog, because the alert blocks the script until it closes.
    QtMessageBox boxes;
    Start({}, &boxes);
    QString caption, text;
    Qt::TextFormat format = Qt::AutoText;
    QTimer presser;
    // Every 50 ms the timer scans the top-level widgets for a visible QMessageBox, records its
    // caption, text and format, then clicks OK.
    QObject::connect(&presser, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                caption = box->windowTitle();
                text = box->text();
                format = box->textFormat();
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    presser.start(50);
    RunJs(Page(), "alert('请先登录 <b>粗</b> &amp; <img src=x>'); document.title = 'after alert';");
    // The title set after alert() proves the script resumed once the box closed.
    EXPECT_TRUE(WaitUntil([&] { return Page()->title() == QStringLiteral("after alert"); }));
    EXPECT_EQ(caption, QStringLiteral("系统提示"));
    // The page's text is shown as it is, never read as markup.
    EXPECT_EQ(text, QStringLiteral("请先登录 <b>粗</b> &amp; <img src=x>"));
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(BrowserClient, ConfirmIsTrueOnlyForOk)
{
    Start();
    // Answers are queued and used in order: the first confirm gets Ok and the second gets Cancel,
    // giving "true,false".
    m_boxes.Answer(MsgResult::Ok);
    m_boxes.Answer(MsgResult::Cancel);
    EXPECT_EQ(RunJs(Page(), "[confirm('one'), confirm('two')].join()").toString(), QStringLiteral("true,false"));
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[0].text, "one");
    EXPECT_EQ(m_boxes.Shown()[0].caption, "系统提示");
    EXPECT_EQ(m_boxes.Shown()[0].buttons, MsgButtons::OkCancel);
}

class FakePromptHandler final : public IHvPromptHandler {
public:
    // Records every origin it is asked about, answers only the message "native", and declines
    // everything else with nullopt.
    std::optional<QString> HandlePrompt(QWebEnginePage*, const QUrl& origin, const QString& message,
                                        const QString& defaultValue) override
    {
        m_origins << origin.toString();
        if (message != QStringLiteral("native"))
            return std::nullopt;
        return QStringLiteral("answer to ") + defaultValue;
    }
    QStringList m_origins;
};

TEST_F(BrowserClient, PromptsGoToTheNativeCallHandlerFirst)
{
    Start();
    auto handler = std::make_unique<FakePromptHandler>();
    TestBrowserApp().SetBridge(handler.get());
    EXPECT_EQ(RunJs(Page(), "prompt('native', 'x')").toString(), QStringLiteral("answer to x"));
    // What the handler declines still reaches the client's own record.
    RunJs(Page(), "window.open('https://example.com/n', 'named')");
    EXPECT_TRUE(WaitUntil([&] { return Calls().contains(QLatin1String("TVN_named")); }));
    EXPECT_EQ(handler->m_origins.size(), 2);
    // The origin reported is the page's origin with a trailing slash, not the full page URL.
    EXPECT_EQ(handler->m_origins.value(0), StandinUrl("/"));
    // Cleared while the handler still exists, since the handler is destroyed at the end of the
    // scope.
    TestBrowserApp().SetBridge(nullptr);
}

} // namespace
