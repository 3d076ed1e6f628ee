// Synthesises the water sounds as 16-bit mono WAV files: a babbling stream that loops seamlessly, drops falling
// into water and drops falling onto the ground. The build turns them into Ogg Vorbis with sox.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

// A small generator of its own, so every build writes the same sounds.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed ? seed : 1u) {}
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  double uniform() { return next() / 4294967296.0; }               // 0 .. <1
  double between(double a, double b) { return a + (b - a) * uniform(); }
  double noise() { return 2.0 * uniform() - 1.0; }                  // -1 .. <1
  double logBetween(double a, double b) { return a * std::pow(b / a, uniform()); }

 private:
  uint32_t state_;
};

// A second-order filter (the audio cookbook's low-, high- and band-pass forms).
class Biquad {
 public:
  enum Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, double frequency, double q) {
    const double w = kTwoPi * frequency / kRate, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
      case LowPass: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
      case HighPass: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
      case BandPass: b0 = alpha, b1 = 0, b2 = -alpha; break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }
  // Filters a loop: a first pass leaves the filter in the state the loop's end gives, so the second pass,
  // which is kept, runs across the seam as if the loop had been playing already.
  void loop(Samples& samples) {
    for (double s : samples) (*this)(s);
    for (double& s : samples) s = (*this)(s);
  }
  void once(Samples& samples) {
    for (double& s : samples) s = (*this)(s);
  }

 private:
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A gas bubble ringing in water: a sine whose pitch glides up by `rise` (relative) within about `riseTime`
// as it decays, after a soft onset. Samples past the end wrap to the start when `wrap` is set (for
// loops), else are dropped.
struct Bubble {
  double start;      // seconds
  double frequency;  // Hz at the start
  double rise;       // final pitch = frequency x (1 + rise)
  double riseTime;   // seconds
  double decay;      // seconds to fall to 1/e
  double amplitude;
  double onset = 0.0005;  // seconds
};

void AddBubble(Samples& out, const Bubble& b, bool wrap) {
  const size_t first = size_t(b.start * kRate);
  const size_t length = size_t(b.decay * std::log(1e4) * kRate);  // until -80 dB
  double phase = 0.0;
  for (size_t i = 0; i < length; ++i) {
    const double t = double(i) / kRate;
    phase += kTwoPi * b.frequency * (1.0 + b.rise * (1.0 - std::exp(-t / b.riseTime))) / kRate;
    const double envelope = std::exp(-t / b.decay) * (1.0 - std::exp(-t / b.onset));
    size_t at = first + i;
    if (at >= out.size()) {
      if (!wrap) break;
      at %= out.size();
    }
    out[at] += b.amplitude * envelope * std::sin(phase);
  }
}

// A burst of noise with a quick onset and an exponential fall, from `start` seconds on.
void AddNoiseBurst(Samples& out, Random& random, double start, double decay, double amplitude) {
  const size_t first = size_t(start * kRate);
  for (size_t i = first; i < out.size(); ++i) {
    const double t = double(i - first) / kRate;
    out[i] += amplitude * random.noise() * std::exp(-t / decay) * (1.0 - std::exp(-t / 0.0003));
  }
}

void Normalise(Samples& samples, double peak) {
  double largest = 0.0;
  for (double s : samples) largest = std::max(largest, std::abs(s));
  if (largest > 0.0)
    for (double& s : samples) s *= peak / largest;
}

// The last milliseconds of a one-shot sound fall to silence, so it ends without a click.
void FadeOut(Samples& samples, double seconds) {
  const size_t length = std::min(samples.size(), size_t(seconds * kRate));
  for (size_t i = 0; i < length; ++i) samples[samples.size() - 1 - i] *= double(i) / double(length);
}

// The stream: a band of rushing noise that swells and ebbs, and a babble of bubbles that come in clusters.
// Every part repeats after `seconds`, so the loop has no seam.
Samples StreamLoop(double seconds) {
  Random random(20240611);
  Samples rush(size_t(seconds * kRate));
  for (double& s : rush) s = random.noise();
  Biquad(Biquad::HighPass, 250.0, 0.7).loop(rush);
  Biquad(Biquad::LowPass, 2200.0, 0.7).loop(rush);
  Biquad(Biquad::LowPass, 3500.0, 0.7).loop(rush);
  for (size_t i = 0; i < rush.size(); ++i) {
    // Whole cycles per loop: 3 and 7 in four seconds.
    const double t = double(i) / kRate;
    rush[i] *= 0.35 * (1.0 + 0.3 * std::sin(kTwoPi * 3.0 * t / seconds) + 0.2 * std::sin(kTwoPi * 7.0 * t / seconds + 1.0));
  }

  // A faint hiss of spray above the rush.
  Samples hiss(rush.size());
  for (double& s : hiss) s = random.noise();
  Biquad(Biquad::HighPass, 2500.0, 0.7).loop(hiss);
  Biquad(Biquad::LowPass, 8000.0, 0.7).loop(hiss);
  for (size_t i = 0; i < rush.size(); ++i) rush[i] += 0.06 * hiss[i];

  Samples babble(rush.size(), 0.0);
  // Cluster density follows a periodic curve between 20 and 160 bubbles a second.
  for (double t = 0.0; t < seconds;) {
    const double density = 90.0 + 70.0 * std::sin(kTwoPi * 5.0 * t / seconds) * std::sin(kTwoPi * 2.0 * t / seconds + 0.5);
    t += -std::log(1.0 - random.uniform()) / density;
    if (t >= seconds) break;
    const double frequency = random.logBetween(450.0, 2600.0);
    // Large bubbles ring lower and longer; most bubbles are faint, a few stand out.
    const double decay = random.between(0.004, 0.012) * std::sqrt(1000.0 / frequency) * 1.6;
    const double loudness = std::pow(random.uniform(), 2.5);
    AddBubble(babble, {t, frequency, random.between(0.1, 0.5), decay, decay, 0.9 * loudness}, true);
  }
  Biquad(Biquad::LowPass, 5000.0, 0.7).loop(babble);

  for (size_t i = 0; i < rush.size(); ++i) rush[i] += babble[i];
  Normalise(rush, 0.6);
  return rush;
}

// A drop falling into water: the slap of the impact, then the bubble it traps ringing up in pitch.
Samples WaterDrip(uint32_t seed, double frequency, double rise, double decay, bool echo) {
  Random random(seed);
  Samples out(size_t(0.22 * kRate), 0.0);
  Samples slap(out.size(), 0.0);
  AddNoiseBurst(slap, random, 0.0, 0.0008, 0.3);
  Biquad(Biquad::HighPass, 1500.0, 0.7).once(slap);
  Biquad(Biquad::LowPass, 7000.0, 0.7).once(slap);
  for (size_t i = 0; i < out.size(); ++i) out[i] += slap[i];
  AddBubble(out, {0.003, frequency, rise, 0.012, decay, 1.0}, false);
  // A smaller drop bounced off the surface rings higher and fainter.
  if (echo) AddBubble(out, {0.055, frequency * 1.5, rise * 0.7, 0.010, decay * 0.6, 0.3, 0.002}, false);
  Normalise(out, 0.7);
  FadeOut(out, 0.01);
  return out;
}

// A drop falling onto earth or leaves: a short dull tap of noise over a faint low thump, no ringing pitch.
Samples GroundDrip(uint32_t seed, double centre, double decay, double seconds) {
  Random random(seed);
  Samples tap(size_t(seconds * kRate), 0.0);
  // A few milliseconds of silence first: the encoder smears a sharp attack at the very start into a click.
  const double lead = 0.004;
  AddNoiseBurst(tap, random, lead, decay, 1.0);
  Biquad(Biquad::BandPass, centre, 0.9).once(tap);
  Biquad(Biquad::LowPass, centre * 3.0, 0.7).once(tap);
  Samples thump(tap.size(), 0.0);
  AddBubble(thump, {lead, 170.0, -0.3, decay * 2.0, decay * 2.0, 0.25, 0.001}, false);
  for (size_t i = 0; i < tap.size(); ++i) tap[i] += thump[i];
  Normalise(tap, 0.7);
  FadeOut(tap, 0.008);
  return tap;
}

void PutLittleEndian(std::FILE* file, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(int((value >> (8 * i)) & 0xFF), file);
}

bool WriteWav(const std::string& path, const Samples& samples) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::fputs("RIFF", file);
  PutLittleEndian(file, 36 + dataBytes, 4);
  std::fputs("WAVEfmt ", file);
  PutLittleEndian(file, 16, 4);
  PutLittleEndian(file, 1, 2);  // PCM
  PutLittleEndian(file, 1, 2);  // mono
  PutLittleEndian(file, kRate, 4);
  PutLittleEndian(file, kRate * 2, 4);
  PutLittleEndian(file, 2, 2);
  PutLittleEndian(file, 16, 2);
  std::fputs("data", file);
  PutLittleEndian(file, dataBytes, 4);
  for (double s : samples) {
    const long value = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
    PutLittleEndian(file, uint32_t(int32_t(value)) & 0xFFFFu, 2);
  }
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder for the WAV files>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  struct Sound {
    const char* name;
    Samples samples;
  };
  const Sound sounds[] = {
      {"splash_loop", StreamLoop(4.0)},
      {"drip_water1", WaterDrip(11, 950.0, 1.1, 0.030, false)},
      {"drip_water2", WaterDrip(12, 1250.0, 0.9, 0.024, true)},
      {"drip_water3", WaterDrip(13, 720.0, 1.4, 0.036, false)},
      {"drip_ground1", GroundDrip(21, 1300.0, 0.006, 0.07)},
      {"drip_ground2", GroundDrip(22, 800.0, 0.009, 0.09)},
  };
  for (const Sound& sound : sounds) {
    const std::string path = folder + "/" + sound.name + ".wav";
    if (!WriteWav(path, sound.samples)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
