// Decrypting and parsing a 10,000-node subscription into Server records through the client's own
// path, against yaml-cpp alone loading the same YAML text, in one run. Prints the medians, their
// ratio (the target is at most 2) and the memory peak of each side, each measured in a fresh
// process of its own so that one side's freed memory cannot hide the other's peak.
#include "panel/subscription/clash_proxy_parser.h"
#include "panel/subscription/subscription_cipher.h"
#include "subscription_sample.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNodes = 10'000;
constexpr int kRepetitions = 9;
constexpr double kTargetRatio = 2.0;

// The same account and subscription for every process of the run.
struct Inputs {
    std::string yamlText;
    QString body;
    QString email = QStringLiteral("bench@example.com");
    QString salt = QStringLiteral("BenchSalt0123456789abcdefghijklmnopqrstu");

    Inputs() {
        const QString document = veyra::bench::subscriptionDocument(kNodes);
        yamlText = document.toStdString();
        body = QString::fromLatin1(veyra::subscription_cipher::encrypt(document, email, salt));
    }
};

std::size_t loadWithYamlCpp(const Inputs& inputs) {
    return YAML::Load(inputs.yamlText)["proxies"].size();
}

// What VexlAdapter::getServers does with a fetched body.
qsizetype decryptAndParse(const Inputs& inputs) {
    const QString text =
        veyra::subscription_cipher::decrypt(inputs.body, inputs.email, inputs.salt);
    return veyra::ClashProxyParser().parseServerList(text).servers.size();
}

// Wall-clock and CPU time of one run, in milliseconds. The CPU time of the thread is what the
// ratio is judged on: on a shared machine the wall clock also counts other programs' turns.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

Timing timeOf(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    const double cpuStart = threadCpuMilliseconds();
    work();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
            threadCpuMilliseconds() - cpuStart};
}

double median(const std::vector<Timing>& timings, double Timing::*part) {
    std::vector<double> values;
    for (const Timing& timing : timings) {
        values.push_back(timing.*part);
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A "Vm…:" line of /proc/self/status in KiB; none when it cannot be read.
std::optional<long> statusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::strlen(field)));
        }
    }
    return std::nullopt;
}

// Lets VmHWM start again from the current resident size (Linux 4.0 and later).
bool resetPeak() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

// Child mode: builds the inputs, runs one side once and prints "<resident before> <peak> <reset>"
// in KiB.
int runPhase(const std::string& phase) {
    const Inputs inputs;
    const bool reset = resetPeak();
    const long before = statusKib("VmRSS:").value_or(0);
    if (phase == "yaml") {
        (void)loadWithYamlCpp(inputs);
    } else if (phase == "client") {
        (void)decryptAndParse(inputs);
    } else if (phase != "inputs") {
        return 2;
    }
    std::printf("%ld %ld %d\n", before, statusKib("VmHWM:").value_or(0), reset ? 1 : 0);
    return 0;
}

struct PhaseMemory {
    long beforeKib = 0;
    long peakKib = 0;
    bool reset = false;
};

std::optional<PhaseMemory> measureInChild(const char* phase) {
    const std::string command =
        std::filesystem::read_symlink("/proc/self/exe").string() + " --phase " + phase;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) {
        return std::nullopt;
    }
    PhaseMemory memory;
    int reset = 0;
    const int read = std::fscanf(child, "%ld %ld %d", &memory.beforeKib, &memory.peakKib, &reset);
    const int status = pclose(child);
    if (read != 3 || status != 0) {
        return std::nullopt;
    }
    memory.reset = reset != 0;
    return memory;
}

void printMemory(const char* label, const char* phase) {
    const std::optional<PhaseMemory> memory = measureInChild(phase);
    if (!memory) {
        std::printf("  %-30s unknown\n", label);
        return;
    }
    std::printf("  %-30s peak %7.1f MiB, %+7.1f MiB over the inputs%s\n", label,
                static_cast<double>(memory->peakKib) / 1024.0,
                static_cast<double>(memory->peakKib - memory->beforeKib) / 1024.0,
                memory->reset ? "" : " (peak not reset: includes building the inputs)");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--phase") == 0) {
        return runPhase(argv[2]);
    }
    const Inputs inputs;
    std::vector<Timing> yamlOnly;
    std::vector<Timing> ours;
    qsizetype servers = 0;
    std::size_t loadedNodes = 0;
    for (int round = 0; round < kRepetitions; ++round) {
        // Alternating the order keeps warm-up and cache effects off one side.
        const auto loadYaml = [&] {
            yamlOnly.push_back(timeOf([&] { loadedNodes = loadWithYamlCpp(inputs); }));
        };
        const auto decryptAndParseOnce = [&] {
            ours.push_back(timeOf([&] { servers = decryptAndParse(inputs); }));
        };
        if (round % 2 == 0) {
            loadYaml();
            decryptAndParseOnce();
        } else {
            decryptAndParseOnce();
            loadYaml();
        }
    }

    const double yamlCpu = median(yamlOnly, &Timing::cpu);
    const double oursCpu = median(ours, &Timing::cpu);
    const double ratio = oursCpu / yamlCpu;
    const double wallRatio = median(ours, &Timing::wall) / median(yamlOnly, &Timing::wall);
    std::printf(
        "subscription: %d entries, %zu bytes of YAML, %zu bytes encrypted, %lld Server "
        "records (%zu entries loaded by yaml-cpp)\n",
        kNodes, inputs.yamlText.size(), static_cast<std::size_t>(inputs.body.size()),
        static_cast<long long>(servers), loadedNodes);
    std::printf("medians over %d runs:            CPU time     wall clock\n", kRepetitions);
    std::printf("yaml-cpp YAML::Load alone:     %8.1f ms    %8.1f ms\n", yamlCpu,
                median(yamlOnly, &Timing::wall));
    std::printf("decrypt + parse into Server:   %8.1f ms    %8.1f ms\n", oursCpu,
                median(ours, &Timing::wall));
    std::printf("ratio (CPU time): %.2f (target <= %.1f): %s; by wall clock %.2f\n", ratio,
                kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED", wallRatio);
    std::printf("memory peak (VmHWM), each side once in a fresh process:\n");
    printMemory("inputs only", "inputs");
    printMemory("yaml-cpp YAML::Load alone", "yaml");
    printMemory("decrypt + parse into Server", "client");
    std::printf("  %-30s peak %7.1f MiB\n", "this process (all runs)",
                static_cast<double>(statusKib("VmHWM:").value_or(0)) / 1024.0);
    return ratio <= kTargetRatio ? 0 : 1;
}
