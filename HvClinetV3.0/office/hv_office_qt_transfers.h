#pragma once
// The Office objects' transfers and cookies in the program: the download and upload progress
// windows, a quiet download on a worker thread while the GUI thread waits without taking user
// input, and the browser's cookies from the profile's mirror.
//
// GUI thread; owned by HvOfficeServices. The boxes, the mirror and the clock are borrowed.

#include "office/hv_office_environment.h"

class HvCookieSynchronizer;
class IClock;
class IMessageBox;

class HvQtOfficeTransfers final : public IHvOfficeTransfers {
public:
    HvQtOfficeTransfers(IMessageBox& boxes, const HvCookieSynchronizer& cookies, IClock& clock)
        : m_boxes(boxes),
          m_cookies(cookies),
          m_clock(clock)
    {
    }
    void DownloadWithDialog(Dialog dialog, const std::string& url, const std::string& path) override;
    int DownloadQuietly(const std::string& url, const std::string& path, const std::string& cookie) override;
    int UploadWithCookie(const std::string& url, const std::string& path, const std::string& cookie) override;

private:
    IMessageBox& m_boxes;
    const HvCookieSynchronizer& m_cookies;
    IClock& m_clock;
};

class HvMirroredOfficeCookies final : public IHvOfficeCookies {
public:
    explicit HvMirroredOfficeCookies(const HvCookieSynchronizer& cookies) : m_cookies(cookies) {}
    std::string GetCookieString(const std::string& url) override;
    std::string GetCookieValue(const std::string& url, const std::string& name) override;

private:
    const HvCookieSynchronizer& m_cookies;
};
