/*
 * Turns the comma-separated fault text from the environment into a FaultPlan one entry at a time;
 * each entry that fails to parse or is not known is kept in unknownEntries for the caller to
 * report, and parsing never stops early.
 */
#include "fault_plan.h"

#include <QtGlobal>

namespace standin {

FaultPlan FaultPlan::parse(const QString& text) {
    FaultPlan plan;
    // Entries are trimmed, so "exit-after=1, no-start-marker" works, and empty pieces such as ",,"
    // are skipped.
    for (const QString& rawEntry : text.split(u',', Qt::SkipEmptyParts)) {
        const QString entry = rawEntry.trimmed();
        const QString name = entry.section(u'=', 0, 0);
        const QString value = entry.section(u'=', 1);
        bool valid = true;
        if (name == QLatin1String("exit-after")) {
            const double seconds = value.toDouble(&valid);
            // For exit-after=1.5 this is 1500 ms.
            plan.exitAfterMs = static_cast<int>(seconds * 1000);
            valid = valid && seconds >= 0;
        } else if (name == QLatin1String("start-delay")) {
            plan.startDelayMs = value.toInt(&valid);
            valid = valid && plan.startDelayMs >= 0;
        } else if (name == QLatin1String("traffic")) {
            bool upValid = false;
            bool downValid = false;
            // traffic=100:200 gives 100 up and 200 down; both halves must parse.
            plan.trafficUp = value.section(u':', 0, 0).toULongLong(&upValid);
            plan.trafficDown = value.section(u':', 1).toULongLong(&downValid);
            valid = upValid && downValid;
        } else if (entry == QLatin1String("no-start-marker")) {
            plan.noStartMarker = true;
        } else if (entry == QLatin1String("errors-then-exit")) {
            plan.errorsThenExit = true;
        } else if (entry == QLatin1String("ignore-sigterm")) {
            plan.ignoreSigterm = true;
        } else {
            valid = false;
        }
        if (!valid) {
            plan.unknownEntries.append(entry);
        }
    }
    return plan;
}

FaultPlan FaultPlan::fromEnvironment() {
    return parse(qEnvironmentVariable("VEYRA_STANDIN_FAULT"));
}

}  // namespace standin
