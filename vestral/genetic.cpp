#include "genetic.h"

#include "error.h"
#include "numtext.h"

#include <cmath>
#include <utility>

namespace vestral {

float SingleDraw(shell::UniformRandom& random)
{
    const float r = static_cast<float>(random.next());
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

std::int16_t NumberOfSolutions(const shell::TypedText& typed)
{
    const double value = shell::typedReal(typed);
    // A whole number outside the range gets the range message; a fraction is
    // refused as not whole below, wherever it lies (4.5 and 10.5 alike).
    if (value == std::floor(value) && (value < kFewestSolutions || value > kMostSolutions)) {
        throw shell::Error(typed.box, std::string(kSolutionsRangeMessage));
    }
    const auto n = static_cast<std::int16_t>(shell::typedWholeBetween(typed, kFewestSolutions, kMostSolutions));
    if (n % 2 != 0) {
        throw shell::Error(typed.box, std::string(kSolutionsEvenMessage));
    }
    return n;
}

void CheckSolutions(std::int16_t n)
{
    if (n < kFewestSolutions || n > kMostSolutions) {
        throw shell::Error(shell::Error::Kind::Read, std::string(kSolutionsRangeMessage));
    }
    if (n % 2 != 0) {
        throw shell::Error(shell::Error::Kind::Read, std::string(kSolutionsEvenMessage));
    }
}

double MutationProbability(const shell::TypedText& typed)
{
    return shell::typedBetween(typed, 0.0, 1.0);
}

std::int16_t DecodeChromosome(std::string_view chromosome)
{
    // Gene by gene, each earlier gene's weight doubling as the next is
    // added: the same sum of gene(j) * 2^(6 - j).
    std::int16_t decoded = 0;
    for (char gene : chromosome) {
        decoded = shell::checkedInt16(2 * std::int64_t{decoded} + (gene == '1' ? 1 : 0), "the decoded value");
    }
    return decoded;
}

double XOfDecoded(std::int16_t decoded)
{
    return decoded * 4.0 / 63.0 + 2.0;
}

double Fitness(double x)
{
    return -2.0 * (x * x) + 16.0 * x - 24.0;
}

std::int16_t MutationCount(std::int16_t n, double pm)
{
    const std::int16_t genes = shell::checkedInt16(n * std::int64_t{kChromosomeLength}, "the number of genes");
    const std::int16_t m = shell::roundToInt16(genes * pm, "the number of mutations");
    if (m == 0) {
        return 1;
    }
    return m > n ? n : m;
}

void RepairPairs(Rows<std::int16_t>& selection, std::int16_t n)
{
    for (int i = 1; i <= n - 3; i += 2) {
        if (selection[i] == selection[i + 1]) {
            std::swap(selection[i + 1], selection[i + 2]);
        }
    }
}

char Inverted(char gene)
{
    return gene == '0' ? '1' : '0';
}

Shown& Shown::operator|=(const Shown& other)
{
    blankRows = blankRows || other.blankRows;
    initial = initial || other.initial;
    matingPool = matingPool || other.matingPool;
    offspring = offspring || other.offspring;
    current = current || other.current;
    decoded = decoded || other.decoded;
    evaluation = evaluation || other.evaluation;
    selection = selection || other.selection;
    iteration = iteration || other.iteration;
    saveMode = saveMode || other.saveMode;
    report = report || other.report;
    return *this;
}

bool Shown::any() const
{
    return blankRows || initial || matingPool || offspring || current || decoded || evaluation || selection ||
           iteration || saveMode || report;
}

Shown GeneticAlgorithm::TakeShown()
{
    return std::exchange(shown_, Shown{});
}

void GeneticAlgorithm::InitializePopulation(std::int16_t n)
{
    CheckSolutions(n);

    p_ = Population{};
    p_.n = n;
    p_.length = kChromosomeLength;
    for (int i = 1; i <= kMaxRows; ++i) {
        p_.selection[i] = static_cast<std::int16_t>(i <= n ? i : 0);
    }
    shown_.blankRows = true;
    shown_.iteration = true;
    for (int i = 1; i <= n; ++i) {
        std::string chromosome;
        for (int gene = 1; gene <= p_.length; ++gene) {
            chromosome += std::floor(draw() + 0.49) >= 1.0 ? '1' : '0';
        }
        p_.initial[i] = chromosome;
        p_.current[i] = chromosome;
    }
    shown_.initial = true;
    shown_.current = true;
    DecodePopulation();
}

void GeneticAlgorithm::DecodePopulation()
{
    for (int i = 1; i <= p_.n; ++i) {
        p_.decoded[i] = DecodeChromosome(p_.current[i]);
    }
    p_.steps.decoding = true;
    shown_.decoded = true;
    if (p_.iteration == 0) {
        EvaluatePopulation();
    }
}

void GeneticAlgorithm::EvaluatePopulation()
{
    p_.maximum = -500;
    p_.summation = 0;
    for (int i = 1; i <= p_.n; ++i) {
        p_.x[i] = XOfDecoded(p_.decoded[i]);
        p_.y[i] = Fitness(p_.x[i]);
        p_.summation += p_.y[i];
        if (p_.y[i] > p_.maximum) {
            p_.maximum = p_.y[i];
        }
    }
    p_.average = p_.summation / p_.n;
    if (p_.maximum > p_.best) {
        p_.best = p_.maximum;
    }
    p_.steps.evaluation = true;
    shown_.evaluation = true;
    if (p_.iteration == 0) {
        ComputeProbabilities();
    }
}

void GeneticAlgorithm::ComputeProbabilities()
{
    if (p_.summation == 0) {
        throw shell::Error(shell::Error::Kind::Arithmetic, std::string(kZeroSummationMessage));
    }
    p_.accumulated[0] = 0;
    for (int i = 1; i <= p_.n; ++i) {
        p_.probability[i] = p_.y[i] / p_.summation;
        p_.accumulated[i] = p_.probability[i] + p_.accumulated[i - 1];
    }
    RouletteSelection();
}

void GeneticAlgorithm::RouletteSelection()
{
    int chosen = 0;
    for (int draws = 1; draws <= p_.n; ++draws) {
        const double r = draw();
        for (int i = 1; i <= p_.n; ++i) {
            if (r < p_.accumulated[i]) {
                p_.selection[++chosen] = static_cast<std::int16_t>(i);
                break;
            }
        }
    }
    shown_.selection = true;
}

void GeneticAlgorithm::Crossover()
{
    RepairPairs(p_.selection, p_.n);
    for (int c = 1; c <= p_.n; ++c) {
        p_.matingPool[c] = p_.current[p_.selection[c]];
    }
    for (int e = 1; e < p_.n; e += 2) {
        crossPair(e);
    }
    p_.steps.crossover = true;
    shown_.matingPool = true;
}

void GeneticAlgorithm::crossPair(int e)
{
    const std::string& parent1 = p_.matingPool[e];
    const std::string& parent2 = p_.matingPool[e + 1];
    const auto k = static_cast<std::size_t>(std::floor(2.0 * draw()) + 2.0);
    std::string tail1 = parent1.substr(k);
    const std::string tail2 = parent2.substr(k);
    if (tail1 == tail2) {
        const double tailLength = static_cast<double>(p_.length) - static_cast<double>(k);
        auto p = static_cast<std::size_t>(std::floor(draw() * tailLength));
        if (p == 0) {
            p = 1;
        }
        tail1[p - 1] = Inverted(tail1[p - 1]);
    }
    p_.offspring[e] = parent1.substr(0, k) + tail2;
    p_.offspring[e + 1] = parent2.substr(0, k) + tail1;
}

void GeneticAlgorithm::Mutate(double pm)
{
    const std::int16_t m = MutationCount(p_.n, pm);
    for (int mutation = 1; mutation <= m; ++mutation) {
        std::int16_t gene = shell::roundToInt16(static_cast<double>(draw()) * p_.length, "the gene position");
        std::int16_t row = shell::roundToInt16(static_cast<double>(draw()) * p_.n, "the row");
        gene = gene == 0 ? 1 : gene;
        row = row == 0 ? 1 : row;
        std::string& chromosome = p_.offspring[row];
        if (static_cast<std::size_t>(gene) <= chromosome.size()) {  // offspring made by Crossover
            chromosome[gene - 1] = Inverted(chromosome[gene - 1]);
        }
    }
    p_.steps.mutation = true;
}

void GeneticAlgorithm::ShowOffspring()
{
    p_.steps.reproduce = true;
    shown_.offspring = true;
}

void GeneticAlgorithm::MakeNewPopulation()
{
    for (int i = 1; i <= p_.n; ++i) {
        p_.current[i] = p_.offspring[i];
    }
    p_.steps.newPopulation = true;
    shown_.current = true;
}

void GeneticAlgorithm::NextIteration()
{
    p_.iteration = shell::checkedInt16(p_.iteration + 1, "the iteration number");
    p_.steps = StepFlags{};
    shown_.iteration = true;
}

}  // namespace vestral
