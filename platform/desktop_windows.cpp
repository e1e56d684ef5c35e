/*
 * Keeps published windows in a vector, newest first, each entry pairing the listed window with its
 * server's actions. The raising calls find an entry by id and forward to those actions, doing
 * nothing for an unknown or withdrawn id.
 */
#include "platform/desktop_windows.h"

#include <algorithm>

std::uint64_t DesktopWindowBoard::Publish(std::string title, std::string className, IPublishedWindow& actions)
{
    // Ids start at 1 and only grow, so a withdrawn id is never handed out again.
    const std::uint64_t id = m_nextId++;
    // Inserting at the front gives Windows its newest-first order.
    m_entries.insert(m_entries.begin(), Entry{DesktopWindow{id, std::move(title), std::move(className)}, &actions});
    return id;
}

void DesktopWindowBoard::Withdraw(std::uint64_t id)
{
    std::erase_if(m_entries, [id](const Entry& e) { return e.window.id == id; });
}

void DesktopWindowBoard::Retitle(std::uint64_t id, std::string title)
{
    // Ids are unique, so at most one entry receives the moved title.
    for (Entry& e : m_entries)
        if (e.window.id == id)
            e.window.title = std::move(title);
}

std::vector<DesktopWindow> DesktopWindowBoard::Windows() const
{
    std::vector<DesktopWindow> windows;
    for (const Entry& e : m_entries)
        windows.push_back(e.window);
    return windows;
}

IPublishedWindow* DesktopWindowBoard::Find(std::uint64_t id) const
{
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.window.id == id; });
    return it == m_entries.end() ? nullptr : it->actions;
}

void DesktopWindowBoard::ShowMaximized(std::uint64_t id)
{
    if (IPublishedWindow* w = Find(id))
        w->ShowMaximized();
}

void DesktopWindowBoard::BringToTop(std::uint64_t id)
{
    if (IPublishedWindow* w = Find(id))
        w->BringToTop();
}

void DesktopWindowBoard::SetForeground(std::uint64_t id)
{
    if (IPublishedWindow* w = Find(id))
        w->SetForeground();
}
