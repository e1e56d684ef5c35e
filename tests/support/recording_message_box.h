/*
 * Test double that records every request and answers from a first-in, first-out script, falling
 * back to Ok once the script is empty. One mutex guards both the record and the script, so Show,
 * Answer and Shown can be called from different threads.
 */
#pragma once
// Test double: records every box and answers from a script (Ok, or the first scripted answer).

#include <deque>
#include <mutex>
#include <vector>

#include "platform/message_box.h"

class RecordingMessageBox final : public IMessageBox {
public:
    using IMessageBox::Show;

    MsgResult Show(const MessageBoxRequest& request) override
    {
        std::lock_guard lock(m_mutex);
        m_shown.push_back(request);
        if (m_answers.empty())
            return MsgResult::Ok;
        const MsgResult answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    void Answer(MsgResult result)
    {
        std::lock_guard lock(m_mutex);
        m_answers.push_back(result);
    }

    // Returns a copy taken under the lock.
    std::vector<MessageBoxRequest> Shown() const
    {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<MessageBoxRequest> m_shown;
    std::deque<MsgResult> m_answers;
};
