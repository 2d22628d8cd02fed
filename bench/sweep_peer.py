#!/usr/bin/python3
"""The crank-angle sweep's peer for the benchmark: the export's sweep of the N family (--sweep STEP
--csv), the same closed-form analysis and the same 38 columns, written the way a numpy user would:
vectorised over the crank angles, then numpy.savetxt with "%.17g". An empty cell of the export is
nan here, and the text columns (outcome, branch) are numbers. The benchmark times it against the
export under /usr/bin/python3 with Debian's python3-numpy.

Usage: sweep_peer.py N STEP OUT.csv
"""
import sys

import numpy as np

COLUMNS = ("teta,teta_deg,outcome,delta,Ax,Ay,Bx,By,Ix,Iy,teta2,teta3,w1,w2s,w3s,vA,vB,e2,e3,"
           "aAx,aAy,aBx,aBy,mu,N,run,Cx,Cy,vCx,vCy,aCx,aCy,I24x,I24y,teta2_deg,teta3_deg,mu_deg,branch")


def sweep(n, step, w1=1.0):
    l1, l2, l3, d = 0.5, n / 5 + 0.5, n / 10 + 0.6, 0.6
    rows = int(np.ceil(360 / step))
    teta_deg = np.arange(rows) * step
    teta = teta_deg * (np.pi / 180)
    tr = np.fmod(teta, 6.2831853)
    ax, ay = l1 * np.cos(tr), l1 * np.sin(tr)
    with np.errstate(all="ignore"):
        # The chord of the two circles, x = m y + n, put into the rocker's circle.
        m = -ay / (ax - d)
        q = ((l3 * l3 - l2 * l2 + ay * ay - d * d + ax * ax) / 2) / (ax - d)
        a, b, c = m * m + 1, 2 * m * (q - d), (q - d) ** 2 - l3 * l3
        delta = b * b - 4 * a * c
        ok = delta >= 0
        by = np.where(ok, (-b + np.sqrt(delta)) / 2 / a, np.nan)
        bx = m * by + q
        t2 = np.arctan2(by - ay, bx - ax)
        t3 = np.arctan2(by, bx - d)
        # I: the crank line meets the rocker line.
        den = (bx - d) / by - ax / ay
        iy = -d / den
        ix = ax / ay * iy
        s = np.sin(t3 - t2)
        regular = np.abs(s) >= 1e-6
        w2 = np.where(regular, l1 * w1 * np.sin(tr - t3) / (l2 * s), np.nan)
        w3 = np.where(regular, l1 * w1 * np.sin(tr - t2) / (l3 * s), np.nan)
        e2 = -(l3 * w3 * w3 - l1 * w1 * w1 * np.cos(tr - t3) - l2 * w2 * w2 * np.cos(t2 - t3)) / (l2 * s)
        e3 = (l1 * w1 * w1 * np.cos(tr - t2) + l2 * w2 * w2 - l3 * w3 * w3 * np.cos(t3 - t2)) / (l3 * s)
        mu = np.where(regular, np.arctan2(np.abs(s), np.cos(t3 - t2)), np.nan)
        aax, aay = -l1 * w1 * w1 * np.cos(tr), -l1 * w1 * w1 * np.sin(tr)
        vbx, vby = -l3 * w3 * np.sin(t3), l3 * w3 * np.cos(t3)
        abx = -l3 * e3 * np.sin(t3) - l3 * w3 * w3 * np.cos(t3)
        aby = l3 * e3 * np.cos(t3) - l3 * w3 * w3 * np.sin(t3)
        # I24: the frame line meets the coupler line.
        i24x = ax - ay * (bx - ax) / (by - ay)
    full = np.full(rows, 1.0)
    table = np.column_stack([
        teta, teta_deg, np.where(ok, 3.0, 2.0), delta, ax, ay, bx, by, ix, iy, t2, t3, w1 * full,
        w2, w3, abs(w1) * l1 * full, np.hypot(vbx, vby), e2, e3, aax, aay, abx, aby, mu, n * full, full,
        bx, by, vbx, vby, abx, aby, i24x, 0 * full, t2 * (180 / np.pi), t3 * (180 / np.pi),
        mu * (180 / np.pi), 0 * full])
    return table


def main():
    n, step, out = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
    np.savetxt(out, sweep(n, step), fmt="%.17g", delimiter=",", header=COLUMNS, comments="")


if __name__ == "__main__":
    main()
