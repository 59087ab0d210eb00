/*
 * Turns WAV bytes or ready-made samples into a clip of interleaved floats. load_wav reads the
 * whole file, walks its chunks to find the format and the data, decodes sample by sample and hands
 * the result to from_samples, which makes the last checks and builds the clip. Input refused on
 * either path logs one line and gives null.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {
namespace {

uint32_t read_u32(const unsigned char* p) {
  // The top byte is widened first: shifted as an int, a value of 128 or more would reach the sign
  // bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t read_u16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// One sample of the given width and format, as -1..1.
float decode_sample(const unsigned char* p, int bits, bool is_float) {
  switch (bits) {
    case 8:
      // Eight-bit WAV samples are unsigned with silence at 128: 0 gives -1 and 192 gives 0.5.
      return (p[0] - 128) / 128.0f;
    case 16:
      return static_cast<int16_t>(read_u16(p)) / 32768.0f;
    case 24: {
      // The three bytes go to the top of the word so that shifting back down by 8 spreads the
      // sign: FF FF FF becomes -256, then -1.
      int32_t v = (p[0] << 8) | (p[1] << 16) | (uint32_t(p[2]) << 24);
      return static_cast<float>(v >> 8) / 8388608.0f;
    }
    case 32:
      if (is_float) {
        uint32_t u = read_u32(p);
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
      }
      return static_cast<float>(static_cast<int32_t>(read_u32(p)) / 2147483648.0);
  }
  return 0;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::from_samples(std::vector<float> samples, int rate,
                                                   int channels, std::string name) {
  // The channel test stands before the remainder, which would divide by zero for 0 channels. Five
  // samples in stereo are refused.
  if (rate <= 0 || (channels != 1 && channels != 2) || samples.size() % channels != 0) {
    log::error("audio clip " + name + ": needs a positive rate, 1 or 2 channels and whole frames");
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip);
  clip->name_ = std::move(name);
  clip->rate_ = rate;
  clip->channels_ = channels;
  clip->samples_ = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::load_wav(const std::string& path) {
  auto fail = [&](const std::string& why) {
    log::error("audio clip " + path + ": " + why);
    return std::shared_ptr<AudioClip>();
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open the file");
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
      std::memcmp(data.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF WAVE file");

  int format = 0, channels = 0, rate = 0, bits = 0;
  const unsigned char* pcm = nullptr;
  size_t pcm_size = 0;
  for (size_t at = 12; at + 8 <= data.size();) {
    uint32_t size = read_u32(&data[at + 4]);
    const unsigned char* body = &data[at + 8];
    size_t available = data.size() - (at + 8);
    if (std::memcmp(&data[at], "fmt ", 4) == 0 && size >= 16 && available >= 16) {
      format = read_u16(body);
      channels = read_u16(body + 2);
      rate = static_cast<int>(read_u32(body + 4));
      bits = read_u16(body + 14);
      // The extensible format keeps the real format code in the first two bytes of its sub-format
      // field, at offset 24.
      if (format == 0xFFFE && size >= 26 && available >= 26) format = read_u16(body + 24);
    } else if (std::memcmp(&data[at], "data", 4) == 0) {
      pcm = body;
      pcm_size = std::min<size_t>(size, available);  // a cut-off file keeps what it has
    }
    // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  if (!format) return fail("no format chunk");
  if (!pcm) return fail("no data chunk");
  bool is_float = format == 3;
  if ((format != 1 && !is_float) || (is_float && bits != 32))
    return fail("unsupported sample format " + std::to_string(format) + " (" +
                std::to_string(bits) + " bits)");
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return fail("unsupported sample width " + std::to_string(bits) + " bits");
  if (channels != 1 && channels != 2)
    return fail(std::to_string(channels) + " channels (only mono and stereo are played)");

  size_t width = bits / 8;
  // Only whole frames count: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames, so 4 samples, and
  // the last 2 bytes are dropped.
  size_t count = pcm_size / (width * channels) * channels;
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = decode_sample(pcm + i * width, bits, is_float);
  size_t slash = path.find_last_of('/');
  return from_samples(std::move(samples), rate, channels,
                      slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace engine
