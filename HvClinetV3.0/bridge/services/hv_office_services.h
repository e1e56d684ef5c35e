#pragma once
// What the dispatcher needs of the Office applications: the Word document functions and the
// Excel and PowerPoint view/edit functions. Texts are the page's UTF-8 texts. Called on the GUI
// thread; the implementation may run modal windows meanwhile. Owned by whoever builds the bridge.

#include <string>

class IHvWordService {
public:
    virtual ~IHvWordService() = default;
    virtual bool ViewRemoteWord(const std::string& url) = 0;
    virtual bool EditRemoteWord(const std::string& url, const std::string& uploadUrl) = 0;
    virtual bool PrintRemoteWord(const std::string& url, bool confirm, bool close, bool visible) = 0;
    virtual void PrintWordActiveDocument() = 0;
    virtual void QuitWordApp() = 0;
    virtual void SetBookmarkText(const std::string& name, const std::string& text) = 0;
    virtual void SetBookmarkImage(const std::string& name, const std::string& imagePath) = 0;
    virtual void AppendTextToEnd(const std::string& text) = 0;
    virtual void AppendHtmlToEnd(const std::string& html) = 0;
};

class IHvExcelService {
public:
    virtual ~IHvExcelService() = default;
    virtual bool ViewRemoteExcel(const std::string& url) = 0;
    virtual bool EditRemoteExcel(const std::string& url, const std::string& uploadUrl) = 0;
};

class IHvPptService {
public:
    virtual ~IHvPptService() = default;
    virtual bool ViewRemotePpt(const std::string& url) = 0;
    virtual bool EditRemotePpt(const std::string& url, const std::string& uploadUrl) = 0;
};
