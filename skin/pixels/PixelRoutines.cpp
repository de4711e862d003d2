// The pixel routine table and the routines behind it (see PixelRoutines.h). The blends are written twice: a scalar form
// that states the arithmetic, and an SSE2 form for four pixels at a time that yields the same bytes (16-bit lanes,
// wrapping multiply and add, logical shift, unsigned saturation).
#include "skin/pixels/PixelRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif
#if defined(__SSE2__) || defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// ---- The table: valid from the first instruction (constant-initialised with -----------------------------------------
// the plain routines) ----------------
TPixelAlphaBlendFunc PixelAlphaBlendFunc = Plain_PixelAlphaBlend;
// Only the single-pixel and line alpha blends have a second, MMX-style form. SetupLowLevel
// switches those two entries and sets every other entry back to its plain routine.
TLineFunc LineAlphaBlendFunc = Plain_LineAlphaBlend;
TLineFunc LineTransparentFunc = Plain_LineTransparent;
TLineFunc MoveLongwordFunc = Plain_MoveLongword;
TFillLongwordFunc FillLongwordFunc = Plain_FillLongword;
TFillLongwordRectFunc FillLongwordRectFunc = Plain_FillLongwordRect;
TFillAlphaFunc FillAlphaFunc = Plain_FillAlpha;
TFillAlphaRectFunc FillAlphaRectFunc = Plain_FillAlphaRect;
TClearAlphaFunc ClearAlphaFunc = Plain_ClearAlpha;
TBltFunc BltOpaqueFunc = Plain_BltOpaque;
TBltFunc BltTransparentFunc = Plain_BltTransparent;
TBltFunc BltAlphaBlendFunc = Plain_BltAlphaBlend;
TStretchFunc StretchOpaqueFunc = Plain_StretchOpaque;
TStretchFunc StretchTransparentFunc = Plain_StretchTransparent;
TStretchFunc StretchAlphaBlendFunc = Plain_StretchAlphaBlend;
TStretchToDibFunc StretchToDibOpaqueFunc = Plain_StretchToDibOpaque;
TStretchToDibFunc StretchToDibTransparentFunc = Plain_StretchToDibTransparent;
TStretchToDibFunc StretchToDibAlphaBlendFunc = Plain_StretchToDibAlphaBlend;

namespace {

// Records which of the two sets SetupLowLevel last installed. IsMmxTable reports it.
bool gMmxTable = false;

// The widest vector instructions the line blends may use; chosen once at start from the processor.
TSimd gSimd = TSimd::None;

// On x86 the processor is asked at run time for AVX2. Otherwise the answer is SSE2 if the compiler
// may assume it, else None, so a build without SSE2 never selects a vector path.
TSimd DetectSimd() {
#if defined(__x86_64__) || defined(__i386__)
    // __builtin_cpu_init must run before __builtin_cpu_supports when this is reached from a static
    // initialiser, as it is through gTableReady.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return TSimd::Avx2;
#endif
#if defined(__SSE2__)
    return TSimd::Sse2;
#else
    return TSimd::None;
#endif
}

}  // namespace

// Returns the level stored by the last SetSimdLevel, which the static initialiser sets to the best
// the processor offers.
TSimd SimdLevel() {
    return gSimd;
}

// Detection is repeated on every call. The stored level is the lower of the request and the
// detected level by the enumerators' order, so a request can lower the level but never raise it
// above what the processor supports.
TSimd SetSimdLevel(TSimd Level) {
    const TSimd best = DetectSimd();
    gSimd = Level < best ? Level : best;
    return gSimd;
}

// ---- Processor detection --------------------------------------------------------------------------------------------
bool CPUID_Available() {
#if defined(__x86_64__)
    // CPUID is part of every x86-64 processor, so no probe is needed.
    return true;
#elif defined(__i386__)
    // __get_cpuid_max performs the flags-register bit 21 test on 32-bit processors.
    return __get_cpuid_max(0, nullptr) != 0;
#else
    // On other processors this is false, so HasMMX is false and the plain table stays in place.
    return false;
#endif
}

namespace {

// Both outputs are zeroed first. When CPUID or leaf 1 is unavailable, callers then see signature 0
// and no feature bits.
void Cpuid1(std::uint32_t& eax, std::uint32_t& edx) {
    eax = edx = 0;
#if defined(__i386__) || defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (CPUID_Available() && __get_cpuid(1, &a, &b, &c, &d)) {
        eax = a;
        edx = d;
    }
#endif
}

}  // namespace

// EAX of CPUID leaf 1, whose bits 8..11 hold the family.
std::uint32_t CPU_Signature() {
    std::uint32_t eax, edx;
    Cpuid1(eax, edx);
    return eax;
}

// EDX of CPUID leaf 1, the standard feature flags.
std::uint32_t CPU_Features() {
    std::uint32_t eax, edx;
    Cpuid1(eax, edx);
    return edx;
}

bool HasMMX() {
    if (!CPUID_Available())
        return false;
    // Family 5 or higher, and EDX bit 23 (MMX) set. For example, a signature of 0x543 gives (0x543
    // >> 8) & 0xF = 5, so only the feature bit decides.
    return ((CPU_Signature() >> 8) & 0xF) >= 5 && (CPU_Features() & (1u << 23)) != 0;
}

// Every entry is rewritten on each call, so calling again with the other flag switches the whole
// table and leaves no mixed state.
void SetupLowLevel(bool Mmx) {
    gMmxTable = Mmx;
    PixelAlphaBlendFunc = Mmx ? Mmx_PixelAlphaBlend : Plain_PixelAlphaBlend;
    LineAlphaBlendFunc = Mmx ? Mmx_LineAlphaBlend : Plain_LineAlphaBlend;
    LineTransparentFunc = Plain_LineTransparent;
    MoveLongwordFunc = Plain_MoveLongword;
    FillLongwordFunc = Plain_FillLongword;
    FillLongwordRectFunc = Plain_FillLongwordRect;
    FillAlphaFunc = Plain_FillAlpha;
    FillAlphaRectFunc = Plain_FillAlphaRect;
    ClearAlphaFunc = Plain_ClearAlpha;
    BltOpaqueFunc = Plain_BltOpaque;
    BltTransparentFunc = Plain_BltTransparent;
    BltAlphaBlendFunc = Plain_BltAlphaBlend;
    StretchOpaqueFunc = Plain_StretchOpaque;
    StretchTransparentFunc = Plain_StretchTransparent;
    StretchAlphaBlendFunc = Plain_StretchAlphaBlend;
    StretchToDibOpaqueFunc = Plain_StretchToDibOpaque;
    StretchToDibTransparentFunc = Plain_StretchToDibTransparent;
    StretchToDibAlphaBlendFunc = Plain_StretchToDibAlphaBlend;
}

bool IsMmxTable() {
    return gMmxTable;
}

namespace {

// The table is chosen before main() and before any window exists.
const bool gTableReady = (SetSimdLevel(TSimd::Avx2), SetupLowLevel(HasMMX()), true);

}  // namespace

// ---- Block routines -------------------------------------------------------------------------------------------------
void Plain_MoveLongword(const std::uint32_t* Src, std::uint32_t* Dst, int Count) {
    // The source and destination may overlap, so memmove is used. Equal pointers and counts of
    // zero or less return at once.
    if (Count <= 0 || Src == Dst)
        return;
    std::memmove(Dst, Src, std::size_t(Count) * sizeof(std::uint32_t));
}

// A Count of zero or less writes nothing.
void Plain_FillLongword(std::uint32_t* X, int Count, std::uint32_t Value) {
    for (int i = 0; i < Count; ++i)
        X[i] = Value;
}

// W is the row stride in pixels. X1..X2 and Y1..Y2 are inclusive and are not clipped, so the
// caller keeps them inside the bitmap. For example, X1 = 2 and X2 = 4 fill three pixels per row,
// and X2 < X1 fills nothing.
void Plain_FillLongwordRect(std::uint32_t* X, int W, int, int X1, int Y1, int X2, int Y2, std::uint32_t Value) {
    if (X2 < X1 || Y2 < Y1)
        return;
    for (int y = Y1; y <= Y2; ++y)
        Plain_FillLongword(X + std::ptrdiff_t(y) * W + X1, X2 - X1 + 1, Value);
}

// The colour bits are kept and only the top byte is replaced. Alpha 0x80 makes 0x00123456 into
// 0x80123456.
void Plain_FillAlpha(std::uint32_t* X, int Count, std::uint8_t Alpha) {
    const std::uint32_t a = std::uint32_t(Alpha) << 24;
    for (int i = 0; i < Count; ++i)
        X[i] = (X[i] & 0x00FFFFFF) | a;
}

// The same inclusive bounds, without clipping, as Plain_FillLongwordRect.
void Plain_FillAlphaRect(std::uint32_t* X, int W, int, int X1, int Y1, int X2, int Y2, std::uint8_t Alpha) {
    if (X2 < X1 || Y2 < Y1)
        return;
    for (int y = Y1; y <= Y2; ++y)
        Plain_FillAlpha(X + std::ptrdiff_t(y) * W + X1, X2 - X1 + 1, Alpha);
}

// Only pixels whose colour equals Color's colour get alpha 0. Color's own top byte is ignored, and
// all other pixels are left untouched.
void Plain_ClearAlpha(std::uint32_t* X, int Count, std::uint32_t Color) {
    const std::uint32_t rgb = Color & 0x00FFFFFF;
    for (int i = 0; i < Count; ++i)
        if ((X[i] & 0x00FFFFFF) == rgb)
            X[i] &= 0x00FFFFFF;
}

// Source pixels of the key colour leave the destination as it was. Every other pixel is copied
// with alpha forced to 255.
void Plain_LineTransparent(const std::uint32_t* Src, std::uint32_t* Dst, int Count) {
    for (int i = 0; i < Count; ++i) {
        const std::uint32_t s = Src[i];
        if ((s & 0x00FFFFFF) != kTransparentKeyRGB)
            Dst[i] = s | 0xFF000000;
    }
}

// ---- Blends ---------------------------------------------------------------------------------------------------------
std::uint32_t Plain_PixelAlphaBlend(std::uint32_t F, std::uint32_t B) {
    // The two shortcuts return F or B unchanged, including its alpha byte. Every blended result
    // gets alpha 255.
    const std::uint32_t a = F >> 24;
    if (a == 255)
        return F;
    if (a == 0)
        return B;
    // Red and blue share one register: each product stays below 2^16, so the two fields never carry into each other.
    const std::uint32_t rb = (((F & 0xFF00FF) * a + (B & 0xFF00FF) * (a ^ 0xFF)) & 0xFF00FF00) >> 8;
    // Green is multiplied in place at bits 0..15. Masking with 0xFF00 keeps the quotient by 256
    // already at green's position, so no shift back is needed.
    const std::uint32_t g = (((F & 0xFF00) >> 8) * a + ((B & 0xFF00) >> 8) * (255 - a)) & 0xFF00;
    return rb | g | 0xFF000000;
}

namespace {

// One 16-bit lane of the MMX blend: ((b shl 8) + (f - b) * a) shr 8, wrapping at 16 bits.
inline std::uint32_t MmxLane(std::uint32_t f, std::uint32_t b, std::uint32_t a) {
    // The true value b * 256 + (f - b) * a = f * a + b * (256 - a) lies in 0..65280 for a up to
    // 255, so the 16-bit wrap gives it exactly. For example, f = 255, b = 0, a = 128 gives 32640,
    // then 127.
    const std::uint16_t t = std::uint16_t((b << 8) + std::uint16_t((f - b) * a));
    return std::uint32_t(t >> 8);
}

}  // namespace

// All four bytes, alpha included, go through the lane formula, and there are no shortcuts. Alpha 0
// yields B exactly, but alpha 255 yields (f * 255 + b) >> 8 per byte, so f = 255, b = 0 gives 254.
// LineBlend therefore handles 0 and 255 before calling it.
std::uint32_t Mmx_PixelAlphaBlend(std::uint32_t F, std::uint32_t B) {
    const std::uint32_t a = F >> 24;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= MmxLane((F >> shift) & 0xFF, (B >> shift) & 0xFF, a) << shift;
    return result;
}

namespace {

#if defined(__SSE2__)
// Alpha of four pixels, each repeated into the four 16-bit lanes of its pixel: (lo) pixels 0 and 1, (hi) 2 and 3.
inline void AlphaLanes(__m128i alpha32, __m128i& lo, __m128i& hi) {
    // Each 32-bit lane then holds its alpha in both 16-bit halves. Unpacking a register with
    // itself puts one pixel's alpha in four consecutive 16-bit lanes, matching the byte-to-word
    // unpacking of the colours.
    const __m128i pair = _mm_or_si128(alpha32, _mm_slli_epi32(alpha32, 16));
    lo = _mm_unpacklo_epi32(pair, pair);
    hi = _mm_unpackhi_epi32(pair, pair);
}

// Plain: each colour (b * 255 + (f - b) * a) >> 8 = floor((f * a + b * (255 - a)) / 256); the sum stays below 2^16, so
// wrapping 16-bit arithmetic gives it exactly. Alpha is forced to 255 by the caller.
inline __m128i PlainHalf(__m128i f, __m128i b, __m128i a) {
    // b * 255 is formed as (b << 8) - b. With the product the total is at most 255 * 255 = 65025,
    // so the logical shift yields 0..255 and the later pack never saturates.
    const __m128i b255 = _mm_sub_epi16(_mm_slli_epi16(b, 8), b);
    return _mm_srli_epi16(_mm_add_epi16(b255, _mm_mullo_epi16(_mm_sub_epi16(f, b), a)), 8);
}

// MMX: every byte ((b shl 8) + (f - b) * a) shr 8 in wrapping 16-bit lanes.
inline __m128i MmxHalf(__m128i f, __m128i b, __m128i a) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(b, 8), _mm_mullo_epi16(_mm_sub_epi16(f, b), a)), 8);
}

// Four pixels at a time; pixels of alpha 255 copy the source and pixels of alpha 0 keep the destination.
template <bool Mmx>
int LineBlendSse2(const std::uint32_t* Src, std::uint32_t* Dst, int Count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi32(255);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i opaqueAlpha = _mm_set1_epi32(int(0xFF000000));
    int i = 0;
    // Only whole groups of four are done here. The returned count, a multiple of 4, tells the
    // caller where the scalar tail starts.
    for (; i + 4 <= Count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + i));
        __m128i alpha = _mm_srli_epi32(s, 24);
        __m128i r;
        // (a + 1) >> 8 is 1 only for a = 255, so only 255 becomes 256. Example: f = 200, b = 10, a
        // = 256 gives (10 << 8) + 190 * 256 = 51200, and 51200 >> 8 = 200, the source byte. The
        // alpha byte is blended like the others, as in Mmx_PixelAlphaBlend.
        if constexpr (Mmx) {
            // With 256 in place of 255 the lane formula yields the source exactly, and alpha 0 yields the destination:
            // the line's two shortcuts come out of the arithmetic itself.
            alpha = _mm_add_epi32(alpha, _mm_srli_epi32(_mm_add_epi32(alpha, one), 8));
            __m128i alo, ahi;
            AlphaLanes(alpha, alo, ahi);
            r = _mm_packus_epi16(MmxHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), alo),
                                 MmxHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), ahi));
        } else {
            // Masks of the pixels for which Plain_PixelAlphaBlend takes a shortcut. They are
            // applied after the arithmetic so that those lanes match the scalar result bit for
            // bit.
            const __m128i opaque = _mm_cmpeq_epi32(alpha, c255);
            const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
            __m128i alo, ahi;
            AlphaLanes(alpha, alo, ahi);
            r = _mm_packus_epi16(PlainHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), alo),
                                 PlainHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), ahi));
            // The blended alpha byte is meaningless, and the scalar blend stores 255.
            r = _mm_or_si128(r, opaqueAlpha);
            r = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, r));
            // Alpha 0 keeps the destination pixel whole. This selection comes last, after the
            // alpha-255 one; the two masks never overlap.
            r = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, r));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), r);
    }
    return i;
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// Defined only on x86, where the target attribute lets this one kernel use AVX2 while the rest of
// the file is built for the baseline. It runs only when gSimd is Avx2.
#define TRELM_PIXEL_AVX2 1
// The same arithmetic as the SSE2 kernel on eight pixels; unpacking and packing work within each 128-bit half, so the
// pixel order comes back unchanged.
template <bool Mmx>
__attribute__((target("avx2"))) int LineBlendAvx2(const std::uint32_t* Src, std::uint32_t* Dst, int Count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi32(255);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i opaqueAlpha = _mm256_set1_epi32(int(0xFF000000));
    int i = 0;
    for (; i + 8 <= Count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Dst + i));
        __m256i alpha = _mm256_srli_epi32(s, 24);
        if constexpr (Mmx)
            alpha = _mm256_add_epi32(alpha, _mm256_srli_epi32(_mm256_add_epi32(alpha, one), 8));
        // AVX2 unpacking works per 128-bit half. The low results hold pixels 0, 1, 4, 5 and the
        // high results pixels 2, 3, 6, 7, matching the colour unpacks below. Packing per half then
        // restores the order 0..7.
        const __m256i pair = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
        const __m256i alo = _mm256_unpacklo_epi32(pair, pair);
        const __m256i ahi = _mm256_unpackhi_epi32(pair, pair);
        const __m256i flo = _mm256_unpacklo_epi8(s, zero), fhi = _mm256_unpackhi_epi8(s, zero);
        const __m256i blo = _mm256_unpacklo_epi8(d, zero), bhi = _mm256_unpackhi_epi8(d, zero);
        __m256i lo, hi;
        if constexpr (Mmx) {
            lo = _mm256_add_epi16(_mm256_slli_epi16(blo, 8), _mm256_mullo_epi16(_mm256_sub_epi16(flo, blo), alo));
            hi = _mm256_add_epi16(_mm256_slli_epi16(bhi, 8), _mm256_mullo_epi16(_mm256_sub_epi16(fhi, bhi), ahi));
        } else {
            lo = _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(blo, 8), blo),
                                  _mm256_mullo_epi16(_mm256_sub_epi16(flo, blo), alo));
            hi = _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(bhi, 8), bhi),
                                  _mm256_mullo_epi16(_mm256_sub_epi16(fhi, bhi), ahi));
        }
        __m256i r = _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
        if constexpr (!Mmx) {
            r = _mm256_or_si256(r, opaqueAlpha);
            // The equality mask is all ones across a whole pixel, so the byte-wise blend takes
            // whole pixels from s (alpha 255) or, in the next step, from d (alpha 0).
            r = _mm256_blendv_epi8(r, s, _mm256_cmpeq_epi32(alpha, c255));
            r = _mm256_blendv_epi8(r, d, _mm256_cmpeq_epi32(alpha, zero));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst + i), r);
    }
    return i;
}
#endif

template <bool Mmx>
void LineBlend(const std::uint32_t* Src, std::uint32_t* Dst, int Count) {
    // Example: Count = 15 with Avx2 gives 8 pixels to AVX2, 4 to SSE2 and 3 to the scalar loop.
    // With Count = 6 AVX2 is skipped and SSE2 takes 4.
    int i = 0;
#if defined(TRELM_PIXEL_AVX2)
    if (gSimd == TSimd::Avx2 && Count >= 8)
        i = LineBlendAvx2<Mmx>(Src, Dst, Count);
#endif
#if defined(__SSE2__)
    // The SSE2 kernel also serves the Avx2 level. After the AVX2 kernel fewer than 8 pixels
    // remain, so at most one group of four is done here.
    if (gSimd != TSimd::None && Count - i >= 4)
        i += LineBlendSse2<Mmx>(Src + i, Dst + i, Count - i);
#endif
    for (; i < Count; ++i) {
        const std::uint32_t s = Src[i];
        const std::uint32_t a = s >> 24;
        // The shortcuts come before the call because Mmx_PixelAlphaBlend has none. This keeps the
        // scalar tail equal to what the vector kernels produce for alpha 0 and 255.
        if (a == 0)
            continue;
        if (a == 255)
            Dst[i] = s;
        else
            Dst[i] = Mmx ? Mmx_PixelAlphaBlend(s, Dst[i]) : Plain_PixelAlphaBlend(s, Dst[i]);
    }
}

}  // namespace

void Plain_LineAlphaBlend(const std::uint32_t* Src, std::uint32_t* Dst, int Count) {
    LineBlend<false>(Src, Dst, Count);
}

void Mmx_LineAlphaBlend(const std::uint32_t* Src, std::uint32_t* Dst, int Count) {
    LineBlend<true>(Src, Dst, Count);
}

// ---- Unscaled copies ------------------------------------------------------------------------------------------------
namespace {

enum class TCopyKind { Opaque, Transparent, AlphaBlend };

template <TCopyKind Kind>
inline void CopyLine(const std::uint32_t* Src, std::uint32_t* Dst, int Count) {
    // Each call goes through the current table entry, so the choice made by SetupLowLevel also
    // applies to blits and stretches.
    if constexpr (Kind == TCopyKind::Opaque)
        MoveLongwordFunc(Src, Dst, Count);
    else if constexpr (Kind == TCopyKind::Transparent)
        LineTransparentFunc(Src, Dst, Count);
    else
        LineAlphaBlendFunc(Src, Dst, Count);
}

// Dst's rectangle [dl, dr) x [dt, db) from the same-sized area of Src at (sx, sy), cut to what lies inside both
// bitmaps. In 64 bits: callers may hand rectangles far outside both bitmaps.
template <TCopyKind Kind>
void BltClipped(const TPixelView& Dst,
                long long dl,
                long long dt,
                long long dr,
                long long db,
                const TPixelView& Src,
                long long sx,
                long long sy) {
    if (Dst.Empty() || Src.Empty())
        return;
    // Both starts advance by the same amount, the larger shortfall below the limits. For example,
    // dl = -3 and sx = 1 give need = 3, so dl = 0 and sx = 4, and the two areas stay aligned.
    auto cutLow = [](long long& d, long long& s, long long limitD, long long limitS) {
        const long long need = std::max(limitD - d, limitS - s);
        if (need > 0) {
            d += need;
            s += need;
        }
    };
    cutLow(dl, sx, 0, 0);
    cutLow(dt, sy, 0, 0);
    // The right edge is also limited by the source columns left after sx. With Src.width = 10, sx
    // = 4 and dl = 0 this gives 6. A start past the source's end makes dr fall below dl, and the
    // next test returns.
    dr = std::min({dr, (long long)Dst.width, dl + (Src.width - sx)});
    db = std::min({db, (long long)Dst.height, dt + (Src.height - sy)});
    if (dr <= dl || db <= dt)
        return;
    const int w = int(dr - dl);
    // After the cuts every row and column lies inside both views, so the narrowing to int cannot
    // lose bits.
    for (long long y = dt; y < db; ++y)
        CopyLine<Kind>(Src.Row(int(sy + (y - dt))) + sx, Dst.Row(int(y)) + dl, w);
}

// DstRect of Dst from the same-sized area of Src at (SrcX, SrcY), cut to what lies inside both bitmaps.
template <TCopyKind Kind>
void BltImpl(const TPixelView& Dst, TRect DstRect, const TPixelView& Src, int SrcX, int SrcY) {
    // Here Right and Bottom are exclusive, and the source area has the same width and height as
    // DstRect.
    BltClipped<Kind>(Dst, DstRect.Left, DstRect.Top, DstRect.Right, DstRect.Bottom, Src, SrcX, SrcY);
}

}  // namespace

void Plain_BltOpaque(const TPixelView& Dst, const TRect& DstRect, const TPixelView& Src, int SrcX, int SrcY) {
    BltImpl<TCopyKind::Opaque>(Dst, DstRect, Src, SrcX, SrcY);
}

void Plain_BltTransparent(const TPixelView& Dst, const TRect& DstRect, const TPixelView& Src, int SrcX, int SrcY) {
    BltImpl<TCopyKind::Transparent>(Dst, DstRect, Src, SrcX, SrcY);
}

void Plain_BltAlphaBlend(const TPixelView& Dst, const TRect& DstRect, const TPixelView& Src, int SrcX, int SrcY) {
    BltImpl<TCopyKind::AlphaBlend>(Dst, DstRect, Src, SrcX, SrcY);
}

namespace {

template <TCopyKind Kind>
void BltToDib(std::uint32_t* Bits,
              int BitsW,
              int BitsH,
              int DstX,
              int DstY,
              const TPixelView& Src,
              const TRect& SrcRect) {
    // TPixelView::BottomUp builds the destination view from the raw bits and their size.
    if (SrcRect.IsEmpty())
        return;
    const TPixelView dst = TPixelView::BottomUp(Bits, BitsW, BitsH);
    // Only the part of SrcRect inside Src is copied; its place in the DIB is worked out in 64 bits, since SrcRect
    // and the position may lie far outside both.
    const TRect inSrc = ClipRect(SrcRect, Src.BoundsRect());
    if (inSrc.IsEmpty())
        return;
    // The destination moves by as much as the clipped source corner moved. For example,
    // SrcRect.Left = -5 gives inSrc.Left = 0, so DstX = 10 becomes dx = 15.
    const long long dx = (long long)DstX + ((long long)inSrc.Left - SrcRect.Left);
    const long long dy = (long long)DstY + ((long long)inSrc.Top - SrcRect.Top);
    BltClipped<Kind>(dst, dx, dy, dx + inSrc.Width(), dy + inSrc.Height(), Src, inSrc.Left, inSrc.Top);
}

}  // namespace

void Plain_BltToDibOpaque(std::uint32_t* Bits,
                          int BitsW,
                          int BitsH,
                          int DstX,
                          int DstY,
                          const TPixelView& Src,
                          const TRect& SrcRect) {
    BltToDib<TCopyKind::Opaque>(Bits, BitsW, BitsH, DstX, DstY, Src, SrcRect);
}

void Plain_BltToDibTransparent(std::uint32_t* Bits,
                               int BitsW,
                               int BitsH,
                               int DstX,
                               int DstY,
                               const TPixelView& Src,
                               const TRect& SrcRect) {
    BltToDib<TCopyKind::Transparent>(Bits, BitsW, BitsH, DstX, DstY, Src, SrcRect);
}

void Plain_BltToDibAlphaBlend(std::uint32_t* Bits,
                              int BitsW,
                              int BitsH,
                              int DstX,
                              int DstY,
                              const TPixelView& Src,
                              const TRect& SrcRect) {
    BltToDib<TCopyKind::AlphaBlend>(Bits, BitsW, BitsH, DstX, DstY, Src, SrcRect);
}

// ---- Scaled copies --------------------------------------------------------------------------------------------------
namespace {

// Source column (or row) for destination position k of a scaled copy. The scale factor is held in single precision; the
// product is formed in extended precision, where it is exact.
inline int SamplePosition(int srcStart, long long k, float scale, bool rounded) {
    // srcStart is not negative, since StretchImpl rejects source rectangles outside the bitmap.
    // The plain conversion to int therefore truncates like a floor.
    const long double v = (long double)srcStart + (long double)k * (long double)scale;
    return rounded ? int(std::llrint(v)) : int(v);  // the default rounding mode: nearest, ties to even
}

// Single-precision factor (n - 1) / (m - 1) of a scaled copy, from the exact quotient.
inline float ScaleFactor(long long srcSize, long long dstSize) {
    // The first destination position maps to the first source position and the last to the last.
    // Example: 3 source to 5 destination gives 0.5, so positions 0, 0.5, 1, 1.5, 2 become 0, 0, 1,
    // 1, 2 truncated and 0, 0, 1, 2, 2 rounded.
    return float((long double)(srcSize - 1) / (long double)(dstSize - 1));
}

// Positions of clip positions [clipStart, clipEnd) of a destination span [dstStart, dstEnd) in a source span [srcStart,
// srcEnd). Kept inside the source span whatever the rounding.
void SamplePositions(std::vector<int>& out,
                     int clipStart,
                     int clipEnd,
                     int dstStart,
                     int dstEnd,
                     int srcStart,
                     int srcEnd,
                     bool rounded) {
    // The output is indexed from clipStart, but each position is measured from dstStart. A clipped
    // part therefore samples the same pixels it would have sampled as part of the whole span.
    out.resize(std::size_t(clipEnd - clipStart));
    const long long dstSize = (long long)dstEnd - dstStart;
    const long long srcSize = (long long)srcEnd - srcStart;
    // A one-pixel span has no (m - 1) to divide by and takes the middle of the source. A source of
    // 0..10 gives 9 / 2 = 4.
    if (dstSize < 2) {
        const int only = (srcStart + srcEnd - 1) / 2;
        for (auto& v : out)
            v = only;
        return;
    }
    const float scale = ScaleFactor(srcSize, dstSize);
    for (int i = 0; i < clipEnd - clipStart; ++i) {
        int v = SamplePosition(srcStart, (long long)i + clipStart - dstStart, scale, rounded);
        // The clamp catches a single-precision factor that rounds slightly high, which could
        // otherwise reach srcEnd.
        out[std::size_t(i)] = std::clamp(v, srcStart, srcEnd - 1);
    }
}

template <TCopyKind Kind>
void StretchImpl(const TPixelView& Dst,
                 const TRect& DstRect,
                 const TRect& DstClip,
                 const TPixelView& Src,
                 const TRect& SrcRect,
                 bool rounded) {
    if (SrcRect.IsEmpty() || Dst.Empty() || Src.Empty())
        return;
    // The drawn area is the intersection of the clip, the destination bitmap and DstRect.
    const TRect clip = ClipRect(ClipRect(DstClip, Dst.BoundsRect()), DstRect);
    if (clip.IsEmpty())
        return;
    // The source is not clipped. A source rectangle reaching outside the bitmap draws nothing at
    // all.
    if (SrcRect.Left < 0 || SrcRect.Top < 0 || SrcRect.Right > Src.width || SrcRect.Bottom > Src.height)
        return;

    // Equal sizes take the unscaled path. The source corner is shifted by as much as the clip
    // moved DstRect's corner.
    if ((long long)SrcRect.Right - SrcRect.Left == (long long)DstRect.Right - DstRect.Left &&
        (long long)SrcRect.Bottom - SrcRect.Top == (long long)DstRect.Bottom - DstRect.Top) {
        BltImpl<Kind>(Dst, clip, Src, SrcRect.Left + (clip.Left - DstRect.Left),
                      SrcRect.Top + (clip.Top - DstRect.Top));
        return;
    }

    std::vector<int> columns;
    std::vector<int> rows;
    std::vector<std::uint32_t> gathered;
    SamplePositions(columns, clip.Left, clip.Right, DstRect.Left, DstRect.Right, SrcRect.Left, SrcRect.Right, rounded);
    SamplePositions(rows, clip.Top, clip.Bottom, DstRect.Top, DstRect.Bottom, SrcRect.Top, SrcRect.Bottom, rounded);
    const int w = clip.Width();
    // Only the transparent and blended kinds stage a gathered source row. The opaque kind writes
    // straight into the destination.
    if constexpr (Kind != TCopyKind::Opaque)
        gathered.resize(std::size_t(w));

    // No row is -1, so the first row is always gathered.
    int previous = -1;
    for (int r = 0; r < clip.Height(); ++r) {
        const int sy = rows[std::size_t(r)];
        std::uint32_t* d = Dst.Row(clip.Top + r) + clip.Left;
        if constexpr (Kind == TCopyKind::Opaque) {
            // An opaque row that repeats its source row equals the destination row just written,
            // so that row is copied instead of gathered again.
            if (sy == previous) {
                MoveLongwordFunc(Dst.Row(clip.Top + r - 1) + clip.Left, d, w);
                continue;
            }
            const std::uint32_t* s = Src.Row(sy);
            for (int i = 0; i < w; ++i)
                d[i] = s[columns[std::size_t(i)]];
        } else {
            // A repeated source row reuses the gathered pixels but is still blended into each
            // destination row, whose contents differ.
            if (sy != previous) {
                const std::uint32_t* s = Src.Row(sy);
                for (int i = 0; i < w; ++i)
                    gathered[std::size_t(i)] = s[columns[std::size_t(i)]];
            }
            CopyLine<Kind>(gathered.data(), d, w);
        }
        previous = sy;
    }
}

}  // namespace

// Scaled copies into views truncate the sample positions. The ToDib forms below round them.
void Plain_StretchOpaque(const TPixelView& Dst,
                         const TRect& DstRect,
                         const TRect& DstClip,
                         const TPixelView& Src,
                         const TRect& SrcRect) {
    StretchImpl<TCopyKind::Opaque>(Dst, DstRect, DstClip, Src, SrcRect, false);
}

void Plain_StretchTransparent(const TPixelView& Dst,
                              const TRect& DstRect,
                              const TRect& DstClip,
                              const TPixelView& Src,
                              const TRect& SrcRect) {
    StretchImpl<TCopyKind::Transparent>(Dst, DstRect, DstClip, Src, SrcRect, false);
}

void Plain_StretchAlphaBlend(const TPixelView& Dst,
                             const TRect& DstRect,
                             const TRect& DstClip,
                             const TPixelView& Src,
                             const TRect& SrcRect) {
    StretchImpl<TCopyKind::AlphaBlend>(Dst, DstRect, DstClip, Src, SrcRect, false);
}

// Unlike the BltToDib routines, DstRect and DstClip come before the bitmap's size. Positions are
// rounded to nearest with ties to even.
void Plain_StretchToDibOpaque(std::uint32_t* Bits,
                              const TRect& DstRect,
                              const TRect& DstClip,
                              int BitsW,
                              int BitsH,
                              const TPixelView& Src,
                              const TRect& SrcRect) {
    StretchImpl<TCopyKind::Opaque>(TPixelView::BottomUp(Bits, BitsW, BitsH), DstRect, DstClip, Src, SrcRect, true);
}

void Plain_StretchToDibTransparent(std::uint32_t* Bits,
                                   const TRect& DstRect,
                                   const TRect& DstClip,
                                   int BitsW,
                                   int BitsH,
                                   const TPixelView& Src,
                                   const TRect& SrcRect) {
    StretchImpl<TCopyKind::Transparent>(TPixelView::BottomUp(Bits, BitsW, BitsH), DstRect, DstClip, Src, SrcRect, true);
}

void Plain_StretchToDibAlphaBlend(std::uint32_t* Bits,
                                  const TRect& DstRect,
                                  const TRect& DstClip,
                                  int BitsW,
                                  int BitsH,
                                  const TPixelView& Src,
                                  const TRect& SrcRect) {
    StretchImpl<TCopyKind::AlphaBlend>(TPixelView::BottomUp(Bits, BitsW, BitsH), DstRect, DstClip, Src, SrcRect, true);
}
