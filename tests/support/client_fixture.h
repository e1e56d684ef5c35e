#pragma once
// A browser client on the stand-in, its main browser in a shown host window, as the main window
// would hold it.

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

#include "browser/hv_cef_client_view.h"
#include "support/recording_message_box.h"

class HvCefClientPage;
class QWebEngineView;

class ClientFixture : public testing::Test {
protected:
    void TearDown() override;

    // Creates the client with `options` (start URL: the stand-in's test start page unless set) and its
    // main browser, and waits until the start URL has loaded.
    void Start(HvCefClientOptions options = {}, IMessageBox* boxes = nullptr);

    HvCefClientPage* Page() const;
    // The page callbacks the start page received, as JSON.
    QString Calls() const;
    // The number of requests the stand-in saw whose path contains `part`.
    size_t RequestsFor(const std::string& part) const;

    RecordingMessageBox m_boxes;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<HvCefClientView> m_client;
    QWebEngineView* m_view = nullptr;
    QStringList m_loads; // URLs of the main browser's load ends, in order
};
