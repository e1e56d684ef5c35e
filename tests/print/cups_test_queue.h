#pragma once
// A cups-pdf queue of the test's own on the local scheduler (started by scripts/start-cups.sh when
// it is not running), made the default of this process through LPDEST and removed at the end.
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
    // Starts the scheduler if needed and adds the queue; Ready() tells whether that worked.
    CupsTestQueue();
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
