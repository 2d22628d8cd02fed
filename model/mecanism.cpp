// Globals of the linkage parameters and the motion law of the crank.
#include "model/mecanism.h"

double N = N_START;
double l1 = 0.5;
double l2 = N_START / 5 + 0.5;
double l3 = N_START / 10 + 0.6;
double d = 0.6;

void init_calcule() {
    l1 = 0.5;
    l2 = N / 5 + 0.5;
    l3 = N / 10 + 0.6;
    d = 0.6;
}

void restore_parameters() {
    N = N_START;
    init_calcule();
}

double motion_teta(double t) { return (N / 300) * t * t + (N / 1000) * t; }

double motion_w1(double t) { return (2 * N / 300) * t + N / 1000; }

double motion_e1() { return 2 * N / 300; }
