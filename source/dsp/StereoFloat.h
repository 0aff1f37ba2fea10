#pragma once

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define KALVOR_STEREO_FLOAT_SSE 1
#elif defined(__ARM_NEON) || defined(__ARM_NEON__) || defined(_M_ARM64)
 #include <arm_neon.h>
 #define KALVOR_STEREO_FLOAT_NEON 1
#endif

// A left and a right sample (or coefficient, or history) in one register, so that a filter
// advances both channels with one instruction per operation. Every operation is the plain
// single-precision one applied to each lane, never fused, so each lane gives exactly the
// number the scalar code gives; the filters' results do not change, they only take half
// the instructions. min and max give the smaller and the larger value of each lane. Falls
// back to two floats where neither SSE2 nor NEON is available.
class StereoFloat
{
public:
    StereoFloat() noexcept : StereoFloat (0.0f) {}
    StereoFloat (float both) noexcept : StereoFloat (both, both) {}

#if KALVOR_STEREO_FLOAT_SSE
    StereoFloat (float left, float right) noexcept : v (_mm_setr_ps (left, right, 0.0f, 0.0f)) {}
    float left() const noexcept { return _mm_cvtss_f32 (v); }
    float right() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }
    friend StereoFloat operator+ (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (_mm_add_ps (a.v, b.v)); }
    friend StereoFloat operator- (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (_mm_sub_ps (a.v, b.v)); }
    friend StereoFloat operator* (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (_mm_mul_ps (a.v, b.v)); }
    friend StereoFloat min (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (_mm_min_ps (a.v, b.v)); }
    friend StereoFloat max (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (_mm_max_ps (a.v, b.v)); }

private:
    explicit StereoFloat (__m128 value) noexcept : v (value) {}
    __m128 v;
#elif KALVOR_STEREO_FLOAT_NEON
    StereoFloat (float left, float right) noexcept : v (vset_lane_f32 (right, vdup_n_f32 (left), 1)) {}
    float left() const noexcept { return vget_lane_f32 (v, 0); }
    float right() const noexcept { return vget_lane_f32 (v, 1); }
    friend StereoFloat operator+ (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (vadd_f32 (a.v, b.v)); }
    friend StereoFloat operator- (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (vsub_f32 (a.v, b.v)); }
    friend StereoFloat operator* (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (vmul_f32 (a.v, b.v)); }
    friend StereoFloat min (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (vmin_f32 (a.v, b.v)); }
    friend StereoFloat max (StereoFloat a, StereoFloat b) noexcept { return StereoFloat (vmax_f32 (a.v, b.v)); }

private:
    explicit StereoFloat (float32x2_t value) noexcept : v (value) {}
    float32x2_t v;
#else
    StereoFloat (float left, float right) noexcept : l (left), r (right) {}
    float left() const noexcept { return l; }
    float right() const noexcept { return r; }
    friend StereoFloat operator+ (StereoFloat a, StereoFloat b) noexcept { return { a.l + b.l, a.r + b.r }; }
    friend StereoFloat operator- (StereoFloat a, StereoFloat b) noexcept { return { a.l - b.l, a.r - b.r }; }
    friend StereoFloat operator* (StereoFloat a, StereoFloat b) noexcept { return { a.l * b.l, a.r * b.r }; }
    friend StereoFloat min (StereoFloat a, StereoFloat b) noexcept { return { a.l < b.l ? a.l : b.l, a.r < b.r ? a.r : b.r }; }
    friend StereoFloat max (StereoFloat a, StereoFloat b) noexcept { return { a.l > b.l ? a.l : b.l, a.r > b.r ? a.r : b.r }; }

private:
    float l, r;
#endif
};
