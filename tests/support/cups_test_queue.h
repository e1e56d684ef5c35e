#pragma once
// A queue of the test's own on the local scheduler (started by scripts/start-cups.sh when it is not
// running), made the default of this process through LPDEST and removed at the end: a cups-pdf queue,
// or a raw one (no driver, no media, no resolution) that throws its jobs away.
// Reads jobs back over IPP and from the spool folder, where the scheduler keeps what it was sent.

#include <QString>

#include <string>
#include <vector>

struct CupsJob {
    int id = 0;
    std::string name;
    std::string sides;
    int state = 0; // IPP job state: 9 completed
};

class CupsTestQueue {
public:
    enum class Kind { CupsPdf, Raw };
    // Starts the scheduler if needed and adds the queue; Ready() tells whether that worked.
    explicit CupsTestQueue(Kind kind = Kind::CupsPdf);
    ~CupsTestQueue();
    CupsTestQueue(const CupsTestQueue&) = delete;
    CupsTestQueue& operator=(const CupsTestQueue&) = delete;

    bool Ready() const { return m_ready; }
    const std::string& Name() const { return m_name; }

    bool Disable();
    bool Enable();
    void CancelAll();

    int ActiveJobs() const;
    // Every job the queue ever had, oldest first.
    std::vector<CupsJob> Jobs() const;
    // The document the scheduler received for job `id`.
    static QString SpoolFile(int id);

private:
    std::string m_name;
    bool m_ready = false;
};
