// The trigonometric functions of the model: one implementation (musl's, built from model/libm/)
// in every build, so that the native program and the web page compute the same bits; the
// system libraries' versions differ in the last bit. Relies on nothing.
#pragma once

extern "C" {
double portable_sin(double x);
double portable_cos(double x);
double portable_atan2(double y, double x);
}
