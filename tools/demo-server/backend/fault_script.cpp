/*
 * Reads fault descriptions from JSON with strict key and type checks and keeps them as an ordered
 * list of path patterns. The dispatcher asks take() for each request; the first entry whose
 * pattern and host match wins and has one use counted off, and entries that run out are removed.
 * replaceFromJson() builds the new list aside, so a bad script leaves the faults in force
 * unchanged.
 */
#include "backend/fault_script.h"

#include "core/error.h"

namespace veyra::demo {
namespace {

// Every type error goes through here and names the offending key.
[[noreturn]] void wrongType(const std::string& key) {
    throw AppError(QStringLiteral("故障脚本字段类型错误：") + toQString(key));
}

bool flag(const std::string& key, const Json& value) {
    if (!value.is_boolean()) {
        wrongType(key);
    }
    return value.get<bool>();
}

int integer(const std::string& key, const Json& value) {
    if (!value.is_number_integer()) {
        wrongType(key);
    }
    return value.get<int>();
}

bool matches(const QString& pattern, const QString& path) {
    return pattern.endsWith(u'*') ? path.startsWith(QStringView(pattern).chopped(1))
                                  : pattern == path;
}

}  // namespace

DemoFault DemoFault::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw AppError(QStringLiteral("故障脚本必须是 JSON 对象"));
    }
    DemoFault fault;
    // Any unknown key or wrong type throws, so a fault is never half-built.
    for (const auto& [key, value] : json.items()) {
        if (key == "status") {
            fault.status = integer(key, value);
        } else if (key == "delayMs") {
            fault.delay = std::chrono::milliseconds(integer(key, value));
        } else if (key == "hang") {
            fault.hang = flag(key, value);
        } else if (key == "drop") {
            fault.dropConnection = flag(key, value);
        } else if (key == "body") {
            // A value that is not one of these strings, or not a string at all, is rejected.
            if (value == "malformed") {
                fault.body = Body::Malformed;
            } else if (value == "wrongType") {
                fault.body = Body::WrongType;
            } else {
                wrongType(key);
            }
        } else if (key == "json") {
            // Any JSON value is accepted here, not only objects.
            fault.replacement = value;
        } else if (key == "encryptedError") {
            fault.encryptedError = flag(key, value);
        } else if (key == "plainSubscription") {
            fault.plainSubscription = flag(key, value);
        } else if (key == "rotateNodes") {
            fault.rotateNodes = flag(key, value);
        } else if (key == "relayEncryption") {
            fault.relayEncryption = flag(key, value);
        } else if (key == "responseToken") {
            fault.relayResponseToken = flag(key, value);
        } else if (key == "bodyBytes") {
            // Negative or non-integer sizes are rejected; zero is allowed.
            if (!value.is_number_integer() || value.get<qint64>() < 0) {
                wrongType(key);
            }
            fault.bodyBytes = value.get<qint64>();
        } else if (key == "host") {
            if (!value.is_string()) {
                wrongType(key);
            }
            fault.host = toQString(value.get<std::string>());
        } else if (key == "times") {
            fault.times = integer(key, value);
        } else {
            throw AppError(QStringLiteral("故障脚本中有未知字段：") + toQString(key));
        }
    }
    return fault;
}

// An existing pattern is replaced in place, keeping its position; new ones go last, and list order
// decides which match take() finds first.
void FaultScript::set(const QString& pattern, DemoFault fault) {
    for (Entry& entry : m_entries) {
        if (entry.pattern == pattern) {
            entry.fault = std::move(fault);
            return;
        }
    }
    m_entries.append({pattern, std::move(fault)});
}

void FaultScript::clear() {
    m_entries.clear();
}

void FaultScript::replaceFromJson(const Json& object) {
    if (!object.is_object()) {
        throw AppError(QStringLiteral("故障脚本必须是以路径为键的 JSON 对象"));
    }
    // Built in a separate script so a throw from fromJson() leaves m_entries untouched.
    FaultScript next;
    for (const auto& [pattern, fault] : object.items()) {
        next.set(toQString(pattern), DemoFault::fromJson(fault));
    }
    m_entries = std::move(next.m_entries);
}

std::optional<DemoFault> FaultScript::take(const QString& path, const QString& host) {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        // An entry with "times": 0 is skipped and never fires; the host check applies only when
        // the fault names one.
        if (entry.fault.times == 0 || !matches(entry.pattern, path) ||
            (!entry.fault.host.isEmpty() && entry.fault.host != host)) {
            continue;
        }
        // The copy keeps the count before this use; with times 1 the entry drops to 0 and is
        // removed, while -1 (or any negative count) is never decremented.
        DemoFault fault = entry.fault;
        if (entry.fault.times > 0 && --entry.fault.times == 0) {
            m_entries.removeAt(i);
        }
        return fault;
    }
    return std::nullopt;
}

}  // namespace veyra::demo
