// Network hot paths against baselines that move the same bytes:
//   BufferIntArray    push + pop of a 1,000-element int array        vs memcpy of its 4,002 bytes
//                     (as Values, and typed as a message's own field would be)
//   BufferTexts       push + pop of 100 short texts                  vs memcpy of the same bytes
//   Cipher            enciphering 64 KiB (bytes/s)                   vs memcpy of 64 KiB
//   LoopbackMessages  64-byte bodies, NetworkServer to our server    vs a raw asio echo of the same frames
//   LargeFrame        a 10 MB frame arriving in 1 KB chunks          vs the same frame arriving whole
#include "framework/core/Core.h"
#include "framework/network/NetworkBuffer.h"
#include "framework/network/NetworkCipher.h"
#include "framework/network/NetworkFrameDecoder.h"
#include "framework/network/NetworkServer.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "tools/netserver/MessageServer.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>

using namespace Framework;

namespace {

// --- Buffer --------------------------------------------------------------------------------

Value IntArray() {
    std::vector<Value> items;
    // The largest value, 999 * 7919 = 7,911,081, still fits an int32_t.
    for (int32_t i = 0; i < 1000; ++i) items.emplace_back(i * 7919);
    return Value::MakeArray(ValueKind::Int32, std::move(items));
}

// The texts run from "player 0" to "player 99": 10 of 8 characters and 90 of 9, so 890 characters
// in all.
std::vector<Value> Texts() {
    std::vector<Value> texts;
    for (int i = 0; i < 100; ++i) texts.emplace_back("player " + std::to_string(i));
    return texts;
}

void BM_BufferIntArray(benchmark::State& state) {
    const Value array = IntArray();
    const ValueType kind = ValueType::ArrayOf(ValueKind::Int32);
    NetworkBuffer b;
    for (auto _ : state) {
        // Each pass starts from an empty buffer, so the length read after the loop stands for one
        // pass and can be multiplied by the iterations.
        b.Clear();
        b.Push(array, kind);
        benchmark::DoNotOptimize(b.Pop(kind));
    }
    state.SetBytesProcessed(state.iterations() * b.length());
}

// The typed form a message subclass would use for its own int[] field.
void BM_BufferTypedIntArray(benchmark::State& state) {
    std::vector<int32_t> values(1000);
    // These are the same numbers as in IntArray(), so the typed and the Value forms carry equal
    // data.
    for (int32_t i = 0; i < 1000; ++i) values[static_cast<size_t>(i)] = i * 7919;
    NetworkBuffer b;
    for (auto _ : state) {
        b.Clear();
        b.PushArray<int32_t>(values);
        benchmark::DoNotOptimize(b.PopArray<int32_t>());
    }
    state.SetBytesProcessed(state.iterations() * b.length());
}

void BM_BufferTexts(benchmark::State& state) {
    const std::vector<Value> texts = Texts();
    NetworkBuffer b;
    for (auto _ : state) {
        b.Clear();
        for (const Value& t : texts) b.Push(t);
        // There is one pop for each push, and the kind is given by the caller, so pushes and pops
        // must agree in number and type.
        for (size_t i = 0; i < texts.size(); ++i) benchmark::DoNotOptimize(b.Pop(ValueKind::String));
    }
    state.SetBytesProcessed(state.iterations() * b.length());
}

// memcpy of `bytes` there and back: what the wire bytes cost at the least.
void CopyBaseline(benchmark::State& state, size_t bytes) {
    // All three buffers are allocated before the loop, which leaves only the copies in the timing.
    std::vector<uint8_t> from(bytes, 7), wire(bytes), to(bytes);
    for (auto _ : state) {
        std::memcpy(wire.data(), from.data(), bytes);
        // A compiler barrier between the copy out and the copy back.
        benchmark::ClobberMemory();
        std::memcpy(to.data(), wire.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
    // The bytes count once although they are copied twice, just as the buffer benchmarks count one
    // length for a push and a pop.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_BufferIntArrayBaseline(benchmark::State& state) { CopyBaseline(state, 2 + 1000 * 4); }

void BM_BufferTextsBaseline(benchmark::State& state) {
    size_t bytes = 0;
    // Each text costs a 2-byte length and its characters, so the 100 texts come to 200 + 890 =
    // 1,090 bytes.
    for (const Value& t : Texts()) bytes += 2 + t.Get<std::string>().size();
    CopyBaseline(state, bytes);
}

// --- Cipher --------------------------------------------------------------------------------

constexpr size_t kCipherBytes = 64 * 1024;

void BM_Cipher(benchmark::State& state) {
    std::vector<uint8_t> frame(kCipherBytes, 0x5A);
    NetworkCipher::Key key = NetworkSettings::DEFAULT_KEY;
    for (auto _ : state) {
        // The frame is enciphered in place, so each pass works on the output of the pass before
        // and no copy is timed.
        NetworkCipher::Encrypt(frame, key);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kCipherBytes));
}

// One copy only, not there and back, since enciphering also goes over the bytes once.
void BM_CipherBaseline(benchmark::State& state) {
    std::vector<uint8_t> from(kCipherBytes, 0x5A), to(kCipherBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kCipherBytes);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kCipherBytes));
}

// --- Loopback ------------------------------------------------------------------------------

constexpr int kBatch = 256;   // messages in flight per iteration

class Body64 : public NetworkMessage {
protected:
    void OnEncode() override {
        // The same message object is sent many times, so encoding starts from an empty buffer and
        // the body stays at 64 bytes.
        buffer().Clear();
        buffer().Push(Value(std::string(62, 'x')));   // 2 + 62 = 64 bytes
    }
};

void BM_LoopbackMessages(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    Engine::HeadlessHost host;
    Core::instance();
    Tools::MessageServer::Options o;
    // The loop below waits for as many messages as it sends, so the peer has to answer each
    // message 1.
    Tools::MessageServer::AddRule(o, "1");
    Tools::MessageServer peer(o);
    peer.Start();
    auto client = NetworkServer::Create("bench", 64 * 1024, 0.f);
    client->Register<Body64>(1, "Body64");
    // A plain int, not an atomic: the count relies on onReceive being raised on this thread, from
    // within host.Step().
    int received = 0;
    client->onReceive += [&](const NetworkServer::MessagePtr&) { ++received; };
    client->Connect("127.0.0.1", peer.port(), false);
    while (!client->isConnected()) host.Step();
    const auto message = client->GetMessage(1);
    for (auto _ : state) {
        // The target is relative to what has arrived so far: with 512 received, the pass sends 256
        // and waits for 768. No message of one pass is then left to be counted in the next.
        const int target = received + kBatch;
        for (int i = 0; i < kBatch; ++i) client->Send(message);
        while (received < target) {
            host.Step();
            std::this_thread::yield();   // a frame loop that waits for nothing still lets the I/O threads run
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    // The handler refers to received, which is declared after client and so destroyed before it.
    // The client is shut down here, while both still exist.
    client->OnDestroy();
    host.Step();
    Engine::Debug::SetConsoleEnabled(true);
}

// The same 72-byte frames through a raw asio echo on its own thread, written and read back blocking.
void BM_LoopbackMessagesBaseline(benchmark::State& state) {
    using asio::ip::tcp;
    asio::io_context io;
    // Port 0 lets the system pick a free port, which the client reads from local_endpoint(). The
    // acceptor listens from here on, so the connect need not wait for the echo thread to reach
    // accept().
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::thread echo([&] {
        tcp::socket s = acceptor.accept();
        // Without no_delay, small writes could be held back to be joined with later ones, and the
        // wait would be measured too.
        s.set_option(tcp::no_delay(true));
        std::vector<uint8_t> buf(64 * 1024);
        std::error_code ec;
        for (;;) {
            // read_some returns whatever has arrived, perhaps part of a frame or several; the echo
            // needs no frame borders. An error, such as the end of the stream when the client
            // closes, ends the thread.
            const size_t n = s.read_some(asio::buffer(buf), ec);
            if (ec) return;
            asio::write(s, asio::buffer(buf.data(), n), ec);
            if (ec) return;
        }
    });
    tcp::socket client(io);
    client.connect(acceptor.local_endpoint());
    client.set_option(tcp::no_delay(true));
    // One batch comes back as 72 * 256 = 18,432 bytes, and asio::read blocks until all of them are
    // there.
    std::vector<uint8_t> frame(72, 'x'), back(72 * kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) asio::write(client, asio::buffer(frame));
        asio::read(client, asio::buffer(back));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    // Closing the socket ends the echo thread's read; without it, join() would wait forever.
    client.close();
    echo.join();
}

// --- Reassembly ----------------------------------------------------------------------------

constexpr size_t kLargeBody = 10 * 1000 * 1000;

std::vector<uint8_t> LargeFrame() {
    NetworkCipher::Key key = NetworkSettings::DEFAULT_KEY;
    return NetworkCipher::EncodeFrame(1, std::vector<uint8_t>(kLargeBody, 3), key);
}

// Feeds one frame to a decoder in pieces of at most chunk bytes and drains it after each piece.
// The frame is built once, outside the timing.
void DecodeIn(benchmark::State& state, size_t chunk) {
    const std::vector<uint8_t> frame = LargeFrame();
    for (auto _ : state) {
        // A new decoder for each pass, so the growth of its storage is part of the cost.
        NetworkFrameDecoder decoder;
        int frames = 0;
        for (size_t at = 0; at < frame.size(); at += chunk) {
            // The last piece is cut to what is left: a frame of 2,500 bytes in chunks of 1,024
            // arrives as 1,024, 1,024 and 452.
            decoder.Append({frame.data() + at, std::min(chunk, frame.size() - at)});
            while (decoder.Decode() == NetworkFrameDecoder::DecodeResult::Succeed) ++frames;
        }
        // Guards the figure: a pass that yields no frame, or more than one, is reported as an
        // error instead of a time.
        if (frames != 1) state.SkipWithError("the frame did not arrive once");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
}

void BM_LargeFrame(benchmark::State& state) { DecodeIn(state, 1024); }
// The chunk exceeds the frame, so the first Append takes it whole, and adding it to at ends the
// loop without overflow.
void BM_LargeFrameBaseline(benchmark::State& state) { DecodeIn(state, SIZE_MAX / 2); }

}  // namespace

BENCHMARK(BM_BufferIntArray)->Name("BufferIntArray")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BufferIntArrayBaseline)->Name("BufferIntArray/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BufferTypedIntArray)->Name("BufferTypedIntArray")->Unit(benchmark::kMicrosecond);
// The same baseline function is registered again under the typed case's name, because ratios are
// paired by name.
BENCHMARK(BM_BufferIntArrayBaseline)->Name("BufferTypedIntArray/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BufferTexts)->Name("BufferTexts")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BufferTextsBaseline)->Name("BufferTexts/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cipher)->Name("Cipher")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CipherBaseline)->Name("Cipher/baseline")->Unit(benchmark::kMicrosecond);
// Real time, because the work is spread over I/O threads that the main thread's CPU time would
// leave out.
BENCHMARK(BM_LoopbackMessages)->Name("LoopbackMessages")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopbackMessagesBaseline)->Name("LoopbackMessages/baseline")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeFrame)->Name("LargeFrame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeFrameBaseline)->Name("LargeFrame/baseline")->Unit(benchmark::kMillisecond);
