/*
 * Takes one layout print request to a document handed to the spooler. It finds the default
 * printer, then its defaults, then parses the layout, then draws a device document page by page
 * through a canvas. Every failing step shows a top-most message box and yields the failure result
 * with no printer, so the caller does not wait. A drawn job, and a layout with no pages, yield no
 * result but the printer's name, and the caller waits on that queue.
 */
#include "print/hv_layout_print_job.h"

#include "platform/message_box.h"
#include "platform/print_system.h"
#include "print/hv_print_canvas.h"
#include "print/hv_print_layout.h"
#include "print/hv_print_surface.h"
#include "print/hv_spooler_wait.h"

namespace {

HvLayoutJobOutcome Fail(IMessageBox& boxes, const char* text, const char* caption = kSystemCaption)
{
    boxes.Show(MessageBoxRequest{text, caption, MsgButtons::Ok, MsgIcon::None, MsgOwner::TopMost});
    // kPrintFailed is returned together with an empty printer name.
    return HvLayoutJobOutcome{kPrintFailed, {}};
}

// `text` takes the item's text: one buffer serves every item of the job.
void DrawItem(const HvLayoutItem& item, std::int64_t x, std::int64_t y, std::string& text, HvPrintCanvas& canvas)
{
    // The item's text is copied into the shared buffer, which reuses its storage from item to
    // item.
    text.assign(item.text);
    switch (item.kind) {
    case HvLayoutItem::Kind::ImageToSize: canvas.DrawImageToSize(x, y, text, item.width, item.height); break;
    case HvLayoutItem::Kind::ImageToWidth: canvas.DrawImageToWidth(x, y, text, item.width); break;
    case HvLayoutItem::Kind::ImageNatural: canvas.DrawImageNatural(x, y, text); break;
    case HvLayoutItem::Kind::Text:
        canvas.DrawTextItem(x, y, text, item.fontHeight, item.width, item.height, item.bold, item.flags, item.fontName);
        break;
    }
}

// Draws the pages of `layout` with the offsets; false when a page could not be started.
bool DrawLayoutPages(const HvLayout& layout, std::int64_t offsetX, std::int64_t offsetY,
                     const std::function<bool()>& startPage, HvPrintCanvas& canvas)
{
    std::string text;
    for (const std::vector<HvLayoutItem>& page : layout.pages) {
        // A page that cannot be started stops the drawing; the caller then discards the whole
        // document.
        if (!startPage())
            return false;
        for (const HvLayoutItem& item : page)
            DrawItem(item, item.x + offsetX, item.y + offsetY, text, canvas);
    }
    return true;
}

} // namespace

std::string PrintStatusText(const std::string& title)
{
    return "正在打印" + title + "......";
}

HvLayoutJobOutcome RunLayoutJob(const HvLayoutJobRequest& request, IPrintSystem& system, IHvPrintDevice& device,
                                IMessageBox& boxes, const std::function<void(const std::string&)>& showStatus)
{
    const std::optional<std::string> printer = system.DefaultPrinter();
    if (!printer)
        return Fail(boxes, "当前没有设置默认打印机(0)！");
    // The status goes out only after a printer is found, so a failure for lack of a printer never
    // shows it.
    showStatus(PrintStatusText(request.title));
    const std::optional<PrinterDefaults> defaults = system.Defaults(*printer);
    if (!defaults)
        return Fail(boxes, "当前没有设置默认打印机（1）！");
    // The items' texts are views of the request's layout text, which outlives the job.
    const std::optional<HvLayout> layout = ParseLayout(request.layout);
    if (!layout)
        return Fail(boxes, "无效的数据格式！");
    // Returns the printer without starting a job, so the caller still waits on that queue as it
    // would after a real job.
    if (layout->pages.empty())
        return HvLayoutJobOutcome{std::nullopt, *printer};

    const std::unique_ptr<IHvPrintDocument> document =
        device.Begin(*printer, *defaults, layout->options, request.title);
    if (!document)
        return Fail(boxes, "抱歉，打印失败！", "打印出错");
    // The canvas borrows the document's surface and ends with this scope, before the document
    // does.
    HvPrintCanvas canvas(document->Surface());
    const bool drawn = DrawLayoutPages(
        *layout, request.offsetX, request.offsetY, [&document] { return document->StartPage(); }, canvas);
    // A document not ended is thrown away, never queued half drawn.
    if (!drawn || !document->End())
        return Fail(boxes, "抱歉，打印失败！", "打印出错");
    return HvLayoutJobOutcome{std::nullopt, *printer};
}
