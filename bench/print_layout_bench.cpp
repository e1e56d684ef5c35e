// A 20-page layout (30 boxed texts and 2 base64 PNGs of about 300 KB a page) printed by the print
// job into its PDF at 600 dpi, beside a bare QPainter drawing the same texts and images at the same
// places into a PDF of the same page. The print system is a recording double, so no spooler is
// involved. Also counts the fonts the job made against the distinct (height, weight, face) it drew
// with, and the measurements per boxed item (the shrink loop's steps).
// Run: build/bench/bench_print_layout  (the ratio is ours / bare QPainter, items per second).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <set>
#include <tuple>

#include "common/hv_base64.h"
#include "support/recording_message_box.h"
#include "support/recording_print_system.h"
#include "print/hv_layout_print_job.h"
#include "print/hv_print_layout.h"
#include "print/hv_qt_print_device.h"
#include "ratio_reporter.h"

namespace {

// Twenty pages of 30 texts and 2 images give kItems = 20 × 32 = 640, the item count each benchmark
// reports per iteration.
constexpr int kPages = 20;
constexpr int kTextsPerPage = 30;
constexpr int kImagesPerPage = 2;
constexpr int kItems = kPages * (kTextsPerPage + kImagesPerPage);
// The bare painter reads its dpi for both its millimetre conversion and the printer's resolution.
const PrinterDefaults kA4{21000, 29700, 500, 500, 500, 500, 600};

// Texts are picked by (page + i) % 5, so each page starts one text further along this list than
// the page before it.
const char* const kTexts[] = {
    "学生姓名：张三",
    "语文 95 数学 88 英语 92 物理 79 化学 85 生物 90",
    "本学期综合评价：学习认真，积极参加课外活动，团结同学，成绩稳步提高。",
    "Student report, first term",
    "地址：北京市海淀区中关村大街一号教学楼三层",
};

// The bare painter treats these coordinates, sizes and fontHeight as millimetres and converts them
// to device units.
struct Item {
    int x, y, width, height, fontHeight;
    bool bold;
    std::string text;
};

// Pixels come from a seeded generator, so PNG barely compresses the image and the same seed gives
// the same bytes on every run; the PNG is returned in base64.
std::string NoisyPng(int seed)
{
    QImage image(420, 260, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random() & 0xFFFFFF);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    std::string out;
    Base64Encode(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::uint32_t>(bytes.size()),
                 out);
    return out;
}

struct Layout {
    std::vector<std::vector<Item>> texts;
    std::vector<std::string> images; // per page, two each
    std::string json;
};

const Layout& TheLayout()
{
    // Built once, on the first call, and kept for the process; main calls it before the benchmarks
    // so that no measurement pays for building it.
    static const Layout layout = [] {
        Layout l;
        l.images = {NoisyPng(1), NoisyPng(2)};
        std::string json = "[";
        for (int page = 0; page < kPages; ++page) {
            auto& texts = l.texts.emplace_back();
            // Each page is a JSON array of its 30 text objects followed by its 2 image objects;
            // pages after the first get a leading comma.
            json += page ? ",[" : "[";
            for (int i = 0; i < kTextsPerPage; ++i) {
                // Two columns of 15 rows: i = 5 gives x = 110, y = 40, a 90 × 12 box, fontHeight 3
                // + 5 % 3 = 5 and bold false, because bold is set only when i is a multiple of 4.
                Item item{10 + (i % 2) * 100,
                          10 + (i / 2) * 15,
                          90,
                          12,
                          3 + i % 3,
                          i % 4 == 0,
                          kTexts[(page + i) % std::size(kTexts)]};
                texts.push_back(item);
                json += (i ? "," : "") + std::string(R"({"x":)") + std::to_string(item.x) + R"(,"y":)" +
                        std::to_string(item.y) + R"(,"width":)" + std::to_string(item.width) + R"(,"height":)" +
                        std::to_string(item.height) + R"(,"fontheight":)" + std::to_string(item.fontHeight) +
                        R"(,"bold":)" + (item.bold ? "1" : "0") + R"(,"text":")" + item.text + "\"}";
            }
            // Each image object starts with a comma because text objects always come before it,
            // and every page embeds the same two base64 images.
            for (int i = 0; i < kImagesPerPage; ++i)
                json += R"(,{"x":)" + std::to_string(20 + i * 100) +
                        R"(,"y":240,"width":80,"height":50,)"
                        R"("imagetype":"base64","text":")" +
                        l.images[i] + "\"}";
            json += "]";
        }
        l.json = json + "]";
        return l;
    }();
    return layout;
}

// The Qt device's surface with its fonts and measurements counted.
class CountingSurface final : public IHvPrintSurface {
public:
    // Forwards every call to the real surface unchanged and counts only font creations,
    // measurements and the distinct (height, bold, face) triples.
    explicit CountingSurface(IHvPrintSurface& inner) : m_inner(inner) {}
    HvDeviceMetrics Metrics() const override { return m_inner.Metrics(); }
    int CreateFont(int height, bool bold, const std::string& face) override
    {
        ++fontsCreated;
        distinct.insert({height, bold, face});
        return m_inner.CreateFont(height, bold, face);
    }
    HvFontMetrics SelectFont(int font) override { return m_inner.SelectFont(font); }
    int MeasureText(const std::string& text, const HvDeviceRect& box, unsigned flags) override
    {
        ++measures;
        return m_inner.MeasureText(text, box, flags);
    }
    void DrawTextAt(int left, int top, const std::string& text) override { m_inner.DrawTextAt(left, top, text); }
    void DrawTextInBox(const HvDeviceRect& box, const std::string& text, unsigned flags) override
    {
        m_inner.DrawTextInBox(box, text, flags);
    }
    std::optional<HvImageSize> LoadImage(const std::string& bytes) override { return m_inner.LoadImage(bytes); }
    void DrawImage(const HvDeviceRect& target) override { m_inner.DrawImage(target); }

    int fontsCreated = 0;
    int measures = 0;
    std::set<std::tuple<int, bool, std::string>> distinct;

private:
    IHvPrintSurface& m_inner;
};

// Wraps the Qt device so that each document it begins is counted; a null document from the inner
// device is passed on as null.
class CountingDevice final : public IHvPrintDevice {
public:
    explicit CountingDevice(IPrintSystem& system) : m_device(system) {}
    std::unique_ptr<IHvPrintDocument> Begin(const std::string& printer, const PrinterDefaults& defaults,
                                            const PrintJobOptions& options, const std::string& title) override
    {
        auto inner = m_device.Begin(printer, defaults, options, title);
        if (!inner)
            return nullptr;
        return std::make_unique<Document>(std::move(inner), *this);
    }

    int fontsCreated = 0;
    int distinctFonts = 0;
    int measures = 0;

private:
    class Document final : public IHvPrintDocument {
    public:
        // m_surface is built from m_inner's surface, which works only because m_inner is declared,
        // and so constructed, before m_surface.
        Document(std::unique_ptr<IHvPrintDocument> inner, CountingDevice& owner)
            : m_inner(std::move(inner)),
              m_surface(m_inner->Surface()),
              m_owner(owner)
        {
        }
        // The counts are copied when the document is destroyed, so the device holds the figures of
        // the latest job only, not a total over iterations.
        ~Document() override
        {
            m_owner.fontsCreated = m_surface.fontsCreated;
            m_owner.distinctFonts = static_cast<int>(m_surface.distinct.size());
            m_owner.measures = m_surface.measures;
        }
        IHvPrintSurface& Surface() override { return m_surface; }
        bool StartPage() override { return m_inner->StartPage(); }
        bool End() override { return m_inner->End(); }

    private:
        std::unique_ptr<IHvPrintDocument> m_inner;
        CountingSurface m_surface;
        CountingDevice& m_owner;
    };

    HvQtPrintDevice m_device;
};

void BM_PrintLayoutJob(benchmark::State& state)
{
    RecordingPrintSystem system;
    system.defaults = kA4;
    RecordingMessageBox boxes;
    CountingDevice device(system);
    // The request as the print dialog holds it, made once: the job reads it, as the bare QPainter
    // reads its texts and images, without being charged for making it.
    HvLayoutJobRequest request;
    // The capacity reaches kLayoutReadPadding past the text before the text is assigned.
    request.layout.reserve(TheLayout().json.size() + kLayoutReadPadding);
    request.layout.assign(TheLayout().json);
    for (auto _ : state) {
        const auto outcome = RunLayoutJob(request, system, device, boxes, [](const std::string&) {});
        // A nonzero result counts as the job failing.
        if (outcome.result)
            state.SkipWithError("the job failed");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["fonts_created"] = device.fontsCreated;
    state.counters["fonts_distinct"] = device.distinctFonts;
    // Divided by the 600 boxed texts of one job, because the device's counts are those of the last
    // job alone.
    state.counters["measures_per_boxed_item"] = static_cast<double>(device.measures) / (kPages * kTextsPerPage);
}

// The part of the job that reads the layout text (JSON with the images' base64 inside).
void BM_ParseLayout(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseLayout(TheLayout().json));
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_BareQPainter(benchmark::State& state)
{
    QTemporaryDir folder;
    const double dpi = kA4.dpi;
    // Converts millimetres to 600-dpi device units with rounding: 110 mm gives 110 × 600 / 25.4 =
    // 2598.4, plus 0.5, truncated to 2598.
    auto device = [dpi](double mm) { return static_cast<int>(mm * dpi / 25.4 + 0.5); };
    for (auto _ : state) {
        // A new printer is made on each iteration, so each iteration writes the whole PDF again
        // under the same file name.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("bare.pdf")));
        printer.setResolution(kA4.dpi);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                          QPageLayout::Millimeter));
        QPainter painter(&printer);
        for (int page = 0; page < kPages; ++page) {
            if (page)
                printer.newPage();
            for (const Item& item : TheLayout().texts[page]) {
                QFont font(QStringLiteral("AR PL UMing CN"));
                // The pixel size is the converted font height scaled by 100/117 in integer
                // arithmetic: fontHeight 5 converts to 118, and 118 × 100 / 117 = 100.
                font.setPixelSize(device(item.fontHeight) * 100 / 117);
                font.setBold(item.bold);
                painter.setFont(font);
                painter.drawText(QRect(device(item.x), device(item.y), device(item.width), device(item.height)),
                                 Qt::TextWordWrap, QString::fromStdString(item.text));
            }
            for (int i = 0; i < kImagesPerPage; ++i) {
                std::string bytes;
                // The images are decoded and loaded again on every page, so the bare side also
                // pays for base64 and PNG decoding.
                Base64Decode(TheLayout().images[i], bytes);
                const QImage image = QImage::fromData(QByteArray::fromRawData(bytes.data(), bytes.size()));
                painter.drawImage(QRect(device(20 + i * 100), device(240), device(80), device(50)), image);
            }
        }
        // Ending the painter finishes the PDF inside the timed loop, so writing the file is
        // measured.
        painter.end();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

// Also prints the job without its reading of the JSON text (whose base64 images make it 16 MB)
// beside the bare QPainter: the drawing alone.
class PrintRatioReporter final : public RatioReporter {
public:
    using RatioReporter::RatioReporter;
    // Keeps the base table and ratios, then records each run's adjusted CPU time by name for the
    // drawing-only line.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        RatioReporter::ReportRuns(runs);
        for (const Run& run : runs)
            m_ms[run.benchmark_name()] = run.GetAdjustedCPUTime(); // in the benchmarks' unit, ms
    }
    void Finalize() override
    {
        RatioReporter::Finalize();
        // A missing name reads as 0 from the map, so the line is left out when the bare run is
        // absent or when reading took at least as long as the whole job.
        const double job = m_ms[kJob], parse = m_ms[kParse], bare = m_ms[kBare];
        // Job 900 ms, reading 300 ms and bare 480 ms give 480 / (900 − 300) = 0.80, the job's
        // drawing rate over the bare painter's.
        if (bare > 0 && job > parse)
            std::printf("ratio %-18s ours/bare QPainter = %.2f  (CPU time, drawing only: job %.0f ms - reading %.0f ms "
                        "vs bare %.0f ms)\n",
                        "PrintLayoutDrawing", bare / (job - parse), job, parse, bare);
    }

    // These names carry the suffix that MinTime(2.0) adds at registration; if the registrations
    // change, these keys must change too or the lookups find nothing.
    static constexpr const char* kJob = "BM_PrintLayoutJob/min_time:2.000";
    static constexpr const char* kParse = "BM_ParseLayout/min_time:2.000";
    static constexpr const char* kBare = "BM_BareQPainter/min_time:2.000";

private:
    std::map<std::string, double> m_ms;
};

} // namespace

BENCHMARK(BM_PrintLayoutJob)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseLayout)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // Offscreen is set only when the environment names no platform, so the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QPainter, QPrinter and font handling need the GUI application to exist first.
    QGuiApplication application(argc, argv);
    TheLayout(); // made once, outside the measurements
    benchmark::Initialize(&argc, argv);
    // Only the whole job against the bare painter goes into the base ratio; the parse benchmark
    // feeds the drawing-only line.
    PrintRatioReporter reporter({{"PrintLayout", PrintRatioReporter::kJob, PrintRatioReporter::kBare}},
                                "items_per_second", "bare QPainter");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
