// The linkage parameters N, l1, l2, l3, d, their derivation from N, and the crank's motion law.
// Lengths in metres, angles in radians, time in seconds. Relies on nothing.
#pragma once

// N as the program starts, before the dialogue may change it.
inline constexpr double N_START = 2.0;

extern double N;   // problem parameter, always positive; N_START at start
extern double l1;  // crank P1-A
extern double l2;  // coupler A-B
extern double l3;  // rocker P2-B
extern double d;   // frame P1-P2

// Derives the lengths from N: l1 = 0.5, l2 = N/5 + 0.5, l3 = N/10 + 0.6, d = 0.6, in that order.
void init_calcule();

// N back to N_START and the lengths derived from it, as the program starts.
void restore_parameters();

// Crank angle of the motion law at time t: (N/300)*t*t + (N/1000)*t.
double motion_teta(double t);

// Exact rate of the motion law: (2N/300)*t + N/1000, a constant angular acceleration of N/150.
double motion_w1(double t);

// Angular acceleration of the motion law, constant: 2N/300.
double motion_e1();
