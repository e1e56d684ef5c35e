#pragma once
// Double of the open-file dialog: answers from a script of paths (std::nullopt = cancel) and
// records the filters it was shown with. Cancels when the script is empty.

#include <deque>

#include "services/hv_local_file_commands.h"

class ScriptedOpenFileDialog : public IHvOpenFileDialog {
public:
    void Answer(std::optional<std::string> path) { m_answers.push_back(std::move(path)); }

    std::optional<std::string> ChooseOpenFile(const std::vector<HvFileFilter>& filters) override
    {
        m_shown.push_back(filters);
        if (m_answers.empty())
            return std::nullopt;
        std::optional<std::string> answer = std::move(m_answers.front());
        m_answers.pop_front();
        return answer;
    }

    const std::vector<std::vector<HvFileFilter>>& Shown() const { return m_shown; }

private:
    std::deque<std::optional<std::string>> m_answers;
    std::vector<std::vector<HvFileFilter>> m_shown;
};
