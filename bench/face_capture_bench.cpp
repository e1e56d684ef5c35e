// Face capture: one detection step (mirror, blob, forward, select) on 320 x 240 frames with the
// weight-free contract model, beside OpenCV's bare forward pass on the same blob, single-threaded and
// with OpenCV's default threads; the JPEG and base64 of a face; and the time from "确   定" to the
// capture returning, with a camera that delivers 30 frames a second.
//
// The contract model measures the pipeline's own cost, not a trained network's. The frame budget:
// at 30 frames a second with every second frame detected, a step must stay under 66 ms. The lines
// after the table give medians and 95th percentiles and the step's share of that budget.
// Run under a display, or without one on Qt's offscreen platform: build/bench/bench_face_capture
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include "VkFaceCapture/cdlg_video_capture.h"
#include "VkFaceCapture/cvk_face_capture_app.h"
#include "VkFaceCapture/face_select.h"
#include "VkFaceCapture/hv_face_detect.h"
#include "support/recording_message_box.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameBudgetMs = 66.0;
const std::filesystem::path kModel = HV_FACE_MODEL_DIR;

cv::Mat RedFrame()
{
    return cv::Mat(240, 320, CV_8UC3, cv::Scalar(0, 0, 255));
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Median and 95th percentile of the measured durations, as counters of the run.
void Report(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// Arg 1: one OpenCV thread; arg 0: OpenCV's default.
void SetThreads(const benchmark::State& state)
{
    cv::setNumThreads(state.range(0) == 1 ? 1 : -1);
}

void BM_DetectionStep(benchmark::State& state)
{
    SetThreads(state);
    HvFaceDetect detector;
    if (!detector.EnsureLoaded(kModel)) {
        state.SkipWithError("contract model not found");
        return;
    }
    cv::Mat frame = RedFrame();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        const cv::Rect face = detector.Detect(frame); // mirrors in place: every other frame is the mirror
        ms.push_back(Ms(Clock::now() - start));
        benchmark::DoNotOptimize(face);
    }
    Report(state, ms);
}

void BM_BareForward(benchmark::State& state)
{
    SetThreads(state);
    cv::dnn::Net net = cv::dnn::readNetFromCaffe((kModel / "fp16.dat").string(), (kModel / "fp16.model").string());
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    cv::Mat blob;
    HvFaceDetect::MakeInputBlob(RedFrame(), blob);
    std::vector<double> ms;
    for (auto _ : state) {
        net.setInput(blob, "data");
        const auto start = Clock::now();
        cv::Mat out = net.forward("detection_out");
        ms.push_back(Ms(Clock::now() - start));
        benchmark::DoNotOptimize(out.data);
    }
    Report(state, ms);
}

void BM_EncodeFace(benchmark::State& state)
{
    cv::Mat face(156, 188, CV_8UC3);
    cv::randu(face, 0, 255);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(EncodeJpegBase64("JPG", face));
        ms.push_back(Ms(Clock::now() - start));
    }
    Report(state, ms);
}

// A camera of red frames at 30 frames a second: each grab waits for its frame.
class ThirtyFpsCamera final : public FrameSource {
public:
    int DeviceCount() override { return 1; }
    std::optional<std::string> DeviceName(int) override { return "bench"; }
    bool OpenDevice(int) override
    {
        m_next = Clock::now();
        return true;
    }
    bool GrabFrame(cv::Mat& frame) override
    {
        m_next += std::chrono::microseconds(33333);
        std::this_thread::sleep_until(m_next);
        frame = RedFrame();
        return true;
    }
    void CloseDevice() override {}

private:
    Clock::time_point m_next;
};

// The whole capture with the real dialog: once a face is shown, "确   定" is pressed; measured is
// the time from that press to CaptureFace returning (stop, join, JPEG, base64, dialog gone).
void BM_AcceptToReturn(benchmark::State& state)
{
    HvFaceDetect detector;
    CVkFaceCaptureApp app(detector);
    RecordingMessageBox boxes;
    std::vector<double> ms;
    for (auto _ : state) {
        ThirtyFpsCamera camera;
        Clock::time_point pressed;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = dynamic_cast<CDlgVideoCapture*>(widget); dialog && dialog->isVisible()) {
                    if (dialog->findChild<QLabel*>(QStringLiteral("facePreview"))->pixmap().isNull())
                        return;
                    poll.stop();
                    pressed = Clock::now();
                    dialog->findChild<QPushButton*>(QStringLiteral("accept"))->click();
                }
        });
        poll.start(5);
        const std::string face = app.CaptureFace(camera, boxes, kModel);
        ms.push_back(Ms(Clock::now() - pressed));
        if (face.empty()) {
            state.SkipWithError("no face was returned");
            return;
        }
    }
    Report(state, ms);
}

BENCHMARK(BM_DetectionStep)->Arg(1)->Arg(0)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareForward)->Arg(1)->Arg(0)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeFace)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AcceptToReturn)->Iterations(10)->Unit(benchmark::kMillisecond);

// Prints, after the table, each run's median and p95 and the comparisons that matter.
class PercentileReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.counters.count("median_ms"))
                m_runs[run.benchmark_name()] = {run.counters.at("median_ms"), run.counters.at("p95_ms")};
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, value] : m_runs)
            std::printf("%-32s median %8.3f ms   p95 %8.3f ms\n", name.c_str(), value.first, value.second);
        for (const char* threads : {"1", "0"}) {
            const auto step = m_runs.find(std::string("BM_DetectionStep/") + threads + "/iterations:300");
            const auto bare = m_runs.find(std::string("BM_BareForward/") + threads + "/iterations:300");
            if (step == m_runs.end() || bare == m_runs.end() || bare->second.first <= 0)
                continue;
            std::printf(
                "ratio step/forward (%s threads) = %.2f   step median / 66 ms budget = %.3f   p95 / budget = %.3f\n",
                *threads == '1' ? "one" : "default", step->second.first / bare->second.first,
                step->second.first / kFrameBudgetMs, step->second.second / kFrameBudgetMs);
        }
        if (const auto accept = m_runs.find("BM_AcceptToReturn/iterations:10"); accept != m_runs.end())
            std::printf("accept to return: median %.1f ms; anchor: one 33 ms grab + one step + 50 ms\n",
                        accept->second.first);
    }

private:
    std::map<std::string, std::pair<double, double>> m_runs;
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PercentileReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
