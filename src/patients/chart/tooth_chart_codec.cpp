/*
 * Converts chart arrays to and from stored digit text, one character per value, offset from '0'.
 * Both chart kinds share the decode and encode templates and differ only in length and in the
 * short-text rule.
 */
#include "patients/chart/tooth_chart_codec.h"

#include <algorithm>

namespace tolvenix::chart {

namespace {

template <size_t N>
std::array<uint8_t, N> decode(const QByteArray& stored) {
    std::array<uint8_t, N> values{};
    const qsizetype n = std::min<qsizetype>(stored.size(), qsizetype(N));
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(stored[i]);
        // "3" gives 3 and ":" gives 10; positions past the text's end stay 0.
        values[size_t(i)] = c < '0' ? 0 : uint8_t(c - '0');
    }
    return values;
}

template <size_t N>
QByteArray encode(const std::array<uint8_t, N>& values) {
    // Every value zero gives an empty array, not a string of zeros.
    if (std::all_of(values.begin(), values.end(), [](uint8_t v) { return v == 0; })) return {};
    QByteArray text(static_cast<qsizetype>(N), '0');
    for (size_t i = 0; i < N; ++i) text[qsizetype(i)] = char('0' + values[i]);
    return text;
}

}  // namespace

ChartValues DecodeChart(const QByteArray& stored, ShortChart rule) {
    // With Ignore, any shorter text, empty included, decodes to all zero instead of being
    // zero-filled.
    if (rule == ShortChart::Ignore && stored.size() < kChartSize) return {};
    return decode<kChartSize>(stored);
}

PerioValues DecodePerio(const QByteArray& stored, ShortChart rule) {
    if (rule == ShortChart::Ignore && stored.size() < kPerioSize) return {};
    return decode<kPerioSize>(stored);
}

QByteArray EncodeChart(const ChartValues& values) {
    return encode(values);
}

QByteArray EncodePerio(const PerioValues& values) {
    return encode(values);
}

}  // namespace tolvenix::chart
