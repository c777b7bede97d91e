// netprobe: one connection named "probe" to a message server, reported as JSON lines.
//   netprobe --host H --port P --key HEX16 [--v6] [--timeout S]
// Registers 1 and 2 with the schema (int, string, float, bool, short[], ulong, double, char,
// sbyte, ushort, string[]) and 3 with an empty body, sends one message 1 as soon as it is
// connected, and prints one line per event: connect, receive, disconnect, then stats. Exits 0
// when the peer disconnects or the time-out passes, 1 when the connection failed.
#include "framework/core/Core.h"
#include "framework/core/EventSystem.h"
#include "framework/network/NetworkServer.h"
#include "platform/core/JsonWriter.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "tools/Arguments.h"
#include "tools/netserver/MessageServer.h"

#include <chrono>
#include <iostream>
#include <thread>

using Framework::Value;
using Framework::ValueKind;
using Framework::ValueType;
using Engine::JsonWriter;

namespace {

// OnEncode and OnDecode both walk this list by index, so entry i gives the kind of values[i].
// Changing an entry means changing the value that main sends in the same place.
const std::vector<ValueType> kSchema = {ValueKind::Int32, ValueKind::String, ValueKind::Single, ValueKind::Boolean,
                                         ValueType::ArrayOf(ValueKind::Int16), ValueKind::UInt64, ValueKind::Double,
                                         ValueKind::Char, ValueKind::SByte, ValueKind::UInt16,
                                         ValueType::ArrayOf(ValueKind::String)};

// A body of values in schema order.
class SchemaMessage : public Framework::NetworkMessage {
public:
    std::vector<Value> values;

protected:
    // Clears the buffer first so that a second encoding does not add to the first. at(i) throws
    // std::out_of_range when fewer values than schema entries are set; values beyond the schema
    // are not sent.
    void OnEncode() override {
        buffer().Clear();
        for (size_t i = 0; i < kSchema.size(); ++i) buffer().Push(values.at(i), kSchema[i]);
    }
    // Appends to values, so they line up with the schema only when the message starts with none.
    void OnDecode() override {
        for (const ValueType& kind : kSchema) values.push_back(buffer().Pop(kind));
    }
};

class EmptyMessage : public Framework::NetworkMessage {};

// Calls itself for the items of an array. Each width has its own branch because a number must not
// pass through a type too small for it: 9223372036854775813 is 2^63 + 5, past int64_t, and has to
// go out as unsigned.
void Write(JsonWriter& out, const Value& v) {
    if (v.isNone()) {
        out.Null();
    } else if (const auto* a = v.TryGet<Value::Array>()) {
        out.BeginArray();
        for (const Value& item : a->items) Write(out, item);
        out.EndArray();
    } else if (const bool* b = v.TryGet<bool>()) {
        out.Bool(*b);
    } else if (const float* f = v.TryGet<float>()) {
        out.Number(static_cast<double>(*f));
    } else if (const double* d = v.TryGet<double>()) {
        out.Number(*d);
    } else if (const uint64_t* u = v.TryGet<uint64_t>()) {
        out.Unsigned(*u);
    } else if (const int64_t* l = v.TryGet<int64_t>()) {
        out.Int(*l);
    } else if (const uint32_t* u32 = v.TryGet<uint32_t>()) {
        out.Unsigned(*u32);
    } else if (v.Is<std::string>() || v.Is<char16_t>()) {
        // Has to come before the last branch, where stoll would throw on text that is not a
        // number.
        out.String(v.ToString());
    } else {
        out.Int(std::stoll(v.ToString()));   // the narrower integers
    }
}

// One line per event, compact with a blank after every ':' and ',', as the lines are documented.
JsonWriter& Event(std::string_view name) {
    // The one writer serves every event and Begin starts it afresh, so a line must go through
    // Print before Event is called again.
    static JsonWriter line(256, JsonWriter::kSpacedLine);
    return line.Begin().Key("event").String(name);
}

// Flushes each line, so that a program reading through a pipe sees the event when it happens and
// not when the buffer fills.
void Print(JsonWriter& line) { std::cout << line.End() << std::flush; }

const char* kUsage = "usage: netprobe --host H --port P --key HEX16 [--v6] [--timeout S]\n";

}  // namespace

int main(int argc, char** argv) {
    std::string host;
    // -1 marks a port that was not given; Tools::Port is called with 1 as its least value.
    int port = -1;
    Framework::NetworkSettings settings;
    bool v6 = false;
    double timeout = 10;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Takes the next argument and moves i past it, so that the loop does not read the
            // value as an option.
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
                return argv[++i];
            };
            if (arg == "--host") host = value();
            else if (arg == "--port") port = Tools::Port(arg, value(), 1);
            else if (arg == "--key") settings.key = Tools::MessageServer::ParseKey(value());
            else if (arg == "--v6") v6 = true;
            else if (arg == "--timeout") timeout = Tools::Seconds(arg, value(), 0, 24 * 3600);
            else if (arg == "--help") { std::cout << kUsage; return 0; }
            else throw std::invalid_argument("unknown option " + arg);
        }
        if (host.empty() || port < 0) throw std::invalid_argument("--host and --port are needed");
    } catch (const std::exception& e) {
        std::cerr << "netprobe: " << e.what() << "\n" << kUsage;
        // 2 sets a bad command line apart from the 1 of a failed connection.
        return 2;
    }

    Engine::Debug::SetConsoleMinimum(Engine::LogType::Warning);
    Engine::HeadlessHost engine;
    Framework::Core::instance();
    auto probe = Framework::NetworkServer::Create("probe", 64 * 1024, 1.f, settings);
    probe->Register<SchemaMessage>(1, "values");
    probe->Register<SchemaMessage>(2, "values");
    probe->Register<EmptyMessage>(3, "empty");

    bool failed = false, ended = false;
    // A failed connection sets both flags: ended stops the loop below, failed turns the exit code
    // into 1. The handlers hold locals of main by reference, so they must not run after it
    // returns.
    probe->onConnect += [&](bool ok, const std::string& reason) {
        Print(Event("connect").Key("ok").Bool(ok).Key("reason").String(reason));
        if (!ok) {
            failed = ended = true;
            return;
        }
        auto message = std::static_pointer_cast<SchemaMessage>(probe->GetMessage(1));
        std::vector<Value> shorts = {int16_t(1), int16_t(-2), int16_t(3)};
        std::vector<Value> texts = {"a", "", "漢字"};
        // One value for each schema entry, in its order and of its kind. Several sit at an edge:
        // the uint64_t is past the signed range, 65535 is the largest uint16_t, and the texts
        // include an empty string and characters outside ASCII.
        message->values = {int32_t(123456789), "héllo wörld", 1.5f, true, Value::MakeArray(ValueKind::Int16, shorts),
                           uint64_t(9223372036854775813ull), -0.25, char16_t(u'Ω'), int8_t(100), uint16_t(65535),
                           Value::MakeArray(ValueKind::String, texts)};
        probe->Send(message);
    };
    // Received messages reach us the way applications get them: broadcast under their identifier.
    const Framework::ObjectCallback onMessage([](const std::any& arg) {
        const auto& m = std::any_cast<const Framework::NetworkServer::MessagePtr&>(arg);
        JsonWriter& line = Event("receive").Key("id").Int(m->id()).Key("values").BeginArray();
        // Null for message 3, which therefore prints an empty values array.
        if (const auto* s = dynamic_cast<const SchemaMessage*>(m.get()))
            for (const Value& v : s->values) Write(line, v);
        Print(line.EndArray());
    });
    for (const int id : {1, 2, 3}) Framework::EventSystem::Register(id, onMessage);
    probe->onDisconnect += [&](const std::string& reason) {
        Print(Event("disconnect").Key("reason").String(reason));
        ended = true;
    };

    // Comes after the callbacks are in place, since an event raised earlier would find nobody to
    // print it.
    probe->Connect(host, port, v6);
    // One deadline covers connecting and listening together. With --timeout 0 it has passed by the
    // first test, so the loop body does not run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (!ended && std::chrono::steady_clock::now() < end) {
        engine.Step();
        probe->OnUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Print(Event("stats").Key("sendBytes").Int(probe->sendBytes()).Key("receiveBytes").Int(probe->receiveBytes()).Key("ping").Int(probe->ping()));
    probe->OnDestroy();
    return failed ? 1 : 0;
}
