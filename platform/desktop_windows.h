#pragma once
// The top-level windows of other programs that the client looks for and raises (an Office server's
// document window). On Linux the client does not poke at the X server: automation servers publish
// their windows on a DesktopWindowBoard, and raising one asks its server to do it.
//
// GUI thread. The board is owned by whoever builds the client, lent to the servers that publish on
// it and to the Office objects that look windows up; it outlives both.

#include <cstdint>
#include <string>
#include <vector>

struct DesktopWindow {
    std::uint64_t id = 0;
    std::string title;     // UTF-8
    std::string className; // e.g. "OpusApp" for a word processor's main window
};

class IDesktopWindows {
public:
    virtual ~IDesktopWindows() = default;
    // Every window, in the system's order (the most recently published first).
    virtual std::vector<DesktopWindow> Windows() const = 0;
    virtual void ShowMaximized(std::uint64_t id) = 0;
    virtual void BringToTop(std::uint64_t id) = 0;
    virtual void SetForeground(std::uint64_t id) = 0;
};

// What a server does for one of its published windows.
class IPublishedWindow {
public:
    virtual ~IPublishedWindow() = default;
    virtual void ShowMaximized() = 0;
    virtual void BringToTop() = 0;
    virtual void SetForeground() = 0;
};

class DesktopWindowBoard final : public IDesktopWindows {
public:
    // `actions` is borrowed until Withdraw. Returns the window's id (never 0).
    std::uint64_t Publish(std::string title, std::string className, IPublishedWindow& actions);
    void Withdraw(std::uint64_t id);
    // The window's title changed (a document saved under another name); unknown ids are ignored.
    void Retitle(std::uint64_t id, std::string title);

    std::vector<DesktopWindow> Windows() const override;
    void ShowMaximized(std::uint64_t id) override;
    void BringToTop(std::uint64_t id) override;
    void SetForeground(std::uint64_t id) override;

private:
    struct Entry {
        DesktopWindow window;
        IPublishedWindow* actions;
    };
    IPublishedWindow* Find(std::uint64_t id) const;

    std::vector<Entry> m_entries; // the most recent first
    std::uint64_t m_nextId = 1;
};
