#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace veyra::demo {

// A scripted misbehaviour for the requests to one path.
struct DemoFault {
    enum class Body {
        Normal,
        Malformed,  // JSON cut short (a subscription: text that is not Base64)
        WrongType,  // every payload key of the envelope holds a string (a subscription: a
                    // document whose "proxies" is a string)
    };

    std::optional<int> status;  // answer with this status and a refusal envelope
    std::chrono::milliseconds delay{0};
    bool hang = false;            // never answer, keep the connection
    bool dropConnection = false;  // close without answering
    Body body = Body::Normal;
    std::optional<Json> replacement;  // answer this JSON instead (status 200 unless given)
    // A relayed answer: status (500 unless given) with a sealed refusal envelope.
    bool encryptedError = false;
    bool plainSubscription = false;  // the subscription in the clear, without its marker
    // The node list changes at every fetch: rotated one place further each time, and without
    // the last node of the rotated list (so a different node is missing each time).
    bool rotateNodes = false;
    bool relayEncryption = true;      // seal relayed answers and mark them "X-Response: 1"
    bool relayResponseToken = false;  // seal under a fresh IV sent in "X-Response-Token"
    // Answer this many bytes of filler text (lines of "x") instead, status 200 unless given, in
    // chunks without a declared length, so that a client learns the size only as it reads.
    std::optional<qint64> bodyBytes;
    QString host;    // only requests to this "host:port"; empty = any
    int times = -1;  // how many requests it applies to; -1 = until cleared

    // The JSON form used by the admin endpoint: {"status": 500, "delayMs": 100, "hang": true,
    // "drop": true, "body": "malformed" | "wrongType", "json": {...}, "encryptedError": true,
    // "plainSubscription": true, "rotateNodes": true, "relayEncryption": false, "responseToken":
    // true, "bodyBytes": 1048577, "host": "localhost:1234", "times": 1}. Throws AppError on an
    // unknown key or a wrong type.
    static DemoFault fromJson(const Json& json);
};

// The faults in force, by path pattern: an exact path, or a prefix followed by "*".
class FaultScript {
public:
    void set(const QString& pattern, DemoFault fault);
    void clear();
    // Replaces every fault by those of a JSON object {pattern: fault, ...}; nothing changes when
    // it throws AppError.
    void replaceFromJson(const Json& object);
    // The fault for a request (counting one use), if any.
    std::optional<DemoFault> take(const QString& path, const QString& host);

private:
    struct Entry {
        QString pattern;
        DemoFault fault;
    };
    QList<Entry> m_entries;
};

}  // namespace veyra::demo
