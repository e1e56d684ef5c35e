#pragma once
// Before Ctrl+V reaches the page, pictures on the clipboard become inline data URLs the page can
// use: copied image files become image tags, and image tags of copied HTML that point at local
// files get the file's content. The clipboard's plain text and file list stay beside the new HTML.
// GUI thread (it reads the clipboard); the logic works on IHvClipboard so a fake stands in for tests.

#include <string>
#include <vector>

// The clipboard formats this uses. HTML and text are UTF-8; `uris` are the entries of the file
// list (text/uri-list).
struct HvClipboardContent {
    bool hasHtml = false;
    std::string html;
    bool hasText = false;
    std::string text;
    std::vector<std::string> uris;
};

class IHvClipboard {
public:
    virtual ~IHvClipboard() = default;
    virtual HvClipboardContent Read() const = 0;
    // Replaces the whole clipboard.
    virtual void Write(const HvClipboardContent& content) = 0;
};

class HvClipboardPaste {
public:
    explicit HvClipboardPaste(IHvClipboard& clipboard) : m_clipboard(clipboard) {}

    // True when the clipboard was rewritten (or held files, whether or not one was an image).
    bool PrepareClipboardForPaste();

private:
    bool ClipboardImageFilesToHtml(const HvClipboardContent& content);
    void SetClipboardHtml(const std::string& fragment, const HvClipboardContent& keep);

    IHvClipboard& m_clipboard;
};

// The HTML document that carries `fragment`, with the fragment markers other programs look for.
std::string ClipboardHtmlDocument(const std::string& fragment);

// The local file an image source names: a file URL decoded to its path, anything else as it is.
std::string ImageSourcePath(const std::string& source);
