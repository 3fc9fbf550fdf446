/*
 * Renders one printer's poll as Prometheus text-format gauges. Each metric has HELP and TYPE
 * lines, followed by samples labelled with the escaped printer name. A down printer yields only
 * the up and timestamp metrics. Otherwise the state, status number, ink levels and low flags, tank
 * levels and job follow. The ink and tank level headers appear only when at least one sample of
 * theirs will.
 */
#include "prom_text.h"

#include <cstdio>

namespace zevstat {

namespace {

struct MetricHead {
    const char* name;
    const char* help;
};

constexpr MetricHead kUp = {"zeva_printer_up", "Whether the last poll got a status from the printer (1) or not (0)."};
constexpr MetricHead kState = {
    "zeva_printer_state",
    "Printer state as the Internet Printing Protocol numbers it (3 idle, 4 processing, 5 stopped), "
    "with its state and printer-state-reasons keyword as labels."};
constexpr MetricHead kStatusNo = {"zeva_printer_status_number", "Status number of the status monitor."};
constexpr MetricHead kInk = {"zeva_marker_level_ratio", "Ink left in a cartridge, 0 to 1."};
constexpr MetricHead kInkLow = {"zeva_marker_low", "Whether the printer warns that a cartridge runs low (1) or not (0)."};
constexpr MetricHead kTank = {"zeva_waste_tank_level_ratio", "Level of a maintenance tank, 0 to 1."};
constexpr MetricHead kJob = {"zeva_printer_job_id", "Identifier of the job the printer reports, 0 when none."};
constexpr MetricHead kTime = {"zeva_last_poll_timestamp_seconds", "When the printer was last asked, seconds since 1970."};

void Head(std::string& out, const MetricHead& m) {
    // Every metric is declared a gauge.
    out += std::string("# HELP ") + m.name + " " + m.help + "\n# TYPE " + m.name + " gauge\n";
}

std::string Ratio(int32_t percent) {
    char text[16];
    // Callers pass only levels already known to be non-negative, so 57 gives "0.57" and 100 gives
    // "1.00".
    std::snprintf(text, sizeof text, "%d.%02d", percent / 100, percent % 100);
    return text;
}

const char* StateName(uint8_t state) {
    // Any state other than 3 or 4, not only 5, is named "stopped".
    return state == 3 ? "idle" : state == 4 ? "processing" : "stopped";
}

}  // namespace

std::string PromLabelValue(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\\') {
            out += "\\\\";
        } else if (ch == '"') {
            out += "\\\"";
        } else if (ch == '\n') {
            out += "\\n";
        } else {
            out += ch;
        }
    }
    return out;
}

std::string PromFileName(const std::string& printer) {
    std::string name = "zeva_";
    // Each byte of a multi-byte UTF-8 character becomes its own "_", so "Büro 2" gives
    // "zeva_B__ro_2.prom".
    for (unsigned char ch : printer) {
        const bool keep = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                          ch == '_' || ch == '-' || ch == '.';
        name += keep ? static_cast<char>(ch) : '_';
    }
    return name + ".prom";
}

std::string PromText(const PromSample& s) {
    const std::string printer = "printer=\"" + PromLabelValue(s.printer) + "\"";
    std::string out;
    Head(out, kUp);
    out += std::string(kUp.name) + "{" + printer + "} " + (s.up ? "1" : "0") + "\n";
    Head(out, kTime);
    char seconds[32];
    // Milliseconds are split into whole seconds and a three-digit fraction, so 12345 gives
    // "12.345".
    std::snprintf(seconds, sizeof seconds, "%lld.%03d", static_cast<long long>(s.timeMs / 1000),
                  static_cast<int>(s.timeMs % 1000));
    out += std::string(kTime.name) + "{" + printer + "} " + seconds + "\n";
    // Without a status, only liveness and the poll time are exported.
    if (!s.up) return out;

    Head(out, kState);
    out += std::string(kState.name) + "{" + printer + ",state=\"" + StateName(s.printerState) + "\",reason=\"" +
           PromLabelValue(s.reason) + "\"} " + std::to_string(s.printerState) + "\n";
    Head(out, kStatusNo);
    out += std::string(kStatusNo.name) + "{" + printer + "} " + std::to_string(s.statusNo) + "\n";

    auto inkLabels = [&](size_t i) {
        const PromInk& ink = s.inks[i];
        return printer + ",slot=\"" + std::to_string(i + 1) + "\",marker=\"" + PromLabelValue(ink.name) +
               "\",color=\"" + PromLabelValue(ink.colour) + "\"";
    };
    bool anyLevel = false;
    // The header is written only when at least one cartridge has a known level, so no metric is
    // declared without samples.
    for (const PromInk& ink : s.inks) anyLevel |= ink.level >= 0;
    if (anyLevel) Head(out, kInk);
    for (size_t i = 0; i < s.inks.size(); ++i) {
        if (s.inks[i].level < 0) continue;  // unknown: no sample rather than a made-up value
        out += std::string(kInk.name) + "{" + inkLabels(i) + ",type=\"ink-cartridge\"} " + Ratio(s.inks[i].level) + "\n";
    }
    // Unlike levels, the low flag is exported for every cartridge, whether its level is known or
    // not.
    if (!s.inks.empty()) Head(out, kInkLow);
    for (size_t i = 0; i < s.inks.size(); ++i) {
        out += std::string(kInkLow.name) + "{" + inkLabels(i) + "} " + (s.inks[i].low ? "1" : "0") + "\n";
    }
    bool anyTank = false;
    for (int32_t t : s.tanks) anyTank |= t >= 0;
    if (anyTank) Head(out, kTank);
    for (size_t i = 0; i < s.tanks.size(); ++i) {
        // Unknown tank levels are skipped the same way as unknown ink levels.
        if (s.tanks[i] < 0) continue;
        out += std::string(kTank.name) + "{" + printer + ",tank=\"" + std::to_string(i + 1) +
               "\",type=\"waste-ink\"} " + Ratio(s.tanks[i]) + "\n";
    }
    Head(out, kJob);
    out += std::string(kJob.name) + "{" + printer + "} " + std::to_string(s.jobId) + "\n";
    return out;
}

}  // namespace zevstat
