#pragma once
// Radix-2 complex FFT and its helpers, for the spectrum of the audio input.
// Sizes are powers of two; the transforms leave the inputs alone.

// n is at least 2 and has one bit set.
bool is_power_of_two(unsigned n);
// log2 of a power of two (10 for 1024): the lowest set bit's place; 0 for
// odd n or n below 2.
unsigned count_index_bits(unsigned n);
// The lowest `bits` bits of the index in reverse order.
unsigned reverse_index_bits(unsigned index, unsigned bits);

// Forward: exponent -2πik/n, not normalised; inverse: +2πik/n, divided by n.
// imag_in may be null (a real input). Does nothing for a size that is not a
// power of two or a null real_in, real_out or imag_out.
void fft_double(unsigned n, bool inverse, const double* real_in, const double* imag_in, double* real_out,
                double* imag_out);
// Single precision, with the flag read the other way round: false is
// exponent +2πik/n, not normalised; true is -2πik/n, divided by n. A bad
// size or null array is written to stderr and answers false.
bool fft_float(unsigned n, bool inverse, const float* real_in, const float* imag_in, float* real_out,
               float* imag_out);

// The frequency of bin k of an n-point transform at the rate: negative for
// the upper half, 0 for k past the end.
double bin_to_frequency(double rate, unsigned n, unsigned k);
