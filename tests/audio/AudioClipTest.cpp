/*
 * Builds WAV files and sample arrays, turns them into clips and checks both the clips that come
 * out and the input that is refused. wav16() assembles a whole file in memory, and a test writes
 * it to a temporary path, loads it and removes it again. A refusal shows in two places: the
 * returned pointer is null, and a LogCapture that was alive during the call holds the message.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

using engine::AudioClip;

namespace {

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("boulevard_audio_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

// Least significant byte first, as RIFF needs whatever the host's byte order: 22050 is 0x5622 and
// becomes 22 56 00 00.
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

// A 16-bit PCM WAV file with an extra chunk before the data, as many tools write.
std::string wav16(int channels, int rate, const std::vector<int16_t>& samples) {
  std::string data;
  // The cast keeps the bit pattern of negative samples: -32768 becomes 0x8000 and is stored as 00
  // 80.
  for (int16_t v : samples) put16(data, static_cast<uint16_t>(v));
  std::string s = "RIFF";
  // Counts what follows this field: WAVE (4), the fmt chunk (8 + 16), the LIST chunk (8 + 4), the
  // data header (8) and the samples.
  put32(s, static_cast<uint32_t>(4 + 24 + 12 + 8 + data.size()));
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, 1);
  put16(s, static_cast<uint16_t>(channels));
  put32(s, static_cast<uint32_t>(rate));
  put32(s, static_cast<uint32_t>(rate * channels * 2));
  put16(s, static_cast<uint16_t>(channels * 2));
  put16(s, 16);
  s += "LIST";
  put32(s, 4);
  s += "INFO";
  s += "data";
  put32(s, static_cast<uint32_t>(data.size()));
  return s + data;
}

TEST(AudioClipLoading, StereoWavFileGivesItsSamplesRateAndLength) {
  std::string path = temp_path("stereo.wav");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // load_wav() opens the file.
  std::ofstream(path, std::ios::binary) << wav16(2, 22050, {0, 16384, -32768, 32767, 8192, -8192});
  auto clip = AudioClip::load_wav(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->rate(), 22050);
  EXPECT_EQ(clip->frames(), 3u);
  EXPECT_FLOAT_EQ(clip->length(), 3.0f / 22050);
  // Each value is the sample over 32768. Dividing by a power of two is exact here, so the vectors
  // are compared without a tolerance.
  std::vector<float> expected = {0, 0.5f, -1, 32767 / 32768.0f, 0.25f, -0.25f};
  EXPECT_EQ(clip->samples(), expected);
  std::remove(path.c_str());
}

struct BrokenWav {
  const char* name;
  std::string bytes;
  const char* reason;
};

class BrokenWavFiles : public ::testing::TestWithParam<BrokenWav> {};

TEST_P(BrokenWavFiles, AreRefusedWithTheFileAndTheReasonInTheLog) {
  std::string path = temp_path(std::string(GetParam().name) + ".wav");
  std::ofstream(path, std::ios::binary) << GetParam().bytes;
  engine::LogCapture log;
  EXPECT_EQ(AudioClip::load_wav(path), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(path), std::string::npos);
  EXPECT_NE(log.lines()[0].find(GetParam().reason), std::string::npos) << log.lines()[0];
  std::remove(path.c_str());
}

std::string with_channels(int channels) {
  return wav16(channels, 8000, std::vector<int16_t>(channels * 2, 0));
}

// The nodata case keeps 36 bytes, the 12-byte RIFF header and the 24-byte fmt chunk, so the file
// ends before LIST and data.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenWavFiles,
    ::testing::Values(BrokenWav{"empty", "", "not a RIFF WAVE file"},
                      BrokenWav{"text", "hello, this is not sound", "not a RIFF WAVE file"},
                      BrokenWav{"nodata", wav16(1, 8000, {}).substr(0, 36), "no data chunk"},
                      BrokenWav{"sixchannels", with_channels(6), "6 channels"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClipLoading, MissingFileIsReported) {
  engine::LogCapture log;
  EXPECT_EQ(AudioClip::load_wav("/nonexistent/horn.wav"), nullptr);
  EXPECT_TRUE(log.contains("/nonexistent/horn.wav: cannot open"));
}

TEST(AudioClipFromSamples, BadShapesAreRefused) {
  engine::LogCapture log;
  EXPECT_EQ(AudioClip::from_samples({0, 0, 0}, 44100, 2), nullptr);  // half a frame
  EXPECT_EQ(AudioClip::from_samples({0}, 0, 1), nullptr);
  EXPECT_EQ(AudioClip::from_samples({0}, 44100, 3), nullptr);
  EXPECT_EQ(log.lines().size(), 3u);
  auto ok = AudioClip::from_samples(std::vector<float>(44100), 44100, 1);
  ASSERT_NE(ok, nullptr);
  EXPECT_FLOAT_EQ(ok->length(), 1);
}

}  // namespace
