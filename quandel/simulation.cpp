#include "simulation.h"

#include "error.h"
#include "normalgrid.h"
#include "numtext.h"

namespace quandel {

const std::string kProcessingJobMessage = "Your job is a processing job and does not allow simulation";

WorkingSet NormalSetInGridOrder(double start, double sigma)
{
    WorkingSet x{};
    lirond::StepNormalGrid(start, start + 1, lirond::AreaForIntervals(kWorkingSetCount - 1), x);
    WorkingSet w{};
    w[0] = sigma * x[0];
    for (std::size_t k = 1; k < w.size(); ++k) {
        w[k] = sigma * (x[k - 1] + x[k]) / 2;
    }
    return w;
}

WorkingSet MakeNormalSet(double sigma, shell::UniformRandom& random)
{
    // The start lies between -3 and -2.5: the nineteen intervals of
    // probability 1/19 then reach from the far left tail to the right one.
    const double start = -3 + random.next() / 2;
    WorkingSet w = NormalSetInGridOrder(start, sigma);
    lirond::ShuffleValues(w, random);
    return w;
}

std::size_t workingSetIndex(std::int32_t observation)
{
    return static_cast<std::size_t>(observation - 1) % static_cast<std::size_t>(kWorkingSetCount);
}

void SimulateObservations(Job& job, shell::UniformRandom& random)
{
    if (job.kind() != JobKind::Design) {
        throw shell::Error(shell::Error::Kind::Read, kProcessingJobMessage);
    }
    // Everything is computed aside first, so that a refusal half way leaves
    // the job as it was.
    std::vector<Observation> simulated = job.observations;
    for (std::size_t k = 0; k < simulated.size(); ++k) {
        Observation& o = simulated[k];
        const auto i = static_cast<std::int32_t>(k + 1);
        // "<quantity> of observation i", said only when a value is refused.
        const auto ofObservation = [i](const char* quantity) {
            return [quantity, i] { return std::string(quantity) + " of observation " + std::to_string(i); };
        };
        const Point& from = job.point(o.from);
        const Point& to = job.point(o.to);
        o.length = shell::finiteReal(courseLength(from, to), ofObservation("the course length"));
        o.sigma = shell::finiteReal(courseStandardError(job.errorPerRootKm, o.length),
                                    ofObservation("the standard error"));
        const double designed =
            shell::finiteReal(to.elevation - from.elevation, ofObservation("the designed difference"));
        const WorkingSet errors = MakeNormalSet(o.sigma, random);
        o.dh = shell::finiteReal(designed + errors[workingSetIndex(i)], ofObservation("the simulated difference"));
    }
    job.observations = std::move(simulated);
}

}  // namespace quandel
