// Each clip is a few FM voices and filtered noise bursts mixed into one buffer, then faded at its
// edges and scaled to a common peak so the six sit at the same loudness in the mix.
#include "tools/soundgen/SoundGen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <ostream>
#include <system_error>

namespace Tools {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kPeak = 0.7079;        // -3 dBFS: loud enough, never near clipping
constexpr double kNoteRelease = 0.005;  // s: every voice ends on zero, so no voice ends in a click
constexpr double kFadeIn = 0.002;       // s
constexpr double kFadeOut = 0.010;      // s

using Buffer = std::vector<double>;

Buffer Silence(double seconds)
{
    return Buffer(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0);
}

// Raised-cosine ramp from 0 (x = 0) to 1 (x >= 1): no corner, so no click.
double Ramp(double x)
{
    return x >= 1.0 ? 1.0 : 0.5 - 0.5 * std::cos(kPi * std::max(x, 0.0));
}

// Linear attack, exponential fall, short release into the voice's end.
double Envelope(double t, double length, double attack, double decay)
{
    double level = std::exp(-t / decay);
    if (t < attack)
        level *= t / attack;
    return level * Ramp((length - t) / kNoteRelease);
}

// One voice: a carrier phase-modulated by one sine, under an attack / decay envelope.
struct Note
{
    double start = 0.0;     // s from the clip's start
    double length = 0.1;    // s, release included; cut at the clip's end
    double freq = 440.0;    // Hz at the start
    double glide = 1.0;     // frequency ratio reached at the end (exponential sweep)
    double gain = 1.0;
    double attack = 0.002;  // s
    double decay = 0.1;     // s, time constant of the fall
    double fmRatio = 1.0;   // modulator frequency / carrier frequency
    double fmIndex = 0.0;   // modulation depth at the start; 0 is a pure sine
    double fmDecay = 0.05;  // s, time constant of the depth: bright strike, mellow tail
};

std::size_t FirstSample(const Buffer& out, double start)
{
    return std::min(out.size(), static_cast<std::size_t>(std::lround(start * kSampleRate)));
}

std::size_t SampleCount(const Buffer& out, std::size_t first, double length)
{
    return std::min(out.size() - first, static_cast<std::size_t>(std::lround(length * kSampleRate)));
}

void AddNote(Buffer& out, const Note& n)
{
    const std::size_t first = FirstSample(out, n.start);
    const std::size_t count = SampleCount(out, first, n.length);
    double phase = 0.0;
    double modPhase = 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        const double freq = n.freq * std::pow(n.glide, t / n.length);
        const double index = n.fmIndex * std::exp(-t / n.fmDecay);
        out[first + i] += n.gain * Envelope(t, n.length, n.attack, n.decay) * std::sin(phase + index * std::sin(modPhase));
        phase += kTwoPi * freq / kSampleRate;
        modPhase += kTwoPi * freq * n.fmRatio / kSampleRate;
    }
}

// A burst of white noise through two one-pole low-passes: soft, with no hiss on top.
struct Burst
{
    double start = 0.0;    // s
    double length = 0.1;   // s
    double gain = 1.0;
    double attack = 0.001; // s
    double decay = 0.05;   // s
    double cutoff = 1000;  // Hz
    std::uint32_t seed = 1;
};

// xorshift32: the same sequence on every platform, unlike the standard distributions.
double NextNoise(std::uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
}

void AddNoise(Buffer& out, const Burst& b)
{
    const std::size_t first = FirstSample(out, b.start);
    const std::size_t count = SampleCount(out, first, b.length);
    const double smoothing = 1.0 - std::exp(-kTwoPi * b.cutoff / kSampleRate);
    std::uint32_t state = b.seed == 0 ? 1u : b.seed;
    double stage1 = 0.0;
    double stage2 = 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        stage1 += smoothing * (NextNoise(state) - stage1);
        stage2 += smoothing * (stage1 - stage2);
        out[first + i] += b.gain * Envelope(t, b.length, b.attack, b.decay) * stage2;
    }
}

// Fades the clip's edges and scales it to the common peak.
void Finish(Buffer& clip)
{
    for (std::size_t i = 0; i < clip.size(); ++i)
    {
        const double fromStart = static_cast<double>(i) / kSampleRate;
        const double toEnd = static_cast<double>(clip.size() - 1 - i) / kSampleRate;
        clip[i] *= Ramp(fromStart / kFadeIn) * Ramp(toEnd / kFadeOut);
    }
    double peak = 0.0;
    for (double s : clip)
        peak = std::max(peak, std::abs(s));
    if (peak > 0.0)
        for (double& s : clip)
            s *= kPeak / peak;
}

// ---- The six clips -----------------------------------------------------------------------------

// Note frequencies (equal temperament, A4 = 440 Hz).
constexpr double G4 = 392.00, C5 = 523.25, E5 = 659.26, G5 = 783.99;
constexpr double C6 = 1046.50, E6 = 1318.51, G6 = 1567.98, C7 = 2093.00;

// A soft UI tick: a short, slightly falling ping with a quiet overtone.
Buffer Click()
{
    Buffer clip = Silence(0.06);
    AddNote(clip, {.length = 0.06, .freq = 1500, .glide = 0.8, .attack = 0.001, .decay = 0.012,
                   .fmRatio = 2.0, .fmIndex = 1.0, .fmDecay = 0.004});
    AddNote(clip, {.length = 0.03, .freq = 3000, .gain = 0.2, .attack = 0.001, .decay = 0.005});
    return clip;
}

// A wooden pluck: marimba-like body (modulator at four times the pitch), a low thump and a tap.
Buffer Good()
{
    Buffer clip = Silence(0.25);
    AddNote(clip, {.length = 0.25, .freq = G4, .glide = 0.97, .attack = 0.0015, .decay = 0.06,
                   .fmRatio = 4.0, .fmIndex = 1.2, .fmDecay = 0.012});
    AddNote(clip, {.length = 0.12, .freq = 140, .glide = 0.7, .gain = 0.5, .attack = 0.002, .decay = 0.03});
    AddNoise(clip, {.length = 0.02, .gain = 0.6, .decay = 0.004, .cutoff = 2500, .seed = 11});
    return clip;
}

// A bell-like voice: harmonic FM with a bright strike and an octave shimmer.
void AddChime(Buffer& clip, double start, double freq, double gain, double decay)
{
    const double length = static_cast<double>(clip.size()) / kSampleRate - start;
    AddNote(clip, {.start = start, .length = length, .freq = freq, .gain = gain, .decay = decay,
                   .fmRatio = 2.0, .fmIndex = 1.4, .fmDecay = 0.04});
    AddNote(clip, {.start = start, .length = length, .freq = freq * 2.003, .gain = gain * 0.15,
                   .decay = decay * 0.5});
}

// Two chimes a fifth apart.
Buffer Perfect()
{
    Buffer clip = Silence(0.4);
    AddChime(clip, 0.00, C6, 0.8, 0.12);
    AddChime(clip, 0.10, G6, 1.0, 0.12);
    return clip;
}

// A rising arpeggio of chimes, each with a faint airy sparkle on its strike.
Buffer Comb()
{
    Buffer clip = Silence(0.5);
    const std::array<double, 4> notes{C6, E6, G6, C7};
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const double start = 0.06 * static_cast<double>(i);
        AddChime(clip, start, notes[i], 0.6 + 0.13 * static_cast<double>(i), 0.09);
        AddNoise(clip, {.start = start, .length = 0.05, .gain = 0.15, .decay = 0.012, .cutoff = 7000,
                        .seed = 21 + static_cast<std::uint32_t>(i)});
    }
    return clip;
}

// A soft brass-like voice: FM at ratio 1 with a gentle attack.
void AddHorn(Buffer& clip, double start, double length, double freq, double gain, double decay)
{
    AddNote(clip, {.start = start, .length = length, .freq = freq, .gain = gain, .attack = 0.012,
                   .decay = decay, .fmRatio = 1.0, .fmIndex = 2.0, .fmDecay = 0.15});
}

// Three quick rising notes, then a held C major chord with a bell on top.
Buffer Level()
{
    Buffer clip = Silence(1.2);
    const std::array<double, 3> pickup{G4, C5, E5};
    for (std::size_t i = 0; i < pickup.size(); ++i)
        AddHorn(clip, 0.14 * static_cast<double>(i), 0.14, pickup[i], 0.7, 0.2);
    constexpr double chordStart = 0.42;
    constexpr double chordLength = 1.2 - chordStart;
    AddHorn(clip, chordStart, chordLength, C5, 0.45, 0.35);
    AddHorn(clip, chordStart, chordLength, E5, 0.45, 0.35);
    AddHorn(clip, chordStart, chordLength, G5, 0.6, 0.35);
    AddChime(clip, chordStart, C6, 0.35, 0.25);
    return clip;
}

// A soft boom: a falling low sine, a muffled noise pop and a short rumble tail.
Buffer Peng()
{
    Buffer clip = Silence(0.6);
    AddNote(clip, {.length = 0.6, .freq = 150, .glide = 0.3, .attack = 0.003, .decay = 0.14});
    AddNoise(clip, {.length = 0.6, .gain = 2.5, .decay = 0.09, .cutoff = 900, .seed = 31});
    AddNoise(clip, {.length = 0.03, .gain = 0.8, .decay = 0.006, .cutoff = 4000, .seed = 32});
    AddNoise(clip, {.start = 0.05, .length = 0.55, .gain = 1.2, .attack = 0.02, .decay = 0.2,
                    .cutoff = 400, .seed = 33});
    return clip;
}

std::vector<std::int16_t> ToPcm(const Buffer& clip)
{
    std::vector<std::int16_t> pcm(clip.size());
    std::transform(clip.begin(), clip.end(), pcm.begin(), [](double s) {
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
    });
    return pcm;
}

// ---- WAV ---------------------------------------------------------------------------------------

void PutU16(std::vector<char>& bytes, std::uint32_t v)
{
    bytes.push_back(static_cast<char>(v & 0xff));
    bytes.push_back(static_cast<char>((v >> 8) & 0xff));
}

void PutU32(std::vector<char>& bytes, std::uint32_t v)
{
    PutU16(bytes, v & 0xffff);
    PutU16(bytes, v >> 16);
}

void PutTag(std::vector<char>& bytes, const char (&tag)[5])
{
    bytes.insert(bytes.end(), tag, tag + 4);
}

}  // namespace

std::span<const std::string_view> ClipNames()
{
    static constexpr std::array<std::string_view, 6> names{"good", "perfect", "comb", "click", "level", "peng"};
    return names;
}

std::vector<std::int16_t> Synthesize(std::string_view name)
{
    Buffer clip;
    if (name == "good") clip = Good();
    else if (name == "perfect") clip = Perfect();
    else if (name == "comb") clip = Comb();
    else if (name == "click") clip = Click();
    else if (name == "level") clip = Level();
    else if (name == "peng") clip = Peng();
    Finish(clip);
    return ToPcm(clip);
}

bool WriteWav(const std::filesystem::path& file, std::span<const std::int16_t> samples)
{
    constexpr std::uint32_t channels = 1;
    constexpr std::uint32_t bytesPerSample = 2;
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    std::vector<char> bytes;
    bytes.reserve(44 + dataSize);
    PutTag(bytes, "RIFF");
    PutU32(bytes, 36 + dataSize);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutU32(bytes, 16);  // size of the PCM format chunk
    PutU16(bytes, 1);   // PCM
    PutU16(bytes, channels);
    PutU32(bytes, kSampleRate);
    PutU32(bytes, kSampleRate * channels * bytesPerSample);
    PutU16(bytes, channels * bytesPerSample);
    PutU16(bytes, bytesPerSample * 8);
    PutTag(bytes, "data");
    PutU32(bytes, dataSize);
    for (std::int16_t s : samples)
        PutU16(bytes, static_cast<std::uint16_t>(s));

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

bool WriteAllClips(const std::filesystem::path& folder, std::ostream& log)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        log << "cannot create " << folder.string() << ": " << error.message() << '\n';
        return false;
    }
    bool allWritten = true;
    for (std::string_view name : ClipNames())
    {
        const std::filesystem::path file = folder / (std::string(name) + ".wav");
        const std::vector<std::int16_t> samples = Synthesize(name);
        if (WriteWav(file, samples))
        {
            log << "wrote " << file.string() << " (" << static_cast<double>(samples.size()) / kSampleRate << " s)\n";
        }
        else
        {
            log << "cannot write " << file.string() << '\n';
            allWritten = false;
        }
    }
    return allWritten;
}

}  // namespace Tools
