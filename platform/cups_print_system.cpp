/*
 * Implements the print system over libcups: each query looks up the named destination, or the
 * default one when the name is empty, and frees libcups results through unique_ptr deleters.
 * Defaults starts from kUndescribedPrinterDefaults, takes the printer's stated default medium or
 * else its first supported medium, then the default or first supported resolution. SubmitPdf sends
 * only a sides option and returns the job id; State counts active jobs and reads the destination's
 * printer-state option.
 */
#include "platform/print_system.h"

#include <cups/cups.h>

#include <cstdlib>
#include <memory>

namespace {

struct DestDeleter {
    // cupsGetNamedDest returns a single destination, hence the count of 1.
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;
using DestInfo = std::unique_ptr<cups_dinfo_t, InfoDeleter>;

// Null for the default destination when `name` is empty.
Dest NamedDest(const std::string& name)
{
    return Dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr));
}

std::optional<int> CollectionInt(ipp_t* collection, const char* name)
{
    ipp_attribute_t* attribute = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    if (!attribute)
        return std::nullopt;
    // Only the first value of the attribute is read.
    return ippGetInteger(attribute, 0);
}

// The default medium with its margins, as a collection: the size reported by the medium lookups
// of libcups can differ from the default the printer states.
std::optional<PrinterDefaults> DefaultMedium(cups_dest_t* dest, cups_dinfo_t* info)
{
    ipp_attribute_t* media = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media-col");
    // A media-col that is not a collection is treated as no stated default.
    if (!media || ippGetValueTag(media) != IPP_TAG_BEGIN_COLLECTION)
        return std::nullopt;
    ipp_t* col = ippGetCollection(media, 0);
    ipp_attribute_t* size = ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION);
    if (!size)
        return std::nullopt;
    const auto width = CollectionInt(ippGetCollection(size, 0), "x-dimension");
    const auto length = CollectionInt(ippGetCollection(size, 0), "y-dimension");
    // A missing or non-positive dimension rejects the whole medium, so Defaults falls back to the
    // first supported medium.
    if (!width || !length || *width <= 0 || *length <= 0)
        return std::nullopt;
    PrinterDefaults medium;
    medium.paperWidth = *width;
    medium.paperLength = *length;
    // Margins, unlike the size, may be absent and count as 0.
    medium.marginLeft = CollectionInt(col, "media-left-margin").value_or(0);
    medium.marginTop = CollectionInt(col, "media-top-margin").value_or(0);
    medium.marginRight = CollectionInt(col, "media-right-margin").value_or(0);
    medium.marginBottom = CollectionInt(col, "media-bottom-margin").value_or(0);
    return medium;
}

// For a printer that states no default medium: the first medium it supports, with its margins.
std::optional<PrinterDefaults> FirstSupportedMedium(cups_dest_t* dest, cups_dinfo_t* info)
{
    cups_size_t size{};
    if (cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT) <= 0 ||
        !cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, 0, CUPS_MEDIA_FLAGS_DEFAULT, &size) ||
        size.width <= 0 || size.length <= 0)
        return std::nullopt;
    // The trailing 0 does not last: Defaults sets dpi afterwards in every case.
    return PrinterDefaults{size.width, size.length, size.left, size.top, size.right, size.bottom, 0};
}

int DotsPerInch(ipp_attribute_t* resolution)
{
    if (!resolution || ippGetValueTag(resolution) != IPP_TAG_RESOLUTION)
        return 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int dpiY = 0;
    const int dpi = ippGetResolution(resolution, 0, &dpiY, &units);
    // Only the horizontal value is used; dots per centimetre are converted and rounded: 118 gives
    // 118 * 2.54 + 0.5 = 300.22, so 300.
    return units == IPP_RES_PER_CM ? static_cast<int>(dpi * 2.54 + 0.5) : dpi;
}

// The default resolution, else the first the printer supports.
std::optional<int> PrinterResolution(cups_dest_t* dest, cups_dinfo_t* info)
{
    // A missing or non-resolution default gives 0 and moves on to the supported list, whose first
    // value is taken.
    for (ipp_attribute_t* resolution : {cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution"),
                                        cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")})
        if (const int dpi = DotsPerInch(resolution); dpi > 0)
            return dpi;
    return std::nullopt;
}

} // namespace

std::optional<std::string> CupsPrintSystem::DefaultPrinter()
{
    const Dest dest = NamedDest("");
    if (!dest)
        return std::nullopt;
    return std::string(dest->name);
}

std::optional<PrinterDefaults> CupsPrintSystem::Defaults(const std::string& printer)
{
    const Dest dest = NamedDest(printer);
    if (!dest)
        return std::nullopt;
    // Without destination info the whole query fails rather than returning the undescribed
    // defaults.
    const DestInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info)
        return std::nullopt;
    PrinterDefaults defaults = kUndescribedPrinterDefaults;
    if (const auto medium = DefaultMedium(dest.get(), info.get()))
        defaults = *medium;
    else if (const auto supported = FirstSupportedMedium(dest.get(), info.get()))
        defaults = *supported;
    // The resolution is chosen apart from the medium, so either medium source still gets the
    // undescribed dpi when no resolution is stated.
    defaults.dpi = PrinterResolution(dest.get(), info.get()).value_or(kUndescribedPrinterDefaults.dpi);
    return defaults;
}

int CupsPrintSystem::SubmitPdf(const std::string& printer, const std::string& path, const std::string& title,
                               const PrintJobOptions& options)
{
    cups_option_t* list = nullptr;
    int count = 0;
    // Without a duplex choice the job carries no sides option at all.
    if (options.duplex) {
        // ShortEdge maps to the short-edge (landscape) two-sided value, LongEdge to the long-edge
        // (portrait) one, any other choice to one-sided.
        const char* sides = *options.duplex == PrintDuplex::ShortEdge  ? CUPS_SIDES_TWO_SIDED_LANDSCAPE
                            : *options.duplex == PrintDuplex::LongEdge ? CUPS_SIDES_TWO_SIDED_PORTRAIT
                                                                       : CUPS_SIDES_ONE_SIDED;
        count = cupsAddOption(CUPS_SIDES, sides, count, &list);
    }
    // The document's pages already carry the orientation; CUPS turns a landscape page onto the
    // sheet by itself.
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.c_str(), path.c_str(), title.c_str(), count, list);
    // Freed on every path; a job id of 0 means cupsPrintFile2 failed.
    cupsFreeOptions(count, list);
    return job;
}

PrinterState CupsPrintSystem::State(const std::string& printer)
{
    PrinterState state;
    const Dest dest = NamedDest(printer);
    cups_job_t* jobs = nullptr;
    // A missing destination is marked -1 so it is reported as gone, the same as a failed job
    // query.
    const int count = dest ? cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.c_str(), 0, CUPS_WHICHJOBS_ACTIVE) : -1;
    // The jobs are needed only for their count, so they are freed at once; a negative count frees
    // nothing.
    cupsFreeJobs(count > 0 ? count : 0, jobs);
    if (count < 0) {
        state.gone = true;
        return state;
    }
    // dest is non-null here, since a null dest led to -1 and the early return.
    const char* printerState = cupsGetOption("printer-state", dest->num_options, dest->options);
    // Only the stopped state counts as offline; an absent option leaves the printer online.
    state.offline = printerState && std::atoi(printerState) == IPP_PSTATE_STOPPED;
    state.jobs = count;
    return state;
}
