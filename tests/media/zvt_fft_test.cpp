// The radix-2 FFT against a direct DFT, its inverse, and its helpers.
#include "media/zvt_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Real and imaginary parts kept in separate equal-length vectors, matching the split arrays
// fft_double reads and writes.
struct spectrum {
    std::vector<double> re, im;
};

// Reference O(n²) transform with no 1/n scaling. sign -1 gives the convention fft_double's forward
// pass must match, and +1 the opposite direction.
spectrum direct_dft(const std::vector<double>& re, const std::vector<double>& im, int sign) {
    const std::size_t n = re.size();
    spectrum out{std::vector<double>(n), std::vector<double>(n)};
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t t = 0; t < n; ++t) {
            // k * t % n keeps the angle inside one turn, so cos and sin get small arguments. For n
            // = 1024 and k = t = 1000, 1000000 % 1024 = 576 is used instead of 1000000.
            const double a = sign * 2.0 * M_PI * double(k * t % n) / double(n);
            // Complex product (re + i·im)(cos a + i·sin a), split into its real and imaginary
            // sums.
            out.re[k] += re[t] * std::cos(a) - im[t] * std::sin(a);
            out.im[k] += re[t] * std::sin(a) + im[t] * std::cos(a);
        }
    return out;
}

// Deterministic values in [-1, 1) for a given seed, so a failing size reproduces exactly.
std::vector<double> noise(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v)
        x = value(random);
    return v;
}

TEST(fft, ForwardMatchesTheDirectTransformAndTheInverseComesBack) {
    for (unsigned n : {2u, 8u, 64u, 1024u}) {
        SCOPED_TRACE(n);
        // Seeds n and n + 1 give the real and imaginary inputs different values at every size.
        const std::vector<double> re = noise(n, n), im = noise(n, n + 1);
        spectrum fast{std::vector<double>(n), std::vector<double>(n)};
        // With false, the result must equal direct_dft with sign -1.
        fft_double(n, false, re.data(), im.data(), fast.re.data(), fast.im.data());
        const spectrum slow = direct_dft(re, im, -1);
        for (unsigned k = 0; k < n; ++k) {
            ASSERT_NEAR(fast.re[k], slow.re[k], 1e-9) << k;
            ASSERT_NEAR(fast.im[k], slow.im[k], 1e-9) << k;
        }
        spectrum back{std::vector<double>(n), std::vector<double>(n)};
        // The inverse must return the original input exactly, so unlike direct_dft the inverse
        // divides by n.
        fft_double(n, true, fast.re.data(), fast.im.data(), back.re.data(), back.im.data());
        for (unsigned k = 0; k < n; ++k) {
            ASSERT_NEAR(back.re[k], re[k], 1e-9) << k;
            ASSERT_NEAR(back.im[k], im[k], 1e-9) << k;
        }
    }
}

// A null imaginary input is read as all zeros. A size that is not a power of two, or a null real
// input, writes nothing.
TEST(fft, ARealInputNeedsNoImaginaryPartAndBadCallsLeaveTheOutputAlone) {
    const std::vector<double> re = noise(16, 3), zero(16, 0.0);
    std::vector<double> out_re(16), out_im(16);
    fft_double(16, false, re.data(), nullptr, out_re.data(), out_im.data());
    const spectrum slow = direct_dft(re, zero, -1);
    for (unsigned k = 0; k < 16; ++k)
        EXPECT_NEAR(out_im[k], slow.im[k], 1e-9);

    std::vector<double> untouched(12, 7.0), untouched_im(12, 7.0);
    // 12 is not a power of two, so the 7.0 fill must survive this call.
    fft_double(12, false, re.data(), nullptr, untouched.data(), untouched_im.data());
    // A null real input must leave the outputs as they were.
    fft_double(16, false, nullptr, nullptr, untouched.data(), untouched_im.data());
    EXPECT_EQ(untouched, std::vector<double>(12, 7.0));
}

TEST(fft, TheSinglePrecisionVariantReadsItsFlagTheOtherWayRound) {
    const unsigned n = 32;
    const std::vector<double> re = noise(n, 9), im = noise(n, 10);
    // The float copies feed the same values, so the double reference below applies.
    std::vector<float> fre(re.begin(), re.end()), fim(im.begin(), im.end()), ore(n), oim(n);
    // Here false gives the +1 sign with no scaling, the opposite of fft_double.
    ASSERT_TRUE(fft_float(n, false, fre.data(), fim.data(), ore.data(), oim.data()));
    const spectrum plus = direct_dft(re, im, +1);
    for (unsigned k = 0; k < n; ++k)
        EXPECT_NEAR(ore[k], plus.re[k], 1e-4);
    ASSERT_TRUE(fft_float(n, true, fre.data(), fim.data(), ore.data(), oim.data()));
    const spectrum minus = direct_dft(re, im, -1);
    for (unsigned k = 0; k < n; ++k)
        EXPECT_NEAR(oim[k], minus.im[k] / n, 1e-5);
}

TEST(fft, TheSinglePrecisionVariantSaysWhatIsWrong) {
    std::vector<float> a(8), b(8), c(8);
    // Each case breaks one precondition. The message states which one: the size is checked before
    // the pointers.
    const struct {
        unsigned n;
        const float* real_in;
        float* real_out;
        float* imag_out;
        const char* message;
    } cases[] = {
        {6, a.data(), b.data(), c.data(), "Error in fft():  NumSamples=6 is not power of two\n"},
        {1, a.data(), b.data(), c.data(), "Error in fft():  NumSamples=1 is not power of two\n"},
        {8, nullptr, b.data(), c.data(), "Error in fft_float():  RealIn == NULL\n"},
        {8, a.data(), nullptr, c.data(), "Error in fft_float():  RealOut == NULL\n"},
        {8, a.data(), b.data(), nullptr, "Error in fft_float():  ImagOut == NULL\n"},
    };
    for (const auto& c : cases) {
        // Stderr is captured per case, so each message is compared on its own, with its trailing
        // newline.
        testing::internal::CaptureStderr();
        // The imaginary input is null in every case, so only the listed pointer causes the
        // failure.
        EXPECT_FALSE(fft_float(c.n, false, c.real_in, nullptr, c.real_out, c.imag_out));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
}

// is_power_of_two rejects 0 and 1, so a single sample is not a valid size. count_index_bits gives
// log2 for powers of two and 0 for anything else (7 gives 0). reverse_index_bits mirrors the
// lowest `bits` bits: 1 in 10 bits becomes 512. bin_to_frequency maps a bin to bin * rate / n up
// to n/2, so 512 of 1024 at 44100 is +22050. Bins above n/2 become negative: 1023 gives (1023 -
// 1024) * 44100 / 1024. Bin n wraps to 0.
TEST(fft, Helpers) {
    EXPECT_FALSE(is_power_of_two(0));
    EXPECT_FALSE(is_power_of_two(1));
    EXPECT_TRUE(is_power_of_two(2));
    EXPECT_TRUE(is_power_of_two(1024));
    EXPECT_FALSE(is_power_of_two(1023));
    EXPECT_EQ(count_index_bits(1024), 10u);
    EXPECT_EQ(count_index_bits(2), 1u);
    EXPECT_EQ(count_index_bits(1), 0u);
    EXPECT_EQ(count_index_bits(7), 0u);
    EXPECT_EQ(reverse_index_bits(1, 10), 512u);
    EXPECT_EQ(reverse_index_bits(0b0011, 4), 0b1100u);
    EXPECT_EQ(reverse_index_bits(0b110, 3), 0b011u);
    EXPECT_DOUBLE_EQ(bin_to_frequency(44100, 1024, 0), 0.0);
    EXPECT_DOUBLE_EQ(bin_to_frequency(44100, 1024, 512), 22050.0);
    EXPECT_DOUBLE_EQ(bin_to_frequency(44100, 1024, 1023), -44100.0 / 1024);
    EXPECT_DOUBLE_EQ(bin_to_frequency(44100, 1024, 1024), 0.0);
}

} // namespace
