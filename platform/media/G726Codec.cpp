/*
 * Both directions predict the next sample from G726State, derive a step size, turn a code into a
 * quantized difference and pass that to Update, which adapts the state for the next call. The
 * encoder gets the code by quantizing its real difference; the decoder is given it. Since Update
 * works from the code's reconstruction and not from the input sample, two states that start from
 * G726Reset stay equal as long as each code arrives once and in order. Inside, signals are on a
 * 14-bit scale, a quarter of the 16-bit one.
 */
#include "G726Codec.h"

#include "G711Codec.h"

#include <cstdlib>

namespace platform::media {
namespace {

// Quantizer decision levels, reconstruction levels (log domain), scale
// factor multipliers and speed-control values, per code size.
struct RateTables {
    const int* qtab;
    int qsize; // number of decision levels
    // Indexed by the whole code, sign bit included, as are wi and fi; the second half mirrors the
    // first because negative codes are the complement of positive ones.
    const int* dqln;
    const int* wi;
    const int* fi;
    int signBit;
    bool hasZeroCode; // the all-zero code is a level (16 kbit/s only)
};

constexpr int kQ16[] = {261};
constexpr int kDqln16[] = {116, 365, 365, 116};
constexpr int kWi16[] = {-704, 14048, 14048, -704};
constexpr int kFi16[] = {0, 0xE00, 0xE00, 0};

constexpr int kQ24[] = {8, 218, 331};
// An entry of -2048 stays below zero after Reconstruct adds y >> 2 (at most 1280), so these codes
// give a zero difference.
constexpr int kDqln24[] = {-2048, 135, 273, 373, 373, 273, 135, -2048};
constexpr int kWi24[] = {-128, 960, 4384, 18624, 18624, 4384, 960, -128};
constexpr int kFi24[] = {0, 0x200, 0x400, 0xE00, 0xE00, 0x400, 0x200, 0};

constexpr int kQ32[] = {-124, 80, 178, 246, 300, 349, 400};
constexpr int kDqln32[] = {-2048, 4,   135, 213, 273, 323, 373, 425,
                           425,   373, 323, 273, 213, 135, 4,   -2048};
constexpr int kWi32[] = {-384,  576,   1312, 2048, 3584, 6336, 11360, 35904,
                         35904, 11360, 6336, 3584, 2048, 1312, 576,   -384};
constexpr int kFi32[] = {0,     0,     0,     0x200, 0x200, 0x200, 0x600, 0xE00,
                         0xE00, 0x600, 0x200, 0x200, 0x200, 0,     0,     0};

constexpr int kQ40[] = {-122, -16, 68, 139, 198, 250, 298, 339, 378, 413, 445, 475, 502, 528, 553};
constexpr int kDqln40[] = {-2048, -66, 28,  104, 169, 224, 274, 318, 358, 395,  429,
                           459,   488, 514, 539, 566, 566, 539, 514, 488, 459,  429,
                           395,   358, 318, 274, 224, 169, 104, 28,  -66, -2048};
constexpr int kWi40[] = {448,  448,   768,   1248,  1280,  1312,  1856,  3200,  4512,  5728, 7008,
                         8960, 11456, 14080, 16928, 22272, 22272, 16928, 14080, 11456, 8960, 7008,
                         5728, 4512,  3200,  1856,  1312,  1280,  1248,  768,   448,   448};
constexpr int kFi40[] = {0,     0,     0,     0,     0,     0x200, 0x200, 0x200,
                         0x200, 0x200, 0x400, 0x600, 0x800, 0xA00, 0xC00, 0xC00,
                         0xC00, 0xC00, 0xA00, 0x800, 0x600, 0x400, 0x200, 0x200,
                         0x200, 0x200, 0x200, 0,     0,     0,     0,     0};

const RateTables& Tables(int bits) {
    static const RateTables t16{kQ16, 1, kDqln16, kWi16, kFi16, 0x02, true};
    static const RateTables t24{kQ24, 3, kDqln24, kWi24, kFi24, 0x04, false};
    static const RateTables t32{kQ32, 7, kDqln32, kWi32, kFi32, 0x08, false};
    static const RateTables t40{kQ40, 15, kDqln40, kWi40, kFi40, 0x10, false};
    switch (bits) {
    case 2:
        return t16;
    case 3:
        return t24;
    case 5:
        return t40;
    default:
        return t32;
    }
}

// Index of the first table entry above val (size when none is).
int Quan(int val, const int* table, int size) {
    int i = 0;
    // The table must ascend. A value equal to a level counts as past it: 218 in kQ24 gives 2.
    while (i < size && val >= table[i])
        ++i;
    return i;
}

constexpr int kPower2[15] = {1,     2,     4,     8,     0x10,   0x20,   0x40,  0x80,
                             0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000};

// The bit length of val, up to 15: 0 gives 0, 1 gives 1, 100 gives 7.
int QuanPow2(int val) {
    return Quan(val, kPower2, 15);
}

// Multiplies a predictor coefficient by a signal in floating format.
int Fmult(int an, int srn) {
    const int anmag = an > 0 ? an : ((-an) & 0x1FFF);
    const int anexp = QuanPow2(anmag) - 6;
    // Scales the magnitude to a 6-bit mantissa of 32 to 63: 100 has exponent 1 and mantissa 50.
    const int anmant = anmag == 0 ? 32 : anexp >= 0 ? anmag >> anexp : anmag << -anexp;
    // A negative srn is its positive form minus 0x400, which leaves the low ten bits alone, so
    // exponent and mantissa read the same for both signs.
    const int wanexp = anexp + ((srn >> 6) & 0xF) - 13;
    const int wanmant = (anmant * (srn & 077) + 0x30) >> 4;
    const int retval = wanexp >= 0 ? (wanmant << wanexp) & 0x7FFF : wanmant >> -wanexp;
    return ((an ^ srn) < 0) ? -retval : retval;
}

// The sum is on twice the signal scale; callers halve it, after adding the pole part where they
// need the full estimate.
int PredictorZero(const G726State& s) {
    int sezi = Fmult(s.b[0] >> 2, s.dq[0]);
    for (int i = 1; i < 6; ++i)
        sezi += Fmult(s.b[i] >> 2, s.dq[i]);
    return sezi;
}

int PredictorPole(const G726State& s) {
    return Fmult(s.a[1] >> 2, s.sr[1]) + Fmult(s.a[0] >> 2, s.sr[0]);
}

// Mixes the slow scale factor (yl >> 6) with the fast yu, weighted by ap; from 256 up yu is used
// alone. With yl = 34816, yu = 800 and ap = 128 the result is 544 + (256 * 32 >> 6) = 672. The
// 0x3F makes negative steps round towards zero like positive ones.
int StepSize(const G726State& s) {
    if (s.ap >= 256)
        return s.yu;
    int y = s.yl >> 6;
    const int dif = s.yu - y;
    const int al = s.ap >> 2;
    if (dif > 0)
        y += (dif * al) >> 6;
    else if (dif < 0)
        y += (dif * al + 0x3F) >> 6;
    return y;
}

// Takes an approximate base-2 logarithm of |d| with 7 fraction bits, then subtracts the step size,
// which is a division in that domain. For d = 100 the exponent is 6 and the mantissa 72, so dl is
// 840; with y = 544, dln is 704.
int Quantize(int d, int y, const RateTables& t) {
    const int dqm = std::abs(d);
    const int exp = QuanPow2(dqm >> 1);
    const int mant = ((dqm << 7) >> exp) & 0x7F;
    const int dl = (exp << 7) + mant;
    const int dln = dl - (y >> 2);
    const int i = Quan(dln, t.qtab, t.qsize);
    // Negative differences take the complement: at 4 bits level 3 becomes 15 - 3 = 12, which also
    // sets the sign bit.
    if (d < 0)
        return (t.qsize << 1) + 1 - i;
    if (i == 0 && !t.hasZeroCode)
        return (t.qsize << 1) + 1; // no all-zero code: the smallest negative level
    return i;
}

// Undoes the logarithm of Quantize: dql = 840 gives (200 << 7) >> 8 = 100. The result is sign and
// magnitude, not two's complement: a negative value is the magnitude minus 0x8000, so -0x8000 is a
// zero that still carries its sign.
int Reconstruct(bool sign, int dqln, int y) {
    const int dql = dqln + (y >> 2);
    if (dql < 0)
        return sign ? -0x8000 : 0;
    const int dex = (dql >> 7) & 15;
    const int dqt = 128 + (dql & 127);
    const int dq = (dqt << 7) >> (14 - dex);
    return sign ? dq - 0x8000 : dq;
}

// Packs a 4-bit exponent above a 6-bit mantissa, the format Fmult reads: 100 becomes 7 * 64 + 50 =
// 498, or -526 when negative.
int ToFloat(int mag, bool negative) {
    const int exp = QuanPow2(mag);
    const int f = (exp << 6) + ((mag << 6) >> exp);
    return negative ? f - 0x400 : f;
}

// The order matters: the transition test needs the old yl and td, and the coefficients must adapt
// against the old dq and pk before those histories shift.
void Update(G726State& s, int bits, int y, int wi, int fi, int dq, int sr, int dqsez) {
    const int pk0 = dqsez < 0 ? 1 : 0;
    const int mag = dq & 0x7FFF;

    // Transition detection.
    const int ylint = s.yl >> 15;
    const int ylfrac = (s.yl >> 10) & 0x1F;
    const int thr1 = (32 + ylfrac) << ylint;
    const int thr2 = ylint > 9 ? 31 << 10 : thr1;
    // Three quarters of thr2, which is yl turned from the log domain to a linear level. At yl =
    // 34816, thr2 is 34 << 1 = 68 and the threshold 51.
    const int dqthr = (thr2 + (thr2 >> 1)) >> 1;
    const int tr = (s.td != 0 && mag > dqthr) ? 1 : 0;

    // Quantizer scale factor adaptation.
    s.yu = y + ((wi - y) >> 5);
    if (s.yu < 544)
        s.yu = 544;
    else if (s.yu > 5120)
        s.yu = 5120;
    // Settles at 64 times yu, a slow average of it.
    s.yl += s.yu + ((-s.yl) >> 6);

    int a2p = 0;
    if (tr == 1) {
        // A sudden large difference after a tone makes the old predictor useless, so it restarts
        // from zero.
        s.a[0] = s.a[1] = 0;
        for (int& b : s.b)
            b = 0;
    } else {
        const int pks1 = pk0 ^ s.pk[0];
        // The second coefficient goes first: its step reads the old a[0], and the limit on a[0]
        // below needs the new a2p.
        a2p = s.a[1] - (s.a[1] >> 7);
        if (dqsez != 0) {
            const int fa1 = pks1 ? s.a[0] : -s.a[0];
            if (fa1 < -8191)
                a2p -= 0x100;
            else if (fa1 > 8191)
                a2p += 0xFF;
            else
                a2p += fa1 >> 5;
            // The bounds are shifted by the 0x80 step about to be applied, so a2p ends within
            // -12288 to 12288: 12416 - 128 is exactly 12288.
            if (pk0 ^ s.pk[1]) {
                if (a2p <= -12160)
                    a2p = -12288;
                else if (a2p >= 12416)
                    a2p = 12288;
                else
                    a2p -= 0x80;
            } else if (a2p <= -12416) {
                a2p = -12288;
            } else if (a2p >= 12160) {
                a2p = 12288;
            } else {
                a2p += 0x80;
            }
        }
        s.a[1] = a2p;

        s.a[0] -= s.a[0] >> 8;
        if (dqsez != 0)
            s.a[0] += pks1 == 0 ? 192 : -192;
        // The room for a[0] shrinks as a2p grows, which keeps the two-pole filter stable: a2p =
        // 12288 leaves 3072 either way.
        const int a1ul = 15360 - a2p;
        if (s.a[0] < -a1ul)
            s.a[0] = -a1ul;
        else if (s.a[0] > a1ul)
            s.a[0] = a1ul;

        for (int i = 0; i < 6; ++i) {
            // Each coefficient leaks towards zero, more slowly at 5 bits, then moves by a fixed
            // step whose sign tells whether this difference and the older one agree.
            s.b[i] -= s.b[i] >> (bits == 5 ? 9 : 8);
            if (mag != 0)
                s.b[i] += ((dq ^ s.dq[i]) >= 0) ? 128 : -128;
        }
    }

    for (int i = 5; i > 0; --i)
        s.dq[i] = s.dq[i - 1];
    // Zero is stored with mantissa 32 and exponent 0, and keeps its sign: -992 is 32 - 0x400.
    s.dq[0] = mag == 0 ? (dq >= 0 ? 0x20 : -992) : ToFloat(mag, dq < 0);

    s.sr[1] = s.sr[0];
    if (sr == 0)
        s.sr[0] = 0x20;
    else if (sr > 0)
        s.sr[0] = ToFloat(sr, false);
    else if (sr > -32768)
        s.sr[0] = ToFloat(-sr, true);
    else
        s.sr[0] = -992; // 0xFC20 as a signed 16-bit value

    s.pk[1] = s.pk[0];
    s.pk[0] = pk0;

    // Tone detection.
    if (tr == 1)
        s.td = 0;
    else
        s.td = a2p < -11776 ? 1 : 0;

    // Adaptation speed control.
    s.dms += (fi - s.dms) >> 5;
    // dml is kept on four times the scale of dms, hence the shift when they are compared. A clear
    // gap between them, a small step size or a tone drives ap towards 512 (fast adaptation);
    // otherwise it decays to 0.
    s.dml += ((fi << 2) - s.dml) >> 7;
    if (tr == 1)
        s.ap = 256;
    else if (y < 1536 || s.td == 1 || std::abs((s.dms << 2) - s.dml) >= (s.dml >> 3))
        s.ap += (0x200 - s.ap) >> 4;
    else
        s.ap += (-s.ap) >> 4;
}

int Clamp16(int v) {
    return v > 32767 ? 32767 : v < -32768 ? -32768 : v;
}

// Synchronous coding adjustment: nudges the G.711 output by one step when
// re-encoding it would not give the same ADPCM code.
uint8_t TandemAlaw(int sr, int se, int y, int i, const RateTables& t) {
    if (sr <= -32768)
        sr = -1;
    const uint8_t sp = AlawFromLinear(static_cast<int16_t>(Clamp16((sr >> 1) << 3)));
    // Quantizes the G.711 value as a following encoder with the same state would.
    const int dx = (AlawToLinear(sp) >> 2) - se;
    const int id = Quantize(dx, y, t);
    if (id == i)
        return sp;
    // Flipping the sign bit puts codes in order of value: at 4 bits the most negative, 8, becomes
    // 0 and the most positive, 7, becomes 15.
    const int im = i ^ t.signBit;
    const int imx = id ^ t.signBit;
    if (imx > im) { // next lower value
        if (sp & 0x80)
            return sp == 0xD5 ? 0x55 : static_cast<uint8_t>(((sp ^ 0x55) - 1) ^ 0x55);
        // 0x2A is the most negative code and has no lower neighbour.
        return sp == 0x2A ? 0x2A : static_cast<uint8_t>(((sp ^ 0x55) + 1) ^ 0x55);
    }
    // next higher value
    if (sp & 0x80)
        return sp == 0xAA ? 0xAA : static_cast<uint8_t>(((sp ^ 0x55) + 1) ^ 0x55);
    return sp == 0x55 ? 0xD5 : static_cast<uint8_t>(((sp ^ 0x55) - 1) ^ 0x55);
}

uint8_t TandemUlaw(int sr, int se, int y, int i, const RateTables& t) {
    if (sr <= -32768)
        sr = 0;
    // Mu-law codes are stored inverted, so adding 1 to a code makes its magnitude smaller, the
    // reverse of the unmasked A-law steps above.
    const uint8_t sp = UlawFromLinear(static_cast<int16_t>(Clamp16(sr << 2)));
    const int dx = (UlawToLinear(sp) >> 2) - se;
    const int id = Quantize(dx, y, t);
    if (id == i)
        return sp;
    const int im = i ^ t.signBit;
    const int imx = id ^ t.signBit;
    if (imx > im) {
        // 0xFF and 0x7F both decode to 0, so a step down from 0xFF skips to 0x7E; the step up from
        // 0x7F skips to 0xFE likewise.
        if (sp & 0x80)
            return sp == 0xFF ? 0x7E : static_cast<uint8_t>(sp + 1);
        return sp == 0 ? 0 : static_cast<uint8_t>(sp - 1);
    }
    if (sp & 0x80)
        return sp == 0x80 ? 0x80 : static_cast<uint8_t>(sp - 1);
    return sp == 0x7F ? 0xFE : static_cast<uint8_t>(sp + 1);
}

} // namespace

// Must run before the first sample, since G726State has no initial values of its own.
void G726Reset(G726State& s) {
    // 64 * 544, so that the slow and fast scale factors start out equal.
    s.yl = 34816;
    s.yu = 544;
    s.dms = 0;
    s.dml = 0;
    s.ap = 0;
    s.a[0] = s.a[1] = 0;
    s.pk[0] = s.pk[1] = 0;
    for (int i = 0; i < 6; ++i) {
        s.b[i] = 0;
        // Zero in the floating format, as Update stores it.
        s.dq[i] = 32;
    }
    s.sr[0] = s.sr[1] = 32;
    s.td = 0;
}

uint32_t G726Encode(G726State& s, int bits, G726Law law, uint32_t sample) {
    const RateTables& t = Tables(bits);
    int sl = 0;
    switch (law) {
    case G726Law::Alaw:
        sl = AlawToLinear(static_cast<uint8_t>(sample)) >> 2;
        break;
    case G726Law::Ulaw:
        sl = UlawToLinear(static_cast<uint8_t>(sample)) >> 2;
        break;
    default:
        // The cast restores the sign: 0xFFFC is -4, which becomes -1.
        sl = static_cast<int16_t>(sample & 0xFFFF) >> 2;
        break;
    }
    const int sezi = PredictorZero(s);
    const int sez = sezi >> 1;
    const int se = (sezi + PredictorPole(s)) >> 1;
    const int d = sl - se;
    const int y = StepSize(s);
    const int i = Quantize(d, y, t);
    const int dq = Reconstruct((i & t.signBit) != 0, t.dqln[i], y);
    const int sr = dq < 0 ? se - (dq & 0x3FFF) : se + dq;
    // Equals the quantized difference plus the zero-predictor estimate; Update uses just its sign
    // and whether it is 0.
    const int dqsez = sr + sez - se;
    Update(s, bits, y, t.wi[i], t.fi[i], dq, sr, dqsez);
    return static_cast<uint32_t>(i);
}

uint32_t G726Decode(G726State& s, int bits, G726Law law, uint32_t code) {
    const RateTables& t = Tables(bits);
    // Dropping the higher bits keeps the table index in range: 0xF3 at 4 bits is code 3.
    const int i = static_cast<int>(code & ((1u << bits) - 1));
    const int sezi = PredictorZero(s);
    const int sez = sezi >> 1;
    const int se = (sezi + PredictorPole(s)) >> 1;
    const int y = StepSize(s);
    const int dq = Reconstruct((i & t.signBit) != 0, t.dqln[i], y);
    const int sr = dq < 0 ? se - (dq & 0x3FFF) : se + dq;
    const int dqsez = sr - se + sez;
    Update(s, bits, y, t.wi[i], t.fi[i], dq, sr, dqsez);
    // The state is already updated and the conversion reads just locals, so the chosen law has no
    // effect on later samples.
    switch (law) {
    case G726Law::Alaw:
        return TandemAlaw(sr, se, y, i, t);
    case G726Law::Ulaw:
        return TandemUlaw(sr, se, y, i, t);
    default:
        // Back to the 16-bit scale, clamped so loud peaks do not wrap; the unsigned cast leaves
        // the upper 16 bits zero, so -4 returns 0xFFFC.
        return static_cast<uint16_t>(static_cast<int16_t>(Clamp16(sr * 4)));
    }
}

} // namespace platform::media
