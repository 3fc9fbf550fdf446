// The binary and the ASCII status decoders on three realistic replies each, beside the floor: a
// memcpy of the reply and of the 256-byte record. After the runs it prints each decoder's ratio
// to the floor of the same reply (goal: at most 5), from the medians when runs are repeated.
//
//   zevbench_decode [Google Benchmark options, e.g. --benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "status/status_buff.h"
#include "status/status_info.h"
#include "status_encoder.h"

namespace {

using zev::PrinterFields;

// An idle four-ink printer.
PrinterFields Idle() {
    PrinterFields f;
    f.status = 4;
    f.inks = {{0x01, 0x00, 80, {}}, {0x03, 0x01, 55, {}}, {0x04, 0x02, 30, {}}, {0x05, 0x03, 10, {}}};
    f.maintenance = {0x40, 0x02};
    return f;
}

// A six-ink printer in the middle of a job: job, paper, media and counters.
PrinterFields Printing() {
    PrinterFields f;
    f.status = 3;
    f.warnings = {0x10, 0x11};
    f.inks = {{0x01, 0x00, 64, {}}, {0x03, 0x01, 12, {}}, {0x04, 0x02, 33, {}},
              {0x05, 0x03, 71, {}}, {0x06, 0x04, 90, {}}, {0x07, 0x05, 5, {}}};
    f.maintenance = {0x55, 0x02, 0x10};
    f.job = zev::JobReport{0, 4711, {0x00, 0x01, 0x00, 0x03}};
    f.paper = zev::PaperReport{1, 120};
    f.mediaType = {0x01, 0x0B};
    f.mediaSize = {0x0B, 0xA0, 0x0F, 0xA0};
    f.data24 = 0x00010002;
    f.data29 = 123456;
    return f;
}

// A printer stopped with an error and ink warnings.
PrinterFields Error() {
    PrinterFields f;
    f.status = 1;
    f.error = 0x05;
    f.warnings = {0x10, 0x12, 0x13};
    f.inks = {{0x01, 0x00, 0, {}}, {0x03, 0x01, zev::kInkRemainNa, {}}, {0x04, 0x02, 3, {}}, {0x05, 0x03, 45, {}}};
    f.cancel = true;
    return f;
}

struct Reply {
    const char* name;
    std::vector<uint8_t> binary;
    std::vector<uint8_t> ascii;
};

const std::vector<Reply>& Replies() {
    static const std::vector<Reply> replies = [] {
        std::vector<Reply> r;
        for (const auto& [name, fields] : {std::pair{"idle", Idle()}, std::pair{"printing", Printing()},
                                           std::pair{"error", Error()}}) {
            r.push_back({name, zev::EncodeBinaryStatus(fields), zev::EncodeAsciiStatus(fields)});
        }
        return r;
    }();
    return replies;
}

void Decode(benchmark::State& state, const std::vector<uint8_t>* reply, bool binary) {
    zev::StatusBuff record;
    for (auto _ : state) {
        std::memset(&record, 0, sizeof record);
        const int ok = binary ? zev::CStatusInfo::ConvertBinaryStatus(&record, reply->data(), reply->size())
                              : zev::CStatusInfo::ConvertAsciiStatus(&record, reply->data(), reply->size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(&record);
        if (ok != 1) state.SkipWithError("the reply did not decode");
    }
}

// The floor: the reply copied, and the record cleared and copied, as a decoder at least must.
void Copy(benchmark::State& state, const std::vector<uint8_t>* reply) {
    std::vector<uint8_t> copy(reply->size());
    zev::StatusBuff record;
    zev::StatusBuff out;
    for (auto _ : state) {
        std::memset(&record, 0, sizeof record);
        std::memcpy(copy.data(), reply->data(), reply->size());
        std::memcpy(&out, &record, sizeof record);
        benchmark::DoNotOptimize(copy.data());
        benchmark::DoNotOptimize(&out);
    }
}

// Console output as usual, then the ratio of each decoder run to the floor of its reply.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark; the other aggregates are left out.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            times_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        for (const Reply& reply : Replies()) {
            for (const char* form : {"binary", "ascii"}) {
                const std::string base = std::string(form) + "/" + reply.name;
                const auto decode = times_.find("decode_" + base);
                const auto copy = times_.find("copy_" + base);
                if (decode == times_.end() || copy == times_.end() || copy->second <= 0) continue;
                std::printf("ratio %s %.2f\n", base.c_str(), decode->second / copy->second);
            }
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    static_assert(sizeof(zev::StatusBuff) == 256, "the decoded record");
    for (const Reply& reply : Replies()) {
        const std::string name = reply.name;
        benchmark::RegisterBenchmark(("decode_binary/" + name).c_str(), Decode, &reply.binary, true);
        benchmark::RegisterBenchmark(("copy_binary/" + name).c_str(), Copy, &reply.binary);
        benchmark::RegisterBenchmark(("decode_ascii/" + name).c_str(), Decode, &reply.ascii, false);
        benchmark::RegisterBenchmark(("copy_ascii/" + name).c_str(), Copy, &reply.ascii);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
