// Decrypting and parsing a 10,000-node subscription into Server records, against yaml-cpp alone
// loading the same YAML text, in one run. Prints the medians, their ratio (the target is at most
// 2) and the process's peak resident memory.
#include "panel/subscription/clash_proxy_parser.h"
#include "panel/subscription/subscription_cipher.h"
#include "subscription_sample.h"

#include <QFile>

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNodes = 10'000;
constexpr int kRepetitions = 9;
constexpr double kTargetRatio = 2.0;

double millisecondsOf(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QByteArray peakResidentMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return "unknown";
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).simplified();
        }
    }
    return "unknown";
}

}  // namespace

int main() {
    using namespace veyra;
    const QString email = QStringLiteral("bench@example.com");
    const QString salt = QStringLiteral("BenchSalt0123456789abcdefghijklmnopqrstu");
    const QString document = bench::subscriptionDocument(kNodes);
    const std::string yamlText = document.toStdString();
    const QString body = QString::fromLatin1(subscription_cipher::encrypt(document, email, salt));

    std::vector<double> yamlOnly;
    std::vector<double> ours;
    qsizetype servers = 0;
    std::size_t loadedNodes = 0;
    for (int round = 0; round < kRepetitions; ++round) {
        // Alternating the order keeps warm-up and cache effects off one side.
        const auto loadYaml = [&] {
            yamlOnly.push_back(
                millisecondsOf([&] { loadedNodes = YAML::Load(yamlText)["proxies"].size(); }));
        };
        const auto decryptAndParse = [&] {
            ours.push_back(millisecondsOf([&] {
                const QString text = subscription_cipher::decrypt(body, email, salt);
                servers = ClashProxyParser().parse(text).servers.size();
            }));
        };
        if (round % 2 == 0) {
            loadYaml();
            decryptAndParse();
        } else {
            decryptAndParse();
            loadYaml();
        }
    }

    const double yamlMedian = median(yamlOnly);
    const double oursMedian = median(ours);
    const double ratio = oursMedian / yamlMedian;
    std::printf("subscription: %d entries, %lld bytes of YAML, %lld Server records (%zu loaded)\n",
                kNodes, static_cast<long long>(yamlText.size()), static_cast<long long>(servers),
                loadedNodes);
    std::printf("yaml-cpp YAML::Load alone:     median %8.1f ms over %d runs\n", yamlMedian,
                kRepetitions);
    std::printf("decrypt + parse into Server:   median %8.1f ms over %d runs\n", oursMedian,
                kRepetitions);
    std::printf("ratio: %.2f (target <= %.1f): %s\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "met" : "MISSED");
    std::printf("peak resident memory (VmHWM): %s\n", peakResidentMemory().constData());
    return ratio <= kTargetRatio ? 0 : 1;
}
