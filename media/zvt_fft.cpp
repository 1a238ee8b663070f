/*
 * Computes radix-2 complex FFTs in double and in float through one shared template, with helpers
 * for bit-reversed indices and bin frequencies. Each public transform checks its arguments and
 * then calls radix2. radix2 copies the input into the output arrays in bit-reversed order and then
 * transforms the output arrays in place. The double and float entry points map the inverse flag to
 * opposite signs of the exponent. bin_to_frequency turns an output bin back into a signed
 * frequency.
 */
#include "media/zvt_fft.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double two_pi = 6.283185307179586476925286766559;

// Decimation in time: the input in bit-reversed order, then butterflies of
// growing block size. The twiddle factors come from the second-order
// recurrence cos(a - 2d) = 2 cos d cos(a - d) - cos a, seeded with the block
// angle, so each block needs one sin and cos pair only. sign -1 gives the
// exponent -2πik/n.
template <typename T>
void radix2(unsigned n, int sign, bool normalise, const T* real_in, const T* imag_in, T* real_out,
            T* imag_out) {
    // For n = 8 this is 3, so index 1 (001) lands in slot 4 (100) and index 3 (011) lands in slot
    // 6 (110).
    const unsigned bits = count_index_bits(n);
    for (unsigned i = 0; i < n; ++i) {
        const unsigned j = reverse_index_bits(i, bits);
        real_out[j] = real_in[i];
        // A null imag_in is read as a real signal, and zeros fill the imaginary part.
        imag_out[j] = imag_in ? imag_in[i] : T(0);
    }
    // block_end is half the current block, which is the distance between the two inputs of a
    // butterfly: 1 for blocks of 2, 2 for blocks of 4, and so on up to n/2.
    unsigned block_end = 1;
    for (unsigned block_size = 2; block_size <= n; block_size <<= 1) {
        const double delta = sign * two_pi / double(block_size);
        const double sm2 = std::sin(-2 * delta);
        const double sm1 = std::sin(-delta);
        const double cm2 = std::cos(-2 * delta);
        const double cm1 = std::cos(-delta);
        const double w = 2 * cm1;
        for (unsigned i = 0; i < n; i += block_size) {
            // The recurrence is seeded with the angles -delta and -2·delta, so its first step
            // gives cos 0 = 1 and sin 0 = 0, and step k gives the twiddle for angle k·delta.
            double ar[3] = {0.0, cm1, cm2};
            double ai[3] = {0.0, sm1, sm2};
            for (unsigned j = i, k = 0; k < block_end; ++j, ++k) {
                ar[0] = w * ar[1] - ar[2];
                ar[2] = ar[1];
                ar[1] = ar[0];
                ai[0] = w * ai[1] - ai[2];
                ai[2] = ai[1];
                ai[1] = ai[0];
                const unsigned m = j + block_end;
                // (tr, ti) is the second input multiplied by the twiddle. The pair is then
                // replaced by the first input plus and minus that product, overwriting both slots,
                // so no extra buffer is needed.
                const T tr = T(ar[0] * real_out[m] - ai[0] * imag_out[m]);
                const T ti = T(ar[0] * imag_out[m] + ai[0] * real_out[m]);
                real_out[m] = real_out[j] - tr;
                imag_out[m] = imag_out[j] - ti;
                real_out[j] += tr;
                imag_out[j] += ti;
            }
        }
        block_end = block_size;
    }
    // Only the inverse transform divides by n, so a forward pass followed by an inverse pass of
    // the same precision gives back the input.
    if (!normalise)
        return;
    for (unsigned i = 0; i < n; ++i) {
        real_out[i] /= T(n);
        imag_out[i] /= T(n);
    }
}

} // namespace

bool is_power_of_two(unsigned n) {
    // Also rejects 0 and 1. n & (n-1) clears the lowest set bit, so the result is 0 only when one
    // bit was set: 8 & 7 = 0, but 12 & 11 = 8.
    return n >= 2 && (n & (n - 1)) == 0;
}

unsigned count_index_bits(unsigned n) {
    // For an even number that is not a power of two, such as 12, this still returns the place of
    // the lowest set bit (2), so only a size already checked by is_power_of_two gives a true log2.
    if (n < 2 || (n & 1))
        return 0;
    unsigned bits = 0;
    while (!(n & (1u << bits)))
        ++bits;
    return bits;
}

unsigned reverse_index_bits(unsigned index, unsigned bits) {
    unsigned reversed = 0;
    for (unsigned i = 0; i < bits; ++i) {
        // Moves the index's bits out from the bottom into the result from the bottom up, so index
        // 6 (110) with 3 bits gives 011, which is 3.
        reversed = (reversed << 1) | (index & 1);
        index >>= 1;
    }
    return reversed;
}

void fft_double(unsigned n, bool inverse, const double* real_in, const double* imag_in, double* real_out,
                double* imag_out) {
    if (!real_in || !real_out || !imag_out || !is_power_of_two(n))
        return;
    radix2(n, inverse ? 1 : -1, inverse, real_in, imag_in, real_out, imag_out);
}

bool fft_float(unsigned n, bool inverse, const float* real_in, const float* imag_in, float* real_out,
               float* imag_out) {
    if (!is_power_of_two(n)) {
        std::fprintf(stderr, "Error in fft():  NumSamples=%u is not power of two\n", n);
        return false;
    }
    // Each required array is checked in turn, and the first null one is named in the message.
    const struct {
        const void* array;
        const char* name;
    } required[] = {{real_in, "RealIn"}, {real_out, "RealOut"}, {imag_out, "ImagOut"}};
    for (const auto& r : required)
        if (!r.array) {
            std::fprintf(stderr, "Error in fft_float():  %s == NULL\n", r.name);
            return false;
        }
    radix2(n, inverse ? -1 : 1, inverse, real_in, imag_in, real_out, imag_out);
    return true;
}

double bin_to_frequency(double rate, unsigned n, unsigned k) {
    if (k >= n)
        return 0.0;
    // Bins up to and including n/2 are reported as non-negative, so the Nyquist bin comes out
    // positive. At rate 48000 with n 1024, k 256 gives 12000, and k 768 gives -(256/1024)·48000 =
    // -12000.
    if (k <= n / 2)
        return double(k) / double(n) * rate;
    return -double(n - k) / double(n) * rate;
}
