/*
 * Turns the bytes of a WAV or Ogg Vorbis file into a clip that stays encoded, once a probe has
 * shown that they can be read. LoadFromMemory chooses the probe by the leading tags, takes rate,
 * channels and sample frames from it, and builds the clip only afterwards, so a refused file
 * throws before any clip exists. Vorbis data is read through callbacks over a MemoryFile, which
 * holds the position in the caller's string. Loader wraps the same path for the resource system
 * and renames the result after the asset.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

#include "platform/audio/detail/AudioState.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Engine {

namespace {
bool StartsWith(const std::string& bytes, size_t at, std::string_view tag) { return bytes.size() >= at + tag.size() && bytes.compare(at, tag.size(), tag) == 0; }

using Facts = detail::ClipFacts;

// The lowest byte comes first, so the bytes 24 08 00 00 give 0x0824, or 2084. The cast to uint8_t
// keeps bytes from 0x80 up from sign-extending over the higher ones. The caller makes sure four
// bytes are there.
uint32_t LittleEndian32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// Whether every RIFF chunk's size fits in the bytes that follow it. SDL sizes its buffers from the
// sizes before reading, so a few bytes could make it ask for gigabytes.
bool RiffChunksFit(const std::string& bytes) {
    for (size_t at = 12; at < bytes.size();) {
        if (bytes.size() - at < 8) return false;
        const size_t size = LittleEndian32(bytes, at + 4);
        // Compares with what is left instead of adding to `at`, so no sum can wrap; the check
        // above guarantees the 8 bytes subtracted here.
        if (size > bytes.size() - at - 8) return false;
        // The pad byte may be absent at the very end: a 3-byte chunk at 12 in a 23-byte file moves
        // `at` to 24, the loop ends and the file passes.
        at += 8 + size + (size & 1);   // chunks are padded to an even size
    }
    return true;
}

// libvorbisfile reads the encoded bytes in place.
struct MemoryFile {
    // Only a reference, so the string must outlive the decoder. `at` stays within 0..bytes.size(),
    // which the subtraction in ReadMemory relies on.
    const std::string& bytes;
    size_t at = 0;
};

size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto& f = *static_cast<MemoryFile*>(source);
    // Counts whole items as fread does: with 10 bytes left, size 4 and count 5, it copies 8 bytes
    // and returns 2. A zero size must not reach the division.
    const size_t n = size == 0 ? 0 : std::min(count, (f.bytes.size() - f.at) / size);
    std::memcpy(out, f.bytes.data() + f.at, n * size);
    f.at += n * size;
    return n;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto& f = *static_cast<MemoryFile*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f.at) : static_cast<ogg_int64_t>(f.bytes.size());
    // Tests the range without forming base + offset, which could overflow. In a 100-byte file at
    // 40, SEEK_CUR accepts -40 to 60; landing exactly on the end is allowed.
    if (offset < -base || offset > static_cast<ogg_int64_t>(f.bytes.size()) - base) return -1;
    f.at = static_cast<size_t>(base + offset);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

// Decoded whole once, and the samples dropped: that proves the mixer can play it and counts its
// samples from the data rather than from what its pages claim.
Facts ProbeVorbis(const std::string& bytes, const std::string& name) {
    const auto refuse = [&](const std::string& why) {
        return std::runtime_error("AudioClip: \"" + name + "\" is not a readable Ogg Vorbis file (" + why + ")");
    };
    MemoryFile file{bytes};
    OggVorbis_File vf;
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (const int error = ov_open_callbacks(&file, &vf, nullptr, 0, callbacks); error != 0) throw refuse("error " + std::to_string(error));
    // Declared only after a successful open, so each later throw or return clears the decoder. The
    // null close callback fits, since the bytes belong to the caller.
    struct Closer {
        OggVorbis_File* vf;
        ~Closer() { ov_clear(vf); }
    } closer{&vf};
    const vorbis_info* first = ov_info(&vf, -1);
    if (!first || first->rate <= 0 || first->channels <= 0) throw refuse("no samples");
    Facts facts{static_cast<int>(first->rate), first->channels, 0};
    char scratch[16384];
    for (int section = 0;;) {
        // Asks for little-endian, 2-byte, signed samples, hence the 2 * channels below: 4096 bytes
        // of stereo add 1024 sample frames. Zero means the end, a negative value an error.
        const long n = ov_read(&vf, scratch, sizeof scratch, 0, 2, 1, &section);
        if (n == 0) break;
        if (n < 0) throw refuse("damaged after " + std::to_string(facts.samples) + " samples, error " + std::to_string(n));
        const vorbis_info* info = ov_info(&vf, section);
        // An Ogg file may chain several streams. One rate and channel count must hold for all, or
        // the summed samples would not give a length.
        if (!info || info->channels != first->channels || info->rate != first->rate) throw refuse("its streams change format");
        facts.samples += n / (2 * info->channels);
    }
    if (facts.samples == 0) throw refuse("no samples");
    return facts;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::string bytes, const std::string& name) {
    // SDL takes the size of a memory block as an int, and both the WAV probe and the later decode
    // cast to it.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) throw std::runtime_error("AudioClip: \"" + name + "\" is too large");
    Facts facts;
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) {
        if (!RiffChunksFit(bytes)) throw std::runtime_error("AudioClip: \"" + name + "\" is not a readable WAV file (a chunk runs past the end of the file)");
        facts = detail::ProbeWav(bytes, name);
    } else if (StartsWith(bytes, 0, "OggS")) facts = ProbeVorbis(bytes, name);
    else throw std::runtime_error("AudioClip: \"" + name + "\" is neither a WAV nor an Ogg Vorbis file");

    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_Encoded = std::move(bytes);
    clip->m_Frequency = facts.frequency;
    clip->m_Channels = facts.channels;
    clip->m_Samples = facts.samples;
    clip->m_Length = static_cast<float>(static_cast<double>(facts.samples) / facts.frequency);
    const size_t slash = name.find_last_of('/');
    // Keeps what lies between the last slash and the last dot: "sounds/door.open.ogg" becomes
    // "door.open".
    std::string shortName = name.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const size_t dot = shortName.find_last_of('.'); dot != std::string::npos) shortName.resize(dot);
    clip->SetName(std::move(shortName));
    return clip;
}

AssetLoader AudioClip::Loader() {
    return {"AudioClip", {".wav", ".ogg"}, [](const AssetFile& f) -> std::shared_ptr<Object> {
                // Named by the asset, not by the file: a bundle's file reads "<archive>:<entry>".
                std::shared_ptr<AudioClip> clip = LoadFromMemory(std::move(f.bytes), f.file);
                clip->SetName(f.name());
                return clip;
            }};
}

}  // namespace Engine
