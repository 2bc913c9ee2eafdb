/*
 * Helpers for benchmarks that drive the app's coroutines from plain code. runToEnd spins a local
 * event loop until a task completes, benchNode builds a node from a numbered template, and
 * benchContainer builds an AppContainer over in-memory stores with a fixed node list.
 */
#pragma once

#include "auth/auth_store.h"
#include "fixed_nodes_adapter.h"
#include "platform/memory/memory_platform.h"
#include "providers/app_container.h"

#include <QCoroTask>
#include <QEventLoop>

#include <memory>

namespace veyra::bench {

// Runs the event loop until task has finished.
template <typename T>
T runToEnd(QCoro::Task<T> task) {
    QEventLoop loop;
    std::optional<T> result;
    // The wrapper coroutine gets references to these locals; they stay valid because this function
    // does not return until the wrapper has finished.
    [](QCoro::Task<T> inner, std::optional<T>& out, QEventLoop& done) -> QCoro::Task<> {
        out.emplace(co_await std::move(inner));
        done.quit();
    }(std::move(task), result, loop);
    // The wrapper starts running at once, so a task that finishes without suspending has already
    // set the result and called quit. Calling exec then would wait with nothing left to stop it.
    if (!result) {
        loop.exec();
    }
    return std::move(*result);
}

inline void runToEnd(QCoro::Task<> task) {
    QEventLoop loop;
    bool finished = false;
    [](QCoro::Task<> inner, bool& done, QEventLoop& exit) -> QCoro::Task<> {
        co_await std::move(inner);
        done = true;
        exit.quit();
    }(std::move(task), finished, loop);
    // The same check as the typed overload, with a flag in place of the result.
    if (!finished) {
        loop.exec();
    }
}

// The n-th of many nodes: names cycle through regions, hosts and ports as given.
inline Server benchNode(qint64 id, const QString& host, int port) {
    // names[id % 8] picks the name, so id 9 gets names[1] followed by a space and 9.
    static const char* const names[] = {"香港 IPLC", "日本 东京", "美国 洛杉矶",   "新加坡",
                                        "西雅图",    "俄罗斯",    "德国 法兰克福", "Node"};
    return Server::fromJson(Json{{"id", id},
                                 {"name", std::string(names[id % 8]) + " " + std::to_string(id)},
                                 {"type", "trojan"},
                                 {"host", host.toStdString()},
                                 {"port", port},
                                 {"rate", "1"},
                                 {"password", "bench-password"}});
}

// A container whose node list is servers, over in-memory stores and the given platform.
inline std::unique_ptr<AppContainer> benchContainer(QList<Server> servers, Platform platform) {
    auto preferences = std::make_shared<MemoryPreferencesStore>();
    auto authStore =
        std::make_shared<AuthStore>(std::make_shared<MemorySecureStore>(), preferences);
    // Passes no remote config; one preferences store backs both the auth store and the container.
    return std::make_unique<AppContainer>(nullptr, authStore,
                                          std::make_shared<FixedNodesAdapter>(std::move(servers)),
                                          preferences, false, std::move(platform));
}

}  // namespace veyra::bench
