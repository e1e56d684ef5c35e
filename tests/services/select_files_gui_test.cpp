// selectLocalFiles on a real page of the client, the file dialog answered by the test.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include "support/client_fixture.h"
#include "support/gui_support.h"
#include "browser/hv_cef_client_page.h"
#include "local_data_gui_env.h"

namespace {

// Each test gets a client already started on /store/page.html of the http server from Env(), so
// selectLocalFiles runs inside a real page.
class SelectFilesGui : public ClientFixture {
protected:
    void SetUp() override
    {
        Start(HvCefClientOptions{
            "", QUrl(QString::fromStdString(Env().http.Origin()) + QStringLiteral("/store/page.html")), ""});
    }
    // Runs `script` on the started page and returns what it evaluates to.
    QVariant Call(QAnyStringView script) { return RunJs(Page(), script); }
};

TEST_F(SelectFilesGui, ReturnsIdAndNameAndTwoSelectionsOfOneFileGiveTwoIds)
{
    const std::string path = "/srv/docs/a \"quoted\" \\ name.txt";
    // Env() and its dialog outlive single tests, so dialogs shown are counted from this point
    // rather than from zero.
    const size_t shownBefore = Env().dialog.Shown().size();
    // Two answers are queued before either call, one for each dialog. Both are the same path, with
    // quotes and a backslash that must survive JSON escaping.
    Env().dialog.Answer(path);
    Env().dialog.Answer(path);
    const QString first = Call("selectLocalFiles('文本 (*.txt)|*.txt||')").toString();
    // The extra argument changes nothing, and the same file comes back under a fresh id.
    const QString second = Call("selectLocalFiles('文本 (*.txt)|*.txt||', 'ignored')").toString();

    const QJsonObject a = QJsonDocument::fromJson(first.toUtf8()).object();
    const QJsonObject b = QJsonDocument::fromJson(second.toUtf8()).object();
    // QJsonObject::keys() is sorted, so this also proves there are no keys besides id and name.
    EXPECT_EQ(a.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("name")}));
    EXPECT_EQ(a.value(QStringLiteral("name")).toString(), QStringLiteral("a \"quoted\" \\ name.txt"));
    // The id is an uppercase GUID in braces: 8, 4, 4, 4 and 12 hex digits.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$)"))
            .match(a.value(QStringLiteral("id")).toString())
            .hasMatch());
    EXPECT_NE(a.value(QStringLiteral("id")), b.value(QStringLiteral("id")));
    EXPECT_EQ(b.value(QStringLiteral("name")), a.value(QStringLiteral("name")));
    ASSERT_EQ(Env().dialog.Shown().size(), shownBefore + 2);
    // '文本 (*.txt)|*.txt||' gives a single filter: the part before the first bar is its caption,
    // the next part its one pattern, and the trailing bars add no empty filter.
    EXPECT_EQ(Env().dialog.Shown()[shownBefore], (std::vector<HvFileFilter>{{"文本 (*.txt)", {"*.txt"}}}));
}

TEST_F(SelectFilesGui, CancelGivesUndefined)
{
    Env().dialog.Answer(std::nullopt);
    // String() turns the result into text inside the page, so a cancel is told apart from null,
    // which gives "null", and from an empty string.
    EXPECT_EQ(Call("String(selectLocalFiles('*|*||'))").toString(), QStringLiteral("undefined"));
}

} // namespace
