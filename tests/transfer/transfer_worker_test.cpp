// The transfer worker's progress reports as the GUI thread gets them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <cstdint>
#include <utility>
#include <vector>

#include "transfer/hv_transfer_worker.h"

namespace {

using Report = std::pair<std::int64_t, std::int64_t>;

// A GUI thread that gets to the reports only after the transfer has made them all, as on a loaded
// machine: the first report (which gives a bar its range) still comes as made, then the newest.
TEST(HvTransferWorker, TheFirstReportComesAsMadeAndTheRestAsTheNewest)
{
    QObject receiver;
    std::vector<Report> seen;
    HvTransferWorker worker(receiver, [&](std::int64_t now, std::int64_t total) { seen.emplace_back(now, total); });
    for (const Report& report : {Report{65536, 1500000}, Report{700000, 1500000}, Report{1500000, 1500000}})
        worker.PostProgress(report.first, report.second);
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(seen, (std::vector<Report>{{65536, 1500000}, {1500000, 1500000}}));

    worker.PostProgress(1500000, 1500000);
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(seen.size(), 3u) << "a report after the GUI caught up comes on its own";
}

} // namespace
