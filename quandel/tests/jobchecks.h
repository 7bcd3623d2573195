// Checks on a job shared by Quandel's tests.
#pragma once

#include "job.h"

#include <QtTest>

namespace quandeltest {

// Every number and name the data window may store is as it was in `before`:
// a refused Save-Edited stored nothing of its page.
inline void checkJobUnchanged(const quandel::Job& job, const quandel::Job& before)
{
    for (std::size_t i = 0; i < job.observations.size(); ++i) {
        QCOMPARE(job.observations[i].dh, before.observations[i].dh);
        QCOMPARE(job.observations[i].sigma, before.observations[i].sigma);
        QCOMPARE(job.observations[i].length, before.observations[i].length);
    }
    for (std::int32_t k = 1; k <= job.pointCount(); ++k) {
        QCOMPARE(job.point(k).name, before.point(k).name);
        QCOMPARE(job.point(k).elevation, before.point(k).elevation);
        QCOMPARE(job.point(k).elevationError, before.point(k).elevationError);
    }
}

}  // namespace quandeltest
