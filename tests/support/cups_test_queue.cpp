/*
 * Sets up a print queue of the test's own by running CUPS command-line tools as subprocesses, and
 * reads its jobs back through the CUPS library. Jobs lists the queue's job ids, then asks the
 * scheduler over IPP for each job's attributes. The queue name carries the process id, so parallel
 * test programs get separate queues. The destructor cancels the jobs, deletes the cups-pdf output
 * files of the queue's jobs and removes the queue.
 */
#include "support/cups_test_queue.h"

#include <cups/cups.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <algorithm>

namespace {

bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // False when the tool cannot start, does not finish within 60 seconds, crashes or exits
    // non-zero.
    return process.waitForFinished(60'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::string Attribute(ipp_t* response, const char* name)
{
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* value = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
    // A missing attribute, or one without a string value, gives an empty string.
    return value ? value : "";
}

// The job's name, sides and state over IPP: a job list leaves a finished job's name out.
CupsJob JobAttributes(int id)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // When the request fails, the job keeps only its id, with empty name and sides and state 0.
    CupsJob job{id, {}, {}, 0};
    if (ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
        job.name = Attribute(response, "job-name");
        job.sides = Attribute(response, "sides");
        if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
            job.state = ippGetInteger(state, 0);
        // cupsDoRequest frees the request itself; only the response is deleted here.
        ippDelete(response);
    }
    return job;
}

} // namespace

CupsTestQueue::CupsTestQueue(Kind kind)
    : m_name("hv-print-test-" + std::to_string(QCoreApplication::applicationPid()) + (kind == Kind::Raw ? "-raw" : ""))
{
    const QString source = qEnvironmentVariable("HV_SOURCE_DIR");
    const QString name = QString::fromStdString(m_name);
    // device[0] is the device URI given to lpadmin -v, and device[1] is the model given to -m.
    const QStringList device =
        kind == Kind::Raw
            ? QStringList{QStringLiteral("file:///dev/null"), QStringLiteral("raw")}
            : QStringList{QStringLiteral("cups-pdf:/"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")};
    // The queue is added only when the start script succeeded, and LPDEST is set only when both
    // steps worked.
    m_ready = Run(QStringLiteral("bash"), {source + QStringLiteral("/scripts/start-cups.sh")}) &&
              Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-v"), device[0],
                                              QStringLiteral("-E"), QStringLiteral("-m"), device[1]});
    if (m_ready)
        qputenv("LPDEST", m_name.c_str());
}

CupsTestQueue::~CupsTestQueue()
{
    CancelAll();
    // cups-pdf leaves each job as "<title>-job_<id>.pdf" in the submitting user's folder.
    QDir output(QDir::home().filePath(QStringLiteral("PDF")));
    // Output files are matched by the job id suffix alone, because the title part varies.
    for (const CupsJob& job : Jobs())
        for (const QString& file : output.entryList({QStringLiteral("*-job_%1.pdf").arg(job.id)}, QDir::Files))
            output.remove(file);
    Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QString::fromStdString(m_name)});
}

bool CupsTestQueue::Disable()
{
    return Run(QStringLiteral("cupsdisable"), {QString::fromStdString(m_name)});
}

bool CupsTestQueue::Enable()
{
    return Run(QStringLiteral("cupsenable"), {QString::fromStdString(m_name)});
}

void CupsTestQueue::CancelAll()
{
    Run(QStringLiteral("cancel"), {QStringLiteral("-a"), QString::fromStdString(m_name)});
}

int CupsTestQueue::ActiveJobs() const
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, m_name.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    // A negative count, which means an error, is freed as zero jobs but is still returned
    // unchanged.
    cupsFreeJobs(count > 0 ? count : 0, jobs);
    return count;
}

std::vector<CupsJob> CupsTestQueue::Jobs() const
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, m_name.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(jobs[i].id);
    cupsFreeJobs(count > 0 ? count : 0, jobs);
    // Sorting by id gives oldest first, since the scheduler numbers jobs upward.
    std::sort(ids.begin(), ids.end());
    std::vector<CupsJob> out;
    for (int id : ids)
        out.push_back(JobAttributes(id));
    return out;
}

QString CupsTestQueue::SpoolFile(int id)
{
    // The id is zero-padded to five digits, e.g. job 42 gives /var/spool/cups/d00042-001.
    return QStringLiteral("/var/spool/cups/d%1-001").arg(id, 5, 10, QLatin1Char('0'));
}
