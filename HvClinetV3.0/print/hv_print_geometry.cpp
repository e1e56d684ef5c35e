/*
 * Converts layout millimetres into a print device's units. Each millimetre value is first clamped
 * to ±kLayoutMmLimit, then scaled by the dpi and rounded. Left edges are shifted by the
 * unprintable margin and tops by the physical offset. FontKey maps a size in millimetres to a
 * device height, and LargestFittingSize inverts FontKey for a box.
 */
#include "print/hv_print_geometry.h"

#include <algorithm>
#include <cmath>

int ClampLayoutMm(std::int64_t mm)
{
    return static_cast<int>(std::clamp<std::int64_t>(mm, -kLayoutMmLimit, kLayoutMmLimit));
}

namespace {

// Device values from clamped millimetres and a sane resolution fit an int with room to spare; the
// clamp only keeps a broken device from causing undefined conversions.
int TruncToInt(double value)
{
    // NaN fails both tests and maps to the negative limit.
    if (!(value > -1e9 && value < 1e9))
        return value > 0 ? 1'000'000'000 : -1'000'000'000;
    return static_cast<int>(value);
}

} // namespace

int ToDevice(std::int64_t mm, double dpi)
{
    const double v = ClampLayoutMm(mm);
    // For example, 10 mm at 300 dpi gives 118.11 + 0.5, which truncates to 118.
    return TruncToInt(v * dpi * 10000 / 25.4 / 10000 + 0.5);
}

int ComputeUnprintableMargins(const HvDeviceMetrics& metrics)
{
    if (!(metrics.dpiX > 0))
        return 0;
    // With dpiX 300 and physicalWidth 2480: 2099.7 + 0.5 gives 2100 tenths, which is 210 mm.
    // Against a horzSizeMm of 203 that leaves (210 − 203)/2 = 3 mm on each side.
    const int tenths = TruncToInt(254.0 / metrics.dpiX * metrics.physicalWidth + 0.5);
    return (tenths / 10 - metrics.horzSizeMm) / 2;
}

int FontKey(double dpiY, int sizeMm)
{
    return TruncToInt(dpiY * sizeMm / 25.4);
}

HvPrintGeometry::HvPrintGeometry(const HvDeviceMetrics& metrics)
    : m_metrics(metrics),
      m_marginMm(ComputeUnprintableMargins(metrics))
{
}

double HvPrintGeometry::LeftExact(std::int64_t xMm) const
{
    return ToDevice(xMm, m_metrics.dpiX) - m_marginMm * m_metrics.dpiY / 25.4;
}

int HvPrintGeometry::ImageLeft(std::int64_t xMm) const
{
    return TruncToInt(LeftExact(xMm));
}

int HvPrintGeometry::TextLeft(std::int64_t xMm, int aveCharWidth) const
{
    return TruncToInt(LeftExact(xMm) - aveCharWidth / 2);
}

int HvPrintGeometry::Top(std::int64_t yMm) const
{
    return ToDevice(yMm, m_metrics.dpiY) - m_metrics.physicalOffsetY;
}

HvDeviceRect HvPrintGeometry::TextBox(std::int64_t xMm, std::int64_t yMm, std::int64_t widthMm, std::int64_t heightMm,
                                      int aveCharWidth) const
{
    HvDeviceRect box;
    box.left = TextLeft(xMm, aveCharWidth);
    box.top = Top(yMm);
    // The right edge is the exact left edge plus the device width, and it is truncated only once.
    box.right = TruncToInt(ToDevice(widthMm, m_metrics.dpiX) + LeftExact(xMm) - aveCharWidth / 2);
    box.bottom = box.top + ToDevice(heightMm, m_metrics.dpiY);
    return box;
}

int HvPrintGeometry::LargestFittingSize(int boxHeight) const
{
    if (!(m_metrics.dpiY > 0) || FontKey(m_metrics.dpiY, 1) > boxHeight)
        return 0;
    // An estimate from the inverse, then corrected both ways against the exact key.
    int size = std::clamp(static_cast<int>((boxHeight + 1.0) * 25.4 / m_metrics.dpiY), 1, kLayoutMmLimit);
    while (size > 1 && FontKey(m_metrics.dpiY, size) > boxHeight)
        --size;
    while (size < kLayoutMmLimit && FontKey(m_metrics.dpiY, size + 1) <= boxHeight)
        ++size;
    return size;
}
