// The frame decoder on a hostile byte stream: any bytes, cut into chunks of any sizes, either give
// frames no longer than the limit, or wait, or end the stream with an error; never a crash, an
// over-read, or memory beyond twice what is still undecoded.
// Links: framework_network
#include "framework/network/NetworkBuffer.h"
#include "framework/network/NetworkFrameDecoder.h"

#include <cstdint>
#include <exception>

using Framework::NetworkFrameDecoder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Framework::NetworkSettings settings;
    settings.maxFrameLength = 1 << 16;
    NetworkFrameDecoder decoder(settings);
    const size_t chunk = data[0] % 64 + 1;   // the first byte picks the chunk size
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = std::min(chunk, size - at);
        decoder.Append({data + at, n});
        if (decoder.heldBytes() > 2 * decoder.pendingBytes()) __builtin_trap();   // consumed bytes do not pile up
        for (;;) {
            const auto r = decoder.Decode();
            if (r == NetworkFrameDecoder::DecodeResult::Succeed) {
                if (decoder.id() <= 0 || decoder.body().size() > static_cast<size_t>(settings.maxFrameLength)) __builtin_trap();
                Framework::NetworkBuffer body;   // a body is read like any message would
                body.Init(decoder.body());
                try {
                    body.Pop(Framework::ValueType::ArrayOf(Framework::ValueKind::String));
                } catch (const std::exception&) {
                }
                continue;
            }
            if (r == NetworkFrameDecoder::DecodeResult::LessLength) break;
            decoder.ClearData();   // End, or Error: the connection would go
            break;
        }
    }
    return 0;
}
