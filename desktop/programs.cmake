# What the desktop knows of each program: its menu name, the one-line
# comment of its launcher (also the AppStream summary and the manual page's
# name line), the extra menu category after Education and Science, search
# keywords, and the paragraph the software centre shows.
#
# suite_program(NAME TITLE CATEGORY COMMENT KEYWORDS DESCRIPTION)

suite_program(brumak "Brumak" Math
  "Statistics of measurement series: averages, variances, covariance and correlation"
  "statistics;variance;standard deviation;covariance;correlation;measurements;surveying;"
  "Brumak computes the average, variance and standard deviation of several series of measurements, and their covariance and correlation matrices, from a text file of n series of N measurements. Every figure is shown in the window and written to a plain-text report.")

suite_program(sorvant "Sorvant" Geoscience
  "Traverse adjustment by conditions, and angle conversions"
  "traverse;adjustment;least squares;conditions;surveying;angles;grads;DMS;"
  "Sorvant adjusts a traverse between known stations by the method of conditions, printing every intermediate matrix and a report, and converts angles between degrees-minutes-seconds, decimal degrees and grads.")

suite_program(hobrin "Hobrin" Math
  "Least squares twice: by matrix algebra and by the optimum algorithm"
  "least squares;normal equations;matrix;adjustment;regression;memory;"
  "Hobrin solves one linear least-squares problem two ways: by explicit matrix algebra, printing every matrix, and by an optimum algorithm that accumulates the normal equations while it reads, and reports the memory each way needs.")

suite_program(quandel "Quandel" Geoscience
  "Levelling network adjustment by least squares, with design, simulation and plot"
  "levelling;leveling;network;adjustment;least squares;bench mark;elevation;surveying;blunder;chi-square;"
  "Quandel adjusts levelling networks by least squares: elevations of points from observed elevation differences and bench marks. It designs networks and simulates their observations, shows and edits the data in paged windows, plots the network and writes a results report. Its statistics test the adjustment: the global chi-square test of the model and standardized residuals that point to a blunder.")

suite_program(tamrik "Tamrik" Geoscience
  "Affine transformation by generalized least squares, both point sets observed"
  "affine;transformation;generalized least squares;control points;photogrammetry;"
  "Tamrik computes an affine transformation between control points and measured points by generalized least squares, with errors in both point sets, step by step.")

suite_program(vestral "Vestral" ComputerScience
  "Genetic algorithm demonstration, one operator at a time"
  "genetic algorithm;optimization;chromosome;crossover;mutation;selection;"
  "Vestral demonstrates a genetic algorithm on a small population of 6-bit chromosomes searching the maximum of a parabola: selection, crossover and mutation one operator at a time, beside a graph of the function.")

suite_program(kastel "Kastel" Geoscience
  "Epipolar rotation of an image pair and epipolar coordinates"
  "epipolar;photogrammetry;stereo;image pair;rotation;"
  "Kastel computes the epipolar rotation of a photogrammetric image pair and the epipolar coordinates of measured points.")

suite_program(fendric "Fendric" Math
  "Orientation matrix from omega, phi, kappa and the angles back"
  "rotation matrix;omega;phi;kappa;orientation;photogrammetry;angles;"
  "Fendric computes the orientation (rotation) matrix of a photograph from the angles omega, phi and kappa, and recovers the angles from a matrix.")

suite_program(pelorin "Pelorin" Geoscience
  "Scanned map digitizer with affine georeferencing"
  "digitizer;map;georeferencing;affine;control points;contours;"
  "Pelorin digitizes a scanned map: it fits an affine transformation from image to map coordinates on control points and writes the map coordinates of clicked points, with contour elevations and typed text lines, to a coordinate file.")

suite_program(lirond "Lirond" Math
  "Simulation of normally distributed values"
  "normal distribution;simulation;random;Gaussian;statistics;"
  "Lirond produces values that follow a normal distribution of given mean and standard deviation, shows them and writes them to a report.")

suite_program(gavesh "Gavesh" Math
  "Normal distribution: probability of a value and value of a probability"
  "normal distribution;probability;quantile;Gaussian;statistics;"
  "Gavesh computes the normal cumulative probability of a value, and the value of a given probability, for a given mean and standard deviation.")

suite_program(dorvel "Dorvel" Math
  "The n-th root of a number by Newton's iteration"
  "root;Newton;iteration;numerical methods;"
  "Dorvel computes the n-th root of a number by Newton's iteration, showing every step.")
