// The printing order of the layout dialog with a recording print system and device.
#include <gtest/gtest.h>

#include <climits>

#include "support/recording_message_box.h"
#include "support/recording_print_system.h"
#include "print/hv_layout_print_job.h"
#include "support/recording_print_device.h"

namespace {

// Calls RunLayoutJob directly with a recording system, device and message box, and collects each
// status text the job reports.
class LayoutPrintJobTest : public testing::Test {
protected:
    HvLayoutJobOutcome Run(std::string layout, std::int64_t x = 0, std::int64_t y = 0,
                           std::string title = kDefaultPrintTitle)
    {
        return RunLayoutJob(HvLayoutJobRequest{std::move(layout), x, y, std::move(title)}, system, device, boxes,
                            [this](const std::string& text) { status.push_back(text); });
    }
    // Requires exactly one message box. The default caption is the one used for setup errors;
    // device failures pass their own.
    void ExpectOneBox(const std::string& text, const std::string& caption = "系统提示")
    {
        const auto shown = boxes.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, text);
        EXPECT_EQ(shown[0].caption, caption);
    }

    RecordingPrintSystem system;
    RecordingPrintDevice device;
    RecordingMessageBox boxes;
    std::vector<std::string> status;
};

TEST_F(LayoutPrintJobTest, NoDefaultPrinterComesFirstAndPrintsNothing)
{
    // A missing printer is checked before the layout is parsed: text that is not JSON still gives
    // only the printer message, with no status text and no request for defaults.
    system.defaultPrinter.reset();
    const auto outcome = Run("not json");
    EXPECT_EQ(outcome.result, 0);
    ExpectOneBox("当前没有设置默认打印机(0)！");
    EXPECT_TRUE(status.empty());
    EXPECT_TRUE(system.defaultsAskedFor.empty());
    EXPECT_TRUE(device.documents.empty());
}

TEST_F(LayoutPrintJobTest, UnreadableDefaultsAfterTheStatusText)
{
    // Unlike a missing printer, missing defaults are reported after the status text has been
    // shown.
    system.defaults.reset();
    EXPECT_EQ(Run("[]").result, 0);
    ExpectOneBox("当前没有设置默认打印机（1）！");
    EXPECT_EQ(status, (std::vector<std::string>{"正在打印,请稍后......"}));
    EXPECT_TRUE(device.documents.empty());
}

TEST_F(LayoutPrintJobTest, ATextThatIsNotALayoutStartsNoJob)
{
    // Empty text, cut-off JSON, a root object and a root number are all refused. Each gets a new
    // message box, so exactly one message per input is checked.
    for (const char* bad : {"", "[[", "{\"a\":1}", "42"}) {
        RecordingMessageBox fresh;
        EXPECT_EQ(RunLayoutJob({bad}, system, device, fresh, [](const std::string&) {}).result, 0) << bad;
        ASSERT_EQ(fresh.Shown().size(), 1u);
        EXPECT_EQ(fresh.Shown()[0].text, "无效的数据格式！");
    }
    EXPECT_TRUE(device.documents.empty());
}

TEST_F(LayoutPrintJobTest, ALayoutWithoutPagesStartsNoJobAndWaitsAsUsual)
{
    // An empty page list still reaches the printer lookup, so outcome.printer is filled, but no
    // document starts.
    const auto outcome = Run("[]");
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.printer, "PDF");
    EXPECT_TRUE(device.documents.empty());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LayoutPrintJobTest, EveryPageAndItemIsDrawnWithTheOffsets)
{
    // The second item has no y and is skipped. The third has x as a string and is kept: "15" plus
    // offset 2 gives 17. The first item's orientation and duplex fields set the document options
    // checked below.
    const auto outcome = Run(R"([
        [{"x":10,"y":20,"text":"A","orientation":"LANDSCAPE","duplex":false},
         {"x":10,"text":"skipped"},
         {"x":"15","y":20,"text":"B"}],
        [],
        [{"x":0,"y":0,"text":"C","width":50,"height":10,"align":"right"}]
    ])",
                             2, 3, "成绩单");
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.printer, "PDF");
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(status, (std::vector<std::string>{"正在打印成绩单......"}));
    ASSERT_EQ(device.documents.size(), 1u);
    const RecordedDocument& document = device.documents[0];
    EXPECT_EQ(document.printer, "PDF");
    EXPECT_EQ(document.title, "成绩单");
    EXPECT_EQ(document.defaults, *system.defaults);
    EXPECT_EQ(document.options, (PrintJobOptions{PrintOrientation::Landscape, PrintDuplex::ShortEdge}));
    EXPECT_TRUE(document.ended);
    ASSERT_EQ(document.Pages().size(), 3u);
    ASSERT_EQ(document.Pages()[0].size(), 2u);
    EXPECT_EQ(document.Pages()[0][0].text, "A");
    EXPECT_EQ(document.Pages()[0][1].text, "B");
    // 12 mm and 23 mm on the device: the same place as an item at (12, 23) without offsets.
    HvPrintGeometry geometry(device.metrics);
    // Item A's x is 10 plus offset 2, giving 12, and its y is 20 plus offset 3, giving 23.
    EXPECT_EQ(document.Pages()[0][0].rect.left, geometry.TextLeft(12, 35));
    EXPECT_EQ(document.Pages()[0][0].rect.top, geometry.Top(23));
    EXPECT_EQ(document.Pages()[0][1].rect.left, geometry.TextLeft(17, 35));
    EXPECT_TRUE(document.Pages()[1].empty());
    ASSERT_EQ(document.Pages()[2].size(), 1u);
    // "align":"right" gives the right-alignment flag together with the word-break and edit-control
    // flags.
    EXPECT_EQ(document.Pages()[2][0].flags, kTextRight | kTextWordBreak | kTextEditControl);
}

TEST_F(LayoutPrintJobTest, OffsetsAndPositionsAtTheEndsOfTheRangeStayOnTheDevice)
{
    // Extreme positions combined with extreme offsets would overflow 32-bit sums. The item still
    // lands at the range limit, kLayoutMmLimit, in each direction.
    EXPECT_FALSE(Run(R"([[{"x":2147483647,"y":-2147483648,"text":"A"}]])", INT_MAX, INT_MIN).result);
    ASSERT_EQ(device.documents.at(0).Pages().at(0).size(), 1u);
    const HvPrintGeometry geometry(device.metrics);
    EXPECT_EQ(device.documents[0].Pages()[0][0].rect.left, geometry.TextLeft(kLayoutMmLimit, 35));
    EXPECT_EQ(device.documents[0].Pages()[0][0].rect.top, geometry.Top(-kLayoutMmLimit));
}

TEST_F(LayoutPrintJobTest, ALongTitleIsKeptWhole)
{
    // 5000 characters show that the status text is not cut short.
    const std::string title(5000, 'T');
    Run("[]", 0, 0, title);
    EXPECT_EQ(status, (std::vector<std::string>{"正在打印" + title + "......"}));
}

TEST_F(LayoutPrintJobTest, AJobThatCannotBeStartedOrFinishedFailsInsteadOfWaiting)
{
    // The begin step fails, and the job reports the print failure with the error caption instead
    // of waiting.
    device.canBegin = false;
    EXPECT_EQ(Run(R"([[{"x":1,"y":1,"text":"A"}]])").result, 0);
    ExpectOneBox("抱歉，打印失败！", "打印出错");
}

TEST_F(LayoutPrintJobTest, APageThatCannotBeStartedThrowsTheDocumentAway)
{
    // Only the first page may start, so the second one fails and the document is left unended.
    device.pagesThatStart = 1;
    EXPECT_EQ(Run(R"([[{"x":1,"y":1,"text":"A"}],[{"x":1,"y":1,"text":"B"}]])").result, 0);
    ExpectOneBox("抱歉，打印失败！", "打印出错");
    ASSERT_EQ(device.documents.size(), 1u);
    EXPECT_FALSE(device.documents[0].ended);
}

TEST_F(LayoutPrintJobTest, ADocumentTheQueueRefusesFails)
{
    device.endSucceeds = false;
    EXPECT_EQ(Run(R"([[{"x":1,"y":1,"text":"A"}]])").result, 0);
    ExpectOneBox("抱歉，打印失败！", "打印出错");
}

TEST_F(LayoutPrintJobTest, AnEmptyFirstPageKeepsThePrinterDefaults)
{
    // The options come from the first page. An empty first page leaves them at their defaults even
    // though page two asks for landscape.
    Run(R"([[],[{"x":1,"y":1,"text":"A","orientation":"LANDSCAPE"}]])");
    ASSERT_EQ(device.documents.size(), 1u);
    EXPECT_EQ(device.documents[0].options, PrintJobOptions{});
    EXPECT_EQ(device.documents[0].Pages().size(), 2u);
}

} // namespace
