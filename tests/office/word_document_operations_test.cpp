// The Word document operations against the test word processor: printRemoteWord's flags and
// question, bookmarks, appending text and HTML, and doing nothing without a server.

#include <gtest/gtest.h>

#include "office/hv_cef_client_word_app.h"
#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"
#include "office_doubles.h"
#include "test_word.h"

namespace {

// The fixture serves this document with the text "to print", which the append test expects to find
// at the start of the document.
constexpr char kDocUrl[] = "http://127.0.0.1/doc/p.doc";

struct WordOperationsTest : testing::Test {
    WordOperationsTest()
    {
        word.Register(rig.registry);
        rig.transfers.served[kDocUrl] = "to print";
    }
    // Lists each Visible put in order, with any recorded value other than "0" counted as true.
    std::vector<bool> VisiblePuts() const
    {
        std::vector<bool> puts;
        for (const InvokeRecord& r : word.Log()->CallsOf("Application", Word::Application::Visible))
            puts.push_back(r.args.at(0).value != "0");
        return puts;
    }

    OfficeRig rig{testing::UnitTest::GetInstance()->current_test_info()->name()};
    TestWord word{rig.windows};
    HvCefClientWordApp app{rig.Environment()};
};

TEST_F(WordOperationsTest, PrintRemoteWordFlagTable)
{
    // confirm, close, visible and answer are the inputs. The remaining fields give the expected
    // box, question, print and close-and-quit. Per the rows, the window is shown when confirm or
    // visible is set. A hidden print (no confirm, no visible) closes and quits even when close is
    // false. Answering No prints nothing and closes nothing.
    struct Row {
        bool confirm, close, visible;
        MsgResult answer;
        bool shown, asked, printed, closedAndQuit;
    };
    const std::vector<Row> rows = {
        {true, true, true, MsgResult::Yes, true, true, true, true},
        {true, true, false, MsgResult::Yes, true, true, true, true},
        {true, false, false, MsgResult::Yes, true, true, true, false},
        {false, true, true, MsgResult::Yes, true, false, true, true},
        {false, false, true, MsgResult::Yes, true, false, true, false},
        {false, true, false, MsgResult::Yes, false, false, true, true},
        {false, false, false, MsgResult::Yes, false, false, true, true},
        {true, true, false, MsgResult::No, true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "confirm " << row.confirm << " close " << row.close << " visible "
                                        << row.visible << (row.answer == MsgResult::No ? ", answered No" : ""));
        word.Log()->Clear();
        // The pause taken before closing is measured per row, so the clock is reset.
        rig.clock.slept = 0;
        const size_t boxesBefore = rig.boxes.Shown().size();
        // A Yes/No answer is queued only for rows that ask the question.
        if (row.confirm)
            rig.boxes.Answer(row.answer);
        const size_t instances = word.Instances().size();

        EXPECT_TRUE(app.PrintRemoteWord(kDocUrl, row.confirm, row.close, row.visible));

        // Every print starts a new server instance, so the last instance is this row's server.
        ASSERT_EQ(word.Instances().size(), instances + 1);
        TestWordApp& server = word.Last();
        EXPECT_EQ(server.ConnectedSinks(), 0); // printing connects no events
        const auto opens = word.Log()->CallsOf("Documents", Word::Documents::Open);
        ASSERT_EQ(opens.size(), 1u);
        // The third Open argument is recorded as "1", meaning the document opens read-only.
        EXPECT_EQ(opens[0].args.at(2).value, "1"); // read-only

        // Visible is put first to the row's shown value. A row that prints and then closes puts
        // false twice more.
        std::vector<bool> expectedPuts{row.shown};
        if (row.printed && row.closedAndQuit)
            expectedPuts.insert(expectedPuts.end(), {false, false});
        EXPECT_EQ(VisiblePuts(), expectedPuts);
        // The window is raised exactly when the server is shown.
        EXPECT_EQ(server.WindowCalls().empty(), !row.shown);

        const auto shown = rig.boxes.Shown();
        ASSERT_EQ(shown.size(), boxesBefore + (row.asked ? 1 : 0));
        if (row.asked) {
            EXPECT_EQ(shown.back().text, "是否立即打印？");
            EXPECT_EQ(shown.back().caption, "打印提示");
            EXPECT_EQ(shown.back().buttons, MsgButtons::YesNo);
            // The question box is owned by the raised window rather than by the app.
            EXPECT_EQ(shown.back().owner, MsgOwner::TopMost); // Word's raised window
        }

        const auto prints = word.Log()->CallsOf("Document", Word::Document::PrintOut);
        ASSERT_EQ(prints.size(), row.printed ? 1u : 0u);
        if (row.printed) {
            EXPECT_EQ(prints[0].args, ByRefRecords(Word::PrintOutValues()));
        }
        const auto closes = word.Log()->CallsOf("Document", Word::Document::Close);
        const auto quits = word.Log()->CallsOf("Application", Word::Application::Quit);
        ASSERT_EQ(closes.size(), row.closedAndQuit ? 1u : 0u);
        ASSERT_EQ(quits.size(), row.closedAndQuit ? 1u : 0u);
        if (row.closedAndQuit) {
            // Close and Quit both take SaveChangesValues(0, 0, 0), and a 500 ms pause comes
            // between them.
            EXPECT_EQ(closes[0].args, ByRefRecords(Word::SaveChangesValues(0, 0, 0)));
            EXPECT_EQ(quits[0].args, ByRefRecords(Word::SaveChangesValues(0, 0, 0)));
            EXPECT_EQ(rig.clock.slept, 500);
        }
        // A row that closes and quits lets go of the application; every other row keeps holding
        // it.
        EXPECT_EQ(app.HoldsApplication(), !row.closedAndQuit);
        EXPECT_EQ(server.QuitCalled(), row.closedAndQuit);
    }
    // The quiet download sent the browser's cookies of the document's URL.
    EXPECT_TRUE(rig.transfers.downloads.back().quiet);
}

TEST_F(WordOperationsTest, FailedDownloadShowsItsCodeAndStartsNoServer)
{
    // A failed quiet download reports the code 6 in the box's caption.
    rig.transfers.quietFailure = 6;
    // The "%s%d" in the URL checks that it is shown verbatim in the box text and not treated as a
    // format.
    const std::string url = "http://127.0.0.1/doc/%s%d.doc";
    EXPECT_FALSE(app.PrintRemoteWord(url, false, false, false));
    ASSERT_EQ(rig.boxes.Shown().size(), 1u);
    EXPECT_EQ(rig.boxes.Shown()[0].text, "下载文件失败，URL:" + url + "！");
    EXPECT_EQ(rig.boxes.Shown()[0].caption, "错误代码:6");
    EXPECT_EQ(rig.boxes.Shown()[0].owner, MsgOwner::TopMost);
    // A failed download starts no server.
    EXPECT_TRUE(word.Instances().empty());
}

TEST_F(WordOperationsTest, BookmarksByChineseNameAndMissingOnes)
{
    // The document carries both bookmarks that the test sets.
    word.options.bookmarks = {u"学生姓名", u"照片"};
    ASSERT_TRUE(app.EditRemoteWord(kDocUrl, "http://127.0.0.1/up"));
    app.SetBookmarkText("学生姓名", "张三");
    EXPECT_EQ(word.Last().Document(0).bookmarks.at(u"学生姓名"), u"张三");
    // The bookmark name is passed by reference as a BSTR.
    EXPECT_EQ(word.Log()->CallsOf("Bookmarks", Word::Bookmarks::Item)[0].args,
              ByRefRecords({Variant::Bstr(u"学生姓名")}));

    app.SetBookmarkImage("照片", "/tmp/照片.png");
    ASSERT_EQ(word.Last().Document(0).pictures.size(), 1u);
    EXPECT_EQ(word.Last().Document(0).pictures[0],
              std::make_pair(std::u16string(u"照片"), std::string("/tmp/照片.png")));
    const auto add = word.Log()->CallsOf("InlineShapes", Word::InlineShapes::AddPicture);
    ASSERT_EQ(add.size(), 1u);
    // The file name goes by value, the two flags go by reference as I2 0 and I2 1, and the anchor
    // range is passed as a dispatch.
    EXPECT_EQ(add[0].args.at(0), Describe(Variant::Bstr(u"/tmp/照片.png")));
    EXPECT_EQ(add[0].args.at(1), ByRefRecords({Variant::I2(0)})[0]);
    EXPECT_EQ(add[0].args.at(2), ByRefRecords({Variant::I2(1)})[0]);
    EXPECT_EQ(add[0].args.at(3).innerVt, static_cast<std::uint16_t>(VarType::Dispatch));

    word.Log()->Clear();
    // A missing bookmark is checked with Exists once and never fetched with Item. Nothing is
    // written and no box is shown.
    app.SetBookmarkText("没有", "x");
    EXPECT_EQ(word.Log()->CallsOf("Bookmarks", Word::Bookmarks::Exists).size(), 1u);
    EXPECT_TRUE(word.Log()->CallsOf("Bookmarks", Word::Bookmarks::Item).empty());
    EXPECT_TRUE(rig.boxes.Shown().empty());
}

TEST_F(WordOperationsTest, AppendTextAndHtmlAtTheEnd)
{
    ASSERT_TRUE(app.ViewRemoteWord(kDocUrl));
    word.Log()->Clear();
    app.AppendTextToEnd("。结尾");
    // One Application call followed by three Selection calls, checked by member id in this order.
    EXPECT_EQ(word.Log()->Sequence(),
              (std::vector<std::string>{"Application.5", "Selection.173", "Selection.503", "Selection.507"}));
    EXPECT_EQ(word.Log()->CallsOf("Selection", Word::Selection::GoTo)[0].args,
              ByRefRecords(Word::GoToLastLineValues()));
    EXPECT_EQ(word.Log()->CallsOf("Selection", Word::Selection::MoveDown)[0].args,
              ByRefRecords(Word::MoveDownParagraphValues()));

    word.Log()->Clear();
    // The HTML goes through a temporary ".html" file that is inserted into the range. That file
    // starts with a UTF-8 BOM and has "\n" turned into "\r\n".
    app.AppendHtmlToEnd("a\nb");
    const auto inserts = word.Log()->CallsOf("Range", Word::Range::InsertFile);
    ASSERT_EQ(inserts.size(), 1u);
    const std::string html = inserts[0].args.at(0).value;
    EXPECT_EQ(html.substr(html.size() - 5), ".html");
    EXPECT_EQ(word.Last().Document(0).insertedFiles.at(0), "\xEF\xBB\xBF"
                                                           "a\r\nb");
    // The ".html" file is removed after the insert, while its ".tmp" sibling stays.
    EXPECT_FALSE(std::filesystem::exists(html));
    EXPECT_TRUE(std::filesystem::exists(html.substr(0, html.size() - 5) + ".tmp"));
    // Both appends land after the original "to print", the HTML with its BOM included.
    EXPECT_EQ(word.Last().Document(0).text, "to print。结尾\xEF\xBB\xBF"
                                            "a\r\nb");
}

TEST_F(WordOperationsTest, WithoutAServerNothingIsCalledOrShown)
{
    // With no server held, each of these operations does nothing: no server is started, no box is
    // shown and no cache file is made.
    app.QuitWordApp();
    app.PrintWordActiveDocument();
    app.SetBookmarkText("a", "b");
    app.SetBookmarkImage("a", "/tmp/b.png");
    app.AppendTextToEnd("x");
    app.AppendHtmlToEnd("<p>x</p>");
    EXPECT_TRUE(word.Instances().empty());
    EXPECT_TRUE(rig.boxes.Shown().empty());
    EXPECT_TRUE(rig.CacheFiles().empty());
}

TEST_F(WordOperationsTest, PrintActiveDocumentAndQuit)
{
    ASSERT_TRUE(app.EditRemoteWord(kDocUrl, "http://127.0.0.1/up"));
    app.PrintWordActiveDocument();
    EXPECT_EQ(word.Last().Document(0).printed, 1);
    app.QuitWordApp();
    // Quit here passes 1 as the second value, whereas the print path closes and quits with (0, 0,
    // 0).
    EXPECT_EQ(word.Log()->CallsOf("Application", Word::Application::Quit)[0].args,
              ByRefRecords(Word::SaveChangesValues(0, 1, 0)));
    // Connected: the server's Quit event made the object let go.
    EXPECT_FALSE(app.HoldsApplication());
}

TEST_F(WordOperationsTest, AutomationErrorWhilePrintingIsShown)
{
    // PrintOut failing with E_FAIL makes PrintRemoteWord return false. The box shows 0x80004005
    // because there is no exception scode to show.
    word.Log()->FailOn("Document", Word::Document::PrintOut, E_FAIL);
    EXPECT_FALSE(app.PrintRemoteWord(kDocUrl, false, true, false));
    ASSERT_EQ(rig.boxes.Shown().size(), 1u);
    EXPECT_EQ(rig.boxes.Shown()[0].text, "Error in Try..Catch was 0x80004005");
}

} // namespace
