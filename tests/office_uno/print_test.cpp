// A document printed by the suite on its default printer arrives at the spooler as a job holding the
// document's text, handed over by the time the print call returns.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <cstdio>

#include <QProcess>

#include "office/uno/hv_uno_document.h"
#include "office_suite.h"
#include "print_queue.h"

namespace {

// Ids of the queue's jobs, finished or not.
std::vector<int> JobIds()
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, TestPrintQueue().c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(jobs[i].id);
    cupsFreeJobs(count, jobs);
    return ids;
}

// The text of the document a job handed to the spooler (kept there after the job ends).
std::string SpooledText(int jobId)
{
    char spooled[64];
    std::snprintf(spooled, sizeof spooled, "/var/spool/cups/d%05d-001", jobId);
    QProcess pdftotext;
    pdftotext.start("pdftotext", {spooled, "-"});
    if (!pdftotext.waitForFinished(30000))
        return {};
    return pdftotext.readAllStandardOutput().toStdString();
}

} // namespace

TEST(UnoPrinting, PrintedDocumentIsAJobWithItsText)
{
    const std::string path = MakeDocument("printed.doc", "Printed by the suite 4711\n", "MS Word 97");
    auto document = OpenHidden(path, true);
    ASSERT_TRUE(document);
    std::string error;

    const std::vector<int> before = JobIds();
    ASSERT_TRUE(document->Print(error)) << error;
    const std::vector<int> after = JobIds();
    ASSERT_EQ(after.size(), before.size() + 1) << "no job handed over when the print call returned";
    int job = 0;
    for (int id : after)
        job = std::max(job, id);
    EXPECT_NE(SpooledText(job).find("Printed by the suite 4711"), std::string::npos);
    EXPECT_TRUE(document->Close(error)) << error;
}
