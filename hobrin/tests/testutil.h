// What the Hobrin tests share: report sections, sample problems.
#pragma once

#include "testsupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

namespace hobrintest {

inline QString examples()
{
    return suitetest::examplesDir("hobrin");
}

inline QString testData()
{
    return suitetest::sourceDir() + "/hobrin/tests/data/";
}

// The lines of a report file (CR LF) or a window transcript (LF).
inline QStringList lines(const std::string& text)
{
    QString all = QString::fromStdString(text);
    all.replace("\r\n", "\n");
    if (all.endsWith('\n')) {
        all.chop(1);
    }
    return all.split('\n');
}

// What both ways print after the equations: from "  N-Matrix" to the end,
// with the heading of the unknowns spelt one way.
inline QStringList resultsSection(const std::string& report)
{
    QStringList all = lines(report);
    const auto start = all.indexOf("  N-Matrix");
    if (start < 0) {
        return {"<no N-Matrix section>"};
    }
    QStringList section = all.mid(start);
    section.replaceInStrings("  X-vector,", "  X-Vector,");
    return section;
}

// A problem of m equations in n unknowns with coefficients, observations
// and standard deviations of mixed size, from a fixed seed.
inline std::string randomProblem(int m, int n, std::uint64_t seed)
{
    std::ostringstream out;
    out << m << ", " << n << "\r\n";
    std::uint64_t state = seed;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) * 0x1.0p-53;
    };
    char buf[64];
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            std::snprintf(buf, sizeof buf, "%.4f  ", (next() - 0.5) * 20.0);
            out << buf;
        }
        std::snprintf(buf, sizeof buf, "%.3f  %.3f\r\n", (next() - 0.5) * 100.0, 0.2 + next() * 2.0);
        out << buf;
    }
    return out.str();
}

}  // namespace hobrintest
