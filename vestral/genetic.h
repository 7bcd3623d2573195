// A genetic algorithm small enough to follow by hand: it searches the
// maximum of the parabola y = -2x^2 + 16x - 24 on 2 <= x <= 6 (y = 8 at
// x = 4) with a population of 4 to 10 chromosomes of six bits each.
//
// A chromosome is six characters '0' or '1', the first the most significant
// bit.  Its decoded value d (0..63) maps linearly onto the interval,
// x = d * 4 / 63 + 2, so 0 gives 2 and 63 gives 6; no chromosome reaches
// x = 4 exactly, and the best ones are d = 31 and d = 32 (y = 7.99798...).
// The fitness of a chromosome is its y value, which is never negative on
// the interval, so y / (sum of y) is a probability of being chosen as a
// parent (roulette-wheel selection).
//
// One generation: Crossover (single cut point, pairs of parents in their
// selection order), Mutate (a number of single-bit flips set by the
// mutation probability), ShowOffspring, MakeNewPopulation, then decoding,
// evaluation, probabilities and selection of the next parents.  Every
// operator works on the population below and records what it changed, so
// that the window can show exactly those columns.
#pragma once

#include "boxreader.h"
#include "random.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vestral {

inline constexpr int kMaxRows = 10;                  // room of every column
inline constexpr std::int16_t kChromosomeLength = 6;  // bits of a chromosome
inline constexpr std::int16_t kFewestSolutions = 4;
inline constexpr std::int16_t kMostSolutions = 10;

// A column of rows numbered from 1 as the window numbers them; element 0 is
// unused, except for the accumulated probability, where it is the 0 that
// stands before row 1.
template <typename T>
using Rows = std::array<T, kMaxRows + 1>;

// The messages of a refused number of solutions.
inline constexpr std::string_view kSolutionsRangeMessage = " Number of solutions must be between 4 and 10";
inline constexpr std::string_view kSolutionsEvenMessage = " Number of solutions must be an even integer number";
// A population whose y values are all 0 (every chromosome 000000 or
// 111111) gives the roulette wheel no sectors.
inline constexpr std::string_view kZeroSummationMessage =
    " The summation of the y-values is 0: no probabilities can be computed, the selection stays as it was";

// The next value of the generator as a single-precision real in [0, 1): the
// draws of the algorithm are single precision.  A value that the rounding to
// single precision would carry up to 1 becomes the largest single below 1.
float SingleDraw(shell::UniformRandom& random);

// The number of solutions typed into its box.  The box must hold one whole
// number (shell/core/boxreader.h): a typing slip or a fraction such as 4.5
// is refused with the box reader's message, never read as 0 or rounded.  A
// whole number below 4 or above 10 is refused with kSolutionsRangeMessage,
// an odd one with kSolutionsEvenMessage: the crossover takes the parents in
// pairs.  Every refusal is a shell::Error of kind Typed naming the box.
std::int16_t NumberOfSolutions(const shell::TypedText& typed);
// The range and evenness checks on a number of solutions already whole;
// shell::Error (Read) with the same messages.
void CheckSolutions(std::int16_t n);

// The mutation probability typed into its box: one number from 0 to 1, both
// included (shell::typedBetween); a shell::Error of kind Typed naming the
// box otherwise.
double MutationProbability(const shell::TypedText& typed);

// d = sum over genes j = 1..6 of gene(j) * 2^(6 - j), built gene by gene.
std::int16_t DecodeChromosome(std::string_view chromosome);
// x = d * 4 / 63 + 2: the interval 2..6 in 63 equal steps.
double XOfDecoded(std::int16_t decoded);
// y = -2 x^2 + 16 x - 24, the function whose maximum is sought.
double Fitness(double x);

// The number of bit flips of one Mutate: n * 6 (16-bit arithmetic) times pm,
// rounded to the nearest whole number (a half to the even one); 1 when that
// gives 0, n when it gives more than n; a negative pm gives a negative
// number, that is no flip.  Throws shell::Error (Overflow) when the product
// does not fit a 16-bit whole number.
std::int16_t MutationCount(std::int16_t n, double pm);

// Pair repair before crossover: the parents are taken in pairs (1, 2),
// (3, 4), ... of the selection; a pair of one row with itself would only
// copy it, so for i = 1, 3, 5, ... while i <= n - 3, when selection(i) equals
// selection(i + 1), selection(i + 1) and selection(i + 2) change places.  The
// last pair has no later row to swap with and is never repaired.
void RepairPairs(Rows<std::int16_t>& selection, std::int16_t n);

// '0' for '1' and '1' for '0'.
char Inverted(char gene);

// What the operators have changed since the window last looked: the window
// shows these columns and no others.
struct Shown {
    bool blankRows = false;    // every row of every column emptied (a new population)
    bool initial = false;      // the initial population
    bool matingPool = false;
    bool offspring = false;
    bool current = false;      // the current ("new") population
    bool decoded = false;
    bool evaluation = false;   // x, y, summation, average, maximum and the best value
    bool selection = false;    // probabilities, accumulated probabilities and the selection
    bool iteration = false;
    bool saveMode = false;
    bool report = false;       // the report file chosen or closed

    Shown& operator|=(const Shown& other);
    bool any() const;
};

// Which operators of the current generation have run; each window command
// needs the one before it.
struct StepFlags {
    bool crossover = false;
    bool mutation = false;
    bool reproduce = false;     // the offspring were shown
    bool newPopulation = false;
    bool decoding = false;
    bool evaluation = false;
};

// The data of the algorithm, rows 1..n of each column.
struct Population {
    std::int16_t n = 0;          // number of chromosomes, even, 4..10
    std::int16_t length = 0;     // L, chromosome length: 6 once initialized
    std::int16_t iteration = 0;  // generations opened by NextIteration
    Rows<std::string> initial;     // made by InitializePopulation, never changed
    Rows<std::string> current;     // decoded and evaluated
    Rows<std::int16_t> selection{};  // rows chosen as parents, in the order drawn
    Rows<std::string> matingPool;  // the selected chromosomes, by Crossover
    Rows<std::string> offspring;   // by Crossover, changed by Mutate
    Rows<std::int16_t> decoded{};
    Rows<double> x{};
    Rows<double> y{};
    Rows<double> probability{};
    Rows<double> accumulated{};    // accumulated[0] = 0
    double summation = 0;
    double average = 0;
    double maximum = 0;
    double best = 0;             // the largest maximum since InitializePopulation
    StepFlags steps;
};

// The operators on one population, drawing from an injected generator.
// Draws are taken in the order the operators state, each as SingleDraw.
// The generator is seeded once, when it is made (from the clock in the
// program): the points where a fresh sequence could be started, the
// initialization and every selection, take the next values instead, so two
// of them close together never draw the same values.
class GeneticAlgorithm {
public:
    explicit GeneticAlgorithm(shell::UniformRandom& random) : random_(random) {}

    const Population& population() const { return p_; }
    // What was changed since the last call; cleared by it.
    Shown TakeShown();

    // A new population of n chromosomes (n checked by CheckSolutions;
    // shell::Error (Read) otherwise, nothing changed).  L = 6, the
    // iteration number and the best value 0; the mating pool and offspring
    // emptied, the selection set to the rows in order (so it always names
    // rows of this population, even before a first selection is drawn); the
    // step flags cleared.  Each chromosome is built gene by gene, gene =
    // whole part of (r + 0.49) for a fresh r (a '1' with probability 0.49),
    // rows 1..n, genes 1..6.  Then DecodePopulation and, through it, the
    // evaluation, the probabilities and the selection.
    void InitializePopulation(std::int16_t n);

    // Decoded values of the current population; sets decoding done.  While
    // the iteration number is 0 it goes on with EvaluatePopulation.
    void DecodePopulation();

    // x and y of every row; summation, average = summation / n and maximum
    // (starting at -500, raised by a strictly greater y); the best value
    // raised by a strictly greater maximum.  Sets evaluation done.  While the
    // iteration number is 0 it goes on with ComputeProbabilities.
    void EvaluatePopulation();

    // probability(i) = y(i) / summation, accumulated(i) = probability(i) +
    // accumulated(i - 1), then RouletteSelection.  A summation of 0 throws
    // shell::Error (Arithmetic) with kZeroSummationMessage before anything
    // is changed.
    void ComputeProbabilities();

    // n draws: each selects the first row i with r < accumulated(i) and
    // appends it to the selection.  A draw not below accumulated(n) (only
    // possible through rounding) selects nothing, and the places of the
    // selection this pass does not reach keep their earlier rows.
    void RouletteSelection();

    // Pair repair (RepairPairs), mating pool(c) = current(selection(c)), then
    // for each pair (e, e + 1): cut point k = whole part of (2 r) + 2 (2 or
    // 3); the children swap the tails after character k.  When the two
    // tails are equal the children would be copies of their parents, so one
    // gene of tail 1 is inverted first: position p = whole part of
    // (r * (6 - k)) in the tail, 1 when that is 0 (never the tail's last
    // gene).  Sets crossover done.
    void Crossover();

    // MutationCount(n, pm) flips, each: gene p = r * L and row c = r' * n
    // (the single-precision draws times the whole numbers, exact in double
    // precision), both rounded to the nearest whole number (a half to the
    // even one) and taken as 1 when 0; gene p of offspring(c) is inverted.
    // The rounding gives the last gene and row half a step of r each, and
    // the first ones a step and a half (the draws that round to 0 too): they
    // are not hit equally often.  A gene hit
    // twice is restored.  Throws shell::Error (Overflow) from MutationCount
    // before anything is changed.  Sets mutation done.
    void Mutate(double pm);

    // The offspring are shown; sets reproduce done.
    void ShowOffspring();

    // current(i) = offspring(i); sets new population done.
    void MakeNewPopulation();

    // Opens the next generation: clears the step flags and raises the
    // iteration number (shell::Error (Overflow) past 32767, nothing changed).
    void NextIteration();

private:
    float draw() { return SingleDraw(random_); }
    void crossPair(int e);

    shell::UniformRandom& random_;
    Population p_;
    Shown shown_;
};

}  // namespace vestral
