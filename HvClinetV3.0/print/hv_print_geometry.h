#pragma once
// Where the print canvas puts things: whole millimetres of a layout turned into printer device
// units, with the printer's unprintable margins taken off, in the exact arithmetic the layouts were
// made for. Pure functions; any thread.

#include <cstdint>

// What the canvas reads of the printer device: resolutions (device units per inch), the paper's full
// width in device units, the device units between the paper's top edge and the printable area, and
// the printable width in whole millimetres.
struct HvDeviceMetrics {
    double dpiX = 0;
    double dpiY = 0;
    int physicalWidth = 0;
    int physicalOffsetY = 0;
    int horzSizeMm = 0;
};

struct HvDeviceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const HvDeviceRect&) const = default;
};

// Layout values beyond ten metres are held there, so that no conversion overflows.
inline constexpr int kLayoutMmLimit = 10'000;
int ClampLayoutMm(std::int64_t mm);

// trunc(v × dpi × 10000 ÷ 25.4 ÷ 10000 + 0.5), in that order, after clamping v.
int ToDevice(std::int64_t mm, double dpi);

// Half the paper's unprintable width in whole millimetres, taken as the left margin.
int ComputeUnprintableMargins(const HvDeviceMetrics& metrics);

// The font height in device units for a font size in millimetres: trunc(dpiY × s ÷ 25.4).
int FontKey(double dpiY, int sizeMm);

// Placement for one job: the metrics and the margin the job began with.
class HvPrintGeometry {
public:
    explicit HvPrintGeometry(const HvDeviceMetrics& metrics);

    int ImageLeft(std::int64_t xMm) const;
    // Text starts half an average character width further left.
    int TextLeft(std::int64_t xMm, int aveCharWidth) const;
    int Top(std::int64_t yMm) const;
    HvDeviceRect TextBox(std::int64_t xMm, std::int64_t yMm, std::int64_t widthMm, std::int64_t heightMm,
                         int aveCharWidth) const;
    // The largest size in millimetres whose font height does not exceed `boxHeight` (0 when even
    // 1 mm is too high). A line of text is as high as its font, so no larger size can fit.
    int LargestFittingSize(int boxHeight) const;

    const HvDeviceMetrics& Metrics() const { return m_metrics; }
    int MarginMm() const { return m_marginMm; }

private:
    // The left edge before truncation.
    double LeftExact(std::int64_t xMm) const;

    HvDeviceMetrics m_metrics;
    int m_marginMm;
};
