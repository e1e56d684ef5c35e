// printTemplate and printEms called by a real page of the client: the layout goes through the
// program's print service and the local scheduler to a cups-pdf queue, and the page's call returns
// once the queue is empty. What the scheduler received is read back from its spool folder.
#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include "support/client_fixture.h"
#include "support/gui_support.h"
#include "browser/hv_cef_client_page.h"
#include "common/hv_base64.h"
#include "support/cups_test_queue.h"
#include "pdf_probe.h"
#include "support/recording_message_box.h"
#include "print_bridge_env.h"

namespace {

// Each test starts the page, then records how many boxes and queue jobs already exist. The boxes
// and the queue are shared by the whole program, so NewBoxes and NewJobs return only what this
// test added.
class PrintBridgeGui : public ClientFixture {
protected:
    void SetUp() override
    {
        Start();
        boxesBefore = PrintEnv().boxes.Shown().size();
        jobsBefore = PrintEnv().queue.Jobs().size();
    }

    // The page's call, as the page sees its result.
    QString Call(const QString& script) { return RunJs(Page(), QStringLiteral("String(%1)").arg(script)).toString(); }
    std::vector<MessageBoxRequest> NewBoxes() const
    {
        const auto shown = PrintEnv().boxes.Shown();
        // Slices from the recorded count, since the shared lists only grow between SetUp and the
        // checks.
        return {shown.begin() + static_cast<std::ptrdiff_t>(boxesBefore), shown.end()};
    }
    std::vector<CupsJob> NewJobs() const
    {
        const auto jobs = PrintEnv().queue.Jobs();
        return {jobs.begin() + static_cast<std::ptrdiff_t>(jobsBefore), jobs.end()};
    }

    size_t boxesBefore = 0;
    size_t jobsBefore = 0;
};

TEST_F(PrintBridgeGui, ATwoPageLayoutPrintsSilentlyAndTheCallWaitsForTheQueue)
{
    // Page one holds long CJK text, a right-aligned line, a 200x100 red PNG in a 40x20 box and a
    // 300x150 blue JPEG given only a width of 60. Page two holds one item.
    const QString layout =
        QStringLiteral(
            R"([[)"
            R"({"x":20,"y":20,"width":80,"height":20,"fontheight":5,"text":"学生成绩单语文数学英语物理化学生物","orientation":"LANDSCAPE","duplex":true},)"
            R"({"x":20,"y":50,"width":150,"height":10,"fontheight":4,"align":"right","text":"RightLine"},)"
            R"({"x":20,"y":70,"imagetype":"base64","width":40,"height":20,"text":"%1"},)"
            R"({"x":100,"y":70,"imagetype":"base64","width":60,"text":"%2"}],)"
            R"([{"x":20,"y":20,"text":"第二页"}]])")
            .arg(QString::fromStdString(Base64Image(Qt::red, {200, 100}, "PNG")),
                 QString::fromStdString(Base64Image(Qt::blue, {300, 150}, "JPEG")));
    // The arguments are offsets 0 and 0, the layout and the title. String() of the result being
    // "undefined" means the call returned no value.
    EXPECT_EQ(Call(QStringLiteral("printTemplate(0, 0, %1, '成绩单')").arg(JsLiteral(layout))),
              QStringLiteral("undefined"));

    // The call came back once the queue was empty.
    EXPECT_EQ(PrintEnv().queue.ActiveJobs(), 0);
    EXPECT_TRUE(NewBoxes().empty());
    const auto jobs = NewJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, "成绩单");
    // Duplex true on the landscape page reaches the queue as two-sided-short-edge.
    EXPECT_EQ(jobs[0].sides, "two-sided-short-edge");
    EXPECT_EQ(jobs[0].state, 9);

    const QString pdf = CupsTestQueue::SpoolFile(jobs[0].id);
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("学生成绩单"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("RightLine"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第二页"))) << text.toStdString();
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
    const QString fonts = PdfFonts(pdf);
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("UMing.*\\byes\\b")))) << fonts.toStdString();

    // The queue's medium is A4 without margins: the landscape page's millimetres are the paper's.
    const QImage page = PdfPage(pdf, 1, 150);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    // The red image fills its 40x20 box from (20, 70). The blue one has width 60 and no height, so
    // the 300x150 aspect gives a height of 30, ending at 100.
    ExpectBox(InkBox(page, 150, Red), QRectF(QPointF(20, 70), QPointF(60, 90)));
    ExpectBox(InkBox(page, 150, Blue), QRectF(QPointF(100, 70), QPointF(160, 100)));
    const auto words = PdfWords(pdf, 1);
    // Finds the right-aligned word by its text and compares its right edge with x 20 plus width
    // 150.
    const auto right = std::find_if(words.begin(), words.end(),
                                    [](const PdfWord& word) { return word.text == QStringLiteral("RightLine"); });
    ASSERT_NE(right, words.end());
    // The box ends at 170 mm, less half a character.
    EXPECT_NEAR(right->box.right(), 170, 1.5);
}

TEST_F(PrintBridgeGui, PrintEmsNamesItsJobWithTheDefaultTitle)
{
    const QString layout = QStringLiteral(R"([[{"x":10,"y":10,"text":"EMS信封"}]])");
    // Four arguments: the layout is the third, without offsets.
    EXPECT_EQ(Call(QStringLiteral("printEms(5, 5, %1, 'ignored')").arg(JsLiteral(layout))),
              QStringLiteral("undefined"));
    EXPECT_TRUE(NewBoxes().empty());
    const auto jobs = NewJobs();
    ASSERT_EQ(jobs.size(), 1u);
    // The fourth argument is not used, and the job gets the default title.
    EXPECT_EQ(jobs[0].name, ",请稍后");
    // No duplex field, so the job is one-sided.
    EXPECT_EQ(jobs[0].sides, "one-sided");
    EXPECT_TRUE(PdfText(CupsTestQueue::SpoolFile(jobs[0].id)).contains(QStringLiteral("EMS信封")));
}

TEST_F(PrintBridgeGui, ADisabledPrinterGivesTheOfflineMessage)
{
    // The leftover job is cancelled and the queue re-enabled before the assertions, so a failing
    // check here does not leave the shared queue disabled.
    ASSERT_TRUE(PrintEnv().queue.Disable());
    EXPECT_EQ(
        Call(QStringLiteral("printTemplate(%1)").arg(JsLiteral(QStringLiteral(R"([[{"x":1,"y":1,"text":"A"}]])")))),
        QStringLiteral("undefined"));
    PrintEnv().queue.CancelAll();
    EXPECT_TRUE(PrintEnv().queue.Enable());
    const auto boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "抱歉，打印机处于脱机状态！");
    EXPECT_EQ(boxes[0].caption, "打印出错");
}

TEST_F(PrintBridgeGui, TwoArgumentsDoNothingAndBadJsonIsReported)
{
    // With two numbers there is no layout text, so nothing happens and no box is shown.
    EXPECT_EQ(Call(QStringLiteral("printTemplate(1, 2)")), QStringLiteral("undefined"));
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_EQ(Call(QStringLiteral("printTemplate('{not json')")), QStringLiteral("undefined"));
    const auto boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "无效的数据格式！");
    EXPECT_TRUE(NewJobs().empty());
}

// Layouts a hostile page could send, built in the page: what is not a layout is refused with the
// format message and nothing printed; shapes the layout rules cover print what is left. Either
// way the call returns and the page's next call is answered.
TEST_F(PrintBridgeGui, HostileLayoutsAreRefusedOrPrintWhatIsLeftAndTheNextCallIsAnswered)
{
    const struct {
        const char* name;
        const char* layout; // a script expression
        bool refused;
        int pages; // printed when not refused
    } rows[] = {
        {"nested 1001 deep", "'['.repeat(1001) + ']'.repeat(1001)", true, 0},
        {"nested 1001 deep inside an item",
         R"('[[{"x":1,"y":1,"text":"A","extra":' + '['.repeat(998) + ']'.repeat(998) + '}]]')", true, 0},
        {"objects nested 100000 deep", R"('{"a":'.repeat(100000) + '1' + '}'.repeat(100000))", true, 0},
        {"arrays nested 1000 deep", "'['.repeat(1000) + ']'.repeat(1000)", false, 1},
        {"an unterminated string of 16 MiB", R"('[["' + 'A'.repeat(16 << 20))", true, 0},
        {"a number beyond every range",
         R"('[[{"x":1e400,"y":1,"text":"A"},{"x":123456789012345678901234,"y":1,"text":"B"}]]')", false, 1},
        {"a root object", R"('{"0":[[{"x":1,"y":1,"text":"A"}]]}')", true, 0},
        {"a root string", R"('"[[]]"')", true, 0},
        {"text after the layout", R"('[[{"x":1,"y":1,"text":"A"}]] [')", true, 0},
        {"pages and items of other types", R"('[5,"page",{"x":1},[7,null,[],{"x":[],"y":{},"text":{}}]]')", false, 4},
    };
    for (const auto& row : rows) {
        // Each failure is tagged with the row's name.
        SCOPED_TRACE(row.name);
        const size_t boxes = PrintEnv().boxes.Shown().size();
        const size_t jobs = PrintEnv().queue.Jobs().size();
        EXPECT_EQ(Call(QStringLiteral("printTemplate(%1)").arg(QString::fromUtf8(row.layout))),
                  QStringLiteral("undefined"));
        // A call with a known answer, the MD5 of "a", shows the bridge still answers after each
        // bad layout.
        EXPECT_EQ(Call(QStringLiteral("getMd5FromString('a')")), QStringLiteral("0cc175b9c0f1b6a831c399e269772661"));
        const auto shown = PrintEnv().boxes.Shown();
        const auto queued = PrintEnv().queue.Jobs();
        if (row.refused) {
            ASSERT_EQ(shown.size(), boxes + 1);
            EXPECT_EQ(shown.back().text, "无效的数据格式！");
            EXPECT_EQ(queued.size(), jobs);
        } else {
            EXPECT_EQ(shown.size(), boxes);
            ASSERT_EQ(queued.size(), jobs + 1);
            // The \b after the count stops 1 from matching 10.
            EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {CupsTestQueue::SpoolFile(queued.back().id)})
                            .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(row.pages))));
        }
    }
}

// A queue that describes neither media nor resolution prints on A4 without margins.
TEST_F(PrintBridgeGui, AQueueWithoutADriverPrintsOnA4)
{
    // LPDEST is saved before the raw queue makes itself the default. It is put back after the raw
    // queue's scope ends.
    const QByteArray queue = qgetenv("LPDEST");
    {
        CupsTestQueue raw(CupsTestQueue::Kind::Raw);
        ASSERT_TRUE(raw.Ready());
        EXPECT_EQ(Call(QStringLiteral("printTemplate(%1)")
                           .arg(JsLiteral(QStringLiteral(R"([[{"x":10,"y":10,"text":"RawQueue"}]])")))),
                  QStringLiteral("undefined"));
        EXPECT_TRUE(NewBoxes().empty());
        const auto jobs = raw.Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].state, 9);
        const QString pdf = CupsTestQueue::SpoolFile(jobs[0].id);
        // 595 by 841 or 842 points is A4.
        EXPECT_TRUE(
            RunTool(QStringLiteral("pdfinfo"), {pdf})
                .contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))))
            << RunTool(QStringLiteral("pdfinfo"), {pdf}).toStdString();
        const auto words = PdfWords(pdf, 1);
        ASSERT_EQ(words.size(), 1u);
        // x 10 lands within 1.5 mm of 10 mm from the paper's edge, so no margin is taken off.
        EXPECT_NEAR(words[0].box.left(), 10, 1.5);
    }
    qputenv("LPDEST", queue);
}

TEST_F(PrintBridgeGui, WithoutADefaultPrinterNothingIsPrinted)
{
    const QByteArray queue = qgetenv("LPDEST");
    // No queue has this name, so no default printer is found. LPDEST is restored before the
    // assertions, so an early failure still puts it back.
    qputenv("LPDEST", "hv-print-test-no-such-printer");
    EXPECT_EQ(Call(QStringLiteral("printEms(%1)").arg(JsLiteral(QStringLiteral(R"([[{"x":1,"y":1,"text":"A"}]])")))),
              QStringLiteral("undefined"));
    qputenv("LPDEST", queue);
    const auto boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "当前没有设置默认打印机(0)！");
    EXPECT_EQ(boxes[0].caption, "系统提示");
    EXPECT_TRUE(NewJobs().empty());
}

} // namespace
