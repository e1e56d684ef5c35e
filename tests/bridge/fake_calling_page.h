/*
 * Records what the bridge does to a page as lines in one log vector that the test owns. Reloads,
 * posted messages with their arguments joined by spaces, callback calls with compact JSON
 * arguments, and callback releases all go into that log. FakeCallingPages hands out a new
 * FakeCallingPage on every ForPage call, and each one writes to the shared public log and reports
 * the shared mainFrameUrl.
 */
#pragma once
// Test double for the page a call comes from: records reloads, posted messages and kept callbacks
// as lines of text in a log the test owns.

#include <memory>
#include <string>
#include <vector>

#include <QJsonDocument>

#include "bridge/hv_calling_page.h"

class FakePageCallback final : public IHvPageCallback {
public:
    FakePageCallback(std::vector<std::string>& log, std::int64_t id) : m_log(log), m_id(id) {}
    // Logging from the destructor shows a test when the bridge drops a kept callback, because the
    // unique_ptr returned by KeepCallback owns it.
    ~FakePageCallback() override { m_log.push_back("callback " + std::to_string(m_id) + " released"); }
    void Call(const QJsonArray& arguments) override
    {
        m_log.push_back("callback " + std::to_string(m_id) + " " +
                        QJsonDocument(arguments).toJson(QJsonDocument::Compact).toStdString());
    }

private:
    std::vector<std::string>& m_log;
    std::int64_t m_id;
};

class FakeCallingPage final : public IHvCallingPage {
public:
    explicit FakeCallingPage(std::vector<std::string>& log, std::string mainFrameUrl)
        : m_log(log),
          m_mainFrameUrl(std::move(mainFrameUrl))
    {
    }
    std::string MainFrameUrl() const override { return m_mainFrameUrl; }
    int BrowserId() const override { return 7; }
    void ReloadBypassingCache() override { m_log.push_back("reload bypassing cache"); }
    void PostProcessMessage(const QString& name, const QVariantList& arguments) override
    {
        std::string line = "message " + name.toStdString();
        for (const QVariant& a : arguments)
            line += " " + a.toString().toStdString();
        m_log.push_back(line);
    }
    std::unique_ptr<IHvPageCallback> KeepCallback(const HvJsValue& function) override
    {
        // Only a function value with a nonzero callback id can be kept; anything else yields
        // nullptr and is not recorded, while an id kept twice is recorded twice.
        if (!function.IsFunction() || function.callbackId == 0)
            return nullptr;
        m_kept.push_back(function.callbackId);
        return std::make_unique<FakePageCallback>(m_log, function.callbackId);
    }
    std::vector<std::int64_t> KeptCallbacks() const override { return m_kept; }

private:
    std::vector<std::string>& m_log;
    std::string m_mainFrameUrl;
    std::vector<std::int64_t> m_kept;
};

class FakeCallingPages final : public IHvCallingPages {
public:
    std::unique_ptr<IHvCallingPage> ForPage(QWebEnginePage*) override
    {
        // Each new page starts with an empty kept list, so KeptCallbacks covers only the callbacks
        // kept through that one page object.
        return std::make_unique<FakeCallingPage>(log, mainFrameUrl);
    }
    std::vector<std::string> log;
    std::string mainFrameUrl = "https://main.example/top.html";
};
