"""The same jobs done the way a careful NumPy user would, for the benchmarks.

    numpy_peer.py lstsq FILE   weighted least squares of a Hobrin problem file
    numpy_peer.py cov FILE     covariances and correlations of a Brumak input

Both files start with a line of two counts; the numbers follow, separated by
white space.  np.loadtxt reads them faster than np.fromfile with a separator
(NumPy 1.23 gave loadtxt a parser in C), so the peer is given its best
reading.  Nothing is written: the peer is timed on reading and arithmetic
alone.
"""
import sys

import numpy as np


def read_counts_and_values(path):
    with open(path, encoding="ascii") as f:
        first, second = (int(v) for v in f.readline().split(","))
        values = np.loadtxt(f, dtype=np.float64)
    return first, second, values.ravel()


def weighted_least_squares(path):
    # Rows: n coefficients, the observation, its standard deviation.  Each
    # equation divided by its sigma gives the weight 1/sigma^2.
    m, n, values = read_counts_and_values(path)
    rows = values.reshape(m, n + 2)
    scale = 1.0 / rows[:, n + 1]
    a = rows[:, :n] * scale[:, None]
    l = rows[:, n] * scale
    x, residual_sum, rank, _ = np.linalg.lstsq(a, l, rcond=None)
    return rank == n and np.all(np.isfinite(x))


def covariances(path):
    # n sets in the columns, N measurements in the rows.
    n, count, values = read_counts_and_values(path)
    data = values.reshape(count, n)
    c = np.cov(data, rowvar=False)
    r = np.corrcoef(data, rowvar=False)
    return c.shape == (n, n) and np.all(np.isfinite(r))


JOBS = {"lstsq": weighted_least_squares, "cov": covariances}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in JOBS:
        sys.exit(__doc__)
    sys.exit(0 if JOBS[sys.argv[1]](sys.argv[2]) else 1)
